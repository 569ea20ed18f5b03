// Scripted stand-ins of the queue and ordered list, for the failures the host
// components cannot be made to show on demand: no queue or list at all, a
// queue that refuses records, and a list that reports a duplicate or runs
// out of memory. They keep what they accept and free it when destroyed.
#ifndef TESTS_CONTENT_COMPONENT_DOUBLES_H
#define TESTS_CONTENT_COMPONENT_DOUBLES_H

#include <deque>

namespace doubles {

struct Script {
    bool create_fails = false;   // createQueue and createList give null
    std::deque<int> add_results; // what addNode gives, call by call; 0 when used up
    int dequeue_answer = 0;      // what dequeue gives for a record taken
    int lists_destroyed = 0;
};

// Reset before each test.
extern Script script;

} // namespace doubles

#endif // TESTS_CONTENT_COMPONENT_DOUBLES_H

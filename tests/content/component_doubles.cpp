// Scripted stand-ins of the queue and ordered list (see component_doubles.h).
#include "tests/content/component_doubles.h"

#include "content/olist.h"
#include "content/queue.h"

#include <cstdlib>
#include <vector>

namespace doubles {
// The one script every double reads; a test puts a fresh Script in it before changing any answer,
// so no answer carries over from an earlier test.
Script script;
}

using doubles::script;

struct Queue {
    std::deque<void *> records;
};

struct List {
    ListCompare compare;
    std::vector<void *> records; // in the order they were accepted
};

extern "C" {

Queue *createQueue(void)
{
    return script.create_fails ? nullptr : new Queue;
}

int enqueue(Queue *queue, void *record)
{
    if (queue == nullptr)
        return -1;
    queue->records.push_back(record);
    return 0;
}

int dequeue(Queue *queue, void **record)
{
    if (queue == nullptr || queue->records.empty())
        return -1;
    *record = queue->records.front();
    queue->records.pop_front();
    // The record is taken off the queue before the scripted answer is given, so the queue shrinks
    // by one whatever dequeue_answer holds; only a null or empty queue gives -1 with *record
    // untouched.
    return script.dequeue_answer;
}

int emptyQueue(Queue *queue)
{
    return queue == nullptr || queue->records.empty();
}

void destroyQueue(Queue *queue)
{
    if (queue == nullptr)
        return;
    for (void *record : queue->records)
        std::free(record);
    delete queue;
}

List *createList(ListCompare compare)
{
    return script.create_fails ? nullptr : new List{compare, {}};
}

int addNode(List *list, void *record)
{
    int result = 0;
    // Scripted results are used one per call, in order: with {0, 1, 0} the first and third records
    // are kept and the second is refused, and its caller still owns it.
    if (!script.add_results.empty()) {
        result = script.add_results.front();
        script.add_results.pop_front();
    }
    if (result == 0)
        list->records.push_back(record);
    return result;
}

int countNodes(const List *list)
{
    return list == nullptr ? 0 : static_cast<int>(list->records.size());
}

void walkList(const List *list, void (*visit)(void *record, void *context), void *context)
{
    if (list == nullptr)
        return;
    for (void *record : list->records)
        visit(record, context);
}

void destroyList(List *list)
{
    if (list == nullptr)
        return;
    // Only lists that are not null are counted, so a test can check that a failing reader released
    // exactly the list it made.
    ++script.lists_destroyed;
    // Kept records are released with std::free, so they must come from malloc or a related
    // allocator.
    for (void *record : list->records)
        std::free(record);
    delete list;
}

} // extern "C"

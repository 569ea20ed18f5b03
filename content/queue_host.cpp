// Host implementation of the application's queue: a FIFO of record pointers.
#include "content/queue.h"

#include <cstdlib>
#include <deque>
#include <new>

struct Queue {
    std::deque<void *> records;
};

extern "C" {

Queue *createQueue(void)
{
    return new (std::nothrow) Queue;
}

int enqueue(Queue *queue, void *record)
{
    if (queue == nullptr)
        return -1;
    try {
        queue->records.push_back(record);
    } catch (const std::bad_alloc &) {
        // The word page reader hands its records over without looking at
        // the result: the queue disposes of what it cannot keep.
        std::free(record);
        return -1;
    }
    return 0;
}

int dequeue(Queue *queue, void **record)
{
    if (queue == nullptr || queue->records.empty())
        return -1;
    *record = queue->records.front();
    queue->records.pop_front();
    return 0;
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

} // extern "C"

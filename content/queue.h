/**
 * @file
 * queue.h - the queue component of the device's application.
 *
 * The word page reader hands its records to a first-in, first-out queue of
 * record pointers. On the device the application provides the queue; the
 * project ships a host implementation (library content_host) behind this
 * interface so that everything builds and is tested off the device.
 *
 * Ownership
 *   The queue stores pointers, never copies. enqueue hands a record to the
 *   queue when it succeeds; dequeue hands the head record back to the caller,
 *   who then frees it. destroyQueue frees the queue and, with free(), every
 *   record still in it, so records put into a queue must come from malloc.
 *
 * A null queue handle (createQueue out of memory) is accepted everywhere: it
 * is an empty queue that refuses every record.
 */
#ifndef CONTENT_QUEUE_H
#define CONTENT_QUEUE_H

#ifdef __cplusplus
extern "C" {
#endif

/** A first-in, first-out queue of record pointers; its layout is the
 * component's own. */
typedef struct Queue Queue;

/** A new, empty queue, or null when no memory is left. */
Queue *createQueue(void);

/** Appends record at the tail; the queue keeps the pointer. The word page
 * reader does not examine the result. The host queue returns 0; when it
 * runs out of memory it frees the record (which must come from malloc) and
 * returns -1; for a null queue it returns -1 and the record stays the
 * caller's. */
int enqueue(Queue *queue, void *record);

/** Removes the head record and stores its pointer in *record; returns 0.
 * On an empty queue returns -1 and leaves *record as it was. The word page
 * printout does not examine the result, only the pointer stored: a device
 * queue may answer otherwise. destroyQueue serves the application and tests
 * alone; the readers never call it. */
int dequeue(Queue *queue, void **record);

/** Nonzero when the queue holds no record, 0 otherwise. */
int emptyQueue(Queue *queue);

/** Frees every record still in the queue with free(), then the queue.
 * A null queue is ignored. */
void destroyQueue(Queue *queue);

#ifdef __cplusplus
}
#endif

#endif /* CONTENT_QUEUE_H */

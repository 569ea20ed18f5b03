/* The application's queue, written to the queue contract alone: a linked
 * FIFO whose enqueue and dequeue answer 1 for success and 0 otherwise (the
 * host queue answers 0 and -1). */
#include "tests/c_app/app_components.h"

#include <stdlib.h>

struct queue_node {
    struct queue_node *next;
    void *record;
};

struct Queue {
    struct queue_node *head;
    struct queue_node *tail;
};

Queue *createQueue(void)
{
    return calloc(1, sizeof(Queue));
}

int enqueue(Queue *queue, void *record)
{
    struct queue_node *node = malloc(sizeof *node);
    if (queue == NULL || node == NULL) {
        free(node);
        return 0;
    }
    node->next = NULL;
    node->record = record;
    if (queue->tail != NULL)
        queue->tail->next = node;
    else
        queue->head = node;
    queue->tail = node;
    return 1;
}

int dequeue(Queue *queue, void **record)
{
    struct queue_node *node = queue != NULL ? queue->head : NULL;
    if (node == NULL)
        return 0;
    queue->head = node->next;
    if (queue->head == NULL)
        queue->tail = NULL;
    *record = node->record;
    free(node);
    return 1;
}

int emptyQueue(Queue *queue)
{
    return queue == NULL || queue->head == NULL;
}

void app_queue_free(Queue *queue)
{
    void *record = NULL;
    while (dequeue(queue, &record))
        free(record);
    free(queue);
}

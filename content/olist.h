/**
 * @file
 * olist.h - the ordered-list component of the device's application.
 *
 * The chapter readers keep their records in a list ordered by the comparison
 * the list was created with. On the device the application provides the
 * list; the project ships a host implementation (library content_host, a
 * balanced search tree: adding a record takes O(log n)) behind this
 * interface so that everything builds and is tested off the device.
 *
 * The comparison returns a negative value, zero or a positive value as its
 * first record sorts before, equal to or after its second. Two records that
 * compare equal are duplicates: a list holds at most one of them.
 *
 * Ownership
 *   The list stores pointers, never copies. A record belongs to the list
 *   once addNode returned 0; a record that addNode refused (any other result)
 *   still belongs to the caller. destroyList frees the list and, with free(),
 *   every record in it, so records added to a list must come from malloc.
 *   walkList lends each record to the visitor for the length of the call.
 */
#ifndef CONTENT_OLIST_H
#define CONTENT_OLIST_H

#ifdef __cplusplus
extern "C" {
#endif

/** An ordered list of records; its layout is the component's own. */
typedef struct List List;

/** The order of a list: negative, 0 or positive as record a sorts before,
 * equal to or after record b (as strcmp). */
typedef int (*ListCompare)(const void *a, const void *b);

/** A new, empty list ordered by compare, or null when no memory is left or
 * compare is null. */
List *createList(ListCompare compare);

/** Adds record at its place in the order. Returns 0 when the list keeps the
 * pointer; -1 when it could not (out of memory, or a null list or record);
 * 1 when a record comparing equal is already in the list, and then this one
 * was not added. */
int addNode(List *list, void *record);

/** The number of records in the list (0 for a null list). */
int countNodes(const List *list);

/** Calls visit(record, context) for every record, in the list's order.
 * The visitor must not add to or destroy the list. */
void walkList(const List *list, void (*visit)(void *record, void *context), void *context);

/** Frees every record in the list with free(), then the list.
 * A null list is ignored. Beyond what the chapter readers require: they call
 * it only when the application provides it (see content/quizdeck.h);
 * countNodes and walkList serve the application and tests alone. */
void destroyList(List *list);

#ifdef __cplusplus
}
#endif

#endif /* CONTENT_OLIST_H */

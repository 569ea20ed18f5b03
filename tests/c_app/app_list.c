/* The application's ordered list, written to the list contract alone: it
 * keeps records in the order they were added (not sorted), finds duplicates
 * by a linear search, answers 2 for a duplicate, holds at most
 * app_list_room records (-1 beyond), and has no destroyList: the
 * application releases its lists itself. */
#include "tests/c_app/app_components.h"

#include <stdlib.h>

struct List {
    ListCompare compare;
    int count;
    int room;
    void **records;
};

int app_list_room = 16;
List *app_list_last = NULL;

List *createList(ListCompare compare)
{
    List *list = calloc(1, sizeof(List));
    if (list == NULL)
        return NULL;
    list->records = calloc((size_t)app_list_room, sizeof(void *));
    if (list->records == NULL) {
        free(list);
        return NULL;
    }
    list->compare = compare;
    list->room = app_list_room;
    app_list_last = list;
    return list;
}

int addNode(List *list, void *record)
{
    for (int i = 0; i < list->count; ++i)
        if (list->compare(list->records[i], record) == 0)
            return 2;
    if (list->count == list->room)
        return -1;
    list->records[list->count++] = record;
    return 0;
}

int app_list_count(const List *list)
{
    return list->count;
}

void *app_list_at(const List *list, int i)
{
    return list->records[i];
}

void app_list_free(List *list)
{
    if (list == NULL)
        return;
    for (int i = 0; i < list->count; ++i)
        free(list->records[i]);
    free(list->records);
    free(list);
}

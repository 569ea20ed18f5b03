/* The C application's own components (the queue, ordered list, graphics
 * core, glyph cache and text codec) beyond the contracts the modules use:
 * what the application itself calls to inspect and release them. */
#ifndef TESTS_C_APP_APP_COMPONENTS_H
#define TESTS_C_APP_APP_COMPONENTS_H

#include "content/olist.h"
#include "content/queue.h"

/* Frees every record still queued, then the queue. */
void app_queue_free(Queue *queue);

/* Records a new list may hold; addNode answers -1 beyond. */
extern int app_list_room;
/* The list createList made last (a list a reader gave up is found here). */
extern List *app_list_last;
int app_list_count(const List *list);
void *app_list_at(const List *list, int i);
/* Frees every record of the list, then the list. */
void app_list_free(List *list);

/* The core's images: a portable pixmap (binary PPM, maxval 255) is what
 * gx_png_open reads. */
#define APP_SHEET_MAGIC "P6"

#endif /* TESTS_C_APP_APP_COMPONENTS_H */

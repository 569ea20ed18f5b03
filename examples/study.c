/* study.c - a chapter index and a word page file read.
 *
 *   study DATA_DIR
 *
 * Reads the chapter index chapters.idx and lists its chapters, then reads
 * the word page file of the first chapter and lists its pages. Chapter index
 * names are taken relative to the data directory built into the readers: on
 * the device "/mnt/usb2/ebook/data/" (library quizdeck). On a host, link
 * quizdeck_here, the same readers taking names as given, and work in the
 * data folder: this program changes into DATA_DIR first. Link:
 * ebook-quizdeck_here (which brings, on a host, the queue and ordered list
 * stand-ins). */
#define _POSIX_C_SOURCE 200809L /* chdir, read, close */

#include "content/quizdeck.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Visits each chapter in index order; context is the first chapter seen. */
static void show_chapter(void *record, void *context)
{
    wp_chapter *chapter = record;
    wp_chapter **first = context;
    printf("chapter %d: %s (%s/%s)\n", (int)chapter->index, chapter->title, chapter->path,
           chapter->file);
    if (*first == NULL)
        *first = chapter;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: study DATA_DIR\n");
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        perror(argv[1]);
        return 1;
    }
    List *chapters = wp_chapter_create("chapters.idx");
    if (chapters == NULL)
        return 1; /* the reader has said why */
    wp_chapter *first = NULL;
    walkList(chapters, show_chapter, &first);
    if (first == NULL) {
        destroyList(chapters);
        return 1;
    }

    /* Word page file names are used as given. */
    Queue *pages = wp_page_create(first->file);
    destroyList(chapters); /* frees the chapters: first is gone */
    if (pages == NULL)
        return 1;
    void *record;
    while (!emptyQueue(pages)) {
        record = NULL;
        dequeue(pages, &record);
        wp_page *page = record;
        printf("page %d: %s [%s %s %s %s] answer %d\n", (int)page->index, page->query,
               page->pic1, page->pic2, page->pic3, page->pic4, (int)page->ans);
        free(page); /* records taken out of the queue are the caller's */
    }
    destroyQueue(pages);
    return 0;
}

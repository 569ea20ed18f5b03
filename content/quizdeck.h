/**
 * @file
 * quizdeck.h - readers of the device's study data files.
 *
 * Principles of operation
 *   Word page files become a queue of wp_page records, numbered 1, 2, 3 in
 *   file order. Chapter index files, in a key=value form or a tab-separated
 *   form, become a list of wp_chapter records ordered by their index. The
 *   readers keep no state between calls; diagnostics go to standard output.
 *
 * Record text format (word pages and key=value chapter indexes)
 *   Lines end in CR LF and are read into a 128-byte buffer. In this order:
 *   a line beginning "//" is a comment; a line of fewer than 3 bytes is
 *   skipped; the last two bytes are cut whatever they are; a line beginning
 *   '#' is a record mark, closing the record in progress and opening the
 *   next; any other line is a value line. The n-th value line of a record
 *   carries the n-th key of the reader's table; the key text is not
 *   compared, the value is what follows as many bytes as the key has.
 *   Value lines after the last key are ignored. A record is added only at
 *   the record mark that closes it.
 *   Beyond the format:
 *   - A line longer than 127 bytes is taken as its first 127 bytes (then
 *     cut and classified as usual); the rest of it, up to and including its
 *     LF, is skipped, so it never counts as a further line.
 *   - A value longer than its field is cut to fit with its NUL.
 *   - A value line shorter than its key gives an empty value (0 for a
 *     number).
 *   - Value lines before the first record mark belong to no record and are
 *     ignored.
 *   - Every record starts zero-filled, so a field without its value line
 *     holds an empty text or 0.
 *   Numbers are read as by strtol in base 10 and kept within the signed
 *   32-bit range.
 *
 * Tab-separated chapter index
 *   Each line holds an index, a TAB and a title ending in CR, then LF. The
 *   title keeps its CR. Beyond the format:
 *   - Only the first 15 bytes of an index text are converted; the rest up
 *     to its TAB is skipped.
 *   - A title longer than 59 bytes keeps its first 59 bytes (a cut title
 *     therefore has no CR); the rest up to its CR is skipped.
 *   - A line that reaches its LF without a TAB is dropped, and the next
 *     line is read as an entry of its own.
 *   - A line beginning "//" is a comment wherever it stands, and is skipped
 *     whatever its length.
 *   - space is 0 and path and file are empty in these records.
 *   An entry cut short by the end of the file is dropped.
 *
 * Data directory
 *   Chapter index names are relative to the data directory, a build-time
 *   constant (QUIZDECK_DATA_DIR, with its trailing '/'): the device's
 *   "/mnt/usb2/ebook/data/" in the library quizdeck, whatever the machine.
 *   A host program links quizdeck_here instead, the same readers built with
 *   an empty data directory, which take a chapter index name as given:
 *   relative to the working folder, or absolute. A name whose full path
 *   would not fit 127 bytes (106 bytes of name with the device's folder) is
 *   reported as not found.
 *
 * Study files
 *   A path that exists but is not a regular file (a directory, a FIFO, a
 *   device) is refused like a file that cannot be opened, with the same
 *   message and result; a FIFO is never waited on.
 *
 * Ownership
 *   Records handed to the queue or list belong to it. Records the readers
 *   allocated but did not hand over (an unfinished last record, a record
 *   refused as a duplicate) are freed by the readers. wp_page_print frees
 *   each record it takes out of the queue.
 *
 * What the readers need of the application's queue and ordered list
 *   Required: createQueue, enqueue, dequeue, emptyQueue (word pages) and
 *   createList, addNode (chapter indexes), as queue.h and olist.h describe
 *   them. The results of enqueue and dequeue are not used: a record counts
 *   as taken out when dequeue stored its pointer, whatever dequeue returned.
 *   Optional: destroyList. It is referenced weakly; when the application
 *   provides it, a chapter reader that fails after creating its list
 *   destroys that list with the records it held. Without it such a list is
 *   left to the application as it is (the reader returns null and keeps
 *   nothing). Nothing else of the components is called.
 */
#ifndef CONTENT_QUIZDECK_H
#define CONTENT_QUIZDECK_H

#include <stdint.h>

#include "content/olist.h"
#include "content/queue.h"

#ifdef __cplusplus
extern "C" {
#endif

/** One record of a word page file. */
typedef struct wp_page {
    int32_t index; /**< 1 for the first record added, then 2, 3, ... */
    char query[80];  /**< query=: the question shown on the page */
    char path[40];   /**< path=: the folder of the pictures, in the data folder */
    char pic1[20];   /**< pic1=: the first picture's file name */
    char pic2[20];   /**< pic2=: the second picture's file name */
    char pic3[20];   /**< pic3=: the third picture's file name */
    char pic4[20];   /**< pic4=: the fourth picture's file name */
    int32_t ans;     /**< ans=: the number (1 to 4) of the right picture */
    int32_t timeout; /**< timeout=: the seconds the page is shown */
} wp_page;

/** One chapter of a chapter index file. */
typedef struct wp_chapter {
    int32_t index; /**< the key in the list */
    int32_t space;  /**< space=: a number kept for the application */
    char title[60]; /**< title=: the chapter's title */
    char path[40];  /**< path=: the folder of the chapter's files */
    char file[20];  /**< file=: the chapter's word page file */
} wp_chapter;

/** Creates a queue and reads the word page file at path (used unchanged)
 * into it. Returns the queue whatever the reading gave: a missing file
 * yields an empty queue after the reader's message. Returns null only when
 * no queue could be made, after printing `"wp_page_create(): \aOut of Memory"`. */
Queue *wp_page_create(const char *path);

/** Reads the word page file at path into queue, a record being added when
 * all eight value lines were read and a record mark follows. Returns 0 when
 * the whole file was read; -1 when the file is missing (`"%s not found!!\n"`,
 * printf), cannot be opened (`"%s file open error!!\n"`, printf) or memory
 * runs out (`"wp_page_create(): \aOut of Memory"`, puts); -1 at once, reading
 * nothing, for a null queue. Each complete record is handed to enqueue,
 * whose result is not examined: the queue keeps the pointer. Records added
 * before a failure stay in the queue. */
int _fread_quizdeck(const char *path, Queue *queue);

/** Takes every record out of queue, printing `"%d:%s:%d\n"` with its index,
 * query and answer and freeing it, then prints an empty line (putchar). */
void wp_page_print(Queue *queue);

/** Reads the key=value chapter index file name (in the data directory) into
 * a new list, numbering the records 1, 2, 3 in file order; a record needs
 * its "space=" and "title=" lines. Returns the list, or null after one of
 * these messages:
 *   - `"\aCannot create list"` (puts): no list could be made;
 *   - `"%s not found!!\n"` (printf): with the full path;
 *   - `"\aError opening input file"`: the file exists but cannot be opened;
 *   - `"\aOut of Memory in build list"`: a record cannot be allocated;
 *   - `"Memory overflow adding index(%d)\n"`: the list ran out of memory.
 * The two messages shown without `"\n"` are printed as they stand, with no
 * line end.
 * A record whose index the list already holds prints
 * `"Duplicate index(%d)\n"` and is not added; reading goes on. */
List *wp_chapter_create(const char *name);

/** Reads the tab-separated chapter index file name (in the data directory)
 * into a new list keyed by the number at the start of each line. Results
 * and messages as wp_chapter_create, except that `"%s not found!!\n"` names
 * the file by the name given. */
List *wp_chapter_create2(const char *name);

/** Counts the lines of the file at path (used unchanged) that do not begin
 * with "//", reading at most 79 bytes at a time: a longer line counts once
 * for each piece that does not begin with "//"; a count beyond INT_MAX stays
 * at INT_MAX. Returns -1 when the file is missing (`"%s not found!!\n"`) or
 * cannot be opened (`"%s file open error!!\n"`). */
int _fread_chapter(const char *path);

/** Compares two wp_chapter records by index: negative, zero or positive as
 * a's index is smaller than, equal to or greater than b's (their difference,
 * held within the int range). */
int wp_chapter_cmp_index(const void *a, const void *b);

#ifdef __cplusplus
}
#endif

#endif /* CONTENT_QUIZDECK_H */

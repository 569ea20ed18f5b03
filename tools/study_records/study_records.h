// study_records.h - copies of the records the study data readers hand over
// in the application's queue and ordered list, taken as the components'
// contract allows.
//
// A record counts as taken out of the queue when dequeue stored its pointer,
// whatever dequeue returned: a device queue may answer 1 for a record taken,
// and the readers themselves never look at the result (content/quizdeck.h).
// A queue that says it is not empty but stores nothing ends the draining,
// so a broken queue cannot hold the caller in a loop.
//
// Host code only (it copies into std::vector); it calls the components
// through content/queue.h and content/olist.h, so it serves whichever
// implementation the program links: the host stand-ins, a test's doubles.
#ifndef TOOLS_STUDY_RECORDS_STUDY_RECORDS_H
#define TOOLS_STUDY_RECORDS_STUDY_RECORDS_H

#include "content/olist.h"
#include "content/queue.h"
#include "content/quizdeck.h"

#include <cstdlib>
#include <vector>

namespace study_records {

// Takes the word page at the head of queue into page and frees it; false
// when the queue is empty, null, or says it is not empty but stores nothing.
inline bool take_page(Queue *queue, wp_page &page)
{
    if (queue == nullptr || emptyQueue(queue) != 0)
        return false;
    void *taken = nullptr;
    dequeue(queue, &taken);
    if (taken == nullptr)
        return false;
    page = *static_cast<wp_page *>(taken);
    std::free(taken);
    return true;
}

// Takes every word page out of queue, in queue order, and frees each one;
// the queue is left empty (or as a queue that stores nothing left it).
// A null queue gives no pages.
inline std::vector<wp_page> take_pages(Queue *queue)
{
    std::vector<wp_page> pages;
    for (wp_page page; take_page(queue, page);)
        pages.push_back(page);
    return pages;
}

// Copies of the chapters of list, in the list's order; the list keeps its
// records. A null list gives no chapters.
inline std::vector<wp_chapter> copy_chapters(const List *list)
{
    std::vector<wp_chapter> chapters;
    if (list == nullptr)
        return chapters;
    walkList(
        list,
        [](void *record, void *context) {
            static_cast<std::vector<wp_chapter> *>(context)->push_back(
                *static_cast<wp_chapter *>(record));
        },
        &chapters);
    return chapters;
}

} // namespace study_records

#endif // TOOLS_STUDY_RECORDS_STUDY_RECORDS_H

// Word page files into a queue of numbered wp_page records, and the printout
// that empties such a queue.
#include "content/quizdeck.h"
#include "content/record_text.h"
#include "content/study_keys.h"

#include <cstdio>

using namespace quizdeck;

namespace {

void report_out_of_memory()
{
    std::puts("wp_page_create(): \aOut of Memory");
}

} // namespace

extern "C" {

Queue *wp_page_create(const char *path)
{
    Queue *queue = createQueue();
    if (queue == nullptr) {
        // Nothing could hold the records: reading the file would be in vain.
        report_out_of_memory();
        return nullptr;
    }
    _fread_quizdeck(path, queue);
    return queue;
}

int _fread_quizdeck(const char *path, Queue *queue)
{
    if (queue == nullptr)
        return -1; // nowhere to put the records
    FilePtr file = open_study_file(path);
    if (!file)
        return -1;

    RecordPtr<wp_page> record = new_record<wp_page>();
    if (!record) {
        report_out_of_memory();
        return -1;
    }

    int32_t added = 0;
    auto close_record = [&](std::size_t values_read) {
        if (values_read < kPageKeyCount)
            return true; // incomplete: dropped, its storage serves the next
        record->index = ++added;
        // The queue keeps the pointer from here on; its result carries
        // nothing the reader relies on.
        enqueue(queue, record.get());
        record.release();
        record = new_record<wp_page>();
        if (!record) {
            report_out_of_memory();
            return false;
        }
        return true;
    };
    // The record in progress at the end of the file is not added; leaving
    // this scope frees it.
    return read_keyed_records(file.get(), kPageKeys, record, close_record) ? 0 : -1;
}

void wp_page_print(Queue *queue)
{
    while (emptyQueue(queue) == 0) {
        // Only the pointer dequeue stores counts: its result is not used (a
        // queue may well answer 1 for a record taken).
        void *taken = nullptr;
        dequeue(queue, &taken);
        if (taken == nullptr)
            break; // a queue that says it is not empty but gives nothing
        RecordPtr<wp_page> page(static_cast<wp_page *>(taken));
        std::printf("%d:%s:%d\n", page->index, page->query, page->ans);
    }
    std::putchar('\n');
}

} // extern "C"

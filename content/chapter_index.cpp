// Key=value chapter index files into a list of wp_chapter records numbered
// in file order.
#include "content/chapter_list.h"
#include "content/record_text.h"
#include "content/study_keys.h"

using namespace quizdeck;

extern "C" List *wp_chapter_create(const char *name)
{
    ListPtr list = new_chapter_list();
    if (!list)
        return nullptr;
    FilePtr file = open_chapter_file(name, ShowMissing::kFullPath);
    if (!file)
        return nullptr;
    RecordPtr<wp_chapter> record = new_record<wp_chapter>();
    if (!record) {
        report_no_record_memory();
        return nullptr;
    }

    int32_t numbered = 0;
    auto close_record = [&](std::size_t values_read) {
        if (values_read < kChapterValuesNeeded)
            return true; // dropped without a number; its storage serves the next
        record->index = ++numbered;
        switch (add_chapter(list.get(), record.get())) {
        case AddResult::kDuplicate:
            return true; // the number stays used; the storage serves the next
        case AddResult::kFailed:
            return false;
        case AddResult::kAdded:
            break;
        }
        record.release(); // the list owns it now
        record = new_record<wp_chapter>();
        if (!record) {
            report_no_record_memory();
            return false;
        }
        return true;
    };
    if (!read_keyed_records(file.get(), kChapterKeys, record, close_record))
        return nullptr;
    // The record in progress at the end of the file is not added; leaving
    // this scope frees it.
    return list.release();
}

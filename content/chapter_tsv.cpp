// Tab-separated chapter index files into a list of wp_chapter records keyed
// by the number at the start of each line.
#include "content/chapter_list.h"
#include "content/field_text.h"
#include "content/study_keys.h"

#include <cstdio>
#include <cstring>

using namespace quizdeck;

namespace {

// One line of the file as read: its index text (the TAB included, after the
// LF that ended the line before) and its title (the CR included), each cut
// to what it may hold.
struct TsvFields {
    char index_text[kIndexTextBytes + 1];
    char title[sizeof(wp_chapter::title)];
};

// Appends bytes to a fixed buffer, keeping what fits; the rest is dropped.
class BoundedText {
public:
    BoundedText(char *buffer, std::size_t size) : buffer_(buffer), size_(size) { clear(); }
    void clear()
    {
        length_ = 0;
        buffer_[0] = '\0';
    }
    void append(int c)
    {
        if (length_ + 1 < size_) {
            buffer_[length_++] = static_cast<char>(c);
            buffer_[length_] = '\0';
        }
    }

private:
    char *buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
};

class TsvReader {
public:
    explicit TsvReader(std::FILE *file) : file_(file) {}

    // Reads the next entry; false at the end of the file, an entry cut short
    // by it being dropped.
    bool next(TsvFields &entry)
    {
        BoundedText index(entry.index_text, sizeof entry.index_text);
        BoundedText title(entry.title, sizeof entry.title);
        for (;;) {
            index.clear();
            int c = std::getc(file_);
            if (c == '\n') { // the end of the line before
                index.append(c);
                c = std::getc(file_);
            }
            if (c == '/') {
                int second = std::getc(file_);
                if (second == '/') {
                    if (!skip_line())
                        return false;
                    continue;
                }
                index.append(c);
                c = second;
            }
            // The index text runs to its TAB; a line ending without one is
            // dropped and the next line read as an entry of its own.
            while (c != '\t' && c != '\n' && c != EOF) {
                index.append(c);
                c = std::getc(file_);
            }
            if (c == EOF)
                return false;
            if (c == '\n')
                continue;
            index.append(c);
            break;
        }
        title.clear();
        for (int c = 0; c != '\r';) {
            if ((c = std::getc(file_)) == EOF)
                return false;
            title.append(c);
        }
        return true;
    }

private:
    // Skips the rest of the line, its LF included; false when the file ends.
    bool skip_line()
    {
        for (int c; (c = std::getc(file_)) != '\n';) {
            if (c == EOF)
                return false;
        }
        return true;
    }

    std::FILE *file_;
};

} // namespace

extern "C" List *wp_chapter_create2(const char *name)
{
    ListPtr list = new_chapter_list();
    if (!list)
        return nullptr;
    FilePtr file = open_chapter_file(name, ShowMissing::kName);
    if (!file)
        return nullptr;

    TsvReader reader(file.get());
    TsvFields entry;
    RecordPtr<wp_chapter> record; // a record the list refused is used again
    while (reader.next(entry)) {
        if (!record) {
            record = new_record<wp_chapter>();
            if (!record) {
                report_no_record_memory();
                return nullptr;
            }
        }
        std::memset(record.get(), 0, sizeof(wp_chapter));
        record->index = decimal_value(entry.index_text);
        copy_text(record->title, entry.title);
        switch (add_chapter(list.get(), record.get())) {
        case AddResult::kAdded:
            record.release(); // the list owns it now
            break;
        case AddResult::kDuplicate:
            break;
        case AddResult::kFailed:
            return nullptr;
        }
    }
    return list.release();
}

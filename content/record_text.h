// Internal to quizdeck: the record text format shared by the word page reader
// and the key=value chapter index reader.
//
// RecordTextFile applies the line rules (comments, short lines, the CR LF
// cut, record marks); read_keyed_records adds the positional keys on top,
// storing the n-th value line of a record through the n-th entry of the
// reader's key table and handing every record mark to the reader.
#ifndef CONTENT_RECORD_TEXT_H
#define CONTENT_RECORD_TEXT_H

#include "content/field_text.h"
#include "content/study_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quizdeck {

// The line rules in numbers. A line is read into a buffer of kLineBytes + 1
// bytes, so it holds at most kLineBytes with its CR LF; the last kLineEnd
// bytes (the CR LF) are cut from every line; a line of fewer than
// kShortLine bytes is skipped ('#' and CR LF make the shortest record mark).
constexpr std::size_t kLineBytes = 127;
constexpr std::size_t kLineEnd = 2;
constexpr std::size_t kShortLine = 3;

struct RecordLine {
    enum Kind { kRecordMark, kValue } kind;
    std::string_view text; // a value line after the CR LF cut
};

class RecordTextFile {
public:
    explicit RecordTextFile(std::FILE *file) : file_(file) {}

    // The next record mark or value line; false when no line is left.
    // The text stays valid until the next call.
    bool next(RecordLine &line);

private:
    // Reads one line into buffer_, at most its first 127 bytes; the rest of
    // a longer line is skipped. Returns its length, 0 at the end of file.
    std::size_t read_line();

    std::FILE *file_;
    char buffer_[kLineBytes + 1];
};

// One entry of a key table: the key, whose length says where the value
// starts, how its value is stored, and the size of its field (0 for a
// number; a text keeps field - 1 bytes and its NUL).
template <typename Record>
struct RecordKey {
    const char *key;
    void (*store)(Record &record, std::string_view value);
    std::size_t field;
};

namespace detail {
template <typename T>
struct MemberOf;
template <typename Record, typename Field>
struct MemberOf<Field Record::*> {
    using record = Record;
};

template <std::size_t N>
void store_value(char (&field)[N], std::string_view value)
{
    copy_text(field, value);
}
inline void store_value(std::int32_t &field, std::string_view value)
{
    field = decimal_value(value);
}
} // namespace detail

// The store function of a key table entry: a text copy for a char array
// field, a decimal number for an int32_t field.
template <auto Field>
void store_field(typename detail::MemberOf<decltype(Field)>::record &record, std::string_view value)
{
    detail::store_value(record.*Field, value);
}

namespace detail {
template <typename Field>
struct FieldSize {
    static constexpr std::size_t value = 0; // a number
};
template <std::size_t N>
struct FieldSize<char[N]> {
    static constexpr std::size_t value = N;
};
template <auto Field>
using FieldOf =
    std::remove_reference_t<decltype(std::declval<typename MemberOf<decltype(Field)>::record &>().*
                                     Field)>;
} // namespace detail

// The key table entry of key for Field: stored by store_field<Field>.
template <auto Field>
constexpr RecordKey<typename detail::MemberOf<decltype(Field)>::record> keyed(const char *key)
{
    return {key, store_field<Field>, detail::FieldSize<detail::FieldOf<Field>>::value};
}

// The value of a value line under a key: what follows as many bytes as the
// key has; empty when the line is not longer than that.
inline std::string_view value_after_key(std::string_view line, const char *key)
{
    // Built from the pointer, not with substr, whose range check throws
    // from the C++ runtime library.
    std::size_t skip = std::strlen(key);
    return skip < line.size() ? std::string_view(line.data() + skip, line.size() - skip)
                              : std::string_view();
}

// Reads the records of file into record, whose storage the caller provides.
// At every record mark that closes a record, calls close_record(n) with the
// number of value lines it got, at most N; close_record may hand the record
// over and put a fresh one in its place, and returns false to stop reading.
// After a record mark the record is zero-filled and open with no value
// lines. Value lines before the first record mark are ignored. Returns
// false when close_record stopped the reading, true at the end of the file.
template <typename Record, std::size_t N, typename CloseRecord>
bool read_keyed_records(std::FILE *file, const RecordKey<Record> (&keys)[N],
                        RecordPtr<Record> &record, CloseRecord close_record)
{
    RecordTextFile lines(file);
    bool record_open = false;
    std::size_t values_read = 0;
    RecordLine line;
    while (lines.next(line)) {
        if (line.kind == RecordLine::kRecordMark) {
            if (record_open && !close_record(values_read))
                return false;
            std::memset(record.get(), 0, sizeof(Record));
            record_open = true;
            values_read = 0;
        } else if (record_open && values_read < N) {
            const RecordKey<Record> &key = keys[values_read++];
            key.store(*record, value_after_key(line.text, key.key));
        }
    }
    return true;
}

} // namespace quizdeck

#endif // CONTENT_RECORD_TEXT_H

// record_checks.h - the problems of a record text file that lie in its
// lines: keys, values longer than their fields, lines longer than the
// reader takes, value lines the reader ignores, records it drops. Shared by
// the word page and key=value chapter index checks. The key tables and
// sizes are the readers' own (content/study_keys.h).
#ifndef TOOLS_STUDY_CHECKS_RECORD_CHECKS_H
#define TOOLS_STUDY_CHECKS_RECORD_CHECKS_H

#include "content/study_keys.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/study_checks/record_lines.h"
#include "tools/study_checks/report.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace studycheck {

// A key of a reader's table: its text and the size of its text field, 0
// for a number.
struct KeySpec {
    const char *key;
    std::size_t field;
};

template <typename Record, std::size_t N>
std::vector<KeySpec> key_specs(const quizdeck::RecordKey<Record> (&keys)[N])
{
    std::vector<KeySpec> specs;
    for (const auto &key : keys)
        specs.push_back({key.key, key.field});
    return specs;
}

struct RecordRules {
    std::vector<KeySpec> keys;
    std::size_t needed; // value lines that make a record complete
    const char *what;   // "a word page", "a chapter"
};

// The line problems of a record text file (named name in the report),
// found as its lines are taken one at a time.
class RecordLineChecks {
public:
    // rules must outlive the checks.
    RecordLineChecks(Report &report, std::string name, const RecordRules &rules)
        : report_(report), name_(std::move(name)), rules_(rules)
    {
    }
    // Takes the next line. Returns the record this line closes when the
    // reader adds it (valid until the next call), else null.
    const TextRecord *take(const TextLine &line);
    // At the end of the file: reports the record left open and the value
    // lines before the first mark.
    void finish();
    // The file's byte order mark was told: the value lines it makes of the
    // first record (its first line is no record mark then) are not told
    // again.
    void mark_told() { mark_told_ = true; }
    // Whether a value line was seen (in a record or before the first mark).
    bool had_values() const { return had_values_; }
    // Records the author wrote: each with value lines, closed or not, and
    // the value lines before the first record mark as one (but for the
    // first line alone, made a value line by a byte order mark told).
    std::uint64_t written_records() const
    {
        const bool mark_line_only = mark_told_ && stray_ == 1 && first_stray_ == 1;
        return written_ + (stray_ > 0 && !mark_line_only ? 1 : 0);
    }

private:
    bool judge(TextRecord &record);

    Report &report_;
    std::string name_;
    const RecordRules &rules_;
    bool open_ = false; // current_ holds a record
    TextRecord current_;
    TextRecord done_;
    std::uint64_t stray_ = 0;
    LineNumber first_stray_ = 0;
    bool had_values_ = false;
    std::uint64_t written_ = 0;
    bool mark_told_ = false;
};

// The records of a file that the reader adds with a record's needed value
// lines, counted from a byte source.
template <typename Source>
std::uint64_t complete_records(Source &source, std::size_t needed)
{
    LineReader<Source> lines(source);
    TextLine line;
    std::uint64_t complete = 0, values = 0;
    bool open = false;
    while (lines.next(line)) {
        if (line.kind == LineKind::kMark) {
            complete += open && values >= needed;
            open = true;
            values = 0;
        } else if (line.kind == LineKind::kValue) {
            ++values;
        }
    }
    return complete;
}

// "query" for "query=".
std::string key_name(const char *key);

// The value the reader takes from a value line under key (field bytes at
// most, as the field keeps it; field 0 for a number).
std::string kept_value(const TextLine &line, const KeySpec &key);

// A text the page draws, for check_drawn_text.
struct DrawnText {
    std::string what; // "query", "title"
    std::string text;
    bool encoding_told = false;              // its file was reported as not UTF-8
    const pages::TextPlace *place = nullptr; // where the page draws it; null: not measured
    std::uint64_t column = 0; // the column of its first byte in its line; 0: not known
};

// Adds one error per problem of the text (text_checks.h), and one when it
// is wider than its room on the page, at line.
void check_drawn_text(Report &report, const std::string &name, LineNumber line,
                      const DrawnText &text);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_RECORD_CHECKS_H

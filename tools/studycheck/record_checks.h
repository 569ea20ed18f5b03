// record_checks.h - the problems of a record text file that lie in its
// lines: line ends, keys, values longer than their fields, lines longer than
// the reader takes, value lines outside any record, records the reader
// drops. Shared by the word page and key=value chapter index checks.
#ifndef TOOLS_STUDYCHECK_RECORD_CHECKS_H
#define TOOLS_STUDYCHECK_RECORD_CHECKS_H

#include "tools/studycheck/record_lines.h"
#include "tools/studycheck/report.h"

#include <cstddef>
#include <string>
#include <vector>

namespace studycheck {

// A key of the reader's table: its text and the size of its text field, 0
// for a number.
struct KeySpec {
    const char *key;
    std::size_t field;
};

struct RecordRules {
    const KeySpec *keys;
    std::size_t key_count;
    std::size_t needed; // value lines that make a record complete
    const char *what;   // "a word page", "a chapter"
};

// Reports the line problems of file (named name in the report) and returns
// the records the reader adds, in file order.
std::vector<const TextRecord *> check_record_lines(Report &report, const std::string &name,
                                                   const RecordFile &file, const RecordRules &rules);

// "query" for "query=".
std::string key_name(const char *key);

// Adds one problem per text problem of text (text_checks.h), at line.
void check_drawn_text(Report &report, const std::string &name, int line, const std::string &what,
                      const std::string &text);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_RECORD_CHECKS_H

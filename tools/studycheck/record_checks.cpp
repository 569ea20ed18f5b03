// Line-level checks of the record text format.
#include "tools/studycheck/record_checks.h"

#include "tools/studycheck/text_checks.h"

#include <cstring>

namespace studycheck {

std::string key_name(const char *key)
{
    // Drops one trailing '=': "query=" gives "query", while "query" and an empty key stay as they
    // are.
    std::string name(key);
    if (!name.empty() && name.back() == '=')
        name.pop_back();
    return name;
}

void check_drawn_text(Report &report, const std::string &name, int line, const std::string &what,
                      const std::string &text)
{
    // One error per string text_problems returns, each worded as what, a space, then the problem.
    for (const std::string &problem : text_problems(text))
        report.error(name, line, what + " " + problem);
}

namespace {

void check_value_line(Report &report, const std::string &name, const TextLine &line,
                      const KeySpec &spec)
{
    const std::size_t key_length = std::strlen(spec.key);
    // A wrong key is only a warning, since the reader matches a value line to its key by position,
    // not by what the line says.
    if (line.written.compare(0, key_length, spec.key) != 0)
        report.warning(name, line.number,
                       "expected the key \"" + std::string(spec.key) + "\" here: the reader takes "
                       "this line's value as " + key_name(spec.key) + " whatever its key says");
    if (!line.crlf)
        report.error(name, line.number,
                     "line does not end in CR LF: the reader cuts its last two bytes all the same");
    // The value length assumes the line starts with the key; a line shorter than the key counts as
    // an empty value, not as an underflow.
    const std::size_t value = line.written.size() > key_length ? line.written.size() - key_length : 0;
    // field counts the terminator too, so it holds field - 1 bytes: with field 64 and a 70-byte
    // value the message says it holds 63 and 7 bytes are lost. A field of 0 means a number and
    // skips this check.
    if (spec.field != 0 && value > spec.field - 1) {
        report.error(name, line.number,
                     key_name(spec.key) + " is " + std::to_string(value) + " bytes long, its field "
                     "holds " + std::to_string(spec.field - 1) + ": " +
                     std::to_string(value - (spec.field - 1)) + " bytes are lost");
    } else if (line.length > kReaderLineBytes) {
        // Reported only when the field check did not fire, so a line gets at most one length
        // error.
        report.error(name, line.number,
                     "line is " + std::to_string(line.length) + " bytes long: the reader takes " +
                     std::to_string(kReaderLineBytes) + " and skips the rest");
    }
}

} // namespace

std::vector<const TextRecord *> check_record_lines(Report &report, const std::string &name,
                                                   const RecordFile &file, const RecordRules &rules)
{
    // Stray value lines are reported once, counted, at the first of them.
    if (!file.stray.empty())
        report.warning(name, file.stray.front()->number,
                       std::to_string(file.stray.size()) +
                           (file.stray.size() == 1 ? " value line" : " value lines") +
                           " before the first record mark: the reader ignores them");
    // A short line starting with '#' was meant as a record mark, but classify files it as Short,
    // so the reader never sees it as one.
    for (const TextLine &line : file.lines)
        if (line.kind == LineKind::Short && !line.written.empty() && line.written[0] == '#')
            report.error(name, line.number,
                         "record mark without CR LF is too short: the reader ignores it");

    std::vector<const TextRecord *> added;
    for (const TextRecord &record : file.records) {
        const std::size_t n = record.values.size();
        // Value lines are matched to keys by position; lines beyond key_count get a single
        // warning, at the first extra line.
        for (std::size_t i = 0; i < n && i < rules.key_count; ++i)
            check_value_line(report, name, *record.values[i], rules.keys[i]);
        if (n > rules.key_count)
            report.warning(name, record.values[rules.key_count]->number,
                           "value line beyond the " + std::to_string(rules.key_count) + " keys of " +
                               rules.what + ": the reader ignores it");
        // An empty record is neither reported nor returned.
        if (n == 0)
            continue; // an empty record, such as the mark that ends a file
        // An unclosed record is reported before an incomplete one, so a record gets at most one of
        // these errors; only records passing both are returned, as pointers into file.records that
        // stay valid only while file is unchanged.
        if (!record.closed) {
            report.error(name, record.mark_line,
                         "record is not closed by a record mark: the reader drops it");
        } else if (n < rules.needed) {
            report.error(name, record.mark_line,
                         "record has " + std::to_string(n) + " of the " +
                             std::to_string(rules.needed) + " value lines " + rules.what +
                             " needs: the reader drops it");
        } else {
            added.push_back(&record);
        }
    }
    return added;
}

} // namespace studycheck

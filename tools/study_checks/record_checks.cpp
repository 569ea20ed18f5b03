// Line-level checks of the record text format.
#include "tools/study_checks/record_checks.h"

#include "tools/page_layout/fit_hint.h"

#include "content/field_text.h"
#include "tools/study_checks/text_checks.h"

#include <cctype>
#include <cstring>

namespace studycheck {

// Drops one trailing '=' from a key for messages: "query=" gives "query", and a key without one
// comes back unchanged.
std::string key_name(const char *key)
{
    std::string name(key);
    if (!name.empty() && name.back() == '=')
        name.pop_back();
    return name;
}

// Rebuilds the value the reader stores. A number goes through decimal_value and is written back in
// decimal. A text is cut to field - 1 bytes, then at its first NUL. For a field of 8, "ab\0cdefgh"
// gives "ab".
std::string kept_value(const TextLine &line, const KeySpec &key)
{
    const std::string_view after = quizdeck::value_after_key(line.kept, key.key);
    const std::string value(after.begin(), after.end());
    if (key.field == 0)
        return std::to_string(quizdeck::decimal_value(value));
    // The reader's text ends at a NUL byte, as a C string does.
    const std::string field = value.substr(0, key.field - 1);
    return field.substr(0, field.find('\0'));
}

// Runs three checks in turn: a warning for a blank text, one error per problem text_problems
// finds, and, only when a place was given, the measured width against the room from x to
// last_column.
void check_drawn_text(Report &report, const std::string &name, LineNumber line,
                      const DrawnText &drawn)
{
    // Shown as written, but hardly meant.
    if (drawn.text.find_first_not_of(' ') == std::string::npos)
        report.warning(name, line,
                       drawn.what + (drawn.text.empty() ? " is empty" : " holds only spaces") +
                           ": the device shows none; write one");
    for (const std::string &problem : text_problems(drawn.text, drawn.encoding_told, drawn.column))
        report.error(name, line, drawn.what + " " + problem);
    if (drawn.place == nullptr)
        return;
    const pages::TextPlace &place = *drawn.place;
    const int width = pages::text_width(drawn.text, place);
    // Both ends count, so x 10 and last_column 109 give a room of 100 pixels.
    const int room = place.last_column - place.x + 1;
    if (width <= room)
        return;
    std::string text = drawn.what + " is " + std::to_string(width) +
                       " pixels wide, its room on the page " + std::to_string(room) + " in " +
                       page_layout::layout_name(pages::layout_in_force()) + ": its last " +
                       std::to_string(width - room) + " pixels run over " + place.beyond;
    // With x 10, width 130 and a screen 128 wide, 12 of the 30 pixels over the room fall off the
    // screen. A text that ends on screen adds nothing here.
    const int off_screen = place.x + width - pages::layout_in_force().screen_width;
    if (off_screen > 0)
        text += ", " + std::to_string(off_screen) +
                " of them off the screen, where the device cuts them";
    report.error(name, line, text + "; shorten it");
}

namespace {

// The key as written: the line up to and including its first '='.
std::string written_key(const std::string &line)
{
    const std::size_t equals = line.find('=');
    return equals == std::string::npos ? line.substr(0, 12) : line.substr(0, equals + 1);
}

bool same_ignoring_case(const std::string &a, const char *b)
{
    if (a.size() != std::strlen(b))
        return false;
    // The casts to unsigned char keep bytes above 127 from reaching tolower as negative values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Checks one value line against the key its position calls for: the key as written, the CR LF end,
// a NUL inside the text field, and the length of the value or else of the line.
void check_value_line(Report &report, const std::string &name, const TextLine &line,
                      const KeySpec &spec)
{
    const std::size_t key_length = std::strlen(spec.key);
    const std::string key = written_key(line.written);
    if (key != spec.key) {
        const std::string value =
            spec.field == 0 ? kept_value(line, spec) : "\"" + kept_value(line, spec) + "\"";
        // A key that differs only in letter case draws a warning. Any other key is an error that
        // quotes what the device takes after the first key_length bytes.
        if (same_ignoring_case(key, spec.key))
            report.warning(name, line.number,
                           "the key \"" + key + "\" is written in other letters than \"" +
                               spec.key + "\": the device takes its value all the same");
        else
            report.error(name, line.number,
                         "expected the key \"" + std::string(spec.key) +
                             "\" here: the device takes what follows the first " +
                             std::to_string(key_length) + " bytes of the line as the " +
                             key_name(spec.key) + ", " + value + "; write \"" + spec.key +
                             "\" and its value here");
    }
    if (!line.crlf)
        report.error(name, line.number,
                     "line does not end in CR LF: the reader cuts its last two bytes all the same");
    const std::size_t nul = line.kept.find('\0');
    // Only a NUL inside the text field counts. With a 6-byte key and a field of 8, a NUL at index
    // 6 to 12 is reported at column 7 to 13. Numbers (field 0) are skipped.
    if (spec.field != 0 && nul != std::string::npos && nul >= key_length &&
        nul < key_length + spec.field - 1)
        report.error(name, line.number,
                     "line holds a NUL byte at column " + std::to_string(nul + 1) +
                         ": the device's " + key_name(spec.key) +
                         " ends there; delete it (the file may not be text)");
    // The value's bytes as written, or 0 when the line is no longer than its key.
    const std::uint64_t value =
        line.written_bytes > key_length ? line.written_bytes - key_length : 0;
    // A 10-byte value in a field of 8 gives "10 bytes long, its field holds 7: 3 bytes are lost".
    // The else keeps such a line from also being reported as too long.
    if (spec.field != 0 && value > spec.field - 1) {
        report.error(name, line.number,
                     key_name(spec.key) + " is " + std::to_string(value) +
                         " bytes long, its field "
                         "holds " +
                         std::to_string(spec.field - 1) + ": " +
                         bytes_lost(value - (spec.field - 1)));
    } else if (line.length > quizdeck::kLineBytes) {
        report.error(name, line.number,
                     "line is " + std::to_string(line.length) + " bytes long: the reader takes " +
                         std::to_string(quizdeck::kLineBytes) + " and skips the rest");
    }
}

} // namespace

const TextRecord *RecordLineChecks::take(const TextLine &line)
{
    if (line.kind == LineKind::kShort && !line.written.empty() && line.written[0] == '#')
        report_.error(name_, line.number,
                      "record mark without CR LF is too short: the reader ignores it");
    const TextRecord *added = nullptr;
    if (line.kind == LineKind::kMark) {
        if (open_) {
            current_.closed = true;
            if (judge(current_)) {
                // The finished record is swapped into done_, so the returned pointer survives the
                // reset of current_ below until the next call.
                std::swap(done_, current_);
                added = &done_;
            }
        }
        current_ = TextRecord{};
        current_.mark_line = line.number;
        open_ = true;
        return added;
    }
    if (line.kind == LineKind::kValue) {
        had_values_ = true;
        if (!open_) {
            // Value lines before any mark are only counted, with the number of the first, so that
            // finish reports them as one problem.
            if (stray_++ == 0)
                first_stray_ = line.number;
        } else {
            // At most keys.size() + 1 lines are kept; the extra one gives judge the line of the
            // first value beyond the keys. value_count still counts them all.
            if (current_.values.size() <= rules_.keys.size())
                current_.values.push_back(line);
            ++current_.value_count;
        }
    }
    if (open_)
        current_.last_line = line.number;
    return nullptr;
}

void RecordLineChecks::finish()
{
    // A record still open at the end keeps closed false, so judge reports it as dropped when it
    // holds values.
    if (open_)
        judge(current_);
    open_ = false;
    if (stray_ > 0 && !(mark_told_ && first_stray_ == 1))
        report_.error(name_, first_stray_,
                      std::to_string(stray_) + (stray_ == 1 ? " value line" : " value lines") +
                          " before the first record mark: the reader ignores " +
                          (stray_ == 1 ? "it" : "them") + "; put a \"#\" line above");
}

// Reports the problems of a record as it ends; true when the reader adds it.
bool RecordLineChecks::judge(TextRecord &record)
{
    if (record.last_line == 0)
        record.last_line = record.mark_line;
    const std::size_t key_count = rules_.keys.size();
    const std::uint64_t n = record.value_count;
    for (std::size_t i = 0; i < record.values.size() && i < key_count; ++i)
        check_value_line(report_, name_, record.values[i], rules_.keys[i]);
    // With 5 keys and 7 value lines, this error falls on the sixth value line and counts 2 lines
    // ignored.
    if (n > key_count)
        report_.error(name_, record.values[key_count].number,
                      std::to_string(n - key_count) +
                          (n - key_count == 1 ? " value line" : " value lines") + " beyond the " +
                          std::to_string(key_count) + " keys of " + rules_.what +
                          ": the reader ignores " + (n - key_count == 1 ? "it" : "them"));
    if (n == 0)
        return false; // an empty record, such as the mark that ends a file
    // Counts each record with values, whether or not the reader adds it.
    ++written_;
    if (!record.closed) {
        report_.error(name_, record.mark_line,
                      "record is not closed by a record mark: the reader drops it; end the "
                      "file with a \"#\" line");
        return false;
    }
    if (n < rules_.needed) {
        report_.error(name_, record.mark_line,
                      "record has " + std::to_string(n) + " of the " +
                          std::to_string(rules_.needed) + " value lines " + rules_.what +
                          " needs: the reader drops it");
        return false;
    }
    return true;
}

} // namespace studycheck

// Finding the causes that lie in a whole file: its first bytes, its line
// ends, its encoding.
#include "tools/studycheck/file_causes.h"

#include "tools/studycheck/text_checks.h"

#include <cstdint>
#include <vector>

namespace studycheck {

namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";

std::string counted(int n, const char *one, const char *more)
{
    return std::to_string(n) + " " + (n == 1 ? one : more);
}

// Both bytes of an EUC-KR double-byte character lie in 0xA1 to 0xFE.
bool euc_kr_byte(unsigned char c)
{
    return c >= 0xA1 && c <= 0xFE;
}

// What text that is not UTF-8 looks like: EUC-KR when its high bytes come in
// pairs of that code's range, Latin-1 when they stand alone among ASCII.
std::string encoding_name(const std::string &bytes)
{
    int pairs = 0, singles = 0, others = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        // At the last byte next is 0, so a trailing byte of 0xA0 or more counts as a single.
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        // A pair consumes both bytes: B0 A1 counts as one pair, not two highs.
        if (euc_kr_byte(c) && euc_kr_byte(next)) {
            ++pairs;
            ++i;
        } else if (c >= 0xA0 && next < 0x80) {
            ++singles;
        } else {
            ++others;
        }
    }
    // Any mix of kinds names no encoding, and the cause then leaves the guess out.
    if (pairs > 0 && singles == 0 && others == 0)
        return "EUC-KR";
    if (singles > 0 && pairs == 0 && others == 0)
        return "Latin-1";
    return "";
}

} // namespace

LayoutCause layout_cause(const std::string &bytes)
{
    LayoutCause result;
    // compare returns nonzero when bytes is shorter than the mark, so short files are handled.
    const bool mark = bytes.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
    int crlf = 0, lf = 0, cr = 0, line = 1, first_lf = 0, first_cr = 0;
    std::string text = mark ? bytes.substr(kByteOrderMark.size()) : bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF is copied as is, while lone LF and lone CR below also become CR LF, so repaired
        // always ends its lines with CR LF.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++crlf;
            result.repaired += "\r\n";
            ++i;
            ++line;
        } else if (text[i] == '\n') {
            if (lf++ == 0)
                first_lf = line;
            result.repaired += "\r\n";
            ++line;
        } else if (text[i] == '\r') {
            if (cr++ == 0)
                first_cr = line;
            // A lone CR does not advance line, so line numbers count LF-ended lines only and
            // first_cr is the line it sits on.
            result.repaired += "\r\n";
        } else {
            result.repaired += text[i];
        }
    }
    std::vector<std::string> parts;
    if (mark)
        parts.push_back("begins with a UTF-8 byte order mark, which the device reads as text");
    if (lf > 0 && crlf == 0 && cr == 0) {
        parts.push_back("ends its lines with LF alone");
    } else if (cr > 0 && crlf == 0 && lf == 0) {
        parts.push_back("ends its lines with CR alone");
    } else if (lf > 0 || cr > 0) {
        std::vector<std::string> odd;
        if (lf > 0)
            odd.push_back(counted(lf, "line ends", "lines end") + " in LF alone");
        if (cr > 0)
            odd.push_back(counted(cr, "line ends", "lines end") + " in CR alone");
        if (!mark)
            result.line = lf > 0 && (cr == 0 || first_lf <= first_cr) ? first_lf : first_cr;
        parts.push_back("mixes line ends (" + odd[0] + (odd.size() > 1 ? " and " + odd[1] : "") +
                        (mark ? ")" : ", the first here)"));
    }
    if (parts.empty())
        return result;
    result.found = true;
    // There are at most two parts: the mark and one line-end phrase.
    result.cause = "the file " + parts[0] + (parts.size() > 1 ? " and " + parts[1] : "");
    if (lf > 0 || cr > 0)
        result.cause += "; the device needs CR LF";
    if (mark)
        result.fix = "save it without the mark";
    return result;
}

EncodingCause encoding_cause(const std::string &bytes)
{
    EncodingCause result;
    std::string odd; // the lines that are not UTF-8
    int number = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = bytes.find('\n', start);
        // Each line keeps its LF, so the bytes of odd lines are joined as they were.
        const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        const std::string line = bytes.substr(start, end - start);
        start = end;
        ++number;
        // Lines starting with // are skipped whatever bytes they hold.
        if (line.compare(0, 2, "//") == 0 || utf8_error_at(line) == std::string::npos)
            continue;
        if (result.lines++ == 0)
            result.line = number;
        // All odd lines are joined so that encoding_name judges their high bytes together.
        odd += line;
    }
    if (result.lines == 0)
        return result;
    result.found = true;
    const std::string name = encoding_name(odd);
    result.cause = "the file is not UTF-8" +
                   (name.empty() ? std::string() : ": its text looks like " + name);
    return result;
}

std::string layout_error(const LayoutCause &cause, int lost, const char *one, const char *more)
{
    // fix is only set for a mark, so this holds when the mark is the only cause: a file with a
    // mark and CR LF ends gives "its first line is not read as written".
    const bool first_line_only = !cause.fix.empty() && cause.cause.find("CR LF") == std::string::npos;
    const std::string effect =
        lost > 0          ? counted(lost, one, more) + (lost == 1 ? " is" : " are") + " lost"
        : first_line_only ? "its first line is not read as written"
                          : "the device does not read its lines as written";
    return cause.cause + ": " + effect + (cause.fix.empty() ? "" : "; " + cause.fix);
}

std::string encoding_error(const EncodingCause &cause)
{
    // cause.lines counts whole lines, so a line with several bad characters counts once.
    return cause.cause + " (" + counted(cause.lines, "line", "lines") +
           " from here): the device shows U+FFFD in place of each such character; save the file "
           "as UTF-8";
}

} // namespace studycheck

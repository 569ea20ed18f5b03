// Finding the causes that lie in a whole file: its first bytes, its line
// ends, its encoding.
#include "tools/study_checks/file_causes.h"

#include "tools/output_file/output_file.h"

#include <cstdint>
#include <sys/mman.h> // memfd_create
#include <unistd.h>
#include <vector>

namespace studycheck {

namespace {

// Joins a count to its singular or plural phrase: counted(1, "line", "lines") gives "1 line",
// counted(3, "line", "lines") gives "3 lines".
std::string counted(std::uint64_t n, const char *one, const char *more)
{
    return std::to_string(n) + " " + (n == 1 ? one : more);
}

bool euc_kr_byte(int c)
{
    return c >= 0xA1 && c <= 0xFE;
}

// What text that is not UTF-8 looks like: EUC-KR when its high bytes come in
// pairs of that code's range, Latin-1 when they stand alone among ASCII.
std::string encoding_name(std::uint64_t pairs, std::uint64_t singles, std::uint64_t others)
{
    // A name is given only when one kind alone was seen on the odd lines; a mix of kinds names
    // nothing, and the cause then says only that the file is not UTF-8.
    if (pairs > 0 && singles == 0 && others == 0)
        return "EUC-KR";
    if (singles > 0 && pairs == 0 && others == 0)
        return "Latin-1";
    return "";
}

} // namespace

void CauseScan::take(int c)
{
    // The first three bytes wait until the mark is known to be there or not.
    static const int kMark[3] = {0xEF, 0xBB, 0xBF};
    // first_two_ keeps the first two bytes for the UTF-16 byte order mark test in finish; nuls_at_
    // counts zero bytes at even (index 0) and odd (index 1) offsets.
    if (bytes_ < 2)
        first_two_[bytes_] = c;
    nuls_at_[bytes_ % 2] += c == 0;
    ++bytes_;
    take_encoding(c);
    // Bytes matching the mark are held until a mismatch or the third one decides: EF BB 41 leaves
    // mark_ false and replays EF BB 41 to the layout scan; EF BB BF sets mark_ and keeps all three
    // out of it. head_count_ of -1 means decided. The encoding scan has already seen every byte.
    if (head_count_ >= 0 && head_count_ < 3) {
        head_[head_count_++] = c;
        if (c == kMark[head_count_ - 1] && head_count_ < 3)
            return;
        const bool mark = c == kMark[head_count_ - 1];
        const int held = head_count_;
        head_count_ = -1;
        mark_ = mark;
        if (!mark)
            for (int i = 0; i < held; ++i)
                take_layout(head_[i]);
        return;
    }
    take_layout(c);
}

void CauseScan::take_layout(int c)
{
    // A CR waits for the next byte: CR LF is one CR LF end, and a CR before anything else is a
    // bare CR, after which that byte is taken on its own, so CR CR LF gives one bare CR and one CR
    // LF.
    if (pending_cr_) {
        pending_cr_ = false;
        if (c == '\n') {
            ++crlf_;
            ++layout_line_;
            return;
        }
        if (cr_++ == 0)
            first_cr_ = layout_line_;
    }
    // Only LF ends a layout line, so a line number after bare CRs counts the LF-ended lines before
    // it.
    if (c == '\n') {
        if (lf_++ == 0)
            first_lf_ = layout_line_;
        ++layout_line_;
    } else if (c == '\r') {
        pending_cr_ = true;
    }
}

void CauseScan::take_encoding(int c)
{
    // A line beginning "//" is a comment whose bytes that are not UTF-8 are not reported.
    if (line_bytes_++ == 0)
        first_byte_ = c;
    else if (line_bytes_ == 2)
        comment_ = first_byte_ == '/' && c == '/';
    // The kind of a held high byte, decided by the byte after it.
    bool second_of_pair = false;
    // The follower decides the held byte's kind: B0 A1 is a pair, and A1 is then not held itself;
    // E9 41 makes E9 a single; 81 41 or A1 80 counts as other.
    if (held_ >= 0) {
        if (euc_kr_byte(held_) && euc_kr_byte(c)) {
            ++line_pairs_;
            second_of_pair = true;
        } else {
            ++(held_ >= 0xA0 && c < 0x80 ? line_singles_ : line_others_);
        }
        held_ = -1;
    }
    if (c >= 0x80 && !second_of_pair)
        held_ = c;
    // Well-formed UTF-8 as text_checks takes it: no overlong forms, no
    // surrogates, nothing past U+10FFFF.
    if (need_ > 0 && c >= low_ && c <= high_) {
        --need_;
        low_ = 0x80;
        high_ = 0xBF;
    } else {
        // E0 80, for example: 80 is below A0, so the line is odd and 80 is then taken as a lead
        // byte, which it cannot be.
        if (need_ > 0) { // a sequence cut short: c begins afresh
            odd_ = true;
            need_ = 0;
            low_ = 0x80;
            high_ = 0xBF;
        }
        if (c < 0x80) {
        } else if (c >= 0xC2 && c <= 0xDF) {
            need_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need_ = 2;
            low_ = c == 0xE0 ? 0xA0 : 0x80;
            high_ = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need_ = 3;
            low_ = c == 0xF0 ? 0x90 : 0x80;
            high_ = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            odd_ = true;
        }
    }
    // The LF has already been checked as a follower and against a pending sequence, so end_line
    // sees the line complete.
    if (c == '\n')
        end_line();
}

void CauseScan::end_line()
{
    if (held_ >= 0) // at the end of the file
        ++(held_ >= 0xA0 ? line_singles_ : line_others_);
    if (need_ > 0)
        odd_ = true;
    // Lines with bytes that are not UTF-8 are counted only when they are not comments, and only
    // their byte kinds feed encoding_name.
    if (odd_ && !comment_) {
        if (odd_lines_++ == 0)
            first_odd_ = line_;
        pairs_ += line_pairs_;
        singles_ += line_singles_;
        others_ += line_others_;
    }
    ++line_;
    line_bytes_ = 0;
    comment_ = odd_ = false;
    need_ = 0;
    low_ = 0x80;
    high_ = 0xBF;
    held_ = -1;
    line_pairs_ = line_singles_ = line_others_ = 0;
}

void CauseScan::finish(LayoutCause &layout, EncodingCause &encoding)
{
    // A file of only EF BB, say: the mark is never set and its bytes go to the layout scan.
    if (head_count_ > 0) // fewer than three bytes, all of them the mark's
        for (int i = 0, held = head_count_; i < held; ++i)
            take_layout(head_[i]);
    head_count_ = -1;
    // A CR as the file's last byte is a bare CR.
    if (pending_cr_) {
        pending_cr_ = false;
        if (cr_++ == 0)
            first_cr_ = layout_line_;
    }
    // A last line without LF still ends, so its odd bytes count.
    if (line_bytes_ > 0)
        end_line();

    layout = LayoutCause{};
    encoding = EncodingCause{};
    // UTF-16 text: a byte order mark of its own, or NUL bytes on one side
    // of most pairs and (nearly) never on the other, as ASCII text in
    // UTF-16 has them.
    const bool little = first_two_[0] == 0xFF && first_two_[1] == 0xFE;
    const bool big = first_two_[0] == 0xFE && first_two_[1] == 0xFF;
    const std::uint64_t pairs = bytes_ / 2;
    // 41 00 42 00 gives two pairs with both NULs at odd offsets: 2 * 4 >= 2 * 3 and 0 * 16 <= 2,
    // so it is UTF-16 text.
    const auto one_sided = [pairs](std::uint64_t here, std::uint64_t there) {
        return pairs >= 2 && here * 4 >= pairs * 3 && there * 16 <= pairs;
    };
    // UTF-16 returns here, so no other layout or encoding cause of the file is given.
    if (little || big || one_sided(nuls_at_[1], nuls_at_[0]) ||
        one_sided(nuls_at_[0], nuls_at_[1])) {
        layout.found = true;
        layout.utf16 = true;
        layout.cause = std::string("the file is UTF-16 text") +
                       (little || big ? " (it begins with the UTF-16 byte order mark " +
                                            std::string(little ? "FF FE" : "FE FF") + ")"
                                      : " (every other byte is 0)") +
                       "; the device reads UTF-8 only";
        layout.fix = "save it as UTF-8 (without byte order mark) with CR LF line ends";
        return;
    }
    std::vector<std::string> parts;
    if (mark_)
        parts.push_back("begins with a UTF-8 byte order mark, which the device reads as text");
    if (lf_ > 0 && crlf_ == 0 && cr_ == 0) {
        parts.push_back("ends its lines with LF alone");
    } else if (cr_ > 0 && crlf_ == 0 && lf_ == 0) {
        parts.push_back("ends its lines with CR alone");
    } else if (lf_ > 0 || cr_ > 0) {
        std::vector<std::string> odd;
        if (lf_ > 0)
            odd.push_back(counted(lf_, "line ends", "lines end") + " in LF alone");
        if (cr_ > 0)
            odd.push_back(counted(cr_, "line ends", "lines end") + " in CR alone");
        // With a mark the line stays 1, where the mark is.
        if (!mark_)
            layout.line = lf_ > 0 && (cr_ == 0 || first_lf_ <= first_cr_) ? first_lf_ : first_cr_;
        parts.push_back("mixes line ends (" + odd[0] + (odd.size() > 1 ? " and " + odd[1] : "") +
                        (mark_ ? ")" : ", the first here)"));
    }
    layout.mark = mark_;
    layout.line_ends = lf_ > 0 || cr_ > 0;
    if (!parts.empty()) {
        layout.found = true;
        layout.cause = "the file " + parts[0] + (parts.size() > 1 ? " and " + parts[1] : "");
        if (lf_ > 0 || cr_ > 0)
            layout.cause += "; the device needs CR LF";
        if (mark_)
            layout.fix = "save it without the mark";
    }

    if (odd_lines_ == 0)
        return;
    encoding.found = true;
    encoding.line = first_odd_;
    encoding.lines = odd_lines_;
    const std::string name = encoding_name(pairs_, singles_, others_);
    encoding.cause =
        "the file is not UTF-8" + (name.empty() ? std::string() : ": its text looks like " + name);
}

void find_causes(int fd, LayoutCause &layout, EncodingCause &encoding)
{
    FileBytes bytes(fd);
    find_causes(bytes, layout, encoding);
}

// Reads through RepairedBytes and writes to a memory file in blocks of up to 64 KiB.
int repaired_copy(int fd)
{
    const int memory = memfd_create("studycheck-repaired", MFD_CLOEXEC);
    if (memory < 0)
        return -1;
    FileBytes bytes(fd);
    RepairedBytes<FileBytes> repaired(bytes);
    std::string block;
    bool ok = true;
    for (int c;;) {
        c = repaired.get();
        if (c != kEnd)
            block.push_back(static_cast<char>(c));
        // A block is written when full or at the end; after a failed write ok stays false and no
        // later block is written.
        if ((c == kEnd || block.size() >= 65536) && !block.empty()) {
            ok = ok && output_file::write_all(memory, block.data(), block.size());
            block.clear();
        }
        if (c == kEnd)
            break;
    }
    // A failed write or read gives -1 and closes the memory file; an empty file gives an empty
    // memory file.
    if (!ok || bytes.failed()) {
        close(memory);
        return -1;
    }
    return memory;
}

std::string layout_error(const LayoutCause &cause, std::uint64_t lost, const char *one,
                         const char *more)
{
    // Lost records are named first, e.g. lost 2 of "word page"/"word pages" gives "2 word pages
    // are lost"; a mark alone, with no bare line ends, costs only the first line.
    const bool first_line_only = cause.mark && !cause.line_ends;
    const std::string effect =
        lost > 0          ? counted(lost, one, more) + (lost == 1 ? " is" : " are") + " lost"
        : first_line_only ? "its first line is not read as written"
                          : "the device does not read its lines as written";
    return cause.cause + ": " + effect + (cause.fix.empty() ? "" : "; " + cause.fix);
}

std::string encoding_error(const EncodingCause &cause)
{
    // Gives e.g. "... (4 lines from here): the device shows U+FFFD ...".
    return cause.cause + " (" + counted(cause.lines, "line", "lines") +
           " from here): the device shows U+FFFD in place of each such character; save the file "
           "as UTF-8";
}

} // namespace studycheck

// Examining a picture file by its first bytes, and saying what is wrong.
#include "tools/picture_facts/facts_readers.h"

#include <fcntl.h>
#include <sys/mman.h> // memfd_create
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace picture_facts {

namespace {

// Deleter for unique_ptr, so the stream is closed on every return path. Once fdopen succeeds, that
// close also releases the descriptor.
struct CloseFile {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// Adds the right noun to a count: 1 gives "1 row", 120 gives "120 rows".
std::string rows_text(int n)
{
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

// The bottom-up rows of a BMP come first in the file, so a cut file loses
// the top of the picture; a top-down one loses the bottom.
std::string bmp_problem(const PictureFacts &f)
{
    const std::string ends = "the file ends after " + std::to_string(f.file_bytes) + " of the ";
    // Only files with ended_early reach here. Of those, only run-length data without a declared
    // size leaves needed_bytes at 0.
    if (f.needed_bytes == 0) // run-length data of unknown size, not even begun
        return "the file ends after " + std::to_string(f.file_bytes) +
               " bytes, before its pixel data at byte " + std::to_string(f.data_offset) +
               ": the device shows the picture empty";
    const std::string declared = std::to_string(f.needed_bytes) + " bytes its header declares";
    if (f.file_bytes < f.data_offset)
        return ends + declared + ", inside its palette";
    // At 8 bits or fewer, the zero bytes that fill the gap index palette entry 0. With more bits
    // they are black.
    const std::string fill = f.bits_per_pixel <= 8 ? "in the first colour of its palette" : "black";
    if (f.rows_missing > 0)
        return ends + declared + ": the " + (f.top_down ? "bottom " : "top ") +
               std::to_string(f.rows_missing) + " of its " + rows_text(f.rows) +
               " are missing, and the device shows them " + fill;
    // This branch is reached when no whole row is counted missing, for example run-length data or
    // a cut inside the last row. A header declaring 160138 bytes in an 18000-byte file reports
    // 142138 missing bytes.
    return ends + declared + ": " + std::to_string(f.needed_bytes - f.file_bytes) +
           " bytes of its pixel data are missing, and the device shows " +
           (f.bits_per_pixel <= 8 ? "that part in the first colour of its palette"
                                  : "that part black");
}

std::string jpeg_end_problem(const PictureFacts &f)
{
    std::string text = "the file ends before its picture data does (libjpeg: \"Premature end of "
                       "JPEG file\")";
    // Only a file with several scans gets ended_in_scan set. A cut in its first scan, like a cut
    // with no row count, falls through to the plain sentence.
    if (f.ended_in_scan > 1)
        return text + ": it stops in scan " + std::to_string(f.ended_in_scan) +
               ", and the device shows the picture without the detail of the scans that are "
               "missing";
    if (f.rows_missing > 0)
        return text + ": the bottom " + std::to_string(f.rows_missing) + " of its " +
               rows_text(f.rows) + " are missing, and the device shows them grey";
    return text + ": the device shows the missing part grey";
}

} // namespace

PictureFacts examine_picture(const char *path)
{
    PictureFacts facts;
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, so the regular-file check below
    // can refuse it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return facts;
    // Only a regular file is read: a FIFO or a device could hand out data
    // for ever.
    struct stat st;
    std::FILE *opened = nullptr;
    // If fdopen fails, the descriptor is still owned here and must be closed by hand.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (opened = fdopen(fd, "rb")) == nullptr) {
        close(fd);
        return facts;
    }
    std::unique_ptr<std::FILE, CloseFile> file(opened);
    facts.opened = true;
    facts.file_bytes = static_cast<std::uint64_t>(st.st_size);
    const int first = std::getc(file.get());
    const int second = std::getc(file.get());
    // Each examiner expects to read from byte 0, after the two bytes taken to choose the format.
    std::rewind(file.get());
    // FF D8 is the JPEG start-of-image marker. Every other file, however it starts, goes to the
    // BMP examiner, which returns early unless the file starts with "BM".
    if (first == 0xFF && second == 0xD8) {
        facts.format = Format::kJpeg;
        examine_jpeg(file.get(), facts);
    } else {
        facts.format = Format::kBmp;
        examine_bmp(file.get(), facts);
    }
    // A read error makes the facts unreliable. Clearing opened makes picture_problems return
    // nothing for this file.
    if (std::ferror(file.get()))
        facts.opened = false;
    return facts;
}

std::vector<std::string> picture_problems(const PictureFacts &facts)
{
    std::vector<std::string> problems;
    if (!facts.opened)
        return problems;
    if (facts.format == Format::kBmp) {
        if (facts.ended_early)
            problems.push_back(bmp_problem(facts));
        return problems;
    }
    if (facts.ended_early)
        problems.push_back(jpeg_end_problem(facts));
    // Warnings are listed after the end-of-file sentence, in the order libjpeg gave them.
    for (const std::string &warning : facts.warnings) {
        if (facts.ended_early && warning == "Premature end of JPEG file")
            continue; // said above, with what it costs
        problems.push_back("libjpeg warns \"" + warning +
                           "\": the device shows what libjpeg makes of the damaged data");
    }
    return problems;
}

CapturedStderr::CapturedStderr()
{
    // Flushing first sends text already buffered to the real standard error and not into memory.
    std::fflush(stderr);
    memory_ = memfd_create("captured-stderr", MFD_CLOEXEC);
    saved_ = dup(STDERR_FILENO);
    // On any failure saved_ ends at -1, so text() returns an empty string and restores nothing.
    // Standard error is left as it was, unless the dup2 itself succeeded.
    if (memory_ < 0 || saved_ < 0 || dup2(memory_, STDERR_FILENO) < 0) {
        if (saved_ >= 0)
            close(saved_);
        saved_ = -1;
    }
}

CapturedStderr::~CapturedStderr()
{
    // The destructor restores standard error even when the caller never asked for the text.
    text();
    if (memory_ >= 0)
        close(memory_);
}

std::string CapturedStderr::text()
{
    std::string said;
    // A second call, or a call after a failed construction, returns empty.
    if (saved_ < 0)
        return said;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    char buffer[4096];
    // The redirected standard error shares this descriptor's file offset, which writes left at the
    // end. Seeking to 0 lets the whole text be read back.
    lseek(memory_, 0, SEEK_SET);
    for (ssize_t n; (n = read(memory_, buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    return said;
}

} // namespace picture_facts

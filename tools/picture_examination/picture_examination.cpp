// One look at a picture file: its first bytes named, its reader run with
// what it prints held, its format read once for facts and problems.
#include "tools/picture_examination/format_steps.h"

#include "gx/core/gx_core.h"
#include "gx/core/png_image_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace picture_examination {

namespace {

bool holds(const std::vector<std::string> &list, const std::string &text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// The distinct non-empty lines of text, without their line ends.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && !holds(lines, line))
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// What the reader printed that the examination did not find itself is still
// told, never dropped. Only libjpeg prints while a picture loads.
void keep_unexplained(const std::string &said, Examination &ex)
{
    for (const std::string &line : lines_of(said)) {
        if (holds(ex.warnings, line) || (ex.ended_early && line == "Premature end of JPEG file"))
            continue;
        std::string problem;
        if (ex.reader != Format::kJpeg)
            problem = "the reader printed \"" + line + "\"";
        else if (ex.loaded)
            problem = "libjpeg warns \"" + line +
                      "\": the device shows what libjpeg makes of the damaged data";
        else // the refusal says what became of the picture
            problem = "libjpeg warns \"" + line + "\"";
        if (!holds(ex.problems, problem))
            ex.problems.push_back(problem);
    }
}

} // namespace

std::size_t read_at(int fd, void *buffer, std::size_t size, std::uint64_t offset)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, static_cast<char *>(buffer) + got, size - got,
                                static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::string rows_text(int n)
{
    return std::to_string(n) + (n == 1 ? " row" : " rows");
}

std::string mebibytes(std::uint64_t bytes)
{
    constexpr std::uint64_t kMiB = 1024 * 1024;
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

std::string format_cause(Format format, Readers readers)
{
    const char *taken = readers == Readers::kDeviceAndPng ? "BMP, JPEG and PNG" : "BMP and JPEG";
    const std::string convert = std::string(": convert it to ") +
                                (readers == Readers::kDeviceAndPng ? "PNG, JPEG or BMP" : "BMP or JPEG") +
                                " first";
    switch (format) {
    case Format::kBmp:
    case Format::kJpeg:
        return "";
    case Format::kPng:
        if (readers == Readers::kDeviceAndPng)
            return "";
        return std::string("it is a PNG file, and the device reads ") + taken + convert;
    case Format::kEmpty:
        return "the file is empty";
    case Format::kText:
        return "it holds text, not a picture";
    case Format::kOther:
        return std::string("its first bytes are those of no picture format known here (a BMP "
                           "starts with \"BM\", a JPEG with FF D8, a PNG with 89 \"PNG\")");
    default:
        return std::string("it is a ") + image_loader::format_name(format) +
               " file; the readers take " + taken + convert;
    }
}

Loader context_loader(const std::string &path, gx_dc *&out)
{
    return [path, &out](const Examination &so_far) {
        out = image_loader::load_with(so_far.reader, path.c_str());
        return out != nullptr;
    };
}

Examination examine(int fd, Readers readers, const Loader &load)
{
    Examination ex;
    // The first bytes, read once: the format's name and the BMP header.
    Head head;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ex.file_bytes = static_cast<std::uint64_t>(st.st_size);
        head.size = read_at(fd, head.bytes, sizeof head.bytes, 0);
    }
    ex.format = image_loader::sniff(head.bytes, head.size);
    ex.reader = image_loader::reader_for(ex.format, readers);

    std::string said;
    gx_png_host::forget_reading(); // the loader may stop before the PNG reader
    {
        CapturedStderr held;
        errno = 0;
        ex.loaded = load(ex);
        const int reason = errno;
        said = held.text();
        errno = reason;
    }
    const int code = gx_error_code, reason = errno;
    if (!ex.loaded) {
        ex.error_code = code;
        ex.error_errno = reason;
    }
    ex.facts.push_back({"format", image_loader::format_name(ex.format)});
    ex.facts.push_back({"file_size", std::to_string(ex.file_bytes)});
    if (ex.loaded || code != GX_ERR_FILE_OPEN) {
        ex.cause = format_cause(ex.format, readers);
        if (ex.format == ex.reader) {
            switch (ex.reader) {
            case Format::kJpeg:
                // libjpeg prints a file's first warning: a reader that said
                // nothing met a whole picture, with nothing to look for.
                examine_jpeg(fd, !ex.loaded || !said.empty(), ex);
                break;
            case Format::kPng:
                examine_png(ex);
                break;
            default:
                examine_bmp(head, ex);
                break;
            }
        }
        if (ex.loaded)
            ex.cause.clear();
    }
    keep_unexplained(said, ex);
    gx_error_code = code;
    errno = reason;
    return ex;
}

} // namespace picture_examination

// Reading a picture to its end and telling what its reader does not show.
#include "tools/gxtool/picture_check.h"

#include "gx/core/gx_core.h"
#include "tools/terminal_text/terminal_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace gxtool {

namespace {

const char kJpegEnded[] = "Premature end of JPEG file";

bool holds(const std::vector<std::string> &list, const std::string &text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

void add_once(std::vector<std::string> &list, const std::string &text)
{
    if (!text.empty() && !holds(list, text))
        list.push_back(text);
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        add_once(lines, text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The file read to its end: BMP and JPEG by picture_facts, PNG by libpng.
void examine(const char *path, image_loader::FileFormat format, PictureCheck &check)
{
    if (format == image_loader::FileFormat::kBmp || format == image_loader::FileFormat::kJpeg) {
        check.facts = picture_facts::examine_picture(path);
        check.problems = picture_problems(check.facts);
        for (const std::string &warning : check.facts.warnings)
            if (!(check.facts.ended_early && warning == kJpegEnded))
                check.decoder_warnings.push_back(warning);
    } else if (format == image_loader::FileFormat::kPng) {
        check.decoder_warnings = png_warnings(path);
        for (const std::string &warning : check.decoder_warnings)
            check.problems.push_back("libpng warns \"" + warning +
                                     "\": the picture is what libpng makes of the damaged data");
    }
}

} // namespace

PictureCheck load_and_check(const char *path, image_loader::FileFormat format,
                            const std::function<bool()> &load)
{
    PictureCheck check;
    std::string said;
    {
        picture_facts::CapturedStderr held;
        check.loaded = load();
        const int reason = errno;
        said = held.text();
        errno = reason;
    }
    const int code = gx_error_code, reason = errno;
    if (check.loaded) {
        examine(path, format, check);
    } else if (format == image_loader::FileFormat::kPng && code != GX_ERR_FILE_OPEN) {
        // The core's reader tells a damaged or cut PNG by a code alone;
        // libpng's own words say which.
        std::string stopped;
        png_warnings(path, &stopped);
        add_once(check.problems,
                 stopped.empty() ? std::string() : "libpng stops reading it: \"" + stopped + "\"");
    }
    // Only libjpeg prints while a picture loads; whatever the examination
    // missed is still said, with the name.
    for (const std::string &line : lines_of(said)) {
        if (holds(check.facts.warnings, line) || holds(check.decoder_warnings, line))
            continue;
        if (format != image_loader::FileFormat::kJpeg)
            add_once(check.problems, "the reader printed \"" + line + "\"");
        else if (check.loaded)
            add_once(check.problems, "libjpeg warns \"" + line +
                                         "\": the device shows what libjpeg makes of the "
                                         "damaged data");
        else // the error that follows says what became of the picture
            add_once(check.problems, "libjpeg warns \"" + line + "\"");
    }
    gx_error_code = code;
    errno = reason;
    return check;
}

bool report_picture_problems(const char *name, const std::vector<std::string> &problems)
{
    if (problems.empty())
        return false;
    const int reason = errno;
    std::fflush(stdout);
    const std::string quoted = terminal_text::quoted(name);
    for (const std::string &problem : problems)
        terminal_text::print_line(stderr, "warning", quoted + ": " + terminal_text::escaped(problem));
    errno = reason;
    return true;
}

} // namespace gxtool

// Examining a picture operand and telling what its reader does not show.
#include "tools/gxtool/examined_input.h"

#include "gx/core/gx_core.h"
#include "tools/gxtool/error_report.h"
#include "tools/terminal_text/terminal_text.h"

#include <cerrno>
#include <cstdio>

namespace gxtool {

// Adapts load to picture_examination::examine's callback by adding the path the input gives for
// the reader the examination has chosen so far; the examination reads input.fd() and decides
// whether load is reached.
Examination examine_input(
    InputFile &input, const std::function<bool(const Examination &so_far, const char *path)> &load)
{
    return picture_examination::examine(input.fd(), image_loader::Readers::kDeviceAndPng,
                                        [&](const Examination &so_far) {
                                            return load(so_far, input.reader_path(so_far.reader));
                                        });
}

Examination examine_picture(InputFile &input, gx_dc *&dc)
{
    // Reset first so the caller can test dc for null even when the examination refuses the file
    // before load runs.
    dc = nullptr;
    return examine_input(input, [&](const Examination &so_far, const char *path) {
        dc = image_loader::load_with(so_far.reader, path);
        return dc != nullptr;
    });
}

bool report_picture_problems(const char *name, const std::vector<std::string> &problems)
{
    if (problems.empty())
        return false;
    // Flushing and printing may change errno; it is saved and put back so the caller still sees
    // the failing call's reason.
    const int reason = errno;
    std::fflush(stdout);
    const std::string quoted = terminal_text::quoted(name);
    for (const std::string &problem : problems)
        terminal_text::print_line(stderr, "warning", quoted + ": " + terminal_text::escaped(problem));
    errno = reason;
    return true;
}

int report_refusal(const char *name, const Examination &ex)
{
    report_picture_problems(name, ex.problems);
    // report_library_error reads gx_error_code and errno, so both are set from what the
    // examination recorded at the refusal.
    gx_error_code = ex.error_code;
    errno = ex.error_errno;
    std::fflush(stdout);
    return report_library_error(name, ex.cause);
}

} // namespace gxtool

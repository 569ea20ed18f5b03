// Writing gxtool's PNG outputs (see output_png.h).
#include "tools/gxtool/output_png.h"

#include "tools/context_png/context_png.h"
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace gxtool {

int write_png_output(gx_dc *dc, const char *path, const output_file::Inputs &inputs, bool sync)
{
    output_file::OutputFile out(output_file::NonRegular::kWriteInPlace, inputs);
    FILE *stream = out.open(path);
    if (stream != nullptr && context_write_png_stream(dc, stream) == 0 && out.commit(sync))
        return kExitOk;
    // The writer's own account where it has one ("it is the same file as
    // the input a.bmp", a write that left the file partly written).
    const std::string why = out.failure().empty() ? std::strerror(errno) : out.failure();
    return report_tool_error("cannot write %s: %s", path, why.c_str());
}

} // namespace gxtool

// output_png.h - how gxtool writes each PNG it makes: through the host
// tools' writer (tools/output_file/output_file.h), never over one of the
// command's inputs, and with one message when that fails.
#ifndef TOOLS_GXTOOL_OUTPUT_PNG_H
#define TOOLS_GXTOOL_OUTPUT_PNG_H

#include "gx/gx_dc.h"
#include "tools/output_file/output_file.h"

namespace gxtool {

// Writes dc as the PNG file path ("-" standard output). On failure prints
// "error: cannot write PATH: REASON" and returns kExitFailure; kExitOk
// otherwise. sync false skips flushing a file to the disk (tiles flushes
// their file system once at the end).
int write_png_output(gx_dc *dc, const char *path, const output_file::Inputs &inputs,
                     bool sync = true);

} // namespace gxtool

#endif // TOOLS_GXTOOL_OUTPUT_PNG_H

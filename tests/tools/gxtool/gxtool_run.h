// gxtool_run.h - what gxtool's tests share: gxtool run as a real process
// (its output, error text and exit status), its PNG files read back with
// libpng, the small BMP fixtures, and a test fixture with a temporary
// folder. Each command's tests are in <command>_test.cpp; what all
// commands share (inputs, outputs, failures) in files_test.cpp, the command
// line and help in command_line_test.cpp.
#ifndef TESTS_TOOLS_GXTOOL_GXTOOL_RUN_H
#define TESTS_TOOLS_GXTOOL_GXTOOL_RUN_H

#include "gx/gx_dc.h"
#include "tests/gx/test_files.h"
#include "tests/console_harness/child_process.h"
#include "tools/image_writers/bmp_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gxtest {

using image_writers::Bytes;
using image_writers::Rgb;

using console_harness::ProgramRun;

struct RunOptions {
    std::string stdin_path = "/dev/null";   // what standard input reads
    rlim_t file_size_limit = RLIM_INFINITY; // RLIMIT_FSIZE
    bool closed_stdout = false;             // standard output a pipe nobody reads
    std::string tmpdir;                     // TMPDIR, when not empty
};

// How gxtool is started with args: its standard output and error captured
// through regular files (as a script's `>out 2>err` would give them); for a
// test that starts it itself (to signal it, to change a stream).
console_harness::ChildSetup gxtool_setup(const std::vector<std::string> &args,
                                         const RunOptions &options = {});

// Runs gxtool as gxtool_setup says, to its end.
ProgramRun run_gxtool(const std::vector<std::string> &args, const RunOptions &options = {});

struct PngContents {
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = -1;
    Bytes rgb; // the top row first
};

// Reads an 8-bit RGB PNG back: the header bytes of the file as written, and
// the pixels through libpng's simplified reader.
PngContents read_png(const std::string &path);

// A 3 x 2 run-length image with a four-colour palette.
Bytes rle_fixture();
// A 3 x 2 24-bit image.
Bytes rgb_fixture();
// A 2 x 1 16-bit image with 5-6-5 bit fields.
Bytes bitfield_fixture();

// The pixels of a PNG of width x height filled with one colour.
Bytes filled(uint32_t width, uint32_t height, Rgb c);

class Gxtool : public ::testing::Test {
protected:
    std::string fixture(const std::string &name, const Bytes &contents)
    {
        return dir_.put(name, contents);
    }
    std::string file(const std::string &name) const { return dir_.file(name); }
    const std::string &dir_path() const { return dir_.path(); }
    // The text tests' tiny BDF font (tests/gx/font_files.h).
    std::string tiny_font();

private:
    TempDir dir_;
};

} // namespace gxtest

#endif // TESTS_TOOLS_GXTOOL_GXTOOL_RUN_H

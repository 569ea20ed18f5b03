// picture_examination.h - one look at a picture file: what it is, what the
// reader makes of it, and what the reader does not show as the file
// declares.
//
// The device's readers answer with a context or an error code, and say no
// more: a BMP whose data ends early, a JPEG libjpeg can only partly decode
// are loaded with the missing part filled in; libjpeg's warnings go bare to
// standard error; a refusal is a number. A tool that puts pictures in front
// of a person (gxtool, studycheck) asks here instead. examine():
//   1. reads the file's first bytes once and names its format (sniff);
//   2. runs the reader those bytes call for, holding what it prints;
//   3. reads each format once for its facts: the BMP header with the
//      reader's own header block and size arithmetic, the JPEG in one
//      libjpeg pass (header facts, and, only when the reader warned or
//      refused, the whole file with the reader's settings: its warnings,
//      where it ends, how many scans, what memory it needs), the PNG in the
//      reader's own libpng pass (gx/core/png_image_host.h);
//   4. tells in sentences what the reader does not show as declared
//      (problems) and, for a refusal, why and what to do (cause).
// A whole picture the reader takes costs the reader's decoding and, for a
// JPEG, a read of its header: nothing is decoded twice.
#ifndef TOOLS_PICTURE_EXAMINATION_PICTURE_EXAMINATION_H
#define TOOLS_PICTURE_EXAMINATION_PICTURE_EXAMINATION_H

#include "tools/image_loader/image_loader.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace picture_examination {

using image_loader::Format;
using image_loader::Readers;

// A "name: value" line of what the file is, e.g. {"jpeg_colour_space", "CMYK"}.
struct Fact {
    std::string name, value;
};

struct Examination {
    Format format = Format::kEmpty; // what the first bytes say
    Format reader = Format::kBmp;   // the reader that was run
    std::uint64_t file_bytes = 0;
    bool loaded = false;     // what the loader returned
    int error_code = 0;      // gx_error_code after a refusal
    int error_errno = 0;     // errno after a refusal
    bool has_size = false;   // the header declared a size:
    std::int64_t width = 0;  //   width and height as declared
    std::int64_t height = 0; //   (positive)
    // format and file_size, then the format's own lines, as far as the file
    // could be read:
    //   bmp_header: SIZE (NAME), bmp_bit_fields: red 0x.. green 0x.. blue
    //   0x.. [alpha 0x..], bmp_palette_size: N;
    //   jpeg_process: baseline | extended | progressive, jpeg_components: N,
    //   jpeg_colour_space: gray | YCbCr | RGB | CMYK | YCCK | unknown;
    //   png_bit_depth: N, png_colour_type: N (NAME), png_interlace: none | Adam7.
    std::vector<Fact> facts;
    // Where the data stops before the picture does: the file's bytes, of
    // those its header declares (BMP; 0 when it cannot say), the rows and
    // of them those the reader fills, the scan a JPEG of several ends in.
    bool ended_early = false;
    std::uint64_t needed_bytes = 0;
    int rows = 0;
    int rows_missing = 0;
    int ended_in_scan = 0;
    // The decoder's warnings in its own words, each once, without the
    // early end told above.
    std::vector<std::string> warnings;
    // What the reader does not show as the file declares, each a sentence
    // without the file's name. Empty for a whole picture.
    std::vector<std::string> problems;
    // For a refusal: why, and what to do, e.g. "its colour space is CMYK,
    // which the JPEG reader does not take: save it as RGB or gray". Empty
    // when loaded, or when no more can be said than the error code.
    std::string cause;
};

// Runs the reader examine chose (so_far.reader; so_far.format is what the
// first bytes say) on the file; true when it loaded. gx_error_code and
// errno tell a refusal.
using Loader = std::function<bool(const Examination &so_far)>;

// A loader that opens path (a name of the examined file, such as
// /proc/self/fd/N) with image_loader::load_with into out (release it with
// image_loader::close_image).
Loader context_loader(const std::string &path, gx_dc *&out);

// Examines the picture file open on fd (a regular file or a copy in
// memory, read with pread, its offset left alone; anything else is not
// read at all). load runs the reader on the same file. gx_error_code and
// errno are left as the loader left them.
Examination examine(int fd, Readers readers, const Loader &load);

// Standard error redirected into memory from construction until text() or
// destruction. Not nestable; one thread.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr &) = delete;
    CapturedStderr &operator=(const CapturedStderr &) = delete;

    // Restores standard error and returns what was written to it meanwhile.
    std::string text();

private:
    int memory_ = -1;
    int saved_ = -1;
};

} // namespace picture_examination

#endif // TOOLS_PICTURE_EXAMINATION_PICTURE_EXAMINATION_H

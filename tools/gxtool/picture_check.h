// picture_check.h - what a picture's reader will not show as its file
// declares, told with the file's name.
//
// The device's readers accept a BMP whose data ends early and a JPEG that
// libjpeg can only partly decode: they fill what is missing, and libjpeg
// prints its warning bare on standard error; the graphics core's PNG
// reader drops libpng's warnings. A command that reads a picture therefore
//   1. loads it through load_and_check, which keeps what the reader prints
//      instead of letting it reach the terminal without a name, and then
//      reads the file to its end (BMP and JPEG through tools/picture_facts,
//      PNG through libpng with its warnings kept);
//   2. prints each problem once with report_picture_problems:
//        warning: NAME: PROBLEM
//      NAME quoted as tools/terminal_text quotes names, PROBLEM escaped.
// A line the reader printed that the examination did not find itself
// becomes a problem of its own, so nothing the reader says is lost.
#ifndef TOOLS_GXTOOL_PICTURE_CHECK_H
#define TOOLS_GXTOOL_PICTURE_CHECK_H

#include "tools/image_loader/image_loader.h"
#include "tools/picture_facts/picture_facts.h"

#include <functional>
#include <string>
#include <vector>

namespace gxtool {

struct PictureCheck {
    bool loaded = false;                       // what load returned
    picture_facts::PictureFacts facts;         // BMP and JPEG; left empty for PNG
    std::vector<std::string> decoder_warnings; // libjpeg's or libpng's, each once,
                                               //   without the early end facts tell
    std::vector<std::string> problems;         // sentences, without the file's name
};

// Runs load (true when the picture loaded) with standard error held in
// memory; then, when it loaded, reads the file at path, whose first bytes
// said format, to its end. Without a load only the lines the reader printed
// are problems. gx_error_code and errno stay as load left them, for the
// report of a failure.
PictureCheck load_and_check(const char *path, image_loader::FileFormat format,
                            const std::function<bool()> &load);

// Prints "warning: NAME: PROBLEM" on standard error for each problem, after
// flushing standard output so that at a terminal the warnings follow what
// was printed about the file. Returns whether there was any; errno stays.
bool report_picture_problems(const char *name, const std::vector<std::string> &problems);

// libpng's warnings about the PNG file at path, read to its end as the
// graphics core reads it, each once (png_warnings.cpp). When stopped is
// given it gets libpng's error where libpng gave up on the file ("" when it
// read it to its end).
std::vector<std::string> png_warnings(const char *path, std::string *stopped = nullptr);

} // namespace gxtool

#endif // TOOLS_GXTOOL_PICTURE_CHECK_H

// examined_input.h - a picture operand opened, read by its reader and
// examined (tools/picture_examination), and what is wrong with it told
// with its name.
//
// A command that reads a picture
//   1. opens the operand (input_file.h) and hands it to examine_input with
//      the reader call it wants (a context, a tile list), which runs once;
//   2. prints what the reader does not show as the file declares with
//      report_picture_problems, one line for each:
//        warning: NAME: PROBLEM
//   3. on a refusal, report_refusal: "error N: NAME: TEXT: CAUSE".
// NAME is quoted as tools/terminal_text quotes names, PROBLEM escaped.
#ifndef TOOLS_GXTOOL_EXAMINED_INPUT_H
#define TOOLS_GXTOOL_EXAMINED_INPUT_H

#include "tools/gxtool/input_file.h"
#include "tools/picture_examination/picture_examination.h"

#include <functional>
#include <string>
#include <vector>

namespace gxtool {

using picture_examination::Examination;

// Runs load (true when the picture loaded) on the input, with every reader
// gxtool has (BMP, JPEG, PNG): path is the name input gives for the reader
// so_far.reader.
Examination examine_input(
    InputFile &input, const std::function<bool(const Examination &so_far, const char *path)> &load);

// The same with a context loaded into dc (release it with
// image_loader::close_image).
Examination examine_picture(InputFile &input, gx_dc *&dc);

// Prints "warning: NAME: PROBLEM" on standard error for each problem, after
// flushing standard output so that at a terminal the warnings follow what
// was printed about the file. Returns whether there was any; errno stays.
bool report_picture_problems(const char *name, const std::vector<std::string> &problems);

// The reader's refusal of the examined file: its problems, then the error
// with its cause. Returns kExitFailure.
int report_refusal(const char *name, const Examination &ex);

} // namespace gxtool

#endif // TOOLS_GXTOOL_EXAMINED_INPUT_H

// A PNG file as the reader's own libpng pass saw it (png_image_host.h):
// nothing is read a second time.
#include "tools/picture_examination/format_steps.h"

#include "gx/core/gx_core.h"
#include "gx/core/png_image_host.h"
#include "gx/dibfile/dibfile.h"

#include <png.h>

namespace picture_examination {

namespace {

// Turns libpng's colour type number into the word used on the png_colour_type fact line; any value
// outside the five libpng types gives "unknown".
const char *colour_type_name(int type)
{
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        return "gray";
    case PNG_COLOR_TYPE_RGB:
        return "RGB";
    case PNG_COLOR_TYPE_PALETTE:
        return "palette";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return "gray and alpha";
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return "RGB and alpha";
    default:
        return "unknown";
    }
}

// Builds the sentence saying why the reader refused the file, or an empty string when nothing
// explains it. An out-of-memory refusal after the header was read is reported as the size limits,
// because the width and height are known. Otherwise libpng's stop message decides the sentence.
std::string refusal_cause(const gx_png_host::PngReading &reading, const Examination &ex)
{
    if (ex.error_code == GX_ERR_NO_MEMORY && reading.header_read)
        return "its size " + std::to_string(reading.width) + " x " +
               std::to_string(reading.height) + " is beyond the reader's limits (" +
               std::to_string(GX_MAX_DIMENSION) + " pixels a side, " +
               mebibytes(GX_MAX_PIXEL_BYTES) + " of pixels): make it smaller";
    if (reading.stopped.empty())
        return "";
    // libpng's stdio reader says "Read Error" when the file has no more.
    if (reading.stopped == "Read Error")
        return "the file ends after " + std::to_string(ex.file_bytes) +
               " bytes, before its end chunk (libpng: \"" + reading.stopped + "\")";
    return "libpng stops reading it: \"" + reading.stopped + "\"";
}

} // namespace

// Copies the facts from the last libpng pass into ex, adding no reading of its own. Size and
// header facts are filled only when that pass got through the header.
void examine_png(Examination &ex)
{
    const gx_png_host::PngReading &reading = gx_png_host::last_reading();
    if (reading.header_read) {
        ex.has_size = true;
        ex.width = reading.width;
        ex.height = reading.height;
        ex.facts.push_back({"png_bit_depth", std::to_string(reading.bit_depth)});
        ex.facts.push_back({"png_colour_type", std::to_string(reading.colour_type) + " (" +
                                                   colour_type_name(reading.colour_type) + ")"});
        ex.facts.push_back({"png_interlace", reading.interlaced ? "Adam7" : "none"});
    }
    ex.warnings = reading.warnings;
    // A refused file keeps any cause already set and gets its warnings only as warnings. For a
    // loaded file, each warning also becomes a problem, because the picture was built from damaged
    // data.
    if (!ex.loaded) {
        if (ex.cause.empty())
            ex.cause = refusal_cause(reading, ex);
        return;
    }
    for (const std::string &warning : ex.warnings)
        ex.problems.push_back("libpng warns \"" + warning +
                              "\": the picture is what libpng makes of the damaged data");
}

} // namespace picture_examination

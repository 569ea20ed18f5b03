// jpeg_colour.h - the colour space a JPEG file declares, read from its
// header by libjpeg: what the device's reader does with the picture depends
// on it (it refuses CMYK), and a message can then say so in those words.
#ifndef TOOLS_STUDYCHECK_JPEG_COLOUR_H
#define TOOLS_STUDYCHECK_JPEG_COLOUR_H

namespace studycheck {

enum class JpegColour { kUnknown, kGray, kColour, kCmyk };

// The colour space of the JPEG file open on fd, read from its start with
// pread (the descriptor's position is left alone); kUnknown when the header
// cannot be read.
JpegColour jpeg_colour(int fd);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_JPEG_COLOUR_H

// source_picture.h - any picture a camera, phone, scanner or drawing
// program gives, decoded to 8-bit RGB as it is meant to be seen: a JPEG of
// any process (baseline, progressive, arithmetic coded) and colour space
// (gray, YCbCr, RGB, CMYK and YCCK, Adobe's inverted ones included), a PNG
// of any type (transparency laid on the white page), a BMP the device's
// reader takes; the EXIF orientation tag of a JPEG applied (libexif).
#ifndef TOOLS_PICTURE_FIT_SOURCE_PICTURE_H
#define TOOLS_PICTURE_FIT_SOURCE_PICTURE_H

#include <cstdint>
#include <string>
#include <vector>

namespace picture_fit {

// Pixels as red, green, blue bytes, rows top first, no padding.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

struct SourcePicture {
    RgbImage image;     // turned upright
    std::string kind;   // "JPEG (progressive, CMYK)", "PNG", "BMP", for messages
    int orientation = 1; // the EXIF orientation applied (1: none)
};

// The most pixels a picture may have to be fitted: a 100-megapixel camera's.
constexpr int64_t kMaxSourcePixels = 100'000'000;

// Decodes the file at path (the kind told by its first bytes). False with
// why set ("not a picture gxtool reads (BMP, JPEG or PNG)", libjpeg's or
// libpng's words) when it cannot.
bool read_source_picture(const std::string &path, SourcePicture &picture, std::string &why);

// The picture as orientation (EXIF 1..8) says it is to be shown.
RgbImage oriented(const RgbImage &image, int orientation);

} // namespace picture_fit

#endif // TOOLS_PICTURE_FIT_SOURCE_PICTURE_H

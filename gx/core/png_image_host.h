// png_image_host.h - what the host PNG reader saw of the last file it read.
//
// gx_png_open (gx_core.h) keeps only pixels and an error code, as the
// device's component does. Host tools that put a file in front of a person
// also want what libpng said while it read it, without reading the file a
// second time: the header's facts, libpng's warnings (a damaged ancillary
// chunk, say) and, when it gave up, its reason. Every gx_png_open leaves
// them here, whoever called it (gx_imagelist_create too), for the calling
// thread to read until its next gx_png_open.
//
// A C++ header of the stand-in, for host code only: the device's own
// graphics core has nothing like it.
#ifndef GX_CORE_PNG_IMAGE_HOST_H
#define GX_CORE_PNG_IMAGE_HOST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx_png_host {

struct PngReading {
    bool opened = false;      // the file could be opened
    bool header_read = false; // the IHDR chunk was read: the fields below hold
    std::uint32_t width = 0, height = 0;
    int bit_depth = 0;
    int colour_type = -1; // PNG_COLOR_TYPE_*
    bool interlaced = false;
    bool oversized = false;            // refused for its size before libpng read it
    std::vector<std::string> warnings; // libpng's warnings, each once, in order
    std::string stopped;               // libpng's error where it gave up, else ""
};

// What the calling thread's last gx_png_open read.
const PngReading &last_reading();

// Forgets it, for a caller whose own step may end before gx_png_open runs.
void forget_reading();

// The width and height an intact PNG header declares, from the file's first
// bytes (the signature and a whole IHDR chunk with a correct CRC); false
// when they do not hold one.
bool declared_size(const unsigned char *head, std::size_t size, std::uint32_t &width,
                   std::uint32_t &height);

// How many first bytes declared_size needs.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 13 + 4;

} // namespace gx_png_host

#endif // GX_CORE_PNG_IMAGE_HOST_H

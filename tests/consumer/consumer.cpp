// Uses the installed modules from C++, the way a host program does.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "gx/photofile/photofile.h"
#include "gx/tilesheet/tilesheet.h"

#include <cstdio>
#include <cstring>

// Each check prints what failed and counts it, so one run reports every failed check rather than
// stopping at the first.
int main()
{
    int failures = 0;
    auto check = [&](bool ok, const char *what) {
        if (!ok) {
            std::printf("FAILED: %s\n", what);
            ++failures;
        }
    };

    gx_rgba colour;
    gx_color(&colour, 0x11, 0x22, 0x33, 0x44);
    unsigned char bytes[4];
    // Copying the first four bytes of the colour shows its memory order: gx_color(0x11, 0x22,
    // 0x33, 0x44) must give bytes 0x11 first and 0x44 last, red first and alpha last.
    std::memcpy(bytes, &colour, sizeof bytes);
    check(bytes[0] == 0x11 && bytes[3] == 0x44, "gx_color stores red first");

    gx_dc *dc = gx_bmp_create(8, 2, 24, 0);
    check(dc != nullptr, "gx_bmp_create");
    if (dc != nullptr) {
        dc->set_pixel(dc, 1, 1, colour);
        unsigned char px[4] = {0, 0, 0, 0};
        dc->get_pixel(dc, 1, 1, px);
        // The bitmap has 24 bits per pixel and so keeps no alpha: the pixel set with alpha 0x44 is
        // expected to read back with 255 in px[3].
        check(px[0] == 0x11 && px[1] == 0x22 && px[2] == 0x33 && px[3] == 255,
              "a 24-bit pixel reads back");
        gx_bmp_close(dc);
    }
    check(gx_jpg_open("/nonexistent-ebook-consumer.jpg") == nullptr &&
              gx_error_code == GX_ERR_FILE_OPEN,
          "gx_jpg_open of a missing file");

    std::printf("C++ consumer: %s\n", failures == 0 ? "ok" : "failed");
    // The exit status is 0 only when every check passed.
    return failures == 0 ? 0 : 1;
}

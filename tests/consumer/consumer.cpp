// Uses the installed modules the way the device's application does.
#include "installed_headers.h"

#include <cstdio>
#include <cstring>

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
    std::memcpy(bytes, &colour, sizeof bytes);
    check(bytes[0] == 0x11 && bytes[3] == 0x44, "gx_color stores red first");

#ifdef HAVE_DIBFILE
    gx_dc *dc = gx_bmp_create(8, 2, 24, 0);
    check(dc != nullptr, "gx_bmp_create");
    if (dc != nullptr) {
        dc->set_pixel(dc, 1, 1, colour);
        unsigned char px[4] = {0, 0, 0, 0};
        dc->get_pixel(dc, 1, 1, px);
        check(px[0] == 0x11 && px[1] == 0x22 && px[2] == 0x33 && px[3] == 255,
              "a 24-bit pixel reads back");
        gx_bmp_close(dc);
    }
#endif

    std::printf("consumer of %s: %s\n", INSTALLED_LIBRARIES, failures == 0 ? "ok" : "failed");
    return failures == 0 ? 0 : 1;
}

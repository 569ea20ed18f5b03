/* text.c - text drawn with a bitmap font.
 *
 *   text FONT TEXT
 *
 * Makes FONT (BDF, PCF, TrueType or OpenType) the current font, draws the
 * UTF-8 TEXT in black into a white 16-bit context, and prints it on
 * standard output, '#' for ink. Link: ebook-glyphtext ebook-dibfile (the
 * first brings, on a host, the glyph cache and text codec stand-ins). */
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"

#include <stdio.h>

enum { WIDTH = 80, HEIGHT = 20, BASELINE = 15 };

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: text FONT TEXT\n");
        return 2;
    }
    if (gx_set_font(argv[1]) != GX_OK) {
        fprintf(stderr, "text: cannot open the font %s: error %d\n", argv[1], gx_error_code);
        return 1;
    }
    gx_dc *dc = gx_bmp_create(WIDTH, HEIGHT, 16, 0);
    if (dc == NULL) {
        fprintf(stderr, "text: no context: error %d\n", gx_error_code);
        return 1;
    }
    gx_rgba white = {255, 255, 255, 255};
    gx_rgba black = {0, 0, 0, 255};
    dc->clear(dc, white); /* 16 bits: the depth whose slots all draw (dibfile.h) */
    dc->fg_color = black;

    char text[GX_TEXT_MAX_BYTES + 1]; /* gx_text_out may cut the text in place */
    snprintf(text, sizeof text, "%s", argv[2]);
    gx_text_out(dc, 0, BASELINE, text);

    for (int y = 0; y < HEIGHT; ++y) {
        char row[WIDTH + 1];
        for (int x = 0; x < WIDTH; ++x) {
            uint8_t rgb[4];
            dc->get_pixel(dc, x, y, rgb);
            row[x] = rgb[0] < 128 ? '#' : '.';
        }
        row[WIDTH] = '\0';
        puts(row);
    }
    gx_bmp_close(dc);
    /* The font stays current until the next gx_set_font; a program that is
     * done with it closes the file and empties the glyph cache. */
    fclose(gx_fontfile);
    gx_fontfile = NULL;
    FontCacheDeInit(&gx_fontcache);
    return 0;
}

/* Includes every public header as C11. Add each new public header here. */
#include "gx/gx_dc.h"
#include "gx/core/gx_core.h"
#include "gx/core/font_cache.h"
#include "gx/core/text_codec.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "gx/photofile/photofile.h"
#include "gx/tilesheet/tilesheet.h"
#include "serial/chat/serial.h"
#include "content/quizdeck.h"
#include "content/queue.h"
#include "content/olist.h"
#include "tools/gxtool/context_png.h"
#include "unix/devnode.h"

#include <stdio.h>

int main(void)
{
    /* Compares the sizes C gives four records with fixed byte counts. Any mismatch prints one line
       and exits 1, so a change of field or padding in these headers shows up here. */
    if (sizeof(gx_bmp_header) != 52 || sizeof(gx_rgba) != 4 || sizeof(wp_page) != 212 ||
        sizeof(wp_chapter) != 128) {
        puts("unexpected layout");
        return 1;
    }
    return 0;
}

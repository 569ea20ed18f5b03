/* Includes every public header as C11. Add each new public header here. */
#include "gx/gx_dc.h"
#include "gx/core/gx_core.h"
#include "gx/core/font_cache.h"
#include "gx/core/text_codec.h"
#include "gx/glyphtext/glyphtext.h"
#include "serial/chat/serial.h"

#include <stdio.h>

int main(void)
{
    if (sizeof(gx_bmp_header) != 52 || sizeof(gx_rgba) != 4) {
        puts("unexpected layout");
        return 1;
    }
    return 0;
}

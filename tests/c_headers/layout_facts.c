/* A few layout facts of the records as C sees them. */
#include "content/quizdeck.h"
#include "gx/gx_dc.h"

#include <stdio.h>

int main(void)
{
    if (sizeof(gx_bmp_header) != 52 || sizeof(gx_rgba) != 4 || sizeof(wp_page) != 212 ||
        sizeof(wp_chapter) != 128) {
        puts("unexpected layout");
        return 1;
    }
    return 0;
}

/* A C program that uses the installed modules and the host stand-ins the
 * way the device's C application uses the modules with its own components:
 * built with the C compiler alone, against the installed tree. */
#include "content/queue.h"
#include "content/quizdeck.h"
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "gx/photofile/photofile.h"
#include "gx/tilesheet/tilesheet.h"
#include "unix/devnode.h"

#include <fcntl.h>
#include <stdio.h>

static int failures = 0;

static void check(int ok, const char *what)
{
    if (!ok) {
        printf("FAILED: %s\n", what);
        ++failures;
    }
}

int main(void)
{
    const char *missing = "/nonexistent-ebook-consumer/file";
    gx_rgba colour;
    unsigned char px[4] = {0, 0, 0, 0};
    gx_dc *dc = gx_bmp_create(8, 2, 24, 0);
    Queue *queue = createQueue();
    Queue *pages;

    gx_color(&colour, 0x11, 0x22, 0x33, 0xFF);
    check(dc != NULL, "gx_bmp_create");
    if (dc != NULL) {
        dc->set_pixel(dc, 1, 1, colour);
        dc->get_pixel(dc, 1, 1, px);
        check(px[0] == 0x11 && px[1] == 0x22 && px[2] == 0x33, "a 24-bit pixel reads back");
        gx_bmp_close(dc);
    }
    /* Each module's failure path, declared by its own header alone. */
    check(gx_jpg_open(missing) == NULL && gx_error_code == GX_ERR_FILE_OPEN, "gx_jpg_open");
    check(gx_set_font(missing) == GX_ERR_FONT_OPEN, "gx_set_font");
    check(gx_imagelist_create(missing, 8, 8) == NULL, "gx_imagelist_create");
    pages = wp_page_create(missing); /* a missing file: an empty queue */
    check(pages != NULL && emptyQueue(pages), "wp_page_create");
    if (pages != NULL)
        destroyQueue(pages);
    check(ux_mknod_device_open("/nonexistent-ebook-consumer/node", 1, 3, O_RDONLY) < 0,
          "ux_mknod_device_open");
    check(queue != NULL && emptyQueue(queue), "createQueue");
    destroyQueue(queue);

    printf("C consumer: %s\n", failures == 0 ? "ok" : "failed");
    return failures == 0 ? 0 : 1;
}

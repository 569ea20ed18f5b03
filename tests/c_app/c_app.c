/* Plays the device's application: a C program with its own queue, ordered
 * list, graphics core, glyph cache and text codec (the other files of this
 * folder) that links the six device modules with the C toolchain alone and
 * uses what depends on those components. Prints each failed check and
 * exits with 1 when there was one. */
#include "content/quizdeck.h"
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "gx/photofile/photofile.h"
#include "gx/tilesheet/tilesheet.h"
#include "tests/c_app/app_components.h"
#include "unix/devnode.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>

static int failures;

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);               \
            ++failures;                                                                            \
        }                                                                                          \
    } while (0)

/* Files of this run: in the readers' data directory, named by process. */
static char name_buffer[64];
static const char *file_name(const char *what)
{
    snprintf(name_buffer, sizeof name_buffer, "capp%d-%s", (int)getpid(), what);
    return name_buffer;
}

static char path_buffer[512];
static const char *full_path(const char *name)
{
    snprintf(path_buffer, sizeof path_buffer, "%s%s", C_APP_DATA_DIR, name);
    return path_buffer;
}

static void write_file(const char *path, const void *bytes, size_t size)
{
    FILE *file = fopen(path, "wb");
    CHECK(file != NULL);
    if (file == NULL)
        return;
    CHECK(fwrite(bytes, 1, size, file) == size);
    fclose(file);
}

/* Standard output goes to a file between capture_begin and capture_end,
 * which returns what was printed (static storage). */
static int saved_stdout = -1;
static char captured[1024];
static void capture_begin(void)
{
    fflush(stdout);
    saved_stdout = dup(1);
    int fd = open(full_path(file_name("stdout")), O_RDWR | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
}
static const char *capture_end(void)
{
    fflush(stdout);
    dup2(saved_stdout, 1);
    close(saved_stdout);
    FILE *file = fopen(full_path(file_name("stdout")), "rb");
    size_t size = file != NULL ? fread(captured, 1, sizeof captured - 1, file) : 0;
    captured[size] = '\0';
    if (file != NULL)
        fclose(file);
    remove(full_path(file_name("stdout")));
    return captured;
}

static const char kPages[] = "// two pages\r\n#\r\n"
                             "query=Apple\r\npath=fruit\r\npic1=a\r\npic2=b\r\npic3=c\r\npic4=d\r\n"
                             "ans=2\r\ntimeout=30\r\n#\r\n"
                             "query=Pear\r\npath=fruit\r\npic1=a\r\npic2=b\r\npic3=c\r\npic4=d\r\n"
                             "ans=4\r\ntimeout=30\r\n#\r\n";

/* Word pages through a queue whose dequeue answers 1 for a record taken. */
static void word_pages(void)
{
    const char *path = full_path(file_name("pages"));
    write_file(path, kPages, sizeof kPages - 1);
    Queue *queue = wp_page_create(path);
    CHECK(queue != NULL);
    CHECK(!emptyQueue(queue));
    capture_begin();
    wp_page_print(queue);
    CHECK(strcmp(capture_end(), "1:Apple:2\n2:Pear:4\n\n") == 0);
    CHECK(emptyQueue(queue));
    app_queue_free(queue);
    remove(full_path(file_name("pages")));
}

static const char kChapters[] = "#\r\nspace=5\r\ntitle=One\r\n#\r\n"
                                "space=6\r\ntitle=Two\r\npath=p\r\nfile=f\r\n#\r\n";
static const char kTsv[] = "// index\r\n3\tIntro\r\n1\tStart\r\n3\tAgain\r\n";

static const wp_chapter *chapter_at(const List *list, int i)
{
    return (const wp_chapter *)app_list_at(list, i);
}

/* Both chapter readers with a list that keeps insertion order, answers 2
 * for a duplicate and has no destroyList. */
static void chapter_readers(void)
{
    char kv_name[64], tsv_name[64];
    snprintf(kv_name, sizeof kv_name, "%s", file_name("chapters"));
    snprintf(tsv_name, sizeof tsv_name, "%s", file_name("index"));
    write_file(full_path(kv_name), kChapters, sizeof kChapters - 1);
    write_file(full_path(tsv_name), kTsv, sizeof kTsv - 1);

    List *list = wp_chapter_create(kv_name);
    CHECK(list != NULL && app_list_count(list) == 2);
    if (list != NULL && app_list_count(list) == 2) {
        CHECK(chapter_at(list, 0)->index == 1 && chapter_at(list, 0)->space == 5);
        CHECK(strcmp(chapter_at(list, 0)->title, "One") == 0);
        CHECK(chapter_at(list, 1)->index == 2 && strcmp(chapter_at(list, 1)->file, "f") == 0);
    }
    app_list_free(list);

    capture_begin();
    list = wp_chapter_create2(tsv_name);
    CHECK(strcmp(capture_end(), "Duplicate index(3)\n") == 0);
    CHECK(list != NULL && app_list_count(list) == 2);
    if (list != NULL && app_list_count(list) == 2) {
        CHECK(chapter_at(list, 0)->index == 3 &&
              strcmp(chapter_at(list, 0)->title, "Intro\r") == 0);
        CHECK(chapter_at(list, 1)->index == 1 &&
              strcmp(chapter_at(list, 1)->title, "Start\r") == 0);
    }
    app_list_free(list);

    /* A full list: the reader gives it up and, without destroyList, leaves
     * it to the application as it was. */
    const struct {
        List *(*reader)(const char *);
        const char *name;
        const char *message;
    } full[] = {
        {wp_chapter_create, kv_name, "Memory overflow adding index(2)\n"},
        {wp_chapter_create2, tsv_name, "Memory overflow adding index(1)\n"},
    };
    app_list_room = 1;
    for (size_t i = 0; i < sizeof full / sizeof full[0]; ++i) {
        capture_begin();
        list = full[i].reader(full[i].name);
        CHECK(strcmp(capture_end(), full[i].message) == 0);
        CHECK(list == NULL);
        CHECK(app_list_last != NULL && app_list_count(app_list_last) == 1);
        app_list_free(app_list_last);
    }
    app_list_room = 16;

    CHECK(_fread_chapter(full_path(tsv_name)) == 3);
    remove(full_path(kv_name));
    remove(full_path(tsv_name));
}

static void put_le(uint8_t *at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = (uint8_t)(value >> (8 * i));
}

/* A 2 x 2 24-bit BMP: bottom row red, blue; top row green, white. */
static void bmp_file(void)
{
    uint8_t bmp[54 + 16] = {'B', 'M'};
    put_le(bmp + 2, sizeof bmp, 4);
    put_le(bmp + 10, 54, 4);
    put_le(bmp + 14, 40, 4);
    put_le(bmp + 18, 2, 4);
    put_le(bmp + 22, 2, 4);
    put_le(bmp + 26, 1, 2);
    put_le(bmp + 28, 24, 2);
    put_le(bmp + 34, 16, 4);
    static const uint8_t rows[16] = {0, 0,   255, 255, 0,   0,   0, 0,  /* red, blue */
                                     0, 255, 0,   255, 255, 255, 0, 0}; /* green, white */
    memcpy(bmp + 54, rows, sizeof rows);
    const char *path = full_path(file_name("picture.bmp"));
    write_file(path, bmp, sizeof bmp);

    gx_dc *dc = gx_bmp_open(path);
    CHECK(dc != NULL);
    if (dc != NULL) {
        CHECK(dc->width == 2 && dc->height == 2 && dc->bpp == 24);
        uint8_t rgb[4];
        dc->get_pixel(dc, 0, 0, rgb); /* top-left: green */
        CHECK(rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 0);
        dc->get_pixel(dc, 1, 1, rgb); /* bottom-right: blue */
        CHECK(rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 255);
        CHECK(dc->fg_color.red == 255 && dc->bg_color.alpha == 255); /* through gx_color */
        gx_bmp_close(dc);
    }
    remove(path);

    gx_error_code = 0;
    CHECK(gx_bmp_open(full_path(file_name("missing.bmp"))) == NULL);
    CHECK(gx_error_code == GX_ERR_FILE_OPEN);
}

/* A 16 x 8 JPEG of one colour, written with libjpeg. */
static void jpeg_file(void)
{
    const char *path = full_path(file_name("photo.jpg"));
    FILE *file = fopen(path, "wb");
    CHECK(file != NULL);
    if (file == NULL)
        return;
    struct jpeg_compress_struct cinfo;
    struct jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = 16;
    cinfo.image_height = 8;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPLE row[16 * 3];
    for (int i = 0; i < 16; ++i) {
        row[3 * i] = 200;
        row[3 * i + 1] = 40;
        row[3 * i + 2] = 90;
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(file);

    gx_dc *dc = gx_jpg_open(path);
    CHECK(dc != NULL);
    if (dc != NULL) {
        CHECK(dc->width == 16 && dc->height == 8 && dc->kind == GX_KIND_JPEG);
        uint8_t rgb[4];
        dc->get_pixel(dc, 7, 3, rgb);
        CHECK(abs(rgb[0] - 200) <= 8 && abs(rgb[1] - 40) <= 8 && abs(rgb[2] - 90) <= 8);
        gx_jpg_close(dc);
    }
    remove(path);
}

/* Text through the application's codec (Latin-1) and glyph cache. */
static void text(void)
{
    const char *path = full_path(file_name("font"));
    write_file(path, "size=3", 6);
    CHECK(gx_set_font(path) == 0);
    gx_dc *dc = gx_bmp_create(12, 8, 24, 0);
    CHECK(dc != NULL);
    if (dc != NULL) {
        char line[] = "A1\xC9"; /* '1' has no glyph; 0xC9 is one code */
        gx_text_out(dc, 1, 5, line);
        int ink = 0;
        for (int y = 0; y < dc->height; ++y) {
            for (int x = 0; x < dc->width; ++x) {
                uint8_t rgb[4];
                dc->get_pixel(dc, x, y, rgb);
                ink += rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255;
            }
        }
        CHECK(ink == 18);
        uint8_t rgb[4];
        dc->get_pixel(dc, 1, 3, rgb); /* the first box: columns 1-3, rows 3-5 */
        CHECK(rgb[0] == 255);
        dc->get_pixel(dc, 5, 5, rgb); /* the second box: columns 5-7 */
        CHECK(rgb[0] == 255);
        dc->get_pixel(dc, 4, 5, rgb);
        CHECK(rgb[0] == 0);
        gx_bmp_close(dc);
    }
    fclose(gx_fontfile);
    gx_fontfile = NULL;
    FontCacheDeInit(&gx_fontcache);
    remove(path);
}

/* A 4 x 2 sheet of the core's own format cut into two 2 x 2 tiles. */
static void sprite_sheet(void)
{
    uint8_t sheet[11 + 4 * 2 * 3] = "P6 4 2 255\n";
    for (int i = 0; i < 8; ++i) {
        sheet[11 + 3 * i] = (uint8_t)(10 * i);
        sheet[11 + 3 * i + 1] = (uint8_t)(100 + i);
        sheet[11 + 3 * i + 2] = 7;
    }
    const char *path = full_path(file_name("sheet.ppm"));
    write_file(path, sheet, sizeof sheet);
    gx_imagelist *list = gx_imagelist_create(path, 2, 2);
    CHECK(list != NULL && list->count == 2);
    if (list != NULL && list->count == 2) {
        gx_dc *tile = gx_imagelist_get(list, 1);
        uint8_t rgb[4];
        tile->get_pixel(tile, 1, 1, rgb); /* sheet pixel (3, 1), the 8th */
        CHECK(rgb[0] == 70 && rgb[1] == 107 && rgb[2] == 7);
        CHECK(gx_imagelist_get(list, 2) == NULL);
    }
    gx_imagelist_close(list);
    remove(path);
}

/* A node in a folder that does not exist cannot be made nor opened. */
static void device_node(void)
{
    CHECK(ux_mknod_device_open(full_path("no-such-folder/node"), 1, 3, O_RDONLY) == -1);
}

int main(void)
{
    mkdir(C_APP_DATA_DIR, 0755);
    word_pages();
    chapter_readers();
    bmp_file();
    jpeg_file();
    text();
    sprite_sheet();
    device_node();
    if (failures != 0)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures != 0;
}

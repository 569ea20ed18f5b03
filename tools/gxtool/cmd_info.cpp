// gxtool info FILE...: the facts of each image, one "name: value" line each,
// one block per file, blocks separated by an empty line. A block holds, in
// this order: the lines scripts have always read (file, width, height,
// bits_per_pixel, kind, compression, the masks, palette_size); what the
// file is (format, file_size and its format's lines, picture_examination.h); what
// the library made of it (context_bits_per_pixel, context_palette_size).
// A file the reader refuses gets a block of what could be read of it (file,
// the width and height its header declares, what the file is), and the
// error with its cause on standard error.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/examined_input.h"
#include "tools/gxtool/input_file.h"
#include "tools/image_loader/image_loader.h"
#include "tools/terminal_text/terminal_text.h"

#include "gx/core/gx_core.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gxtool {

namespace {

const char *kind_name(int kind)
{
    switch (kind) {
    case GX_KIND_BITMAP:
        return "bitmap";
    case GX_KIND_JPEG:
        return "JPEG";
    default:
        return "unknown";
    }
}

const char *compression_name(uint32_t compression)
{
    switch (compression) {
    case GX_BI_RGB:
        return "none";
    case GX_BI_RLE8:
        return "RLE8";
    case GX_BI_BITFIELDS:
        return "bit fields";
    default:
        return "unknown";
    }
}

void print_facts(const char *name, const gx_dc *dc)
{
    const uint32_t compression = dc->file_header.compression;
    std::printf("file: %s\n", terminal_text::escaped(name).c_str());
    std::printf("width: %d\n", dc->width);
    std::printf("height: %d\n", dc->height);
    std::printf("bits_per_pixel: %d\n", dc->bpp);
    std::printf("kind: %d (%s)\n", dc->kind, kind_name(dc->kind));
    std::printf("compression: %u (%s)\n", static_cast<unsigned>(compression),
                compression_name(compression));
    if (compression == GX_BI_BITFIELDS && dc->palette != nullptr) {
        uint32_t masks[3]; // kept in the palette block: red, green, blue
        std::memcpy(masks, dc->palette, sizeof masks);
        std::printf("red_mask: 0x%08X\ngreen_mask: 0x%08X\nblue_mask: 0x%08X\n",
                    static_cast<unsigned>(masks[0]), static_cast<unsigned>(masks[1]),
                    static_cast<unsigned>(masks[2]));
    }
    std::printf("palette_size: %d\n", dc->palette_count);
}

// What the file is: format, file_size and its format's lines.
void print_file_facts(const Examination &ex)
{
    for (const picture_examination::Fact &fact : ex.facts)
        std::printf("%s: %s\n", fact.name.c_str(), terminal_text::escaped(fact.value).c_str());
}

// What the reader does not show as the file declares. The file's bytes,
// of those its header declares when it does (BMP); the rows it fills; the
// scan a JPEG of several ends in; the decoder's warnings.
void print_damage_facts(const Examination &ex)
{
    if (ex.ended_early) {
        std::printf("truncated: %llu", static_cast<unsigned long long>(ex.file_bytes));
        if (ex.needed_bytes != 0)
            std::printf(" of %llu", static_cast<unsigned long long>(ex.needed_bytes));
        std::printf(" bytes\n");
        if (ex.rows_missing > 0)
            std::printf("rows_missing: %d of %d\n", ex.rows_missing, ex.rows);
        if (ex.ended_in_scan > 0)
            std::printf("truncated_in_scan: %d\n", ex.ended_in_scan);
    }
    for (const std::string &warning : ex.warnings)
        std::printf("decoder_warning: %s\n", terminal_text::escaped(warning).c_str());
}

// What the library made of the file: the context's depth and palette. For
// a JPEG file these are the decoded form (8-bit indexes into a palette of
// gray levels or quantised colours), for a PNG a 24-bit context.
void print_context_facts(const gx_dc *dc)
{
    std::printf("context_bits_per_pixel: %d\ncontext_palette_size: %d\n", dc->bpp,
                dc->palette_count);
}

// A file the reader refused: what its header said, as far as it could be
// read.
void print_refused_facts(const char *name, const Examination &ex)
{
    std::printf("file: %s\n", terminal_text::escaped(name).c_str());
    if (ex.has_size)
        std::printf("width: %lld\nheight: %lld\n", static_cast<long long>(ex.width),
                    static_cast<long long>(ex.height));
    print_file_facts(ex);
}

} // namespace

int run_info(int count, char **operands)
{
    int status = kExitOk;
    bool first = true;
    const auto start_block = [&first] {
        if (!first)
            std::putchar('\n');
        first = false;
    };
    for (int i = 0; i < count; ++i) {
        InputFile input;
        if (!input.open(operands[i], GX_ERR_FILE_OPEN)) {
            status = kExitFailure;
            continue;
        }
        gx_dc *dc = nullptr;
        const Examination ex = examine_picture(input, dc);
        if (dc == nullptr) {
            if (ex.error_code != GX_ERR_FILE_OPEN) {
                start_block();
                print_refused_facts(input.name(), ex);
            }
            status = report_refusal(input.name(), ex);
            continue;
        }
        start_block();
        print_facts(input.name(), dc);
        print_file_facts(ex);
        print_damage_facts(ex);
        print_context_facts(dc);
        image_loader::close_image(dc);
        if (report_picture_problems(input.name(), ex.problems))
            status = kExitFailure;
    }
    return status; // main checks that standard output took it all
}

void help_info(FILE *out)
{
    std::fputs("Prints the facts of each image file (BMP: uncompressed, bit fields or 8-bit\n"
               "run-length; JPEG; PNG; recognised by their first bytes), one block per file,\n"
               "blocks separated by an empty line. First file, width, height,\n"
               "bits_per_pixel, kind (2 bitmap, 4 JPEG), compression (0 none, 1 RLE8,\n"
               "3 bit fields), the red, green and blue masks of bit-field images, and\n"
               "palette_size. Then what the file is:\n"
               "  format (BMP, JPEG, PNG), file_size (bytes);\n"
               "  BMP: bmp_header (size and version), bmp_bit_fields (the file's masks),\n"
               "       bmp_palette_size (colour table entries in the file);\n"
               "  JPEG: jpeg_process (baseline, extended, progressive), jpeg_components,\n"
               "       jpeg_colour_space (gray, YCbCr, RGB, CMYK, YCCK);\n"
               "  PNG: png_bit_depth, png_colour_type, png_interlace (none, Adam7).\n"
               "Then, only when the reader cannot show the file as it declares:\n"
               "  truncated: H of N bytes (BMP: the file holds H of the N bytes its\n"
               "       header declares) or truncated: H bytes (a JPEG, or run-length\n"
               "       data of no declared size, that ends after H bytes);\n"
               "  rows_missing: M of R (the rows the reader fills: black, or the first\n"
               "       palette colour at 8 bits or fewer, for a BMP; grey for a JPEG);\n"
               "  truncated_in_scan: S (a JPEG of several scans that ends in scan S);\n"
               "  decoder_warning: TEXT, one line for each distinct warning of libjpeg\n"
               "       (JPEG) or libpng (PNG), in their own words.\n"
               "Each of these problems is also told on standard error as a line\n"
               "\"warning: FILE: what is wrong\", and makes the status 1.\n"
               "Last what the library made of it: context_bits_per_pixel and\n"
               "context_palette_size (a JPEG becomes 8-bit indexes into a palette, a PNG\n"
               "a 24-bit context). A file the reader refuses gets a block of what could\n"
               "be read of it (file, the width and height its header declares, format\n"
               "- also GIF, TIFF, WebP, text, empty, unknown... - file_size and its\n"
               "format's lines), then \"error N: FILE: TEXT: CAUSE\" on standard error\n"
               "saying why and what to do; the others are still printed (status 1).\n",
               out);
}

} // namespace gxtool

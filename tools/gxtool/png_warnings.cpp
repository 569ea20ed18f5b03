// libpng's warnings about a PNG file, collected by reading it to its end
// with the settings of the graphics core's reader (gx_png_open), which
// drops them. libpng reports a fatal error by long-jumping back to the
// setjmp in read_rows: nothing in that frame or below it has a destructor,
// so the warnings go into a fixed table that becomes strings afterwards.
#include "tools/gxtool/picture_check.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace gxtool {

namespace {

constexpr int kMaxWarnings = 8; // distinct ones kept; more say nothing new
constexpr size_t kWarningBytes = 256;

struct Collected {
    char warnings[kMaxWarnings][kWarningBytes];
    int count;
    char stopped[kWarningBytes]; // libpng's error, when it gave up
    png_bytep row;               // freed by the caller, also after a long jump
};

void on_png_error(png_structp png, png_const_charp text)
{
    auto &collected = *static_cast<Collected *>(png_get_error_ptr(png));
    std::snprintf(collected.stopped, sizeof collected.stopped, "%s", text);
    png_longjmp(png, 1);
}

void keep_warning(png_structp png, png_const_charp text)
{
    auto &collected = *static_cast<Collected *>(png_get_error_ptr(png));
    char line[kWarningBytes];
    std::snprintf(line, sizeof line, "%s", text);
    for (int i = 0; i < collected.count; ++i)
        if (std::strcmp(collected.warnings[i], line) == 0)
            return;
    if (collected.count < kMaxWarnings)
        std::memcpy(collected.warnings[collected.count++], line, sizeof line);
}

// The rows as the file stores them: only what libpng says while decoding
// them matters, not the pixels.
void read_rows(png_structp png, png_infop info, FILE *file, Collected *collected)
{
    if (setjmp(png_jmpbuf(png)))
        return;
    png_init_io(png, file);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0tIME\0pHYs\0oFFs\0pCAL\0sCAL\0"
                                       "sPLT\0hIST\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, sizeof kSkipped / 5);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    collected->row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, collected->row, nullptr);
    png_read_end(png, nullptr);
}

} // namespace

std::vector<std::string> png_warnings(const char *path, std::string *stopped)
{
    std::vector<std::string> warnings;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return warnings;
    Collected collected{};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &collected, on_png_error, keep_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info != nullptr)
        read_rows(png, info, file, &collected);
    if (png != nullptr)
        png_free(png, collected.row);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    for (int i = 0; i < collected.count; ++i)
        warnings.emplace_back(collected.warnings[i]);
    if (stopped != nullptr)
        *stopped = collected.stopped;
    return warnings;
}

} // namespace gxtool

// gxtool tiles SHEET W H OUTDIR: a sprite sheet cut into W x H tiles, each
// written as OUTDIR/tile-N.png (N from 0, in the list's row-major order).
// OUTDIR is made with its parents when missing. Prints "tiles: N" with the
// number of tiles. A sheet that is no PNG file, or yields no tile or more
// than kMaxTiles (the image list holds every tile at once), is refused
// before it is cut. Each tile replaces its name only once complete; the
// tiles are flushed to the disk together at the end (one syncfs rather than
// an fsync per tile), and a failure there is reported like a failed write.
// A sheet libpng warns about is still cut, with a warning naming it, and
// the status is 1 (a sheet that ends early is refused by the reader).
#include "gx/tilesheet/tilesheet.h"
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/gxtool/output_png.h"
#include "tools/gxtool/picture_check.h"
#include "tools/image_loader/image_loader.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace gxtool {

namespace {

// The sheet's size from its PNG header; false when libpng cannot read it
// (the library then names the fault).
bool sheet_size(const char *path, uint32_t &width, uint32_t &height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
        return false;
    width = image.width;
    height = image.height;
    png_image_free(&image);
    return true;
}

// Refuses a sheet that yields no tile or too many; true when it may be cut.
bool check_tile_count(const InputFile &sheet, int width, int height)
{
    uint32_t sheet_width = 0, sheet_height = 0;
    if (!sheet_size(sheet.path(), sheet_width, sheet_height))
        return true;
    const uint64_t count =
        static_cast<uint64_t>(sheet_width / width) * (sheet_height / static_cast<uint32_t>(height));
    if (count == 0) {
        report_tool_error("%s: no whole %d x %d tile in the %u x %u sheet", sheet.name(), width,
                          height, static_cast<unsigned>(sheet_width),
                          static_cast<unsigned>(sheet_height));
        return false;
    }
    if (count > static_cast<uint64_t>(kMaxTiles)) {
        report_tool_error("%s: %llu tiles of %d x %d, more than the %ld gxtool cuts", sheet.name(),
                          static_cast<unsigned long long>(count), width, height, kMaxTiles);
        return false;
    }
    return true;
}

// Refuses a sheet whose first bytes say it is something else.
bool check_is_png(const InputFile &sheet)
{
    const image_loader::FileFormat format = image_loader::file_format(sheet.path());
    if (format == image_loader::FileFormat::kPng || format == image_loader::FileFormat::kUnreadable)
        return true; // the library reads it or names why it cannot
    if (format == image_loader::FileFormat::kOther)
        report_tool_error("%s is no PNG file: tiles cuts PNG sheets", sheet.name());
    else
        report_tool_error("%s is a %s file: tiles cuts PNG sheets", sheet.name(),
                          image_loader::format_name(format));
    return false;
}

int write_tiles(gx_imagelist *list, const std::string &folder, const output_file::Inputs &inputs)
{
    const int folder_fd = output_file::open_folders(folder);
    if (folder_fd < 0)
        return report_tool_error("cannot create %s: %s", folder.c_str(), std::strerror(errno));
    int status = kExitOk;
    for (int i = 0; i < list->count && status == kExitOk; ++i) {
        const std::string path = folder + "/tile-" + std::to_string(i) + ".png";
        status = write_png_output(gx_imagelist_get(list, i), path.c_str(), inputs, false);
    }
    // The tiles were renamed into place unsynced: their file system is
    // flushed once.
    if (status == kExitOk && syncfs(folder_fd) != 0)
        status = report_tool_error("cannot write %s: %s", folder.c_str(), std::strerror(errno));
    close(folder_fd);
    if (status == kExitOk)
        std::printf("tiles: %d\n", list->count);
    return status;
}

} // namespace

int run_tiles(int, char **operands)
{
    static const char *const kSizeNames[2] = {"W", "H"};
    int width = 0, height = 0;
    if (const int status = parse_size("tiles", kSizeNames, operands + 1, width, height))
        return status;
    if (std::strcmp(operands[3], "-") == 0)
        return usage_error("tiles", "tiles: OUTDIR \"-\" would be standard output, which holds "
                                    "no files; ./- names a folder called -");
    InputFile sheet;
    if (!sheet.open(operands[0]))
        return kExitFailure;
    if (!check_is_png(sheet) || !check_tile_count(sheet, width, height))
        return kExitFailure;
    gx_imagelist *list = nullptr;
    const PictureCheck check = load_and_check(sheet.path(), image_loader::FileFormat::kPng, [&] {
        errno = 0;
        list = gx_imagelist_create(sheet.path(), width, height);
        return list != nullptr;
    });
    const bool damaged = report_picture_problems(sheet.name(), check.problems);
    if (list == nullptr)
        return report_library_error(sheet.name());
    if (list->count == 0) {
        gx_imagelist_close(list);
        return report_tool_error("%s: no whole %d x %d tile in the sheet", sheet.name(), width,
                                 height);
    }
    const int status = write_tiles(list, operands[3], sheet.identity());
    gx_imagelist_close(list);
    return damaged ? kExitFailure : status;
}

void help_tiles(FILE *out)
{
    std::fprintf(out,
                 "Cuts a PNG sprite sheet into W x H tiles (a narrower strip at the right\n"
                 "or bottom is dropped) and writes them as OUTDIR/tile-0.png, tile-1.png,\n"
                 "... in row-major order, making OUTDIR and its parents when missing.\n"
                 "Prints \"tiles: N\". A sheet that is no PNG file, one smaller than one\n"
                 "tile, or one that would give more than %ld tiles, is refused. OUTDIR \"-\"\n"
                 "is refused too: standard output holds no files. A sheet that ends\n"
                 "early is refused; one that libpng warns about is still cut, with a\n"
                 "line \"warning: SHEET: what is wrong\" on standard error, and the\n"
                 "status is 1.\n",
                 kMaxTiles);
}

} // namespace gxtool

// gxtool tiles SHEET W H OUTDIR: a sprite sheet cut into W x H tiles, each
// written as OUTDIR/tile-N.png (N from 0, in the list's row-major order).
// OUTDIR is made with its parents when missing. Prints "tiles: N" with the
// number of tiles. A sheet that is no PNG file, or yields no tile or more
// than kMaxTiles (the image list holds every tile at once), is refused
// before it is cut. Each tile replaces its name only once complete; the
// tiles are flushed to the disk together at the end (one syncfs rather than
// an fsync per tile), and a failure there is reported like a failed write.
// A sheet libpng warns about is still cut, with a warning naming it, and
// the status is 1 (a sheet that ends early is refused by the reader, with
// the cause). The sheet is opened once and decoded once.
#include "gx/tilesheet/tilesheet.h"
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/gxtool/examined_input.h"
#include "tools/gxtool/output_png.h"
#include "tools/image_loader/image_loader.h"

#include "gx/core/png_image_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace gxtool {

namespace {

// Why a sheet is refused before it is cut: its first bytes say it is no
// PNG, or its header's size yields no tile or too many (the list holds
// every tile at once). "" when it may be cut (a header that cannot be read
// is left to the reader, which names the fault).
std::string sheet_refusal(const InputFile &sheet, image_loader::Format format, int width,
                          int height)
{
    const std::string name = sheet.name();
    if (format != image_loader::Format::kPng)
        return name + " is " +
               (format == image_loader::Format::kBmp || format == image_loader::Format::kJpeg
                    ? std::string("a ") + image_loader::format_name(format) + " file"
                    : std::string("no PNG file")) +
               ": tiles cuts PNG sheets";
    unsigned char head[gx_png_host::kHeaderBytes];
    const ssize_t got = pread(sheet.fd(), head, sizeof head, 0);
    uint32_t sheet_width = 0, sheet_height = 0;
    if (got < 0 || !gx_png_host::declared_size(head, static_cast<size_t>(got), sheet_width,
                                               sheet_height))
        return "";
    const uint64_t count =
        static_cast<uint64_t>(sheet_width / static_cast<uint32_t>(width)) *
        (sheet_height / static_cast<uint32_t>(height));
    if (count == 0)
        return name + ": no whole " + std::to_string(width) + " x " + std::to_string(height) +
               " tile in the " + std::to_string(sheet_width) + " x " +
               std::to_string(sheet_height) + " sheet";
    if (count > static_cast<uint64_t>(kMaxTiles))
        return name + ": " + std::to_string(count) + " tiles of " + std::to_string(width) +
               " x " + std::to_string(height) + ", more than the " + std::to_string(kMaxTiles) +
               " gxtool cuts";
    return "";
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
    if (!sheet.open(operands[0], GX_ERR_FILE_OPEN))
        return kExitFailure;
    gx_imagelist *list = nullptr;
    std::string refused;
    // The list is cut by the reader's own pass over the sheet, which the
    // examination reads its facts and warnings from.
    const Examination ex = examine_input(sheet, [&](const Examination &so_far, const char *path) {
        refused = sheet_refusal(sheet, so_far.format, width, height);
        if (!refused.empty())
            return false;
        errno = 0;
        list = gx_imagelist_create(path, width, height);
        return list != nullptr;
    });
    if (!refused.empty())
        return report_tool_error("%s", refused.c_str());
    if (list == nullptr)
        return report_refusal(sheet.name(), ex);
    const bool damaged = report_picture_problems(sheet.name(), ex.problems);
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

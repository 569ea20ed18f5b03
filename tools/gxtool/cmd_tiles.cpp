// gxtool tiles SHEET W H OUTDIR: a sprite sheet cut into W x H tiles, each
// written as OUTDIR/tile-N.png (N from 0, in the list's row-major order).
// OUTDIR is made when it does not exist (its parent must). Prints
// "tiles: N" with the number of tiles; a sheet smaller than one tile gives
// 0 tiles and no files.
#include "gx/tilesheet/tilesheet.h"
#include "tools/gxtool/commands.h"
#include "tools/gxtool/context_png.h"
#include "tools/gxtool/error_report.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace gxtool {

namespace {

int write_tiles(gx_imagelist *list, const std::string &folder)
{
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error)
        return report_tool_error("cannot create", folder.c_str());
    for (int i = 0; i < list->count; ++i) {
        const std::string path = folder + "/tile-" + std::to_string(i) + ".png";
        if (context_write_png(gx_imagelist_get(list, i), path.c_str()) != 0)
            return report_tool_error("cannot write", path.c_str());
    }
    std::printf("tiles: %d\n", list->count);
    return kExitOk;
}

} // namespace

int run_tiles(int, char **operands)
{
    int width = 0, height = 0;
    if (!parse_positive(operands[1], width) || !parse_positive(operands[2], height))
        return usage_error();
    gx_imagelist *list = gx_imagelist_create(operands[0], width, height);
    if (list == nullptr)
        return report_library_error();
    const int status = write_tiles(list, operands[3]);
    gx_imagelist_close(list);
    return status;
}

} // namespace gxtool

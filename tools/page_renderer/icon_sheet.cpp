// Cutting the data set's icon sheet.
#include "tools/page_renderer/icon_sheet.h"

#include "gx/core/gx_core.h"
#include "tools/page_renderer/page_renderer.h"

#include <sys/stat.h>

namespace pages {

const char *icon_sheet_name()
{
    return layout_in_force().icon_sheet.c_str();
}

int icon_size()
{
    return layout_in_force().icon_size;
}

gx_imagelist *open_icons(const std::string &data_dir)
{
    const std::string path = data_dir + icon_sheet_name();
    // The sheet is checked with stat before any open, so a missing path, a directory or a FIFO
    // named like the sheet gives null with the same error code that a failed open sets.
    struct stat facts;
    if (stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        gx_error_code = GX_ERR_FILE_OPEN;
        return nullptr;
    }
    return gx_imagelist_create(path.c_str(), icon_size(), icon_size());
}

} // namespace pages

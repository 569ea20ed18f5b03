// Loading the preview's pictures and icons through the data folder.
#include "tools/study_checks/data_pictures.h"

#include "gx/core/gx_core.h"
#include "tools/image_loader/image_loader.h"
#include "tools/page_renderer/icon_sheet.h"
#include "tools/picture_examination/picture_examination.h"
#include "tools/study_checks/picture_checks.h"

#include <unistd.h>

namespace studycheck {

gx_dc *load_data_picture(const DataFolder &folder, const std::string &picture)
{
    const int copy = memory_copy(folder.open(picture, kMaxPictureBytes));
    if (copy < 0) {
        gx_error_code = GX_ERR_FILE_OPEN;
        return nullptr;
    }
    gx_dc *dc;
    {
        // What the decoder says of a damaged picture was reported with the
        // picture by its checks.
        picture_examination::CapturedStderr quiet;
        dc = image_loader::load_image(("/proc/self/fd/" + std::to_string(copy)).c_str());
        quiet.text();
    }
    const int error = gx_error_code;
    close(copy);
    gx_error_code = error;
    return dc;
}

pages::PictureLoader data_picture_loader(const DataFolder &folder)
{
    return [&folder](const std::string &picture) { return load_data_picture(folder, picture); };
}

gx_imagelist *open_data_icons(const DataFolder &folder)
{
    // The PNG reader opens its file for reading only: it may reopen the
    // opened sheet itself.
    const DataFile sheet = folder.open(pages::icon_sheet_name(), kMaxPictureBytes);
    if (!sheet.ok()) {
        gx_error_code = GX_ERR_FILE_OPEN;
        return nullptr;
    }
    return gx_imagelist_create(sheet.reopen_name().c_str(), pages::icon_size(), pages::icon_size());
}

} // namespace studycheck

// Checking the icon sheet with the device's PNG reader.
#include "tools/study_checks/icon_checks.h"

#include "gx/core/gx_core.h"
#include "tools/image_loader/image_loader.h"
#include "tools/page_renderer/icon_sheet.h"
#include "tools/study_checks/picture_checks.h"

#include <string>

namespace studycheck {

void check_icon_sheet(Report &report, const DataFolder &folder)
{
    const char *name = pages::kIconSheetName;
    const DataFile sheet = folder.open(name, kMaxPictureBytes);
    // A missing sheet is not an error and is not added to the report's files; any other refusal is
    // reported below.
    if (!sheet.ok() && sheet.refusal() == Refusal::Missing)
        return;
    report.add_file(name);
    // With 32-pixel icons and four of them, wanted reads "128 x 32"; both error texts below use
    // it.
    const std::string wanted = std::to_string(pages::kIconSize * pages::kIconCount) + " x " +
                               std::to_string(pages::kIconSize);
    if (!sheet.ok()) {
        report.error(name, 1,
                     std::string("the icon sheet ") + refusal_text(sheet, kMaxPictureBytes) +
                         ": the device shows the pages without icons");
        return;
    }
    // The PNG reader opens its file for reading only.
    gx_dc *dc = gx_png_open(sheet.reopen_name().c_str());
    // gx_error_code is read at once, while it still holds the code of this failed open.
    if (dc == nullptr) {
        report.error(name, 1,
                     "the icon sheet is refused by the PNG reader: error " +
                         std::to_string(gx_error_code) + " (" +
                         image_loader::error_text(gx_error_code) +
                         "): the device shows the pages without icons; save it as a PNG picture "
                         "of " +
                         wanted + " pixels");
        return;
    }
    // The size is copied out before gx_png_close, after which dc is not used.
    const int width = dc->width, height = dc->height;
    gx_png_close(dc);
    // Only the exact size passes: a taller or wider sheet is reported as well as a smaller one.
    if (width == pages::kIconSize * pages::kIconCount && height == pages::kIconSize)
        return;
    report.error(name, 1,
                 "the icon sheet is " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels: the page cuts four " + std::to_string(pages::kIconSize) + " x " +
                     std::to_string(pages::kIconSize) +
                     " icons from its top row, left to right (star, heart, clock, check mark), "
                     "so the device shows other icons or none; make it " +
                     wanted + " pixels");
}

} // namespace studycheck

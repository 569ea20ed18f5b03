// data_pictures.h - the preview's pictures and icons, read as the checks
// read them: through the data folder (data_folder.h), confined to it, once
// and for reading only, never by a name the readers would look up again.
//
// A picture is opened through the folder (a regular file of at most
// kMaxPictureBytes), copied into anonymous memory, and the reader its first
// bytes call for decodes the copy: the picture checks do the same, so the
// page draws what the checks saw, and a file swapped for a link out or a
// FIFO after the checks is refused, never followed or waited on.
#ifndef TOOLS_STUDY_CHECKS_DATA_PICTURES_H
#define TOOLS_STUDY_CHECKS_DATA_PICTURES_H

#include "gx/gx_dc.h"
#include "gx/tilesheet/tilesheet.h"
#include "tools/page_renderer/picture_cache.h"
#include "tools/study_checks/data_folder.h"

#include <string>

namespace studycheck {

// Picture (a name relative to the data folder) decoded from its copy in
// memory, or null with gx_error_code set: GX_ERR_FILE_OPEN when the name
// gives no file to read (data_folder.h's refusals) or no copy can be made.
// Release it with image_loader::close_image.
gx_dc *load_data_picture(const DataFolder &folder, const std::string &picture);

// A loader for the preview's picture cache that loads through folder,
// which must outlive it. The cache names pictures by picture_name (the
// preview's data directory is the folder itself).
pages::PictureLoader data_picture_loader(const DataFolder &folder);

// The data set's icon sheet (pages::icon_sheet_name()) opened through folder
// and cut as pages::open_icons cuts it, or null when it gives no sheet.
gx_imagelist *open_data_icons(const DataFolder &folder);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_DATA_PICTURES_H

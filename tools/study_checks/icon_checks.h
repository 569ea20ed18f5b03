// icon_checks.h - the data set's icon sheet (icons.png) against what the
// page cuts from it: four 32 x 32 icons from its top row, left to right
// (star, heart, clock, check mark), so a sheet of 128 x 32 pixels.
//
// A data set without the sheet is shown without icons; the preview says
// so at its top. A sheet that is there but cannot be read or cut, or is of
// another size, gives the page other icons or none: an error.
#ifndef TOOLS_STUDY_CHECKS_ICON_CHECKS_H
#define TOOLS_STUDY_CHECKS_ICON_CHECKS_H

#include "tools/study_checks/data_folder.h"
#include "tools/study_checks/report.h"

namespace studycheck {

void check_icon_sheet(Report &report, const DataFolder &folder);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_ICON_CHECKS_H

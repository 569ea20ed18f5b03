// icon_art.h - the icon sheet of the sample data and of studycheck's
// template: four 32 x 32 icons side by side on white, in the order the page
// renderer draws them (star, heart, clock, check; pages::Icon).
#ifndef TOOLS_SAMPLE_ART_ICON_ART_H
#define TOOLS_SAMPLE_ART_ICON_ART_H

#include "tools/sample_art/canvas.h"

namespace sample_art {

Canvas icon_sheet();

} // namespace sample_art

#endif // TOOLS_SAMPLE_ART_ICON_ART_H

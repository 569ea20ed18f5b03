// overview.h - all rendered pages side by side at half size, in one
// 24-bit context (release it with gx_bmp_close).
#pragma once

#include "gx/gx_dc.h"

#include <vector>

namespace demo {

// Pages of equal size, four to a row, each shrunk to half by averaging
// 2 x 2 pixels. Null when there is no page or no memory.
gx_dc *make_overview(const std::vector<gx_dc *> &pages);

} // namespace demo

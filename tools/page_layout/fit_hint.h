// fit_hint.h - the gxtool command that makes a picture fit its place, for
// the messages of a tool that found it too large or in a form the device
// refuses.
#ifndef TOOLS_PAGE_LAYOUT_FIT_HINT_H
#define TOOLS_PAGE_LAYOUT_FIT_HINT_H

#include "tools/page_layout/page_layout.h"

#include <string>

namespace page_layout {

// A name as one shell word: itself when it holds only characters no shell
// acts on, else in single quotes.
std::string shell_word(const std::string &name);

// "gxtool fit --size WxH PICTURE PICTURE": the command that rewrites the
// picture in place, scaled into the smallest picture place of layout, in
// the form its name calls for (.bmp: a BMP, .jpg: a baseline JPEG). A
// layout other than the built-in one is named with --layout SOURCE.
std::string fit_command(const std::string &picture, const PageLayout &layout);

// The layout's name for a message: "the built-in page layout" or
// "the page layout FILE".
std::string layout_name(const PageLayout &layout);

} // namespace page_layout

#endif // TOOLS_PAGE_LAYOUT_FIT_HINT_H

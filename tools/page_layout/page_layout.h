// page_layout.h - the page the device application draws, read from a page
// layout file (TOML; page-layout.toml beside this file is the project's own
// page and documents every key).
//
// The device's modules decide how a picture or a text is read; the layout
// decides where the page puts it: the screen's size and depth, the four
// picture places, the answer boxes, the text boxes and their font, the
// icons and the tiles they are cut from. The project's layout is built into
// the programs (default_layout) and installed beside them; --layout FILE
// reads another. A layout that cannot be read, lacks a key, or puts a
// place off the screen is refused with "FILE:LINE: error: TEXT".
#ifndef TOOLS_PAGE_LAYOUT_PAGE_LAYOUT_H
#define TOOLS_PAGE_LAYOUT_PAGE_LAYOUT_H

#include <array>
#include <string>

namespace page_layout {

// A rectangle of the screen, inclusive corners.
struct Rect {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// Where a text is drawn: the pen's start (column x, baseline row), the
// columns it may take (x to last_column) and what lies past them.
struct TextBox {
    int x, baseline;
    int last_column;
    std::string beyond;
    std::string font; // its own font file; empty: the page's font
};

// An icon: its tile on the sheet and where its top-left corner goes.
struct IconSpot {
    int tile;
    int x, y;
};

struct PageLayout {
    // Where it came from, for messages: the file's name, or
    // "the built-in page layout".
    std::string source;
    int screen_width, screen_height;
    int screen_depth; // bits per pixel: 16, 24 or 32
    std::string font; // the font file; empty: the tools' own
    std::array<Rect, 4> pictures;
    std::array<Rect, 4> answers;
    Rect query_band, header_rule;
    TextBox title, counter, query, timeout, answer_label;
    TextBox answer_digit; // relative to an answer box's top-left corner
    std::string icon_sheet;
    int icon_size;
    IconSpot star, heart, clock;
    IconSpot check; // relative to the right answer box's top-left corner
};

// Reads a layout from text; source names it in messages. On failure
// returns false and sets error to "SOURCE:LINE: error: TEXT" (no line when
// the fault has none).
bool parse_layout(const std::string &text, const std::string &source, PageLayout &layout,
                  std::string &error);

// Reads the layout file at path, as parse_layout, with error
// "PATH: error: cannot read it: REASON" when the file cannot be read.
bool read_layout_file(const std::string &path, PageLayout &layout, std::string &error);

// The project's own layout, built into the programs (the text of
// page-layout.toml).
const PageLayout &default_layout();
const char *default_layout_text();

// The room a picture has in every place: the narrowest place's width and
// the lowest place's height.
struct PlaceSize {
    int width, height;
};
PlaceSize smallest_place(const PageLayout &layout);

} // namespace page_layout

#endif // TOOLS_PAGE_LAYOUT_PAGE_LAYOUT_H

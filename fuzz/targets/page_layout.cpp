// Fuzz target: parse_layout, the page layout file reader (toml++ and the
// checks that the page fits its screen).
#include "fuzz/targets/fuzz_target.h"

#include "tools/page_layout/page_layout.h"

#include <string>

namespace {

// Corners are inclusive, so x1 may be at most screen_width - 1. A rectangle with x0 == x1 (one
// column wide) passes.
bool on_screen(const page_layout::PageLayout &l, const page_layout::Rect &r)
{
    return r.x0 >= 0 && r.y0 >= 0 && r.x0 <= r.x1 && r.y0 <= r.y1 && r.x1 < l.screen_width &&
           r.y1 < l.screen_height;
}

} // namespace

int fuzz_page_layout(const uint8_t *data, size_t size)
{
    // The bytes are copied as they are, zero bytes included.
    const std::string text(reinterpret_cast<const char *>(data), size);
    page_layout::PageLayout layout;
    std::string error;
    if (!page_layout::parse_layout(text, "fuzz.toml", layout, error)) {
        // rfind at position 0 tests that the message starts with the name passed in. The line
        // number between the name and ": error: " is optional.
        fuzz::check(error.rfind("fuzz.toml", 0) == 0 && error.find(": error: ") != std::string::npos,
                    "a refusal is FILE[:LINE]: error: TEXT");
        return 0;
    }
    // An accepted layout puts every place on its screen.
    fuzz::check(layout.screen_depth == 16 || layout.screen_depth == 24 || layout.screen_depth == 32,
                "a screen of 16, 24 or 32 bits");
    // Four picture places and four answer boxes, checked pairwise.
    for (int k = 0; k < 4; ++k) {
        fuzz::check(on_screen(layout, layout.pictures[k]), "picture places on the screen");
        fuzz::check(on_screen(layout, layout.answers[k]), "answer boxes on the screen");
    }
    fuzz::check(on_screen(layout, layout.query_band), "the query's band on the screen");
    fuzz::check(on_screen(layout, layout.header_rule), "the header rule on the screen");
    // Text boxes are checked only along x, from x through last_column; their vertical place is not
    // checked.
    for (const page_layout::TextBox *box :
         {&layout.title, &layout.counter, &layout.query, &layout.timeout, &layout.answer_label})
        fuzz::check(box->x >= 0 && box->last_column >= box->x &&
                        box->last_column < layout.screen_width,
                    "text boxes on the screen");
    return 0;
}

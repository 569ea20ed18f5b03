// Reading a page layout file with toml++ and checking that it fits its
// screen.
#include "tools/page_layout/page_layout.h"

#include "tools/page_layout/toml_parser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace page_layout {
namespace {

// The most a screen may measure: more than any e-book's, and small enough
// that every sum of coordinates stays far from overflow.
constexpr int64_t kMaxScreenSide = 8192;
// The longest layout file read: a page is described in a few kilobytes.
constexpr std::streamoff kMaxLayoutBytes = 1 << 20;

// A fault found in the layout, at a line of its text (0: none).
struct Fault {
    int line;
    std::string text;
};

int line_of(const toml::node &node)
{
    return static_cast<int>(node.source().begin.line);
}

// Reads the values of one table of the layout, naming what is missing or
// wrong at the table's or the value's line.
class Reader {
public:
    // Holds a reference, so the table must outlive the Reader; name_ begins every message, as in
    // picture 2.width.
    Reader(const toml::table &table, std::string name) : table_(table), name_(std::move(name)) {}

    // A missing key is reported at the table's line, a value of another type or outside low..high
    // at the value's own line; value_exact takes only a TOML integer here.
    int64_t number(const char *key, int64_t low, int64_t high) const
    {
        const toml::node *node = table_.get(key);
        if (node == nullptr)
            throw Fault{line_of(table_), name_ + " has no " + key};
        const auto value = node->value_exact<int64_t>();
        if (!value)
            throw Fault{line_of(*node), name_ + "." + key + " must be a whole number"};
        if (*value < low || *value > high)
            throw Fault{line_of(*node), name_ + "." + key + " is " + std::to_string(*value) +
                                            ", outside " + std::to_string(low) + ".." +
                                            std::to_string(high)};
        return *value;
    }

    std::string text(const char *key) const
    {
        const toml::node *node = table_.get(key);
        if (node == nullptr)
            throw Fault{line_of(table_), name_ + " has no " + key};
        const auto value = node->value_exact<std::string>();
        if (!value)
            throw Fault{line_of(*node), name_ + "." + key + " must be a string"};
        return *value;
    }

    // A string that may be left out ("" then).
    std::string optional_text(const char *key) const
    {
        // Only a missing key gives the empty string; a key present with another type still fails
        // through text().
        return table_.get(key) == nullptr ? std::string() : text(key);
    }

    int line() const { return line_of(table_); }
    const std::string &name() const { return name_; }

private:
    const toml::table &table_;
    std::string name_;
};

// parent_line is the line reported for a missing table; read_layout passes 0 for top-level tables,
// so such a message carries no line.
const toml::table &table_at(const toml::table &parent, const char *key, const std::string &name,
                            int parent_line)
{
    const toml::node *node = parent.get(key);
    if (node == nullptr)
        throw Fault{parent_line, "the layout has no " + name};
    if (!node->is_table())
        throw Fault{line_of(*node), name + " must be a table"};
    return *node->as_table();
}

void check_on_screen(const PageLayout &l, const Rect &r, const std::string &what, int line)
{
    // Corners are inclusive, so on a 600-wide screen x1 599 fits and 600 does not.
    if (r.x0 < 0 || r.y0 < 0 || r.x1 >= l.screen_width || r.y1 >= l.screen_height)
        throw Fault{line, what + " (" + std::to_string(r.x0) + "," + std::to_string(r.y0) + " to " +
                              std::to_string(r.x1) + "," + std::to_string(r.y1) +
                              ") does not fit the " + std::to_string(l.screen_width) + " x " +
                              std::to_string(l.screen_height) + " screen"};
}

Rect read_rect(const PageLayout &l, const Reader &r)
{
    const int64_t x = r.number("x", 0, kMaxScreenSide);
    const int64_t y = r.number("y", 0, kMaxScreenSide);
    const int64_t w = r.number("width", 1, kMaxScreenSide);
    const int64_t h = r.number("height", 1, kMaxScreenSide);
    // x and width are each at most 8192, so x + w - 1 stays below 16384 and fits an int; x 10 and
    // width 20 give columns 10 to 29.
    const Rect rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w - 1),
                    static_cast<int>(y + h - 1)};
    check_on_screen(l, rect, r.name(), r.line());
    return rect;
}

// The four places of an array of tables ([[picture]], [[answer]]).
std::array<Rect, 4> read_four(const PageLayout &l, const toml::table &root, const char *key)
{
    const toml::node *node = root.get(key);
    if (node == nullptr)
        throw Fault{0, std::string("the layout has no [[") + key + "]] places"};
    const toml::array *places = node->as_array();
    // A single table or a mixed array is refused here, which makes each element's as_table() below
    // non-null.
    if (places == nullptr || !places->is_array_of_tables())
        throw Fault{line_of(*node), std::string(key) + " must be a list of [[" + key + "]] tables"};
    // Exactly four; three or five are both refused with the count found.
    if (places->size() != 4)
        throw Fault{line_of(*node), std::string("the layout has ") +
                                        std::to_string(places->size()) + " [[" + key +
                                        "]] places; a page has 4"};
    std::array<Rect, 4> rects{};
    // Each place gets its own name, picture 1 to picture 4 or answer 1 to answer 4, and is checked
    // at its own table's line.
    for (std::size_t k = 0; k < 4; ++k)
        rects[k] = read_rect(l, Reader(*(*places)[k].as_table(),
                                       std::string(key) + " " + std::to_string(k + 1)));
    return rects;
}

// A text box; within (when not null) is the rectangle its numbers are
// relative to, each answer box in turn for the answer digit.
TextBox read_text(const PageLayout &l, const toml::table &texts, int texts_line, const char *key,
                  const std::array<Rect, 4> *within = nullptr)
{
    const std::string name = std::string("text.") + key;
    const Reader r(table_at(texts, key, "[" + name + "]", texts_line), name);
    // Relative to an answer box an offset may be negative, down to -8192, since only its sum with
    // the box must land on the screen.
    const int64_t low = within != nullptr ? -kMaxScreenSide : 0;
    TextBox box;
    box.x = static_cast<int>(r.number("x", low, kMaxScreenSide));
    box.baseline = static_cast<int>(r.number("baseline", low, kMaxScreenSide));
    // last_column is inclusive: x 40 and width 100 give columns 40 to 139.
    box.last_column = box.x + static_cast<int>(r.number("width", 1, kMaxScreenSide)) - 1;
    box.beyond = r.text("beyond");
    box.font = r.optional_text("font");
    const std::array<Rect, 4> origin{Rect{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    // With within, the box is checked at its place in each of the four answer boxes; without, the
    // four zero origins check its one absolute place four times over.
    for (const Rect &o : within != nullptr ? *within : origin) {
        const Rect at{o.x0 + box.x, o.y0 + box.baseline, o.x0 + box.last_column,
                      o.y0 + box.baseline};
        check_on_screen(l, at, name + (within != nullptr ? " in an answer box" : ""), r.line());
    }
    return box;
}

IconSpot read_icon(const PageLayout &l, const toml::table &icons, int icons_line, const char *key,
                   const std::array<Rect, 4> *within = nullptr)
{
    const std::string name = std::string("icons.") + key;
    const Reader r(table_at(icons, key, name, icons_line), name);
    const int64_t low = within != nullptr ? -kMaxScreenSide : 0;
    IconSpot spot;
    // tile may be any value 0..255; the icon's square, icon_size on a side, is what gets checked
    // on the screen, so l.icon_size must be read before any read_icon.
    spot.tile = static_cast<int>(r.number("tile", 0, 255));
    spot.x = static_cast<int>(r.number("x", low, kMaxScreenSide));
    spot.y = static_cast<int>(r.number("y", low, kMaxScreenSide));
    const std::array<Rect, 4> origin{Rect{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (const Rect &o : within != nullptr ? *within : origin) {
        const Rect at{o.x0 + spot.x, o.y0 + spot.y, o.x0 + spot.x + l.icon_size - 1,
                      o.y0 + spot.y + l.icon_size - 1};
        check_on_screen(l, at, name + (within != nullptr ? " over an answer box" : ""), r.line());
    }
    return spot;
}

PageLayout read_layout(const toml::table &root, const std::string &source)
{
    // Order matters: the screen size comes before every rectangle check, l.answers before
    // answer_digit and check, and icon_size before the icons.
    PageLayout l;
    l.source = source;
    const Reader screen(table_at(root, "screen", "[screen]", 0), "screen");
    l.screen_width = static_cast<int>(screen.number("width", 1, kMaxScreenSide));
    l.screen_height = static_cast<int>(screen.number("height", 1, kMaxScreenSide));
    l.screen_depth = static_cast<int>(screen.number("depth", 1, 64));
    // Read first within 1..64 so a non-integer is reported as such, then narrowed to 16, 24 or 32;
    // the node lookup here is non-null because number() just found the key.
    if (l.screen_depth != 16 && l.screen_depth != 24 && l.screen_depth != 32)
        throw Fault{line_of(*root["screen"]["depth"].node()),
                    "screen.depth is " + std::to_string(l.screen_depth) + "; it is 16, 24 or 32"};
    l.font = Reader(table_at(root, "font", "[font]", 0), "font").text("file");
    l.pictures = read_four(l, root, "picture");
    l.answers = read_four(l, root, "answer");
    l.query_band = read_rect(l, Reader(table_at(root, "query_band", "[query_band]", 0), "query_band"));
    l.header_rule =
        read_rect(l, Reader(table_at(root, "header_rule", "[header_rule]", 0), "header_rule"));

    const toml::table &texts = table_at(root, "text", "[text.*] boxes", 0);
    const int texts_line = line_of(texts);
    l.title = read_text(l, texts, texts_line, "title");
    l.counter = read_text(l, texts, texts_line, "counter");
    l.query = read_text(l, texts, texts_line, "query");
    l.timeout = read_text(l, texts, texts_line, "timeout");
    l.answer_label = read_text(l, texts, texts_line, "answer_label");
    l.answer_digit = read_text(l, texts, texts_line, "answer_digit", &l.answers);

    const toml::table &icons_table = table_at(root, "icons", "[icons]", 0);
    const Reader icons(icons_table, "icons");
    l.icon_sheet = icons.text("sheet");
    l.icon_size = static_cast<int>(icons.number("size", 1, 1024));
    l.star = read_icon(l, icons_table, icons.line(), "star");
    l.heart = read_icon(l, icons_table, icons.line(), "heart");
    l.clock = read_icon(l, icons_table, icons.line(), "clock");
    l.check = read_icon(l, icons_table, icons.line(), "check", &l.answers);
    return l;
}

std::string message(const std::string &source, int line, const std::string &text)
{
    return source + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": error: " + text;
}

} // namespace

bool parse_layout(const std::string &text, const std::string &source, PageLayout &layout,
                  std::string &error)
{
    // layout is assigned only when the whole text parses and checks, so a failure leaves the
    // caller's layout unchanged; toml++ syntax errors and Fault both become one message.
    try {
        const toml::table root = toml::parse(text, source);
        layout = read_layout(root, source);
        return true;
    } catch (const toml::parse_error &e) {
        error = message(source, static_cast<int>(e.source().begin.line), std::string(e.description()));
    } catch (const Fault &f) {
        error = message(source, f.line, f.text);
    }
    return false;
}

bool read_layout_file(const std::string &path, PageLayout &layout, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) {
        char buffer[4096];
        std::streamoff total = 0;
        // Reads 4096 bytes at a time; the last, short read fails the stream, but its gcount is
        // still counted and kept.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            total += in.gcount();
            // The limit is checked as bytes arrive, so a longer file is refused after at most
            // 1048576 + 4096 bytes are read, never loaded whole.
            if (total > kMaxLayoutBytes) {
                error = message(path, 0, "it is longer than " + std::to_string(kMaxLayoutBytes) +
                                             " bytes, too long for a page layout");
                return false;
            }
            text.write(buffer, in.gcount());
        }
    }
    // A stream that never opened or stopped before end of file has no eof set and is reported
    // here; an empty file reaches eof and goes on to the parser.
    if (!in.eof()) {
        error = message(path, 0, std::string("cannot read it: ") + std::strerror(errno));
        return false;
    }
    return parse_layout(text.str(), path, layout, error);
}

const PageLayout &default_layout()
{
    // Built once on first call; if the built-in text fails, logic_error leaves the static
    // uninitialized and the next call tries again.
    static const PageLayout layout = [] {
        PageLayout l;
        std::string error;
        // The built-in text is the shipped file, checked by the tests.
        if (!parse_layout(default_layout_text(), "the built-in page layout", l, error))
            throw std::logic_error(error);
        return l;
    }();
    return layout;
}

PlaceSize smallest_place(const PageLayout &layout)
{
    // Width and height are minimized separately, so they may come from different places: 300x200
    // and 250x260 give 250x200, which fits inside both.
    PlaceSize size{layout.pictures[0].width(), layout.pictures[0].height()};
    for (const Rect &r : layout.pictures) {
        size.width = std::min(size.width, r.width());
        size.height = std::min(size.height, r.height());
    }
    return size;
}

} // namespace page_layout

// The command that mends a picture for its place.
#include "tools/page_layout/fit_hint.h"

#include <cctype>

namespace page_layout {

// An empty name is not plain and becomes ''; each single quote becomes '\'' so that it's gives
// 'it'\''s'.
std::string shell_word(const std::string &name)
{
    bool plain = !name.empty();
    for (const unsigned char c : name)
        if (!(std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+' ||
              c == ',' || c == ':' || c == '@' || c == '%'))
            plain = false;
    if (plain)
        return name;
    std::string quoted = "'";
    for (const char c : name)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string fit_command(const std::string &picture, const PageLayout &layout)
{
    const PlaceSize room = smallest_place(layout);
    std::string command = "gxtool fit";
    // Compared by address: only the object default_layout() returns counts as built-in, so a
    // layout read from a file always gets --layout.
    if (&layout != &default_layout())
        command += " --layout " + shell_word(layout.source);
    command += " --size " + std::to_string(room.width) + "x" + std::to_string(room.height);
    const std::string word = shell_word(picture);
    // The picture is named as input and as output, so the fit rewrites it in place: smallest place
    // 300x200 and a.bmp give gxtool fit --size 300x200 a.bmp a.bmp.
    return command + " " + word + " " + word;
}

std::string layout_name(const PageLayout &layout)
{
    return &layout == &default_layout() ? "the built-in page layout"
                                        : "the page layout " + layout.source;
}

} // namespace page_layout

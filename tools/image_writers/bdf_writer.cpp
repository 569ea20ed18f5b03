// bdf_writer.cpp - BDF font text from glyph tables.
#include "tools/image_writers/bdf_writer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

namespace image_writers {

std::vector<std::string> solid_rows(int width, int height)
{
    std::string row;
    for (int left = 0; left < width; left += 8) {
        // The last byte of a row may be partial.
        const int bits = std::min(8, width - left);
        char hex[3];
        // Sets the top bits ink-first. With 3 bits, 0xFF00 >> 3 is 0x1FE0 and the low byte is E0.
        // A width of 9 gives "FF80".
        std::snprintf(hex, sizeof hex, "%02X", (0xFF00 >> bits) & 0xFF);
        row += hex;
    }
    // The same row string repeats height times.
    return std::vector<std::string>(static_cast<size_t>(height), row);
}

std::string bdf_font(const std::vector<BdfGlyph> &glyphs, const std::string &registry,
                     const std::string &encoding)
{
    // The font box is the union of all glyph boxes. A zero-size glyph at offset 0,0, such as the
    // space, still pulls the origin in.
    int left = INT_MAX, bottom = INT_MAX, right = INT_MIN, top = INT_MIN;
    for (const BdfGlyph &g : glyphs) {
        left = std::min(left, g.x_offset);
        bottom = std::min(bottom, g.y_offset);
        right = std::max(right, g.x_offset + g.width);
        top = std::max(top, g.y_offset + g.height);
    }
    std::ostringstream out;
    out << "STARTFONT 2.1\n"
        << "FONT -test-tiny-medium-r-normal--10-100-75-75-c-80-" << registry << '-' << encoding
        << "\nSIZE 10 75 75\n"
        << "FONTBOUNDINGBOX " << right - left << ' ' << top - bottom << ' ' << left << ' ' << bottom
        << '\n'
        << "STARTPROPERTIES 4\n"
        << "CHARSET_REGISTRY \"" << registry << "\"\n"
        << "CHARSET_ENCODING \"" << encoding << "\"\n"
        << "FONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\n"
        << "CHARS " << glyphs.size() << '\n';
    for (const BdfGlyph &g : glyphs) {
        // encoding is streamed in decimal, so U+AC00 is named U44032.
        out << "STARTCHAR U" << g.encoding << "\nENCODING " << g.encoding << '\n'
            << "SWIDTH 500 0\nDWIDTH " << g.advance << " 0\n"
            << "BBX " << g.width << ' ' << g.height << ' ' << g.x_offset << ' ' << g.y_offset
            << "\nBITMAP\n";
        // Rows are written as given; their count and hex width are not checked against height and
        // width.
        for (const std::string &row : g.rows)
            out << row << '\n';
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    return out.str();
}

std::vector<BdfGlyph> tiny_glyphs()
{
    // Fields in order: encoding, advance, width, height, x_offset, y_offset, rows.
    return {
        {'A', 9, 8, 3, 0, 0, {"F0", "81", "0F"}},
        {'B', 10, 9, 2, 0, 0, {"FF80", "00FF"}},
        {'C', 6, 2, 2, 3, 0, {"C0", "40"}},
        {'D', 2, 1, 10, 0, 0, std::vector<std::string>(10, "80")},
        {'g', 4, 3, 3, 0, -2, {"E0", "20", "E0"}},
        {' ', 3, 0, 0, 0, 0, {}},
        {0xAC00, 5, 4, 4, 0, 0, {"F0", "10", "10", "10"}},
        {0xFFFD, 4, 3, 3, 0, 0, {"E0", "A0", "E0"}},
    };
}

} // namespace image_writers

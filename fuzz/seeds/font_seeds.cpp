// Font seeds: the text tests' tiny BDF font, plain and gzip-compressed, and
// a small TrueType font of outlines (a square, a curve, a hinted glyph and a
// composite one) for the outline path. The committed seeds in
// fuzz/corpus/text_out/ add the PCF form.
#include "fuzz/seeds/seeds.h"
#include "tools/image_writers/bdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>

namespace seeds {

namespace {

Bytes gzip(const std::string &text)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    Bytes out(deflateBound(&zs, static_cast<uLong>(text.size())));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// Big-endian fields, as every sfnt table has them.
struct BigEndian {
    Bytes data;
    BigEndian &u16(uint32_t v)
    {
        data.push_back(static_cast<uint8_t>(v >> 8));
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    BigEndian &u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }
    BigEndian &raw(const Bytes &b)
    {
        data.insert(data.end(), b.begin(), b.end());
        return *this;
    }
};

// A simple glyph: one contour of points (x, y, on the curve), with the
// given hinting instructions.
Bytes simple_glyph(std::initializer_list<std::initializer_list<int>> points, const Bytes &code = {})
{
    int x_min = 0x7FFF, y_min = 0x7FFF, x_max = -0x8000, y_max = -0x8000;
    for (const auto &p : points) {
        const int x = *p.begin(), y = *(p.begin() + 1);
        x_min = std::min(x_min, x), x_max = std::max(x_max, x);
        y_min = std::min(y_min, y), y_max = std::max(y_max, y);
    }
    BigEndian g;
    g.u16(1).u16(static_cast<uint16_t>(x_min)).u16(static_cast<uint16_t>(y_min));
    g.u16(static_cast<uint16_t>(x_max)).u16(static_cast<uint16_t>(y_max));
    g.u16(static_cast<uint32_t>(points.size() - 1));
    g.u16(static_cast<uint32_t>(code.size())).raw(code);
    for (const auto &p : points)
        g.data.push_back(*(p.begin() + 2) ? 0x01 : 0x00); // on or off the curve; long deltas
    int last = 0;
    for (const auto &p : points)
        g.u16(static_cast<uint16_t>(*p.begin() - last)), last = *p.begin();
    last = 0;
    for (const auto &p : points)
        g.u16(static_cast<uint16_t>(*(p.begin() + 1) - last)), last = *(p.begin() + 1);
    return g.data;
}

// Glyph 1 twice: as it is and moved by (dx, dy).
Bytes composite_glyph(int dx, int dy)
{
    constexpr uint32_t kWords = 0x0001, kXyValues = 0x0002, kMore = 0x0020;
    BigEndian g;
    g.u16(0xFFFF).u16(0).u16(0).u16(64).u16(64); // -1 contours: composite
    g.u16(kWords | kXyValues | kMore).u16(1).u16(0).u16(0);
    g.u16(kWords | kXyValues).u16(1).u16(static_cast<uint16_t>(dx)).u16(static_cast<uint16_t>(dy));
    return g.data;
}

Bytes truetype_font()
{
    constexpr uint32_t kUnitsPerEm = 64; // 4 units to the pixel at 16 pixels per em
    // PUSHB[1] 0, SRP0, PUSHB[1] 1, MDAP[round]: a little hinting to interpret.
    const Bytes hinting = {0xB0, 0x00, 0x10, 0xB0, 0x01, 0x2F};
    const std::vector<Bytes> glyphs = {
        {}, // .notdef, empty
        simple_glyph({{4, 0, 1}, {4, 48, 1}, {40, 48, 1}, {40, 0, 1}}),
        simple_glyph({{0, 0, 1}, {20, 60, 0}, {40, 0, 1}}),
        simple_glyph({{8, -8, 1}, {8, 40, 1}, {24, 40, 1}}, hinting),
        composite_glyph(20, 8),
    };
    const auto count = static_cast<uint32_t>(glyphs.size());

    BigEndian glyf, loca, hmtx;
    for (const Bytes &g : glyphs) {
        loca.u16(static_cast<uint32_t>(glyf.data.size() / 2));
        glyf.raw(g);
        if (glyf.data.size() % 2 != 0)
            glyf.data.push_back(0);
        hmtx.u16(48).u16(0);
    }
    loca.u16(static_cast<uint32_t>(glyf.data.size() / 2));

    // Unicode map: 'A' 'B' 'C' to glyphs 1 to 3, U+AC00 to glyph 4.
    const struct {
        uint32_t first, last, glyph;
    } ranges[] = {{'A', 'C', 1}, {0xAC00, 0xAC00, 4}, {0xFFFF, 0xFFFF, 0}};
    const uint32_t segments = 3;
    BigEndian map;
    map.u16(4).u16(16 + 8 * segments).u16(0).u16(2 * segments).u16(4).u16(1).u16(2);
    for (const auto &r : ranges)
        map.u16(r.last);
    map.u16(0);
    for (const auto &r : ranges)
        map.u16(r.first);
    for (const auto &r : ranges)
        map.u16(r.glyph == 0 ? 1 : (r.glyph - r.first) & 0xFFFF);
    for (int i = 0; i < 3; ++i)
        map.u16(0);
    BigEndian cmap;
    cmap.u16(0).u16(1).u16(3).u16(1).u32(12).raw(map.data);

    BigEndian head;
    head.u32(0x00010000).u32(0x00010000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(kUnitsPerEm);
    head.u32(0).u32(0).u32(0).u32(0);        // created, modified
    head.u16(0).u16(0xFFF8).u16(64).u16(64); // bounding box
    head.u16(0).u16(8).u16(2).u16(0).u16(0); // style, smallest size, direction, short loca
    BigEndian hhea;
    hhea.u32(0x00010000).u16(56).u16(0xFFF8).u16(0).u16(48).u16(0).u16(0).u16(64);
    hhea.u16(1).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(count);
    BigEndian maxp;
    maxp.u32(0x00010000).u16(count).u16(8).u16(1).u16(8).u16(2).u16(2).u16(0).u16(0);
    maxp.u16(0).u16(0).u16(16).u16(16).u16(2).u16(1);
    BigEndian post;
    post.u32(0x00030000).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    BigEndian name;
    name.u16(0).u16(0).u16(6);

    const std::map<std::string, Bytes> tables = {
        {"cmap", cmap.data}, {"glyf", glyf.data}, {"head", head.data},
        {"hhea", hhea.data}, {"hmtx", hmtx.data}, {"loca", loca.data},
        {"maxp", maxp.data}, {"name", name.data}, {"post", post.data}};
    const auto table_count = static_cast<uint32_t>(tables.size());
    BigEndian font;
    font.u32(0x00010000).u16(table_count).u16(128).u16(3).u16(16 * table_count - 128);
    uint32_t offset = 12 + 16 * table_count;
    BigEndian body;
    for (const auto &[tag, data] : tables) { // std::map keeps the tags sorted
        font.raw(Bytes(tag.begin(), tag.end())).u32(0).u32(offset);
        font.u32(static_cast<uint32_t>(data.size()));
        body.raw(data);
        while (body.data.size() % 4 != 0)
            body.data.push_back(0);
        offset = 12 + 16 * table_count + static_cast<uint32_t>(body.data.size());
    }
    return font.raw(body.data).data;
}

} // namespace

void write_font_seeds(const std::filesystem::path &folder)
{
    const std::string bdf = image_writers::bdf_font(image_writers::tiny_glyphs());
    write_seed(folder, "tiny.bdf", Bytes(bdf.begin(), bdf.end()));
    write_seed(folder, "tiny.bdf.gz", gzip(bdf));
    write_seed(folder, "outlines.ttf", truetype_font());
}

} // namespace seeds

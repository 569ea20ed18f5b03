// The host core's rectangle copy: clipping at every edge of both contexts,
// byte-exact copies between contexts of one direct-colour format, colour
// conversion between any others, and overlapping copies within a context.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "tools/image_writers/bmp_writer.h"
#include "tests/gx/pixel_checks.h"
#include "tests/gx/test_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

// Pixel formats the tests build contexts in.
enum class Format { kIndexed8, kRgb555, kRgb565, kBgr24, kBgrx32 };

const char *name_of(Format f)
{
    switch (f) {
    case Format::kIndexed8:
        return "8-bit palette";
    case Format::kRgb555:
        return "16-bit 5-5-5";
    case Format::kRgb565:
        return "16-bit 5-6-5";
    case Format::kBgr24:
        return "24-bit";
    case Format::kBgrx32:
        return "32-bit";
    }
    return "?";
}

// The colour of source pixel (x, y): never black, and exact in every
// format above (multiples of 8, green of 4).
Rgb source_colour(int64_t x, int64_t y)
{
    return {uint8_t(16 + 24 * x), uint8_t(8 + 40 * y), uint8_t(200 - 8 * x - 8 * y)};
}

// One pixel of format f as the bytes of a BMP file.
void put_pixel(Bytes &row, Format f, Rgb c, uint8_t index)
{
    switch (f) {
    case Format::kIndexed8:
        row.push_back(index);
        break;
    case Format::kRgb555:
        put_le16(row, uint16_t((c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3));
        break;
    case Format::kRgb565:
        put_le16(row, uint16_t((c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3));
        break;
    case Format::kBgr24:
        row.insert(row.end(), {c.blue, c.green, c.red});
        break;
    case Format::kBgrx32:
        row.insert(row.end(), {c.blue, c.green, c.red, 0xA5});
        break;
    }
}

// A width x height context of format f, read from a BMP file: filled with
// source_colour, or all zero (black, or index 0 which is black).
gx_dc *make_context(Format f, int width, int height, bool filled)
{
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.bit_count = f == Format::kIndexed8 ? 8
                      : f == Format::kBgr24  ? 24
                      : f == Format::kBgrx32 ? 32
                                             : 16;
    if (f == Format::kIndexed8) {
        std::vector<Rgb> palette{{0, 0, 0}};
        for (int i = 0; i < width * height; ++i)
            palette.push_back(source_colour(i % width, i / width));
        parts.palette = palette_of(palette);
    }
    if (f == Format::kRgb565) {
        parts.compression = GX_BI_BITFIELDS;
        parts.palette = masks_of(0xF800, 0x07E0, 0x001F);
    }
    for (int y = height - 1; y >= 0; --y) {
        Bytes row;
        for (int x = 0; x < width; ++x) {
            const uint8_t index = filled ? uint8_t(1 + y * width + x) : 0;
            put_pixel(row, f, filled ? source_colour(x, y) : Rgb{0, 0, 0}, index);
        }
        row.resize((row.size() + 3) / 4 * 4, 0);
        parts.data.insert(parts.data.end(), row.begin(), row.end());
    }
    TempDir dir;
    write_file(dir.file("c.bmp"), bmp_file(parts));
    gx_dc *dc = gx_bmp_open(dir.file("c.bmp").c_str());
    EXPECT_NE(dc, nullptr) << name_of(f) << ": error " << gx_error_code;
    return dc;
}

const uint8_t *pixel_bytes(const gx_dc *dc, int x, int y)
{
    return dc->pixels + static_cast<size_t>(dc->height - 1 - y) * dc->stride + x * dc->bpp / 8;
}

struct Rectangle {
    int dst_x, dst_y, src_x, src_y, width, height;
};

std::ostream &operator<<(std::ostream &os, const Rectangle &r)
{
    return os << "dst (" << r.dst_x << "," << r.dst_y << ") src (" << r.src_x << "," << r.src_y
              << ") size " << r.width << "x" << r.height;
}

constexpr int kSrcWidth = 8, kSrcHeight = 6, kDstWidth = 5, kDstHeight = 4;

// Where dst pixel (x, y) comes from, if the copy reaches it.
bool source_of(const Rectangle &r, int x, int y, int64_t &sx, int64_t &sy)
{
    const int64_t rx = int64_t(x) - r.dst_x, ry = int64_t(y) - r.dst_y;
    sx = r.src_x + rx;
    sy = r.src_y + ry;
    return rx >= 0 && ry >= 0 && rx < r.width && ry < r.height && sx >= 0 && sy >= 0 &&
           sx < kSrcWidth && sy < kSrcHeight;
}

const Rectangle kRectangles[] = {
    {0, 0, 0, 0, 5, 4},             // the whole destination
    {1, 1, 2, 1, 3, 2},             // inside both
    {-2, -1, 0, 0, 4, 4},           // destination left and top edges
    {0, 0, -3, -2, 5, 4},           // source left and top edges
    {-1, 2, 3, -4, 6, 6},           // one edge of each
    {3, 2, 0, 0, 8, 8},             // over the destination's right and bottom
    {0, 0, 6, 4, 5, 4},             // over the source's right and bottom
    {-3, -3, -3, -3, 20, 20},       // over every edge of both
    {5, 0, 0, 0, 5, 4},             // right of the destination
    {0, 4, 0, 0, 5, 4},             // below it
    {-5, 0, 0, 0, 5, 4},            // left of it
    {0, -4, 0, 0, 5, 4},            // above it
    {0, 0, 8, 0, 3, 3},             // right of the source
    {0, 0, 0, -3, 3, 3},            // above it
    {0, 0, 0, 0, 0, 4},             // zero width
    {0, 0, 0, 0, 4, 0},             // zero height
    {0, 0, 0, 0, -1, 4},            // negative width
    {0, 0, 0, 0, 4, -3},            // negative height
    {0, 0, 0, 0, INT_MAX, INT_MAX}, // everything
    {INT_MIN, INT_MIN, 0, 0, INT_MAX, INT_MAX},
    {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX},
    {-1, -1, INT_MIN + 2, 0, INT_MAX, 3},
};

struct FormatPair {
    Format src, dst;
    bool byte_exact; // same direct-colour format: copied as bytes
};

const FormatPair kPairs[] = {
    {Format::kBgr24, Format::kBgr24, true},     {Format::kRgb555, Format::kRgb555, true},
    {Format::kRgb565, Format::kRgb565, true},   {Format::kBgrx32, Format::kBgrx32, true},
    {Format::kIndexed8, Format::kBgr24, false}, {Format::kIndexed8, Format::kRgb555, false},
    {Format::kBgr24, Format::kRgb555, false},   {Format::kRgb565, Format::kRgb555, false},
    {Format::kBgrx32, Format::kBgr24, false},   {Format::kRgb555, Format::kBgr24, false},
};

TEST(Bitblt, CopiesExactlyThePixelsInsideBothContexts)
{
    for (const FormatPair &pair : kPairs) {
        SCOPED_TRACE(::testing::Message() << name_of(pair.src) << " to " << name_of(pair.dst));
        gx_dc *src = make_context(pair.src, kSrcWidth, kSrcHeight, true);
        ASSERT_NE(src, nullptr);
        gx_dc *dst = make_context(pair.dst, kDstWidth, kDstHeight, false);
        ASSERT_NE(dst, nullptr);
        for (const Rectangle &r : kRectangles) {
            SCOPED_TRACE(::testing::PrintToString(r));
            std::memset(dst->pixels, 0, static_cast<size_t>(dst->stride) * dst->height); // black
            const int rows =
                gx_bitblt(dst, r.dst_x, r.dst_y, src, r.src_x, r.src_y, r.width, r.height);
            int rows_reached = 0;
            for (int y = 0; y < kDstHeight; ++y) {
                bool reached = false;
                for (int x = 0; x < kDstWidth; ++x) {
                    int64_t sx = 0, sy = 0;
                    const bool copied = source_of(r, x, y, sx, sy);
                    reached = reached || copied;
                    const Rgb want = copied ? source_colour(sx, sy) : Rgb{0, 0, 0};
                    ASSERT_EQ(pixel_at(dst, x, y), want) << "at " << x << "," << y;
                    const bool same_bytes =
                        !copied || !pair.byte_exact ||
                        std::memcmp(pixel_bytes(dst, x, y), pixel_bytes(src, int(sx), int(sy)),
                                    dst->bpp / 8) == 0;
                    ASSERT_TRUE(same_bytes) << "bytes at " << x << "," << y;
                }
                rows_reached += reached;
            }
            EXPECT_EQ(rows, rows_reached);
        }
        gx_bmp_close(dst);
        gx_bmp_close(src);
    }
}

TEST(Bitblt, NullContextsCopyNothing)
{
    gx_dc *dc = gx_png_create(2, 2);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(gx_bitblt(nullptr, 0, 0, dc, 0, 0, 2, 2), 0);
    EXPECT_EQ(gx_bitblt(dc, 0, 0, nullptr, 0, 0, 2, 2), 0);
    gx_png_close(dc);
}

// A context whose format the core cannot copy as bytes, so that copies
// within it go pixel by pixel through its get_pixel and set_pixel.
struct CellCanvas {
    gx_dc dc;
    gx_rgba cells[kSrcWidth * kSrcHeight];
};

void canvas_get(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    const gx_rgba c = reinterpret_cast<CellCanvas *>(dc)->cells[y * kSrcWidth + x];
    out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = c.alpha;
}

void canvas_set(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour)
{
    reinterpret_cast<CellCanvas *>(dc)->cells[y * kSrcWidth + x] = colour;
}

TEST(Bitblt, OverlappingCopiesWithinOneContextReadBeforeTheyWrite)
{
    CellCanvas painted{};
    painted.dc.width = kSrcWidth;
    painted.dc.height = kSrcHeight;
    painted.dc.get_pixel = canvas_get;
    painted.dc.set_pixel = canvas_set;

    const int shifts[][2] = {{1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 2}, {0, -1}, {-1, 2}, {3, -2}};
    for (Format f : {Format::kBgr24, Format::kRgb555, Format::kIndexed8}) {
        SCOPED_TRACE(f == Format::kIndexed8 ? "pixel by pixel" : name_of(f));
        for (const auto &shift : shifts) {
            SCOPED_TRACE(::testing::Message() << "moved by " << shift[0] << "," << shift[1]);
            gx_dc *dc = nullptr;
            if (f == Format::kIndexed8) {
                for (int i = 0; i < kSrcWidth * kSrcHeight; ++i) {
                    const Rgb c = source_colour(i % kSrcWidth, i / kSrcWidth);
                    painted.cells[i] = {c.red, c.green, c.blue, 255};
                }
                dc = &painted.dc;
            } else {
                dc = make_context(f, kSrcWidth, kSrcHeight, true);
                ASSERT_NE(dc, nullptr);
            }
            // The 5 x 4 block at (1, 1) moves; what it leaves keeps its colour.
            gx_bitblt(dc, 1 + shift[0], 1 + shift[1], dc, 1, 1, 5, 4);
            for (int y = 0; y < kSrcHeight; ++y)
                for (int x = 0; x < kSrcWidth; ++x) {
                    const int bx = x - shift[0] - 1, by = y - shift[1] - 1;
                    const bool moved = bx >= 0 && by >= 0 && bx < 5 && by < 4;
                    const Rgb want = moved ? source_colour(bx + 1, by + 1) : source_colour(x, y);
                    ASSERT_EQ(pixel_at(dc, x, y), want) << "at " << x << "," << y;
                }
            if (dc != &painted.dc)
                gx_bmp_close(dc);
        }
    }
}

} // namespace

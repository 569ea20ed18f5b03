// A picture much larger than the screen, kept as its centred crop, draws
// the same page byte for byte as the whole picture: every depth, odd and
// even sides, a picture narrower than its place one way and far wider the
// other; the crop's geometry for every place on a small screen; and two
// pictures larger than the cache's budget, named by turns, each decoded
// once.
#include "tools/page_layout/page_layout.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/page_renderer/picture_crop.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "tests/support/failing_alloc.h"
#include "tests/support/temp_dir.h"
#include "tools/image_loader/image_loader.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using image_writers::Bytes;

struct Close {
    void operator()(gx_dc *dc) const { image_loader::close_image(dc); }
};
using Context = std::unique_ptr<gx_dc, Close>;

// A value that differs from its neighbours' at every pixel.
uint32_t mix(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ h >> 12;
}

// A BMP file of width x height at bits per pixel (1, 4, 8: palette; 16
// plain or with 5-6-5 masks; 24; 32 with masks), every pixel mixed.
struct BmpForm {
    int16_t bits;
    bool masks;
};

Bytes mixed_bmp(int width, int height, BmpForm form)
{
    image_writers::BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.bit_count = form.bits;
    if (form.bits <= 8) {
        std::vector<image_writers::Rgb> colours;
        for (int i = 0; i < (1 << form.bits); ++i)
            colours.push_back({static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i),
                               static_cast<uint8_t>(i * 13)});
        parts.palette = image_writers::palette_of(colours);
    } else if (form.masks) {
        parts.compression = GX_BI_BITFIELDS;
        parts.palette = form.bits == 16 ? image_writers::masks_of(0xF800, 0x07E0, 0x001F)
                                        : image_writers::masks_of(0x3FF00000, 0x000FFC00, 0x3FF);
    }
    const std::size_t stride = image_writers::bmp_stride(width, form.bits);
    parts.data.assign(stride * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        uint8_t *row = parts.data.data() + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = mix(x, y);
            if (form.bits < 8) {
                const int per_byte = 8 / form.bits;
                const uint32_t index = v & ((1u << form.bits) - 1);
                row[x / per_byte] |=
                    static_cast<uint8_t>(index << ((per_byte - 1 - x % per_byte) * form.bits));
            } else {
                std::memcpy(row + static_cast<std::size_t>(x) * (form.bits / 8), &v,
                            static_cast<std::size_t>(form.bits / 8));
            }
        }
    }
    return image_writers::bmp_file(parts);
}

struct PageCase {
    const char *name;
    int width, height;
    BmpForm form; // bits 0: a colour JPEG (8-bit palette, quantised)
};

std::ostream &operator<<(std::ostream &os, const PageCase &c)
{
    return os << c.name;
}

class CroppedPage : public ::testing::TestWithParam<PageCase> {};

// The built-in layout with its picture places moved to the corners, one the
// whole screen, one of odd sides: places of both parities, where truncated
// halves differ.
page_layout::PageLayout odd_places()
{
    std::string text = page_layout::default_layout_text();
    const auto swap = [&](const std::string &from, const std::string &to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    swap("x = 30\ny = 150\nwidth = 260\nheight = 260", "x = 0\ny = 0\nwidth = 1\nheight = 1");
    swap("x = 310\ny = 150\nwidth = 260\nheight = 260",
         "x = 311\ny = 151\nwidth = 259\nheight = 262");
    swap("x = 30\ny = 430\nwidth = 260\nheight = 260", "x = 0\ny = 0\nwidth = 600\nheight = 800");
    swap("x = 310\ny = 430\nwidth = 260\nheight = 260", "x = 599\ny = 799\nwidth = 1\nheight = 1");
    page_layout::PageLayout layout;
    std::string error;
    EXPECT_TRUE(page_layout::parse_layout(text, "odd-places.toml", layout, error)) << error;
    return layout;
}

// The picture in each of the four places in turn (a larger picture covers
// the screen, so one page a place), of the built-in layout and of one with
// odd places, drawn from the whole picture (loaded
// for the place) and from a cache that keeps its crop.
TEST_P(CroppedPage, DrawsTheSameAsTheWholePicture)
{
    const PageCase &c = GetParam();
    test_support::TempDir data("picture-crop");
    const std::string name = c.form.bits == 0 ? "big.jpg" : "big.bmp";
    if (c.form.bits == 0) {
        data.put(name, image_writers::jpeg_file(image_writers::pattern_image(c.width, c.height, 3),
                                                JCS_RGB, {}));
    } else {
        data.put(name, mixed_bmp(c.width, c.height, c.form));
    }
    wp_chapter chapter{};
    std::strcpy(chapter.title, "Big");
    pages::PictureCache cache;
    const page_layout::PageLayout odd = odd_places();
    for (int n = 0; n < 8; ++n) {
        const int k = n % 4;
        const page_layout::PageLayout *layout = n < 4 ? nullptr : &odd;
        SCOPED_TRACE(testing::Message() << "place " << k + 1 << (layout ? " of odd places" : ""));
        wp_page page{};
        std::strcpy(page.query, "Which?");
        char *slots[] = {page.pic1, page.pic2, page.pic3, page.pic4};
        std::strcpy(slots[k], name.c_str());
        page.ans = 2;
        page.timeout = 30;
        pages::PageRequest request{&chapter, &page, 1, 1, data.path() + "/", nullptr};
        request.layout = layout;
        const Context whole(pages::render_page(request));
        request.pictures = &cache;
        const Context cropped(pages::render_page(request));
        ASSERT_TRUE(whole && cropped);
        ASSERT_EQ(whole->image_size, cropped->image_size);
        EXPECT_EQ(std::memcmp(whole->pixels, cropped->pixels,
                              static_cast<std::size_t>(whole->image_size)),
                  0);
    }

    const gx_dc *kept = cache.get(data.file(name));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(cache.loads(), 1);
    EXPECT_LE(kept->width, pages::PictureCache::kDefaultCrop.width);
    EXPECT_LE(kept->height, pages::PictureCache::kDefaultCrop.height);
    EXPECT_TRUE(kept->width < c.width || kept->height < c.height) << "the picture is cropped";
}

// The built-in screen is 600 x 800, the crop 1200 x 1600; its places are
// 260 x 260.
INSTANTIATE_TEST_SUITE_P(DepthsAndParities, CroppedPage,
                         ::testing::Values(PageCase{"rgb24_even", 3000, 2500, {24, false}},
                                           PageCase{"rgb24_odd", 3001, 2501, {24, false}},
                                           PageCase{"rgb24_wide_and_low", 3001, 101, {24, false}},
                                           PageCase{"rgb24_narrow_and_tall", 99, 2600, {24, false}},
                                           PageCase{"rgb16_odd_even", 2999, 1700, {16, false}},
                                           PageCase{"rgb16_masks_565", 1250, 3001, {16, true}},
                                           PageCase{"rgb32_masks_one_over", 1201, 1601, {32, true}},
                                           PageCase{"palette8", 2000, 2001, {8, false}},
                                           PageCase{"palette4_odd", 1333, 1999, {4, false}},
                                           PageCase{"palette1_odd", 1999, 1701, {1, false}},
                                           PageCase{"jpeg", 1701, 1300, {0, false}}),
                         [](const ::testing::TestParamInfo<PageCase> &info) {
                             return std::string(info.param.name);
                         });

// Every place on a one-row screen of every width up to 9, every picture
// width up to five screens: the crop drawn at x + (place - crop) / 2 puts
// the same pixels on the screen as the picture at x + (place - width) / 2,
// as the renderer centres them (and so for rows).
TEST(PictureCrop, CentredCropShowsTheSamePixelsInEveryPlace)
{
    for (int screen = 1; screen <= 9; ++screen) {
        for (int side = 1; side <= 5 * screen; ++side) {
            for (const bool across : {true, false}) {
                const int w = across ? side : 1, h = across ? 1 : side;
                const Context picture(gx_bmp_create(w, h, 16, 0));
                for (int i = 0; i < side; ++i)
                    picture->set_pixel(
                        picture.get(), across ? i : 0, across ? 0 : i,
                        {static_cast<uint8_t>(8 * i), static_cast<uint8_t>(i), 0, 255});
                const pages::CropSize crop =
                    across ? pages::crop_for_screen(screen, 1) : pages::crop_for_screen(1, screen);
                ASSERT_EQ(pages::needs_crop(picture.get(), crop), side > 2 * screen);
                const Context part(pages::needs_crop(picture.get(), crop)
                                       ? pages::crop_picture(picture.get(), crop)
                                       : nullptr);
                gx_dc *shown = part ? part.get() : picture.get();
                const int shown_side = across ? shown->width : shown->height;
                for (int place = 1; place <= screen; ++place) {
                    for (int at = 0; at + place <= screen; ++at) {
                        SCOPED_TRACE(testing::Message() << "screen " << screen << " side " << side
                                                        << " place " << place << " at " << at);
                        const Context a(across ? gx_bmp_create(screen, 1, 16, 0)
                                               : gx_bmp_create(1, screen, 16, 0));
                        const Context b(across ? gx_bmp_create(screen, 1, 16, 0)
                                               : gx_bmp_create(1, screen, 16, 0));
                        const int from_whole = at + (place - side) / 2;
                        const int from_part = at + (place - shown_side) / 2;
                        gx_bitblt(a.get(), across ? from_whole : 0, across ? 0 : from_whole,
                                  picture.get(), 0, 0, w, h);
                        gx_bitblt(b.get(), across ? from_part : 0, across ? 0 : from_part, shown, 0,
                                  0, shown->width, shown->height);
                        ASSERT_EQ(std::memcmp(a->pixels, b->pixels,
                                              static_cast<std::size_t>(a->image_size)),
                                  0);
                    }
                }
            }
        }
    }
}

TEST(PictureCrop, SpansKeepTheSidesParityAndCentre)
{
    const struct {
        int side, limit;
        pages::Span span;
    } cases[] = {
        {10, 10, {0, 10}}, {9, 10, {0, 9}},           {11, 10, {1, 9}},
        {12, 10, {1, 10}}, {3001, 1200, {901, 1199}}, {3000, 1200, {900, 1200}},
    };
    for (const auto &c : cases) {
        const pages::Span got = pages::centred_span(c.side, c.limit);
        EXPECT_EQ(got.first, c.span.first) << c.side << " under " << c.limit;
        EXPECT_EQ(got.length, c.span.length) << c.side << " under " << c.limit;
    }
}

// A 24-bit picture of width x height made in memory, every pixel mixed.
gx_dc *mixed_picture(int width, int height)
{
    gx_dc *dc = gx_bmp_create(width, height, 24, 0);
    for (int y = 0; dc != nullptr && y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = mix(x, y);
            dc->set_pixel(dc, x, y,
                          {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                           static_cast<uint8_t>(v >> 16), 255});
        }
    return dc;
}

// Two pictures each larger than the whole budget, named by turns: each is
// loaded once, kept as its crop within the budget, and so is one handed
// over with keep.
TEST(PictureCrop, TwoPicturesLargerThanTheBudgetNamedByTurnsAreEachLoadedOnce)
{
    constexpr std::size_t kBudget = 64 * 1024;
    const pages::CropSize crop{40, 30};
    pages::PictureCache cache(
        [](const std::string &path) {
            return path == "a" ? mixed_picture(300, 250) : mixed_picture(301, 251);
        },
        kBudget, crop);
    ASSERT_GT(300u * 250 * 3, kBudget);
    for (int i = 0; i < 50; ++i) {
        const bool a = i % 2 == 0;
        const gx_dc *dc = cache.get(a ? "a" : "b");
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dc->width, a ? 40 : 39);
        EXPECT_EQ(dc->height, a ? 30 : 29);
        EXPECT_LE(cache.kept_bytes(), kBudget);
    }
    EXPECT_EQ(cache.loads(), 2);

    cache.keep("c", mixed_picture(500, 20), 0);
    const gx_dc *kept = cache.get("c");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->width, 40);
    EXPECT_EQ(kept->height, 20);
    // Its middle pixel is the picture's middle pixel: (250 - (500 - 40) / 2, 10).
    uint8_t rgba[4];
    kept->get_pixel(const_cast<gx_dc *>(kept), 20, 10, rgba);
    const uint32_t v = mix(250, 10);
    EXPECT_EQ(rgba[0], static_cast<uint8_t>(v));
    EXPECT_EQ(rgba[1], static_cast<uint8_t>(v >> 8));
    EXPECT_EQ(rgba[2], static_cast<uint8_t>(v >> 16));
    EXPECT_EQ(cache.loads(), 2);
}

// Each allocation of the crop failing in turn: the whole picture is kept
// (it draws the same), the failure's code does not leak out, and nothing
// is lost (the sanitized build checks for leaks).
TEST(PictureCrop, WithoutMemoryForTheCropTheWholePictureIsKept)
{
    for (const int bits : {8, 16}) {
        bool failed = true;
        int n = 1;
        for (; failed; ++n) {
            SCOPED_TRACE(testing::Message() << bits << " bits, allocation " << n);
            gx_dc *picture = gx_bmp_create(300, 250, bits, bits == 8 ? 256 : 0);
            ASSERT_NE(picture, nullptr);
            pages::PictureCache cache([](const std::string &) { return nullptr; }, 1 << 20,
                                      pages::CropSize{40, 30});
            gx_error_code = 0;
            failed = failing_alloc::run_failing(n, [&] { cache.keep("p", picture, 0); });
            EXPECT_EQ(gx_error_code, 0);
            const gx_dc *kept = cache.get("p");
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->width, failed ? 300 : 40);
            EXPECT_EQ(kept->bpp, bits);
            EXPECT_EQ(cache.loads(), 0);
        }
        EXPECT_GT(n, 4) << "the record, pixels and palette of the crop each failed";
    }
}

} // namespace

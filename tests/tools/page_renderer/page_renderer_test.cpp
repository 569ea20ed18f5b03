// The page renderer on a tiny data set of its own: each picture in its
// cell, a crossed-out cell and a line for each picture it cannot show, the
// query inked in its band, the answer's box marked, the icons drawn only
// when given; a picture cache that loads through its caller's loader, once
// per picture, and draws the pictures handed to it without loading them.
#include "tools/page_renderer/page_renderer.h"

#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "gx/tilesheet/tilesheet.h"
#include "tests/gx/test_files.h"
#include "tests/gx/tile_sheets.h"
#include "tests/support/screen_checks.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/png_writer.h"
#include "tools/image_loader/image_loader.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace screen_checks;

namespace {

using image_writers::Bytes;

// The colours of the pictures in cells 1 to 3.
const image_writers::Rgb kCellColours[] = {{200, 30, 30}, {30, 160, 40}, {40, 40, 200}};

// A BMP file of one colour, 24 bits per pixel.
Bytes flat_bmp(int width, int height, image_writers::Rgb colour)
{
    return image_writers::bmp24_file(width, height, [&](int, int) { return colour; });
}

template <size_t N>
void set_text(char (&field)[N], const char *text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// The screen shows a colour through its 16-bit pixels.
bool near(ScreenPixel shown, image_writers::Rgb meant)
{
    return std::abs(shown.r - meant.red) <= 8 && std::abs(shown.g - meant.green) <= 8 &&
           std::abs(shown.b - meant.blue) <= 8;
}

struct ScreenClose {
    void operator()(gx_dc *dc) const { gx_bmp_close(dc); }
};
using Screen = std::unique_ptr<gx_dc, ScreenClose>;

class PageRenderer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { font_ok_ = gx_set_font(pages::page_font()) == GX_OK; }

    void SetUp() override
    {
        ASSERT_EQ(mkdir(data_.file("pics").c_str(), 0755), 0);
        data_.put("pics/one.bmp", flat_bmp(120, 90, kCellColours[0]));
        data_.put("pics/two.jpg",
                  image_writers::jpeg_file(image_writers::flat_blocks(100, 100, {kCellColours[1]}),
                                           JCS_RGB, {}));
        data_.put("pics/three.bmp", flat_bmp(260, 260, kCellColours[2]));

        std::memset(&chapter_, 0, sizeof chapter_);
        chapter_.index = 1;
        set_text(chapter_.title, "Fruit");
        std::memset(&page_, 0, sizeof page_);
        page_.index = 1;
        set_text(page_.query, "Which one is red?");
        set_text(page_.path, "pics");
        set_text(page_.pic1, "one.bmp");
        set_text(page_.pic2, "two.jpg");
        set_text(page_.pic3, "three.bmp");
        set_text(page_.pic4, "gone.bmp");
        page_.ans = 3;
        page_.timeout = 30;
    }

    Screen render(gx_imagelist *icons = nullptr, std::vector<std::string> *missing = nullptr)
    {
        pages::PageRequest request{&chapter_, &page_, 1, 1, data_.path() + "/", icons};
        request.missing = missing;
        return Screen(pages::render_page(request));
    }

    static bool font_ok_;
    test_support::TempDir data_{"page-renderer"};
    wp_chapter chapter_;
    wp_page page_;
};

bool PageRenderer::font_ok_ = false;

TEST_F(PageRenderer, PicturesSitCentredInTheirCells)
{
    std::vector<std::string> missing;
    Screen screen = render(nullptr, &missing);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->width, pages::kScreenWidth);
    EXPECT_EQ(screen->height, pages::kScreenHeight);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const pages::Rect cell = pages::picture_cell(k);
        const int cx = (cell.x0 + cell.x1) / 2, cy = (cell.y0 + cell.y1) / 2;
        EXPECT_TRUE(near(pixel(screen.get(), cx, cy), kCellColours[k]));
    }
    // The 120 x 90 picture in its 260-pixel cell starts 70 pixels in from
    // the left and 85 from the top.
    const pages::Rect first = pages::picture_cell(0);
    const int y = first.y0 + 130, x = first.x0 + 130;
    EXPECT_TRUE(near(pixel(screen.get(), first.x0 + 70, y), kCellColours[0]));
    EXPECT_FALSE(near(pixel(screen.get(), first.x0 + 69, y), kCellColours[0]));
    EXPECT_TRUE(near(pixel(screen.get(), first.x0 + 189, y), kCellColours[0]));
    EXPECT_FALSE(near(pixel(screen.get(), first.x0 + 190, y), kCellColours[0]));
    EXPECT_TRUE(near(pixel(screen.get(), x, first.y0 + 85), kCellColours[0]));
    EXPECT_FALSE(near(pixel(screen.get(), x, first.y0 + 84), kCellColours[0]));
    EXPECT_TRUE(near(pixel(screen.get(), x, first.y0 + 174), kCellColours[0]));
    EXPECT_FALSE(near(pixel(screen.get(), x, first.y0 + 175), kCellColours[0]));
}

TEST_F(PageRenderer, APictureItCannotShowIsCrossedOutAndNamed)
{
    ASSERT_EQ(mkfifo(data_.file("pics/fifo.bmp").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(data_.file("pics/folder.bmp").c_str(), 0755), 0);
    data_.put("pics/text.bmp", {'n', 'o', 't', ' ', 'B', 'M'});
    const struct {
        const char *name;
        std::string line;
    } cases[] = {
        {"gone.bmp", "pics/gone.bmp: error 6 (cannot open the file for reading)"},
        {"fifo.bmp", "pics/fifo.bmp: error 6 (cannot open the file for reading)"},
        {"folder.bmp", "pics/folder.bmp: error 6 (cannot open the file for reading)"},
        {"text.bmp", "pics/text.bmp: error 7 (not a BMP file)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        set_text(page_.pic4, c.name);
        std::vector<std::string> missing;
        Screen screen = render(nullptr, &missing);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(missing, std::vector<std::string>{c.line});
        // The cross runs along the cell's diagonals.
        const pages::Rect cell = pages::picture_cell(3);
        EXPECT_TRUE(near(pixel(screen.get(), cell.x0 + 100, cell.y0 + 100), {200, 60, 60}));
        EXPECT_TRUE(near(pixel(screen.get(), cell.x1 - 100, cell.y0 + 100), {200, 60, 60}));
    }
    // Without a list to fill, the page is drawn all the same.
    EXPECT_NE(render(), nullptr);
}

TEST_F(PageRenderer, TheQueryIsInkedInItsBand)
{
    ASSERT_TRUE(font_ok_) << "cannot open the font " << pages::page_font();
    Screen with_query = render();
    set_text(page_.query, "");
    Screen without = render();
    ASSERT_NE(with_query, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_GT(count(with_query.get(), pages::query_band(), 0, dark), 100);
    EXPECT_EQ(count(without.get(), pages::query_band(), 0, dark), 0);
}

TEST_F(PageRenderer, OnlyTheAnswersBoxIsMarked)
{
    for (int answer : {1, 3, 4, 0}) {
        SCOPED_TRACE(answer);
        page_.ans = answer;
        Screen screen = render();
        ASSERT_NE(screen, nullptr);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(answer_marked(screen.get(), k), k + 1 == answer) << "box " << k + 1;
    }
}

TEST_F(PageRenderer, IconsAreDrawnOnlyWhenGiven)
{
    const std::string sheet = data_.file("icons.png");
    image_writers::write_png(sheet, gxtest::sheet_picture(128, 32, 32, 32));
    gx_imagelist *icons = gx_imagelist_create(sheet.c_str(), 32, 32);
    ASSERT_NE(icons, nullptr);
    Screen with_icons = render(icons);
    Screen without = render();
    gx_imagelist_close(icons);
    ASSERT_NE(with_icons, nullptr);
    ASSERT_NE(without, nullptr);

    // The star at the top left, the clock and the heart at the bottom.
    const struct {
        pages::Icon icon;
        int x, y;
    } places[] = {
        {pages::kIconStar, 16, 18}, {pages::kIconClock, 20, 746}, {pages::kIconHeart, 548, 746}};
    for (const auto &p : places) {
        SCOPED_TRACE(p.icon);
        EXPECT_TRUE(near(pixel(with_icons.get(), p.x + 16, p.y + 16), gxtest::tile_colour(p.icon)));
        EXPECT_TRUE(near(pixel(without.get(), p.x + 16, p.y + 16), {255, 255, 255}));
    }
    // The check mark above the answer's box.
    const pages::Rect box = pages::answer_box(page_.ans - 1);
    EXPECT_TRUE(near(pixel(with_icons.get(), box.x0 + 6 + 16, box.y0 - 36 + 16),
                     gxtest::tile_colour(pages::kIconCheck)));
}

// A loader that loads by name and notes each name it is asked for.
struct NotingLoader {
    std::vector<std::string> *asked;
    gx_dc *operator()(const std::string &path) const
    {
        asked->push_back(path);
        return pages::load_picture(path);
    }
};

TEST_F(PageRenderer, ACachesLoaderIsAskedOncePerPictureAndNeverForANameOutside)
{
    set_text(page_.pic3, "../../three.bmp"); // leaves the folder by its spelling
    std::vector<std::string> asked;
    pages::PictureCache cache(NotingLoader{&asked});
    pages::PageRequest request{&chapter_, &page_, 1, 1, data_.path() + "/", nullptr};
    request.pictures = &cache;
    std::vector<std::string> missing;
    request.missing = &missing;
    for (int run = 0; run < 2; ++run) {
        Screen screen(pages::render_page(request));
        ASSERT_NE(screen, nullptr);
        for (int k = 0; k < 2; ++k) {
            const pages::Rect cell = pages::picture_cell(k);
            EXPECT_TRUE(near(pixel(screen.get(), (cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2),
                             kCellColours[k]));
        }
    }
    const std::string dir = data_.path() + "/pics/";
    EXPECT_EQ(asked,
              (std::vector<std::string>{dir + "one.bmp", dir + "two.jpg", dir + "gone.bmp"}));
    EXPECT_EQ(cache.loads(), 3);
    EXPECT_EQ(missing, (std::vector<std::string>{
                           "pics/../../three.bmp: error 6 (cannot open the file for reading)",
                           "pics/gone.bmp: error 6 (cannot open the file for reading)",
                           "pics/../../three.bmp: error 6 (cannot open the file for reading)",
                           "pics/gone.bmp: error 6 (cannot open the file for reading)"}));
}

// What a caller hands the cache (a picture it decoded, a failure) is drawn
// as handed, and the loader is not asked for it.
TEST_F(PageRenderer, PicturesKeptByTheCallerAreDrawnWithoutLoading)
{
    std::vector<std::string> asked;
    pages::PictureCache cache(NotingLoader{&asked});
    const std::string dir = data_.path() + "/pics/";
    // one.bmp's place gets three.bmp's blue picture; two.jpg failed.
    cache.keep(dir + "one.bmp", image_loader::load_image((dir + "three.bmp").c_str()), 0);
    cache.keep(dir + "two.jpg", nullptr, 7);
    cache.keep(dir + "one.bmp", image_loader::load_image((dir + "one.bmp").c_str()),
               0); // held already
    pages::PageRequest request{&chapter_, &page_, 1, 1, data_.path() + "/", nullptr};
    request.pictures = &cache;
    std::vector<std::string> missing;
    request.missing = &missing;
    Screen screen(pages::render_page(request));
    ASSERT_NE(screen, nullptr);
    const pages::Rect first = pages::picture_cell(0);
    EXPECT_TRUE(near(pixel(screen.get(), first.x0 + 1 + 130, first.y0 + 130), kCellColours[2]));
    EXPECT_EQ(asked, (std::vector<std::string>{dir + "three.bmp", dir + "gone.bmp"}));
    EXPECT_EQ(missing, (std::vector<std::string>{
                           "pics/two.jpg: error 7 (not a BMP file)",
                           "pics/gone.bmp: error 6 (cannot open the file for reading)"}));
}

// Within a budget smaller than a picture, the picture is kept beside the
// others (the last such one), so that it is decoded once however many
// pages name it; smaller ones are kept within the budget.
TEST_F(PageRenderer, APictureLargerThanTheBudgetIsDecodedOnce)
{
    std::vector<std::string> asked;
    // three.bmp (260 x 260 at 24 bits) does not fit; one.bmp and the failure do.
    pages::PictureCache cache(NotingLoader{&asked}, 100 * 1024);
    set_text(page_.pic2, "one.bmp");
    pages::PageRequest request{&chapter_, &page_, 1, 1, data_.path() + "/", nullptr};
    request.pictures = &cache;
    for (int run = 0; run < 2; ++run) {
        Screen screen(pages::render_page(request));
        ASSERT_NE(screen, nullptr);
        const pages::Rect third = pages::picture_cell(2);
        EXPECT_TRUE(near(pixel(screen.get(), third.x0 + 130, third.y0 + 130), kCellColours[2]));
        EXPECT_LE(cache.kept_bytes(), 100u * 1024);
    }
    const std::string dir = data_.path() + "/pics/";
    EXPECT_EQ(asked,
              (std::vector<std::string>{dir + "one.bmp", dir + "three.bmp", dir + "gone.bmp"}));
}

TEST(PictureName, ThePagesPathComesFirstWhenItHasOne)
{
    wp_page page;
    std::memset(&page, 0, sizeof page);
    set_text(page.pic1, "a.bmp");
    set_text(page.pic4, "d.jpg");
    EXPECT_EQ(pages::picture_name(page, 0), "a.bmp");
    set_text(page.path, "fruit");
    EXPECT_EQ(pages::picture_name(page, 0), "fruit/a.bmp");
    EXPECT_EQ(pages::picture_name(page, 3), "fruit/d.jpg");
    EXPECT_STREQ(pages::picture_slot(page, 3), "d.jpg");
}

} // namespace

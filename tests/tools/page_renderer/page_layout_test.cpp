// text_place and text_width: the page's own labels fit the rooms the layout
// gives them, and a text is measured by the glyphs the page font draws.
#include "tools/page_renderer/page_renderer.h"

#include "gx/glyphtext/glyphtext.h"

#include <gtest/gtest.h>

namespace {

class PageLayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(gx_set_font(pages::page_font()), 0); }
    void TearDown() override { gx_set_font(nullptr); }
};

bool fits(pages::PageText which, const std::string &text, int k = 0)
{
    const pages::TextPlace place = pages::text_place(which, k);
    return place.x + pages::text_width(text) - 1 <= place.last_column;
}

TEST_F(PageLayout, MeasuresWithThePageFont)
{
    EXPECT_EQ(pages::text_width(""), 0);
    EXPECT_EQ(pages::text_width("Answer"), 6 * 8); // unifont: 8 columns a Latin letter
    EXPECT_EQ(pages::text_width("\xEC\x82\xAC\xEA\xB3\xBC"), 2 * 16); // two Hangul syllables
}

TEST_F(PageLayout, TheLabelsFitTheirRooms)
{
    EXPECT_TRUE(fits(pages::PageText::AnswerLabel, "Answer"));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(fits(pages::PageText::AnswerDigit, std::to_string(k + 1), k)) << k;
    EXPECT_TRUE(fits(pages::PageText::Counter, "999 / 999"));
    EXPECT_TRUE(fits(pages::PageText::TimeOut, pages::timeout_text(99999)));
}

TEST_F(PageLayout, RoomsEndAtTheNextElement)
{
    // 55 letters fit before the page counter, 56 do not.
    EXPECT_TRUE(fits(pages::PageText::Title, std::string(55, 'T')));
    EXPECT_FALSE(fits(pages::PageText::Title, std::string(56, 'T')));
    const pages::TextPlace query = pages::text_place(pages::PageText::Query);
    EXPECT_GT(query.x, pages::query_band().x0);
    EXPECT_LT(query.last_column, pages::query_band().x1);
    EXPECT_LT(pages::text_place(pages::PageText::TimeOut).last_column,
              pages::text_place(pages::PageText::AnswerLabel).x);
    EXPECT_LT(pages::text_place(pages::PageText::AnswerLabel).last_column, pages::answer_box(0).x0);
}

TEST(PageLayoutWithoutFont, MeasuresNothing)
{
    gx_set_font(nullptr);
    EXPECT_EQ(pages::text_width("Answer"), 0);
}

} // namespace

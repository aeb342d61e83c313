// Lines on paper drawn together: a page whose lines of one pen wait to go into one path
// looks as the page drawn line by line does (rendered by poppler), in less file; the lines
// waiting when a page is turned or the document ends land on their own page; a document
// let go draws none; lines beyond the page's clip are left out of the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/RasterDC.h"
#include "platform/testing/LineByLinePdf.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Oracle.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class PdfLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::InstallQtOffscreen();
        if (!platform::testing::HasPdfRenderer())
            ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
    }
    std::string Path(const std::string& name) const { return m_env.Path(name); }
    platform::testing::GreyPage Render(const std::string& pdf, int page)
    {
        return platform::testing::RenderGrey(pdf, page, 96, Path("page" + std::to_string(page)));
    }
    platform::testing::TestEnv m_env{"velmora-pdflines"};
};

// What a printed pattern is made of: point marks of one pen, outlines and seams in pens
// that change, dashed runs, wide pens with corners, clips and mappings changing between
// lines of one pen, fills and texts over lines drawn before them.
void Pattern(DC& dc)
{
    dc.SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    for (int i = 0; i < 30; ++i) {
        const int x = 20 + i * 12, y = 20;
        dc.MoveTo({x - 3, y - 3});
        dc.LineTo({x + 3, y - 3});
        dc.LineTo({x + 3, y + 3});
        dc.LineTo({x - 3, y + 3});
        dc.LineTo({x - 3, y - 3});
        // Pens changing from mark to mark, as coloured grade points do.
        dc.SelectPen({PS_SOLID, 0, i % 3 == 0 ? RGB(255, 0, 0) : RGB(0, 0, 0)});
    }
    // A wide pen around corners, a run of joined lines and one that leaves off.
    dc.SelectPen({PS_SOLID, 5, RGB(0, 0, 255)});
    const std::vector<Point> corner = {{40, 50}, {120, 50}, {120, 110}, {60, 90}};
    dc.MoveTo(corner[0]);
    dc.PolylineTo(std::span(corner).subspan(1));
    dc.MoveTo({150, 60});
    dc.LineTo({220, 100});
    // Dashes start afresh on every line, joined or not.
    dc.SelectPen({PS_DASH, 1, RGB(0, 0, 0)});
    dc.MoveTo({240, 50});
    for (int i = 1; i <= 6; ++i)
        dc.LineTo({240 + i * 23, 50 + (i % 2) * 40});
    dc.SelectPen({PS_DOT, 1, RGB(0, 128, 0)});
    dc.SetBkColor(RGB(200, 200, 0));
    dc.SetBkMode(OPAQUE);
    dc.Polyline({{240, 110}, {380, 110}, {380, 130}});
    dc.SetBkMode(TRANSPARENT);
    dc.Polyline({{240, 140}, {380, 140}});
    // One pen across a clip and a move of the origin.
    dc.SelectPen({PS_SOLID, 2, RGB(128, 0, 128)});
    dc.MoveTo({20, 150});
    dc.LineTo({200, 150});
    const Rect clip{60, 140, 140, 200};
    dc.SelectClipRect(&clip);
    dc.LineTo({20, 200});
    dc.SelectClipRect(nullptr);
    dc.SetViewportOrg({10, 10});
    dc.LineTo({200, 200});
    dc.SetViewportOrg({0, 0});
    // A fill and a text over lines drawn before them, then lines over them again.
    dc.SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    for (int y = 215; y < 280; y += 4)
        dc.Line({20, y}, {380, y});
    dc.FillRect({100, 220, 200, 260}, RGB(255, 255, 255));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 255, 255));
    dc.TextOut({230, 225}, "Velmora");
    dc.Line({100, 240}, {380, 240});
    // Lines that leave nothing on paper.
    dc.SetROP2(R2_NOT);
    dc.Line({20, 290}, {380, 290});
    dc.SetROP2(R2_COPYPEN);
}

TEST_F(PdfLinesTest, APageLooksAsItsLinesDrawnOneByOne)
{
    const std::string batched = Path("batched.pdf"), single = Path("single.pdf");
    ASSERT_TRUE(qt::RenderToPdf(batched, {400, 300}, Pattern));
    {
        platform::testing::LineByLinePdfDC dc(single, 400, 300, 96);
        ASSERT_TRUE(dc.IsOk());
        Pattern(dc);
        ASSERT_TRUE(dc.Finish());
    }
    const platform::testing::GreyPage a = Render(batched, 1), b = Render(single, 1);
    ASSERT_FALSE(a.Empty());
    long long dark = 0;
    for (unsigned char v : a.px)
        dark += v < 160;
    EXPECT_GT(dark, 2000) << "the pattern is drawn";
    // The fill covers the lines drawn before it, not the one after it.
    EXPECT_FALSE(a.Dark(150, 223));
    EXPECT_TRUE(a.Dark(150, 240));
    EXPECT_TRUE(a.Dark(150, 219));
    // The smoothing of edges differs by a few levels where lines meet.
    const platform::testing::PageDifference d = platform::testing::ComparePages(a, b, 48);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
    EXPECT_LT(fs::file_size(batched), fs::file_size(single));
}

// What a page of a pattern holds: point marks over all of it, outlines and dashed lines
// crossing the clip's edges, a wide pen whose round end reaches over the edge from just
// beyond it, and a piece far beyond the page.
void ClippedPattern(DC& dc)
{
    dc.SelectPen({PS_SOLID, 0, RGB(0, 0, 0)});
    for (int y = 10; y < 300; y += 15)
        for (int x = 10; x < 400; x += 15) {
            dc.MoveTo({x - 2, y - 2});
            dc.LineTo({x + 2, y - 2});
            dc.LineTo({x + 2, y + 2});
            dc.LineTo({x - 2, y + 2});
            dc.LineTo({x - 2, y - 2});
        }
    dc.MoveTo({20, 40});
    for (int i = 1; i <= 36; ++i)
        dc.LineTo({20 + i * 10, 40 + (i % 2) * 200});
    dc.SelectPen({PS_DASH, 1, RGB(0, 0, 255)});
    dc.Polyline({{30, 150}, {370, 160}, {370, 290}});
    dc.SelectPen({PS_SOLID, 9, RGB(255, 0, 0)});
    dc.Polyline({{40, 100}, {97, 100}});
    dc.Polyline({{200, 30}, {200, 77}});
    dc.Polyline({{390, 120}, {303, 120}});
    dc.SelectPen({PS_SOLID, 0, RGB(0, 128, 0)});
    dc.MoveTo({-900, -500});
    for (int i = 1; i <= 200; ++i)
        dc.LineTo({-900 + i * 3, -500 + (i % 7) * 5});
}

// Drawn within a clip rectangle, the page looks as the same lines drawn whole with what
// lies outside the rectangle painted over, and the document leaves out the lines that
// cannot show.
TEST_F(PdfLinesTest, LinesBeyondTheClipShowAsBeforeInLessFile)
{
    const Rect clip{100, 80, 300, 220};
    const std::string clipped = Path("clipped.pdf"), covered = Path("covered.pdf"), empty = Path("empty.pdf");
    ASSERT_TRUE(qt::RenderToPdf(clipped, {400, 300}, [&](DC& dc) {
        dc.SelectClipRect(&clip);
        ClippedPattern(dc);
    }));
    ASSERT_TRUE(qt::RenderToPdf(covered, {400, 300}, [&](DC& dc) {
        ClippedPattern(dc);
        const Color white = RGB(255, 255, 255);
        dc.FillRect({0, 0, 400, clip.top}, white);
        dc.FillRect({0, clip.bottom, 400, 300}, white);
        dc.FillRect({0, clip.top, clip.left, clip.bottom}, white);
        dc.FillRect({clip.right, clip.top, 400, clip.bottom}, white);
    }));
    ASSERT_TRUE(qt::RenderToPdf(empty, {400, 300}, [&](DC& dc) { dc.SelectClipRect(&clip); }));
    const platform::testing::GreyPage a = Render(clipped, 1), b = Render(covered, 1);
    ASSERT_FALSE(a.Empty());
    // The round ends from beyond the edge and the lines across it show.
    EXPECT_TRUE(a.Dark(100, 100));
    EXPECT_TRUE(a.Dark(200, 80));
    EXPECT_TRUE(a.Dark(299, 120, 200));
    EXPECT_FALSE(a.Dark(99, 100));
    const platform::testing::PageDifference d = platform::testing::ComparePages(a, b, 48);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
    // The marks and lines outside take no room: what shows is about a third of the page.
    const auto size = [](const std::string& f) { return double(fs::file_size(f)); };
    EXPECT_LT(size(clipped) - size(empty), 0.5 * (size(covered) - size(empty)));
}

TEST_F(PdfLinesTest, WaitingLinesStayOnTheirPage)
{
    const std::string pdf = Path("pages.pdf");
    {
        qt::PdfDC dc(pdf, 200, 200, 96);
        dc.Line({10, 50}, {190, 50});
        ASSERT_TRUE(dc.NewPage());
        dc.Line({10, 150}, {190, 150});
        ASSERT_TRUE(dc.Finish());
    }
    const platform::testing::GreyPage one = Render(pdf, 1), two = Render(pdf, 2);
    ASSERT_FALSE(one.Empty());
    ASSERT_FALSE(two.Empty());
    EXPECT_TRUE(one.Dark(100, 50));
    EXPECT_FALSE(one.Dark(100, 150));
    EXPECT_FALSE(two.Dark(100, 50));
    EXPECT_TRUE(two.Dark(100, 150));
}

TEST_F(PdfLinesTest, LinesWaitingInALetGoDocumentWriteNothing)
{
    const std::string pdf = Path("gone.pdf");
    {
        qt::PdfDC dc(pdf, 200, 200, 96);
        dc.Line({10, 50}, {190, 50});
        dc.Discard();
        EXPECT_FALSE(dc.NewPage());
    }
    EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PdfLinesTest, SvgDrawingsKeepTheirWaitingLines)
{
    const std::string svg = Path("lines.svg");
    ASSERT_TRUE(qt::RenderToSvg(svg, {200, 200}, [](DC& dc) {
        dc.MoveTo({10, 10});
        dc.LineTo({190, 10});
        dc.LineTo({190, 190});
    }));
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("190"), std::string::npos) << text.str();
}

}  // namespace

// The sample style's dimension labels keep their size in pixels whatever the zoom: Zoom
// All (and the fit when a style opens) holds every label inside the view, and the printed
// page holds every word of them inside the paper, as Print Preview shows it. Judged by the
// labels' drawn rectangles and the label colour's pixels in them, by the words pdftotext
// finds on the page and by the preview's pixels along the page's edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "patrona/testing/PrintedPages.h"
#include "platform/printdialog.h"
#include "platform/printpreview.h"
#include "platform/profile.h"
#include "platform/testing/Oracle.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/drawables/DrawDimArray.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using LabelFitScenarioTest = tailoratest::TailoraProgramTest;

struct DrawnLabel {
    std::string text;
    platform::Rect rect;
};

// Every label the last drawing put on the screen, with its text (the dimensions that draw
// no label, such as coincidences, left out).
std::vector<DrawnLabel> Labels(tailora::CTailoraDoc& doc)
{
    std::vector<DrawnLabel> labels;
    CDrawDimArray* dims = doc.m_data.GetDimensions();
    for (int i = 0; dims != nullptr && i < dims->GetSize(); ++i) {
        CDimension* dim = dims->GetDimension(i);
        CDrawDim* part = DrawPartOf(dim);
        if (part == nullptr || part->GetHidden() || part->GetLabelSuppressed())
            continue;
        CGenString name = dim->GetVarName();
        const char* text = static_cast<char*>(name);
        if (part->GetLabelRect().Width() > 0)
            labels.push_back({text != nullptr ? text : "", part->GetLabelRect()});
    }
    return labels;
}

int LabelColourPixels(const platform::Bitmap& view, const platform::Rect& r)
{
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, view.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, view.width); ++x)
            n += (view.pixels[size_t(y) * size_t(view.width) + size_t(x)] & 0xFFFFFFu) == 0x00FFE6u;
    return n;
}

TEST_F(LabelFitScenarioTest, ZoomAllHoldsEveryLabelInsideTheView)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> before;
    };
    const std::vector<Case> cases = {
        {"as opened", {}},
        {"Zoom All after two Zoom Outs", {{"View", "Zoom Out"}, {"View", "Zoom Out"}, {"View", "Zoom All"}}},
        {"Zoom All after the next piece", {{"View", "Next Piece"}, {"View", "Zoom All"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& item : c.before)
            ASSERT_TRUE(Choose(item)) << item.back();
        Pump();
        const platform::Bitmap view = GrabView();
        const std::vector<DrawnLabel> labels = Labels(*ActiveDoc());
        ASSERT_GE(labels.size(), 8u);
        bool skirtLength = false;
        for (const DrawnLabel& l : labels) {
            SCOPED_TRACE(l.text);
            skirtLength |= l.text == "SkirtLength";
            EXPECT_GE(l.rect.left, 0);
            EXPECT_GE(l.rect.top, 0);
            EXPECT_LE(l.rect.right, view.width);
            EXPECT_LE(l.rect.bottom, view.height);
            // The label is drawn where its rectangle says.
            EXPECT_GT(LabelColourPixels(view, l.rect), 0);
        }
        EXPECT_TRUE(skirtLength);
    }
}

TEST_F(LabelFitScenarioTest, ThePrintedPageHoldsEveryWordOfTheLabels)
{
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0)
        ORACLE_MISSING("pdftotext is not installed");
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 300);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    ASSERT_TRUE(Choose({"File", "Print..."}));
    std::string pdf;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".pdf")
            pdf = e.path().string();
    ASSERT_FALSE(pdf.empty()) << "nothing printed";

    const std::vector<printed::Word> words = printed::Words(pdf, 1, env.Path("words.html"));
    // A4 in points.
    const double width = 210 / 25.4 * 72, height = 297 / 25.4 * 72;
    bool skirtLength = false, length = false;
    for (const printed::Word& w : words) {
        SCOPED_TRACE(w.text);
        skirtLength |= w.text == "SkirtLength";
        length |= w.text == "40.03";
        EXPECT_GE(w.xMin, 0);
        EXPECT_GE(w.yMin, 0);
        EXPECT_LE(w.xMax, width);
        EXPECT_LE(w.yMax, height);
    }
    EXPECT_TRUE(skirtLength);
    EXPECT_TRUE(length);
}

// What is drawn in a column of the preview's page (not its white paper).
int DarkInColumn(const platform::Bitmap& b, const platform::Rect& page, int x)
{
    int n = 0;
    for (int y = page.top; y < page.bottom; ++y) {
        const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
        n += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 200;
    }
    return n;
}

TEST_F(LabelFitScenarioTest, PrintPreviewShowsNoLabelCutAtThePagesEdge)
{
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    // The construction lines run on to every edge.
    ASSERT_TRUE(Choose({"View", "Construction Lines"}));
    Pump();
    bool shown = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto* preview = dynamic_cast<platform::PrintPreviewWindow*>(&d);
        ASSERT_NE(preview, nullptr);
        const platform::Rect page = preview->PageRect(0);
        const platform::Bitmap pages = GrabWidgetOf(*preview->PagesWindow());
        ASSERT_GT(page.Width(), 100);
        // Something is drawn on the page, and nothing runs into its left or right edge.
        int drawn = 0;
        for (int x = page.left; x < page.right; ++x)
            drawn += DarkInColumn(pages, page, x);
        EXPECT_GT(drawn, 1000);
        for (int x : {page.left, page.left + 1, page.right - 2, page.right - 1})
            EXPECT_EQ(DarkInColumn(pages, page, x), 0)
                << "column " << x - page.left << " of " << page.Width();
        shown = true;
        d.SendCommand(platform::PrintPreviewWindow::IdClose);
    });
    ASSERT_TRUE(Choose({"File", "Print Preview"}));
    EXPECT_TRUE(shown);
}

}  // namespace

// File > Print as a person prints a style: the page goes to the printer of the settings
// (here a folder of PDF files), read back by pdftoppm at the page's own size: the view's
// visible world fills the page in the view's proportions; a printer that cannot take the
// page says so and leaves no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/testing/Oracle.h"
#include "platform/testing/PdfPages.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using PrintScenarioTest = tailoratest::TailoraProgramTest;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    double Width() const { return right - left + 1; }
    double Height() const { return bottom - top + 1; }
};

std::string PrintedPdf(const std::string& folder)
{
    std::string pdf;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".pdf")
            pdf = e.path().string();
    return pdf;
}

TEST_F(PrintScenarioTest, ThePrintedPageIsTheViewsWorldAtThePagesSize)
{
    if (!platform::testing::HasPdfRenderer())
        ORACLE_MISSING("pdftoppm is not installed");
    const std::string folder = env.Path("printed");
    std::filesystem::create_directories(folder);
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    platform::WriteProfileInt(platform::kVelmoraIni, "Printer", "Resolution", 300);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(main->QueryCommand(57607).enabled);

    // The construction lines off (they run on to every edge); then what the view shows:
    // the bounds of what is drawn on its white.
    ASSERT_TRUE(Choose({"View", "Construction Lines"}));
    Pump();
    const platform::Bitmap view = GrabView();
    Box shown;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            if ((view.pixels[size_t(y) * size_t(view.width) + size_t(x)] & 0xFFFFFFu) != 0xFFFFFFu)
                shown.Add(x, y);
    ASSERT_GT(shown.right, 0);

    ASSERT_TRUE(Choose({"File", "Print..."}));
    const std::string pdf = PrintedPdf(folder);
    ASSERT_FALSE(pdf.empty()) << "nothing printed";
    constexpr int kDpi = 72;
    const platform::testing::GreyPage page = platform::testing::RenderGrey(pdf, 1, kDpi, env.Path("page"));
    ASSERT_FALSE(page.Empty());
    // The A4 page at its size: 210 x 297 mm.
    EXPECT_NEAR(page.width, 210 / 25.4 * kDpi, 1.5);
    EXPECT_NEAR(page.height, 297 / 25.4 * kDpi, 1.5);
    Box printed;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.Dark(x, y, 250))
                printed.Add(x, y);
    ASSERT_GT(printed.right, 0) << "an empty page";
    // The view's world fills the page: the drawing takes the same share of the width as on
    // the screen (the page is taller than the view, so the width is what fits), and keeps
    // its proportions.
    EXPECT_NEAR(printed.Width() / page.width, shown.Width() / view.width, 0.03);
    EXPECT_NEAR(printed.Width() / printed.Height(), shown.Width() / shown.Height(), 0.05);
    // The view draws as before.
    EXPECT_EQ(ChangedPixels(GrabView(), view), 0);
}

TEST_F(PrintScenarioTest, APrinterThatCannotTakeThePageSaysSoAndLeavesNoFile)
{
    const std::string folder = env.Path("no such folder");
    platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", folder);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Print..."}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The style could not be printed.");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace

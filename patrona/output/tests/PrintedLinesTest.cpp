// The printed pattern on real PDF pages, whose lines of one pen go into one path, looks as
// the same print whose every line is drawn alone: the sample design's graded pieces with
// their point marks, notches, internal lines and texts, rendered by poppler page by page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/output/PatternPrinting.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/qt/RasterDC.h"
#include "platform/testing/LineByLinePdf.h"
#include "platform/testing/PdfPages.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/testing/Oracle.h"

namespace {

// Both prints of a test share the pieces, the board and the layout built here, so that the surface
// drawn on is the one thing that differs between them.
class PrintedLinesTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        if (!platform::testing::HasPdfRenderer())
            ORACLE_MISSING("pdftoppm (poppler-utils) is not installed");
        platform::testing::InstallQtOffscreen();
        InstallBoardHooks();
        BuildSampleDesign();
        CPieceArray& pieces = *Design().PieceArray;
        // The box starts inside out, so the first piece replaces all four limits.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int i = 0; i < pieces.GetSize(); ++i) {
            pieces.GetAt(i)->SetOnBoard(1);
            // The bounds are read after the recalculation, because the page layout below is
            // derived from them.
            pieces.GetAt(i)->Recalc(-1, 1, 0);
            double a, b, c, d;
            pieces.GetAt(i)->GetWorldBounds(a, b, c, d);
            // Both corners go into both the minimum and the maximum, so the result does not depend
            // on which corner the piece gives first.
            x0 = std::min({x0, a, c}), x1 = std::max({x1, a, c});
            y0 = std::min({y0, b, d}), y1 = std::max({y1, b, d});
        }
        board = std::make_unique<CBoard>();
        board->Create({0, 0, 1200, 800}, nullptr);
        // Two pages side by side over the pieces, cutting through them.
        layout.columns = 2, layout.rows = 1, layout.pageFrame = 1;
        // A margin of 2 is left on each side, and the width is halved over the two pages. Pieces
        // from x 0 to 96 give xMin -2, a page width of 50 and xMax 98, with the page border at 48
        // in the middle of the pieces.
        layout.xMin = x0 - 2, layout.yMin = y0 - 2;
        layout.pageWidth = (x1 - x0 + 4) / 2, layout.pageHeight = y1 - y0 + 4;
        layout.xMax = layout.xMin + 2 * layout.pageWidth, layout.yMax = layout.yMin + layout.pageHeight;
    }
    void TearDown() override
    {
        // The board goes before the base class takes down the state it was created on.
        board.reset();
        // The surface factory is global to the process; left in place, it would serve the prints
        // of later tests.
        platform::SetPdfSurfaceFactory({});
        PatronaTest::TearDown();
    }
    // The pattern printed into a folder of its own through the surfaces; the document written.
    std::string Print(const std::string& folder, const platform::PdfSurfaceFactory& surfaces)
    {
        // Each print needs a folder of its own: the search below returns the first PDF it meets
        // and could not tell two prints apart.
        std::filesystem::create_directories(env.Path(folder));
        platform::WriteProfileString(platform::kVelmoraIni, "Printer", "PrintToFolder", env.Path(folder));
        platform::SetPdfSurfaceFactory(surfaces);
        // One row of two columns makes two pages. A wrong count is noted but does not stop the
        // search for the document.
        EXPECT_EQ(PrintPattern(layout), 2);
        for (const auto& e : std::filesystem::directory_iterator(env.Path(folder)))
            if (e.path().extension() == ".pdf")
                return e.path().string();
        // No document gives an empty path, which the test asserts against before it renders
        // anything.
        return {};
    }
    std::unique_ptr<CBoard> board;
    PrintLayout layout;
};

TEST_F(PrintedLinesTest, PagesLookAsTheirLinesDrawnOneByOne)
{
    const std::string batched = Print("batched", platform::qt::PdfSurfaceOn<platform::qt::PdfDC>);
    const std::string single =
        Print("single", platform::qt::PdfSurfaceOn<platform::testing::LineByLinePdfDC>);
    ASSERT_FALSE(batched.empty());
    ASSERT_FALSE(single.empty());
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const platform::testing::GreyPage a =
            platform::testing::RenderGrey(batched, page, 300, env.Path("a"));
        const platform::testing::GreyPage b = platform::testing::RenderGrey(single, page, 300, env.Path("b"));
        ASSERT_FALSE(a.Empty());
        // Two blank pages would also compare as equal, so the page must first show enough pixels
        // darker than grey 160.
        long long dark = 0;
        for (unsigned char v : a.px)
            dark += v < 160;
        EXPECT_GT(dark, 5000) << "the page shows pieces";
        const platform::testing::PageDifference d = platform::testing::ComparePages(a, b, 48);
        EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
    }
    // The smaller file shows that lines really were gathered into shared paths. If both surfaces
    // drew line by line, the page comparison alone would still pass.
    EXPECT_LT(std::filesystem::file_size(batched), std::filesystem::file_size(single));
}

}  // namespace

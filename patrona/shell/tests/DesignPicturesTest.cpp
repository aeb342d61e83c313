// The pictures of pieces: the preview a saved design file keeps, and the picture and
// drawing a copy puts on the clipboard, judged by their pixels and their text.
#include <algorithm>
#include <string>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/shell/DesignPictures.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/shell/ShellServices.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/clipboard.h"
#include "platform/image.h"
#include "platform/testing/QtOffscreen.h"

namespace {

class DesignPicturesTest : public ProgramTest {
protected:
    void StartOnScreenWithPieces(int cells)
    {
        platform::testing::InstallQtOffscreen();
        Start("\"" + SamplePath() + "\"");
        for (int cell = 0; cell < cells; ++cell)
            ClickCell(cell);
    }
    static int Differing(const platform::Bitmap& b, uint32_t background)
    {
        return int(std::count_if(b.pixels.begin(), b.pixels.end(),
                                 [&](uint32_t p) { return (p & 0xFFFFFF) != (background & 0xFFFFFF); }));
    }
    // A colour as the pixels of a picture hold it (0xRRGGBB).
    static uint32_t Rgb(platform::Color c)
    {
        return (uint32_t(platform::GetRValue(c)) << 16) | (uint32_t(platform::GetGValue(c)) << 8) |
               uint32_t(platform::GetBValue(c));
    }
};

TEST(DesignPreviewWindow, IsTheBoardWindowMadeSquareAndWidened)
{
    const struct {
        double board[4];
        double square[4];
    } cases[] = {
        {{0, 0, 40, 10}, {-2, -17, 42, 27}},
        {{10, 10, 20, 50}, {-7, 8, 37, 52}},
        {{-5, -5, 5, 5}, {-5.5, -5.5, 5.5, 5.5}},
    };
    for (const auto& c : cases) {
        double out[4];
        PreviewWorldWindow(c.board, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(out[i], c.square[i], 1e-9) << i;
    }
}

TEST_F(DesignPicturesTest, ASaveKeepsAPreviewOfThePiecesOnTheBoard)
{
    StartOnScreenWithPieces(4);
    const std::string saved = env.Path("with-preview.dsn");
    ASSERT_EQ(SaveDesignTo(saved), 1);
    const std::vector<unsigned char> kept = DesignRecords().DesignPicture;
    ASSERT_FALSE(kept.empty());
    const auto picture = platform::LoadImageMemory(kept);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, DesignPreviewSide);
    EXPECT_EQ(picture->height, DesignPreviewSide);
    const uint32_t background = Rgb(ProgramColor(0));
    EXPECT_EQ(picture->pixels[0] & 0xFFFFFF, background);
    EXPECT_GT(Differing(*picture, background), 100);  // the outlines
    // The file carries it: a fresh read brings the same picture back.
    DesignRecords().DesignPicture.clear();
    OpenDesign(saved, 0);
    EXPECT_EQ(DesignRecords().DesignPicture, kept);
    main->DestroyWindow();
}

TEST_F(DesignPicturesTest, WithoutACurrentPieceOrAChosenPictureNothingIsBuilt)
{
    Start("\"" + SamplePath() + "\"");
    // Headless: no surface to draw on, the save goes on without a picture.
    ClickCell(0);
    DesignRecords().DesignPicture = {1, 2, 3};
    AnswerFileDialog(env.Path("headless.dsn"));
    ASSERT_EQ(OnSaveDesignAs(), 1);
    EXPECT_TRUE(DesignRecords().DesignPicture.empty());
    // A picture chosen in the design picture dialog stays as it is.
    DesignRecords().DesignPicture = {7, 7};
    DesignRecords().DesignPictureAutomatic = 0;
    ASSERT_EQ(OnSaveDesign(), 1);
    EXPECT_EQ(DesignRecords().DesignPicture, (std::vector<unsigned char>{7, 7}));
}

TEST_F(DesignPicturesTest, ACopyPutsAPictureAndADrawingOfThePieces)
{
    StartOnScreenWithPieces(2);
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    const auto png = platform::GetClipboardData(platform::kClipboardPictureFormat);
    ASSERT_TRUE(png.has_value());
    const auto picture = platform::LoadImageMemory(*png);
    ASSERT_TRUE(picture.has_value());
    const platform::Rect client = BoardViewState().BoardWindow->GetClientRect();
    EXPECT_GE(picture->width, client.Width() + 6);
    EXPECT_GE(picture->height, client.Height() + 6);
    EXPECT_GT(Differing(*picture, Rgb(ProgramColor(0))), 50);

    const auto svg = platform::GetClipboardData(platform::kClipboardVectorFormat);
    ASSERT_TRUE(svg.has_value());
    const std::string text(svg->begin(), svg->end());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_TRUE(text.find("<path") != std::string::npos || text.find("<polyline") != std::string::npos)
        << text;
    // The pieces' formats are there beside the pictures.
    EXPECT_TRUE(ClipboardHasPieces());
    // The drawing of all the pieces on the board holds more than that of one.
    CopyPiecesToClipboard(PieceScopeBoard, 0);
    const auto all = platform::GetClipboardData(platform::kClipboardVectorFormat);
    ASSERT_TRUE(all.has_value());
    EXPECT_GT(all->size(), svg->size());
    main->DestroyWindow();
}

}  // namespace

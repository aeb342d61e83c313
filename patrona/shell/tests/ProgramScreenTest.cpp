// The program on Qt's off-screen platform: the main window as it shows, judged by its pixels.
#include <stdexcept>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/testing/ProgramTest.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

TEST_F(ProgramScreenTest, PiecesShowInTheBarAndOnTheBoard)
{
    Start(SamplePath());
    const platform::Bitmap before = Grab();
    ASSERT_FALSE(before.IsNull());
    for (int cell = 0; cell < GetGroupCount(); ++cell)
        ClickCell(cell);
    const platform::Bitmap after = Grab();
    EXPECT_GT(InkPixels(before), 200);           // the thumbnails, their labels, the menus
    EXPECT_GT(ChangedPixels(before, after), 500);  // the outlines on the board
    main->DestroyWindow();
}

TEST_F(ProgramScreenTest, AFailedPaintKeepsTheDesignAndTheWindow)
{
    Start(SamplePath());
    ClickCell(0);
    Design().DocumentModified = 1;
    BoardHooks().DrawContents = [](CViewTransform&) { throw std::runtime_error("no paint"); };
    BoardWindow->Invalidate(false);
    const platform::Bitmap shot = Grab();
    EXPECT_FALSE(shot.IsNull());
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_TRUE(main->IsWindow());
    main->DestroyWindow();
}

}  // namespace

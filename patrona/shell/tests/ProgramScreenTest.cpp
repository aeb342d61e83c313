// The program on Qt's off-screen platform: the main window as it shows, judged by its pixels.
#include <stdexcept>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/SizesSheet.h"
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

// The grading bar's Sizes button opens the sizes sheet; the first size dragged below the
// last in its grid moves there in the design, the base size going with its row.
TEST_F(ProgramScreenTest, ASizeDraggedInTheSizesSheetMovesInTheDesign)
{
    Start(SamplePath());
    ASSERT_TRUE(main->UserCommand(8232));  // the grading bar
    Pump();
    ASSERT_EQ(Design().SizeCount, 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(Design().SizeTable[i].GetName());
    const std::string base = names[static_cast<std::size_t>(Design().BaseSizeIndex)];
    bool dragged = false;
    AnswerDialog([&](platform::Dialog& d) {
        auto& sheet = dynamic_cast<CSizesMasterDlg&>(d);
        dragged = platform::qt::DragGridRows(*sheet.SizesPage().Grid().Control(), 1, 1, 4);
        d.SendCommand(platform::IDOK);
    });
    platform::Window* sizes = GradeDialogBar()->GetDlgItem(gradebar::Sizes);
    ASSERT_NE(sizes, nullptr);
    ASSERT_TRUE(platform::qt::SendMouse(*sizes, platform::MouseEvent::LDown, {4, 4}, platform::MK_LBUTTON));
    ASSERT_TRUE(platform::qt::SendMouse(*sizes, platform::MouseEvent::LUp, {4, 4}));
    Pump();
    EXPECT_TRUE(dragged);
    std::vector<std::string> now;
    for (int i = 0; i < Design().SizeCount; ++i)
        now.push_back(Design().SizeTable[i].GetName());
    EXPECT_EQ(now, (std::vector<std::string>{names[1], names[2], names[0]}));
    EXPECT_EQ(Design().SizeTable[Design().BaseSizeIndex].GetName(), base);
    main->DestroyWindow();
}

}  // namespace

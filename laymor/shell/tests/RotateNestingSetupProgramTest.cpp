// Piece > Rotate and Nesting > AutoNesting Setup in the running program: all pieces turned
// left and back right by 90 degrees with their placed copies kept on their centres, and
// the nesting set-up choosing the algorithm and its options.
#include <cmath>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/shell/NestingSetup.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "laymor/testing/MarkerTest.h"

namespace {

using laymor::Marker;

// Drives the rotation and nesting set-up dialogs through the program's menus and checks the marker
// state they leave. Each test starts from a sheet with a single placed piece, 40 wide and 10 high.
// A dialog's answer is registered before the menu command that opens it, and its lambda then works
// the controls by id. What the dialog shows is checked inside the lambda, what it stored after the
// command has returned.
class RotateNestingSetupProgramTest : public laymortest::LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
        laymortest::SetSheet(200, 100);
        laymortest::AddStyle("Shirt", 1, 1);
        laymor::PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 40, 10));
        piece->styleIndex = 0;
        piece->sizeIndex = 0;
        piece->quantity = 1;
        laymor::UpdateItemBounds(laymortest::PlacePiece(piece, 50, 40), 0);
    }
    // The direction command does the turning while the dialog stays open, so the closing Cancel
    // doesn't undo it. A failed ASSERT here returns from this helper alone; the test that called
    // it goes on.
    void Rotate(int button, const char* angle, int direction)
    {
        AnswerDialog([=](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Rotation By Angle");
            for (int id : {4650, 4651, 4652, 4653})
                d.CheckDlgButton(id, id == button ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SetDlgItemText(1800, angle);
            d.SendCommand(direction);
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"Piece", "Rotate..."}));
    }
};

TEST_F(RotateNestingSetupProgramTest, AllPiecesTurnAboutTheirCentresAndBack)
{
    const laymor::PlacedItem before = *laymor::ItemAt(0);
    Rotate(4653, "90", 1801);
    const laymor::PlacedItem* item = laymor::ItemAt(0);
    // A quarter turn: 10 wide and 40 high, on the same centre.
    EXPECT_NEAR(item->maxX - item->minX, 10.0, 1e-6);
    EXPECT_NEAR(item->maxY - item->minY, 40.0, 1e-6);
    // Keeping the centre moves the corner: going from 40 by 10 to 10 by 40, minX rises by 15 and
    // minY falls by 15.
    EXPECT_NEAR((item->minX + item->maxX) / 2, (before.minX + before.maxX) / 2, 1e-6);
    EXPECT_NEAR((item->minY + item->maxY) / 2, (before.minY + before.maxY) / 2, 1e-6);
    EXPECT_EQ(Marker().MarkerModified, 1);
    Rotate(4653, "90", 1802);
    // The pointer taken after the first turn is read again, so this relies on the item keeping its
    // place in the marker's storage.
    EXPECT_NEAR(item->maxX - item->minX, 40.0, 1e-6);
    EXPECT_NEAR(item->minX, before.minX, 1e-6);
    EXPECT_NEAR(item->minY, before.minY, 1e-6);
    // The right turn leaves 90, not -90: the direction isn't part of the remembered angle.
    EXPECT_DOUBLE_EQ(laymor::NestingSetup().LastRotationAngle, 90.0);
}

TEST_F(RotateNestingSetupProgramTest, TinyAngleDoesNothing)
{
    const laymor::PlacedItem before = *laymor::ItemAt(0);
    Rotate(4653, "0.0005", 1801);
    // The tolerance is tight enough to notice such a turn: 0.0005 degrees is about 8.7e-6 radians,
    // which would widen the 40 by 10 box by nearly 9e-5.
    EXPECT_NEAR(laymor::ItemAt(0)->maxX - laymor::ItemAt(0)->minX, before.maxX - before.minX, 1e-9);
    EXPECT_DOUBLE_EQ(laymor::NestingSetup().LastRotationAngle, 0.0);
}

TEST_F(RotateNestingSetupProgramTest, NestingSetupChoosesTheAlgorithm)
{
    laymor::MarkerFile().NestingMethod = 4;
    AnswerDialog([](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Automatic Nesting Setup");
        // Without the outside nester its choice is hidden and 4 shows as Standard, Quick.
        EXPECT_FALSE(d.GetDlgItem(4476)->IsWindowVisible());
        // The dialog ends where the hidden choice began; the groups keep equal margins.
        const int width = d.GetDlgItem(4476)->GetWindowRect().left;
        EXPECT_EQ(d.GetClientRect().Width(), width);
        for (int group : {4565, 4566}) {
            const platform::Rect r = d.GetDlgItem(group)->GetWindowRect();
            // In numbers: in a dialog 300 wide, a group starting at 10 has to end at 290.
            EXPECT_EQ(width - r.right, r.left) << group;
        }
        // As it shows: no wider than its new width.
        const platform::Bitmap shown = GrabOf(d);
        EXPECT_GT(shown.width, 0);
        EXPECT_LE(shown.width, width);
        EXPECT_EQ(d.IsDlgButtonChecked(4474), platform::BST_CHECKED);
        EXPECT_EQ(d.IsDlgButtonChecked(4472), platform::BST_CHECKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "AutoNesting Setup..."}));
    EXPECT_EQ(laymor::MarkerFile().NestingMethod, 1) << "the opening's change stays after Cancel";
    AnswerDialog([](platform::Dialog& d) {
        d.CheckDlgButton(4474, platform::BST_UNCHECKED);
        d.CheckDlgButton(4475, platform::BST_CHECKED);
        // Stands for the user's click on 4475, which setting the check marks doesn't send; 4473
        // has to be enabled after it.
        d.SendCommand(4475);
        EXPECT_TRUE(d.GetDlgItem(4473)->IsWindowEnabled());
        d.CheckDlgButton(4473, platform::BST_CHECKED);
        d.CheckDlgButton(4471, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Nesting", "AutoNesting Setup..."}));
    EXPECT_EQ(laymor::MarkerFile().NestingMethod, 2);
    EXPECT_EQ(laymor::MarkerFile().UnlimitedLength, 1);
    EXPECT_EQ(laymor::MarkerFile().UnifyOrientationInBundles, 1);
}

TEST_F(RotateNestingSetupProgramTest, WithTheOutsideNesterTheDialogKeepsItsWidth)
{
    // Has to be set before the dialog opens, because the answer checks the layout it opens with.
    laymor::NestingSetup().OutsideNesterEnabled = 1;
    int narrowed = -1, full = -1;
    AnswerDialog([&](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(4476)->IsWindowVisible());
        full = d.GetDlgItem(4594)->GetWindowRect().right;
        narrowed = d.GetClientRect().Width();
        // The left edge of 4476 is where the narrowed dialog of the test above ends, so a wider
        // picture shows that this side wasn't cut off.
        EXPECT_GT(GrabOf(d).width, d.GetDlgItem(4476)->GetWindowRect().left) << "it shows the nester's side";
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Nesting", "AutoNesting Setup..."}));
    EXPECT_GE(narrowed, full) << "the nester's path stays inside the dialog";
}

}  // namespace

// The grade dialog bar shown once under the offscreen Qt backend: it comes up as a
// docking bar with its grid filled, and its picture is not blank.

#include <cstdlib>
#include <set>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

class GradeDialogQtTest : public PatronaTest {};

TEST_F(GradeDialogQtTest, BarShowsItsGridOnScreen)
{
    platform::testing::InstallQtOffscreen();
    Design().SizeCount = 5;
    Design().BaseSizeIndex = 2;
    for (int k = 0; k < 5; ++k) {
        Design().SizeTable[k].SetName(("S" + std::to_string(k)).c_str());
        Design().SizeTable[k].colour = platform::RGB(40 * k, 200 - 30 * k, 120);
    }
    Celement* piece = PieceBuilder({{0, 0}, {0, 10}, {10, 5}}).Current().Add();
    piece->GetPointAt(0)->SetDX(4, 1.25);
    CgradeDialog* bar = CreateGradeDialogBar(nullptr);
    ASSERT_NE(bar, nullptr);
    SelectContourPointRange(piece->GetPointAt(0), piece->GetPointAt(0));
    EXPECT_EQ(bar->Grid().GetValueRowCol(5, gradegrid::XCol), "1.25");
    for (int i = 0; i < 30; ++i)
        platform::PumpMessages();
    if (const char* dir = std::getenv("VELMORA_SHOT_DIR"))
        platform::qt::SaveWindowPng(*bar, std::string(dir) + "/gradebar.png");
    const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(*bar);
    ASSERT_TRUE(shot.has_value());
    EXPECT_GT(shot->width, 100);
    EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 8u);
    // The grid control holds the rows: header and five sizes.
    EXPECT_EQ(bar->GetDlgItem(gradebar::GridId)->GetCount(), 6);
    DestroyGradeDialogBar();
    platform::PumpMessages();
    platform::headless::Install();
}

}  // namespace

// The size-matching dialog: what it shows, what it presets, and what its answer does to
// a merge; driven headless and shown once under the offscreen Qt backend.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "patrona/dialogs/SizeMatchDlg.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using Names = std::vector<std::string>;

// Copies the rows of a list box into strings so that a whole list is compared at once. An id with
// no control gives an empty vector, because the null test sits in the loop condition.
std::vector<std::string> Items(const platform::Window& dlg, int id)
{
    std::vector<std::string> items;
    const platform::Window* list = dlg.GetDlgItem(id);
    for (int i = 0; list && i < list->GetCount(); ++i)
        items.push_back(list->GetItemText(i));
    return items;
}

class SizeMatchDlgTest : public PatronaTest {
protected:
    // Builds the input of a dialog. The second set is empty unless given, and no base can be
    // passed for it; the on-screen test sees its first name starred.
    static CSizeMatchLists Lists(const Names& c1, int cb1, const Names& i1, int ib1, const Names& c2 = {},
                                 const Names& i2 = {})
    {
        CSizeMatchLists l;
        l.current1 = c1;
        l.currentBase1 = cb1;
        l.incoming1 = i1;
        l.incomingBase1 = ib1;
        l.current2 = c2;
        l.incoming2 = i2;
        return l;
    }
};

// DefaultRadio is static and works from the mode and the four counts alone, so the rule for the
// preset is tested without opening a dialog.
TEST(SizeMatchDlgPreset, DefaultRadioFollowsModeAndCounts)
{
    constexpr int Keep = CSizeMatchDlg::KeepCurrentRadio, Merge = CSizeMatchDlg::MergeNamesRadio;
    const struct {
        int mode, c1, i1, c2, i2, radio;
    } cases[] = {
        {SizeMatchKeepCurrent, 3, 5, 0, 0, Keep}, {SizeMatchMergeNames, 3, 3, 1, 2, Merge},
        {SizeMatchReorder, 3, 3, 0, 0, Keep},   // equal first-set counts
        {SizeMatchReorder, 3, 5, 1, 2, Keep},   // second-set counts differ
        {SizeMatchReorder, 3, 5, 2, 2, Merge},  // first counts differ, second equal
    };
    // The failure text runs mode, c1 and i1 together and leaves out c2 and i2. The last two rows
    // both hold Reorder with 3 and 5, so they print the same text.
    for (const auto& c : cases)
        EXPECT_EQ(CSizeMatchDlg::DefaultRadio(c.mode, c.c1, c.i1, c.c2, c.i2), c.radio)
            << c.mode << c.c1 << c.i1;
}

TEST_F(SizeMatchDlgTest, ShowsBothSetsWithTheirBasesAndReturnsTheChoice)
{
    // The lists are uneven on purpose: the incoming base 7 lies outside a list of two, and only
    // the current side has a second set.
    const CSizeMatchLists lists = Lists({"S", "M", "L"}, 1, {"36", "38"}, 7, {"A", "B"}, {});
    CSizeMatchDlg dlg(lists);
    dlg.SetMode(SizeMatchMergeNames);
    // The expectations sit inside the handler and would be skipped without a failure if no dialog
    // ran; this flag shows that one did.
    bool ran = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        ran = true;
        // The base row starts with a star and a space, the others with three spaces. Base 1
        // therefore stars M.
        EXPECT_EQ(Items(d, CSizeMatchDlg::CurrentFirstList), (Names{"   S", "* M", "   L"}));
        // A base index beyond the list is taken as 0.
        EXPECT_EQ(Items(d, CSizeMatchDlg::IncomingFirstList), (Names{"* 36", "   38"}));
        EXPECT_EQ(d.GetDlgItem(CSizeMatchDlg::IncomingFirstList)->GetCurSel(), 0);
        EXPECT_EQ(d.GetDlgItemText(CSizeMatchDlg::CurrentFirstCount), "3");
        EXPECT_EQ(d.GetDlgItemText(CSizeMatchDlg::CurrentSecondCount), "2");
        // A list with no names is hidden, yet the check box stays enabled because one side having
        // a second set is enough.
        EXPECT_FALSE(d.GetDlgItem(CSizeMatchDlg::IncomingSecondList)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(CSizeMatchDlg::DropSecondSetCheck)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(CSizeMatchDlg::MergeNamesRadio), platform::BST_CHECKED);
        // A choice puts every list of two or more sizes back on its base.
        d.GetDlgItem(CSizeMatchDlg::CurrentFirstList)->SetCurSel(2);
        // The command stands for a click on the radio. It moves the selection from row 2 back to
        // base row 1 and clears the preset radio.
        d.SendCommand(CSizeMatchDlg::TakeIncomingRadio);
        EXPECT_EQ(d.GetDlgItem(CSizeMatchDlg::CurrentFirstList)->GetCurSel(), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(CSizeMatchDlg::MergeNamesRadio), platform::BST_UNCHECKED);
        // Only the check state is set, with no command sent for it, and the answer read after OK
        // must still hold it.
        d.CheckDlgButton(CSizeMatchDlg::DropSecondSetCheck, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDOK);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(dlg.GetMode(), SizeMatchTakeIncoming);
    EXPECT_EQ(dlg.GetDropSecondSet(), 1);
}

TEST_F(SizeMatchDlgTest, WithoutASecondSetItsControlsAreOffAndKeepCurrentBarsMerging)
{
    // Both first sets have two sizes and neither side has a second one, so merging is barred here
    // by the mode and not by a difference in counts.
    const CSizeMatchLists lists = Lists({"S", "M"}, 0, {"L", "XL"}, 0);
    CSizeMatchDlg dlg(lists);
    dlg.SetMode(SizeMatchKeepCurrent);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        for (int id : {CSizeMatchDlg::CurrentSecondList, CSizeMatchDlg::IncomingSecondList,
                       CSizeMatchDlg::CurrentSecondCount, CSizeMatchDlg::IncomingSecondCount})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;
        EXPECT_FALSE(d.GetDlgItem(CSizeMatchDlg::DropSecondSetCheck)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CSizeMatchDlg::MergeNamesRadio)->IsWindowEnabled());
        EXPECT_EQ(d.IsDlgButtonChecked(CSizeMatchDlg::KeepCurrentRadio), platform::BST_CHECKED);
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(dlg.IsAccepted(), 0);
}

TEST_F(SizeMatchDlgTest, AMergeAsksThroughTheDialogAndFollowsItsAnswer)
{
    // This has to come before the merge, which then asks through the dialog and so reaches the
    // handler pushed in each round.
    InstallSizeMatchDialog();
    Design().SizeCount = 2;
    Design().BaseSizeIndex = 0;
    Design().SizeTable[0].SetName("S");
    Design().SizeTable[1].SetName("M");
    Design().PieceArray->AddPiece(new Celement(nullptr));
    // The design is not reset between the rows, so the cancelled case must come first: it leaves S
    // and M in place, while the merged case replaces them.
    const struct {
        // Either IDCANCEL, which is sent alone, or the id of a radio, which is sent first and
        // followed by OK.
        int button;
        SizeMatchRun run;
        Names table;
    } cases[] = {
        {platform::IDCANCEL, SizeMatchRun::Cancelled, {"S", "M"}},
        {CSizeMatchDlg::TakeIncomingRadio, SizeMatchRun::Merged, {"L", "XL", "XXL"}},
    };
    for (const auto& c : cases) {
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            if (c.button != platform::IDCANCEL)
                d.SendCommand(c.button);
            d.SendCommand(c.button == platform::IDCANCEL ? platform::IDCANCEL : platform::IDOK);
        });
        CSizeMatchLists lists;
        lists.incoming1 = {"L", "XL", "XXL"};
        // The callback ignores its flag and returns 0; with that result the accepted dialog ends
        // the run as Merged.
        EXPECT_EQ(MergeWithSizeMatching(lists, [](bool) { return 0; }), c.run);
        Names table;
        // Reading up to SizeCount checks the count as well as the names: it stays 2 after Cancel
        // and becomes 3 after the merge.
        for (int i = 0; i < Design().SizeCount; ++i)
            table.emplace_back(Design().SizeTable[i].GetName());
        EXPECT_EQ(table, c.table);
    }
}

TEST_F(SizeMatchDlgTest, OnScreenTheChoiceIsReadFromTheControls)
{
    platform::testing::InstallQtOffscreen();
    // The first sets count 3 and 4 and the second sets 1 and 2. Since the second counts differ,
    // Reorder falls back to the keep-current radio, as in the preset table above.
    const CSizeMatchLists lists = Lists({"S", "M", "L"}, 1, {"S", "M", "L", "XL"}, 1, {"A"}, {"A", "B"});
    CSizeMatchDlg dlg(lists);
    dlg.SetMode(SizeMatchReorder);
    ASSERT_TRUE(dlg.CreateModeless(nullptr));
    // Showing and painting happen through messages, so a few rounds are pumped before the window
    // is grabbed.
    for (int i = 0; i < 10; ++i)
        platform::PumpMessages();
    const std::optional<platform::Bitmap> shot = platform::qt::GrabWindow(dlg);
    ASSERT_TRUE(shot.has_value());
    // A window that painted nothing would be one flat colour; more than four distinct pixel values
    // means that controls and text were drawn.
    EXPECT_GT(std::set<uint32_t>(shot->pixels.begin(), shot->pixels.end()).size(), 4u);
    EXPECT_EQ(Items(dlg, CSizeMatchDlg::IncomingSecondList), (Names{"* A", "   B"}));
    EXPECT_TRUE(dlg.GetDlgItem(CSizeMatchDlg::IncomingSecondList)->IsWindowVisible());
    EXPECT_EQ(dlg.IsDlgButtonChecked(CSizeMatchDlg::KeepCurrentRadio), platform::BST_CHECKED);
    // No modal loop runs here, so the commands go straight to the dialog and its answer can be
    // read while the window still exists.
    dlg.SendCommand(CSizeMatchDlg::MergeNamesRadio);
    dlg.SendCommand(platform::IDOK);
    EXPECT_EQ(dlg.IsAccepted(), 1);
    EXPECT_EQ(dlg.GetMode(), SizeMatchMergeNames);
    EXPECT_EQ(dlg.GetDropSecondSet(), 0);
    // The window is destroyed and its last messages pumped while the Qt backend is still
    // installed; only then does the headless one come back for the tests that follow.
    dlg.DestroyWindow();
    platform::PumpMessages();
    platform::headless::Install();
}

}  // namespace

// The coordinate entry dialog and the repeat-entry dialog played by scripts: fields kept
// in step, the skip switch, unreadable fields refused at OK, the live count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "patrona/commands/MasterPlacement.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"

namespace {

// Plays the user in the modal coordinate and repeat-entry dialogs and checks the point, the count
// and the switch they leave behind. A handler is queued before the dialog runs and receives it
// once it is open. Type sets a field's text and then sends EN_CHANGE itself, the notice on which
// the dialog reads the field and updates the others. Length units and placement switches are
// global, so each test sets the ones it needs before opening a dialog.
void Type(platform::Window& w, int id, const std::string& text)
{
    w.SetDlgItemText(id, text);
    w.SendCommand(id, platform::EN_CHANGE);
}

class CoordinateEntryDlgTest : public PatronaTest {
protected:
    // The script plays the user; a dialog it leaves open is confirmed.
    static int Run(Cpoint_type& point, int force, const std::function<void(platform::Dialog&)>& script,
                   int* modified = nullptr)
    {
        // Queued before the dialog starts, because DoCoordinateDialog returns only after the
        // dialog has ended. That also keeps the captured references valid while the handler runs.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            script(d);
            // A script that ended the dialog itself, for example by Cancel, must not be followed
            // by an OK.
            if (!d.ModalEnded())
                d.SendCommand(platform::IDOK);
        });
        return DoCoordinateDialog(point, nullptr, "Move", force, modified);
    }
};

TEST_F(CoordinateEntryDlgTest, FieldsKeepInStepAndMoveThePoint)
{
    struct Case {
        const char* name;
        double x0, y0;
        std::vector<std::pair<int, const char*>> typed;
        double x, y;
        const char* distance;
        const char* angle;
    };
    using D = CCoordinateEntryDlg;
    // From (3, 4) a distance of 10 keeps the direction, then an angle of 90 keeps the distance:
    // (0, 10). For (3, -4) the distance is 5 and the angle atan2(-4, 3), about -53.1 degrees. A
    // typed field keeps its text as typed ("90", "2,5"); computed angles show one decimal.
    const Case cases[] = {
        {"the origin", 0, 0, {}, 0, 0, "0", "0.0"},
        {"distance and angle", 3, 4, {{D::DistanceField, "10"}, {D::AngleField, "90"}}, 0, 10, "10", "90"},
        {"x and y", 0, 0, {{D::XField, "3"}, {D::YField, "-4"}}, 3, -4, "5", "-53.1"},
        {"a decimal comma in a length", 1, 0, {{D::DistanceField, "2,5"}}, 2.5, 0, "2,5", "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cpoint_type p(c.x0, c.y0);
        // Starting at -1 shows that the dialog really writes the flag: 0 without an edit, 1 after
        // one.
        int modified = -1;
        std::string distance, angle;
        EXPECT_EQ(Run(
                      p, 0,
                      [&](platform::Dialog& d) {
                          EXPECT_EQ(d.GetWindowText(), "Move");
                          for (const auto& [id, text] : c.typed)
                              Type(d, id, text);
                          distance = d.GetDlgItemText(D::DistanceField);
                          angle = d.GetDlgItemText(D::AngleField);
                      },
                      &modified),
                  platform::IDOK);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_NEAR(p.y, c.y, 1e-9);
        EXPECT_EQ(distance, c.distance);
        EXPECT_EQ(angle, c.angle);
        EXPECT_EQ(modified, c.typed.empty() ? 0 : 1);
    }
}

TEST_F(CoordinateEntryDlgTest, InchesAreStoredAsCentimetres)
{
    // Unit 3 is inches; the point itself stays in centimetres, so 1 becomes 2.54.
    LengthUnits().linear = 3;
    Cpoint_type p;
    Run(p, 0, [](platform::Dialog& d) { Type(d, CCoordinateEntryDlg::XField, "1"); });
    EXPECT_NEAR(p.x, 2.54, 1e-9);
}

TEST_F(CoordinateEntryDlgTest, AnUnreadableFieldIsNeverTakenForZero)
{
    using D = CCoordinateEntryDlg;
    // The comma that a length accepts is refused in the angle field.
    for (const auto& [field, text] : std::vector<std::pair<int, const char*>>{
             {D::XField, "abc"}, {D::DistanceField, ""}, {D::AngleField, "12,5"}}) {
        SCOPED_TRACE(text);
        // Drops the message boxes of the round before, so that the count of one below belongs to
        // this field alone.
        platform::headless::Reset();
        Cpoint_type p(3, 4);
        bool stayedOpen = false;
        // The first OK must be refused and leave the dialog open; Run sends the second one after
        // the field has been given a readable 3.
        const int result = Run(p, 0, [&](platform::Dialog& d) {
            Type(d, field, text);
            d.SendCommand(platform::IDOK);
            stayedOpen = !d.ModalEnded();
            // Once the field reads again, OK closes.
            Type(d, field, "3");
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(platform::headless::MessageBoxes().size(), 1u);
        EXPECT_NE(platform::headless::MessageBoxes()[0].text.find(text), std::string::npos);
        EXPECT_EQ(result, platform::IDOK);
        // Only a typed x can be compared directly; a new distance or angle moves x by way of the
        // direction.
        if (field == D::XField) {
            EXPECT_NEAR(p.x, 3, 1e-9);
        }
    }
}

TEST_F(CoordinateEntryDlgTest, TheSkipSwitchAndItsBox)
{
    // Skipped: no dialog, the point as it was.
    PlacementSwitches().SkipCoordinateDialog = 1;
    Cpoint_type p(1, 2);
    // This answer must stay in the queue: one handler still pending proves that no dialog opened,
    // and the result 1 is not the 2 its Cancel would give.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    EXPECT_EQ(DoCoordinateDialog(p, nullptr, nullptr, 0), 1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    platform::headless::Reset();
    // Forced over the switch: the box is hidden and OK keeps the switch.
    bool hidden = false;
    // Force opens the dialog although the switch is set. The hidden box is unchecked here, yet OK
    // must not carry that into the switch.
    EXPECT_EQ(Run(p, 1,
                  [&](platform::Dialog& d) {
                      hidden = !d.GetDlgItem(CCoordinateEntryDlg::SkipBox)->IsWindowVisible();
                      d.CheckDlgButton(CCoordinateEntryDlg::SkipBox, platform::BST_UNCHECKED);
                  }),
              platform::IDOK);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 1);
    // Shown: the checked box turns the dialog off.
    PlacementSwitches().SkipCoordinateDialog = 0;
    Run(p, 0,
        [](platform::Dialog& d) { d.CheckDlgButton(CCoordinateEntryDlg::SkipBox, platform::BST_CHECKED); });
    EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 1);
    // Cancel answers 2; the point keeps what was typed, the switch stays.
    PlacementSwitches().SkipCoordinateDialog = 0;
    // Fields write to the point at each change, so Cancel has nothing to take back there, whereas
    // the box is read only at OK.
    EXPECT_EQ(Run(p, 0,
                  [](platform::Dialog& d) {
                      Type(d, CCoordinateEntryDlg::XField, "7");
                      d.CheckDlgButton(CCoordinateEntryDlg::SkipBox, platform::BST_CHECKED);
                      d.SendCommand(platform::IDCANCEL);
                  }),
              platform::IDCANCEL);
    EXPECT_NEAR(p.x, 7, 1e-9);
    EXPECT_EQ(PlacementSwitches().SkipCoordinateDialog, 0);
}

TEST_F(CoordinateEntryDlgTest, TheRepeatEntryDialogWritesTheCountAsTyped)
{
    int count = 3;
    Cpoint_type step(2, 0);
    // The dialog works on the caller's count and step through these pointers while it is open.
    CPointEntryDlg dialog(&count, &step, nullptr);
    std::string shown;
    bool refused = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        shown = d.GetDlgItemText(CPointEntryDlg::CountField);
        EXPECT_EQ(d.GetDlgItem(CCoordinateEntryDlg::SkipBox), nullptr);
        Type(d, CPointEntryDlg::CountField, "-7");
        EXPECT_EQ(count, -7);
        // Text that is no number leaves the last readable count, -7, in place, but it blocks OK as
        // long as it stands in the field. A negative count is accepted as typed.
        Type(d, CPointEntryDlg::CountField, "seven");
        EXPECT_EQ(count, -7);
        d.SendCommand(platform::IDOK);
        refused = !d.ModalEnded();
        Type(d, CPointEntryDlg::CountField, "12");
        Type(d, CCoordinateEntryDlg::YField, "1.5");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(shown, "3");
    EXPECT_TRUE(refused);
    // Cancelled, yet the count and the step hold what was typed: callers keep copies.
    EXPECT_EQ(count, 12);
    EXPECT_NEAR(step.y, 1.5, 1e-9);
}

}  // namespace

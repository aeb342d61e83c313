// The add-buttons tool through scripted presses on a graded square: two ends, the dialog's
// counts, and the row laid out in every size; refusals (ends too close, a cancelled
// dialog) leave the piece and the undo list alone. The dialog's own rules: when OK may
// close, the button size read and remembered, the code from its radios.
#include "patrona/edittools/tests/ConstructionToolFixture.h"

#include <cmath>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/commands/MasterPlacement.h"
#include "patrona/dialogs/AddButtonsDlg.h"
#include "patrona/edittools/AddButtonsTool.h"
#include "patrona/internals/ButtonSpecial.h"
#include "platform/headless.h"
#include "platform/profile.h"

namespace {

// Scripted presses drive the tool, and a queued handler answers the dialog that the press on the
// second end opens, so a handler has to be pushed before the press that needs it. The tests then
// compare the button anchors read back from the piece with positions worked out by hand, and the
// undo step count with the count taken before. A second fixture runs the dialog alone between two
// fixed points and reads its results once the modal call has returned. Both fixtures reset the
// headless platform on teardown, so that a handler left unused cannot answer a dialog in a later
// test.
class AddButtonsToolTest : public ConstructionToolTest {
protected:
    void SetUp() override
    {
        ConstructionToolTest::SetUp();
        // With the coordinate dialog skipped, a press sets an end at once. Otherwise the first
        // press would open a dialog of its own and use up the handler meant for the button dialog.
        PlacementSwitches().SkipCoordinateDialog = 1;
        Design().SizeCount = 3;
        // Size 1 is the base, so the plain GetX and GetY below are its coordinates, and sizes 0
        // and 2 are graded away from it.
        Design().BaseSizeIndex = 1;
        // A square 10..50; size 0 of its top side 4 cm lower, size 2 of its right side 6 cm
        // further right.
        m_piece = AddPiece({{10, 10}, {10, 50}, {50, 50}, {50, 10}});
        for (int i = 0; i < 4; ++i)
            m_piece->GetPointAt(i)->SyncSizes();
        // Corner 2 is in both loops and so is graded both ways: (50, 46) in size 0, (50, 50) in
        // size 1 and (56, 50) in size 2. Corner 1 changes only in size 0, to (10, 46).
        for (int i : {1, 2}) {
            CContourPoint* p = m_piece->GetPointAt(i);
            p->SetXYAtSize(0, p->GetX(), p->GetY() - 4);
        }
        for (int i : {2, 3}) {
            CContourPoint* p = m_piece->GetPointAt(i);
            p->SetXYAtSize(2, p->GetX() + 6, p->GetY());
        }
        m_piece->Recalc(-1, 1, 0);
        // The tool is entered only after the piece is graded and recalculated. The assertions stop
        // the set-up if the command did not bring up the add-buttons mode, as the presses would
        // then test some other tool.
        ASSERT_TRUE(RunToolCommand(736));
        ASSERT_EQ(ToolModeState().ToolMode, ToolModeAddButtons);
    }
    void TearDown() override
    {
        // Drops handlers that a test ended early may have left in the queue. The skip switch is
        // shared state outside the fixture, so it is put back as well.
        platform::headless::Reset();
        PlacementSwitches().SkipCoordinateDialog = 0;
        ConstructionToolTest::TearDown();
    }
    // The dialog answered with the counts and checks given (OK unless told otherwise).
    void Answer(int between, int beyondFirst, int beyondSecond, bool onFirst, bool onSecond, bool ok = true)
    {
        // The handler runs only when a later press opens the dialog, long after this method has
        // returned, so it captures the counts and checks by value.
        platform::headless::PushDialogHandler([=](platform::Dialog& d) {
            d.SetDlgItemText(CAddButtonsDlg::BetweenEdit, std::to_string(between));
            // Each value set is followed by the notification a user's edit or click would send, so
            // that the dialog takes it up before OK or Cancel arrives.
            d.SendCommand(CAddButtonsDlg::BetweenEdit, platform::EN_CHANGE);
            d.SetDlgItemText(CAddButtonsDlg::BeyondFirstEdit, std::to_string(beyondFirst));
            d.SendCommand(CAddButtonsDlg::BeyondFirstEdit, platform::EN_CHANGE);
            d.SetDlgItemText(CAddButtonsDlg::BeyondSecondEdit, std::to_string(beyondSecond));
            d.SendCommand(CAddButtonsDlg::BeyondSecondEdit, platform::EN_CHANGE);
            d.CheckDlgButton(CAddButtonsDlg::OnFirstCheck, onFirst);
            d.SendCommand(CAddButtonsDlg::OnFirstCheck);
            d.CheckDlgButton(CAddButtonsDlg::OnSecondCheck, onSecond);
            d.SendCommand(CAddButtonsDlg::OnSecondCheck);
            d.SendCommand(ok ? platform::IDOK : platform::IDCANCEL);
        });
    }
    // The buttons' positions at a size, in chain order.
    std::vector<P> Row(int size) const
    {
        std::vector<P> out;
        // Specials of other kinds are passed over, and a piece without buttons gives an empty row.
        // The anchor is asked for at the given size, which lets one row be checked against the
        // graded ends of each size.
        for (const Cspecial_list* s = m_piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            if (s->GetSpecialKind() == SpecialKindButton) {
                Cpoint_type at;
                s->GetAnchor(at, size, 0);
                out.emplace_back(at.x, at.y);
            }
        return out;
    }

    Celement* m_piece = nullptr;
};

TEST_F(AddButtonsToolTest, ThreeBetweenTwoGradedCornersStandAtTheQuartersInEverySize)
{
    const int steps = Steps();
    Press(10, 50);  // corner 1
    // Sub-state 4 with a tool path means that the first end is set and the second is awaited; 0
    // means that the next press is a first end.
    EXPECT_EQ(ToolModeState().ToolSubState, 4);
    ASSERT_NE(ToolDispatchState().ToolPath, nullptr);
    Answer(3, 0, 0, false, false);
    Press(50, 50);  // corner 2
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    // The whole row is one undo step, however many buttons it has, so the single undo below
    // removes all three.
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    // From the second end back: 3/4, 1/2, 1/4 of the way.
    EXPECT_POINTS_NEAR(Row(1), (std::vector<P>{{40, 50}, {30, 50}, {20, 50}}));
    EXPECT_POINTS_NEAR(Row(0), (std::vector<P>{{40, 46}, {30, 46}, {20, 46}}));
    // In size 2 the ends are 10 and 56, so three buttons make four gaps of 46 / 4 = 11.5: 56 -
    // 11.5 = 44.5, then 33 and 21.5.
    EXPECT_POINTS_NEAR(Row(2), (std::vector<P>{{44.5, 50}, {33, 50}, {21.5, 50}}));
    GetUndoManager()->Undo();
    m_piece = Design().PieceArray->GetAt(0);  // undo puts back a new piece object
    EXPECT_TRUE(Row(1).empty());
}

TEST_F(AddButtonsToolTest, EndButtonsAndOneBeyondEachEndMakeFourAFullStepOutside)
{
    Press(10, 50);
    // With none between, the ends are one gap apart. That gap is 40 in size 1, giving 10 - 40 =
    // -30 and 50 + 40 = 90, and 46 in size 2, giving -36 and 102. The end buttons come first in
    // the chain, then the two beyond.
    Answer(0, 1, 1, true, true);
    Press(50, 50);
    // The step is the whole distance between the ends.
    EXPECT_POINTS_NEAR(Row(1), (std::vector<P>{{10, 50}, {50, 50}, {-30, 50}, {90, 50}}));
    EXPECT_POINTS_NEAR(Row(2), (std::vector<P>{{10, 50}, {56, 50}, {-36, 50}, {102, 50}}));
}

TEST_F(AddButtonsToolTest, AFreeEndKeepsItsPlaceInEverySize)
{
    Press(50, 50);                  // corner 2, graded in size 2
    Answer(1, 0, 0, false, false);  // one in the middle
    Press(30, 30, 8);               // Control: no snapping, a free end
    EXPECT_POINTS_NEAR(Row(1), (std::vector<P>{{40, 40}}));
    // Only the corner follows the grading. The free end stays at (30, 30), so the middle in size 2
    // is ((56 + 30) / 2, (50 + 30) / 2) = (43, 40), and in size 0 its y is (46 + 30) / 2 = 38.
    EXPECT_POINTS_NEAR(Row(2), (std::vector<P>{{43, 40}}));
    EXPECT_POINTS_NEAR(Row(0), (std::vector<P>{{40, 38}}));
}

TEST_F(AddButtonsToolTest, RefusedRowsAddNothingAndOpenNoStep)
{
    struct Case {
        const char* what;
        double x2, y2;
        bool dialogOpens, ok;
    };
    // The first case has its ends 0.01 cm apart, under the limit of about 0.033, so it is refused
    // before the dialog and its ok value is never used. The second passes the distance check and
    // is refused by Cancel.
    const Case cases[] = {
        {"ends closer than 1/30 cm", 30.01, 30.0, false, true},
        {"a cancelled dialog", 40.0, 30.0, true, false},
    };
    for (const Case& c : cases) {
        const int steps = Steps();
        Press(30, 30, 8);
        bool opened = false;
        // A handler is queued even where no dialog is expected, so that one opening by mistake is
        // recorded in the flag and answered. Capturing by reference works here because the press
        // returns before these locals go out of scope.
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            opened = true;
            d.SendCommand(c.ok ? platform::IDOK : platform::IDCANCEL);
        });
        Press(c.x2, c.y2, 8);
        EXPECT_EQ(opened, c.dialogOpens) << c.what;
        // The unused handler must go, or it would answer the dialog of the next case.
        if (!opened)
            platform::headless::Reset();
        EXPECT_TRUE(Row(1).empty()) << c.what;
        EXPECT_EQ(Steps(), steps) << c.what;
        EXPECT_EQ(ToolModeState().ToolSubState, 0) << c.what;
    }
}

TEST_F(AddButtonsToolTest, ACancelledOffsetAtTheFirstEndStartsNothing)
{
    // Switched back on for this test, so that the first press opens the offset dialog, which the
    // handler cancels. No end may be kept then: the tool has to stay in sub-state 0 without a
    // path.
    PlacementSwitches().SkipCoordinateDialog = 0;
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
    Press(10, 50);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
}

TEST_F(AddButtonsToolTest, EscapeAfterTheFirstEndStartsAfresh)
{
    Press(10, 50);
    ASSERT_EQ(ToolModeState().ToolSubState, 4);
    platform::KeyEvent escape;
    escape.vk = VkEscape;
    escape.down = true;
    m_board->OnKey(escape);
    EXPECT_EQ(ToolModeState().ToolSubState, 0);
    EXPECT_EQ(ToolDispatchState().ToolPath, nullptr);
    // The next press is a first end again: no dialog opens.
    Press(50, 50);
    EXPECT_EQ(ToolModeState().ToolSubState, 4);
    EXPECT_TRUE(Row(1).empty());
}

TEST_F(AddButtonsToolTest, TheDialogMarksWhereTheButtonsWouldGo)
{
    Press(10, 50);
    int atStart = -1, withThree = -1, afterOk = -1;
    // Counts the markers on the board by walking their linked list, so it can be called at any
    // moment while the dialog is up.
    auto count = [] {
        int n = 0;
        for (const CPointMarker* m = PointMarkerList(); m; m = m->Next())
            ++n;
        return n;
    };
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        atStart = count();  // the middle of the ends
        d.SetDlgItemText(CAddButtonsDlg::BetweenEdit, "3");
        d.SendCommand(CAddButtonsDlg::BetweenEdit, platform::EN_CHANGE);
        // Three between and one on the first end make four, the same number as the buttons the row
        // holds after OK.
        d.CheckDlgButton(CAddButtonsDlg::OnFirstCheck, 1);
        d.SendCommand(CAddButtonsDlg::OnFirstCheck);
        withThree = count();
        d.SendCommand(platform::IDOK);
        // Counted inside the handler, straight after the OK command, so the markers must already
        // be gone by the time that command returns.
        afterOk = count();
    });
    Press(50, 50);
    EXPECT_EQ(atStart, 1);
    EXPECT_EQ(withThree, 4);
    EXPECT_EQ(afterOk, 0);
    EXPECT_EQ(Row(1).size(), 4u);
}

// ---- the dialog -------------------------------------------------------------------------

class AddButtonsDlgTest : public PatronaTest {
protected:
    void TearDown() override
    {
        platform::headless::Reset();
        PatronaTest::TearDown();
    }
    // Runs the dialog between (0, 0) and (10, 0) with the answer given; the modal result.
    int Run(std::function<void(platform::Dialog&)> answer, CAddButtonsDlg** out = nullptr)
    {
        const std::vector<double> ax{0}, ay{0}, bx{10}, by{0};
        // The dialog is held by the fixture, so the pointer handed out stays valid after the modal
        // call, until the next Run replaces it or the test ends.
        m_dialog = std::make_unique<CAddButtonsDlg>(Cpoint_type(0, 0), Cpoint_type(10, 0), ax, ay, bx, by);
        platform::headless::PushDialogHandler(std::move(answer));
        const int result = m_dialog->DoModal();
        if (out)
            *out = m_dialog.get();
        return result;
    }
    std::unique_ptr<CAddButtonsDlg> m_dialog;
};

TEST_F(AddButtonsDlgTest, OkNeedsOneButtonBetweenOrBeyondAndNoNegativeCount)
{
    EXPECT_FALSE(ButtonCountsValid(0, 0, 0));
    EXPECT_FALSE(ButtonCountsValid(-1, 1, 1));
    EXPECT_TRUE(ButtonCountsValid(0, 1, 0));
    EXPECT_TRUE(ButtonCountsValid(0, 0, 1));
    // The dialog opens with one button between, which is enough for OK. The end checks are set
    // before that count goes to 0, to show that they do not count towards the one button needed.
    Run([](platform::Dialog& d) {
        EXPECT_TRUE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled()) << "one between at the start";
        d.CheckDlgButton(CAddButtonsDlg::OnFirstCheck, 1);
        d.SendCommand(CAddButtonsDlg::OnFirstCheck);
        d.CheckDlgButton(CAddButtonsDlg::OnSecondCheck, 1);
        d.SendCommand(CAddButtonsDlg::OnSecondCheck);
        d.SetDlgItemText(CAddButtonsDlg::BetweenEdit, "0");
        d.SendCommand(CAddButtonsDlg::BetweenEdit, platform::EN_CHANGE);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled()) << "end buttons alone";
        d.SetDlgItemText(CAddButtonsDlg::BetweenEdit, "x");
        d.SendCommand(CAddButtonsDlg::BetweenEdit, platform::EN_CHANGE);
        EXPECT_FALSE(d.GetDlgItem(platform::IDOK)->IsWindowEnabled()) << "a count that is no number";
        d.SendCommand(platform::IDCANCEL);
    });
}

TEST_F(AddButtonsDlgTest, TheSizeIsTwiceTheTypedValueAndBecomesTheDefault)
{
    CAddButtonsDlg* dialog = nullptr;
    const int result = Run(
        [](platform::Dialog& d) {
            EXPECT_EQ(d.GetDlgItemText(CAddButtonsDlg::SizeEdit), "0.5") << "half of the 1 cm default";
            d.SetDlgItemText(CAddButtonsDlg::SizeEdit, "0.4");
            d.SendCommand(platform::IDOK);
        },
        &dialog);
    ASSERT_EQ(result, platform::IDOK);
    // The field shows and takes half the size: a size of 1 appears as 0.5, and 0.4 typed gives
    // 0.8. After OK the dialog, the default and the initial size must all agree on the full value.
    EXPECT_DOUBLE_EQ(dialog->size, 0.8);
    EXPECT_DOUBLE_EQ(DefaultButtonSize(), 0.8);
    EXPECT_DOUBLE_EQ(InitialButtonSize(), 0.8);
}

TEST_F(AddButtonsDlgTest, TheStoredSizeIsOneWhenAbsentUnreadableOrOutOfRange)
{
    // A number followed by other text is refused whole, so "2x" gives 1 and not 2. The lower limit
    // lies above 0.005 and still admits 0.01; the upper one lies between 2.5 and 200.
    const std::pair<const char*, double> cases[] = {{"", 1.0},    {"abc", 1.0}, {"2x", 1.0},   {"0.005", 1.0},
                                                    {"200", 1.0}, {"2.5", 2.5}, {"0.01", 0.01}};
    for (const auto& [text, size] : cases) {
        // An empty text writes nothing, so such a case reads the key as it stood before. Placed
        // later in the list it would see the value of the case above it.
        if (*text)
            platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", text);
        EXPECT_DOUBLE_EQ(InitialButtonSize(), size) << '"' << text << '"';
    }
}

TEST_F(AddButtonsDlgTest, TheKindAndClassRadiosMakeTheCodeAndTheRememberedMode)
{
    CAddButtonsDlg* dialog = nullptr;
    Run(
        [](platform::Dialog& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(443), 1) << "kind 0 of the starting mode";
            EXPECT_EQ(d.IsDlgButtonChecked(CAddButtonsDlg::Class1Radio), 1);
            // The radios are set one by one, the old choice cleared by hand, so that exactly one
            // kind and one class are checked when OK reads them.
            for (int id : CAddButtonsDlg::KindRadios)
                d.CheckDlgButton(id, id == 444);
            d.CheckDlgButton(CAddButtonsDlg::Class1Radio, 0);
            d.CheckDlgButton(CAddButtonsDlg::Class3Radio, 1);
            d.SetDlgItemText(CAddButtonsDlg::NameCombo, "Front row");
            d.SendCommand(platform::IDOK);
        },
        &dialog);
    EXPECT_EQ(dialog->code, 30020);
    // OK also stores the code as the current button mode, so it has to equal the dialog's own
    // code.
    EXPECT_EQ(InternalModes().InternalButtonMode, 30020);
    EXPECT_EQ(dialog->name, "Front row");
    EXPECT_EQ(dialog->layer, -1);
}

}  // namespace

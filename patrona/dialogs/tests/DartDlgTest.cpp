// The dart dialog: what OK keeps and writes as the next dart's defaults; the legs dialog
// and the command that trues the selected darts, answered at their windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DartDlg.h"
#include "patrona/dialogs/DartRowDlg.h"
#include "patrona/dialogs/DartScopeDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/DartConstruct.h"
#include "patrona/notches/DartLegs.h"
#include "patrona/notches/NotchKinds.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/ui.h"

namespace {

// Runs the dart dialogs and commands against small pieces built in memory and checks dialog
// members, profile entries, outline points and undo steps. Dialog objects are driven directly,
// with OnInitDialog first, then the changes, then OnOK; commands that open their own modal dialog
// get a handler queued beforehand. Profile reads fall back to "?", which tells a missing entry
// from a stored one. The design, the undo manager and the profile are shared, so tests note the
// step count before a command and compare against it afterwards.
std::string Main(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, NotchSettingsSection(), key, "?");
}
// The entry holds the hole's diameter, twice the radius the dialogs work with: a radius of 0.4 is
// stored as "0.8".
std::string ButtonSize()
{
    return platform::GetProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "?");
}

class DartDialog : public PieceModelFixture {};

// What is chosen and typed comes first, what OK should leave comes after. The mode goes in as a
// radio button's id and comes out as a drill mode constant. The expected mode text and button size
// are compared only when the dialog closes.
struct OkCase {
    std::string name;
    int mode;  // radio
    std::string radius, distance, depth;
    bool overlap;
    int side;  // radio of the side
    bool closes;
    // The overlap is 1 for no fold-over, 2 for a fold-over to side A and -2 for one to side B. The
    // profile keeps only Y or N, so 2 and -2 are both stored as "Y".
    int wantMode, wantOverlap;
    std::string wantModeText, wantOverlapText, wantButtonSize;
    double wantRadius, wantDistance;
};

TEST_F(DartDialog, OkKeepsTheValuesAndWritesTheNextDartsDefaults)
{
    // Without a hole the typed radius and distance are ignored: the radius stays 0.5 and the
    // distance 0. A radius of 0 turns Drill into None, and an unreadable one falls back to 0.5,
    // stored as button size "1". An unreadable distance or depth refuses OK, though the radius of
    // 0.4 has by then reached the member.
    const std::vector<OkCase> cases = {
        {"no drill hole", CDartDlg::ModeNone, "0.4", "2", "3", false, CDartDlg::OverlapSideA, true,
         DartDrillNone, 1, "None", "N", "1", 0.5, 0.0},
        {"radius 0 turns the hole off", CDartDlg::ModeDrill, "0", "2", "3", false, CDartDlg::OverlapSideA,
         true, DartDrillNone, 1, "None", "N", "1", 0.5, 0.0},
        {"radius sets the button size", CDartDlg::ModeAux, "0.4", "2", "3", true, CDartDlg::OverlapSideA,
         true, DartDrillAux, 2, "AuxDrill", "Y", "0.8", 0.4, 2.0},
        {"overlap to the other side", CDartDlg::ModeCut, "0.4", "1", "3", true, CDartDlg::OverlapSideB, true,
         DartDrillCut, -2, "Cut", "Y", "0.8", 0.4, 1.0},
        {"unreadable radius falls back", CDartDlg::ModeDraw, "x", "1", "3", false, CDartDlg::OverlapSideA,
         true, DartDrillDraw, 1, "Draw", "N", "1", 0.5, 1.0},
        {"unreadable distance stays open", CDartDlg::ModeDrill, "0.4", "far", "3", false,
         CDartDlg::OverlapSideA, false, DartDrillDrill, 1, "?", "N", "?", 0.4, 0.0},
        {"unreadable depth stays open", CDartDlg::ModeNone, "", "", "deep", false, CDartDlg::OverlapSideA,
         false, DartDrillNone, 1, "?", "N", "?", 0.5, 0.0},
    };
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "");
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DartDrillMode", "");
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "1.0");
        // A marker that a closing OK has to overwrite; the button size starts as "1.0" for the
        // same purpose, since OK writes it as "1".
        platform::WriteProfileString(platform::kVelmoraIni, NotchSettingsSection(), "DartDrillMode", "?");
        CDartDlg dlg(1.0, 1, 1, 1, DartDrillNone, 0.0, 0.5, -1, 0, "", 0);
        // Fills the controls from the constructor's values, so it has to come before the choices
        // and texts of the case.
        dlg.OnInitDialog();
        dlg.OnDrillMode(c.mode);
        // The radius field follows the radio button at once, without waiting for OK.
        EXPECT_EQ(dlg.Enabled(CDartDlg::RadiusEdit), c.mode != CDartDlg::ModeNone);
        dlg.OnOverlap(c.overlap);
        dlg.ChooseSide(c.side);
        dlg.SetText(CDartDlg::RadiusEdit, c.radius);
        dlg.SetText(CDartDlg::DistanceEdit, c.distance);
        dlg.SetText(CDartDlg::DepthEdit, c.depth);
        dlg.SetText(CDartDlg::NameEdit, "  Waist dart ");
        EXPECT_EQ(dlg.OnOK(), c.closes);
        // The member accepted must agree with the return value, also when OK is refused.
        EXPECT_EQ(dlg.accepted != 0, c.closes);
        EXPECT_EQ(dlg.drillMode, c.wantMode);
        EXPECT_EQ(dlg.overlap, c.wantOverlap);
        EXPECT_EQ(Main("DartOverlap"), c.wantOverlapText);
        EXPECT_NEAR(dlg.drillRadius, c.wantRadius, 1e-9);
        EXPECT_NEAR(dlg.drillDistance, c.wantDistance, 1e-9);
        // Blanks around the name are trimmed, and this holds for a refused OK as well.
        EXPECT_EQ(dlg.name, "Waist dart");
        if (c.closes) {
            EXPECT_EQ(Main("DartDrillMode"), c.wantModeText);
            EXPECT_EQ(Main("DartDepth"), "3");
            EXPECT_EQ(ButtonSize(), c.wantButtonSize);
            EXPECT_EQ(dlg.depth, 3.0);
        }
    }
}

TEST_F(DartDialog, ControlsFollowTheValues)
{
    // An overlap of -2 opens with the fold-over box and side B checked, and the drill mode picks
    // its radio button.
    CDartDlg one(2.0, 0, 0, -2, DartDrillDrill, 1.0, 0.25, -1, 1, "D", 0);
    one.OnInitDialog();
    EXPECT_FALSE(one.Enabled(CDartDlg::AllSizesBox));
    EXPECT_FALSE(one.Enabled(CDartDlg::DepthEdit));
    EXPECT_FALSE(one.Enabled(platform::IDOK));
    EXPECT_TRUE(one.Checked(CDartDlg::OverlapBox));
    EXPECT_TRUE(one.Checked(CDartDlg::OverlapSideB));
    EXPECT_TRUE(one.Checked(CDartDlg::ModeDrill));
    EXPECT_EQ(one.Text(CDartDlg::DepthEdit), "2");
    // Taking the fold-over off resets the overlap from -2 to 1 and disables the choice of side.
    one.OnOverlap(false);
    EXPECT_FALSE(one.Enabled(CDartDlg::OverlapSideA));
    EXPECT_EQ(one.overlap, 1);
    // The box for all sizes becomes available without a second OnInitDialog, so Enabled goes by
    // the present sizes and not by a state kept from the opening.
    Sizes(2, 0);
    EXPECT_TRUE(one.Enabled(CDartDlg::AllSizesBox));
}

struct TextCase {
    std::string text;
    int mode;
};

TEST_F(DartDialog, DrillModeSettingIsReadByItsFirstLetters)
{
    // Case does not matter and the first letters decide. "Dr" is already Drill, so Draw needs more
    // than those two letters, and a lone "C" is too short for Cut and gives None.
    for (const TextCase& c : std::vector<TextCase>{{"Cut", DartDrillCut},
                                                   {"cUT", DartDrillCut},
                                                   {"AuxDrill", DartDrillAux},
                                                   {"aux", DartDrillAux},
                                                   {"Draw", DartDrillDraw},
                                                   {"Drill", DartDrillDrill},
                                                   {"Dr", DartDrillDrill},
                                                   {"None", DartDrillNone},
                                                   {"", DartDrillNone},
                                                   {"C", DartDrillNone}}) {
        EXPECT_EQ(DartDrillModeFromText(c.text), c.mode) << c.text;
        // What the dialog writes must read back as the same mode. Inputs that merely fall back to
        // None are left out of the round trip.
        if (c.mode != DartDrillNone || c.text == "None") {
            EXPECT_EQ(DartDrillModeFromText(DartDrillModeText(c.mode)), c.mode);
        }
    }
}

// A piece whose top edge has room for two darts of three points each: points 1 to 3 span x from 2
// to 5, points 4 to 6 span x from 7 to 10. The fixture catches message boxes through the model
// hook and answers the legs dialog from m_choice, counting how often it is shown.
class DartLegsCommand : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        m_piece = PieceBuilder({{0, 0}, {2, 0}, {3, 0}, {5, 0}, {7, 0}, {8, 0}, {10, 0}, {10, -6}, {0, -6}})
                      .AsNewPiece()
                      .Current()
                      .Add();
        // The hook keeps a pointer to this fixture, so it may only be called while the test is
        // running. It records text and flags and answers 1 in place of a real message box.
        ModelHooks().AppMessageBox = [this](const std::string& text, int flags) {
            m_messages.push_back(text);
            m_flags = static_cast<unsigned>(flags);
            return 1;
        };
    }
    // The legs dialog's next showing: the choice clicked and OK, or Cancel without one; the
    // label of the second choice tells which leg is the longer.
    void AnswerLegs()
    {
        platform::headless::PushDialogHandler([this](platform::Dialog& d) {
            ++m_shown;
            // A second dialog made for a longer start leg supplies the label to compare with, so
            // the wording is not repeated here.
            CDartLegsDlg startLonger(1);
            startLonger.OnInitDialog();
            m_startLonger =
                d.GetDlgItemText(CDartLegsDlg::StartToEnd) == startLonger.Label(CDartLegsDlg::StartToEnd);
            // The choice is clicked before OK, which then confirms it; 0 stands for Cancel.
            if (m_choice) {
                d.SendCommand(m_choice);
                d.SendCommand(platform::IDOK);
            } else {
                d.SendCommand(platform::IDCANCEL);
            }
        });
    }
    // Hangs a dart on an outline point. The offset says how many points further the mouth ends: 2
    // leaves one middle point between the ends, 1 takes the very next point. Selection is set
    // last, once the dart is attached.
    Cmatper* AddDart(int point, Cpoint_type tip, bool selected, int offset = 2)
    {
        CDartRecord r;
        r.x.SetAt(0, tip.x);
        r.y.SetAt(0, tip.y);
        r.pointOffset = offset;
        auto* dart = new Cmatper(r);
        m_piece->GetPointAt(point)->SetFirstAttached(dart);
        dart->SetSelected(nullptr, nullptr, selected ? 1 : 0, 1);
        return dart;
    }
    // Gives 1 when both legs are equally long and 0 when they differ.
    int Equal(Cmatper* dart, int point)
    {
        return CheckDartLegs(*dart, *m_piece, *m_piece->GetPointAt(point), nullptr);
    }
    Celement* m_piece = nullptr;
    std::vector<std::string> m_messages;
    unsigned m_flags = 0;
    int m_shown = 0;
    // Used by AnswerLegs when the dialog opens, so a test sets it before running the command.
    int m_choice = CDartLegsDlg::Mean;
    // Stays -1 until a legs dialog has been seen, then 1 if the start leg is the longer and 0 if
    // not.
    int m_startLonger = -1;
};

TEST_F(DartLegsCommand, OneChoiceTruesEverySelectedDartInOneStep)
{
    // The legs run from (2, 0) and (5, 0) to the tip: about 4.72 and 4.03. In the second dart the
    // end leg is longer, about 4.47 against 4.12, so one answer has to serve both cases.
    Cmatper* first = AddDart(1, {4.5, -4}, true);  // start leg the longer
    Cmatper* second = AddDart(4, {8, -4}, true);
    Cmatper* unselected = AddDart(7, {4, -8}, false, 1);
    ASSERT_TRUE(UpdateDartLegsCommand());
    // Counted after the darts are in place, so that only the command's own step makes the
    // difference.
    const int steps = GetUndoManager()->GetStepCount();
    AnswerLegs();
    RunDartLegsCommand();
    // Two darts are selected, yet the dialog appears once, and its label goes by the first of
    // them.
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(m_startLonger, 1);
    EXPECT_EQ(Equal(first, 1), 1);
    EXPECT_EQ(Equal(second, 4), 1);
    // The dart that is not selected keeps its unequal legs.
    EXPECT_EQ(Equal(unselected, 7), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_TRUE(m_messages.empty());
}

// The piece stands for two (a group with one materialised copy): the copy's dart is trued
// with it.
TEST_F(DartLegsCommand, TheGroupsCopiesTakeTheTruedDarts)
{
    AddDart(1, {4.5, -4}, true);
    // The quantity is set before the copy is made; the copy then lies at index 1, right behind its
    // piece.
    m_piece->SetQuantity(-2);
    InsertGroupCopy(0, m_piece, 0);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    // Looks the dart up anew at each call, so the checks after the command do not depend on a
    // pointer taken before it.
    auto copyDart = [] {
        Celement* copy = Design().PieceArray->GetAt(1);
        return dynamic_cast<Cmatper*>(copy->GetPointAt(1)->GetFirstAttached());
    };
    ASSERT_NE(copyDart(), nullptr);
    // The copy's legs must differ at first, or the check after the command would prove nothing.
    ASSERT_EQ(CheckDartLegs(*copyDart(), *Design().PieceArray->GetAt(1),
                            *Design().PieceArray->GetAt(1)->GetPointAt(1), nullptr),
              0);
    AnswerLegs();
    RunDartLegsCommand();
    EXPECT_EQ(m_shown, 1);
    ASSERT_NE(copyDart(), nullptr);
    EXPECT_EQ(CheckDartLegs(*copyDart(), *Design().PieceArray->GetAt(1),
                            *Design().PieceArray->GetAt(1)->GetPointAt(1), nullptr),
              1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

TEST_F(DartLegsCommand, CancelChangesNothingAndEqualLegsAreReported)
{
    // Legs of about 4.03 and 4.72, so there is something to true and Cancel really has a change to
    // prevent.
    Cmatper* dart = AddDart(1, {2.5, -4}, true);
    m_choice = 0;
    // Cleared after the dart was added, so that a set flag could only come from the command.
    Design().DocumentModified = 0;
    const int steps = GetUndoManager()->GetStepCount();
    AnswerLegs();
    RunDartLegsCommand();
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(Equal(dart, 1), 0);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
    EXPECT_EQ(Design().DocumentModified, 0);

    // With no dart selected the command is disabled. Run all the same, it shows one message with
    // the exclamation icon and opens no dialog, so the queued answer is still pending afterwards.
    dart->SetSelected(nullptr, nullptr, 0, 1);
    EXPECT_FALSE(UpdateDartLegsCommand());
    AnswerLegs();
    RunDartLegsCommand();
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_flags & platform::MB_ICONEXCLAMATION, 0u);
    EXPECT_EQ(m_shown, 1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    // Removes the unused answer, which would otherwise be given to the next dialog that opens.
    platform::headless::Reset();
}

}  // namespace

namespace {

// A piece with a dart mouth from (4, 0) to (6, 0) on its top edge. Dart puts in the middle point
// and the dart itself, Run rebuilds it through the dialog, and Rebuilt and Tip read the result
// from the outline. The piece lies below y = 0, so a fold-over shows as a middle point with
// positive y.
class DartRebuild : public PieceModelFixture {
protected:
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        m_piece =
            PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Current().Add();
    }
    // A dart over (4, 0) - (5, middleY) - (6, 0) with its tip at (5, tipY).
    Cmatper* Dart(double tipY, double middleY = 0.0)
    {
        const CContourPoint fresh(5, middleY, 0, 0);
        // The new point becomes number 2 and pushes the mouth's end to number 3, which is why the
        // dart on point 1 has an offset of 2. The piece then has seven points.
        m_piece->InsertPoint(fresh, m_piece->GetPointAt(1), 1, 0);
        CDartRecord r;
        r.x.SetAt(0, 5);
        r.y.SetAt(0, tipY);
        r.pointOffset = 2;
        auto* dart = new Cmatper(r);
        m_piece->GetPointAt(1)->SetFirstAttached(dart);
        return dart;
    }
    // Asks the outline each time, because a rebuild need not leave the same dart object on the
    // point.
    Cmatper* Rebuilt() { return dynamic_cast<Cmatper*>(m_piece->GetPointAt(1)->GetFirstAttached()); }
    Cpoint_type Tip()
    {
        double x = 0, y = 0;
        Rebuilt()->GetPosition(x, y, 0, 0);
        return {x, y};
    }
    // Runs the rebuild with the dialog answering depth (empty: Cancel).
    void Run(Cmatper* dart, const std::string& depth)
    {
        // The depth is captured by value, so the queued handler does not depend on the caller's
        // string.
        platform::headless::PushDialogHandler([depth](platform::Dialog& d) {
            if (depth.empty()) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            d.SetDlgItemText(CDartDlg::DepthEdit, depth);
            // Setting the text alone does not tell the dialog of the edit; the change notice does,
            // and it has to come before OK.
            d.OnCommand(CDartDlg::DepthEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
            EXPECT_TRUE(d.ModalEnded());
        });
        // With 0 as third argument the dart dialog opens and takes the queued answer. The batch
        // calls pass 1 and run without one.
        RebuildDart(m_piece->GetPointAt(1), dart, 0, nullptr, -1);
        EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    }
    Celement* m_piece = nullptr;
};

struct DepthCase {
    std::string name;
    double tipY;
    std::string depth;
    double wantTipY;
};

TEST_F(DartRebuild, NewDepthMovesTheTipAlongTheCentreLine)
{
    // The mouth's centre is (5, 0) and the tip starts at (5, -4). A depth of 6 moves it to (5,
    // -6); a depth of -3 crosses the mouth to (5, 3). A tip lying on the mouth gives no direction
    // to move in, so it stays where it is.
    const std::vector<DepthCase> cases = {
        {"deeper", -4, "6", -6},
        {"other side", -4, "-3", 3},
        {"tip on the mouth stays", 0, "5", 0},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty piece array and a new piece. Pointers from the round
        // before must not be used after this.
        Design().PieceArray->DeleteAll();
        SetUp();
        Cmatper* dart = Dart(c.tipY);
        // Both ids are read before the rebuild, since the dart object may not outlive it.
        const int dartId = dart->GetId();
        const int pointId = dart->GetDartPointId();
        const int steps = GetUndoManager()->GetStepCount();
        Run(dart, c.depth);
        ASSERT_NE(Rebuilt(), nullptr);
        EXPECT_NEAR(Tip().x, 5.0, 1e-9);
        EXPECT_NEAR(Tip().y, c.wantTipY, 1e-9);
        // The rebuilt dart keeps its own id and its point's id, so whatever refers to them by id
        // still finds them.
        EXPECT_EQ(Rebuilt()->GetId(), dartId);
        EXPECT_EQ(Rebuilt()->GetDartPointId(), pointId);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
        // Six corners and the middle point: the rebuild neither adds nor loses a point.
        EXPECT_EQ(m_piece->GetPointCount(), 7);
    }
}

TEST_F(DartRebuild, TheCutLinePieceFollowsARebuiltDart)
{
    // Every outline point gets a seam width, which gives the cut line something to be built from.
    for (int i = 0; i < m_piece->GetPointCount(); ++i)
        m_piece->GetPointAt(i)->SetSeamWidth(1.0);
    Cmatper* dart = Dart(-4);
    AutoReseamFlags() = AutoReseamRebuild;
    // No cut line piece may exist yet, so that the one found at the end must come from the
    // rebuild.
    ASSERT_EQ(m_piece->GetSeamPiece(), nullptr);
    Run(dart, "6");
    EXPECT_NEAR(Tip().y, -6.0, 1e-9);
    EXPECT_NE(m_piece->GetSeamPiece(), nullptr);
}

TEST_F(DartRebuild, CancelLeavesTheDart)
{
    Cmatper* dart = Dart(-4);
    const int steps = GetUndoManager()->GetStepCount();
    Run(dart, "");
    // After Cancel even the object is the same one, not merely an equal dart.
    EXPECT_EQ(Rebuilt(), dart);
    EXPECT_NEAR(Tip().y, -4.0, 1e-9);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
}

struct OverlapCase {
    std::string name;
    double offMouth;  // of the middle point, in tolerances
    // -1 lets the middle point decide, 0 takes the fold-over off and 1 forces it, both whatever
    // the middle point says.
    int override_;
    bool cap;
};

TEST_F(DartRebuild, OverlapIsMeasuredFromTheMiddlePoint)
{
    // The limit lies between half a tolerance and two tolerances from the mouth. Below it the
    // middle point counts as lying on the mouth and is put back to y = 0; above it the dart counts
    // as folded over. The two forced cases use offsets that would be measured the other way round.
    const std::vector<OverlapCase> cases = {
        {"half a tolerance off: no overlap", 0.5, -1, false},
        {"two tolerances off: overlap", 2.0, -1, true},
        {"overlap forced in batch", 0.0, 1, true},
        {"overlap taken off in batch", 2.0, 0, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Design().PieceArray->DeleteAll();
        SetUp();
        Cmatper* dart = Dart(-4, c.offMouth * Design().Tolerance);
        RebuildDart(m_piece->GetPointAt(1), dart, 1, m_piece, c.override_);
        const double middleY = m_piece->GetPointAt(2)->GetY();
        // A folded dart pushes its middle point well out over the mouth, so 0.1 is enough to tell
        // it from a flat one.
        EXPECT_EQ(middleY > 0.1, c.cap) << middleY;
        if (!c.cap) {
            EXPECT_NEAR(middleY, 0.0, 1e-9);
        }
    }
}

struct ScopeCase {
    std::string name;
    int scope;
    // One expected result for each of the three pieces, in the order in which the test builds
    // them.
    bool wantCurrent, wantOnBoard, wantInList;
};

// Three pieces with one dart each, folded over by the rebuild where the scope takes them:
// the current piece (its dart selected), one on the board, one selected in the piece list.
TEST_F(DartRebuild, TheScopeChoosesThePiecesWhoseDartsAreRebuilt)
{
    using S = CDartScopeDlg;
    const std::vector<ScopeCase> cases = {
        {"selected darts of the current piece", S::CurrentPieceSelected, true, false, false},
        {"all darts of the current piece", S::CurrentPieceAll, true, false, false},
        {"pieces on the board", S::OnBoard, false, true, false},
        {"pieces selected in the list", S::ListSelected, false, false, true},
        {"all pieces", S::AllPieces, true, true, true},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Design().PieceArray->DeleteAll();
        SetUp();
        // Kept apart because the lambda below points m_piece at each new piece, the one on which
        // Dart works.
        Celement* current = m_piece;
        Dart(-4)->SetSelected(nullptr, nullptr, 1, 1);
        auto another = [this] {
            m_piece = PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Add();
            Dart(-4);
            return m_piece;
        };
        Celement* onBoard = another();
        onBoard->SetOnBoard(1);
        Celement* inList = another();
        inList->SetSelected(1);
        // Set once all pieces are in the array, so that the index belongs to the piece's final
        // place.
        Design().CurrentPieceIndex = Design().PieceArray->IndexOfExact(current);
        ASSERT_TRUE(RebuildDartsCommandEnabled());
        const int steps = GetUndoManager()->GetStepCount();
        // The 1 forces the fold-over. The darts are built flat, so a raised middle point shows
        // exactly which of them were rebuilt.
        RebuildDartsInScope(c.scope, 1);
        auto folded = [](Celement* p) { return p->GetPointAt(2)->GetY() > 0.1; };
        EXPECT_EQ(folded(current), c.wantCurrent);
        EXPECT_EQ(folded(onBoard), c.wantOnBoard);
        EXPECT_EQ(folded(inList), c.wantInList);
        // One step covers the whole scope, also when three pieces were rebuilt.
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    }
}

// A second dart on the outline's corner (10, 0) down to (10, -10).
void AddCornerDart(Celement& piece, bool selected)
{
    CDartRecord r;
    r.x.SetAt(0, 8);
    r.y.SetAt(0, -5);
    r.pointOffset = 1;
    auto* dart = new Cmatper(r);
    // With the first dart's middle point the outline has seven points, so the count less 3 is
    // number 4, the corner (10, 0). An offset of 1 ends the mouth at the next corner, (10, -10).
    CContourPoint* corner = piece.GetPointAt(piece.GetPointCount() - 3);
    corner->SetFirstAttached(dart);
    dart->SetSelected(nullptr, nullptr, selected ? 1 : 0, 1);
}

// Describes the pieces before the dialog opens, and then which scopes it should enable and which
// one it should have checked.
struct ScopeOpenCase {
    std::string name;
    std::vector<bool> currentDarts;             // selected or not
    std::vector<std::pair<bool, bool>> others;  // one dart each: on the board, selected in the list
    std::vector<int> enabled;
    int checked;
};

TEST_F(DartRebuild, TheScopeDialogOffersTheScopesThatHoldDartsAndCancelEnds)
{
    using S = CDartScopeDlg;
    // A wider scope is offered only when it reaches further darts. All darts of the current piece
    // needs an unselected one there, and all pieces needs a dart on another piece that is neither
    // on the board nor in the list. The first scope available is checked, in the order selected,
    // current piece, board, list, all pieces.
    const std::vector<ScopeOpenCase> cases = {
        {"every dart of the current piece selected",
         {true, true},
         {},
         {S::CurrentPieceSelected},
         S::CurrentPieceSelected},
        {"selected and unselected darts on the current piece",
         {true, false},
         {{false, false}},
         {S::CurrentPieceSelected, S::CurrentPieceAll, S::AllPieces},
         S::CurrentPieceSelected},
        {"an unselected dart, another piece on the board",
         {false},
         {{true, false}},
         {S::CurrentPieceAll, S::OnBoard},
         S::CurrentPieceAll},
        {"no current dart, one piece in the list, one nowhere",
         {},
         {{false, true}, {false, false}},
         {S::ListSelected, S::AllPieces},
         S::ListSelected},
        {"no current dart, a piece on the board and in the list",
         {},
         {{true, true}},
         {S::OnBoard, S::ListSelected},
         S::OnBoard},
        {"only a piece off the board and out of the list",
         {},
         {{false, false}},
         {S::AllPieces},
         S::AllPieces},
    };
    for (const ScopeOpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Design().PieceArray->DeleteAll();
        SetUp();
        Celement* current = m_piece;
        if (!c.currentDarts.empty()) {
            // The first dart goes on the mouth and puts in the middle point; AddCornerDart counts
            // on that when it looks for its corner.
            Dart(-4)->SetSelected(nullptr, nullptr, c.currentDarts[0] ? 1 : 0, 1);
            for (size_t i = 1; i < c.currentDarts.size(); ++i)
                AddCornerDart(*current, c.currentDarts[i]);
        }
        for (const auto& [onBoard, inList] : c.others) {
            m_piece = PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Add();
            Dart(-4);
            m_piece->SetOnBoard(onBoard ? 1 : 0);
            m_piece->SetSelected(inList ? 1 : 0);
        }
        Design().CurrentPieceIndex = Design().PieceArray->IndexOfExact(current);
        Design().DocumentModified = 0;
        const int steps = GetUndoManager()->GetStepCount();
        int opened = 0;
        platform::headless::PushDialogHandler([&](platform::Dialog& d) {
            ++opened;
            // All five scopes are checked, so one enabled or checked by mistake is noticed as
            // well.
            for (int id :
                 {S::AllPieces, S::CurrentPieceAll, S::OnBoard, S::CurrentPieceSelected, S::ListSelected}) {
                const bool want = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
                EXPECT_EQ(d.GetDlgItem(id)->IsWindowEnabled(), want) << id;
                EXPECT_EQ(d.IsDlgButtonChecked(id), id == c.checked ? 1 : 0) << id;
            }
            // Whatever the scope, the fold-over starts out as measured from each dart.
            EXPECT_EQ(d.IsDlgButtonChecked(S::OverlapMeasured), 1);
            d.SendCommand(platform::IDCANCEL);
        });
        RunRebuildDartsCommand();
        // The checks above run inside the handler, so they count only if the dialog really opened.
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
        EXPECT_EQ(Design().DocumentModified, 0);
    }
}

TEST_F(DartRebuild, TheChosenFoldOverIsForcedOnEveryDartOfTheScope)
{
    using S = CDartScopeDlg;
    Dart(-4)->SetSelected(nullptr, nullptr, 1, 1);
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        // CheckDlgButton sets just the one button, so the choice made at opening has to be cleared
        // by hand.
        d.CheckDlgButton(S::OverlapMeasured, platform::BST_UNCHECKED);
        d.CheckDlgButton(S::OverlapOne, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    const int steps = GetUndoManager()->GetStepCount();
    RunRebuildDartsCommand();
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    // Measured, this dart would stay flat, as its middle point lies on the mouth. Only the forced
    // choice can raise it.
    EXPECT_GT(m_piece->GetPointAt(2)->GetY(), 0.1) << "the middle point folds over the mouth";
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(Design().DocumentModified, 1);
}

// A piece and its group copy (quantity 0) both on the board: the copy's dart is rebuilt
// only when it is the current piece.
TEST_F(DartRebuild, OnTheBoardGroupCopiesAreSkippedUnlessCurrent)
{
    for (bool copyIsCurrent : {false, true}) {
        SCOPED_TRACE(copyIsCurrent);
        Design().PieceArray->DeleteAll();
        SetUp();
        Dart(-4);
        m_piece->SetOnBoard(1);
        m_piece->SetQuantity(1);
        m_piece = PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Add();
        Dart(-4);
        m_piece->SetOnBoard(1);
        m_piece->SetQuantity(0);
        const int copy = Design().PieceArray->IndexOfExact(m_piece);
        // The piece was added just before its copy and so stands at copy - 1.
        Design().CurrentPieceIndex = copyIsCurrent ? copy : copy - 1;
        RebuildDartsInScope(CDartScopeDlg::OnBoard, 1);
        auto folded = [](int index) {
            return Design().PieceArray->GetAt(index)->GetPointAt(2)->GetY() > 0.1;
        };
        // The piece itself is rebuilt in both rounds, whether it is the current one or not.
        EXPECT_TRUE(folded(copy - 1));
        EXPECT_EQ(folded(copy), copyIsCurrent);
    }
}

// Another piece than the current one, standing for two: its copy takes its rebuilt dart.
TEST_F(DartRebuild, TheCopiesOfARebuiltPieceFollowIt)
{
    m_piece = PieceBuilder({{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, -10}, {0, -10}}).AsNewPiece().Add();
    Dart(-4);
    m_piece->SetOnBoard(1);
    m_piece->SetQuantity(-2);
    // The current piece is number 0, this one is number 1, and its copy goes in behind it as
    // number 2.
    InsertGroupCopy(1, m_piece, 0);
    Design().CurrentPieceIndex = 0;
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    RebuildDartsInScope(CDartScopeDlg::OnBoard, 1);
    EXPECT_GT(Design().PieceArray->GetAt(1)->GetPointAt(2)->GetY(), 0.1);
    EXPECT_GT(Design().PieceArray->GetAt(2)->GetPointAt(2)->GetY(), 0.1) << "the copy is folded as well";
}

TEST_F(DartRebuild, AScopeWithoutDartsLeavesNoStep)
{
    // The dart is neither selected nor is its piece in the list, so both scopes below come up
    // empty. They must leave no undo step that would undo nothing, and must not mark the document
    // as changed.
    Dart(-4);
    Design().DocumentModified = 0;
    const int steps = GetUndoManager()->GetStepCount();
    // No piece is selected in the list, and the current piece's dart is not selected.
    for (int scope : {CDartScopeDlg::ListSelected, CDartScopeDlg::CurrentPieceSelected}) {
        RebuildDartsInScope(scope, 1);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
        EXPECT_EQ(Design().DocumentModified, 0);
        EXPECT_LT(m_piece->GetPointAt(2)->GetY(), 0.1);
    }
}

// The expected values behind closes are compared only when OK closes the dialog; in the refused
// cases they are not read. The typed texts sit in a map and are therefore entered in the order of
// their ids.
struct RowCase {
    std::string name;
    int modeRadio;
    std::map<int, std::string> typed;
    bool closes;
    int wantMode, wantCount;
    double wantWidth, wantLastWidth, wantDepth, wantLastDepth, wantRadius;
    std::string wantButtonSize;
};

TEST_F(DartDialog, TheRowDialogsOkWritesTheNextDartsSettingsAndTheDrillReadsThemBack)
{
    using R = CDartRowDlg;
    // Opened with a width of 2, a depth of -3 and a radius of 0.3. The negative depth matters: its
    // sign is kept apart from the magnitude in the field.
    CDartRowDlg dlg(2.0, -3.0, 1, 0, 1, DartDrillNone, 1.0, 0.3, -1, 0);
    dlg.OnInitDialog();
    dlg.OnOverlap(true);
    dlg.OnDrillMode(CDartDlg::ModeAux);
    dlg.SetText(R::DepthEdit, "4.5");
    dlg.SetText(R::WidthEdit, "1.25");
    dlg.SetText(R::DistanceEdit, "0.75");
    dlg.SetText(R::LastDistanceEdit, "2");
    dlg.SetText(R::RadiusEdit, "0.2");
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(Main("DartOverlap"), "Y");
    EXPECT_EQ(Main("DartDepth"), "-4.5");  // the sign of the depth it was opened with
    EXPECT_EQ(Main("DartWidth"), "1.25");
    EXPECT_EQ(Main("DartDrillMode"), "AuxDrill");
    EXPECT_EQ(Main("DartDrillDistance"), "0.75");
    EXPECT_EQ(ButtonSize(), "0.4");
    // The next dart's defaults are these.
    int mode = 0;
    double distance = 0.0, radius = 0.0;
    // The stored button size of 0.4 is halved again on reading and gives the radius of 0.2 that
    // was typed.
    ReadDartDrillSettings(mode, distance, &radius);
    EXPECT_EQ(mode, DartDrillAux);
    EXPECT_DOUBLE_EQ(distance, 0.75);
    EXPECT_DOUBLE_EQ(radius, 0.2);
    EXPECT_EQ(ReadDartOverlap(1), 2);
}

TEST_F(DartDialog, TheRowDialogReadsItsFieldsLikeItsTemplate)
{
    // Twice the radius of 0.3 with which the dialogs open, so the entry reads the same after an OK
    // that keeps that radius.
    platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "0.6");
    using R = CDartRowDlg;
    // A width of -5 is kept as 5, and a depth of 4 becomes -4, as the dialog was opened with -3.
    // The last width and depth are magnitudes: -7 and -9 give 7 and 9, and left alone they are 2
    // and 3. A radius of 0.0005 turns the drill off and leaves 0.3, while 0.4 stores a button size
    // of 0.8.
    const std::vector<RowCase> cases = {
        {"negative width stored positive, depth keeps its sign",
         CDartDlg::ModeNone,
         {{R::WidthEdit, "-5"}, {R::DepthEdit, "4"}},
         true,
         DartDrillNone,
         2,
         5,
         2,
         -4,
         3,
         0.3,
         "0.6"},
        {"last values from their fields",
         CDartDlg::ModeNone,
         {{R::CountEdit, "4"}, {R::LastWidthEdit, "-7"}, {R::LastDepthEdit, "-9"}},
         true,
         DartDrillNone,
         4,
         2,
         7,
         -3,
         9,
         0.3,
         "0.6"},
        {"a count of 0 keeps the dialog open",
         CDartDlg::ModeNone,
         {{R::CountEdit, "0"}},
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         ""},
        {"drill without a distance keeps it open",
         CDartDlg::ModeDrill,
         {{R::DistanceEdit, ""}},
         false,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         ""},
        {"a tiny radius turns the drill off",
         CDartDlg::ModeDrill,
         {{R::RadiusEdit, "0.0005"}},
         true,
         DartDrillNone,
         2,
         2,
         2,
         -3,
         3,
         0.3,
         "0.6"},
        {"a drill with its radius",
         CDartDlg::ModeAux,
         {{R::RadiusEdit, "0.4"}},
         true,
         DartDrillAux,
         2,
         2,
         2,
         -3,
         3,
         0.4,
         "0.8"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDartRowDlg dlg(2.0, -3.0, 1, 0, 1, DartDrillNone, 1.0, 0.3, -1, 0);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Text(R::DepthEdit), "3");  // the magnitude
        EXPECT_EQ(dlg.Text(R::CountEdit), "2");
        dlg.OnDrillMode(c.modeRadio);
        // The distance field can be used only while a drill mode is chosen.
        EXPECT_EQ(dlg.Enabled(R::DistanceEdit), c.modeRadio != CDartDlg::ModeNone);
        for (const auto& [id, text] : c.typed)
            dlg.SetText(id, text);
        ASSERT_EQ(dlg.OnOK(), c.closes);
        if (!c.closes) {
            // A refused count is replaced in its field by the 2 it had before, so the user goes on
            // from a valid number.
            if (c.typed.count(R::CountEdit)) {
                EXPECT_EQ(dlg.Text(R::CountEdit), "2");
            }
            continue;
        }
        EXPECT_EQ(dlg.drillMode, c.wantMode);
        EXPECT_EQ(dlg.count, c.wantCount);
        EXPECT_DOUBLE_EQ(dlg.width, c.wantWidth);
        EXPECT_DOUBLE_EQ(dlg.lastWidth, c.wantLastWidth);
        EXPECT_DOUBLE_EQ(dlg.depth, c.wantDepth);
        EXPECT_DOUBLE_EQ(dlg.lastDepth, c.wantLastDepth);
        EXPECT_DOUBLE_EQ(dlg.drillRadius, c.wantRadius);
        EXPECT_EQ(ButtonSize(), c.wantButtonSize);
        EXPECT_EQ(Main("DartOverlap"), "N");
    }
}

// What the accessors give after OK: drill mode and radius, fold-over, first and last drill
// distance, first and last angle, last width.
struct RowValues {
    int mode, overlap;
    double radius, firstDrill, lastDrill, firstAngle, lastAngle, lastWidth;
};

struct RowValuesCase {
    std::string name;
    int modeRadio;
    // The side has an effect only together with a fold-over; without one the overlap stays 1.
    bool overlap, sideA;
    std::map<int, std::string> typed;
    RowValues want;
};

// In millimetres on screen: lengths are typed in mm, the axis angles are plain degrees.
TEST_F(DartDialog, TheRowDialogsAccessorsGiveWhatItsOkConfirmed)
{
    using R = CDartRowDlg;
    // Unit 1 is millimetres, while the dialog's members stay in centimetres. It is set before a
    // dialog fills its fields, so that texts are written and read in the same unit.
    LengthUnits().linear = 1;
    const std::map<int, std::string> drill = {
        {R::RadiusEdit, "2"}, {R::DistanceEdit, "5"}, {R::LastDistanceEdit, "15"}};
    // A radius of 2 mm gives 0.2, distances of 5 and 15 mm give 0.5 and 1.5, and a last width of
    // -40 mm gives 4. Angles are not converted. Unreadable numbers do not refuse OK here: the
    // angles become 0 and the last width stays at the opening 2. Without a hole both distances are
    // 0 and the radius stays 0.3.
    const std::vector<RowValuesCase> cases = {
        {"drill hole with distances, fold-over to the end side",
         CDartDlg::ModeDrill,
         true,
         true,
         {{R::RadiusEdit, "2"},
          {R::DistanceEdit, "5"},
          {R::LastDistanceEdit, "15"},
          {R::AngleEdit, "10"},
          {R::LastAngleEdit, "30"},
          {R::LastWidthEdit, "-40"}},
         {DartDrillDrill, 2, 0.2, 0.5, 1.5, 10, 30, 4}},
        {"fold-over to the start side, cut mode, numbers left unreadable",
         CDartDlg::ModeCut,
         true,
         false,
         {{R::RadiusEdit, "3"},
          {R::DistanceEdit, "0"},
          {R::LastDistanceEdit, "10"},
          {R::AngleEdit, "x"},
          {R::LastAngleEdit, "y"},
          {R::LastWidthEdit, "w"}},
         {DartDrillCut, -2, 0.3, 0, 1, 0, 0, 2}},
        {"no fold-over, the last angle follows the first",
         CDartDlg::ModeDraw,
         false,
         true,
         {{R::RadiusEdit, "1"},
          {R::DistanceEdit, "1"},
          {R::LastDistanceEdit, "2"},
          {R::AngleEdit, "-12.5"},
          {R::LastAngleEdit, ""}},
         {DartDrillDraw, 1, 0.1, 0.1, 0.2, -12.5, -12.5, 2}},
        {"no drill hole: no distances whatever was typed",
         CDartDlg::ModeNone,
         false,
         true,
         drill,
         {DartDrillNone, 1, 0.3, 0, 0, 0, 0, 2}},
        {"a radius below 0.001 turns the hole off",
         CDartDlg::ModeAux,
         false,
         true,
         {{R::RadiusEdit, "0.001"}, {R::DistanceEdit, "5"}, {R::LastDistanceEdit, "7"}},
         {DartDrillNone, 1, 0.3, 0, 0, 0, 0, 2}},
    };
    for (const RowValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each OK writes its hole's size back as the next button size.
        platform::WriteProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "0.6");
        CDartRowDlg dlg(2.0, 3.0, 1, 1, 1, DartDrillNone, 1.0, 0.3, -1, 0);
        dlg.OnInitDialog();
        dlg.OnOverlap(c.overlap);
        // Chosen in every case, also without a fold-over, where it must not show in the result.
        dlg.ChooseSide(c.sideA ? R::OverlapSideA : R::OverlapSideB);
        dlg.OnDrillMode(c.modeRadio);
        for (const auto& [id, text] : c.typed)
            dlg.SetText(id, text);
        ASSERT_TRUE(dlg.OnOK());
        // The accessors are asked only after an accepted OK, which is what settles their values.
        EXPECT_EQ(dlg.GetDrillMode(), c.want.mode);
        EXPECT_NEAR(dlg.GetDrillSize(), c.want.radius, 1e-9);
        EXPECT_EQ(dlg.GetLayerIndex(), -1) << "no layer typed";
        EXPECT_EQ(dlg.GetOverlapMode(), c.want.overlap);
        EXPECT_NEAR(dlg.GetFirstDrillValue(), c.want.firstDrill, 1e-9);
        EXPECT_NEAR(dlg.GetLastDrillValue(), c.want.lastDrill, 1e-9);
        EXPECT_NEAR(dlg.GetFirstNumber(), c.want.firstAngle, 1e-9);
        EXPECT_NEAR(dlg.GetLastNumber(), c.want.lastAngle, 1e-9);
        EXPECT_NEAR(dlg.GetLastWidth(), c.want.lastWidth, 1e-9);
    }
    // The unit is global, so it is put back for the tests that follow.
    ResetLengthUnits();
}

}  // namespace

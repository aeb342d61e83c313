// The seam corner dialog and its window played by a person: its lists, the width field's effect on them,
// validation, and what OK, Apply and Cancel write onto the points and cut-line pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "patrona/dialogs/SeamCornerDlg.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace {

using platform::Dialog;
using Window = std::function<void(Dialog&)>;
using S = CSeamCornerDlg;

// OK pressed: whether it closed the window.
bool PressOk(Dialog& w)
{
    w.SendCommand(platform::IDOK);
    return w.ModalEnded();
}

// Edit brings the person and the worker together: it queues the actions at the window, runs the
// edit over a range of points and returns its result. Message boxes are recorded and answered with
// m_answer. The dialog works on the structure behind SeamCornerValues(), which outlives a single
// dialog, so the tests that loop over bare dialogs reset it on each pass.
class SeamCorner : public PieceModelFixture {
protected:
    // A current piece of the design through the points, all grade corners.
    static Celement* Current(const Points& points, double width = 0.0)
    {
        return PieceBuilder(points).AsNewPiece().Grade(1).Seam(width).Current().Add();
    }
    // Runs mode 1 on first..last with the person at its window.
    static int Edit(Celement* piece, int first, int last, const Window& person)
    {
        // Queued first, because the edit does not return until the window has closed.
        AnswerDialog(person);
        return EditSeamRange(piece, piece->GetPointAt(first), piece->GetPointAt(last));
    }
    std::vector<std::string> m_messages;
    // Read when a message appears, so a test can change the reply between two runs.
    int m_answer = platform::IDOK;
    void SetUp() override
    {
        PieceModelFixture::SetUp();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            m_messages.push_back(text);
            return m_answer;
        };
    }
};

const Points kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
// The same square with two extra points halfway along its left and top edges. A run from 1 to 4
// therefore has two inner points, 2 and 3, besides its ends.
const Points kHexagon = {{0, 0}, {0, 5}, {0, 10}, {5, 10}, {10, 10}, {10, 0}};

// index is the entry expected to be selected, and readBack the code stored again from that entry.
// The two codes differ where the list has no entry of its own for the stored code: Along in a
// two-sided list selects entry 2 and comes back as L1.
struct ListCase {
    std::string name;
    int state;
    int code;
    bool twoSided;
    int index;
    bool enabled;
    int readBack;
};

TEST_F(SeamCorner, StoredCodesAreShownInTheirListsAndReadBack)
{
    const std::vector<ListCase> cases = {
        {"two-sided L2", ListTwoSided, SeamCornerL2, true, 3, true, SeamCornerL2},
        {"along shown as L1", ListTwoSided, SeamCornerAlong, true, 2, true, SeamCornerL1},
        {"mirror shown as M1", ListTwoSided, SeamCornerMirror, true, 4, true, SeamCornerM1},
        {"one-sided mirror", ListOneSided, SeamCornerMirror, false, 2, true, SeamCornerMirror},
        {"two-sided code in a one-sided list", ListOneSided, SeamCornerM2, false, 0, true, SeamCornerCommon},
        {"out of range", ListTwoSided, 57, true, 0, true, SeamCornerCommon},
        {"no corner", ListNone, SeamCornerBS, false, 0, false, SeamCornerCommon},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSeamCornerValues& v = SeamCornerValues();
        // Starts each case from defaults, since the previous dialog wrote its codes into the same
        // structure.
        v = CSeamCornerValues();
        // A width other than zero keeps the lists from opening idle, which would hide the states
        // under test.
        v.Width = 1.0;
        v.StartListState = c.state;
        v.StartCode = c.code;
        CSeamCornerDlg dlg;
        dlg.OnInitDialog();
        const CSeamCornerDlg::CCornerList& list = dlg.List(CSeamCornerDlg::StartList);
        EXPECT_EQ(list.twoSided, c.twoSided);
        EXPECT_EQ(list.selection, c.index);
        EXPECT_EQ(list.enabled, c.enabled);
        // Stores the selected entry's code, not the one put in above: 57 fits no entry, selects
        // entry 0 and is read back as Common.
        ASSERT_EQ(dlg.ApplySettings(), 1);
        EXPECT_EQ(v.StartCode, c.readBack);
    }
}

TEST_F(SeamCorner, AZeroWidthTurnsTheEndListsIdleAndBack)
{
    CSeamCornerValues& v = SeamCornerValues();
    v.Width = 1.0;
    v.StartListState = ListTwoSided;
    v.StartCode = SeamCornerPP;
    v.EndListState = ListOneSided;
    v.EndCode = SeamCornerAlong;
    CSeamCornerDlg dlg;
    dlg.OnInitDialog();
    dlg.OnWidthChange("0");
    // These are references, so the checks further down see the lists as each later width leaves
    // them.
    const auto& start = dlg.List(CSeamCornerDlg::StartList);
    const auto& end = dlg.List(CSeamCornerDlg::EndList);
    // The two-sided start becomes one-sided with its first entry; the one-sided end empty.
    EXPECT_EQ(v.StartListState, ListTwoSidedIdle);
    EXPECT_FALSE(start.twoSided);
    EXPECT_EQ(start.selection, 0);
    EXPECT_TRUE(start.enabled);
    EXPECT_EQ(v.EndListState, ListOneSidedIdle);
    EXPECT_EQ(end.selection, -1);
    EXPECT_FALSE(end.enabled);
    dlg.OnWidthChange("0.01");  // still below the tolerance: nothing changes
    EXPECT_EQ(v.StartListState, ListTwoSidedIdle);
    dlg.OnWidthChange("2");
    // With a width of 2 each list returns to the kind it had before the zero.
    EXPECT_EQ(v.StartListState, ListTwoSided);
    EXPECT_TRUE(start.twoSided);
    EXPECT_EQ(v.EndListState, ListOneSided);
    EXPECT_TRUE(end.enabled);
    // Text that is no number blocks OK until a valid width is typed. The "0" that follows also
    // makes the lists idle again, which the last checks need.
    dlg.OnWidthChange("two");
    EXPECT_FALSE(dlg.OkEnabled());
    dlg.OnWidthChange("0");
    EXPECT_TRUE(dlg.OkEnabled());
    // OK turns the idle states back into one-sided lists.
    EXPECT_TRUE(dlg.OnOK());
    // After OK the start list is one-sided as well; that it was two-sided is no longer kept.
    EXPECT_EQ(v.StartListState, ListOneSided);
    EXPECT_EQ(v.EndListState, ListOneSided);
}

TEST_F(SeamCorner, AZeroWidthOpensIdle)
{
    CSeamCornerValues& v = SeamCornerValues();
    v.Width = 0.0;
    v.StartListState = ListOneSided;
    CSeamCornerDlg dlg;
    // Opening applies the rule for zero at once, without a width being typed.
    dlg.OnInitDialog();
    EXPECT_EQ(v.StartListState, ListOneSidedIdle);
    EXPECT_FALSE(dlg.List(CSeamCornerDlg::StartList).enabled);
    EXPECT_EQ(v.Width, 0.0);
}

TEST_F(SeamCorner, OkWritesTheRunAndBuildsTheCutLinePiece)
{
    Celement* piece = Current(kHexagon);
    std::string cancel;
    const int result = Edit(piece, 1, 4, [&](Dialog& w) {
        // Nothing is seamed yet: the end lists open idle until a width is typed.
        EXPECT_EQ(SeamCornerValues().StartListState, ListOneSidedIdle);
        EXPECT_EQ(SeamCornerValues().MiddleListState, ListTwoSided);
        EXPECT_EQ(w.GetDlgItemText(platform::IDCANCEL), "Cancel");
        DlgType(w, S::WidthEdit, "1.5");
        EXPECT_EQ(SeamCornerValues().StartListState, ListOneSided);
        DlgSelect(w, S::StartList, 1);   // Along
        DlgSelect(w, S::MiddleList, 6);  // BS
        // The value field can be used here because the middle list now shows BS.
        EXPECT_TRUE(DlgEnabled(w, S::ParamEdit));
        DlgType(w, S::ParamEdit, "0.5");
        DlgSelect(w, S::EndList, 2);  // Mirror
        // Applied once, the settings stay: Cancel no longer undoes them.
        w.SendCommand(S::ApplyButton);
        cancel = w.GetDlgItemText(platform::IDCANCEL);
        EXPECT_TRUE(PressOk(w));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Design().DocumentModified, 1);
    EXPECT_NE(cancel, "Cancel");
    const CContourPoint& first = *piece->GetPointAt(1);
    EXPECT_EQ(first.GetSeamWidth(), 1.5);
    EXPECT_EQ(first.GetCornerCode(), SeamCornerAlong);
    // The typed value 0.5 belongs to the BS corners; the first point has Along and keeps 0.
    EXPECT_EQ(first.GetCornerParam(), 0.0);
    // The inner points take the middle list's corner and the value, while the ends take theirs
    // from the start and end lists.
    for (int i : {2, 3}) {
        EXPECT_EQ(piece->GetPointAt(i)->GetSeamWidth(), 1.5) << i;
        EXPECT_EQ(piece->GetPointAt(i)->GetCornerCode(), SeamCornerBS) << i;
        EXPECT_EQ(piece->GetPointAt(i)->GetCornerParam(), 0.5) << i;
    }
    const CContourPoint& last = *piece->GetPointAt(4);
    EXPECT_EQ(last.GetCornerCode(), SeamCornerMirror);
    EXPECT_EQ(last.GetSeamWidth(), 0.0);  // the segment after the run keeps its width
    EXPECT_NE(piece->GetSeamPiece(), nullptr);
}

TEST_F(SeamCorner, RunOfTheWholeContourOrOfOneSegment)
{
    Celement* piece = Current(kSquare);
    // The same point as first and last stands for the whole contour. Such a run has no ends, so
    // both end lists are off and the middle corner goes to all four points.
    Edit(piece, 2, 2, [&](Dialog& w) {
        EXPECT_FALSE(DlgEnabled(w, S::StartList));
        EXPECT_FALSE(DlgEnabled(w, S::EndList));
        DlgType(w, S::WidthEdit, "1");
        DlgSelect(w, S::MiddleList, 1);  // PP
        EXPECT_TRUE(PressOk(w));
    });
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(piece->GetPointAt(i)->GetCornerCode(), SeamCornerPP) << i;
        EXPECT_EQ(piece->GetPointAt(i)->GetSeamWidth(), 1.0) << i;
    }
    EXPECT_NE(piece->GetSeamPiece(), nullptr);

    Celement* other = Current(kSquare);
    // One segment from 0 to 1 has no inner points, so the middle list is off and its code ends as
    // Common.
    Edit(other, 0, 1, [&](Dialog& w) {
        EXPECT_FALSE(DlgEnabled(w, S::MiddleList));
        DlgType(w, S::WidthEdit, "1");
        EXPECT_TRUE(PressOk(w));
    });
    EXPECT_EQ(SeamCornerValues().MiddleCode, SeamCornerCommon);
    EXPECT_EQ(other->GetPointAt(0)->GetSeamWidth(), 1.0);
    // A width belongs to the segment that starts at its point, so the run's last point gets none.
    EXPECT_EQ(other->GetPointAt(1)->GetSeamWidth(), 0.0);
}

TEST_F(SeamCorner, WidthOnTheWrongSideIsRefusedAndNothingStored)
{
    Celement* piece = Current(kSquare);
    piece->SetSeamSide(1);
    // Starts true, so the check fails if the handler never reaches OK.
    bool closed = true;
    const int result = Edit(piece, 0, 2, [&](Dialog& w) {
        DlgType(w, S::WidthEdit, "-1");
        closed = PressOk(w);
    });
    // The window stays open after the refusal and the handler leaves without another entry, so the
    // edit reports 0 and the piece keeps its widths.
    EXPECT_FALSE(closed);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(piece->GetPointAt(0)->GetSeamWidth(), 0.0);
    EXPECT_EQ(piece->GetSeamPiece(), nullptr);
}

// The expected values have the size that was typed and the sign of the width: with a width of -1,
// an end width of 2 becomes -2 and a corner value of 0.5 becomes -0.5.
struct SignCase {
    std::string width, endWidth, param;
    double wantEnd, wantParam;
};

TEST_F(SeamCorner, EndWidthAndCornerValueTakeTheWidthsSign)
{
    const std::vector<SignCase> cases = {
        {"1", "-2", "-0.5", 2.0, 0.5},
        {"-1", "2", "0.5", -2.0, -0.5},
        {"1", "2", "0.5", 2.0, 0.5},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.width + " " + c.endWidth + " " + c.param);
        CSeamCornerValues& v = SeamCornerValues();
        v = CSeamCornerValues();
        // BS is set because it is a corner that takes a value.
        v.MiddleCode = SeamCornerBS;
        CSeamCornerDlg dlg;
        dlg.OnInitDialog();
        dlg.OnWidthChange(c.width);
        dlg.SetEndWidthText(c.endWidth);
        dlg.SetParamText(c.param);
        ASSERT_EQ(dlg.ApplySettings(), 1);
        EXPECT_EQ(v.EndWidth, c.wantEnd);
        EXPECT_EQ(v.CornerParam, c.wantParam);
    }
}

TEST_F(SeamCorner, GraduatedWidthsRunFromWidthToEndWidth)
{
    struct GradCase {
        std::string name;
        Points points;
        std::vector<double> widths;  // of points 0 .. 2; point 3 ends the run
    };
    // By length, point 1 lies 2 of 10 along and gets 1 + 0.2 = 1.2, and point 2 lies 6 of 10 along
    // and gets 1.6. With no length to divide by, the three segments share the increase equally, a
    // third each.
    const std::vector<GradCase> cases = {
        // Segments of 2, 4 and 4 cm from 1 to 2: by length.
        {"by length", {{0, 0}, {0, 2}, {0, 6}, {0, 10}, {10, 10}, {10, 0}}, {1.0, 1.2, 1.6}},
        // Every point on one spot: by count.
        {"by count", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {10, 0}}, {1.0, 4.0 / 3.0, 5.0 / 3.0}},
    };
    for (const GradCase& c : cases) {
        SCOPED_TRACE(c.name);
        Celement* piece = Current(c.points);
        Edit(piece, 0, 3, [&](Dialog& w) {
            DlgType(w, S::WidthEdit, "1");
            // The taper box also ticks the graduated box and opens the end width field, so the end
            // width can be typed straight after.
            w.SendCommand(S::TaperBox);
            EXPECT_TRUE(DlgChecked(w, S::GraduatedBox));
            EXPECT_TRUE(DlgEnabled(w, S::EndWidthEdit));
            DlgType(w, S::EndWidthEdit, "2");
            EXPECT_TRUE(PressOk(w));
        });
        for (int i = 0; i < 3; ++i) {
            const CContourPoint& p = *piece->GetPointAt(i);
            EXPECT_NEAR(p.GetSeamWidth(), c.widths[static_cast<size_t>(i)], 1e-9) << i;
            EXPECT_EQ(p.HasSecondSeamWidth(), 1) << i;
            // Each segment ends with the width the next one starts with, so the edge has no steps.
            // The last segment ends at the typed end width of 2, and the condition keeps the index
            // inside the three widths.
            const double next = i < 2 ? c.widths[static_cast<size_t>(i + 1)] : 2.0;
            EXPECT_NEAR(p.GetSecondSeamWidth(), next, 1e-9) << i;
            EXPECT_EQ(p.GetSeamOption(), 1) << i;
        }
    }
}

TEST_F(SeamCorner, CurveQuestionCancelledStoresNothing)
{
    Celement* piece = Current(kHexagon);
    // A curve point in the run raises a question when OK is pressed.
    piece->GetPointAt(1)->SetCurve(1);
    m_answer = platform::IDCANCEL;
    const int result = Edit(piece, 1, 4, [&](Dialog& w) {
        DlgType(w, S::WidthEdit, "1");
        // The window closes even though the question is cancelled, so closing alone does not show
        // that the run was written; the result of 0 does.
        EXPECT_TRUE(PressOk(w));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(piece->GetPointAt(2)->GetSeamWidth(), 0.0);

    // The same run answered with yes: point 1 loses its curve mark and the widths are written.
    m_answer = platform::IDYES;
    EXPECT_EQ(Edit(piece, 1, 4, [&](Dialog& w) { DlgType(w, S::WidthEdit, "1"), PressOk(w); }), 1);
    EXPECT_EQ(piece->GetPointAt(1)->IsCurvePoint(), 0);
    EXPECT_EQ(piece->GetPointAt(2)->GetSeamWidth(), 1.0);
}

TEST_F(SeamCorner, NoWidthLeftRemovesTheSeamAllowance)
{
    Celement* piece = Current(kSquare, 1.0);
    piece->GetPointAt(2)->SetCornerCode(SeamCornerPP);
    // Builds the cut-line piece first, so that its removal below can be seen.
    Edit(piece, 0, 0, [&](Dialog& w) { DlgType(w, S::WidthEdit, "1"), PressOk(w); });
    ASSERT_NE(piece->GetSeamPiece(), nullptr);
    // This run leaves no point with a width, so the cut-line piece goes and the corner codes
    // return to 0 with it.
    Edit(piece, 0, 0, [&](Dialog& w) { DlgType(w, S::WidthEdit, "0"), PressOk(w); });
    EXPECT_EQ(piece->GetSeamPiece(), nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(piece->GetPointAt(i)->GetCornerCode(), 0) << i;
}

// Reaches the dialog through the model's hook and not through Edit. The hook is filled by
// InstallSeamCornerDialog, which therefore has to run before Cut is called.
class SeamCornerCut : public SeamCorner {
protected:
    // The halves of a 10 x 10 square cut at x = 5; the new edge runs (5, 0)-(5, 10) on
    // the left half and back on the right.
    void SetUp() override
    {
        SeamCorner::SetUp();
        m_left = Current({{0, 0}, {0, 10}, {5, 10}, {5, 5}, {5, 0}}, 1.0);
        m_right = Current({{5, 0}, {5, 5}, {5, 10}, {10, 10}, {10, 0}}, 1.0);
        InstallSeamCornerDialog();
    }
    // The hook's result runs the other way from Edit's: 0 after OK and 1 after Cancel.
    int Cut(const Window& person)
    {
        AnswerDialog(person);
        const int corners[3] = {ListTwoSided, ListTwoSided, ListTwoSided};
        // Both halves name their edge from (5,10) to (5,0). That follows the left contour, points
        // 2 to 4, but runs against the right one, points 2 to 0.
        return ModelHooks().SeamCornerDialog(*m_left, *m_left->GetPointAt(2), *m_left->GetPointAt(4),
                                             *m_right, *m_right->GetPointAt(2), *m_right->GetPointAt(0),
                                             corners, 1.0);
    }
    Celement* m_left = nullptr;
    Celement* m_right = nullptr;
};

TEST_F(SeamCornerCut, InnerCodesAreMirroredOnTheOtherHalf)
{
    struct MirrorCase {
        // index is the entry chosen in the middle list, left the code it gives the left half and
        // right the code expected opposite. M2 faces M1 and L1 faces L2, while PP is the same from
        // both sides.
        int index, left, right;
    };
    for (const MirrorCase& c : std::vector<MirrorCase>{{5, SeamCornerM2, SeamCornerM1},
                                                       {2, SeamCornerL1, SeamCornerL2},
                                                       {1, SeamCornerPP, SeamCornerPP}}) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(Cut([&](Dialog& w) {
                      DlgSelect(w, S::MiddleList, c.index);
                      DlgType(w, S::WidthEdit, "2");
                      EXPECT_TRUE(PressOk(w));
                  }),
                  0);
        // Point 3 of the left half and point 1 of the right are the same spot, (5,5), the one
        // inner point of the new edge.
        EXPECT_EQ(m_left->GetPointAt(3)->GetCornerCode(), c.left);
        EXPECT_EQ(m_right->GetPointAt(1)->GetCornerCode(), c.right);
        EXPECT_EQ(m_left->GetPointAt(2)->GetSeamWidth(), 2.0);
        // On the right contour the edge runs from point 0 to 2, so its two segments start at
        // points 0 and 1 and carry the width there.
        EXPECT_EQ(m_right->GetPointAt(0)->GetSeamWidth(), 2.0);
        EXPECT_EQ(m_right->GetPointAt(1)->GetSeamWidth(), 2.0);
        EXPECT_NE(m_left->GetSeamPiece(), nullptr);
    }
}

TEST_F(SeamCornerCut, CancelTakesTheSeamOffTheNewEdge)
{
    EXPECT_EQ(Cut([&](Dialog& w) { w.SendCommand(platform::IDCANCEL); }), 1);
    // Points 2 and 3 start the new edge's segments on the left half; on the right half points 0
    // and 1 do.
    for (int i : {2, 3}) {
        EXPECT_EQ(m_left->GetPointAt(i)->GetSeamWidth(), 0.0) << i;
        EXPECT_EQ(m_left->GetPointAt(i)->GetCornerCode(), 0) << i;
    }
    for (int i : {0, 1})
        EXPECT_EQ(m_right->GetPointAt(i)->GetSeamWidth(), 0.0) << i;
    // These points end the new edge and start older segments, whose width of 1 must survive. With
    // that width left, the left half also keeps its cut-line piece.
    EXPECT_EQ(m_left->GetPointAt(4)->GetSeamWidth(), 1.0);
    EXPECT_EQ(m_right->GetPointAt(2)->GetSeamWidth(), 1.0);
    EXPECT_NE(m_left->GetSeamPiece(), nullptr);
}

}  // namespace

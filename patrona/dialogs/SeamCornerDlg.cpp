/*
 * Edits the seam allowance along a run of contour points: its width, the corner codes at the
 * start, in the middle and at the end, and a width that may change along the run. The openers fill
 * one shared CSeamCornerValues from the piece, and OnInitDialog turns it into list selections and
 * field texts, so it has to run after them. ApplySettings reads the fields back, settles signs and
 * codes and writes the points according to Mode: 1 for a run on one piece, 2 for the two matching
 * edges of a cut. The seam pieces are rebuilt after the points are written. Cancelling in mode 2
 * clears both edges.
 */
#include "patrona/dialogs/SeamCornerDlg.h"

#include <cmath>
#include <vector>

#include "patrona/dialogs/DialogWindows.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/Contour.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/types.h"
#include "platform/ui.h"
#include "platform/StateReset.h"

namespace {

// Signs and small magnitudes: 0.001 is the threshold of a width that counts.
constexpr double Small = 0.001;
constexpr int BS = SeamCornerBS;

double Tolerance() { return Design().Tolerance; }

// The other states, ListTwoSidedIdle included, use the short list of three one-sided codes.
bool TwoSidedState(int state) { return state == ListTwoSided; }

// The width each point of a run starts its segment with, and the second width it ends
// it with, when the widths run from Width to EndWidth (graduated), else nothing.
struct CGraduation {
    bool active = false;
    bool byLength = false;
    // Width gained per unit of length when byLength is set, else per segment.
    double step = 0.0;
};

// Sums the straight distances between neighbouring points. The step forward comes before the test
// for `last`, so a run with first == last goes once round the whole contour instead of ending at
// once. The guard stops the walk after as many steps as there are points.
CGraduation Graduation(const CSeamCornerValues& v, const Ccont& contour, const CContourPoint* first,
                       const CContourPoint* last, double from, double to)
{
    CGraduation g;
    if (!v.Taper || !v.Graduated || std::fabs(to - from) <= Tolerance())
        return g;
    double length = 0.0;
    int segments = 0;
    const int n = contour.GetPointCount();
    const CContourPoint* p = first;
    for (int guard = 0; guard < n; ++guard) {
        const CContourPoint* q = contour.GetNextPoint(p);
        length += std::hypot(q->GetX() - p->GetX(), q->GetY() - p->GetY());
        ++segments;
        p = q;
        if (p == last)
            break;
    }
    g.active = true;
    g.byLength = length >= Tolerance();
    // From 1 to 2 over a length of 10 the step is 0.1, so a segment of length 4 ends at 1.4. When
    // the points practically coincide the change is shared by count: four segments get 0.25 each.
    g.step = g.byLength ? (to - from) / length : (segments ? (to - from) / segments : 0.0);
    return g;
}

// The running width after point p.
double NextWidth(const CGraduation& g, const Ccont& contour, const CContourPoint& p, double w)
{
    if (!g.active)
        return w;
    if (!g.byLength)
        return w + g.step;
    // Has to measure a segment just as Graduation does, or the last one would not end at the end
    // width.
    const CContourPoint* q = contour.GetNextPoint(&p);
    return w + g.step * std::hypot(q->GetX() - p.GetX(), q->GetY() - p.GetY());
}

void SetSecondWidth(const CGraduation& g, CContourPoint& p, double w)
{
    // Without graduation the second width is reset, so none is left over from an earlier graduated
    // seam.
    p.SetHasSecondSeamWidth(g.active ? 1 : 0);
    p.SetSecondSeamWidth(g.active ? w : 0.0);
}

// Writes the seam of one edge from `first` (inclusive) to `last` (exclusive).
void WriteEdge(const CSeamCornerValues& v, Ccont& contour, CContourPoint* first, CContourPoint* last,
               int firstCode, double startWidth, double endWidth)
{
    const CGraduation g = Graduation(v, contour, first, last, startWidth, endWidth);
    double w = startWidth;
    const int n = contour.GetPointCount();
    CContourPoint* p = first;
    for (int guard = 0; guard < n; ++guard) {
        // The point `last` is not written here; its corner code is up to the caller, and its width
        // belongs to the segment that follows the run.
        const int code = p == first ? firstCode : v.MiddleCode;
        p->SetCornerCode(code);
        p->SetSeamWidth(w);
        p->SetSeamOption(v.Taper);
        p->SetCornerParam(code == BS ? v.CornerParam : 0.0);
        // The width moves on between the two writes, so a point holds the width at the start of
        // its segment and the one at its end. From 1 to 2 over two equal segments the points get 1
        // and 1.5, then 1.5 and 2.
        w = NextWidth(g, contour, *p, w);
        SetSecondWidth(g, *p, w);
        p = contour.GetNextPoint(p);
        if (p == last)
            break;
    }
}

// Walks like WriteEdge and resets what it wrote. `last` keeps its values unless it is also
// `first`, in which case the whole contour is cleared.
void ClearEdge(Ccont& contour, CContourPoint* first, CContourPoint* last)
{
    const int n = contour.GetPointCount();
    CContourPoint* p = first;
    for (int guard = 0; guard < n; ++guard) {
        p->SetCornerCode(0);
        p->SetSeamWidth(0.0);
        p->SetSeamOption(0);
        p->SetSecondSeamWidth(0.0);
        p->SetHasSecondSeamWidth(0);
        p->SetCornerParam(0.0);
        p = contour.GetNextPoint(p);
        if (p == last)
            break;
    }
}

// The twin edge of a cut runs the other way, so the codes of each pair change places. Applying it
// twice gives the code back, and codes outside the pairs stay as they are.
int MirroredInnerCode(int code)
{
    switch (code) {
    case SeamCornerL1: return SeamCornerL2;
    case SeamCornerL2: return SeamCornerL1;
    case SeamCornerM1: return SeamCornerM2;
    case SeamCornerM2: return SeamCornerM1;
    default: return code;
    }
}

// The seam width of the neighbouring segment decides: with a width there, two allowances meet at
// the corner and the long list applies. A run round the whole contour has no ends and so no end
// lists.
int ListStateFor(const CContourPoint* seamPoint, bool whole)
{
    if (whole)
        return ListNone;
    return std::fabs(seamPoint->GetSeamWidth()) >= Tolerance() ? ListTwoSided : ListOneSided;
}

// Without a message box hook the given answer is returned, so the code can go on with nobody to
// ask.
int Ask(int stringId, const char* fallback, unsigned type, int answer)
{
    const auto& hook = ModelHooks().AppMessageBox;
    return hook ? hook(LoadResText(stringId, fallback), static_cast<int>(type)) : answer;
}

void Tell(const std::string& text)
{
    if (const auto& hook = ModelHooks().AppMessageBox)
        hook(text, static_cast<int>(platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL));
}

// Reads a length field: an empty one leaves the value, one that cannot be read gives 0.
void ReadLength(const std::string& text, double& value)
{
    double cm = value;
    if (ParseLength(text, &cm))
        value = cm;
    else if (text.find_first_not_of(" \t") != std::string::npos)
        value = 0.0;
}

}  // namespace

// One instance serves the dialogs in turn, so a value that an opener does not set carries over
// from the previous use.
CSeamCornerValues& SeamCornerValues()
{
    static CSeamCornerValues values;
    return values;
}
VELMORA_STATE_STRUCT(Drawing, SeamCornerValues);

int CornerCodeToIndex(int code, bool twoSided)
{
    if (twoSided) {
        // These two codes go to fixed positions in the long list and do not depend on the table
        // search. A code found nowhere selects entry 0.
        if (code == SeamCornerAlong)
            return 2;
        if (code == SeamCornerMirror)
            return 4;
        for (int i = 0; i < 8; ++i)
            if (TwoSidedCornerCodes[i] == code)
                return i;
        return 0;
    }
    for (int i = 0; i < 3; ++i)
        if (OneSidedCornerCodes[i] == code)
            return i;
    return 0;
}

// An index outside the list, such as the -1 of an idle list, gives SeamCornerCommon.
int CornerIndexToCode(int index, bool twoSided)
{
    if (twoSided)
        return index >= 0 && index < 8 ? TwoSidedCornerCodes[index] : SeamCornerCommon;
    return index >= 0 && index < 3 ? OneSidedCornerCodes[index] : SeamCornerCommon;
}

// ---- the controls -----------------------------------------------------------------------

CSeamCornerDlg::CCornerList& CSeamCornerDlg::ListRef(int listId)
{
    return listId == StartList ? m_start : listId == EndList ? m_end : m_middle;
}

const CSeamCornerDlg::CCornerList& CSeamCornerDlg::List(int listId) const
{
    return listId == StartList ? m_start : listId == EndList ? m_end : m_middle;
}

// The code is corrected in the shared values too, not just in the list. A one-sided list accepts
// codes up to SeamCornerMirror, so a higher one left from a two-sided corner falls back to
// SeamCornerCommon before the selection is looked up.
void CSeamCornerDlg::FillEndList(CCornerList& list, int state, int& code)
{
    list.twoSided = TwoSidedState(state);
    list.enabled = state != ListNone;
    if (state == ListNone)
        code = SeamCornerCommon;
    if (code < SeamCornerFirst || code > (list.twoSided ? SeamCornerLast : SeamCornerMirror))
        code = SeamCornerCommon;
    list.selection = CornerCodeToIndex(code, list.twoSided);
}

void CSeamCornerDlg::UpdateParamField()
{
    // A "BS" choice in any two-sided list opens the value field.
    const CSeamCornerValues& v = SeamCornerValues();
    // This index belongs to the long list. The list states are tested as well because the same
    // index has another meaning in the short one.
    const int bsIndex = CornerCodeToIndex(BS, true);
    m_paramEnabled =
        (v.MiddleListState == ListTwoSided && m_middle.enabled && m_middle.selection == bsIndex) ||
        (v.StartListState == ListTwoSided && m_start.enabled && m_start.selection == bsIndex) ||
        (v.EndListState == ListTwoSided && m_end.enabled && m_end.selection == bsIndex);
}

void CSeamCornerDlg::OnInitDialog()
{
    CSeamCornerValues& v = SeamCornerValues();
    FillEndList(m_start, v.StartListState, v.StartCode);
    FillEndList(m_end, v.EndListState, v.EndCode);
    m_middle.twoSided = true;
    m_middle.enabled = v.MiddleListState != 0;
    if (v.MiddleListState == 0 || v.MiddleCode < SeamCornerFirst || v.MiddleCode > SeamCornerLast)
        v.MiddleCode = SeamCornerCommon;
    m_middle.selection = CornerCodeToIndex(v.MiddleCode, true);
    m_paramEnabled = v.MiddleCode == BS;
    m_paramText = v.MiddleCode == BS ? FormatLength(v.CornerParam) : "";
    m_widthText = FormatLength(v.Width);
    // A zero width starts the end lists in their idle states.
    const double width = v.Width;
    // Pretending the old width was 1 makes OnWidthChange see a crossing exactly when the real
    // width is about 0. It either leaves this 1 in place or stores the parsed text, so the real
    // width is put back afterwards.
    v.Width = 1.0;
    OnWidthChange(m_widthText);
    v.Width = width;
    m_taperChecked = v.Taper != 0;
    // Graduation starts switched off even when the run already has the taper option.
    m_graduatedChecked = false;
    m_endWidthText = "0.0";
    m_endWidthEnabled = false;
    m_graduatedEnabled = v.Taper != 0;
    v.Graduated = 0;
    v.EndWidth = 0.0;
}

void CSeamCornerDlg::OnWidthChange(const std::string& text)
{
    m_widthText = text;
    CSeamCornerValues& v = SeamCornerValues();
    double value = 0.0;
    // OK is available just while the width text parses.
    m_okEnabled = ParseLength(text, &value) != 0;
    if (!m_okEnabled || (v.StartListState == ListNone && v.EndListState == ListNone))
        return;
    const double tol = Tolerance();
    // Only a change between zero and a real width matters to the lists. Going from 0 to 1.5 passes
    // this test, going on from 1.5 to 2 does not.
    if ((std::fabs(value) < tol) == (std::fabs(v.Width) < tol))
        return;
    // The width crossed zero: 1 and 3 swap, 2 and 4 swap.
    for (auto [list, state] : {std::pair{&m_start, &v.StartListState}, std::pair{&m_end, &v.EndListState}}) {
        if (*state == ListNone)
            continue;
        *state = (*state + 1) % 4 + 1;
        list->twoSided = TwoSidedState(*state);
        // The old index means nothing in the other list, so the selection restarts at the first
        // entry, or at none when the list goes idle.
        list->selection = *state == ListOneSidedIdle ? -1 : 0;
        list->enabled = *state != ListOneSidedIdle;
    }
    v.Width = value;
}

// Ticking taper ticks graduated as well and opens the end width; clearing it switches both off.
// Graduated can still be cleared on its own afterwards.
void CSeamCornerDlg::OnTaperClicked(bool checked)
{
    CSeamCornerValues& v = SeamCornerValues();
    m_taperChecked = checked;
    v.Taper = checked ? 1 : 0;
    m_graduatedEnabled = checked;
    v.Graduated = v.Taper;
    m_graduatedChecked = checked;
    m_endWidthEnabled = v.Graduated != 0;
}

void CSeamCornerDlg::OnGraduatedClicked(bool checked)
{
    SeamCornerValues().Graduated = checked ? 1 : 0;
    m_graduatedChecked = checked;
    m_endWidthEnabled = checked;
}

void CSeamCornerDlg::SelectCorner(int listId, int index)
{
    // An index of -1 is accepted as no selection. A disabled list or an index beyond its end
    // changes nothing.
    CCornerList& list = ListRef(listId);
    if (!list.enabled || index < -1 || index >= list.Count())
        return;
    list.selection = index;
    UpdateParamField();
}

// Returns 0 when the input is refused and the window has to stay open, and 1 once the values are
// accepted, even if the write to the piece was then cancelled.
int CSeamCornerDlg::ApplySettings()
{
    CSeamCornerValues& v = SeamCornerValues();
    // A field in use that holds a length wider than any allowance is named and the window
    // stays for it (text that is no length reads as 0, an empty field keeps its value).
    const struct {
        const std::string& text;
        bool used;
        const char* name;
    } fields[] = {{m_widthText, true, "seam width"},
                  {m_paramText, m_paramEnabled, "BS value"},
                  {m_endWidthText, m_endWidthEnabled, "end width"}};
    // Checked before any field is read into the shared values, so a refusal here leaves them as
    // they were.
    for (const auto& f : fields) {
        double cm = 0.0;
        if (f.used && ParseLength(f.text, &cm) && std::fabs(cm) > LargestSeamWidth) {
            Tell("The " + std::string(f.name) + " \"" + f.text +
                 "\" is wider than any seam allowance (at most " + FormatLength(LargestSeamWidth) + ").");
            return 0;
        }
    }
    ReadLength(m_widthText, v.Width);
    ReadLength(m_paramText, v.CornerParam);
    ReadLength(m_endWidthText, v.EndWidth);
    // The end width takes the sign of the start width, so the seam cannot change sides along the
    // run: 1 with an end of -2 becomes 1 to 2. The corner value follows the same rule below.
    if (v.Width * v.EndWidth < -Small)
        v.EndWidth = -v.EndWidth;
    if ((v.Width > Small && v.CornerParam < -Small) || (v.Width < -Small && v.CornerParam > Small))
        v.CornerParam = -v.CornerParam;
    // A SeamSide of 1 needs a positive width and -1 a negative one. Widths within 0.001 of zero
    // pass on either side.
    if ((v.Width < -Small && v.SeamSide == 1) || (v.Width > Small && v.SeamSide == -1)) {
        Ask(SeamSideWrongStringId, "The seam width is on the wrong side of the piece.",
            platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL, platform::IDOK);
        return 0;
    }
    if (v.StartListState != ListNone)
        v.StartCode = CornerIndexToCode(m_start.selection, v.StartListState == ListTwoSided);
    if (v.EndListState != ListNone)
        v.EndCode = CornerIndexToCode(m_end.selection, v.EndListState == ListTwoSided);
    v.MiddleCode = v.MiddleListState != 0 ? CornerIndexToCode(m_middle.selection, true) : SeamCornerCommon;
    // Outside mode 2 OnCancel takes nothing back, so after an apply the button just closes the
    // window.
    if (Mode != 2)
        m_cancelCaption = LoadResText(SeamCornerCloseStringId, "Close");
    // With all three lists in use and BS in none of them the value has no use and is zeroed.
    // Otherwise a value near 0 is replaced by the seam width.
    if (v.MiddleListState && v.StartListState && v.EndListState && v.StartCode != BS && v.EndCode != BS &&
        v.MiddleCode != BS)
        v.CornerParam = 0.0;
    else if (std::fabs(v.CornerParam) < Small)
        v.CornerParam = v.Width;
    v.Taper = m_taperChecked ? 1 : 0;
    v.Graduated = m_graduatedChecked ? 1 : 0;
    int r = 1;
    if (Mode == 1 && PieceA)
        r = ApplyToRange(PieceA, FirstA, LastA);
    else if (Mode == 2 && PieceA && LastA)
        r = ApplyToCutEdge(PieceA, FirstA, LastA, PieceB, LastB, FirstB);
    // Stays set once any apply has succeeded, so a later cancelled one does not hide the earlier
    // change from EditSeamRange.
    Applied = Applied || r;
    return 1;
}

bool CSeamCornerDlg::OnOK()
{
    if (!ApplySettings())
        return false;
    CSeamCornerValues& v = SeamCornerValues();
    // The idle states serve the lists while a zero width is shown; after OK they are stored as
    // plain one-sided.
    for (int* state : {&v.StartListState, &v.EndListState})
        if (*state == ListOneSidedIdle || *state == ListTwoSidedIdle)
            *state = ListOneSided;
    return true;
}

// Applies to a cut, where cancelling means no allowance on either new edge. EdgeCleared tells the
// caller of EditCutEdgeSeam about it.
void CSeamCornerDlg::OnCancel()
{
    if (Mode != 2 || !PieceA || !LastA || !PieceB)
        return;
    ClearEdge(*PieceA, FirstA, LastA);
    ClearEdge(*PieceB, FirstB, LastB);
    BuildSeamPiece(PieceA);
    BuildSeamPiece(PieceB);
    EdgeCleared = 1;
}

// ---- writing the values -----------------------------------------------------------------

int CSeamCornerDlg::ApplyToRange(Celement* piece, CContourPoint* first, CContourPoint* last)
{
    if (!piece || !first || !last)
        return 0;
    const CSeamCornerValues& v = SeamCornerValues();
    int answer = platform::IDNO;
    // A run round the whole contour has no ends to turn into corners, so nothing is asked. Cancel
    // returns before the piece is touched, while No goes on and keeps the curve points.
    if (first != last && (first->IsCurvePoint() || last->IsCurvePoint())) {
        answer = Ask(SeamCurveQuestionStringId, "Make the ends of the run corners?",
                     platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_TASKMODAL,
                     platform::IDNO);
        if (answer == platform::IDCANCEL)
            return 0;
    }
    piece->Recalc(-1, 0, 0);
    piece->SetSeamPiece(0);
    if (answer == platform::IDYES) {
        CContourPoint* from = nullptr;
        CContourPoint* to = nullptr;
        // Turning curve points into corners changes the contour's shape. The notch parameters are
        // therefore stored first, and the notches are placed again after the old paths are
        // invalidated.
        const bool notches = FindNotchRange(*piece, last, first, from, to);
        if (notches)
            StoreNotchParameters(*piece, from, to);
        last->SetCurve(0);
        first->SetCurve(0);
        piece->InvalidatePaths();
        if (notches)
            PlaceNotchesPerSize(*piece, from, to);
    }
    const CGraduation g = Graduation(v, *piece, first, last, v.Width, v.EndWidth);
    double w = v.Width;
    // The first point is written apart from the loop because it takes the start code. With first
    // == last the loop then covers the rest of the contour.
    first->SetSeamWidth(w);
    first->SetCornerCode(v.StartCode);
    first->SetCornerParam(v.StartCode == BS ? v.CornerParam : 0.0);
    first->SetSeamOption(v.Taper);
    w = NextWidth(g, *piece, *first, w);
    SetSecondWidth(g, *first, w);
    const int n = piece->GetPointCount();
    CContourPoint* p = piece->GetNextPoint(first);
    for (int guard = 0; guard < n && p != last; ++guard, p = piece->GetNextPoint(p)) {
        p->SetCornerCode(v.MiddleCode);
        p->SetSeamWidth(w);
        p->SetCornerParam(v.CornerParam);
        p->SetSeamOption(v.Taper);
        w = NextWidth(g, *piece, *p, w);
        SetSecondWidth(g, *p, w);
    }
    // For the whole contour this is the first point again, and the middle code replaces the start
    // code just written. The width of `last` is left alone, as it belongs to the next segment.
    const int lastCode = last == first ? v.MiddleCode : v.EndCode;
    last->SetCornerCode(lastCode);
    last->SetCornerParam(lastCode == BS ? v.CornerParam : 0.0);

    int notchesDeleted = 0;
    Celement* savedCopy = nullptr;
    // savedCopy comes back from this call. It is deleted here when there is no seam, otherwise it
    // is handed on to LinkSeamPiece.
    Celement* seam =
        CreateSeamPieceCopy(*piece, notchesDeleted, savedCopy, 1, last->GetIndex(), first->GetIndex());
    if (!seam) {
        // No width anywhere: the piece has no seam allowance at all.
        delete savedCopy;
        // Clears each point of the piece and not just the run, so no codes or options remain
        // without a width.
        for (int i = 0; i < n; ++i) {
            CContourPoint* q = piece->GetPointAt(i);
            q->SetSeamWidth(0.0);
            q->SetSecondSeamWidth(0.0);
            q->SetHasSecondSeamWidth(0);
            q->SetSeamOption(0);
            q->SetCornerCode(0);
            q->SetCornerParam(0.0);
        }
        BuildSeamPiece(piece);
        return 1;
    }
    // The seam copy is offset to its widths first and then linked to the piece.
    OffsetSeamPiece(seam, *piece, notchesDeleted);
    LinkSeamPiece(*piece, *seam, 1, savedCopy);
    NoteDesignChanged(kDesignBoardExtentChanged);
    Design().DocumentModified = 1;
    return 1;
}

// The second edge is passed with its last point before its first, because it lies against the
// first edge in the opposite direction.
int CSeamCornerDlg::ApplyToCutEdge(Celement* pieceA, CContourPoint* firstA, CContourPoint* lastA,
                                   Celement* pieceB, CContourPoint* lastB, CContourPoint* firstB)
{
    if (!pieceA || !firstA || !lastA || !pieceB || !firstB || !lastB)
        return 0;
    CSeamCornerValues& v = SeamCornerValues();
    WriteEdge(v, *pieceA, firstA, lastA, v.StartCode, v.Width, v.EndWidth);
    // WriteEdge stops short of the last point, so its corner code and value are set here.
    if (v.EndCode == BS)
        lastA->SetCornerParam(v.CornerParam);
    lastA->SetCornerCode(lastA == firstA ? v.MiddleCode : v.EndCode);
    v.MiddleCode = MirroredInnerCode(v.MiddleCode);
    // The twin edge runs the other way: its widths start where the first edge ends.
    const bool graduated = Graduation(v, *pieceA, firstA, lastA, v.Width, v.EndWidth).active;
    // Start and end change places for the twin. If the first edge widens from 1 to 2, this one
    // begins with the end code and runs from 2 back to 1.
    WriteEdge(v, *pieceB, firstB, lastB, v.EndCode, graduated ? v.EndWidth : v.Width,
              graduated ? v.Width : v.EndWidth);
    const int lastCode = lastB == firstB ? v.MiddleCode : v.StartCode;
    lastB->SetCornerCode(lastCode);
    if (lastCode == BS)
        lastB->SetCornerParam(v.CornerParam);
    // Both edges are complete before either seam piece is built.
    BuildSeamPiece(pieceA);
    BuildSeamPiece(pieceB);
    return 1;
}

// ---- openers ----------------------------------------------------------------------------

int EditSeamRange(Celement* piece, CContourPoint* first, CContourPoint* last)
{
    if (!piece || !first || !last)
        return 0;
    SelectContourPointRange(first, last);
    CSeamCornerValues& v = SeamCornerValues();
    const bool whole = first == last;
    // A point's seam width belongs to the segment that leaves it, so the first point gives the
    // width of the run.
    v.Width = first->GetSeamWidth();
    v.StartCode = first->GetCornerCode();
    v.Taper = first->GetSeamOption();
    v.EndCode = last->GetCornerCode();
    v.SeamSide = piece->GetSeamSide();
    const CContourPoint* inner = whole ? first : piece->GetNextPoint(first);
    // If the inner point has neither a width nor the option, its code says nothing, and the middle
    // code of the previous use is offered again.
    if (std::fabs(inner->GetSeamWidth()) > Tolerance() || inner->GetSeamOption())
        v.MiddleCode = inner->GetCornerCode();
    // The segment before the run ends at `first`, so its width is held by the previous point. The
    // one after the run starts at `last` itself.
    v.StartListState = ListStateFor(piece->GetPrevPoint(first), whole);
    v.EndListState = ListStateFor(last, whole);
    // A run of a single segment has no points between its ends, so the middle list is switched
    // off.
    v.MiddleListState = last == piece->GetNextPoint(first) ? 0 : ListTwoSided;
    v.CornerParam = v.Width;
    CSeamCornerDlg dlg;
    dlg.PieceA = piece;
    dlg.FirstA = first;
    dlg.LastA = last;
    dlg.Mode = 1;
    dlg.OnInitDialog();
    RunSeamCornerWindow(dlg);
    if (!dlg.Applied)
        return 0;
    Design().DocumentModified = 1;
    return 1;
}

// The three entries of corners are the list states for start, end and middle. The corner codes are
// not set here, so those of the previous use are offered. The result is 1 when the user cancelled
// and both edges were cleared.
int EditCutEdgeSeam(Celement& piece, CContourPoint& a, CContourPoint& b, Celement& newPiece,
                    CContourPoint& a2, CContourPoint& b2, const int corners[3], double width)
{
    CSeamCornerValues& v = SeamCornerValues();
    v.StartListState = corners[0];
    v.EndListState = corners[1];
    v.MiddleListState = corners[2];
    v.Width = width;
    v.Taper = 0;
    v.CornerParam = width;
    CSeamCornerDlg dlg;
    dlg.PieceA = &piece;
    dlg.FirstA = &a;
    dlg.LastA = &b;
    dlg.PieceB = &newPiece;
    // a2 lies opposite a and b2 opposite b, so the twin edge starts at b2 and ends at a2.
    dlg.LastB = &a2;
    dlg.FirstB = &b2;
    dlg.EdgeCleared = 0;
    dlg.Mode = 2;
    dlg.OnInitDialog();
    RunSeamCornerWindow(dlg);
    return dlg.EdgeCleared;
}

// Has to be called before cutting code can reach this dialog through the hook.
void InstallSeamCornerDialog() { ModelHooks().SeamCornerDialog = EditCutEdgeSeam; }

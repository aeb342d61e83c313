/*
 * Gives rows of grade rules to points of pieces, either to the current selection, to listed
 * contour points, or to whatever points a name reaches. Each route opens one undo step, calls
 * RecordPieceForRule before the first change to a piece and FinishRuleApplication after the last,
 * and cancels the step when nothing was given. Small functions without design state choose the
 * rows, the starting point and the name matches, and the routes act on their results.
 * ApplyRuleRowByName neither opens a step nor records the piece; ApplyRulesByNames does both
 * around it.
 */
#include "patrona/rules/RuleSelectionApply.h"

#include <algorithm>
#include <cmath>

#include "patrona/internals/InternalContour.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/GradeBetween.h"
#include "patrona/grading/NotchGrading.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/grading/PointSelection.h"
#include "patrona/grading/PositionList.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/messagebox.h"

namespace {

// A rule row given to one graded position of the piece.
void GradeFromRow(Celement& piece, CPointPosition& position, void* owner, const CGradeRule& rule, int row)
{
    // The row is applied first, because the partner constraint works on the grading the point has
    // just received. Only contour points owned by the piece itself are constrained; positions of
    // internal objects are not.
    position.ApplyRule(row, rule, false, 0.0);
    if (owner == &piece)
        if (auto* point = dynamic_cast<CContourPoint*>(&position))
            ConstrainGradingToPartner(piece, *point);
}

// The first selected grade point of the outer contour's selection run, walking from
// the run's start (the run may wrap past the contour's end); null without a run.
CContourPoint* SelectionRunStart(const Celement& piece)
{
    // The count limits the walk to one round of the contour, since following the next point could
    // otherwise go round for ever when no selected grade point exists.
    CContourPoint* p = piece.GetMarkedPointA();
    for (int n = 0; p && n < piece.GetPointCount(); ++n, p = piece.GetNextPoint(p))
        if (p->IsSelected() && p->IsGradePoint())
            return p;
    return nullptr;
}

// Several rows spread over the selected points; false when the user declined.
bool ApplyRows(Celement& piece, const CGradeRule& rule, int f, int t, CPositionList& touched)
{
    int points = piece.CountSelectedPoints(1);
    CPositionList list;
    bool listMode = false;
    // Tried only when the count of selected contour points is zero. The list then supplies both
    // the positions and the number the rows are spread over.
    if (points == 0 && CollectSelectedPiecePositions(list, 1) && list.GetCount() > 0) {
        listMode = true;
        points = list.GetCount();
    }
    if (points < 1)
        return false;
    const int rows = t - f + 1;
    if (points != rows) {
        const int id = points < rows ? FewerPointsThanRowsStringId : MorePointsThanRowsStringId;
        const char* fallback = points < rows ? "Fewer points are selected than the rule has rows. Go on?"
                                             : "More points are selected than the rule has rows. Go on?";
        const int flags = platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_TASKMODAL;
        if (CallHook(ModelHooks().AppMessageBox, 0, LoadResText(id, fallback), flags) != platform::IDYES)
            return false;
        piece.Recalc(-1, 0, 0);
    }
    // The cap at the last row matters when the list gathered further down holds more positions
    // than were counted. With points and rows both 3 and f 0, a fourth position would get row 3;
    // the cap gives it row 2.
    const auto row = [&](int k) { return std::min(SpreadRuleRow(k, points, rows, f), t); };
    if (!listMode) {
        if (CContourPoint* p = SelectionRunStart(piece)) {
            for (int k = 0; k < points && p; ++k, p = piece.NextGradePoint(p)) {
                GradeFromRow(piece, *p, &piece, rule, row(k));
                touched.Add(p, &piece, k);
            }
            return true;
        }
        // No run to walk: every selected position, grade point or not, in list order.
        CollectPiecePositions(list, 0, 1, &piece);
    }
    // Reached in list mode, or when points were counted but no run start was found. The list index
    // k drives the spread, so the collection order decides which position gets which row.
    for (int k = 0; k < list.GetCount(); ++k) {
        CPointPosition* position = list.GetPositions()[size_t(k)];
        GradeFromRow(piece, *position, list.GetOwners()[size_t(k)], rule, row(k));
        touched.Add(position, list.GetOwners()[size_t(k)], k);
    }
    return true;
}

// One row to every selected grade position; false when nothing is selected.
bool ApplyOneRow(Celement& piece, const CGradeRule& rule, int f, CPositionList& touched)
{
    // The positions are collected straight into touched, so the caller also learns their owners
    // and can refresh the internal contours among them.
    CollectPiecePositions(touched, 0, 1, &piece);
    if (touched.GetCount() == 0)
        return false;
    for (int k = 0; k < touched.GetCount(); ++k) {
        CPointPosition* position = touched.GetPositions()[size_t(k)];
        void* owner = touched.GetOwners()[size_t(k)];
        // A selected position that is not a grade point stays in the list but takes no row. It
        // still counts as something selected, so the function returns true.
        if (position->IsGradePoint())
            position->ApplyRule(f, rule, false, 0.0);
        if (owner == &piece)
            if (auto* point = dynamic_cast<CContourPoint*>(position))
                ConstrainGradingToPartner(piece, *point);
    }
    return true;
}

// Internal contours whose points took a row draw from fresh paths.
void DropInternalContourPaths(Celement& piece, const CPositionList& touched)
{
    for (auto* s = dynamic_cast<Cspecial_list*>(piece.GetSpecialChain()); s; s = s->GetNextSpecial()) {
        const auto& owners = touched.GetOwners();
        // Owners are compared by address. An internal object that owns none of the touched
        // positions keeps its paths.
        if (std::find(owners.begin(), owners.end(), static_cast<void*>(s)) == owners.end())
            continue;
        if (Ccont* contour = ContourOfSpecial(*s))
            contour->InvalidatePaths();
    }
}

}  // namespace

// Adding 0.45 before truncating rounds to the nearest row, with an exact half going down. Five
// points over three rows from 0 give 0.5, 1, 1.5 and 2 for k 1 to 4, hence rows 0, 0, 1, 1, 2.
// Three points over five rows give rows 0, 2, 4, so rows are left out when points are few.
int SpreadRuleRow(int k, int points, int rows, int first)
{
    if (points == rows)
        return first + k;
    // Also keeps the division below from having a zero divisor when there is a single point.
    if (k <= 0 || points < 2)
        return first;
    return first + static_cast<int>(std::trunc(double(k) * double(rows - 1) / double(points - 1) + 0.45));
}

void RuleRowsOfGridBlock(bool readable, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int& first, int& last)
{
    // The pair 0 and -1 is what ApplyRuleToSelectedPoints reads as the whole rule, through its
    // test for a negative last row.
    if (!readable || (firstColumn == lastColumn && firstRow == lastRow)) {
        first = 0;
        last = -1;
        return;
    }
    // Both columns of a row lead to the same number: columns 3 and 4 give row 1, columns 5 and 6
    // give row 2. A block from column 3 to column 6 therefore names rows 1 to 2.
    first = (firstColumn - 1) / 2;
    last = (lastColumn - 1) / 2;
}

// What every application starts a piece with: the notch parameters kept, so that notches
// can be placed again once the grading has changed, and the piece recorded in the open
// undo step.
void RecordPieceForRule(Celement& piece, int index)
{
    StoreNotchParameters(piece, nullptr, nullptr);
    GetUndoManager()->SavePiece(index, 0, &piece);
    piece.Recalc(-1, 0, 0);
}

// What every application ends with: the in-between points, notches and seams follow the
// new grading, and the grading bar shows a single selected point's.
void FinishRuleApplication(Celement& piece, int index)
{
    CPositionList selected;
    CollectPiecePositions(selected, 0, 1, &piece);
    const bool onePoint = selected.GetCount() == 1;
    CContourPoint* shown = piece.GetMarkedPointA();
    piece.InvalidatePaths();
    GradeIntermediatePoints(piece, 1);
    PlaceNotchesPerSize(piece, nullptr, nullptr);
    ReseamAfterEdit(piece);
    piece.Recalc(-1, 1, 0);
    // The grading bar is updated only now, after the recalculation, and only if exactly one
    // position was selected and the contour has a marked point.
    if (onePoint && shown)
        CallHook(PointSelectionHooks().ShowPointGrading, *shown);
    RebuildPieceGroup(index, 0);
}

// With ticks at 0, 1 and 3 of four entries the run read round the end starts at 3. With ticks at
// 0, 2 and 4 of five there are two gaps, so the answer is 0. With every entry ticked it is 0 as
// well.
int RuleStartPoint(const std::vector<bool>& ticked)
{
    const int n = static_cast<int>(ticked.size());
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (ticked[static_cast<size_t>(i)])
            first = i;
    if (first < 0 || !ticked.front() || !ticked.back())
        return first;
    int s = n - 1;
    while (s > 0 && ticked[static_cast<size_t>(s - 1)])
        --s;
    bool gap = false;
    for (int k = 0; k < n; ++k) {
        const bool on = ticked[static_cast<size_t>((s + k) % n)];
        // A tick met after a gap means a second run, so wrapping round the end would not give one
        // unbroken sequence.
        if (!on)
            gap = true;
        else if (gap)
            return first;
    }
    return s;
}

// With entries 0, 1 and 3 of four ticked, start 3 and rows 0, 1, 2, the pairs are (3,0), (0,1) and
// (1,2). A start outside the list is clamped into it. Surplus rows or ticks are dropped without
// notice.
std::vector<std::pair<int, int>> AssignRuleRows(const std::vector<bool>& ticked, int start,
                                                const std::vector<int>& rows)
{
    std::vector<std::pair<int, int>> given;
    const int n = static_cast<int>(ticked.size());
    if (n == 0)
        return given;
    start = std::clamp(start, 0, n - 1);
    size_t next = 0;
    for (int k = 0; k < n && next < rows.size(); ++k) {
        const int i = (start + k) % n;
        if (ticked[static_cast<size_t>(i)])
            given.emplace_back(i, rows[next++]);
    }
    return given;
}

// The values are indexes into the contour, not grade point numbers, and fit the first half of the
// pairs ApplyRuleRowsToPoints takes. Without a current piece the list is empty.
std::vector<int> GradePointsOfCurrentPiece()
{
    std::vector<int> points;
    if (const Celement* piece = GetCurrentPiece())
        for (int i = 0; i < piece->GetPointCount(); ++i)
            if (piece->GetPointAt(i)->IsGradePoint())
                points.push_back(i);
    return points;
}

int ApplyRuleRowsToPoints(const CGradeRule& rule, const std::vector<std::pair<int, int>>& pointRows)
{
    Celement* piece = GetCurrentPiece();
    if (!piece || pointRows.empty())
        return 0;
    const int index = GetCurrentPieceIndex();
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(ApplyRuleUndoStringId), 1);
    RecordPieceForRule(*piece, index);
    int given = 0;
    for (const auto& [point, row] : pointRows) {
        // A pair with a point or row out of range is skipped and the others still apply. Only when
        // no pair is usable is the step cancelled and the design left unmarked as modified.
        CContourPoint* p = point >= 0 && point < piece->GetPointCount() ? piece->GetPointAt(point) : nullptr;
        if (!p || row < 0 || row >= rule.GetRowCount())
            continue;
        // Goes through the rule rather than the point's ApplyRule, which is the call the other
        // routes use to link a point to its rule.
        rule.ApplyToGrading(row, *p, false);
        ++given;
    }
    if (!given) {
        undo->CancelStep();
        return 0;
    }
    FinishRuleApplication(*piece, index);
    Design().DocumentModified = 1;
    undo->EndStep();
    return 1;
}

int ApplyRuleToSelectedPoints(const CGradeRule* rule, int first, int last)
{
    Celement* piece = GetCurrentPiece();
    if (!rule || !piece || rule->GetRowCount() < 1)
        return 0;
    // For a rule with four rows, first 0 and last -1 become rows 0 to 3. Both ends are then
    // limited to the rule's rows, and more than one row selects the spreading route.
    if (last < 0)
        last = rule->GetRowCount() - 1;
    first = std::max(first, 0);
    last = std::min(last, rule->GetRowCount() - 1);
    const int index = GetCurrentPieceIndex();

    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(ApplyRuleUndoStringId), 1);
    // Done before it is known whether anything will be applied, since ApplyRows grades as it goes.
    // If the user declines or nothing is selected, the step is cancelled below.
    RecordPieceForRule(*piece, index);

    CPositionList touched;
    const bool applied = first < last ? ApplyRows(*piece, *rule, first, last, touched)
                                      : ApplyOneRow(*piece, *rule, first, touched);
    if (!applied) {
        undo->CancelStep();
        return 0;
    }
    DropInternalContourPaths(*piece, touched);
    FinishRuleApplication(*piece, index);
    undo->EndStep();
    return 1;
}

bool CanApplyRuleToSelection(bool allowTemplate)
{
    const Celement* piece = GetCurrentPiece();
    if (!piece || (piece->IsTemplate() && !allowTemplate))
        return false;
    CPositionList list;
    // The collector takes a non-const piece, hence the cast. The list itself is thrown away; only
    // whether anything was collected counts.
    return CollectPiecePositions(list, 1, 1, const_cast<Celement*>(piece)) != 0;
}

// The mark is recognised only at the end of the name and in this exact case. "A12/fX" gives "A12"
// with mirrorX set, while a name that is just "/fX" comes back whole with both flags false.
std::string StripMirrorMark(const std::string& name, bool& mirrorX, bool& mirrorY)
{
    mirrorX = mirrorY = false;
    for (const char* mark : {"/fXY", "/fX", "/fY"}) {
        const std::string m(mark);
        if (name.size() > m.size() && name.compare(name.size() - m.size(), m.size(), m) == 0) {
            mirrorX = m.find('X') != std::string::npos;
            mirrorY = m.find('Y') != std::string::npos;
            return name.substr(0, name.size() - m.size());
        }
    }
    return name;
}

// "A/fX" matches "a" with mirrorX set; "A/fXY" against "A/fX" leaves only mirrorY set. The flags
// are written even when the names differ, so they mean something only after a true result. An
// empty searched name matches nothing.
bool MatchRuleName(const std::string& searched, const std::string& point, bool& mirrorX, bool& mirrorY)
{
    bool sx = false, sy = false, px = false, py = false;
    const std::string a = StripMirrorMark(searched, sx, sy);
    const std::string b = StripMirrorMark(point, px, py);
    mirrorX = sx != px;
    mirrorY = sy != py;
    return !a.empty() && std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

namespace {

// A position a name reaches: the contour it lies on (null for darts, buttons and circles)
// and the axes on which the two names' mirror marks disagree.
struct NamedPosition {
    CPointPosition* position;
    Ccont* contour;
    bool mirrorX, mirrorY;
};

// The positions of a contour a name reaches: with darts, its matching darts first (the
// selected ones only with selectedOnly); then its matching grade points, the selected
// ones from the selection run's start with selectedOnly, else all of them.
void ContourPositionsByName(Ccont& contour, const std::string& name, bool selectedOnly, bool withDarts,
                            std::vector<NamedPosition>& out)
{
    const int n = contour.GetPointCount();
    bool mx = false, my = false;
    for (int i = 0; withDarts && i < n; ++i)
        for (CAttachedObject* o = contour.GetPointAt(i)->GetFirstAttached(); o; o = o->GetNextAttached())
            if (auto* dart = dynamic_cast<Cmatper*>(o);
                dart && (!selectedOnly || o->IsSelected()) && MatchRuleName(name, o->GetName(), mx, my))
                out.push_back({&dart->DartPoint(), nullptr, mx, my});
    // The walk starts at the marked point when only selected points count, otherwise at index 0,
    // and makes at most one round. An empty contour gives a null start and no steps.
    CContourPoint* p = selectedOnly && contour.GetMarkedPointA() ? contour.GetMarkedPointA()
                                                                 : (n > 0 ? contour.GetPointAt(0) : nullptr);
    for (int k = 0; p && k < n; ++k, p = contour.GetNextPoint(p))
        if ((!selectedOnly || p->IsSelected()) && p->IsGradePoint() &&
            MatchRuleName(name, p->GetName(), mx, my))
            out.push_back({p, &contour, mx, my});
}

// Every position of the piece a name reaches, in the order the rows go to them: the
// internal objects in chain order (named buttons, drill holes and circles; the grade
// points of internal contours), the outer contour with its darts, the linked piece's.
std::vector<NamedPosition> PiecePositionsByName(Celement& piece, const std::string& name, bool selectedOnly)
{
    std::vector<NamedPosition> out;
    for (auto* s = dynamic_cast<Cspecial_list*>(piece.GetSpecialChain()); s; s = s->GetNextSpecial()) {
        const int kind = s->GetSpecialKind();
        if (kind != SpecialKindButton && kind != SpecialKindCircle && kind != SpecialKindContour)
            continue;
        // A contour selected as a whole gives all its points, else its selected ones.
        std::vector<CPointPosition*> own;
        s->CollectPositions(own, selectedOnly ? 1 : 0);
        bool mx = false, my = false;
        // Buttons and circles match by the name of the object and give just their first position;
        // contours match point by point on each point's own name.
        if (kind != SpecialKindContour) {
            if (!own.empty() && own.front() && MatchRuleName(name, s->GetName(), mx, my))
                out.push_back({own.front(), nullptr, mx, my});
            continue;
        }
        for (CPointPosition* q : own)
            if (auto* p = dynamic_cast<CContourPoint*>(q);
                p && p->IsGradePoint() && MatchRuleName(name, p->GetName(), mx, my))
                out.push_back({p, ContourOfSpecial(*s), mx, my});
    }
    ContourPositionsByName(piece, name, selectedOnly, true, out);
    if (Celement* linked = piece.GetLinkedPiece())
        ContourPositionsByName(*linked, name, selectedOnly, true, out);
    return out;
}

}  // namespace

bool PieceMatchesPointName(Celement& piece, const std::string& name, bool selectedOnly)
{
    return !PiecePositionsByName(piece, name, selectedOnly).empty();
}

int ApplyRuleRowByName(Celement& piece, const CGradeRule& rule, const std::string& name, int row,
                       bool selectedOnly)
{
    const std::vector<NamedPosition> found = PiecePositionsByName(piece, name, selectedOnly);
    // The notches of the other contours touched are kept and placed again around the change
    // (the piece's own are in the application's start and end).
    std::vector<Ccont*> others;
    // Each contour is listed once however many of its points were reached, so its notch parameters
    // are stored a single time, before any of its points change.
    for (const NamedPosition& f : found)
        if (f.contour && f.contour != &piece &&
            std::find(others.begin(), others.end(), f.contour) == others.end())
            others.push_back(f.contour);
    for (Ccont* c : others) {
        StoreNotchParameters(*c, nullptr, nullptr);
        c->InvalidatePaths();
    }
    for (const NamedPosition& f : found) {
        // The row is applied before mirroring, so the mirroring acts on the newly given values.
        // The partner constraint follows, to see the final grading.
        f.position->ApplyRule(row, rule, false, 0.0);
        if (f.mirrorX)
            f.position->MirrorAxis(true, false, false, true);
        if (f.mirrorY)
            f.position->MirrorAxis(false, false, false, true);
        // A null contour fails the cast, so darts, buttons and circles skip this step. The static
        // cast holds because a contour is stored only together with one of its contour points.
        if (auto* owner = dynamic_cast<Celement*>(f.contour))
            ConstrainGradingToPartner(*owner, *static_cast<CContourPoint*>(f.position));
    }
    for (Ccont* c : others) {
        // A linked piece gets its in-between points graded before its notches are placed; an
        // internal contour goes straight to the notches.
        if (auto* linked = dynamic_cast<Celement*>(c))
            GradeIntermediatePoints(*linked, 1);
        PlaceNotchesPerSize(*c, nullptr, nullptr);
    }
    return static_cast<int>(found.size());
}

bool CanApplyByNamesToSelectedPoints()
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return false;
    auto namedSelectedGradePoint = [](const Ccont& contour) {
        for (int i = 0; i < contour.GetPointCount(); ++i)
            if (const CContourPoint* p = contour.GetPointAt(i);
                p->IsSelected() && p->IsGradePoint() && !p->GetName().empty())
                return true;
        return false;
    };
    if (namedSelectedGradePoint(*piece) ||
        (piece->GetLinkedPiece() && namedSelectedGradePoint(*piece->GetLinkedPiece())))
        return true;
    for (auto* s = dynamic_cast<Cspecial_list*>(piece->GetSpecialChain()); s; s = s->GetNextSpecial()) {
        std::vector<CPointPosition*> own;
        const int kind = s->GetSpecialKind();
        if (kind != SpecialKindButton && kind != SpecialKindCircle && kind != SpecialKindContour)
            continue;
        // Called with selection on, so an object with nothing selected gives an empty list and is
        // passed over.
        s->CollectPositions(own, 1);
        if (own.empty())
            continue;
        if (kind == SpecialKindCircle || (kind == SpecialKindButton && !s->GetName().empty()))
            return true;
        for (CPointPosition* q : own)
            if (auto* p = dynamic_cast<CContourPoint*>(q); p && p->IsGradePoint() && !p->GetName().empty())
                return true;
    }
    return false;
}

int ApplyRulesByNames(const std::vector<const CGradeRule*>& rules, const std::function<bool(int)>& inScope,
                      bool selectedOnly)
{
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return 0;
    CUndoManager* undo = GetUndoManager();
    undo->BeginStep(static_cast<unsigned>(ApplyRuleUndoStringId), 1);
    bool changed = false;
    for (int i = 0; i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece || piece->IsTemplate() || piece->GetQuantity() == 0 || (inScope && !inScope(i)))
            continue;
        bool recorded = false;
        // The piece is recorded at the first name that reaches it, and never twice. Pieces no name
        // reaches are not recorded or rebuilt. Where several names reach one point, the one given
        // last stays.
        auto give = [&](const CGradeRule& rule, const std::string& name, int row) {
            if (!PieceMatchesPointName(*piece, name, selectedOnly))
                return;
            if (!recorded) {
                RecordPieceForRule(*piece, i);
                recorded = true;
            }
            ApplyRuleRowByName(*piece, rule, name, row, selectedOnly);
        };
        for (const CGradeRule* rule : rules) {
            if (!rule || rule->GetRowCount() < 1)
                continue;
            if (rule->GetRowCount() == 1)
                give(*rule, rule->GetName(), 0);
            for (int j = 0; j < rule->GetRowCount(); ++j) {
                const std::string& name = rule->GetStoredRowName(j);
                bool mx = false, my = false;
                // For a one-row rule the rule's name has already been given, so a row name equal
                // to it is skipped: rule "A" with row "a" is applied once. Row "A/fX" differs by
                // its mirror mark and is still given.
                if (name.empty() ||
                    (rule->GetRowCount() == 1 && MatchRuleName(name, rule->GetName(), mx, my) && !mx && !my))
                    continue;
                give(*rule, name, j);
            }
        }
        if (recorded) {
            FinishRuleApplication(*piece, i);
            changed = true;
        }
    }
    if (!changed) {
        undo->CancelStep();
        return 0;
    }
    Design().DocumentModified = 1;
    undo->EndStep();
    return 1;
}

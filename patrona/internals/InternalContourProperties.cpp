// The properties of a whole internal contour.

#include "patrona/internals/InternalContourProperties.h"

#include <memory>
#include <span>
#include <vector>

#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/PlaneGeometry.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

std::string Trimmed(const std::string& text)
{
    // Blank text has no first character to keep and gives an empty string; after this test
    // find_last_not_of cannot fail. For " ab " the first is 1 and the last is 2, so two characters
    // are taken.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int PieceIndex(const Celement& piece)
{
    // Compares addresses, so the piece object itself has to stand in the array, not an equal copy.
    // Without an array, or for a piece outside it, the answer is -1.
    if (CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            if (array->GetAt(i) == &piece)
                return i;
    return -1;
}

// Opens a closed contour at the selected point (1-based), the first point of the
// selected range, or point 1.
void OpenAtSelection(CspContour& contour)
{
    int k = 1;
    int first = 0, last = 0;
    if (contour.GetSelection() > 0)
        k = contour.GetSelection();
    else if (contour.GetSelection() == -1 && SelectedContourRange(contour, first, last))
        k = first;
    const int n = contour.GetPointCount();
    if (k > 1 && k <= n)
        contour.StartAt(k - 1);
    // Both ends become corners and grade points. GradeIntermediatePoints joins the last grade
    // point to the first, so ends that were not grade points would be graded across the gap just
    // opened.
    for (int i : {0, n - 1}) {
        contour.SetCurvePoint(i, false);
        contour.SetGradePoint(i, true);
    }
    contour.SetClosed(false);
    contour.SetSelection(1);
    bool notches = false;
    for (int i = 0; i < n && !notches; ++i)
        notches = contour.GetPointAt(i)->GetNotches().GetSize() > 0;
    if (notches)
        contour.UpdateContourNotches();
}
}  // namespace

void LoadInternalLineMode()
{
    InternalModes().InternalLineMode = platform::GetProfileInt(
        platform::kVelmoraIni, ProgramSettingsSection(), "InternalLineMode", DefaultInternalLineMode);
}

void RememberInternalLineMode(int code)
{
    if (code == InternalModes().InternalLineMode)
        return;
    InternalModes().InternalLineMode = code;
    platform::WriteProfileInt(platform::kVelmoraIni, ProgramSettingsSection(), "InternalLineMode", code);
}

// 30001 with digit 2 gives 30002 and 10001 gives 10002; a code such as 20001 also falls to 10002.
int CodeWithElementType(int code, int digit) { return ((code / 10000) % 10 == 3 ? 30000 : 10000) + digit; }

int CodeWithOutputPass(int code, int pass) { return code % 10 + pass * 10000; }

CInternalContourValues InternalContourValuesOf(const CspContour& contour)
{
    CInternalContourValues v;
    v.code = contour.GetCode();
    v.closed = contour.IsClosed() ? 1 : 0;
    v.layer = contour.GetLayer();
    v.name = contour.GetName().substr(0, 127);
    return v;
}

void ApplyInternalContourProperties(Celement& piece, CspContour& contour,
                                    const CInternalContourValues& values)
{
    CUndoManager* manager = GetUndoManager();
    manager->BeginStep(LoadResText(InternalContourUndoStringId, "Internal contour"), 1);
    // The piece is saved before its first change, since the undo step has to hold the state to go
    // back to. No return lies between BeginStep and EndStep, so a step that was begun is also
    // ended.
    manager->SavePiece(PieceIndex(piece), 0);

    contour.SetLayer(values.layer);
    const std::string name = Trimmed(values.name);
    // The comparison ignores case, so a name that differs in its capitals alone is not applied and
    // costs no recalculation.
    if (!platform::EqualNoCase(name, contour.GetName())) {
        contour.SetName(name);
        piece.Recalc(-1, 1, 0);
    }
    if (values.code >= 0) {
        contour.SetAttributeCode(values.code);
        RememberInternalLineMode(values.code);
    }
    // Both flags are compared as truth values; without a real change neither the direction nor the
    // start point is touched.
    if ((values.closed != 0) != (contour.IsClosed() != 0)) {
        piece.Recalc(-1, 1, 0);
        if (values.closed) {
            contour.SetClosed(true);
            if (!contour.Contour().IsClockwise())
                contour.ReverseDirection();
        } else {
            OpenAtSelection(contour);
        }
        piece.Recalc(-1, 1, 0);
    }
    for (int i = 1; i < values.copies; ++i) {
        // Clones are made last and so carry the new layer, name and code. With copies = 3 and an
        // offset of (10, 0) they lie at 10 and 20. Each is freed at the end of its pass, so
        // AddSpecial has to give the piece an element of its own.
        std::unique_ptr<Cspecial_list> clone(contour.Clone(0));
        clone->Move(i * values.offset.x, i * values.offset.y, -1, 0);
        piece.AddSpecial(clone.get(), 0, 0, 0, 0);
    }
    Design().DocumentModified = 1;
    if (const int index = PieceIndex(piece); index >= 0)
        RebuildPieceGroup(index, 0);
    manager->EndStep();
}

// ---- offset copy ----

bool OffsetCopyRun(CspContour& contour, int& first, int& last)
{
    const int n = contour.GetPointCount();
    const int selection = contour.GetSelection();
    if (selection == 0 || n == 0)
        return false;
    if (selection == -1) {
        if (!SelectedContourRange(contour, first, last))
            return false;
    } else if (selection == -2 || selection > 0) {
        // Point 3 selected on a closed contour gives 3..3; on an open one of 6 points it gives
        // 1..6.
        first = last = selection > 0 ? selection : 1;
        if (!contour.IsClosed()) {
            first = 1;
            last = n;
        }
    } else {
        return false;
    }
    contour.SetSelection(-1);
    return true;
}

void CopyGradeSteps(CContourPoint& to, const CContourPoint& from)
{
    const CDesignContext& d = Design();
    for (int s = 0; s < d.SizeCount; ++s)
        if (s != d.BaseSizeIndex) {
            to.SetDX(s, from.GetDX(s));
            to.SetDY(s, from.GetDY(s));
        }
    if (d.SecondSizeSetEnabled)
        for (int s = 0; s < d.SecondSetSizeCount; ++s)
            if (s != d.SecondSetBaseIndex) {
                to.GetSecondSetData().SetDX(s, from.GetSecondSetData().GetDX(s));
                to.GetSecondSetData().SetDY(s, from.GetSecondSetData().GetDY(s));
            }
}

CspContour* OffsetCopyInternalContour(CspContour& contour, Celement& piece, int first, int last,
                                      double offset, int allSizes)
{
    const int n = contour.GetPointCount();
    if (n < 2 || first < 1 || last < 1 || first > n || last > n)
        return nullptr;
    // Has to be noted before first and last are widened to 1 and n, after which a whole loop looks
    // like a run.
    const bool wholeLoop = contour.IsClosed() && first == last;
    if (first == last) {
        first = 1;
        last = n;
    }
    // The run's points (wrapping on a closed contour) at the base size.
    std::vector<int> run;
    // The end test comes after the push, so the last point is included. With n = 6, first = 5 and
    // last = 2 the run is 4, 5, 0, 1.
    for (int i = first - 1;; i = (i + 1) % n) {
        run.push_back(i);
        if (i == last - 1 || static_cast<int>(run.size()) > n)
            break;
    }
    std::vector<double> xs, ys;
    std::vector<int> curve, nonGrade;
    for (int i : run) {
        double x = 0.0, y = 0.0;
        contour.GetPointBaseXY(i, &x, &y);
        xs.push_back(x);
        ys.push_back(y);
        curve.push_back(contour.IsCurvePoint(i));
        nonGrade.push_back(contour.IsGradePoint(i) ? 0 : 1);
    }
    if (wholeLoop) {
        // The loop is offset as a run back to its first point; the crossing of the first
        // and last moved sides then becomes the first point.
        xs.push_back(xs.front());
        ys.push_back(ys.front());
        curve.push_back(curve.front());
        nonGrade.push_back(nonGrade.front());
    }
    std::unique_ptr<CContourPath> path = CContourPath::FromWorld(xs, ys, 0, curve.data());
    if (!path)
        return nullptr;
    path->Offset(offset, &nonGrade);
    const int m = path->GetCount();
    if (wholeLoop && m >= 4) {
        std::vector<double> px, py;
        std::vector<int> pc;
        for (int i = 0; i < m - 1; ++i) {
            px.push_back(path->GetX(i));
            py.push_back(path->GetY(i));
            pc.push_back(path->IsCurveAt(i));
        }
        double x = px[0], y = py[0];
        // A square whose first and last sides have moved to the lines y = 1 and x = 1 gets its
        // first point at (1, 1). When no crossing is found, x and y are not used and the moved
        // first point stays.
        if (IntersectLines(path->GetX(0), path->GetY(0), path->GetX(1), path->GetY(1), path->GetX(m - 2),
                           path->GetY(m - 2), path->GetX(m - 1), path->GetY(m - 1), &x, &y)) {
            px[0] = x;
            py[0] = y;
        }
        nonGrade.resize(static_cast<size_t>(m - 1));
        path = CContourPath::FromWorld(px, py, 1, pc.data());
    } else if (!nonGrade.empty()) {
        // 0 marks a grade point: the ends of an open run are made grade points so that the points
        // between them have two anchors.
        nonGrade.front() = 0;
        nonGrade.back() = 0;
    }
    CContourPath* paths[1] = {path.get()};
    CspContour made(std::span<CContourPath* const>(paths, 1), nonGrade.data());
    if (made.GetPointCount() == 0)
        return nullptr;
    if (const int sizes = made.GetPointAt(0)->GetSizeCount(); sizes < Design().SizeCount)
        made.AddSizes(Design().SizeCount - sizes);

    if (allSizes) {
        size_t source = 0;
        for (int j = 0; j < made.GetPointCount() && source < run.size(); ++j) {
            CContourPoint* to = made.GetPointAt(j);
            if (!to->IsGradePoint())
                continue;
            CopyGradeSteps(*to, *contour.GetPointAt(run[source]));
            // On to the next grade point of the source.
            ++source;
            // Steps over the source's non-grade points but stops at the last of the run: in a run
            // whose points 0 and 3 are grade points, source goes from 0 to 3.
            while (source + 1 < run.size() && !contour.GetPointAt(run[source])->IsGradePoint())
                ++source;
        }
        // The points between grade points follow them in every size.
        made.GradeIntermediatePoints();
    }
    // made lives on the stack and ends with this call, so the pointer returned is the piece's own
    // element, or null when that is no CspContour.
    auto* added = dynamic_cast<CspContour*>(piece.AddSpecial(&made, 0, 0, 0, 0));
    if (added && !added->IsClosed() && added->GetPointCount() > 0) {
        added->SetCurvePoint(0, false);
        added->SetCurvePoint(added->GetPointCount() - 1, false);
    }
    return added;
}

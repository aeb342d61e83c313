// The arrow keys on the board: the selection of the current piece steps back or on among
// its darts and axes, its notches, its internal elements (or the points of a selected
// internal contour) or its contour points, whichever holds the selection first.
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/geomops/SwapContours.h"
#include "patrona/grading/AttachedChains.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/DartBuild.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPicking.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"

namespace {

constexpr uint32_t AllPointsShown = 0x800000;
constexpr uint32_t PointsShown = 0x800000 | 0x1000000;
constexpr uint32_t AllInternalPointsShown = 0x10000000;
constexpr uint32_t InternalPointsShown = 0x10000000 | 0x20000000;

void Repaint() { InvalidateBoard(); }

constexpr int SwapContoursMode = 45;
constexpr int SwapFirstPickStep = 46, SwapLastPickStep = 49;

int IndexOf(const Ccont& contour, const CContourPoint* point)
{
    for (int i = 0; i < contour.GetPointCount(); ++i)
        if (contour.GetPointAt(i) == point)
            return i;
    return -1;
}

// The Swap Contours tool's last picked point steps along its contour; the picks are
// marked again and the preview of the stretch picked so far follows.
bool StepSwapPick(int backward)
{
    if (ToolModeState().ToolMode != SwapContoursMode || ToolModeState().ToolSubState < SwapFirstPickStep ||
        ToolModeState().ToolSubState > SwapLastPickStep)
        return false;
    CSwapState& s = SwapState();
    CContourPoint** picks[] = {&s.aStart, &s.aEnd, &s.bStart, &s.bEnd};
    CContourPoint*& picked = *picks[ToolModeState().ToolSubState - SwapFirstPickStep];
    Ccont* contour = ToolModeState().ToolSubState <= SwapFirstPickStep + 1 ? s.contourA : s.contourB;
    const int at = contour ? IndexOf(*contour, picked) : -1;
    if (at < 0)
        return true;
    const int n = contour->GetPointCount();
    int next = at + (backward ? -1 : 1);
    if (contour->IsClosed())
        next = CContourPath::Wrap(next, n);
    else if (next < 0 || next >= n)
        return true;  // an open contour stops at its ends
    picked = contour->GetPointAt(next);
    ClearPointMarkers();
    for (CContourPoint** p : picks)
        if (*p)
            AddPointMarker((*p)->GetX(), (*p)->GetY());
    if (ToolModeState().ToolSubState == SwapFirstPickStep + 1) {
        s.previewA = s.aStart != s.aEnd ? BuildStretchPreviewPath(s.contourA, s.aStart, s.aEnd) : nullptr;
    } else if (ToolModeState().ToolSubState == SwapFirstPickStep + 2) {
        CContourPoint* to =
            s.bStart == contour->GetLastPoint() ? contour->GetFirstPoint() : contour->GetLastPoint();
        s.previewB = to != s.bStart ? BuildStretchPreviewPath(contour, s.bStart, to) : nullptr;
    }
    Repaint();
    return true;
}

// Darts and axes hung on the contour points, shown ones only.
bool StepAttached(Celement& piece, int backward)
{
    struct Item {
        CAttachedObject* object;
        CContourPoint* anchor;
    };
    std::vector<Item> items;
    int selected = -1;
    for (int i = 0; i < piece.GetPointCount(); ++i) {
        CContourPoint* point = piece.GetPointAt(i);
        for (CAttachedObject* o = point->GetFirstAttached(); o; o = o->GetNextAttached())
            if (IsAttachedObjectVisible(*o)) {
                if (selected < 0 && o->IsSelected())
                    selected = int(items.size());
                items.push_back({o, point});
            }
    }
    if (selected < 0)
        return false;
    UnselectAttachedObjects(&piece, 1);
    const Item& next = items[size_t(CContourPath::Wrap(selected + (backward ? -1 : 1), int(items.size())))];
    next.object->SetSelected(next.anchor, &piece, 1, 0);
    Repaint();
    return true;
}

// The shown notches of a contour in point order, with the index of the first selected.
struct NotchRun {
    std::vector<std::pair<Cnotch*, int>> notches;  // notch, point index
    int selected = -1;
};
NotchRun ShownNotches(Ccont& contour)
{
    NotchRun run;
    for (int i = 0; i < contour.GetPointCount(); ++i)
        for (Cnotch* n : contour.GetPointAt(i)->GetNotches())
            if (n && n->IsShown()) {
                if (run.selected < 0 && n->Selected)
                    run.selected = int(run.notches.size());
                run.notches.push_back({n, i});
            }
    return run;
}

bool StepNotches(Celement& piece, int backward)
{
    NotchRun run = ShownNotches(piece);
    CspContour* owner = nullptr;
    if (run.selected < 0) {
        // Else the notches of the first shown internal contour with a selected point and notch.
        for (Cspecial_list* s = piece.GetFirstSpecial(); s && run.selected < 0; s = s->GetNextSpecial()) {
            auto* c = dynamic_cast<CspContour*>(s);
            if (!c || !c->IsVisible() || c->GetSelection() == 0)
                continue;
            run = ShownNotches(c->Contour());
            owner = c;
        }
    }
    if (run.selected < 0)
        return false;
    DeselectPieceNotches(&piece, true);
    const auto& [notch, point] =
        run.notches[size_t(CContourPath::Wrap(run.selected + (backward ? -1 : 1), int(run.notches.size())))];
    SelectNotch(notch, true, owner, point);
    if (owner)
        owner->SelectPoint(point + 1);
    Repaint();
    return true;
}

// The selected point of an internal contour steps to the neighbouring (grade) point.
void StepContourPoint(CspContour& contour, Cspecial_list* chain, int backward, bool allPoints)
{
    const int n = contour.GetPointCount();
    if (n == 0)
        return;
    const int selection = contour.GetSelection();
    int from;  // 1-based
    if (selection == -1)
        from = backward ? contour.GetRangeEnd() : contour.GetRangeStart();
    else if (selection >= 1)
        from = selection;
    else
        from = backward ? n + 1 : 0;  // the first step lands on the last or the first point
    int at = from;
    for (int step = 0; step < n; ++step) {
        at += backward ? -1 : 1;
        if (contour.IsClosed()) {
            at = CContourPath::Wrap(at - 1, n) + 1;
        } else if (at < 1 || at > n) {
            return;  // an open contour stops at its ends
        }
        if (allPoints || contour.IsGradePoint(at - 1))
            break;
        if (at == from)
            return;
    }
    if (!allPoints && !contour.IsGradePoint(at - 1))
        return;
    Cspecial_list::DeselectAll(chain, Design().BaseSizeIndex);
    contour.SelectPoint(at);
    Repaint();
}

bool StepInternals(Celement& piece, int backward, int pointLevel)
{
    Cspecial_list* chain = piece.GetFirstSpecial();
    std::vector<Cspecial_list*> shown;
    int selected = -1;
    for (Cspecial_list* s = chain; s; s = s->GetNextSpecial())
        if (s->IsVisible()) {
            if (selected < 0 && s->GetSelection() != 0)
                selected = int(shown.size());
            shown.push_back(s);
        }
    if (selected < 0)
        return false;
    const uint32_t show = Design().ShowModePiece;
    auto* contour = dynamic_cast<CspContour*>(shown[size_t(selected)]);
    if (pointLevel && contour && (show & InternalPointsShown)) {
        StepContourPoint(*contour, chain, backward, (show & AllInternalPointsShown) != 0);
        return true;
    }
    Cspecial_list::DeselectAll(chain, Design().BaseSizeIndex);
    shown[size_t(CContourPath::Wrap(selected + (backward ? -1 : 1), int(shown.size())))]->Select(1, nullptr);
    Repaint();
    return true;
}

void StepContourPoints(Celement& piece, int backward)
{
    const uint32_t show = Design().ShowModePiece;
    const int n = piece.GetPointCount();
    if (!(show & PointsShown) || n == 0)
        return;
    int from = 0;
    for (int i = 0; i < n; ++i)
        if (piece.GetPointAt(i)->IsSelected())
            from = i;
    // Only grade points count while the plain points are hidden.
    for (int step = 1; step <= n; ++step) {
        const int i = CContourPath::Wrap(from + (backward ? -step : step), n);
        CContourPoint* p = piece.GetPointAt(i);
        if (!(show & AllPointsShown) && !p->IsGradePoint())
            continue;
        if (i == from && step == n)
            return;
        for (int k = 0; k < n; ++k)
            piece.GetPointAt(k)->SetSelected(0);
        p->SetSelected(1);
        Repaint();
        return;
    }
}

}  // namespace

void StepSelection(int backward, int pointLevel)
{
    Celement* piece = GetCurrentPiece();
    if (!piece)
        return;
    if (StepSwapPick(backward) || StepAttached(*piece, backward) || StepNotches(*piece, backward) ||
        StepInternals(*piece, backward, pointLevel))
        return;
    StepContourPoints(*piece, backward);
}

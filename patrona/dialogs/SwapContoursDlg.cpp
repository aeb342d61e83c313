// The swap contours tool, its two dialogs and the command that runs the exchange.

#include "patrona/dialogs/SwapContoursDlg.h"

#include <cmath>
#include <vector>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/DialogWindows.h"
#include "patrona/geomops/SwapContours.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/notches/SeamValues.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/canvas/ToolState.h"
#include "patrona/piece/StatusPanes.h"

namespace {

void Status(int id) { SetStatusPaneTextId(1, id); }

void Mark(const CContourPoint* p)
{
    if (p)
        AddPointMarker(p->GetX(), p->GetY());
}

void MarkEnds()
{
    ClearPointMarkers();
    const CSwapState& s = SwapState();
    for (const CContourPoint* p : {s.aStart, s.aEnd, s.bStart, s.bEnd})
        Mark(p);
}

void ClearEnds(CSwapState& s, bool alsoAStart)
{
    if (alsoAStart)
        s.aStart = nullptr;
    s.aEnd = s.bStart = s.bEnd = nullptr;
}

// The result preview: A's points outside its stretch between the join points, then B's
// stretch from its chosen start to its chosen end.
std::unique_ptr<CContourPath> ResultPreview(const CSwapState& s, bool startCut, bool endCut)
{
    const double tolerance = Design().Tolerance;
    std::vector<double> xs, ys;
    std::vector<int> curves;
    auto add = [&](double x, double y, int curve) {
        xs.push_back(x);
        ys.push_back(y);
        curves.push_back(curve);
    };
    const Ccont& a = *s.contourA;
    const Ccont& b = *s.contourB;
    CContourPoint* chosenStart = startCut && s.startCrossingPoint ? s.startCrossingPoint : s.bStart;
    CContourPoint* chosenEnd = endCut && s.endCrossingPoint ? s.endCrossingPoint : s.bEnd;
    auto nearEnd = [&](const CContourPoint* p, const CSwapCrossing& c) {
        return std::hypot(p->GetX() - c.x, p->GetY() - c.y) <= tolerance;
    };
    if (endCut && !nearEnd(s.bEnd, s.endCrossing))
        add(s.endCrossing.x, s.endCrossing.y, 0);
    const CContourPoint* first = a.GetNextPoint(s.aEnd);
    const CContourPoint* last = a.GetPrevPoint(s.aStart);
    for (const CContourPoint* p = first;; p = a.GetNextPoint(p)) {
        const bool corner = (p == first && endCut) || (p == last && startCut);
        add(p->GetX(), p->GetY(), corner ? 0 : p->IsCurvePoint());
        if (p == last || static_cast<int>(xs.size()) > a.GetPointCount())
            break;
    }
    if (startCut && !nearEnd(s.bStart, s.startCrossing))
        add(s.startCrossing.x, s.startCrossing.y, 0);
    int from = chosenStart->GetIndex();
    int to = chosenEnd->GetIndex();
    bool points = true;
    if (startCut && endCut && s.startCrossingPoint && s.endCrossingPoint) {
        if (s.endCrossing.index < s.startCrossing.index)
            points = false;
        else if (std::min(s.startCrossing.index, s.endCrossing.index) != -1) {
            if (s.startCrossing.index < s.endCrossing.index)
                ++from;
            else
                ++to;
        }
    }
    if (points) {
        const int step = from <= to ? 1 : -1;
        for (int i = from; i >= 0 && i < b.GetPointCount(); i += step) {
            add(b.GetPointAt(i)->GetX(), b.GetPointAt(i)->GetY(), b.GetPointAt(i)->IsCurvePoint());
            if (i == to)
                break;
        }
    }
    if (xs.size() < 2)
        return nullptr;
    return CContourPath::FromWorld(xs, ys, 0, curves.data());
}

}  // namespace

// ---- the swap dialog ----------------------------------------------------------------

void CSwapContoursDlg::OnInitDialog()
{
    m_startCut = m_endCut = false;
    Refresh();
}

void CSwapContoursDlg::Choose(int id)
{
    if (id == StartKeep || id == StartCut)
        m_startCut = id == StartCut && m_startCutEnabled;
    else if (id == EndKeep || id == EndCut)
        m_endCut = id == EndCut && m_endCutEnabled;
    Refresh();
}

void CSwapContoursDlg::OnAdjustEnds()
{
    RunSwapEndsDialog();
    Refresh();
}

void CSwapContoursDlg::Refresh()
{
    CSwapState& s = SwapState();
    ComputeSwapJoinCrossings(s);
    m_startCutEnabled = s.startCrossing.index >= -1;
    m_endCutEnabled = s.endCrossing.index >= -1;
    m_okEnabled = s.aStart && s.aEnd && s.bStart && s.bEnd && s.aStart != s.aEnd && s.bStart != s.bEnd;
    if (!m_startCutEnabled)
        m_startCut = false;
    if (!m_endCutEnabled)
        m_endCut = false;
    s.cutStart = m_startCut;
    s.cutEnd = m_endCut;
    if (m_okEnabled)
        s.previewA = ResultPreview(s, m_startCut, m_endCut);
}

void CSwapContoursDlg::OnOK()
{
    if (!m_okEnabled)
        return;
    CSwapState& s = SwapState();
    s.cutStart = m_startCut;
    s.cutEnd = m_endCut;
    s.previewA.reset();
    s.previewB.reset();
    accepted = 1;
}

bool CSwapContoursDlg::Checked(int id) const
{
    switch (id) {
    case StartKeep: return !m_startCut;
    case StartCut: return m_startCut;
    case EndKeep: return !m_endCut;
    case EndCut: return m_endCut;
    default: return false;
    }
}

bool CSwapContoursDlg::Enabled(int id) const
{
    switch (id) {
    case StartCut: return m_startCutEnabled;
    case EndCut: return m_endCutEnabled;
    case StartKeep:
    case EndKeep:
    case OkButton: return m_okEnabled;
    default: return true;
    }
}

// ---- the ends dialog ------------------------------------------------------------------

CSwapEndsDlg::CSwapEndsDlg()
{
    CSwapState& s = SwapState();
    s.previewA.reset();
    s.previewB.reset();
    m_ends[0] = s.aStart;
    m_ends[1] = s.aEnd;
    m_ends[2] = s.bStart;
    m_ends[3] = s.bEnd;
}

CContourPoint*& CSwapEndsDlg::Selected() { return m_ends[m_selected - AStart]; }

CContourPoint* CSwapEndsDlg::End(int radioId) const { return m_ends[radioId - AStart]; }

bool CSwapEndsDlg::Enabled(int buttonId) const
{
    if (m_selected == AStart || m_selected == AEnd)
        return true;
    const CSwapState& s = SwapState();
    const CContourPoint* p = m_ends[m_selected - AStart];
    if (!s.contourB || !p)
        return false;
    return buttonId == Previous ? p != s.contourB->GetFirstPoint() : p != s.contourB->GetLastPoint();
}

void CSwapEndsDlg::Move(int buttonId)
{
    const CSwapState& s = SwapState();
    const bool onA = m_selected == AStart || m_selected == AEnd;
    Ccont* contour = onA ? s.contourA : s.contourB;
    CContourPoint*& p = Selected();
    if (!contour || !p || !Enabled(buttonId))
        return;
    p = buttonId == Previous ? contour->GetPrevPoint(p) : contour->GetNextPoint(p);
    ClearPointMarkers();
    for (const CContourPoint* e : m_ends)
        Mark(e);
}

void CSwapEndsDlg::OnOK()
{
    CSwapState& s = SwapState();
    s.aStart = m_ends[0];
    s.aEnd = m_ends[1];
    s.bStart = m_ends[2];
    s.bEnd = m_ends[3];
    accepted = 1;
    MarkEnds();
}

bool RunSwapEndsDialog()
{
    CSwapEndsDlg dlg;
    RunSwapEndsWindow(dlg);
    return dlg.accepted != 0;
}

// ---- picking and the tool -------------------------------------------------------------

CContourPoint* FindContourPointNear(double x, double y, Ccont& contour, double radius)
{
    CContourPoint* found = nullptr;
    for (int i = 0; i < contour.GetPointCount(); ++i) {
        CContourPoint* p = contour.GetPointAt(i);
        if (std::hypot(p->GetX() - x, p->GetY() - y) < radius)
            found = p;
    }
    return found;
}

bool PickSwapContourPoint(double x, double y, Celement& piece, double radius, const Ccont* exclude, int kind,
                          CContourPoint*& point, Ccont*& contour, CspContour*& owner)
{
    bool found = false;
    auto tryContour = [&](Ccont& c, CspContour* o) {
        if (CContourPoint* p = FindContourPointNear(x, y, c, radius)) {
            point = p;
            contour = &c;
            owner = o;
            found = true;
        }
    };
    if (kind == 1 && exclude != &piece)
        tryContour(piece, nullptr);
    for (CspContour* c : InternalContoursOf(piece))
        if (&c->Contour() != exclude && (kind == 1) == (c->IsClosed() != 0))
            tryContour(c->Contour(), c);
    return found;
}

void OnSwapContours()
{
    if (GetCurrentPieceIndex() < 0)
        return;
    Status(SwapStatusStart);
    ToolModeState().ToolMode = ToolModeSwapContours;
    ToolModeState().ToolSubState = 0;
}

void SwapContoursClick(double x, double y, double radius)
{
    CSwapState& s = SwapState();
    switch (ToolModeState().ToolSubState) {
    case 0: {
        Celement* piece = GetCurrentPiece();
        CContourPoint* p = nullptr;
        Ccont* contour = nullptr;
        CspContour* owner = nullptr;
        if (!piece || !PickSwapContourPoint(x, y, *piece, radius, nullptr, 1, p, contour, owner) ||
            (owner && !owner->IsClosed()))
            return;
        ClearEnds(s, true);
        s.piece = piece;
        s.pieceIndex = GetCurrentPieceIndex();
        s.contourA = contour;
        s.ownerA = owner;
        s.aStart = p;
        Status(SwapStatusAEnd);
        ToolModeState().ToolSubState = SwapStepAEnd;
        Mark(p);
        return;
    }
    case SwapStepAEnd: {
        CContourPoint* p = s.contourA ? FindContourPointNear(x, y, *s.contourA, radius) : nullptr;
        if (!p)
            return;
        s.aEnd = p;
        Mark(p);
        Status(SwapStatusBStart);
        if (s.aStart != s.aEnd)
            s.previewA = BuildStretchPreviewPath(s.contourA, s.aStart, s.aEnd);
        ToolModeState().ToolSubState = SwapStepBStart;
        return;
    }
    case SwapStepBStart: {
        CContourPoint* p = nullptr;
        Ccont* contour = nullptr;
        CspContour* owner = nullptr;
        if (!s.piece || !PickSwapContourPoint(x, y, *s.piece, radius, s.contourA, 2, p, contour, owner) ||
            !owner || owner->IsClosed())
            return;
        s.contourB = contour;
        s.ownerB = owner;
        s.bStart = p;
        Status(SwapStatusBEnd);
        ToolModeState().ToolSubState = SwapStepBEnd;
        Mark(p);
        CContourPoint* to = p == contour->GetLastPoint() ? contour->GetFirstPoint() : contour->GetLastPoint();
        if (to != p)
            s.previewB = BuildStretchPreviewPath(contour, p, to);
        return;
    }
    case SwapStepBEnd: {
        CContourPoint* p = s.contourB ? FindContourPointNear(x, y, *s.contourB, radius) : nullptr;
        if (!p)
            return;
        s.bEnd = p;
        Mark(p);
        OnSwapContoursCommand();
        Status(SwapStatusStart);
        ToolModeState().ToolSubState = 0;
        ClearEnds(s, true);
        ClearPointMarkers();
        s.previewA.reset();
        s.previewB.reset();
        return;
    }
    default: return;
    }
}

bool OnSwapContoursCommand()
{
    CSwapContoursDlg dlg;
    dlg.OnInitDialog();
    RunSwapContoursWindow(dlg);
    CSwapState& s = SwapState();
    s.previewA.reset();
    s.previewB.reset();
    if (!dlg.accepted || !s.piece)
        return false;
    Celement* piece = s.piece;
    const bool outline = s.ownerA == nullptr;
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(SwapUndoStringId, 1);
        undo->SavePiece(s.pieceIndex, 0, piece);
    }
    const int reseam = AutoReseamFlags();
    AutoReseamFlags() = 0;
    SwapContourStretches();
    piece->Recalc(-1, 0);
    AutoReseamFlags() = reseam;
    if (reseam && outline)
        ReseamPiece(piece, -1, 0);
    piece->Recalc(-1, 1);
    RebuildPieceGroup(s.pieceIndex, 0);
    if (undo)
        undo->EndStep();
    Design().DocumentModified = 1;
    return true;
}

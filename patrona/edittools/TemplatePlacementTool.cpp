// The template placement tool.
#include "patrona/edittools/TemplatePlacementTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/TemplateRegistry.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/ui.h"

CTemplatePlacementTool* TemplatePlacementTool = nullptr;

namespace {

constexpr int ReadyStatus = 28762;
constexpr int ClickPixels = 4;

// An axis narrower than this is widened about its centre for the mapping.
constexpr double FlatAxis = 0.001;

void Widen(double& lo, double& hi)
{
    if (hi - lo < FlatAxis) {
        const double c = (lo + hi) / 2.0;
        lo = c - 0.1;
        hi = c + 0.1;
    }
}

}  // namespace

CTemplatePlacementTool::CTemplatePlacementTool(CTemplateRegistry* registry, TemplateScaleQuestion askScale)
    : m_registry(registry), m_askScale(std::move(askScale))
{}

CTemplatePlacementTool::~CTemplatePlacementTool()
{
    if (TemplatePlacementTool == this)
        TemplatePlacementTool = nullptr;
}

void CTemplatePlacementTool::Arm(int buttonId)
{
    m_pressedButton = buttonId;
    m_shape = m_registry ? m_registry->Lookup(buttonId) : nullptr;
    SetStatusPaneTextId(PlaceTemplateStepName);
    if (!m_shape) {
        m_pressedButton = 0;
        return;
    }
    m_state = 10;
    SetToolMode(ToolModePlaceTemplate);
    m_proportional = false;
    m_constraint = 60;
}

void CTemplatePlacementTool::ReleaseButton()
{
    m_pressedButton = 0;
    if (m_state == 10)
        m_state = 0;
}

void CTemplatePlacementTool::OnLButtonDown(int x, int y, unsigned flags)
{
    if (m_state != 10 || !m_shape) {
        ResetToSelectTool();
        SetStatusPaneTextId(ReadyStatus);
        return;
    }
    m_target = nullptr;
    m_targetIndex = -1;
    m_state = 20;
    ToolState = TemplateDragState;
    m_proportional = (flags & platform::MK_SHIFT) != 0;
    if (m_shape->GetPointCount() == 0)
        return;
    // The extent of the shape's outline at the base size.
    CContourPath* path = m_shape->GetSizePath(Design().BaseSizeIndex);
    if (path) {
        path->GetBounds(m_extent[0], m_extent[2], m_extent[1], m_extent[3]);
    } else {
        m_extent[0] = m_extent[2] = 1e300;
        m_extent[1] = m_extent[3] = -1e300;
        for (int i = 0; i < m_shape->GetPointCount(); ++i) {
            const CContourPoint* p = m_shape->GetPointAt(i);
            m_extent[0] = std::min(m_extent[0], p->GetX());
            m_extent[1] = std::max(m_extent[1], p->GetX());
            m_extent[2] = std::min(m_extent[2], p->GetY());
            m_extent[3] = std::max(m_extent[3], p->GetY());
        }
    }
    m_startX = ViewTransform.DeviceToWorldX(x);
    m_startY = ViewTransform.DeviceToWorldY(y);
    // The first piece of the board under the press point takes the shape.
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; i < pieces.GetCount(1); ++i) {
        Celement* piece = pieces.GetAt(i);
        if (piece && piece->IsOnBoard() && HitTestContour(m_startX, m_startY, *piece) != 0) {
            m_target = piece;
            m_targetIndex = i;
            break;
        }
    }
    m_anchorX = m_releaseX = x;
    m_anchorY = m_releaseY = y;
    DrawBand(x, y);
}

void CTemplatePlacementTool::DrawBand(int x, int y)
{
    delete ToolPath;
    ToolPath = nullptr;
    if (!m_shape)
        return;
    double bx0 = ViewTransform.DeviceToWorldX(std::min(x, m_anchorX));
    double bx1 = ViewTransform.DeviceToWorldX(std::max(x, m_anchorX));
    double by0 = ViewTransform.DeviceToWorldY(std::max(y, m_anchorY));
    double by1 = ViewTransform.DeviceToWorldY(std::min(y, m_anchorY));
    double ex0 = m_extent[0], ex1 = m_extent[1], ey0 = m_extent[2], ey1 = m_extent[3];
    Widen(ex0, ex1);
    Widen(ey0, ey1);
    if (std::abs(x - m_anchorX) <= ClickPixels && std::abs(y - m_anchorY) <= ClickPixels) {
        // A click: the shape at its own size about the press point.
        const double cx = (ex0 + ex1) / 2.0, cy = (ey0 + ey1) / 2.0;
        bx0 = m_startX - (cx - ex0);
        bx1 = m_startX + (ex1 - cx);
        by0 = m_startY - (cy - ey0);
        by1 = m_startY + (ey1 - cy);
    }
    double fx = (bx1 - bx0) / (ex1 - ex0), fy = (by1 - by0) / (ey1 - ey0);
    if (m_proportional) {
        const double f = m_constraint == 50 ? fy : m_constraint == 40 ? fx : std::min(fx, fy);
        fx = fy = f;
    }
    std::vector<double> xs, ys;
    std::vector<int> curves;
    for (int i = 0; i < m_shape->GetPointCount(); ++i) {
        const CContourPoint* p = m_shape->GetPointAt(i);
        xs.push_back(bx0 + (p->GetX() - ex0) * fx);
        ys.push_back(by0 + (p->GetY() - ey0) * fy);
        curves.push_back(p->IsCurve());
    }
    ToolPath = CContourPath::FromWorld(xs, ys, 1, curves.data()).release();
    m_releaseX = x;
    m_releaseY = y;
    InvalidateBoard();
}

void CTemplatePlacementTool::OnMouseMove(unsigned flags, int x, int y)
{
    (void)flags;
    if (m_state == 20)
        DrawBand(x, y);
}

bool CTemplatePlacementTool::ComputeScalePercents(int x, int y, double& xPercent, double& yPercent) const
{
    xPercent = yPercent = 0.0;
    if (std::abs(x - m_anchorX) <= ClickPixels && std::abs(y - m_anchorY) <= ClickPixels)
        return true;
    if (x == m_anchorX || y == m_anchorY)
        return false;
    const double bandX = std::abs(ViewTransform.DeviceToWorldX(x) - ViewTransform.DeviceToWorldX(m_anchorX));
    const double bandY = std::abs(ViewTransform.DeviceToWorldY(y) - ViewTransform.DeviceToWorldY(m_anchorY));
    const double ex = m_extent[1] - m_extent[0], ey = m_extent[3] - m_extent[2];
    xPercent = ex < FlatAxis ? 0.0 : (bandX / ex - 1.0) * 100.0;
    yPercent = ey < FlatAxis ? 0.0 : (bandY / ey - 1.0) * 100.0;
    if (m_proportional) {
        const double p = m_constraint == 40 ? xPercent : yPercent;
        xPercent = yPercent = p;
    } else if (m_constraint == 40) {
        yPercent = 0.0;
    } else if (m_constraint == 50) {
        xPercent = 0.0;
    }
    return true;
}

void CTemplatePlacementTool::EndDrag()
{
    delete ToolPath;
    ToolPath = nullptr;
    ToolState = 0;
    m_pressedButton = 0;
    InvalidateBoard();
}

void CTemplatePlacementTool::OnLButtonUp(unsigned flags, int x, int y)
{
    (void)flags;
    SetToolMode(ToolModeSelect);
    if (m_state != 20)
        return;
    m_state = 30;
    m_releaseX = x;
    m_releaseY = y;
    EndDrag();
    if (Celement* result = Finish()) {
        if (!m_target)
            AddPlacedPiece(result);
        else
            MergeIntoPiece(result);
    }
    m_proportional = false;
    ResetToSelectTool();
    SetStatusPaneTextId(ReadyStatus);
}

Celement* CTemplatePlacementTool::Finish()
{
    double xPercent = 0.0, yPercent = 0.0;
    ComputeScalePercents(m_releaseX, m_releaseY, xPercent, yPercent);
    if (m_target) {
        const double x0 = xPercent, y0 = yPercent;
        if (!m_askScale || !m_askScale(xPercent, yPercent))
            return nullptr;
        if (m_proportional) {
            if (std::abs(xPercent - x0) > 0.001)
                yPercent = xPercent;
            else
                xPercent = yPercent;
        }
    }
    if (m_extent[1] - m_extent[0] < FlatAxis)
        xPercent = 0.0;
    if (m_extent[3] - m_extent[2] < FlatAxis)
        yPercent = 0.0;
    CUndoManager* undo = GetUndoManager();
    if (!m_target && undo)
        undo->BeginStep(PlaceTemplateStepName, 1);
    auto copy = std::make_unique<Celement>(*m_shape, 0, nullptr, 0);
    // The copy takes every size of the design, none of them graded.
    PrepareTemplatePiece(*copy);
    if (!m_target && undo)
        undo->SavePiece(Design().PieceArray->GetCount(1), 2);
    double refX = 0.0, refY = 0.0;
    if (std::abs(xPercent) >= 0.001 || std::abs(yPercent) >= 0.001) {
        copy->ScaleXY(xPercent, yPercent, 0, 0);
        // The band's corner nearest the shape's origin goes to the press point's corner.
        const double fx = 1.0 + xPercent / 100.0, fy = 1.0 + yPercent / 100.0;
        const double wx = ViewTransform.DeviceToWorldX(m_releaseX),
                     wy = ViewTransform.DeviceToWorldY(m_releaseY);
        refX = (m_extent[0] + m_extent[1]) / 2.0 * fx;
        refY = (m_extent[2] + m_extent[3]) / 2.0 * fy;
        m_startX = (m_startX + wx) / 2.0;
        m_startY = (m_startY + wy) / 2.0;
    } else {
        refX = (m_extent[0] + m_extent[1]) / 2.0;
        refY = (m_extent[2] + m_extent[3]) / 2.0;
    }
    copy->Move(m_startX - refX, m_startY - refY, 1);
    Celement* result = copy.release();
    if (!m_target && undo)
        undo->EndStep();
    return result;
}

void CTemplatePlacementTool::AddPlacedPiece(Celement* piece)
{
    ReplacePieceNotches(*piece, 0, 0);
    piece->SetOnBoard(1, 0);
    piece->UpdatePreviewPath();
    piece->CopySeamPartner(piece, 0);
    const int index = Design().PieceArray->AddPiece(piece);
    ActivatePiece(index, 1, 0, 0);
    piece->Recalc(-1, 1, 0);
    Design().DocumentModified = 1;
    CallHook(ModelHooks().UpdatePiecesBar);
    InvalidateBoard();
}

void CTemplatePlacementTool::MergeIntoPiece(Celement* piece)
{
    std::unique_ptr<Celement> owned(piece);
    CUndoManager* undo = GetUndoManager();
    if (undo) {
        undo->BeginStep(MergeTemplateStepName, 1);
        undo->SavePiece(m_targetIndex, 0);
    }
    std::unique_ptr<Cspecial_list> contour(piece->MakeInternalContour(1));
    if (contour) {
        contour->SetLayer(piece->GetLayer());
        m_target->AddSpecial(contour.get(), 0, 0, 0, 0);
    }
    if (piece->GetFirstSpecial())
        m_target->CopySpecialsFrom(piece, 1, 0, 0, 0);  // the target keeps its own base line
    ActivatePiece(m_targetIndex, 1, 0, 0);
    Design().DocumentModified = 1;
    m_target->Recalc(-1, 1, 0);
    RebuildPieceGroup(m_targetIndex, 0);
    InvalidateBoard();
    if (undo)
        undo->EndStep();
}

void InstallTemplatePlacementTool()
{
    ToolHandlers().click[ToolModePlaceTemplate] = [](unsigned flags, int x, int y, int finish) {
        if (!finish && TemplatePlacementTool)
            TemplatePlacementTool->OnLButtonDown(x, y, flags);
    };
    BoardMouseHooks().move[TemplateDragState] = [](unsigned flags, int x, int y) {
        if (TemplatePlacementTool && ToolMode == ToolModePlaceTemplate)
            TemplatePlacementTool->OnMouseMove(flags, x, y);
    };
    BoardMouseHooks().release[TemplateDragState] = [](unsigned flags, int x, int y) {
        if (TemplatePlacementTool && ToolMode == ToolModePlaceTemplate)
            TemplatePlacementTool->OnLButtonUp(flags, x, y);
    };
}

void ResetTemplatePlacementTool() { TemplatePlacementTool = nullptr; }

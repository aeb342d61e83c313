#include "tailora/tools/ToolView.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <utility>

#include "datrix/Dimension.h"
#include "datrix/Contour.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ImageFile.h"
#include "datrix/GeometryArray.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "platform/beep.h"
#include "platform/fileio.h"
#include "platform/frame.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "resources/tailora_res/tailora_res.h"
#include "renderix/document/HitTest.h"
#include "platform/messagebox.h"
#include "renderix/drawables/DrawDim.h"
#include "renderix/drawables/DrawLine.h"
#include "renderix/drawables/DrawPiece.h"
#include "renderix/undo/Undo.h"
#include "tailora/document/StyleStep.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/drape/MyDrapix.h"

namespace tailora {

namespace {

constexpr int kHitDimension = 50, kHitPiece = 110;

}  // namespace

CToolView::CToolView() = default;

CToolView::~CToolView() = default;

bool CToolView::Moved(platform::Point p, platform::Point from, int pixels) const
{
    return std::abs(p.x - from.x) >= pixels || std::abs(p.y - from.y) >= pixels;
}

namespace {

// The dimension tools' commands and the kinds they make.
constexpr std::pair<int, int> kDimensionTools[] = {
    {256, OBJ_DIMX}, {257, OBJ_DIMY}, {258, OBJ_DIMXY}, {32796, OBJ_DIMCURVE}, {32805, OBJ_DIMEQUALDIST}};
constexpr int kCoincidenceTool = 32839;

int DimensionKindOf(int command)
{
    for (const auto& [id, kind] : kDimensionTools)
        if (id == command)
            return kind;
    return 0;
}

}  // namespace

bool CToolView::OnViewCommand(int id)
{
    if (EndsDimEditing(id))
        EndDimEditing();
    if (const int kind = DimensionKindOf(id)) {
        m_nTool = ToolDimension;
        m_nDimKind = kind;
        m_nDrag = DragNone;
        return true;
    }
    if (id == kCoincidenceTool) {
        m_nTool = ToolCoincidence;
        m_nDrag = DragNone;
        return true;
    }
    switch (id) {
    case CmdZoomWindow:
        if (m_nTool != ToolZoomWindow) {
            m_nSavedTool = m_nTool;
            m_nSavedDrag = m_nDrag;
        }
        m_nTool = ToolZoomWindow;
        m_nDrag = DragNone;
        return true;
    case CmdSelectTool:
        m_nTool = ToolSelect;
        m_nDrag = DragNone;
        WorldDC().SetDrawBits(WorldDC().GetDrawBits() & ~kDrawPlainPoints);
        Invalidate();
        return true;
    case CmdLocate3D:
        if (GetDocument() != nullptr && GetDrape() != nullptr)
            ToggleLocate3D();
        return true;
    case CmdDrapeSnapshot:
        if (GetDocument() != nullptr && GetDrape() != nullptr)
            DrapeSnapshot();
        return true;
    case CmdPointTool:
        m_nSavedTool = m_nTool;
        m_nSavedDrag = m_nDrag;
        m_nTool = ToolPoint;
        m_nDrag = DragPointArmed;
        WorldDC().SetDrawBits(WorldDC().GetDrawBits() | kDrawPlainPoints);
        Invalidate();
        return true;
    case CmdTextureTool:
        if (WorldDC().GetDrawBits() & kDrawTextured) {
            m_nTool = ToolTexture;
            m_nDrag = DragNone;
        }
        return true;
    default: return CTailoraView::OnViewCommand(id);
    }
}

bool CToolView::UpdateViewCommand(int id, platform::CommandUI& ui)
{
    if (const int kind = DimensionKindOf(id)) {
        ui.enabled = GetDocument() != nullptr;
        ui.checked = m_nTool == ToolDimension && m_nDimKind == kind;
        return true;
    }
    if (id == kCoincidenceTool) {
        ui.enabled = GetDocument() != nullptr;
        ui.checked = m_nTool == ToolCoincidence;
        return true;
    }
    switch (id) {
    case CmdZoomWindow:
        ui.enabled = GetDocument() != nullptr;
        ui.checked = m_nTool == ToolZoomWindow;
        return true;
    case CmdSelectTool:
        ui.enabled = GetDocument() != nullptr;
        ui.checked = m_nTool == ToolSelect;
        return true;
    case CmdPointTool:
        ui.enabled = GetDocument() != nullptr;
        ui.checked = m_nTool == ToolPoint;
        return true;
    case CmdLocate3D:
        ui.enabled = GetDocument() != nullptr && GetDrape() != nullptr;
        ui.checked = m_bLocate3D;
        return true;
    case CmdDrapeSnapshot:
        ui.enabled = GetDocument() != nullptr && GetDocument()->IsValid() && GetDrape() != nullptr;
        return true;
    case CmdTextureTool:
        ui.enabled = GetDocument() != nullptr && (WorldDC().GetDrawBits() & kDrawTextured) != 0;
        ui.checked = m_nTool == ToolTexture;
        return true;
    default: return CTailoraView::UpdateViewCommand(id, ui);
    }
}

void CToolView::ShowContextMenu(platform::Point at)
{
    const platform::ResModule res = LoadTailoraRes();
    const std::vector<platform::MenuItem>* menu = res ? res->FindMenu(IdrTailoraPopups) : nullptr;
    if (menu == nullptr || menu->size() < 2)
        return;
    platform::Window* main = this;
    while (main->GetParent() != nullptr)
        main = main->GetParent();
    // Its items are the main window's commands, greyed as its menus grey them (Cut with
    // nothing selected).
    std::vector<platform::MenuItem> items = (*menu)[1].popup;
    if (auto* frame = dynamic_cast<platform::FrameWindow*>(main))
        for (platform::MenuItem& item : items)
            item.disabled = item.id != 0 && !frame->QueryCommand(item.id).enabled;
    const int chosen = platform::TrackPopupMenu(items, *this, at);
    if (chosen != 0)
        main->SendCommand(chosen);
}

void CToolView::OnRightDown(const platform::MouseEvent& e)
{
    m_ptPress = e.pt;
    EndDimEditing();
    if (m_nTool != ToolSelect) {
        // Any other tool is only left.
        if (m_nTool == ToolPoint)
            WorldDC().SetDrawBits(WorldDC().GetDrawBits() & ~kDrawPlainPoints);
        m_nTool = ToolSelect;
        m_nDrag = DragNone;
        Invalidate();
        return;
    }
    CAppData& d = GetDocument()->m_data;
    CHitTest hit(&d);
    hit.SetHitFlags(static_cast<unsigned>(WorldDC().GetDrawBits()) & ~0x0001u);
    const int found = static_cast<int>(hit.HitAnyObject(WorldDC().DConv(e.pt), nullptr, OBJ_BASE, 0));
    hit.RestoreHitFlags();
    if (found == kHitDimension && d.GetDimensionArray() != nullptr) {
        OnDimensionRight(e, hit);
        return;
    }
    if (found != kHitPiece || hit.GetHitPiece() == nullptr) {
        ShowContextMenu(e.pt);
        return;
    }
    auto* piece = dynamic_cast<CDrawElem*>(hit.GetHitPiece());
    if (piece != nullptr && !piece->GetSelected()) {
        CUndoPrm prm(UNDO_SELECT_ELEMENT, 0);
        d.GetUndo().AddUndo(prm);
        d.SelectPiece(piece, 0);
        d.GetUndo().EndUndo(nullptr);
        Invalidate();
    }
    if (dynamic_cast<CPointInfo*>(hit.GetHitObject()) != nullptr && d.SwitchGradePointOff(&hit)) {
        d.SetCurrentObject(hit.GetHitObject());
        GetDocument()->SetModifiedFlag(true);
        Changed();
        return;
    }
    ShowContextMenu(e.pt);
}

void CToolView::OnDimensionRight(const platform::MouseEvent& e, CHitTest& hit)
{
    CAppData& d = GetDocument()->m_data;
    CDimension* dim = d.GetDimensionArray()->GetDimension(hit.GetDimHit().index);
    if (dim == nullptr)
        return;
    m_nDimKind = static_cast<int>(dim->GetType());
    CPointType at = WorldDC().DConv(e.pt);
    if (e.flags & platform::MK_CONTROL) {
        // Turned the other way, its label where the button was pressed, as one step.
        CUndoPrm step(UNDO_ALL_DATA, 0);
        d.GetUndo().AddUndo(step);
        dim->Reverse();
        dim->MoveLocation(at);
        d.GetUndo().EndUndo(nullptr);
        d.GetDCM().Invalidate();
        Changed();
        return;
    }
    if (hit.GetDimHit().part == CDrawDim::kHitLine) {
        // Its label follows the pointer until the button is released, as one step.
        m_ptCur = at;
        CUndoPrm select(UNDO_SELECT_DIM, 0);
        d.GetUndo().AddUndo(select);
        d.ClearSelection();
        d.GetUndo().EndUndo(nullptr);
        dim->SetSelected(1);
        CUndoPrm move(UNDO_MOVE_DIM, dim, 0);
        d.GetUndo().AddUndo(move);
        d.GetDimensions()->SetCurrent(dim);
        d.SetCurrentObject(dim);
        m_nTool = ToolDimension;
        m_nDrag = DragLabel;
    } else {
        // Its value, typed in place. Opening the editor changes nothing: what it applies
        // marks the document.
        m_nTool = ToolSelect;
        m_nDrag = DragNone;
        d.GetDimensions()->SetCurrent(dim);
        BeginDimEditing(dim);
        d.SetCurrentObject(dim);
        return;
    }
    Changed();
}

void CToolView::OnMouse(const platform::MouseEvent& e)
{
    if (GetDocument() == nullptr || !GetDocument()->IsValid()) {
        if (e.kind == platform::MouseEvent::RDown)
            ShowContextMenu(e.pt);
        return;
    }
    switch (e.kind) {
    case platform::MouseEvent::LDown: OnLeftDown(e); break;
    case platform::MouseEvent::Move: OnMove(e); return;
    case platform::MouseEvent::LUp: OnLeftUp(e); break;
    case platform::MouseEvent::RDown: OnRightDown(e); break;
    case platform::MouseEvent::RUp:
        if (m_nDrag == DragLabel && m_nTool == ToolDimension) {
            // A label moved with the right button: its step ends with it.
            GetDocument()->m_data.GetUndo().EndUndo(nullptr);
            m_nTool = ToolSelect;
            m_nDrag = DragNone;
            break;
        }
        return;
    default: return;
    }
    if (currentObjectShown)
        currentObjectShown();
}

void CToolView::OnLeftDown(const platform::MouseEvent& e)
{
    m_ptPress = e.pt;
    m_ptAnchor = m_ptCur = WorldDC().DConv(e.pt);
    EndDimEditing();
    m_bNoMove = true;
    switch (m_nTool) {
    case ToolSelect: OnSelectToolDown(e); break;
    case ToolZoomWindow: m_nDrag = DragZoomRectangle; break;
    case ToolPoint: OnPointToolDown(e); break;
    case ToolDimension: OnDimToolDown(); break;
    case ToolStitchSegment: OnStitchSegmentPick(e.pt); break;
    case ToolTexture: OnTextureToolDown(e); break;
    // The coincidence marks the style once it is made (the second pick), not at the first.
    case ToolCoincidence:
        m_nDimKind = OBJ_DIMCOINCIDENT;
        OnDimToolDown();
        break;
    default: break;
    }
}

int CToolView::SelectToolHit(CHitTest& hit)
{
    hit.SetHitFlags(static_cast<unsigned>(WorldDC().GetDrawBits()));
    hit.SetMode(hit.GetMode() & ~CHitTest::kAnyContourPoint);
    const int found = static_cast<int>(hit.HitAnyObject(m_ptCur, nullptr, OBJ_BASE, 0));
    hit.RestoreHitFlags();
    return found;
}

void CToolView::OnTextureToolDown(const platform::MouseEvent& e)
{
    CAppData& d = GetDocument()->m_data;
    CHitTest hit(&d);
    const int found = SelectToolHit(hit);
    auto* piece = found == kHitPiece ? hit.GetHitPiece() : nullptr;
    if (piece == nullptr)
        return;
    m_texturePiece = piece;
    m_nDrag = DragTexture;
    if (e.flags & platform::MK_SHIFT) {
        CUndoPrm prm(UNDO_SELECT_ELEMENT, 0);
        d.GetUndo().AddUndo(prm);
        d.SelectPiece(piece, 1);
        d.GetUndo().EndUndo(nullptr);
        if (piece->GetSelected())
            d.SetCurrentObject(piece);
    } else if (!piece->GetSelected()) {
        d.SelectPiece(piece, 0);
        d.SetCurrentObject(piece);
    }
    // The move is a step of its own, withdrawn at the release when nothing moved; the style
    // is marked as the texture moves.
    CUndoPrm move(UNDO_ELEMENT_EDIT, piece, 0);
    d.GetUndo().AddUndo(move);
    m_bNoMove = true;
    Invalidate();
}

void CToolView::OnTextureDrag(const platform::MouseEvent& e)
{
    if (m_texturePiece == nullptr)
        return;
    const CPointType at = WorldDC().DConv(e.pt);
    CPointType step(m_ptCur.x - at.x, m_ptCur.y - at.y, 0);
    double scale = -1;
    if (e.flags & platform::MK_CONTROL) {
        scale = 1 / (1 + kTextureScaleRate * step.y);
        step = CPointType(0, 0, 0);
    }
    m_texturePiece->MoveTexture(step, scale);
    m_texturePiece->SetModified();
    m_ptCur = at;
    m_bNoMove = false;
    Changed();
    PiecesChanged();
}

void CToolView::EndPendingPicks()
{
    if (m_nDrag != DragLabel || GetDocument() == nullptr)
        return;
    // The label stays where it follows the pointer to; its move is a step of its own, as
    // when it is placed by a click (left open, every Undo after it did nothing).
    CAppData& d = GetDocument()->m_data;
    d.GetUndo().EndUndo(nullptr);
    m_nDrag = DragNone;
    d.UpdateDimensionGrid();
    Changed();
}

void CToolView::OnDimToolDown()
{
    CAppData& d = GetDocument()->m_data;
    if (m_nDrag == DragLabel) {
        // The label placed: its move is the step after the dimension's own. Its value is
        // typed in place next.
        d.GetUndo().EndUndo(nullptr);
        m_nDrag = DragNone;
        d.UpdateDimensionGrid();
        Changed();
        BeginDimEditing(d.GetDimensions()->GetCurrent());
        return;
    }
    if (m_nDrag == DragSecondPick) {
        if (!d.EndAddDimension(m_ptCur, nullptr)) {
            m_nTool = ToolSelect;
            m_nDrag = DragNone;
            Invalidate();
            return;
        }
        if (m_nDimKind == OBJ_DIMCOINCIDENT) {
            m_nDrag = DragNone;
            d.GetDCM().SetData(&d);
            d.GetDCM().Invalidate();
            d.GetDCM().Re_Eval();
        } else {
            m_nDrag = DragLabel;
            d.SetCurrentObject(d.GetDimensions()->GetCurrent());
        }
        d.UpdateDimensionGrid();
        Changed();
        return;
    }
    const int first = d.BeginAddDimension(m_ptCur, static_cast<ObjectType>(m_nDimKind));
    if (first <= 0) {
        m_nDrag = DragNone;
        return;
    }
    if (first == 2) {
        d.GetUndo().EndUndo(nullptr);
        m_nDrag = DragLabel;
        d.SetCurrentObject(d.GetDimensions()->GetCurrent());
        Changed();
        return;
    }
    if (m_nDimKind == OBJ_DIMEQUALDIST) {
        m_nTool = ToolSelect;
        m_nDrag = DragNone;
        Changed();
        return;
    }
    m_nDrag = DragSecondPick;
    const CGeometry* picked = d.GetDimensions()->GetFirstGeom();
    m_firstPickId = picked != nullptr ? picked->GetID() : -1;
    Invalidate();
}

namespace {

// A geometry point the hit found (a line's or a crossing's position is none).
CPointType* HitGeometryPoint(const CHitTest& hit)
{
    if (hit.GetHitPieceLine() != nullptr)
        return nullptr;
    auto* point = dynamic_cast<CPointType*>(hit.GetHitObject());
    if (point == nullptr)
        return nullptr;
    switch (static_cast<int>(point->GetType())) {
    case OBJ_POINTTYPE:
    case OBJ_POINTINFO:
    case OBJ_BUTTN:
    case OBJ_NOTCH: return point;
    default: return nullptr;
    }
}

}  // namespace

CDrawLine* CToolView::PointToolLine(CHitTest& hit, CPointType& at, CDrawLine** crossing)
{
    *crossing = nullptr;
    CDrawLineArray* lines = GetDocument()->m_data.GetLines();
    double tolerance = WorldDC().GetSnapDist();
    // A style construction line crossing the line found near the press: the point goes
    // onto the crossing, held on both.
    const auto crossed = [&](CDrawLine* line) {
        if (lines == nullptr || tolerance <= 0)
            return;
        double reach = tolerance;
        CDrawLine* other = lines->TestHitLine(m_ptCur, reach, line);
        CPointType where;
        if (other == nullptr || other == line || other->IntersectLine(*line, where) != 1)
            return;
        if (std::hypot(where.x - m_ptCur.x, where.y - m_ptCur.y) > tolerance)
            return;
        at.x = where.x;
        at.y = where.y;
        *crossing = other;
    };
    if (auto* line = dynamic_cast<CDrawLine*>(hit.GetHitPieceLine())) {
        if (!hit.GetProjected())
            at = line->GetHitPoint();
        crossed(line);
        return line;
    }
    // The style's own construction lines lie over the pieces: one under the press ties the
    // new point as a piece's line does.
    if (lines == nullptr || hit.GetHitGeometry() != nullptr || HitGeometryPoint(hit) != nullptr)
        return nullptr;
    double reach = tolerance;
    CDrawLine* line = lines->TestHitLine(m_ptCur, reach, nullptr);
    if (line != nullptr) {
        at = line->GetHitPoint();
        crossed(line);
    }
    return line;
}

void CToolView::OnPointToolDown(const platform::MouseEvent& e)
{
    CAppData& d = GetDocument()->m_data;
    CHitTest hit(&d);
    // Dimensions not hit, intersections found, any contour point hit.
    hit.SetHitFlags(0);
    hit.SetMode(0x0128);
    const int found = static_cast<int>(hit.HitAnyObject(m_ptCur, nullptr, OBJ_BASE, 0));
    hit.RestoreHitFlags();
    CElement* piece = hit.GetHitPiece();
    if (found != kHitPiece || piece == nullptr) {
        d.ClearSelection();
        Invalidate();
        return;
    }
    CUndoPrm select(UNDO_SELECT_ELEMENT, 0);
    d.GetUndo().AddUndo(select);
    d.SelectPiece(piece, (e.flags & platform::MK_SHIFT) != 0 ? 1 : 0);
    d.GetUndo().EndUndo(nullptr);
    CPointType* point = HitGeometryPoint(hit);
    if (point != nullptr) {
        point->SetSelected(1);
        m_ptGrab = *point;
    }
    // At a crossing of lines and contours the new point goes onto the crossing.
    CPointType at = hit.GetProjected() ? hit.GetProjection() : m_ptCur;
    CContour* contour = hit.GetHitContour();
    if (point == nullptr && contour != nullptr && hit.GetSegStart() != nullptr &&
        hit.GetSegEnd() != nullptr) {
        // A press on the outline between two points puts a new point there.
        CUndoPrm prm(UNDO_ADD_POINT, 0);
        d.GetUndo().AddUndo(prm);
        CPointType* added = piece->InsertPoint(&contour->GetHitPoint(), contour);
        if (added == nullptr) {
            d.GetUndo().AbortUndo();
            Invalidate();
            return;
        }
        d.GetUndo().EndUndo(nullptr);
        d.SetCurrentObject(added);
        m_ptAnchor = m_ptCur = *added;
        GetDocument()->SetModifiedFlag(true);
        Changed();
        return;
    }
    CDrawLine* crossing = nullptr;
    CDrawLine* line = PointToolLine(hit, at, &crossing);
    if (point != nullptr && line == nullptr && !hit.GetProjected()) {
        m_point = point;
        m_contour = hit.GetHitGeomArray();
        d.SetCurrentObject(point);
        CUndoPrm prm(UNDO_DCM_ALL, 0);
        d.GetUndo().AddUndo(prm);
        // Marked modified once the point has moved.
        m_nDrag = DragPoint;
        Invalidate();
        return;
    }
    // A free point of the piece: on a line it is held there by a coincidence, so that the
    // solver keeps it on the line wherever the line goes.
    CUndoPrm prm(UNDO_ELEMENTS_EDIT, 0);
    d.GetUndo().AddUndo(prm);
    CPointType* free = piece->InsertPoint(&at, nullptr);
    if (free == nullptr) {
        d.GetUndo().AbortUndo();
        Invalidate();
        return;
    }
    CDrawDimArray* dims = d.GetDimensions();
    bool tied = line != nullptr && dims != nullptr && dims->AddDimCoincideLine(line, free) != nullptr;
    if (crossing != nullptr && dims != nullptr && dims->AddDimCoincideLine(crossing, free) != nullptr)
        tied = true;
    d.GetUndo().EndUndo(nullptr);
    if (tied) {
        d.GetDCM().SetData(&d);
        d.GetDCM().Invalidate();
        d.UpdateDimensionGrid();
    }
    free->SetSelected(1);
    d.SetCurrentObject(free);
    GetDocument()->SetModifiedFlag(true);
    Changed();
}

void CToolView::OnSelectToolDown(const platform::MouseEvent& e)
{
    CAppData& d = GetDocument()->m_data;
    CHitTest hit(&d);
    const int found = SelectToolHit(hit);
    const bool shift = (e.flags & platform::MK_SHIFT) != 0;
    if (found == kHitDimension && d.GetDimensionArray() != nullptr) {
        // A dimension dragged under the solver: one undo step of the constraint state.
        m_dragged = d.GetDimensionArray()->GetDimension(hit.GetDimHit().index);
        if (m_dragged == nullptr)
            return;
        // It alone is chosen, so Delete takes it away (it was only made current, and Delete
        // found nothing chosen).
        d.ClearSelection();
        m_dragged->SetSelected(1);
        d.SetCurrentObject(m_dragged);
        d.CreateDCMUndo();
        m_ptGrab = m_ptCur;
        m_nDrag = DragDimension;
        Invalidate();
        return;
    }
    if (found == OBJ_SEGMENT && d.GetStitches() != nullptr) {
        // A sewn segment: its stitch, which the pick made current, is the list's too.
        if (stitchChosen)
            stitchChosen(dynamic_cast<CStitch*>(d.GetStitches()->GetCurrStitch()));
        Invalidate();
        return;
    }
    if (found == kHitPiece && hit.GetHitPiece() != nullptr) {
        auto* piece = dynamic_cast<CDrawElem*>(hit.GetHitPiece());
        // A body click hits a chosen piece but neither a point nor a line of it.
        const bool bodyClick = piece != nullptr && piece->GetSelected() && hit.GetHitGeometry() == nullptr &&
                               dynamic_cast<CPointType*>(hit.GetHitObject()) == nullptr &&
                               hit.GetHitPieceLine() == nullptr;
        // Shift adds a piece, or takes it away by a click on its body; a click on a point
        // of a chosen piece keeps it, so several points can be chosen.
        if (shift && (bodyClick || piece == nullptr || !piece->GetSelected()))
            d.SelectPiece(hit.GetHitPiece(), 1);
        else if (!shift && !bodyClick)
            d.SelectPiece(hit.GetHitPiece(), 0);
        if (!shift && piece != nullptr)
            piece->ClearSelection();
        d.SetCurrentObject(hit.GetHitPiece());
        auto* point = dynamic_cast<CPointType*>(hit.GetHitObject());
        if (point != nullptr && point->GetID() > 0) {
            point->SetSelected(point->GetSelected() ? 0 : 1);
            d.SetCurrentObject(point);
        }
        const bool ctrl = (e.flags & platform::MK_CONTROL) != 0;
        auto* line = dynamic_cast<CDrawLine*>(hit.GetHitPieceLine());
        const bool linesShown = (WorldDC().GetDrawBits() & kDrawLines) != 0;
        if (line != nullptr && linesShown)
            d.SetCurrentObject(line);
        if (line != nullptr && linesShown && shift) {
            // Moved away from the points it held: its coincidences go first.
            m_hit = hit;
            CUndoPrm prm(UNDO_ELEMENTS_EDIT, 1);
            d.GetUndo().AddUndo(prm);
            d.GetDimensions()->RemoveDimsCoincideLine(line);
            m_nDrag = DragLine;
            GetDocument()->SetModifiedFlag(true);
            Invalidate();
            return;
        }
        if (ctrl && point != nullptr && point->GetID() > 0 && hit.GetHitPieceLine() == nullptr) {
            // The solver keeps a fixed point where it is; the click sounds from beside the program.
            platform::PlaySoundFile(
                (std::filesystem::path(platform::ProgramDirectory()) / kClickSound).string());
            CUndoPrm prm(UNDO_SWITCH_FIXED_GEOM, point, 0);
            d.GetUndo().AddUndo(prm);
            point->SetFixed(point->GetFixed() ? 0 : 1);
            d.GetUndo().EndUndo(nullptr);
            if (point->GetGNode() != nullptr) {
                d.GetDCM().SetData(&d);
                d.GetDCM().Invalidate();
            }
            Changed();
            return;
        }
        if (ctrl && bodyClick) {
            // The selection dragged out of the view, as a copy.
            BeginDragSource();
            Invalidate();
            return;
        }
        if (d.GetElements()->GetSelectedCount() > 0) {
            m_ptGrab = m_ptCur;
            CUndoPrm prm(UNDO_MOVE_ELEMENTS, &m_ptGrab, 0);
            d.GetUndo().AddUndo(prm);
            m_nDrag = DragPieces;
        }
        Invalidate();
        return;
    }
    if (shift) {
        m_nDrag = DragPan;
        return;
    }
    // Nothing hit: the selection goes, as one step.
    CUndoPrm dims(UNDO_SELECT_DIM, 0), pieces(UNDO_SELECT_ELEMENT, 1);
    d.GetUndo().AddUndo(dims);
    d.GetUndo().AddUndo(pieces);
    d.ClearSelection();
    d.GetUndo().EndUndo(nullptr);
    d.GetUndo().EndUndo(nullptr);
    d.SetCurrentObject(nullptr);
    Invalidate();
}

void CToolView::OnMove(const platform::MouseEvent& e)
{
    CAppData& d = GetDocument()->m_data;
    const CPointType at = WorldDC().DConv(e.pt);
    if (m_nDrag == DragLabel) {
        // The label of the dimension being made follows the pointer.
        CPointType to = at;
        d.GetDimensions()->DragCurrent(to);
        m_ptCur = at;
        Invalidate();
        return;
    }
    if (!(e.flags & platform::MK_LBUTTON) || m_nDrag == DragNone)
        return;
    switch (m_nDrag) {
    case DragTexture: OnTextureDrag(e); return;
    case DragPieces: {
        if (m_bNoMove && !Moved(e.pt, m_ptPress, kPieceMoveStart))
            return;
        m_bNoMove = false;
        CPointType delta(at.x - m_ptCur.x, at.y - m_ptCur.y, 0);
        d.GetElements()->DragElements(delta);
        m_ptCur = at;
        Invalidate();
        return;
    }
    case DragPan: {
        // The drawing follows the mouse.
        CDblRect r = WorldDC().GetActualWorldPort();
        const double dx = m_ptCur.x - at.x, dy = m_ptCur.y - at.y;
        WorldDC().SetWorldPort(CDblRect(r.xmin + dx, r.ymin + dy, r.xmax + dx, r.ymax + dy));
        m_bNoMove = false;
        Unfit();
        UpdateScrollBars();
        m_ptCur = WorldDC().DConv(e.pt);
        Invalidate();
        return;
    }
    case DragDimension: {
        if (m_bNoMove && !Moved(e.pt, m_ptPress, kDragStart))
            return;
        m_bNoMove = false;
        if (m_dragged != nullptr) {
            d.GetDCM().DragDimension(m_dragged, CPointType(at.x - m_ptCur.x, at.y - m_ptCur.y, 0));
            m_ptCur = at;
            Invalidate();
        }
        return;
    }
    case DragZoomRectangle:
        m_ptCur = at;
        Invalidate();
        return;
    case DragLine: {
        if (!GetClientRect().Contains(e.pt))
            return;
        if (auto* line = dynamic_cast<CDrawLine*>(m_hit.GetHitPieceLine())) {
            d.DragLine(line, CPointType(at.x - m_ptCur.x, at.y - m_ptCur.y, 0));
            m_bNoMove = false;
            Invalidate();
        }
        m_ptCur = at;
        return;
    }
    case DragPoint: {
        if (m_bNoMove && !Moved(e.pt, m_ptPress, kDragStart))
            return;
        m_bNoMove = false;
        if (m_point == nullptr)
            return;
        CPointType target = at;
        CDimensionArray* dims = d.GetDimensionArray();
        if (dims != nullptr && dims->AnyDimConnectedToGeom(m_point, OBJ_BASE) != nullptr) {
            d.DragPoint(m_point, target);
        } else if (m_contour != nullptr) {
            CPointType delta(target.x - m_point->x, target.y - m_point->y, 0);
            m_contour->MovePoint(m_point, delta, (e.flags & platform::MK_CONTROL) != 0);
        }
        m_ptCur = at;
        Invalidate();
        return;
    }
    default: return;
    }
}

void CToolView::DropPoint(platform::Point release)
{
    CAppData& d = GetDocument()->m_data;
    if (m_point == nullptr)
        return;
    CHitTest hit(&d);
    hit.SetHitFlags(static_cast<unsigned>(WorldDC().GetDrawBits()));
    hit.SetMode(hit.GetMode() | 0x0128);
    hit.HitAnyObject(WorldDC().DConv(release), m_point, OBJ_BASE, 0);
    hit.RestoreHitFlags();
    // Let go on a point it lands on it; on an outline, on the outline. The outline of the
    // point itself passes through it and is no place to land on.
    const CPointType* target = HitGeometryPoint(hit);
    CContour* contour = hit.GetHitContour();
    if (target == nullptr && contour != nullptr && contour->IndexOf(m_point) < 0 &&
        hit.GetSegStart() != nullptr && hit.GetSegEnd() != nullptr)
        target = &contour->GetHitPoint();
    if (target == nullptr)
        return;
    CPointType to(target->x, target->y, 0);
    CDimensionArray* dims = d.GetDimensionArray();
    if (dims != nullptr && dims->AnyDimConnectedToGeom(m_point, OBJ_BASE) != nullptr) {
        // Held by dimensions, it goes there as the solver lets it.
        d.DragPoint(m_point, to);
    } else if (m_contour != nullptr) {
        CPointType delta(to.x - m_point->x, to.y - m_point->y, 0);
        m_contour->MovePoint(m_point, delta, false);
    }
}

void CToolView::ZoomToRectangle(platform::Point release)
{
    const CPointType at = WorldDC().DConv(release);
    CDblRect r = WorldDC().GetActualWorldPort();
    if (!Moved(release, m_ptPress, kDragStart)) {
        const double w = r.Width() * kZoomIn / 2, h = r.Height() * kZoomIn / 2;
        r = CDblRect(at.x - w, at.y - h, at.x + w, at.y + h);
    } else {
        r = CDblRect(std::min(at.x, m_ptAnchor.x), std::min(at.y, m_ptAnchor.y), std::max(at.x, m_ptAnchor.x),
                     std::max(at.y, m_ptAnchor.y));
    }
    WorldDC().SetWorldPort(r);
    Unfit();
    UpdateScrollBars();
    Invalidate();
}

void CToolView::DropLine(platform::Point release)
{
    CAppData& d = GetDocument()->m_data;
    auto* line = dynamic_cast<CDrawLine*>(m_hit.GetHitPieceLine());
    auto* piece = dynamic_cast<CDrawElem*>(m_hit.GetHitPiece());
    m_nTool = ToolSelect;
    if (line == nullptr || piece == nullptr) {
        d.GetUndo().AbortUndo();
        return;
    }
    piece->SetModified();
    if (!GetClientRect().Contains(release)) {
        // Let go outside the view, the line goes: its removal ends the drag's step, still open,
        // so that one Undo takes back the drag and the removal and nothing before them.
        const bool held = line->GetGNode() != nullptr ||
                          d.GetDimensionArray()->AnyDimConnectedToGeom(line, OBJ_BASE) != nullptr;
        if (held &&
            platform::ShowMessage(platform::ResText(IdsLineHasDimension), platform::ResText(IdsAppName),
                                  platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
            d.GetUndo().EndUndo(nullptr);
            Changed();
            return;
        }
        d.RemoveCurrentLine(&m_hit, true);
        Changed();
        return;
    }
    if (line->GetHitPart() == CDrawLine::kHitStart || line->GetHitPart() == CDrawLine::kHitEnd) {
        piece->AddCoincidingPointDims(d.GetDimensionArray(), line);
    } else {
        d.GetDCM().SetData(&d);
        d.GetDCM().Invalidate();
        // Dropped on a point, or near one, the line goes through it and holds the points on it.
        CHitTest at(&d);
        at.SetHitFlags(static_cast<unsigned>(WorldDC().GetDrawBits()));
        at.HitAnyObject(WorldDC().DConv(release), line, OBJ_BASE, 0);
        at.RestoreHitFlags();
        const CPointType* through = dynamic_cast<CPointType*>(at.GetHitObject());
        if (through != nullptr && at.GetHitPieceLine() != nullptr)
            through = nullptr;
        if (through == nullptr && d.GetElements()->SnapAnyPointToLine(line))
            through = dynamic_cast<CPointType*>(d.GetElements()->GetLastHitObject());
        if (through != nullptr) {
            line->RePosition(through);
            piece->AddCoincidingPointDims(d.GetDimensionArray(), line);
        }
    }
    d.GetUndo().EndUndo(nullptr);
    d.UpdateDimensionGrid();
    Changed();
}

CStitch* CToolView::ListStitch() const
{
    CStitchArr* stitches = GetDocument() != nullptr ? GetDocument()->m_data.GetStitchArr() : nullptr;
    return stitches != nullptr && m_listStitch >= 0 && m_listStitch < stitches->GetSize()
               ? stitches->GetStitch(m_listStitch)
               : nullptr;
}

namespace {
int PlaceOf(CStitchArr* stitches, const CStitch* stitch)
{
    for (int i = 0; stitches != nullptr && stitch != nullptr && i < stitches->GetSize(); ++i)
        if (stitches->GetStitch(i) == stitch)
            return i;
    return -1;
}
}  // namespace

void CToolView::StyleReadAnew()
{
    // A segment's first point, waiting for its second, is found again by its ids (the next
    // point left the stitch tool without a segment); a drag from the list is dropped.
    CAppData& data = GetDocument()->m_data;
    if (m_nTool == ToolStitchSegment && m_nDrag == DragSecondPick) {
        m_newSegment.start = dynamic_cast<CPointType*>(data.GetQRObjectById(m_newSegment.startId));
        m_newSegment.contour = dynamic_cast<CContour*>(data.GetQRObjectById(m_newSegment.contourId));
        if (m_newSegment.start == nullptr || m_newSegment.contour == nullptr) {
            m_newSegment = {};
            m_nDrag = DragNone;
        } else {
            m_ptAnchor = *m_newSegment.start;
        }
    } else {
        m_newSegment = {};
    }
    if (m_nDrag == DragStitch)
        m_nDrag = DragNone;
    // The dimension array was made anew with the style: the pick waiting for its second
    // geometry is taken up again by its first one's id (its old object is gone, and the
    // second pick made nothing, after opening a step that cost the Redo).
    if (m_nDrag == DragSecondPick && (m_nTool == ToolDimension || m_nTool == ToolCoincidence)) {
        auto* first = dynamic_cast<CGeometry*>(data.GetQRObjectById(m_firstPickId));
        if (first != nullptr && data.GetDimensions() != nullptr) {
            data.GetDimensions()->SetFirstGeom(first);
            data.GetDimensions()->SetPendingKind(static_cast<ObjectType>(m_nDimKind));
        } else {
            m_nDrag = DragNone;
        }
    }
    Invalidate();
}

void CToolView::SetStitchEditing(bool on, CStitch* current)
{
    m_listStitch = GetDocument() != nullptr ? PlaceOf(GetDocument()->m_data.GetStitchArr(), current) : -1;
    if (on) {
        SetStitchMode(true);
        m_nTool = ToolStitchSegment;
    } else {
        m_nTool = ToolSelect;
        m_buildingStitch = false;
    }
    m_nDrag = DragNone;
    Invalidate();
}

void CToolView::BeginStitchDrag(CStitch* current)
{
    SetStitchEditing(true, current);
    m_nDrag = DragStitch;
}

void CToolView::EndStitchDrag()
{
    if (m_nDrag == DragStitch)
        m_nDrag = DragNone;
}

int CToolView::OnDragOver(const platform::DropData& data, platform::Point pt)
{
    if (data.Has(kStitchRowFormat))
        return m_nDrag == DragStitch && GetDocument() != nullptr && GetDocument()->IsValid()
                   ? platform::DROPEFFECT_COPY
                   : platform::DROPEFFECT_NONE;
    return CTailoraView::OnDragOver(data, pt);
}

bool CToolView::OnDrop(const platform::DropData& data, platform::Point pt)
{
    if (!data.Has(kStitchRowFormat))
        return CTailoraView::OnDrop(data, pt);
    if (m_nDrag != DragStitch || GetDocument() == nullptr || !GetDocument()->IsValid())
        return false;
    // Let go over the view: a pick of the stitch-segment tool where it was let go.
    m_nDrag = DragNone;
    OnStitchSegmentPick(pt);
    if (currentObjectShown)
        currentObjectShown();
    return true;
}

namespace {

// The contour of a piece that holds the point.
CContour* ContourOf(CElement* piece, CPointType* point)
{
    for (int i = 0; piece != nullptr && i < piece->GetSize(); ++i)
        if (auto* c = dynamic_cast<CContour*>(piece->GetObj(i)); c != nullptr && c->IndexOf(point) >= 0)
            return c;
    return nullptr;
}

}  // namespace

void CToolView::OnStitchSegmentPick(platform::Point at)
{
    CAppData& d = GetDocument()->m_data;
    CHitTest hit(&d);
    // Grade points and contours only: no lines, no dimensions; sewn segments pick stitches.
    hit.SetHitFlags(static_cast<unsigned>(WorldDC().GetDrawBits()));
    hit.SetMode((hit.GetMode() | 0x0190) & ~CHitTest::kAnyContourPoint);
    const int found = static_cast<int>(hit.HitAnyGeometry(WorldDC().DConv(at)));
    hit.RestoreHitFlags();
    auto leave = [this] {
        m_nTool = ToolSelect;
        m_nDrag = DragNone;
        m_buildingStitch = false;
        Invalidate();
    };
    switch (found) {
    case OBJ_POINTINFO:
    case OBJ_BUTTN:
    case OBJ_NOTCH: {
        auto* point = dynamic_cast<CPointType*>(hit.GetHitObject());
        CContour* contour = point != nullptr ? ContourOf(hit.GetHitPiece(), point) : nullptr;
        if (m_nDrag == DragSecondPick) {
            if (point == nullptr || contour == nullptr || m_newSegment.contour == nullptr) {
                leave();
                return;
            }
            if (contour != m_newSegment.contour)
                return;  // still waiting for a point of the first one's contour
            m_newSegment.end = point;
            m_newSegment.endId = point->GetID();
            AddStitchSegment();
            return;
        }
        m_nDrag = DragSecondPick;
        m_nTool = ToolStitchSegment;
        m_newSegment = {};
        if (point == nullptr || contour == nullptr)
            return;
        m_newSegment.start = point;
        m_newSegment.startId = point->GetID();
        m_newSegment.contour = contour;
        m_newSegment.contourId = contour->GetID();
        m_ptAnchor = *point;
        if (found == OBJ_BUTTN) {
            m_newSegment.end = point;
            m_newSegment.endId = point->GetID();
            AddStitchSegment();
            return;
        }
        Invalidate();
        return;
    }
    case OBJ_LINE:
    case OBJ_DART: return;
    case OBJ_CONTOUR_OUTER:
    case OBJ_CONTOUR_SEAM:
    case OBJ_CONTOUR_INTERNAL: {
        CContour* contour = hit.GetHitContour();
        if (contour == nullptr || hit.GetSegStart() == nullptr || hit.GetSegEnd() == nullptr) {
            leave();
            return;
        }
        m_newSegment = {hit.GetSegStart()->GetID(), hit.GetSegEnd()->GetID(), contour->GetID(),
                        hit.GetSegStart(),          hit.GetSegEnd(),          contour};
        AddStitchSegment();
        return;
    }
    default: leave(); return;
    }
}

void CToolView::AddStitchSegment()
{
    CAppData& d = GetDocument()->m_data;
    const NewSegment seg = m_newSegment;
    m_newSegment = {};
    CUIStitchArr* stitches = d.GetStitches();
    if (seg.startId < 0 || seg.endId < 0 || seg.contour == nullptr || stitches == nullptr) {
        m_nTool = ToolSelect;
        m_nDrag = DragNone;
        return;
    }
    CSegment made(seg.contourId, seg.startId, seg.endId, -1);
    if (stitches->FindStitch(&made, 0) != nullptr &&
        platform::ShowMessage(platform::ResText(IdsSegmentInStitch), platform::ResText(IdsAppName),
                              platform::MB_YESNO | platform::MB_ICONSTOP) != platform::IDYES) {
        m_nDrag = DragNone;
        return;
    }
    // The pick is a step of its own, with the new stitch it may make and the name the list
    // gives that.
    CStyleStep step(d);
    CStitch* stitch = ListStitch();
    if (stitch == nullptr) {
        stitch = stitches->AddStitch();
        if (stitch == nullptr) {
            step.Drop();
            m_nTool = ToolSelect;
            m_nDrag = DragNone;
            return;
        }
        m_listStitch = PlaceOf(d.GetStitchArr(), stitch);
        m_buildingStitch = true;
    }
    stitches->SetCurrStitch(stitch);
    CSegment* copy = seg.contour->AddSegment(made);
    d.AddQRObjectToMap(copy);
    stitch->Add(copy);
    copy->SetStitch(stitch);
    copy->SetPtrsByIds(&d);
    stitches->SetCurrSeg(copy);
    if (m_buildingStitch && stitch->GetSize() == 1 && stitchAdded)
        stitchAdded(stitch);
    if (m_buildingStitch && stitch->GetSize() >= 2) {
        // A pair made: the next picks begin the next stitch.
        m_listStitch = -1;
        m_buildingStitch = false;
        if (stitchCompleted)
            stitchCompleted();
        m_nTool = ToolStitchSegment;
    } else if (!m_buildingStitch) {
        m_nTool = ToolSelect;
    }
    m_nDrag = DragNone;
    GetDocument()->SetModifiedFlag(true);
    Changed();
}

void CToolView::OnLeftUp(const platform::MouseEvent& e)
{
    CAppData& d = GetDocument()->m_data;
    const int drag = m_nDrag;
    // Picks waiting for the next click and an armed tool stay as they are.
    if (drag == DragLabel || drag == DragSecondPick || drag == DragPointArmed)
        return;
    m_nDrag = DragNone;
    switch (drag) {
    case DragStitch: OnStitchSegmentPick(e.pt); return;
    case DragPieces: {
        CPointType at = WorldDC().DConv(e.pt);
        if (m_bNoMove) {
            d.GetUndo().AbortUndo();
            return;
        }
        d.GetUndo().EndUndo(&at);
        d.GetDCM().Invalidate();
        Changed();
        PiecesChanged();
        return;
    }
    case DragDimension:
        if (m_bNoMove)
            d.GetUndo().AbortUndo();
        else {
            d.EndUndo();
            d.UpdateDimensionGrid();
            Changed();
            PiecesChanged();
        }
        m_dragged = nullptr;
        return;
    case DragPoint:
        m_nDrag = DragPointArmed;
        if (m_bNoMove) {
            m_point = nullptr;
            d.GetUndo().AbortUndo();
            return;
        }
        DropPoint(e.pt);
        m_point = nullptr;
        d.GetUndo().EndUndo(nullptr);
        d.UpdateDimensionGrid();
        Changed();
        PiecesChanged();
        return;
    case DragLine: DropLine(e.pt); return;
    case DragTexture:
        m_texturePiece = nullptr;
        if (m_bNoMove)
            d.GetUndo().AbortUndo();
        else
            d.GetUndo().EndUndo(nullptr);
        return;
    case DragZoomRectangle:
        ZoomToRectangle(e.pt);
        m_nTool = m_nSavedTool;
        m_nDrag = m_nSavedDrag;
        return;
    default: return;
    }
}

// ---- the drape ----

void CToolView::DimensionTyped()
{
    if (currentObjectShown)
        currentObjectShown();
}

void CToolView::PiecesChanged()
{
    if (CMyDrapix* drape = GetDrape())
        drape->Update();
}

void CToolView::ReturnToIdle()
{
    if (m_nTool == ToolPoint)
        WorldDC().SetDrawBits(WorldDC().GetDrawBits() & ~kDrawPlainPoints);
    m_nTool = ToolSelect;
    m_nDrag = DragNone;
    ClearLocate3D();
    Invalidate();
}

void CToolView::ClearLocate3D()
{
    m_bLocate3D = false;
    ShowLocateStitches(false);
}

void CToolView::ShowLocateStitches(bool on)
{
    if (on && !InStitchMode()) {
        SetStitchMode(true);
        m_locateShowsStitches = true;
    } else if (!on && m_locateShowsStitches) {
        m_locateShowsStitches = false;
        SetStitchMode(false);
    }
}

// The style is shown on the body or taken off it; marked changed only when placing it there
// changed what it keeps (the switch itself is the view's).
void CToolView::ToggleLocate3D()
{
    CMyDrapix* drape = GetDrape();
    const std::string before = GetDocument()->m_data.StreamBytes();
    m_bLocate3D = !m_bLocate3D;
    ShowLocateStitches(m_bLocate3D);
    if (m_bLocate3D) {
        if (CElementArray* pieces = GetDocument()->m_data.GetElementArray())
            pieces->SetContoursP();
        drape->LocateCloth(&GetDocument()->m_data);
    } else {
        drape->LocateCloth(nullptr);
    }
    if (GetDocument()->m_data.StreamBytes() != before)
        GetDocument()->SetModifiedFlag(true);
}

void CToolView::DrapeSnapshot()
{
    constexpr int kWidth = 240, kHeight = 360;
    if (!m_pSnapshot)
        m_pSnapshot = std::make_unique<CImageFile>();
    // The control renders at the picture's size: a blank one of that size.
    const std::vector<unsigned char> blank(size_t(kWidth) * kHeight * 3, 0);
    m_pSnapshot->SetRGBData(blank.data(), kWidth, kHeight);
    m_pSnapshot->SetName(CGenString(""));
    if (!GetDrape()->GetPrev(m_pSnapshot.get()))
        return;
    const char* name = m_pSnapshot->GetName();
    const std::string path = name != nullptr ? name : "";
    errno = 0;
    if (path.empty() || !m_pSnapshot->RGBToJpeg(path.c_str())) {
        // Why, on a line of its own: what stands in the way of the file, else what the write said.
        const int error = errno;
        std::string why = path.empty() ? std::string() : platform::WriteProblem(path);
        if (why.empty() && !path.empty() && error != 0)
            why = platform::WriteErrorText(error);
        char text[2048];
        std::snprintf(text, sizeof text, platform::ResText(IdsSnapshotNotWritten).c_str(), path.c_str());
        platform::ShowMessage(std::string(text) + (why.empty() ? "" : "\n" + why),
                              platform::ResText(IdsAppName), platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
}

}  // namespace tailora

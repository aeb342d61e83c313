/*
 * Lets the user set how far the current piece sits from the two line families of the snap grid,
 * with a preview that follows each edit. The command opens an undo step, saves the piece, builds
 * the dialog object from it, calls Fill and then runs the window. The window passes checks and
 * texts to that object, which turns them into offsets in its own copy of the placement. On OK the
 * copy goes back into the piece, and the rest of its group is snapped in the same undo step; on
 * cancel the step is cancelled. The shared grid settings supply the spacings, angles and on flags
 * throughout.
 */
#include "patrona/dialogs/GridPlacementDlg.h"

#include <cmath>
#include <utility>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/output/DCDrawTarget.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlacementGroups.h"
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {

// Cosines this small are not used as divisors; the scaling is left out instead.
constexpr double SmallCos = 0.001;
constexpr int GridPlacementStepName = 60087;

CGridSettings& Grid() { return *GetGridSettings(); }

Cpoint_type FirstPointOf(const Celement& piece)
{
    const CContourPoint* p = piece.GetFirstPoint();
    return p ? Cpoint_type(p->GetX(), p->GetY()) : Cpoint_type();
}

// The first selected contour point, else the first selected notch's base point, else none.
bool SelectedMarker(const Celement& piece, Cpoint_type& at)
{
    // Notches hold a coordinate per size, so their position is read at the base size.
    const int base = Design().BaseSizeIndex;
    for (int i = 0; i < piece.GetPointCount(); ++i)
        if (const CContourPoint* p = piece.GetPointAt(i); p->IsSelected()) {
            at = Cpoint_type(p->GetX(), p->GetY());
            return true;
        }
    // The notches get a pass of their own, so a selected point late in the contour still wins over
    // a selected notch on an earlier one.
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* n : piece.GetPointAt(i)->GetNotches())
            if (n->Selected) {
                at = Cpoint_type(n->FirstSetShape.BaseX.GetAt(base), n->FirstSetShape.BaseY.GetAt(base));
                return true;
            }
    return false;
}

using platform::ControlKind;
using P = CGridPlacementDlg;

// Holds no offsets itself: each edit goes to the dialog object, and the preview and the enabling
// are read back from there.
class CGridPlacementWindow : public CInMemoryDialog {
public:
    explicit CGridPlacementWindow(CGridPlacementDlg& dlg) : m_dlg(dlg) {}
    // Stays false unless OnOK runs, so any other way of closing counts as a cancel.
    bool accepted = false;

protected:
    platform::DialogTemplate BuildTemplate() const override
    {
        platform::DialogTemplate t;
        t.caption = "Placement on the grid";
        t.rect = {0, 0, 320, 300};
        AddControl(t, P::KeepU, ControlKind::CheckBox, "Keep the offset across x", {10, 10, 200, 28});
        AddControl(t, P::OffsetU, ControlKind::Edit, "", {210, 10, 310, 32});
        AddControl(t, P::KeepV, ControlKind::CheckBox, "Keep the offset across y", {10, 44, 200, 62});
        AddControl(t, P::OffsetV, ControlKind::Edit, "", {210, 44, 310, 66});
        AddControl(t, P::Preview, ControlKind::Frame, "", {10, 76, 310, 250}, platform::kStyleOwnerDraw);
        AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {130, 260, 215, 288});
        AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {225, 260, 310, 288});
        return t;
    }
    bool OnInitDialog() override
    {
        CInMemoryDialog::OnInitDialog();
        SetDlgItemText(P::OffsetU, m_dlg.Text(P::OffsetU));
        SetDlgItemText(P::OffsetV, m_dlg.Text(P::OffsetV));
        for (int id : {P::KeepU, P::KeepV})
            CheckDlgButton(id, m_dlg.GetCheck(id) ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        Enable();
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        if (code == platform::BN_CLICKED && (id == P::KeepU || id == P::KeepV)) {
            // The check must reach the dialog object first, because both the enabling of the edits
            // and the preview read from it.
            m_dlg.SetCheck(id, IsDlgButtonChecked(id) == platform::BST_CHECKED);
            Enable();
            RedrawPreview();
            return true;
        }
        if (code == platform::EN_CHANGE && (id == P::OffsetU || id == P::OffsetV)) {
            m_dlg.SetText(id, GetDlgItemText(id));
            RedrawPreview();
            return true;
        }
        return CInMemoryDialog::OnCommand(id, code);
    }
    void OnDrawItem(platform::DrawItem& item) override
    {
        if (item.ctlId == P::Preview && item.dc)
            DrawGridPlacementPreview(m_dlg, *item.dc, item.rcItem);
    }
    void OnOK() override
    {
        // SetText recomputes both offsets from the formatted texts, which may be rounded. Passing
        // on only texts that differ leaves unedited offsets exact, so that CGridPlacementDlg::OnOK
        // can still recognise an unchanged placement.
        for (int id : {P::OffsetU, P::OffsetV})
            if (const std::string text = GetDlgItemText(id); text != m_dlg.Text(id))
                m_dlg.SetText(id, text);
        m_dlg.OnOK();
        accepted = true;
        EndDialog(platform::IDOK);
    }

private:
    void RedrawPreview()
    {
        if (platform::Window* w = GetDlgItem(P::Preview))
            w->Invalidate(false);
    }
    void Enable()
    {
        for (int id : {P::KeepU, P::KeepV, P::OffsetU, P::OffsetV})
            if (platform::Window* w = GetDlgItem(id))
                w->EnableWindow(m_dlg.IsEnabled(id) != 0);
    }
    CGridPlacementDlg& m_dlg;
};

}  // namespace

bool RunGridPlacementWindow(CGridPlacementDlg& dlg)
{
    CGridPlacementWindow window(dlg);
    window.DoModal();
    return window.accepted;
}

void DrawGridPlacementPreview(const CGridPlacementDlg& dlg, platform::DC& dc, const platform::Rect& item)
{
    const int w = item.Width(), h = item.Height();
    // An empty item would also make the aspect division below meaningless.
    if (w <= 0 || h <= 0)
        return;
    // The frame: the piece's bounds grown by an eighth each way, then brought to the item's
    // shape about its centre.
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    dlg.piece.GetWorldBounds(xmin, ymin, xmax, ymax);
    const double gw = (xmax - xmin) / 8, gh = (ymax - ymin) / 8;
    xmin -= gw, xmax += gw, ymin -= gh, ymax += gh;
    // Written as a negated comparison so that NaN bounds are refused along with a piece of no
    // width or no height, which would give a zero divisor below.
    if (!(xmax > xmin) || !(ymax > ymin))
        return;
    const double aspect = double(w) / h, cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
    // Only the side that is too short grows, so nothing of the piece is cut off. Bounds of 10 by
    // 10 in an item of 300 by 174 have an aspect of 1.72, so the window becomes about 17.2 wide
    // and stays 10 high.
    if ((xmax - xmin) / (ymax - ymin) < aspect) {
        const double half = (ymax - ymin) * aspect / 2;
        xmin = cx - half, xmax = cx + half;
    } else {
        const double half = (xmax - xmin) / aspect / 2;
        ymin = cy - half, ymax = cy + half;
    }
    CViewTransform view;
    view.SetDC(&dc, 1);
    view.SetDeviceRect(item.left, item.top, item.right, item.bottom);
    view.SetWorldWindow(xmin, ymin, xmax, ymax, 1);

    const CGridSettings& g = Grid();
    {
        // The block confines the dotted pen to the grid lines.
        platform::PenScope penScope(&dc, {platform::PS_DOT, 1, platform::RGB(128, 128, 128)});
        // A family's lines, no more than a preview can show.
        constexpr int MaxLines = 2000;
        if ((g.flags & GridXOn) && std::fabs(g.xSpacing) > 0.001) {
            // Along one line of this family x + y * tan(xAngle) is constant; e is how far the line
            // moves in x on its way from ymax down to ymin.
            const double sx = std::fabs(g.xSpacing), t = std::tan(g.xAngle), e = (ymax - ymin) * t;
            // Rounds down to a line left of the window, with |e| to spare, so that slanted lines
            // entering from the side are drawn too.
            const double x0 = std::floor((xmin - std::fabs(e) + t * ymax) / sx) * sx - t * ymax;
            // The piece is drawn where it stands and the grid moves the opposite way. With startU
            // 3, offsetX 5 and a spacing of 10 the shift is -12: the lines move 2 to the left and
            // begin one spacing early to leave no gap.
            const double x1 = std::fabs(e) + xmax, shift = dlg.startU - dlg.placement.offsetX - sx;
            for (int k = 0; k < MaxLines && shift + x0 + k * sx <= x1; ++k) {
                const double x = shift + x0 + k * sx;
                view.MoveTo(x, ymax);
                view.LineTo(x + e, ymin);
            }
        }
        if ((g.flags & GridYOn) && std::fabs(g.ySpacing) > 0.001) {
            // Here y - x * tan(yAngle) is constant along a line, and f is its rise from xmin to
            // xmax; the rest mirrors the x family.
            const double sy = std::fabs(g.ySpacing), t = std::tan(g.yAngle), f = (xmax - xmin) * t;
            const double y0 = std::ceil((ymin - std::fabs(f) - t * xmin) / sy) * sy + t * xmin;
            const double y1 = std::fabs(f) + ymax, shift = dlg.startV - dlg.placement.offsetY - sy;
            for (int k = 0; k < MaxLines && shift + y0 + k * sy <= y1; ++k) {
                const double y = shift + y0 + k * sy;
                view.MoveTo(xmin, y);
                view.LineTo(xmax, y + f);
            }
        }
    }
    // The piece at the base size, the frame, the marker.
    CContourPath outline(&dlg.piece, dlg.piece.GetFirstPoint(), dlg.piece.GetFirstPoint(),
                         Design().BaseSizeIndex);
    // Through the preview's own mapping, curves as short lines.
    outline.WorldOutput = 1;
    outline.SampledCurves = 1;
    outline.SetDrawEnabled(true);
    CDCDrawTarget target(&dc, view);
    outline.DrawWhole(&target);
    // Right and bottom are reduced by one so that the frame falls inside the item's rectangle.
    for (auto [a, b] :
         {std::pair{platform::Point{item.left, item.top}, platform::Point{item.right - 1, item.top}},
          std::pair{platform::Point{item.right - 1, item.top},
                    platform::Point{item.right - 1, item.bottom - 1}},
          std::pair{platform::Point{item.right - 1, item.bottom - 1},
                    platform::Point{item.left, item.bottom - 1}},
          std::pair{platform::Point{item.left, item.bottom - 1}, platform::Point{item.left, item.top}}})
        dc.Line(a, b);
    platform::PenScope penScope(&dc);
    penScope.SelectBrush(platform::Brush{platform::BS_SOLID, platform::RGB(0, 0, 0)});
    // The marker is sized in device pixels, 3 each way from its centre, so it looks the same at
    // every scale.
    const int mx = view.WorldToDeviceX(dlg.marker.x), my = view.WorldToDeviceY(dlg.marker.y);
    dc.Ellipse({mx - 3, my - 3, mx + 3, my + 3});
}

CGridPlacementDlg::CGridPlacementDlg(Celement& piece) : piece(piece)
{
    // Both angles enter the scaling in Fill and SetText, even when one family is off. A leftover
    // angle would distort the distances shown for the other family. This writes to the shared
    // settings, so it stays in force after a cancel.
    CGridSettings& g = Grid();
    if (!(g.flags & GridXOn))
        g.xAngle = 0.0;
    if (!(g.flags & GridYOn))
        g.yAngle = 0.0;
    reference = FirstPointOf(piece);
    // A copy: the piece keeps its own placement until OnOK.
    placement = piece.GetPlacement();
    if (!SelectedMarker(piece, marker))
        marker = reference;
    // Reduces the first point to its distance past a grid line, measured along x. With a 45 degree
    // angle, the point (3, 4) and a spacing of 5, the sum is 7, which lies 2 past a line.
    placement.offsetX = WrapToPeriod(reference.x + std::tan(g.xAngle) * reference.y, g.xSpacing);
    placement.offsetY = WrapToPeriod(reference.y - std::tan(g.yAngle) * reference.x, g.ySpacing);
    // Kept unchanged for the preview, which shifts the grid by the difference between these and
    // the edited offsets.
    startU = placement.offsetX;
    startV = placement.offsetY;
}

bool CGridPlacementDlg::XOn() const { return std::fabs(Grid().xSpacing) > 0.001 && (Grid().flags & GridXOn); }
bool CGridPlacementDlg::YOn() const { return Grid().ySpacing != 0.0 && (Grid().flags & GridYOn); }

// The stored offsets belong to the reference point, so the marker's residue is added to show its
// own distance. That distance is measured along the lines of the other family, hence the cosine
// ratio: with xAngle 0 and yAngle 60 degrees, an offset of 2 along x is shown as 4. A family that
// is off keeps its text as it was.
void CGridPlacementDlg::Fill()
{
    const CGridSettings& g = Grid();
    const Cpoint_type r = GridResidue(marker - reference);
    const double between = std::cos(g.xAngle - g.yAngle);
    ++m_filling;
    if (XOn()) {
        double u = WrapToPeriod(r.x + placement.offsetX, g.xSpacing);
        if (std::fabs(between) > SmallCos)
            u *= std::fabs(std::cos(g.xAngle) / between);
        m_u = FormatLength(u);
    }
    if (YOn()) {
        double v = WrapToPeriod(r.y + placement.offsetY, g.ySpacing);
        if (std::fabs(between) > SmallCos)
            v *= std::fabs(std::cos(g.yAngle) / between);
        m_v = FormatLength(v);
    }
    --m_filling;
}

int CGridPlacementDlg::GetCheck(int id) const
{
    // Bit 2 is shifted down so that both checks answer 0 or 1.
    return id == KeepU ? (placement.flags & 1) : id == KeepV ? (placement.flags & 2) >> 1 : 0;
}

int CGridPlacementDlg::IsEnabled(int id) const
{
    switch (id) {
    case KeepU: return XOn();
    case KeepV: return YOn();
    case OffsetU: return XOn() && (placement.flags & 1);
    case OffsetV: return YOn() && (placement.flags & 2);
    default: return 1;
    }
}

void CGridPlacementDlg::SetCheck(int id, int checked)
{
    // An id other than the two checks gives bit 0, which leaves the flags alone.
    const int bit = id == KeepU ? 1 : id == KeepV ? 2 : 0;
    placement.flags = checked ? placement.flags | bit : placement.flags & ~bit;
}

const std::string& CGridPlacementDlg::Text(int id) const
{
    // Static, because the method returns a reference that must outlive the call.
    static const std::string none;
    return id == OffsetU ? m_u : id == OffsetV ? m_v : none;
}

// An edit of either field recomputes both offsets from both texts, undoing the steps of Fill in
// reverse order. Text that does not parse counts as 0.
void CGridPlacementDlg::SetText(int id, const std::string& text)
{
    if (id == OffsetU)
        m_u = text;
    else if (id == OffsetV)
        m_v = text;
    else
        return;
    // While Fill is running, only the text is stored and the placement stays as it is.
    if (m_filling)
        return;
    const CGridSettings& g = Grid();
    double u = 0.0, v = 0.0;
    if (!ParseLength(m_u, &u))
        u = 0.0;
    if (!ParseLength(m_v, &v))
        v = 0.0;
    // Shown sides back to periods.
    const double between = std::cos(g.xAngle - g.yAngle);
    // The inverse of the ratio in Fill: with angles 0 and 60 degrees a typed 4 becomes 2 again.
    if (std::fabs(std::cos(g.xAngle)) > SmallCos)
        u *= std::fabs(between / std::cos(g.xAngle));
    if (std::fabs(std::cos(g.yAngle)) > SmallCos)
        v *= std::fabs(between / std::cos(g.yAngle));
    const Cpoint_type r = GridResidue(marker - reference);
    // Goes back from the marker to the reference point. With a marker residue of 3, a spacing of
    // 10 and a typed distance of 1, the difference of -2 wraps to 8; Fill would show 3 + 8 = 11,
    // that is 1.
    placement.offsetX = WrapToPeriod(u - r.x, g.xSpacing);
    placement.offsetY = WrapToPeriod(v - r.y, g.ySpacing);
}

void CGridPlacementDlg::OnOK()
{
    CPiecePlacement& stored = piece.GetPlacement();
    // An unchanged placement causes no snap and does not mark the document as modified.
    if (stored.offsetX == placement.offsetX && stored.offsetY == placement.offsetY &&
        stored.groupId == placement.groupId && stored.flags == placement.flags)
        return;
    // Stored before the snap, which is given only the piece's index and no placement.
    stored = placement;
    SnapPieceToGrid(Design().PieceArray->IndexOf(&piece));
    Design().DocumentModified = 1;
}

int IsGridPlacementEnabled() { return GetCurrentPiece() && IsSnapGridActive(); }

int RunGridPlacementCommand()
{
    Celement* piece = GetCurrentPiece();
    if (!piece || !IsSnapGridActive())
        return 0;
    CUndoManager* undo = GetUndoManager();
    const int index = GetCurrentPieceIndex();
    // The piece is saved before the dialog exists, so the step holds its state from before any
    // change.
    undo->BeginStep(GridPlacementStepName, 1);
    undo->SavePiece(index, 0);
    CGridPlacementDlg dlg(*piece);
    dlg.Fill();
    const bool ok = RunGridPlacementWindow(dlg);
    if (!ok) {
        undo->CancelStep();
        return 0;
    }
    // The other members of the group follow the piece.
    const int group = piece->GetPlacement().groupId;
    // Group 0 means no group, and the loop then does not run. Otherwise the members on the board
    // are snapped even if OnOK found nothing to change in the piece itself.
    CPieceArray& pieces = *Design().PieceArray;
    for (int i = 0; group != 0 && i < pieces.GetSize(); ++i)
        if (Celement* e = pieces.GetAt(i);
            e && i != index && e->IsOnBoard() && e->GetPlacement().groupId == group) {
            // Each member is saved before its snap, within the open step, so one undo brings back
            // the whole group.
            undo->SavePiece(i, 0);
            SnapPieceToGrid(i);
        }
    undo->EndStep();
    if (BoardViewState().BoardWindow)
        BoardViewState().BoardWindow->Invalidate(false);
    return 1;
}

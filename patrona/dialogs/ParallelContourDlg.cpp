/*
 * Asks how far a parallel to a piece's outline should lie and previews it on the board with a
 * point marker. The constructor copies the first point and its two neighbours, and the preview is
 * worked out from these copies. The two length fields drive each other through OnCommand: a typed
 * distance empties the along field and marks the moved corner, while a typed distance along marks
 * a point on the outline and fills in the distance. OnOK therefore reads the distance field alone,
 * whichever one was typed.
 */
#include "patrona/dialogs/ParallelContourDlg.h"

#include <cmath>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/dialogs/InternalContourDlg.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointInsertion.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PlaneGeometry.h"

using platform::ControlKind;

CParallelContourDlg::CParallelContourDlg(Celement* piece, CContourPoint* first, int mode,
                                         platform::Window* parent)
    : m_piece(piece), m_first(first), m_mode(mode)
{
    SetOwner(parent);
    if (mode == WholeContour)
        m_trimStart = m_trimEnd = 0;
    if (piece && first && piece->GetPointCount() > 0) {
        const CContourPoint* prev = piece->GetPrevPoint(first);
        const CContourPoint* next = piece->GetNextPoint(first);
        m_at = {first->GetX(), first->GetY()};
        // A missing neighbour is replaced by the point itself, so the preview still gets three
        // points to work with.
        m_prev = prev ? Cpoint_type(prev->GetX(), prev->GetY()) : m_at;
        m_next = next ? Cpoint_type(next->GetX(), next->GetY()) : m_at;
    }
}

CParallelContourDlg::~CParallelContourDlg() = default;

platform::DialogTemplate CParallelContourDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Parallel contour";
    t.rect = {0, 0, 330, 180};
    t.controls = {
        {-1, ControlKind::Static, "&Distance", {10, 12, 140, 30}},
        {OffsetEdit, ControlKind::Edit, "", {150, 10, 320, 32}},
        {-1, ControlKind::Static, "Distance &along", {10, 42, 140, 60}},
        {AlongEdit, ControlKind::Edit, "", {150, 40, 320, 62}},
        {TrimStartCheck, ControlKind::CheckBox, "Trim the &start", {10, 72, 160, 90}},
        {TrimEndCheck, ControlKind::CheckBox, "Trim the &end", {170, 72, 320, 90}},
        {CopyGradingCheck, ControlKind::CheckBox, "Copy the &grading", {10, 98, 320, 116}},
        {platform::IDOK, ControlKind::DefButton, "OK", {140, 140, 225, 168}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {235, 140, 320, 168}},
    };
    return t;
}

bool CParallelContourDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    if (m_mode == CutPiece)
        SetWindowText(LoadResText(CutTitleStringId, "Cut along a parallel"));
    // The grading choice starts cleared every time the dialog opens.
    m_copyGrading = 0;
    CheckDlgButton(TrimStartCheck, m_trimStart ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(TrimEndCheck, m_trimEnd ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(CopyGradingCheck, platform::BST_UNCHECKED);
    // The trims are a choice for an added contour only. In the other modes the boxes are greyed,
    // but OnOK still reads them, so a whole contour hands back 0 for both.
    GetDlgItem(TrimStartCheck)->EnableWindow(m_mode == AddContour);
    GetDlgItem(TrimEndCheck)->EnableWindow(m_mode == AddContour);
    GetDlgItem(AlongEdit)->EnableWindow(m_mode != WholeContour);
    const CDesignContext& d = Design();
    // There is grading to copy only with more than one size, in the main set or in the second set
    // while that is enabled.
    GetDlgItem(CopyGradingCheck)
        ->EnableWindow(d.SizeCount > 1 || (d.SecondSizeSetEnabled && d.SecondSetSizeCount > 1));
    return true;
}

Cpoint_type CParallelContourDlg::PreviewCorner(double r) const
{
    return MovedCorner(m_prev, m_at, m_next, r);
}

void CParallelContourDlg::OnChangeOffset()
{
    // The handlers write into each other's field, and such a write may raise a change notice of
    // its own. The flag makes the nested call return at once; without it the two could go on
    // rewriting each other.
    if (m_busy)
        return;
    m_busy = true;
    ClearPointMarkers();
    SetDlgItemText(AlongEdit, "");
    double r = 0.0;
    if (ParseLength(GetDlgItemText(OffsetEdit), &r)) {
        // A cut runs inside the piece only: the distance cannot turn to the outside.
        if (m_mode == CutPiece && r < 0) {
            r = -r;
            // The field is corrected too, because OnOK parses it again without looking at the
            // sign: a typed -2 becomes 2 here and is kept as an offset of -2.
            SetDlgItemText(OffsetEdit, FormatLength(r));
        }
        const Cpoint_type corner = PreviewCorner(r);
        AddPointMarker(corner.x, corner.y);
    }
    // Noted even when the text was no length, so that the board also loses the marker cleared
    // above.
    NoteDesignChanged(kDesignBoardChanged);
    m_busy = false;
}

void CParallelContourDlg::OnChangeAlong()
{
    if (m_busy)
        return;
    m_busy = true;
    double v = 0.0;
    if (ParseLength(GetDlgItemText(AlongEdit), &v)) {
        // The sign typed does not matter: 3 and -3 both go 3 back along the outline from the first
        // point.
        const Cpoint_type q = PositionAtDistance(m_piece, m_first, -std::fabs(v));
        ClearPointMarkers();
        AddPointMarker(q.x, q.y);
        NoteDesignChanged(kDesignBoardChanged);
        double sine = 0.0;
        AngleBetweenRays(q.x, q.y, m_at.x, m_at.y, m_next.x, m_next.y, &sine);
        // The distance from q to the outgoing edge's line is the sine of the angle at the corner
        // times the length from the corner to q. With q 5 cm away and a sine of 0.6 it is 3 cm;
        // where the outline runs straight on it is 0.
        SetDlgItemText(OffsetEdit, FormatLength(std::fabs(sine) * std::hypot(q.x - m_at.x, q.y - m_at.y)));
    } else {
        // Drops the distance worked out from the earlier text, so that OnOK cannot take a stale
        // one.
        SetDlgItemText(OffsetEdit, "");
    }
    m_busy = false;
}

bool CParallelContourDlg::OnCommand(int id, int code)
{
    if (id == OffsetEdit && code == platform::EN_CHANGE) {
        OnChangeOffset();
        return true;
    }
    if (id == AlongEdit && code == platform::EN_CHANGE) {
        OnChangeAlong();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CParallelContourDlg::OnOK()
{
    m_copyGrading = IsDlgButtonChecked(CopyGradingCheck) == platform::BST_CHECKED ? 1 : 0;
    double r = 0.0;
    if (!ParseLength(GetDlgItemText(OffsetEdit), &r))
        return;  // stays open
    m_trimStart = IsDlgButtonChecked(TrimStartCheck) == platform::BST_CHECKED ? 1 : 0;
    m_trimEnd = IsDlgButtonChecked(TrimEndCheck) == platform::BST_CHECKED ? 1 : 0;
    m_offset = -r;
    EndDialog(platform::IDOK);
}

bool CParallelContourDlg::DestroyWindow()
{
    // The markers live outside the dialog and would stay on the board after the window has gone.
    ClearPointMarkers();
    NoteDesignChanged(kDesignBoardChanged);
    return CInMemoryDialog::DestroyWindow();
}

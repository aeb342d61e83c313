// The internal contour properties dialog.

#include "patrona/dialogs/InternalContourDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "misc/MiscDLL.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/canvas/PointMarkers.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignChanges.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/piece/PlaneGeometry.h"

using platform::ControlKind;

// Runs two dialogs on an internal contour and hands the confirmed input to the functions that
// change the piece. The properties dialog edits its own copy of the values, so the contour stays
// as it was until EditInternalContour sees IDOK and applies them. The offset dialog works out the
// corner and its neighbours once, in its constructor; its two edit fields then drive each other
// and a preview marker. OffsetCopyInternalContour settles the run before asking, and saves the
// piece for undo after confirmation but before the copy is made.
CInternalContourDlg::CInternalContourDlg(platform::Window* parent, int pointCount,
                                         const CInternalContourValues& values, bool templatePiece)
    : m_pointCount(pointCount), m_template(templatePiece), m_values(values)
{
    SetOwner(parent);
    // The same limit as in OnOK, so a name that is shown can also be returned whole.
    m_values.name = m_values.name.substr(0, 127);
}

platform::DialogTemplate CInternalContourDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Internal contour";
    t.rect = {0, 0, 380, 300};
    // Listed in the order of TypeRadios and TypeDigits, which are matched by index: the third
    // radio stands for digit 8. A change to one list must be made in the others.
    const char* types[5] = {"Type 1", "Type 0", "Type 8", "Type 6", "Type 9"};
    for (int i = 0; i < 5; ++i)
        AddControl(t, TypeRadios[i], ControlKind::RadioButton, types[i], {10, 10 + 22 * i, 150, 30 + 22 * i},
                   i == 0 ? static_cast<uint32_t>(platform::kStyleGroup) : 0u);
    // Starts a second radio group, so the pass is chosen independently of the type.
    AddControl(t, Pass1Radio, ControlKind::RadioButton, "Pass 1", {170, 10, 300, 30}, platform::kStyleGroup);
    AddControl(t, Pass3Radio, ControlKind::RadioButton, "Pass 3", {170, 32, 300, 52});
    AddControl(t, ClosedCheck, ControlKind::CheckBox, "Closed", {170, 60, 300, 80});
    AddControl(t, -1, ControlKind::Static, "Layer", {10, 130, 80, 150});
    AddControl(t, LayerCombo, ControlKind::ComboBox, "", {90, 128, 300, 220});
    AddControl(t, -1, ControlKind::Static, "Name", {10, 160, 80, 180});
    AddControl(t, NameEdit, ControlKind::Edit, "", {90, 158, 370, 180});
    AddControl(t, CopiesButton, ControlKind::Button, "Copies...", {10, 260, 110, 288});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {190, 260, 275, 288});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {285, 260, 370, 288});
    return t;
}

void CInternalContourDlg::ShowCode()
{
    // The type is the last decimal digit of the code and the pass its fifth: 30008 checks Type 8
    // and Pass 3. A digit outside TypeDigits leaves the five type radios unchecked.
    const int digit = m_values.code % 10;
    for (int i = 0; i < 5; ++i)
        CheckDlgButton(TypeRadios[i],
                       TypeDigits[i] == digit ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    const int pass = (m_values.code / 10000) % 10;
    // A code without a pass digit, such as 8, counts as pass 1. A pass other than 0, 1 or 3 leaves
    // both radios clear.
    CheckDlgButton(Pass1Radio, pass == 0 || pass == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    CheckDlgButton(Pass3Radio, pass == 3 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

bool CInternalContourDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    ShowCode();
    CheckDlgButton(ClosedCheck, m_values.closed ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    std::string layer;
    // A negative layer has no name to look up, so the field starts empty.
    if (m_values.layer >= 0)
        get_text_layer(layer, m_values.layer, 0);
    SetDlgItemText(LayerCombo, layer);
    SetDlgItemText(NameEdit, m_values.name);
    // An open contour of fewer than three points can't be closed here, but one that is already
    // closed can still be opened.
    if (!m_values.closed && m_pointCount < 3)
        GetDlgItem(ClosedCheck)->EnableWindow(false);
    // On a template piece the values can be viewed, but OK is disabled along with the copies and
    // closed controls.
    if (m_template)
        for (int id : {static_cast<int>(platform::IDOK), CopiesButton, ClosedCheck})
            GetDlgItem(id)->EnableWindow(false);
    return true;
}

bool CInternalContourDlg::OnCommand(int id, int code)
{
    for (int i = 0; i < 5; ++i)
        if (id == TypeRadios[i]) {
            // The code is changed at once and the radios are redrawn from it, so they show what
            // the code holds. Layer and name, by contrast, are read in OnOK.
            m_values.code = CodeWithElementType(m_values.code, TypeDigits[i]);
            ShowCode();
            return true;
        }
    switch (id) {
    case Pass1Radio:
    case Pass3Radio:
        m_values.code = CodeWithOutputPass(m_values.code, id == Pass1Radio ? 1 : 3);
        ShowCode();
        return true;
    case ClosedCheck:
        m_values.closed = IsDlgButtonChecked(ClosedCheck) == platform::BST_CHECKED ? 1 : 0;
        return true;
    case CopiesButton: {
        // The prompt works on local copies, so the stored count and offset change only when it is
        // confirmed.
        int count = m_values.copies;
        Cpoint_type offset = m_values.offset;
        if (askCopies && askCopies(count, offset)) {
            m_values.copies = count;
            m_values.offset = offset;
        }
        return true;
    }
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

void CInternalContourDlg::OnOK()
{
    // The cut comes before the trimming, so leading blanks use up part of the 79 characters. Text
    // made of blanks alone becomes an empty name.
    std::string layer = GetDlgItemText(LayerCombo).substr(0, 79);
    const size_t first = layer.find_first_not_of(" \t\r\n");
    layer =
        first == std::string::npos ? "" : layer.substr(first, layer.find_last_not_of(" \t\r\n") - first + 1);
    m_values.layer = check_text_layer(layer.c_str());
    m_values.name = GetDlgItemText(NameEdit).substr(0, 127);
    EndDialog(platform::IDOK);
}

void CInternalContourDlg::OnCancel()
{
    m_values.code = -1;
    EndDialog(platform::IDCANCEL);
}

void EditInternalContour(Celement* piece, CspContour* contour)
{
    if (!piece || !contour)
        return;
    CInternalContourDlg dialog(nullptr, contour->GetPointCount(), InternalContourValuesOf(*contour),
                               piece->IsTemplate() != 0);
    // This covers Cancel and also the -1 that DoModal returns when the window can't be created.
    if (dialog.DoModal() != platform::IDOK)
        return;
    ApplyInternalContourProperties(*piece, *contour, dialog.Values());
}

// ---- the offset dialog ----

void MovedEdge(const Cpoint_type& p, const Cpoint_type& q, double d, Cpoint_type& p2, Cpoint_type& q2)
{
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    // The unit normal to the right of travel. From (0,0) to (10,0) with d = 2 it is (0,-1), so the
    // edge moves to (0,-2)-(10,-2). An edge of no length gets a zero normal and stays put instead
    // of dividing by zero.
    const double nx = len > 0 ? (q.y - p.y) / len : 0.0;
    const double ny = len > 0 ? -(q.x - p.x) / len : 0.0;
    p2 = {p.x + d * nx, p.y + d * ny};
    q2 = {q.x + d * nx, q.y + d * ny};
}

Cpoint_type MovedCorner(const Cpoint_type& prev, const Cpoint_type& at, const Cpoint_type& next, double d)
{
    Cpoint_type c1, a1, a2, b2;
    MovedEdge(prev, at, d, c1, a1);
    MovedEdge(at, next, d, a2, b2);
    Cpoint_type corner = a2;
    // The lines are intersected, not the segments, because the moved segments may not touch. For
    // (0,0), (10,0), (10,10) and d = 2 the first ends at (10,-2) and the second starts at (12,0),
    // yet their lines meet at (12,-2). The corner is set again on failure because the call may
    // have written to it.
    if (!IntersectLines(c1.x, c1.y, a1.x, a1.y, a2.x, a2.y, b2.x, b2.y, &corner.x, &corner.y) ||
        !std::isfinite(corner.x) || !std::isfinite(corner.y))
        corner = a2;
    return corner;
}

COffsetContourDlg::COffsetContourDlg(Celement*, CspContour* contour, platform::Window* parent)
    : m_contour(contour)
{
    SetOwner(parent);
    const int n = contour ? contour->GetPointCount() : 0;
    int first = 0, last = 0;
    // The range counts points from 1 and the members from 0: points 3 to 5 give 2 and 4. Without a
    // range of at least two points the corner stays at point 0.
    if (contour && contour->GetSelection() == -1 && SelectedContourRange(*contour, first, last) &&
        first != last) {
        m_first = first - 1;
        m_last = last - 1;
    }
    if (n > 0) {
        // Wrapping lets the neighbours of the first and last points be asked for as -1 and n.
        auto at = [&](int i) {
            Cpoint_type p{};
            contour->GetPointBaseXY(CContourPath::Wrap(i, n), &p.x, &p.y);
            return p;
        };
        m_a = at(m_first);
        m_b = at(m_first + 1);
        m_c = at(m_first - 1);
        // An end of an open contour has one real edge; the neighbour found by wrapping is not
        // joined to it. PreviewCorner uses these flags to leave that false edge out.
        m_openStart = !contour->IsClosed() && m_first == 0;
        m_openEnd = !contour->IsClosed() && m_first == n - 1;
    }
}

COffsetContourDlg::~COffsetContourDlg() = default;

platform::DialogTemplate COffsetContourDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Offset copy";
    t.rect = {0, 0, 320, 170};
    t.controls = {
        {-1, ControlKind::Static, "Distance", {10, 12, 120, 30}},
        {DistanceEdit, ControlKind::Edit, "", {130, 10, 310, 32}},
        {-1, ControlKind::Static, "Along the edge", {10, 42, 120, 60}},
        {AlongEdit, ControlKind::Edit, "", {130, 40, 310, 62}},
        {AllSizesCheck, ControlKind::CheckBox, "Grading of every size", {10, 70, 310, 88}},
        {UnusedChecks[0], ControlKind::CheckBox, "", {10, 92, 150, 108}},
        {UnusedChecks[1], ControlKind::CheckBox, "", {160, 92, 310, 108}},
        {platform::IDOK, ControlKind::DefButton, "OK", {130, 130, 215, 158}},
        {platform::IDCANCEL, ControlKind::Button, "Cancel", {225, 130, 310, 158}},
    };
    return t;
}

bool COffsetContourDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    for (int id : UnusedChecks) {
        CheckDlgButton(id, platform::BST_UNCHECKED);
        GetDlgItem(id)->EnableWindow(false);
    }
    const CDesignContext& d = Design();
    CheckDlgButton(AllSizesCheck, platform::BST_UNCHECKED);
    // Grading every size is offered when either size set has more than one size; the second set
    // counts only while it is enabled.
    GetDlgItem(AllSizesCheck)
        ->EnableWindow(d.SizeCount > 1 || (d.SecondSizeSetEnabled && d.SecondSetSizeCount > 1));
    return true;
}

Cpoint_type COffsetContourDlg::PreviewCorner(double d) const
{
    Cpoint_type c1, a1, a2, b2;
    MovedEdge(m_c, m_a, d, c1, a1);
    MovedEdge(m_a, m_b, d, a2, b2);
    // With no incoming edge, the corner is simply the moved start of the outgoing one; at an open
    // end it is the moved end of the incoming one.
    if (m_openStart)
        return a2;
    if (m_openEnd)
        return a1;
    return MovedCorner(m_c, m_a, m_b, d);
}

void COffsetContourDlg::OnDistanceChanged()
{
    // Writing to the other field can raise its change notification while this handler is still
    // running. The flag keeps the two handlers from overwriting each other's text in turn.
    if (m_busy)
        return;
    m_busy = true;
    SetDlgItemText(AlongEdit, "");
    double d = 0.0;
    ClearPointMarkers();
    // Text that is no length leaves the preview without a marker, as the old one has already been
    // removed.
    if (ParseLength(GetDlgItemText(DistanceEdit), &d)) {
        const Cpoint_type corner = PreviewCorner(d);
        AddPointMarker(corner.x, corner.y);
    }
    NoteDesignChanged(kDesignBoardChanged);
    m_busy = false;
}

void COffsetContourDlg::OnAlongChanged()
{
    if (m_busy)
        return;
    m_busy = true;
    double v = 0.0;
    if (!ParseLength(GetDlgItemText(AlongEdit), &v)) {
        SetDlgItemText(DistanceEdit, "");
    } else {
        const double len = std::hypot(m_c.x - m_a.x, m_c.y - m_a.y);
        // The sign is ignored and the distance stops at the previous point. On an edge of length
        // 10, 4 gives t = 0.4 and -15 gives t = 1.
        const double t = len > 0 ? std::min(std::fabs(v), len) / len : 0.0;
        const Cpoint_type p{m_a.x + (m_c.x - m_a.x) * t, m_a.y + (m_c.y - m_a.y) * t};
        ClearPointMarkers();
        AddPointMarker(p.x, p.y);
        NoteDesignChanged(kDesignBoardChanged);
        double sine = 0.0;
        AngleBetweenRays(p.x, p.y, m_a.x, m_a.y, m_b.x, m_b.y, &sine);
        // Distance along the edge times the sine of the corner angle is the perpendicular distance
        // to the outgoing edge's line: 4 along gives 4 at a right angle and 2 at 30 degrees.
        SetDlgItemText(DistanceEdit, FormatLength(std::fabs(std::min(std::fabs(v), len) * sine)));
    }
    m_busy = false;
}

bool COffsetContourDlg::OnCommand(int id, int code)
{
    if (id == DistanceEdit && code == platform::EN_CHANGE) {
        OnDistanceChanged();
        return true;
    }
    if (id == AlongEdit && code == platform::EN_CHANGE) {
        OnAlongChanged();
        return true;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void COffsetContourDlg::OnOK()
{
    m_allSizes = IsDlgButtonChecked(AllSizesCheck) == platform::BST_CHECKED ? 1 : 0;
    double d = 0.0;
    if (!ParseLength(GetDlgItemText(DistanceEdit), &d))
        return;  // stays open
    // The field and the preview measure to the right of travel, while the copy takes the opposite
    // sign: typing 2 passes on -2.
    m_offset = -d;
    EndDialog(platform::IDOK);
}

bool COffsetContourDlg::DestroyWindow()
{
    // The markers are kept outside the dialog, so the preview would stay on the canvas after the
    // window is gone.
    ClearPointMarkers();
    NoteDesignChanged(kDesignBoardChanged);
    return CInMemoryDialog::DestroyWindow();
}

CspContour* OffsetCopyInternalContour(CspContour* contour, Celement* piece)
{
    if (!contour || !piece)
        return nullptr;
    int first = 0, last = 0;
    // Checked before the dialog opens, so the user isn't asked for a distance that can't be used.
    if (!OffsetCopyRun(*contour, first, last))
        return nullptr;
    COffsetContourDlg dialog(piece, contour);
    if (dialog.DoModal() != platform::IDOK)
        return nullptr;
    // SavePiece takes an index, so the piece is looked up in the array. This has to happen before
    // the copy alters the piece.
    if (CPieceArray* array = Design().PieceArray.get())
        for (int i = 0; i < array->GetSize(); ++i)
            if (array->GetAt(i) == piece)
                GetUndoManager()->SavePiece(i, 0);
    // This calls the overload that makes the copy, not this function again.
    return OffsetCopyInternalContour(*contour, *piece, first, last, dialog.GetOffset(), dialog.GetAllSizes());
}

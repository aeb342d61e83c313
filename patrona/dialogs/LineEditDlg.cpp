// The internal line's dialog.

#include "patrona/dialogs/LineEditDlg.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "patrona/canvas/PointMarkers.h"
#include "patrona/geomops/PieceExtents.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/internals/InternalContourProperties.h"

using platform::ControlKind;

namespace {

// The two arrays run in parallel: entry i of Digits is the code digit of entry i of Radios.
// DigitOf and ShowKind rely on this, so both must be reordered together.
constexpr int Radios[3] = {CLineEditDlg::DrawRadio, CLineEditDlg::CutRadio, CLineEditDlg::QualityRadio};
constexpr int Digits[3] = {1, 0, 8};

}  // namespace

int CLineEditDlg::DigitOf(int radio)
{
    for (int i = 0; i < 3; ++i)
        if (Radios[i] == radio)
            return Digits[i];
    // Zero is a real digit, that of the cut line, so an id that is no kind radio has to give -1.
    return -1;
}

// The kind is edited in m_code, a copy, so Cancel leaves the caller's code alone. The copy count
// and offset are reset in the caller's structure at once, whatever they held.
CLineEditDlg::CLineEditDlg(CInternalLineParams& params, platform::Window* parent)
    : m_params(params), m_code(params.code)
{
    SetOwner(parent);
    m_params.copies = 1;
    m_params.copyOffset = Cpoint_type(0.0, 0.0);
    askCopies = [this](int& count, Cpoint_type& offset) {
        // The entry dialog works on copies, so cancelling it leaves the count and offset
        // untouched.
        int typed = count;
        Cpoint_type step = offset;
        CPointEntryDlg entry(&typed, &step, this);
        // The copies go out from the line's ends, on the current piece.
        double reachX =
            std::max(std::fabs(m_params.start.x), std::fabs(m_params.start.x + m_params.endOffset.x));
        double reachY =
            std::max(std::fabs(m_params.start.y), std::fabs(m_params.start.y + m_params.endOffset.y));
        if (const Celement* piece = GetCurrentPiece())
            GrowPieceReach(*piece, reachX, reachY);
        entry.ReachX = reachX;
        entry.ReachY = reachY;
        if (entry.DoModal() != platform::IDOK)
            return false;
        count = typed;
        offset = step;
        return true;
    };
}

platform::DialogTemplate CLineEditDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Internal line";
    t.rect = {0, 0, 330, 220};
    AddControl(t, DrawRadio, ControlKind::RadioButton, "Drawn line", {10, 10, 160, 30},
               platform::kStyleGroup);
    AddControl(t, CutRadio, ControlKind::RadioButton, "Cut line", {10, 32, 160, 52});
    AddControl(t, QualityRadio, ControlKind::RadioButton, "Quality mark", {10, 54, 160, 74});
    AddControl(t, -1, ControlKind::Static, "End from the start", {10, 90, 320, 108});
    AddControl(t, -1, ControlKind::Static, "Across", {10, 116, 70, 134});
    AddControl(t, EndXEdit, ControlKind::Edit, "", {75, 114, 160, 136});
    AddControl(t, -1, ControlKind::Static, "Up", {170, 116, 230, 134});
    AddControl(t, EndYEdit, ControlKind::Edit, "", {235, 114, 320, 136});
    AddControl(t, CopiesButton, ControlKind::Button, "Copies...", {10, 180, 110, 208});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {140, 180, 225, 208});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {235, 180, 320, 208});
    return t;
}

void CLineEditDlg::ShowKind()
{
    // The kind is the last decimal digit of the code: 128 checks the quality mark. A digit missing
    // from Digits, as in 12, leaves all three radios unchecked.
    const int digit = m_code % 10;
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(Radios[i], Digits[i] == digit ? platform::BST_CHECKED : platform::BST_UNCHECKED);
}

// Crosses at the ends of the line and of every copy.
void CLineEditDlg::MarkLines() const
{
    // The old crosses go first, because this runs again whenever the copies change. Pass 0 marks
    // the line itself; three copies at an offset of (10, 0) are marked at shifts of 0, 10 and 20.
    ClearPointMarkers();
    for (int i = 0; i < m_params.copies; ++i) {
        const double dx = i * m_params.copyOffset.x, dy = i * m_params.copyOffset.y;
        AddPointMarker(m_params.start.x + dx, m_params.start.y + dy);
        AddPointMarker(m_params.start.x + m_params.endOffset.x + dx,
                       m_params.start.y + m_params.endOffset.y + dy);
    }
}

bool CLineEditDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    ShowKind();
    SetDlgItemText(EndXEdit, FormatLength(m_params.endOffset.x));
    SetDlgItemText(EndYEdit, FormatLength(m_params.endOffset.y));
    MarkLines();
    return true;
}

bool CLineEditDlg::OnCommand(int id, int code)
{
    // A negative digit means the id is no kind radio, and the command goes on to the checks below.
    // The radios are redrawn from m_code, so they follow the code and not the click.
    if (const int digit = DigitOf(id); digit >= 0) {
        m_code = CodeWithElementType(m_code, digit);
        ShowKind();
        return true;
    }
    if (id != CopiesButton)
        return CInMemoryDialog::OnCommand(id, code);
    int count = m_params.copies;
    Cpoint_type offset = m_params.copyOffset;
    // An empty askCopies counts as a cancelled entry, since calling an empty std::function would
    // throw.
    if (!askCopies || !askCopies(count, offset))
        return true;
    // A count out of range is dropped together with its offset, and the previous copies stay.
    if (count < 1 || count > MaxCopies) {
        platform::MessageBox(this,
                             "The number of lines must lie between 1 and " + std::to_string(MaxCopies) + ".",
                             GetWindowText(), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return true;
    }
    // Both values are stored now and not at OK, because MarkLines reads them from m_params.
    m_params.copies = count;
    m_params.copyOffset = offset;
    MarkLines();
    return true;
}

void CLineEditDlg::OnOK()
{
    double x = 0.0, y = 0.0;
    CUnreadableFields unreadable;
    // Both fields are parsed before the check, so one pass can mark both as unreadable. Nothing is
    // written back and the dialog stays open unless both read.
    unreadable.Mark(EndXEdit, ParseLength(GetDlgItemText(EndXEdit), &x) != 0);
    unreadable.Mark(EndYEdit, ParseLength(GetDlgItemText(EndYEdit), &y) != 0);
    if (!unreadable.Check(*this))
        return;
    m_params.code = m_code;
    m_params.endOffset = Cpoint_type(x, y);
    EndDialog(platform::IDOK);
}

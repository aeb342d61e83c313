/*
 * Asks for the paper width, the gap, the spreading of copies and the set of pieces to lay out. The
 * constructor takes the first three from the program settings, and OnInitDialog shows them and
 * enables just the choices that would make a difference for the pieces at hand. OnOK reads the
 * controls back, stores the same three settings and closes only if a rough upper bound of the
 * layout stays within the number limit. The set of pieces is not stored, so it starts at all
 * pieces each time.
 */
#include "patrona/dialogs/PaperLayoutDlg.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/messagebox.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {

std::string Setting(const char* key, const char* fallback)
{
    return platform::GetProfileString(platform::kVelmoraIni, ProgramSettingsSection(), key, fallback);
}

void Store(const char* key, const std::string& value)
{
    platform::WriteProfileString(platform::kVelmoraIni, ProgramSettingsSection(), key, value);
}

// Whether the layout stays within the lengths a design keeps, else the piece that would
// reach furthest: the pieces go up the paper in columns, or side by side along its edge,
// each column no wider than its widest piece, so the paper is never longer than every laid
// piece (each copy spread, when copies are spread) side by side with its gap.
bool LayoutWithinDesignLengths(double paperWidth, double gap, int scope, bool scattered, std::string& widest)
{
    // The length begins with one gap and each piece adds its width and another gap: with gap 1,
    // widths 20 and 30 give 1 + 21 + 31 = 53. The height is the paper width, or the tallest piece
    // with a gap on both sides if that is more. Without a piece array only the gap and the paper
    // width are tested.
    const CPieceArray* array = Design().PieceArray.get();
    double length = gap, height = paperWidth, widestWidth = -1.0;
    for (int i = 0; array && i < array->GetCount(1); ++i) {
        Celement* piece = array->GetAt(i);
        if ((scope == 1 && !piece->IsOnBoard()) || (scope == 2 && !piece->IsSelected()))
            continue;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        piece->GetExtents(1, x0, y0, x1, y1, 0, 0, 0, 0);
        // A linked piece with at least two points widens the box, so that the pair is measured as
        // one.
        if (Celement* linked = piece->GetLinkedPiece(); linked && linked->GetPointCount() > 1) {
            double a = 0, b = 0, c = 0, d = 0;
            linked->GetExtents(1, a, b, c, d, 0, 0, 0, 0);
            x0 = std::min(x0, a), y0 = std::min(y0, b), x1 = std::max(x1, c), y1 = std::max(y1, d);
        }
        // The sign of the quantity is dropped, so -3 spreads into three copies just as 3 does.
        const int q = std::abs(piece->GetQuantity());
        const double width = std::max(x1 - x0, 0.0);
        length += (scattered && q > 1 ? q : 1) * (width + gap);
        height = std::max(height, y1 - y0 + 2 * gap);
        // Starting from -1 lets even a piece of width 0 give its name; among equal widths the
        // first one stays.
        if (width > widestWidth) {
            widestWidth = width;
            widest = piece->GetName();
        }
    }
    return length <= platform::kReaderNumberLimit && height <= platform::kReaderNumberLimit;
}

}  // namespace

CPaperLayoutDlg::CPaperLayoutDlg(double pageWidth, platform::Window* parent)
{
    SetOwner(parent);
    const double tolerance = Design().Tolerance;
    // A missing setting reads as -1 and unreadable text as 0, and both give way to the page width
    // if that is usable. Otherwise the value stays as it is, and OnOK accepts no such width.
    m_width = std::atof(Setting("PlotterWidth", "-1.0").c_str());
    if (m_width <= tolerance + 0.001 && pageWidth > tolerance + 0.001)
        m_width = pageWidth;
    // The gap is never less than ten tolerances: with a tolerance of 0.01 the default of -1
    // becomes 0.1.
    m_gap = std::max(std::atof(Setting("Gap", "-1.0").c_str()), 10.0 * tolerance);
    const std::string scattered = Setting("Scattered", "Y");
    m_scattered = !scattered.empty() && (scattered[0] == 'Y' || scattered[0] == 'y');
}

platform::DialogTemplate CPaperLayoutDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = LoadResText(60360, "Paper layout");
    t.rect = {0, 0, 330, 250};
    AddControl(t, 0, ControlKind::Static, "Paper width:", {10, 14, 120, 34});
    AddControl(t, PaperWidthEdit, ControlKind::Edit, "", {130, 10, 320, 34});
    AddControl(t, 0, ControlKind::Static, "Gap between pieces:", {10, 48, 120, 68});
    AddControl(t, GapEdit, ControlKind::Edit, "", {130, 44, 320, 68});
    AddControl(t, ScatteredCheck, ControlKind::CheckBox, "Spread copies as pieces", {10, 80, 320, 100});
    AddControl(t, ScopeLabel, ControlKind::GroupBox, "Pieces", {10, 108, 320, 200});
    AddControl(t, AllPiecesRadio, ControlKind::RadioButton, "All pieces", {20, 126, 310, 146});
    AddControl(t, OnBoardRadio, ControlKind::RadioButton, "Pieces on the board", {20, 150, 310, 170});
    AddControl(t, SelectedRadio, ControlKind::RadioButton, "Selected pieces", {20, 174, 310, 194});
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {150, 212, 230, 240});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {240, 212, 320, 240});
    return t;
}

bool CPaperLayoutDlg::OnInitDialog()
{
    SetDlgItemText(PaperWidthEdit, FormatLength(m_width));
    SetDlgItemText(GapEdit, FormatLength(m_gap));
    CheckDlgButton(ScatteredCheck, m_scattered ? 1 : 0);
    // Single pieces and group heads, the template left out.
    bool copies = false, onBoard = false, offBoard = false, selected = false, unselected = false;
    bool selectionDiffers = false;
    int copySum = 0, pieces = 0;
    CPieceArray* array = Design().PieceArray.get();
    for (int i = 0; array && i < array->GetCount(1); ++i) {
        const Celement* piece = array->GetAt(i);
        const int q = piece->GetQuantity();
        if (q == 0)
            continue;
        ++pieces;
        // A quantity of -1 counts as copies but adds nothing to the sum. Pieces of -1 alone
        // therefore leave the check box disabled, -1 together with 1 enables it, and pieces of 1
        // alone do not.
        copies = copies || std::abs(q) > 1 || q == -1;
        if (q != -1)
            copySum += std::abs(q);
        const bool on = piece->IsOnBoard() != 0, sel = piece->IsSelected() != 0;
        (on ? onBoard : offBoard) = true;
        (sel ? selected : unselected) = true;
        // If exactly the pieces on the board are selected, the selection would offer the same set
        // as the board choice, so its button stays disabled.
        selectionDiffers = selectionDiffers || on != sel;
    }
    const bool boardChoice = onBoard && offBoard;
    const bool selectionChoice = selected && unselected && selectionDiffers;
    auto enable = [this](int id, bool on) {
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(ScatteredCheck, copies && copySum > 0);
    enable(OnBoardRadio, boardChoice);
    enable(SelectedRadio, selectionChoice);
    const bool scopes = pieces >= 2 && (boardChoice || selectionChoice);
    enable(AllPiecesRadio, scopes);
    enable(ScopeLabel, scopes);
    CheckDlgButton(AllPiecesRadio, 1);
    CheckDlgButton(OnBoardRadio, 0);
    CheckDlgButton(SelectedRadio, 0);
    return true;
}

void CPaperLayoutDlg::OnOK()
{
    const double tolerance = Design().Tolerance;
    double width = 0.0;
    // A width that does not read or is not above the tolerance keeps the dialog open.
    if (!ParseLength(GetDlgItemText(PaperWidthEdit), &width) || width <= tolerance + 0.001)
        return;
    m_width = width;
    Store("PlotterWidth", FormatLength(width, 2));
    double gap = 0.0;
    // A gap that does not read keeps the previous one. The member takes the typed value as it is,
    // and the lower limits apply only where it is used: with a tolerance of 0.01, a typed 0 is
    // stored as 0.1 and tested below as 0.02.
    if (ParseLength(GetDlgItemText(GapEdit), &gap))
        m_gap = gap;
    Store("Gap", FormatLength(std::max(m_gap, 10.0 * tolerance), 2));
    m_scattered = IsDlgButtonChecked(ScatteredCheck) ? 1 : 0;
    Store("Scattered", m_scattered ? "Y" : "N");
    m_scope = IsDlgButtonChecked(OnBoardRadio) ? 1 : IsDlgButtonChecked(SelectedRadio) ? 2 : 0;
    std::string widest;
    // Runs after the members are set, because it needs the new width, gap, scope and spreading
    // together.
    if (!LayoutWithinDesignLengths(m_width, std::max(m_gap, 2.0 * tolerance), m_scope, m_scattered != 0,
                                   widest)) {
        CallHook(ModelHooks().AppMessageBox, 0,
                 "Laid out on the paper, the pieces (the widest " + widest +
                     ") would reach beyond any length a design keeps.",
                 platform::MB_OK | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
        return;  // stays open
    }
    CInMemoryDialog::OnOK();
}

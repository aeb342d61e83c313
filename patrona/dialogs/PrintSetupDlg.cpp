/*
 * Turns a wish such as "fit to the page" or a scale into a page layout for printing pieces, and
 * also collects the choices for printing piece tables. For the layout, the page size and the
 * joined bounds of the pieces on the board must be known before Update derives the scale, printed
 * size and page counts from them. The edit fields depend on one another, so a shared busy flag
 * stops a field filled by code from starting another calculation. On OK the layout is converted
 * from printed to world measures. The table dialog simply loads its choices and writes them back
 * once the scale passes.
 */
#include "patrona/dialogs/PrintSetupDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "patrona/dialogs/DialogLength.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/focus.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/text.h"

using platform::ControlKind;

namespace {

constexpr uint32_t LinkedPiecesShown = 0x10000;
// Each piece's bounds are widened by this much on every side for the print's extent.
constexpr double ExtentMargin = 0.1;
// How much of that the pages counted at a scale may leave off the extent, both sides
// together: a hundredth a side, never a piece.
constexpr double ExtentSlack = 0.02;

std::string UnitName()
{
    switch (LengthUnits().linear) {
    case 1: return "mm";
    case 3: return "in";
    default: return "cm";
    }
}

// The text is rounded while the caller's number is not: a scale of 0.66667 is shown as "0.667".
std::string Fixed3(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

// A plain decimal number filling the field; any other text gives 0, which no scale passes.
double ReadNumber(const std::string& text)
{
    double v = 0.0;
    return platform::ReadDecimal(text, v) ? v : 0.0;
}

void Join(const Celement& piece, double box[4], bool& any)
{
    double x0, y0, x1, y1;
    piece.GetWorldBounds(x0, y0, x1, y1);
    x0 -= ExtentMargin, y0 -= ExtentMargin, x1 += ExtentMargin, y1 += ExtentMargin;
    // The first piece replaces the box instead of being merged into it; merging with the initial
    // zeros would stretch the extent to the origin. A piece from 10 to 20 starts the box at 9.9 to
    // 20.1.
    if (!any) {
        box[0] = x0, box[1] = y0, box[2] = x1, box[3] = y1;
        any = true;
        return;
    }
    box[0] = std::min(box[0], x0), box[1] = std::min(box[1], y0);
    box[2] = std::max(box[2], x1), box[3] = std::max(box[3], y1);
}

void JoinWithLinked(Celement& piece, double box[4], bool& any)
{
    // The bounds are recalculated first, so that Join reads current ones. A linked piece joins
    // when the show mode includes linked pieces, without a board test of its own.
    piece.RecalcBounds(1);
    Join(piece, box, any);
    if ((Design().ShowModePiece & LinkedPiecesShown) != 0)
        if (Celement* linked = piece.GetLinkedPiece(); linked && linked != &piece) {
            linked->RecalcBounds(1);
            Join(*linked, box, any);
        }
}

// Pages along one side, whole; past any print's pages the count stops there (an int
// cannot hold what a scale in the millions gives).
int PageCount(double pages)
{
    // 2.1 pages give 3. The comparison of whole with itself fails only for NaN, which gives 1. The
    // limit is applied before the cast and lies one above MaxPrintedPages, so a capped count still
    // exceeds the maximum that OnOK tests.
    const double whole = std::ceil(pages);
    return whole == whole ? int(std::min(whole, MaxPrintedPages + 1.0)) : 1;
}

int Message(const std::string& text)
{
    return CallHook(ModelHooks().AppMessageBox, 0, text, int(platform::MB_OK | platform::MB_ICONEXCLAMATION));
}

}  // namespace

CPrintSetupDlg::CPrintSetupDlg(PrintLayout& target, int rulers) : layout(target), rulersShown(rulers) {}

platform::DialogTemplate CPrintSetupDlg::BuildTemplate() const
{
    // The group style on the first radio button starts the group that the scale button below it
    // belongs to.
    platform::DialogTemplate t;
    t.caption = "Print";
    t.rect = {0, 0, 400, 260};
    AddControl(t, FitRadio, ControlKind::RadioButton, "&Fit to the page", {10, 10, 200, 28},
               platform::kStyleGroup);
    AddControl(t, ScaleRadio, ControlKind::RadioButton, "&Scale", {10, 34, 100, 52});
    AddControl(t, ScaleEdit, ControlKind::Edit, "1.000", {110, 34, 200, 52});
    AddControl(t, -1, ControlKind::Static, "Printed width", {10, 64, 110, 82});
    AddControl(t, PrintedWidthEdit, ControlKind::Edit, "", {110, 64, 200, 82});
    AddControl(t, -1, ControlKind::Static, "Printed height", {10, 88, 110, 106});
    AddControl(t, PrintedHeightEdit, ControlKind::Edit, "", {110, 88, 200, 106});
    AddControl(t, UnitText, ControlKind::Static, "", {205, 64, 240, 82});
    AddControl(t, -1, ControlKind::Static, "Pages across", {10, 118, 110, 136});
    AddControl(t, PagesAcrossText, ControlKind::Static, "", {110, 118, 200, 136});
    AddControl(t, -1, ControlKind::Static, "Pages down", {10, 140, 110, 158});
    AddControl(t, PagesDownText, ControlKind::Static, "", {110, 140, 200, 158});
    AddControl(t, CurrentPieceCheck, ControlKind::CheckBox, "&Current piece only", {10, 168, 250, 186});
    AddControl(t, PrinterButton, ControlKind::Button, "&Printer...", {270, 10, 390, 36});
    AddControl(t, platform::IDOK, ControlKind::Button, "&Print", {190, 220, 280, 248});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {290, 220, 390, 248});
    return t;
}

bool CPrintSetupDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    SetDlgItemText(UnitText, UnitName());
    const int pieces = Design().PieceArray ? Design().PieceArray->GetCount(1) : 0;
    if (platform::Window* check = GetDlgItem(CurrentPieceCheck))
        check->EnableWindow(pieces > 1);
    // With a single piece the box is ticked but disabled, because both choices would print the
    // same.
    CheckDlgButton(CurrentPieceCheck, pieces == 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // Cleared before ReadPageSize, which would otherwise take off a margin that is only set
    // further down.
    marginsApplied = 0;
    ReadPageSize();
    ComputeExtent();
    margin = 1.0;
    usableWidth = layout.pageWidth;
    usableHeight = layout.pageHeight;
    // A page too small to lose the margin keeps its full size. Without a printer page the width
    // may be 0, and taking 1.0 off would make it negative.
    if (layout.pageWidth - 1.0 < 0.001 || layout.pageHeight - margin < 0.001)
        margin = 0.0;
    // The scale mode runs first and the fit mode last, so the dialog opens fitted to the page,
    // with the ruler margin taken off if rulers are shown and the edit fields disabled.
    SelectScale();
    SelectFit();
    return true;
}

void CPrintSetupDlg::ReadPageSize()
{
    // If no printer page can be read, the layout keeps the page size it had. Otherwise millimetres
    // become centimetres: 210 gives 21.0, and 20.0 usable once a margin of 1.0 is applied.
    if (ReadDefaultPrinterPage()) {
        layout.pageWidth = PrinterState().PrinterPageWidthMm / 10.0;
        layout.pageHeight = PrinterState().PrinterPageHeightMm / 10.0;
    }
    usableWidth = layout.pageWidth - (marginsApplied ? margin : 0.0);
    usableHeight = layout.pageHeight - (marginsApplied ? margin : 0.0);
}

void CPrintSetupDlg::ComputeExtent()
{
    layout.currentPieceOnly = IsDlgButtonChecked(CurrentPieceCheck) ? 1 : 0;
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    bool any = false;
    // The print shows the pieces on the board: a current piece off it has nothing printed.
    Celement* current = GetCurrentPiece();
    // The current piece is joined first whatever the check box says; the loop below then skips it,
    // so it is not handled twice.
    if (current && current->IsOnBoard())
        JoinWithLinked(*current, box, any);
    if (!layout.currentPieceOnly && Design().PieceArray) {
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
            Celement* piece = Design().PieceArray->GetAt(i);
            if (piece && piece != current && piece->IsOnBoard())
                JoinWithLinked(*piece, box, any);
        }
    }
    // With nothing on the board the extent is all zeros, and piecesOnBoard is what lets OnOK tell
    // this from a real extent.
    layout.xMin = box[0], layout.yMin = box[1], layout.xMax = box[2], layout.yMax = box[3];
    piecesOnBoard = any ? 1 : 0;
}

void CPrintSetupDlg::Update()
{
    // Filling the fields below can raise change notifications that lead back here or to
    // PrintedSizeChanged through OnCommand. The flag makes those nested calls return at once.
    if (busy)
        return;
    const double w = layout.xMax - layout.xMin, h = layout.yMax - layout.yMin;
    busy = 1;
    if (IsDlgButtonChecked(FitRadio)) {
        // The smaller ratio wins, so both sides fit: an extent of 40 by 40 on a usable 20 by 28
        // gives 0.5 and 0.7, so the scale is 0.5. An empty extent takes 1.0 instead of dividing by
        // zero.
        scale = w > 0.0 && h > 0.0 ? std::min(usableHeight / h, usableWidth / w) : 1.0;
        SetDlgItemText(ScaleEdit, Fixed3(scale));
        layout.columns = layout.rows = 1;
    } else {
        // Text that is no number gives 0; the dialog accepts it while the user is typing, and OnOK
        // refuses it.
        scale = ReadNumber(GetDlgItemText(ScaleEdit));
        // The extent may run over the pages by the slack, in world centimetres whatever the
        // scale: a tolerance taken off the scale grew with the extent and at small scales
        // cut the pattern's ends off the outer pages.
        layout.columns = usableWidth > 0.0 ? PageCount(scale * (w - ExtentSlack) / usableWidth) : 1;
        layout.rows = usableHeight > 0.0 ? PageCount(scale * (h - ExtentSlack) / usableHeight) : 1;
    }
    printedWidth = scale != 1.0 ? w * scale : w;
    printedHeight = scale != 1.0 ? h * scale : h;
    SetDlgItemText(PrintedWidthEdit, FormatLength(printedWidth));
    SetDlgItemText(PrintedHeightEdit, FormatLength(printedHeight));
    SetDlgItemText(PagesAcrossText, std::to_string(layout.columns));
    SetDlgItemText(PagesDownText, std::to_string(layout.rows));
    busy = 0;
}

void CPrintSetupDlg::SelectFit()
{
    CheckDlgButton(FitRadio, platform::BST_CHECKED);
    CheckDlgButton(ScaleRadio, platform::BST_UNCHECKED);
    // The margin comes off only when the state changes, so choosing the fit again does not shrink
    // the usable page a second time.
    if (rulersShown != marginsApplied) {
        marginsApplied = rulersShown;
        if (marginsApplied) {
            usableWidth -= margin;
            usableHeight -= margin;
        }
    }
    // Update runs after the margin change, because the scale depends on the usable size.
    Update();
    for (int id : {ScaleEdit, PrintedWidthEdit, PrintedHeightEdit})
        if (platform::Window* item = GetDlgItem(id))
            item->EnableWindow(false);
}

void CPrintSetupDlg::SelectScale()
{
    CheckDlgButton(ScaleRadio, platform::BST_CHECKED);
    CheckDlgButton(FitRadio, platform::BST_UNCHECKED);
    // The ruler margin stays while a ruler is shown: pages printed at a scale are the
    // ones a person measures, so they keep their ruler strips.
    if (marginsApplied && !rulersShown) {
        usableWidth += margin;
        usableHeight += margin;
        marginsApplied = 0;
    }
    for (int id : {ScaleEdit, PrintedWidthEdit, PrintedHeightEdit})
        if (platform::Window* item = GetDlgItem(id))
            item->EnableWindow(true);
    Update();
}

void CPrintSetupDlg::PrintedSizeChanged(int from)
{
    if (busy)
        return;
    // Typing a printed size is a choice of scale, so the mode switches before the text is even
    // looked at.
    CheckDlgButton(ScaleRadio, platform::BST_CHECKED);
    CheckDlgButton(FitRadio, platform::BST_UNCHECKED);
    const double w = layout.xMax - layout.xMin, h = layout.yMax - layout.yMin;
    double cm = 0.0;
    // An unreadable or non-positive length leaves the last scale and page counts standing; an
    // empty extent has no ratio to calculate.
    if (GetDlgItemLength(*this, from, cm) != 1 || cm <= 0.0 || w <= 0.0 || h <= 0.0)
        return;
    busy = 1;
    if (from == PrintedWidthEdit) {
        printedWidth = cm;
        // The other side follows in proportion: an extent of 40 by 60 with a typed width of 20
        // gives scale 0.5 and height 30. The field being typed in is not rewritten.
        scale = printedWidth / w;
        printedHeight = h * scale;
        SetDlgItemText(PrintedHeightEdit, FormatLength(printedHeight));
    } else {
        printedHeight = cm;
        scale = printedHeight / h;
        printedWidth = w * scale;
        SetDlgItemText(PrintedWidthEdit, FormatLength(printedWidth));
    }
    // Only the text is rounded. Since busy is set, Update does not read it back, and the exact
    // scale stays in use.
    SetDlgItemText(ScaleEdit, Fixed3(scale));
    layout.columns = usableWidth > 0.0 ? PageCount(printedWidth / usableWidth) : 1;
    layout.rows = usableHeight > 0.0 ? PageCount(printedHeight / usableHeight) : 1;
    SetDlgItemText(PagesAcrossText, std::to_string(layout.columns));
    SetDlgItemText(PagesDownText, std::to_string(layout.rows));
    busy = 0;
}

bool CPrintSetupDlg::OnCommand(int id, int code)
{
    switch (id) {
    case FitRadio:
        if (code == platform::BN_CLICKED)
            SelectFit();
        return true;
    case ScaleRadio:
        if (code == platform::BN_CLICKED)
            SelectScale();
        return true;
    case ScaleEdit:
        // Entering the scale field switches the mode but leaves the numbers alone; they change
        // with the text.
        if (code == platform::EN_SETFOCUS && !IsDlgButtonChecked(ScaleRadio)) {
            CheckDlgButton(ScaleRadio, platform::BST_CHECKED);
            CheckDlgButton(FitRadio, platform::BST_UNCHECKED);
        } else if (code == platform::EN_CHANGE) {
            Update();
        }
        return true;
    case PrintedWidthEdit:
    case PrintedHeightEdit:
        if (code == platform::EN_CHANGE)
            PrintedSizeChanged(id);
        return true;
    case CurrentPieceCheck:
        ComputeExtent();
        Update();
        return true;
    case PrinterButton:
        // A new printer may have another page, so the size is read again before the counts are
        // renewed. The flag is set only when the printer dialog reports success.
        if (RunPrinterDialog()) {
            ReadPageSize();
            ComputeExtent();
            Update();
            PrinterState().PrinterChosenInDialog = 1;
        }
        return true;
    default: return CInMemoryDialog::OnCommand(id, code);
    }
}

// The checks go from the broadest cause to the narrowest, so the user is told about missing pieces
// or a missing printer before a scale that merely results from them.
void CPrintSetupDlg::OnOK()
{
    if (!piecesOnBoard) {
        Message(layout.currentPieceOnly
                    ? "The current piece is not on the board, so there is nothing to print: put it on the "
                      "board first."
                    : "No piece is on the board, so there is nothing to print: put the pieces to print on "
                      "the board first.");
        return;
    }
    // Without a printer there is no page to fit or tile: the scale it leaves is no fault of
    // the user's.
    if (usableWidth <= 0.0 || usableHeight <= 0.0) {
        Message("No printer is set up, so there is no page to print on: choose one with Printer...");
        platform::FocusControl(*this, PrinterButton);
        return;
    }
    // Written as a negated comparison so that NaN is refused as well. The printed sizes must be
    // positive because they are divisors below.
    if (!(scale > 0.001) || printedWidth <= 0.0 || printedHeight <= 0.0 || layout.columns < 1 ||
        layout.rows < 1) {
        Message("Give a scale above 0.");
        platform::FocusControl(*this, ScaleEdit);
        return;
    }
    // Multiplied as double, since both counts can be large enough for an int product to overflow.
    if (double(layout.columns) * layout.rows > MaxPrintedPages) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "At a scale of %s the print would take more than %.0f pages: choose a smaller scale.",
                      Fixed3(scale).c_str(), MaxPrintedPages);
        Message(text);
        platform::FocusControl(*this, ScaleEdit);
        return;
    }
    layout.pageFrame = marginsApplied;
    layout.pageWidth = usableWidth;
    layout.pageHeight = usableHeight;
    // The extent grows around its centre until it fills the whole pages. For one column of 20
    // usable, an extent of 32 at scale 0.5 prints 16 wide, so the factor is 1.25 and the extent
    // becomes 40. Centre and factors are taken before the layout fields they depend on are
    // overwritten.
    const double cx = (layout.xMin + layout.xMax) / 2.0, cy = (layout.yMin + layout.yMax) / 2.0;
    const double c = layout.columns * layout.pageWidth / printedWidth;
    const double r = layout.rows * layout.pageHeight / printedHeight;
    layout.xMin = cx - (cx - layout.xMin) * c;
    layout.xMax = cx + c * (layout.xMax - cx);
    layout.yMin = cy - (cy - layout.yMin) * r;
    layout.yMax = cy + r * (layout.yMax - cy);
    // The page size goes over to world units last, as the factors above need the printed size: 20
    // at scale 0.5 covers 40, which matches the widened extent.
    layout.pageWidth /= scale;
    layout.pageHeight /= scale;
    layout.jobOption = 0;
    EndDialog(platform::IDOK);
}

int RunPrintSetup(PrintLayout& layout, int rulersShown)
{
    // Cleared for each run, so that afterwards it tells whether a printer was chosen during this
    // one.
    PrinterState().PrinterChosenInDialog = 0;
    CPrintSetupDlg dialog(layout, rulersShown);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}

int RunPrinterDialog() { return platform::RunPrinterSetupDialog(); }

platform::DialogTemplate CPieceTablePrintDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Print piece tables";
    t.rect = {0, 0, 420, 300};
    // The radio ids double as the stored choice values, and the four layout modes must stay
    // consecutive because the loops run from 22682 to 22685.
    AddControl(t, 22682, ControlKind::RadioButton, "&True scale", {10, 10, 200, 28}, platform::kStyleGroup);
    AddControl(t, 22683, ControlKind::RadioButton, "Each piece &fitted to a page", {10, 32, 300, 50});
    AddControl(t, 22684, ControlKind::RadioButton, "All pieces on as &few pages as possible",
               {10, 54, 300, 72});
    AddControl(t, 22685, ControlKind::RadioButton, "Scale &per unit", {10, 76, 200, 94});
    AddControl(t, -1, ControlKind::Static, "Scale", {10, 102, 100, 120});
    AddControl(t, ScaleEdit, ControlKind::Edit, "1", {100, 102, 180, 120});
    AddControl(t, 22692, ControlKind::RadioButton, "&Base size", {10, 134, 200, 152}, platform::kStyleGroup);
    AddControl(t, 22693, ControlKind::RadioButton, "&All sizes", {210, 134, 400, 152});
    AddControl(t, AllPiecesRadio, ControlKind::RadioButton, "All pieces", {10, 166, 130, 184},
               platform::kStyleGroup);
    AddControl(t, 22695, ControlKind::RadioButton, "Pieces on the &board", {140, 166, 290, 184});
    AddControl(t, 22696, ControlKind::RadioButton, "&Current piece", {300, 166, 410, 184});
    AddControl(t, platform::IDOK, ControlKind::Button, "&Print", {220, 260, 310, 288});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {320, 260, 410, 288});
    return t;
}

bool CPieceTablePrintDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    // Every button is set explicitly, so a stored value that matches no id leaves its group
    // without a tick.
    for (int id = 22682; id <= 22685; ++id)
        CheckDlgButton(id, id == choice.layoutMode ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    for (int id : {22692, 22693})
        CheckDlgButton(id, id == choice.sizeChoice ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    for (int id : {22694, 22695, 22696})
        CheckDlgButton(id, id == choice.pieceChoice ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    SetDlgItemText(ScaleEdit, Fixed3(choice.scale));
    return true;
}

void CPieceTablePrintDlg::OnOK()
{
    const double scale = ReadNumber(GetDlgItemText(ScaleEdit));
    // The upper limit applies here as there is no page count to check. Nothing is written to the
    // choice before this test, so a refused scale leaves it as it was.
    if (!(scale > 0.001) || scale > 1000.0) {
        Message("Give a scale above 0 and up to 1000.");
        platform::FocusControl(*this, ScaleEdit);
        return;
    }
    choice.scale = scale;
    // If no button of the group is ticked, the earlier mode stays; the piece choice below works
    // the same way, while the size choice falls back to 22692.
    for (int id = 22682; id <= 22685; ++id)
        if (IsDlgButtonChecked(id))
            choice.layoutMode = id;
    choice.sizeChoice = IsDlgButtonChecked(22693) ? 22693 : 22692;
    for (int id : {22694, 22695, 22696})
        if (IsDlgButtonChecked(id))
            choice.pieceChoice = id;
    EndDialog(platform::IDOK);
}

// Returns 1 only after OK, which is also the only path on which the dialog writes the choice.
int RunPieceTableDialog(CPieceTableChoice& choice)
{
    CPieceTablePrintDlg dialog(choice);
    return dialog.DoModal() == platform::IDOK ? 1 : 0;
}

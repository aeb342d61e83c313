// The material summary dialog and command 135.

#include "patrona/dialogs/MaterialSummaryDlg.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "patrona/canvas/Board.h"
#include "patrona/dialogs/SizeComboNames.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/commands/PieceCommandHooks.h"
#include "patrona/output/PieceReport.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"

namespace {

using platform::ControlKind;

// The rows in FillLists build their texts in this same order. The control ids are numbered
// differently (area comes before quantity there), so index this table instead of counting up from
// PieceList.
constexpr int ListIds[] = {CMaterialSummaryDlg::PieceList, CMaterialSummaryDlg::QuantityList,
                           CMaterialSummaryDlg::AreaList, CMaterialSummaryDlg::PerimeterList};

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The pieces a summary counts: not the template, not a group copy.
template <class Visit>
void ForSummaryPieces(Visit visit)
{
    // The design may have no piece array, in which case no piece is visited and the summary comes
    // out empty.
    const CPieceArray* pieces = Design().PieceArray.get();
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (Celement* p = pieces->GetAt(i); p && !p->IsTemplate() && p->GetQuantity() != 0)
            visit(*p);
}

// Pads to a width of six with a leading space, so 12 becomes four spaces and "12". A longer number
// widens the text and is not cut: 1234567 takes eight characters.
std::string Quantity(int q)
{
    char text[32];
    std::snprintf(text, sizeof text, "% 6d", q);
    return text;
}

}  // namespace

// A piece without points counts as 0 and GetArea is not called for it.
double PieceArea(Celement& piece, int size) { return piece.GetPointCount() > 0 ? piece.GetArea(size) : 0.0; }

// Gives 0 when the size has no path or the piece has no points. Start and end are both point 0,
// which stands for one full round of the outline.
double PiecePerimeter(Celement& piece, int size)
{
    CContourPath* path = piece.GetSizePath(size);
    return path && piece.GetPointCount() > 0 ? path->LengthBetween(0, 0) : 0.0;
}

std::vector<std::string> DesignMaterials()
{
    std::vector<std::string> names;
    // The return inside the visitor only moves on to the next piece. The first spelling met is the
    // one kept: "Wool", "wool", "Lining" gives "Wool" and "Lining".
    ForSummaryPieces([&](Celement& p) {
        for (const std::string& n : names)
            if (SameName(n, p.GetMaterial()))
                return;
        names.push_back(p.GetMaterial());
    });
    return names;
}

CMaterialSummary SummariseMaterial(const std::string& material, int size)
{
    CMaterialSummary summary;
    ForSummaryPieces([&](Celement& p) {
        if (!SameName(p.GetMaterial(), material))
            return;
        CMaterialSummaryLine line;
        // Counts the matching pieces found so far, so with two lines present the next gets 3. It
        // is not the piece's index in the design.
        line.number = static_cast<int>(summary.lines.size()) + 1;
        line.name = p.GetName();
        // A quantity can be negative, and its size is what counts here: -2 is listed and summed as
        // 2.
        line.quantity = std::abs(p.GetQuantity());
        line.area = PieceArea(p, size);
        line.perimeter = PiecePerimeter(p, size);
        // Pieces with quantities 2 and -1 and areas 300 and 100 give a quantity of 3 and an area
        // of 400, since each outline is added once.
        summary.quantity += line.quantity;
        summary.area += line.area;
        summary.perimeter += line.perimeter;
        summary.lines.push_back(std::move(line));
    });
    return summary;
}

CMaterialSummaryDlg::CMaterialSummaryDlg(platform::Window* parent) { SetOwner(parent); }

platform::DialogTemplate CMaterialSummaryDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Material summary";
    t.rect = {0, 0, 560, 430};
    AddControl(t, -1, ControlKind::Static, "Material:", {10, 14, 80, 32});
    AddControl(t, MaterialCombo, ControlKind::DropList, "", {85, 10, 265, 200});
    AddControl(t, -1, ControlKind::Static, "Size:", {280, 14, 320, 32});
    // Owner-drawn so that OnDrawItem can give each size its own colour.
    AddControl(t, SizeCombo, ControlKind::DropList, "", {325, 10, 445, 200}, platform::kStyleOwnerDraw);
    AddControl(t, BaseSizeButton, ControlKind::Button, "Base size", {455, 8, 550, 34});
    AddControl(t, -1, ControlKind::Static, "Piece", {10, 46, 230, 64});
    AddControl(t, -1, ControlKind::Static, "Quantity", {235, 46, 305, 64});
    AddControl(t, -1, ControlKind::Static, "Area", {310, 46, 430, 64});
    AddControl(t, -1, ControlKind::Static, "Perimeter", {435, 46, 550, 64});
    // The four list boxes share top and bottom, so the same top index in each puts one piece's
    // values side by side. Change their heights together.
    AddControl(t, PieceList, ControlKind::ListBox, "", {10, 66, 230, 300});
    AddControl(t, QuantityList, ControlKind::ListBox, "", {235, 66, 305, 300});
    AddControl(t, AreaList, ControlKind::ListBox, "", {310, 66, 430, 300});
    AddControl(t, PerimeterList, ControlKind::ListBox, "", {435, 66, 550, 300});
    AddControl(t, -1, ControlKind::Static, "Total", {10, 308, 230, 326});
    AddControl(t, QuantityTotal, ControlKind::Static, "", {235, 308, 305, 326});
    AddControl(t, AreaTotal, ControlKind::Static, "", {310, 308, 430, 326});
    AddControl(t, PerimeterTotal, ControlKind::Static, "", {435, 308, 550, 326});
    AddControl(t, OnlyThisMaterialCheck, ControlKind::CheckBox, "Report only this material",
               {10, 340, 300, 358});
    AddControl(t, ReportToFileCheck, ControlKind::CheckBox, "Report to a text file", {10, 362, 300, 380});
    AddControl(t, PrintButton, ControlKind::Button, "Print...", {370, 392, 455, 420});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Close", {465, 392, 550, 420});
    return t;
}

// Sets both m_material and m_size before the one call to FillLists, which reads them. The size
// starts at the design's base size.
bool CMaterialSummaryDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    m_ready = false;
    const std::vector<std::string> materials = DesignMaterials();
    if (platform::Window* combo = GetDlgItem(MaterialCombo)) {
        combo->SetItems(materials);
        // Without materials nothing is selected, and FillLists then stops early because index 0 is
        // not below a count of 0.
        combo->SetCurSel(materials.empty() ? -1 : 0);
    }
    m_material = 0;
    CheckDlgButton(OnlyThisMaterialCheck, platform::BST_UNCHECKED);
    // With a single material or none the box makes no difference, so it is disabled.
    if (platform::Window* only = GetDlgItem(OnlyThisMaterialCheck))
        only->EnableWindow(materials.size() > 1);
    const CDesignContext& d = Design();
    if (platform::Window* sizes = GetDlgItem(SizeCombo)) {
        sizes->SetItems(SizeComboNames());
        sizes->SetCurSel(d.BaseSizeIndex);
    }
    m_size = d.BaseSizeIndex;
    // The base size is already showing. ChooseSize enables the button once another size is picked.
    if (platform::Window* base = GetDlgItem(BaseSizeButton))
        base->EnableWindow(false);
    FillLists();
    return true;
}

// Empties and refills the four lists and the totals from m_material and m_size. Callers set these
// members first.
void CMaterialSummaryDlg::FillLists()
{
    CBoardWaitCursor wait;
    // While this is false OnCommand ignores scroll messages, so lists that are only partly filled
    // are not aligned to each other. It stays false after the early return below.
    m_ready = false;
    for (int id : ListIds)
        if (platform::Window* list = GetDlgItem(id))
            list->ResetContent();
    const platform::Window* combo = GetDlgItem(MaterialCombo);
    if (!combo || m_material < 0 || m_material >= combo->GetCount())
        return;
    const CMaterialSummary summary = SummariseMaterial(combo->GetItemText(m_material), m_size);
    platform::Window* lists[4] = {};
    for (int i = 0; i < 4; ++i)
        lists[i] = GetDlgItem(ListIds[i]);
    for (const CMaterialSummaryLine& line : summary.lines) {
        char number[32];
        std::snprintf(number, sizeof number, "(%d) ", line.number);
        // Entry i goes into the list of ListIds[i], so both orders must change together. The first
        // text looks like "(3) Sleeve".
        const std::string texts[4] = {number + line.name, Quantity(line.quantity),
                                      FormatLength(line.area, -1, 1), FormatLength(line.perimeter)};
        bool full = false;
        // A negative result means a list could not take the row. The other lists are still tried,
        // then filling stops.
        for (int i = 0; i < 4; ++i)
            if (lists[i] && lists[i]->AddString(texts[i]) < 0)
                full = true;
        if (full)
            break;
    }
    // The totals come from the summary and not from the lists, so they cover every piece of the
    // material even when filling stopped early.
    SetDlgItemText(QuantityTotal, Quantity(summary.quantity));
    SetDlgItemText(AreaTotal, FormatLength(summary.area, -1, 1));
    SetDlgItemText(PerimeterTotal, FormatLength(summary.perimeter));
    m_ready = true;
}

// Serves both the size combo and the base size button. m_size is set first because FillLists reads
// it, and the combo is moved only when the choice came from elsewhere.
void CMaterialSummaryDlg::ChooseSize(int size)
{
    m_size = size;
    if (platform::Window* sizes = GetDlgItem(SizeCombo); sizes && sizes->GetCurSel() != size)
        sizes->SetCurSel(size);
    FillLists();
    if (platform::Window* base = GetDlgItem(BaseSizeButton))
        base->EnableWindow(size != Design().BaseSizeIndex);
}

// Lists already at this position are skipped, among them the one the user scrolled. A scroll
// message caused by the alignment itself therefore soon finds nothing left to move.
void CMaterialSummaryDlg::AlignListsTo(int top)
{
    for (int id : ListIds)
        if (platform::Window* list = GetDlgItem(id); list && list->GetTopIndex() != top)
            list->SetTopIndex(top);
}

std::string CMaterialSummaryDlg::ReportMaterial() const
{
    if (IsDlgButtonChecked(OnlyThisMaterialCheck) != platform::BST_CHECKED)
        return {};
    const platform::Window* combo = GetDlgItem(MaterialCombo);
    // An index outside the combo also gives the empty name, which PrintReport passes on as a
    // report of all materials.
    return combo && m_material >= 0 && m_material < combo->GetCount() ? combo->GetItemText(m_material)
                                                                      : std::string();
}

void CMaterialSummaryDlg::PrintReport()
{
    // The model report of the chosen material (or of all of them), on the printer or, with
    // its box ticked, into a text file the user picks first.
    std::string file;
    if (IsDlgButtonChecked(ReportToFileCheck) == platform::BST_CHECKED) {
        // Without a hook, or when it returns false, nothing is reported. Going on would pass an
        // empty file name, which means the printer.
        const auto& choose = PieceCommandHooks().ChooseReportFile;
        if (!choose || !choose(file))
            return;
    }
    PrintModelReport(ReportMaterial(), file);
}

bool CMaterialSummaryDlg::OnCommand(int id, int code)
{
    switch (id) {
    case MaterialCombo:
        if (code == platform::CBN_SELCHANGE) {
            const platform::Window* combo = GetDlgItem(MaterialCombo);
            // No selection, or the same entry picked again, leaves the lists alone and saves a
            // refill.
            if (combo && combo->GetCurSel() >= 0 && combo->GetCurSel() != m_material) {
                m_material = combo->GetCurSel();
                FillLists();
            }
            return true;
        }
        break;
    case SizeCombo:
        if (code == platform::CBN_SELCHANGE) {
            const platform::Window* sizes = GetDlgItem(SizeCombo);
            if (sizes && sizes->GetCurSel() >= 0 && sizes->GetCurSel() != m_size)
                ChooseSize(sizes->GetCurSel());
            return true;
        }
        break;
    case BaseSizeButton:
        if (code == platform::BN_CLICKED) {
            ChooseSize(Design().BaseSizeIndex);
            return true;
        }
        break;
    case PrintButton:
        if (code == platform::BN_CLICKED) {
            PrintReport();
            return true;
        }
        break;
    case PieceList:
    case QuantityList:
    case AreaList:
    case PerimeterList:
        if (code == platform::LBN_SCROLL) {
            // The list that sent the message sets the position for the others. The message counts
            // as handled even while the lists are being filled.
            if (m_ready)
                if (const platform::Window* list = GetDlgItem(id))
                    AlignListsTo(list->GetTopIndex());
            return true;
        }
        break;
    default: break;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CMaterialSummaryDlg::OnDrawItem(platform::DrawItem& item)
{
    const platform::Window* sizes = GetDlgItem(SizeCombo);
    const CDesignContext& d = Design();
    if (item.ctlId != SizeCombo || !item.dc || !sizes) {
        CInMemoryDialog::OnDrawItem(item);
        return;
    }
    // A negative item id asks for the closed combo field, which shows the current selection.
    const int index = item.itemId >= 0 ? item.itemId : sizes->GetCurSel();
    platform::DC& dc = *item.dc;
    const platform::Rect& r = item.rcItem;
    const bool selected = (item.itemState & platform::ODS_SELECTED) != 0;
    // Painted before the index is checked, so a field without a valid size still gets its
    // background.
    dc.FillRect(r, platform::GetSysColor(selected ? platform::COLOR_HIGHLIGHT : platform::COLOR_WINDOW));
    // The index must lie within the combo's entries and the design's sizes, as it is used on both
    // the item text and SizeTable.
    if (index < 0 || index >= sizes->GetCount() || index >= d.SizeCount)
        return;
    // Each size in its own colour; the base size's name carries its mark.
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const platform::Color oldColour = dc.SetTextColor(d.SizeTable[index].colour);
    // Centres the text vertically: in a row from 40 to 60 with text 14 high it starts at 43.
    dc.TextOut({r.left + 2, r.top + (r.bottom - r.top - dc.GetTextMetrics().height) / 2},
               sizes->GetItemText(index));
    // The device context belongs to the caller, so its colour and background mode are put back.
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

void OnMaterialSummaryCommand()
{
    // Runs without an owner window. The result of DoModal is dropped because there is no choice to
    // store.
    CMaterialSummaryDlg dialog;
    dialog.DoModal();
}

bool MaterialSummaryEnabled()
{
    // A design without a piece array disables the command.
    const CPieceArray* pieces = Design().PieceArray.get();
    return pieces && pieces->GetCount(1) > 0;
}

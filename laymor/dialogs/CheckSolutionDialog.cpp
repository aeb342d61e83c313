/*
 * Shows how many bundles of a chosen style and size are complete, and selects and flashes the
 * pieces behind those figures. A change of style refills the sizes, which in turn refreshes the
 * figures; a change of size refreshes only the figures. The pieces per bundle found there are kept
 * for the flash buttons. Bundle numbers on the placed items are updated once at opening, before
 * anything is counted. A second dialog lists the splices, keeps its two limits in the profile and
 * prints the list.
 */
#include "laymor/dialogs/CheckSolutionDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/marker/Bundles.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/OverlapTest.h"
#include "laymor/marker/PlacedItem.h"
#include "laymor/orders/SolutionCheck.h"
#include "laymor/output/SplicingPrint.h"
#include "platform/CallHook.h"
#include "platform/messagebox.h"
#include "platform/printer.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

constexpr int kAppNameString = 10051;

// Names the profile section after the application name resource, or after a fixed constant if that
// string cannot be loaded. Reading and writing the limits both go through here, so they use the
// same section.
std::string Section() { return platform::LoadResString(kAppNameString).value_or(kMarkerSettingsSection); }

}  // namespace

// Works in two passes: the first counts the pieces present for each bundle number, the second
// compares each item's bundle with perBundle. Both are needed because an item cannot be judged
// until all the others have been counted.
int FlashBundles(int style, int size, int perBundle, int complete)
{
    MarkerState& m = Marker();
    // Bundle numbers start at 0: a marker of one bundle has nothing above it and still has
    // its bundle to flash.
    int top = -1;
    for (int i = 0; i < m.Items.count; ++i)
        top = std::max(top, m.Items.items[static_cast<std::size_t>(i)].bundle);
    // Returning here leaves the current selection as it was, unlike a run that merely finds no
    // match, which clears it.
    if (perBundle <= 0 || style < 0 || top < 0)
        return 0;
    // An item can cover more numbers than its own, so the size is only a first estimate. With a
    // top of 5 there are 69 counters, and the loop below grows the vector when a number reaches
    // 69.
    std::vector<int> perNumber(static_cast<std::size_t>(top) + 64, 0);
    std::vector<char> counted(static_cast<std::size_t>(m.Items.count), 0);
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        const PieceRecord* p = item.piece;
        if (GetItemOutsideSide(i) != 0 || (item.flags & ItemIsBlock) || item.bundle < 0 || p == nullptr ||
            p->styleIndex != style || p->sizeIndex != size)
            continue;
        // A layer count of 0, or one not below the marker's, means the item lies on all plies.
        int n = item.layers > 0 && item.layers < m.FabricLayers ? item.layers : m.FabricLayers;
        n /= std::max(1, GetFoldFactor(i));
        // Several pieces of one garment share the plies. With 40 plies and 2 per garment, n is 20;
        // with an opposite piece mode the divisor is (2 + 1) / 2 = 1 and n stays 40. An odd
        // quantity rounds up there, so 3 divides by 2.
        if (p->quantityPerGarment > 1)
            n /= GetOppositePieceMode(p) != 0 ? (p->quantityPerGarment + 1) / 2 : p->quantityPerGarment;
        // The item supplies one piece to each of n consecutive bundles: bundle 4 with n = 3 adds
        // to 4, 5 and 6.
        for (int b = item.bundle; b < item.bundle + n; ++b) {
            if (b >= static_cast<int>(perNumber.size()))
                perNumber.resize(static_cast<std::size_t>(b) + 1, 0);
            ++perNumber[static_cast<std::size_t>(b)];
        }
        counted[static_cast<std::size_t>(i)] = 1;
    }
    int selected = 0;
    for (int i = 0; i < m.Items.count; ++i) {
        PlacedItem& item = m.Items.items[static_cast<std::size_t>(i)];
        // The counted test must come first: it is set only for items with a bundle of 0 or more,
        // so a negative number never indexes the vector. The item is judged by its first bundle
        // number alone.
        const bool incomplete = counted[static_cast<std::size_t>(i)] &&
                                perNumber[static_cast<std::size_t>(item.bundle)] < perBundle;
        // The inequality picks the wanted kind: a nonzero complete takes items that are not
        // incomplete, and 0 takes the incomplete ones. With perBundle 8, a bundle holding 7 pieces
        // is flashed only when complete is 0.
        const bool take = counted[static_cast<std::size_t>(i)] && incomplete != (complete != 0);
        if (take) {
            item.flags |= ItemSelected;
            ++selected;
            platform::CallHook(DisplayHooks().FlashRect, item.boardRect, 2);
        } else {
            item.flags &= ~ItemSelected;
        }
    }
    NoteMarkerWindowsStale(0, 0, 1);
    return selected;
}

CCheckSolutionDlg::CCheckSolutionDlg(platform::Window* parent)
    : platform::Dialog(std::string("CHECK"), parent)
{}

bool CCheckSolutionDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    const MarkerState& m = Marker();
    // Must run before FillSizes, whose figures count bundles, and before any flashing, which reads
    // the bundle number of each item.
    UpdateItemBundleNumbers();
    EnableDialogItem(*this, IdcCheckIntersections, m.Items.count > 1);
    EnableDialogItem(*this, IdcCheckSplicing, m.Items.count > 1);
    SetDlgItemText(IdcCheckPlies, std::to_string(m.FabricLayers));
    std::vector<std::string> styles;
    // Styles are added in marker order, so the combo's selection index can serve directly as the
    // style index. FillSizes relies on the same for sizes.
    for (int s = 0; s < m.Styles.count; ++s)
        styles.push_back(m.Styles.styles[static_cast<std::size_t>(s)].path);
    if (platform::Window* combo = GetDlgItem(IdcCheckStyle)) {
        combo->SetItems(styles);
        combo->SetCurSel(styles.empty() ? -1 : 0);
        combo->EnableWindow(styles.size() > 1);
    }
    m_style = 0;
    FillSizes();
    return true;
}

void CCheckSolutionDlg::FillSizes()
{
    const MarkerState& m = Marker();
    std::vector<std::string> sizes;
    // A style index out of range, as in a marker without styles, leaves the list empty and m_size
    // at -1; the figures are still refreshed.
    if (m_style >= 0 && m_style < m.Styles.count) {
        const StyleEntry& s = m.Styles.styles[static_cast<std::size_t>(m_style)];
        for (int z = 0; z < s.sizeCount; ++z)
            sizes.push_back(s.sizes[z].name);
    }
    if (platform::Window* combo = GetDlgItem(IdcCheckSize)) {
        combo->SetItems(sizes);
        combo->SetCurSel(sizes.empty() ? -1 : 0);
        combo->EnableWindow(sizes.size() > 1);
    }
    m_size = sizes.empty() ? -1 : 0;
    ShowFigures();
}

void CCheckSolutionDlg::ShowFigures()
{
    SizeBundleCounts c;
    GetSizeBundleCounts(m_style, m_size, &c);
    // Kept so that the flash buttons judge bundles by the same number that is on display.
    m_perBundle = c.perBundle;
    // A negative count is shown as 0, and the button below stays disabled for it as well.
    SetDlgItemText(IdcCheckComplete, std::to_string(std::max(0, c.complete)));
    SetDlgItemText(IdcCheckIncomplete, std::to_string(c.incomplete));
    SetDlgItemText(IdcCheckOrdered, std::to_string(c.ordered));
    SetDlgItemText(IdcCheckPerBundle, std::to_string(c.perBundle));
    EnableDialogItem(*this, IdcCheckFlashComplete, c.complete > 0);
    EnableDialogItem(*this, IdcCheckFlashIncomplete, c.incomplete > 0);
}

bool CCheckSolutionDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcCheckStyle:
        if (code == platform::CBN_SELCHANGE) {
            m_style = GetDlgItem(IdcCheckStyle)->GetCurSel();
            FillSizes();
        }
        return true;
    case IdcCheckSize:
        // With no sizes listed m_size is -1, and a selection change is then ignored.
        if (code == platform::CBN_SELCHANGE && m_size >= 0) {
            m_size = GetDlgItem(IdcCheckSize)->GetCurSel();
            ShowFigures();
        }
        return true;
    case IdcCheckIntersections: DetectIntersections(0, 1, 1); return true;
    case IdcCheckFlashComplete:
    case IdcCheckFlashIncomplete:
        // Both buttons share this call; the id alone decides whether complete or incomplete
        // bundles are flashed.
        FlashBundles(m_style, m_size, m_perBundle, id == IdcCheckFlashComplete);
        return true;
    case IdcCheckSplicing: {
        CSplicingDlg splicing(this);
        splicing.DoModal();
        return true;
    }
    default: return platform::Dialog::OnCommand(id, code);
    }
}

CSplicingDlg::CSplicingDlg(platform::Window* parent) : platform::Dialog(std::string("SPLICING"), parent) {}

bool CSplicingDlg::OnInitDialog()
{
    platform::Dialog::OnInitDialog();
    FormatUnitLabel(this, IdcSpliceGroup, 1);
    for (const auto& [id, key] :
         {std::pair{int(IdcSpliceMin), "SplicingMin"}, {int(IdcSpliceMax), "SplicingMax"}}) {
        // The profile holds centimetres, whatever the working unit. Text without a leading number
        // reads as 0, which the recalculation below replaces by a default.
        const std::string text = platform::GetProfileString(platform::kVelmoraIni, Section(), key, "");
        ShowMeasureInField(*this, std::atof(text.c_str()), id, MeasureLength);
    }
    // Acts as if the button had been pressed, which fills the list at opening. It has to follow
    // the loop, since it reads the limits back from the fields.
    OnCommand(IdcSpliceRecalc, platform::BN_CLICKED);
    return true;
}

void CSplicingDlg::ReadSplicingLimits(double* minimum, double* maximum)
{
    const auto read = [this](int id) {
        double v = 0.0;
        ReadRealField(*this, id, &v);
        // Converts from the working unit to centimetres, so the thresholds and defaults below are
        // in centimetres too.
        return v * GetLinearUnitFactor();
    };
    const auto store = [](const char* key, double cm) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", cm);
        platform::WriteProfileString(platform::kVelmoraIni, Section(), key, text);
    };
    *minimum = read(IdcSpliceMin);
    if (*minimum < 0.1) {
        *minimum = 2.54;
        ShowMeasureInField(*this, *minimum, IdcSpliceMin, MeasureLength);
    }
    store("SplicingMin", *minimum);
    *maximum = read(IdcSpliceMax);
    // The minimum must be settled first because the maximum is checked against it. With a minimum
    // of 5 and a maximum of 3, the maximum becomes 30.48 and the field is rewritten to show it.
    if (*maximum < *minimum) {
        *maximum = 30.48;
        ShowMeasureInField(*this, *maximum, IdcSpliceMax, MeasureLength);
    }
    store("SplicingMax", *maximum);
}

bool CSplicingDlg::OnCommand(int id, int code)
{
    if (id == IdcSplicePrint) {
        double minimum = 0, maximum = 0;
        // Reads the fields again, so a maximum typed since the last recalculation is the one
        // printed. The lines themselves come from the list as it was last filled.
        ReadSplicingLimits(&minimum, &maximum);
        const std::optional<platform::PrinterDevice> printer = platform::DefaultPrinter();
        std::vector<std::string> lines;
        if (const platform::Window* list = GetDlgItem(IdcSpliceList))
            for (int i = 0; i < list->GetCount(); ++i)
                lines.push_back(list->GetItemText(i));
        const std::string caption = platform::LoadResString(kAppNameString).value_or("Laymor");
        // The printer test comes first, so an absent printer is never dereferenced. A missing
        // printer and a failed job give the same message.
        if (!printer || !PrintSplicingTable(*printer, caption, GetDlgItemText(4440), lines, maximum,
                                            GetLinearUnitFactor()))
            platform::ShowMessage(platform::LoadResString(10141).value_or("Cannot start print job"), caption,
                                  platform::MB_OK | platform::MB_ICONWARNING);
        return true;
    }
    if (id == IdcSpliceRecalc) {
        double minimum = 0, maximum = 0;
        ReadSplicingLimits(&minimum, &maximum);
        if (platform::Window* list = GetDlgItem(IdcSpliceList))
            list->SetItems(SplicingListLines(minimum, GetLinearUnitFactor()));
        return true;
    }
    return platform::Dialog::OnCommand(id, code);
}

}  // namespace laymor

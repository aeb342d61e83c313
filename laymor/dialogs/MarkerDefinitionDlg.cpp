/*
 * Moves a marker's sheet, margins, plies and fold between the shared MarkerState and the dialog's
 * fields, with lengths held in centimetres and converted only at the fields. OnInitDialog loads
 * the list and fills the fields; the command handlers then change only the dialog, and OnOK stores
 * the values in the marker once its checks have passed. While the waste box is checked, the length
 * and width fields mean the working area inside the margins, otherwise the whole sheet. Length
 * fields go through ReadLength and ShowLength, which keep m_shown in step with the text.
 */
#include "laymor/dialogs/MarkerDefinitionDlg.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/dialogs/NumericFields.h"
#include "laymor/dialogs/WeightsDialog.h"
#include "laymor/marker/Counting.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerRecords.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/Styles.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/nesting/EngineNesting.h"
#include "laymor/tools/PieceMoving.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace laymor {

namespace {

// The list file: a first line naming it, then a line a definition: width and length in
// cm and the name, separated by tabs.
constexpr const char* kListHeader = "Velmora marker definitions 1";
// Bounds for reading the list: 4 << 20 is 4,194,304 bytes, and a line that would add a row beyond
// kMaxListRows makes the whole list count as damaged.
constexpr std::size_t kMaxListBytes = 4u << 20;
constexpr int kMaxListRows = 100000;

// Ids of resource strings. The texts of kAreaTooSmall and kListDamaged serve as printf formats, so
// their conversions must fit the arguments given here: two doubles for the first, two C strings
// for the second.
constexpr int kAskChangeDimensions = 10065;
constexpr int kAreaTooSmall = 10025;
constexpr int kListDamaged = 10344;

// Makes a name fit for one line of the list file: a tab or line break inside it would be read as a
// separator, so each becomes a space, and the result is cut to 31 characters. "A<tab>B" becomes "A
// B". StoreDefinition compares names in this same form, so a name finds its row again after a save
// and a load.
std::string NameField(std::string name)
{
    for (char& c : name)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return name.substr(0, 31);
}

std::string ProgramName()
{
    const std::string name = platform::ResText(10051);
    return name.empty() ? kMarkerSettingsSection : name;
}

// The area the pieces take on the marker with that many plies.
double PieceAreaWithPlies(int plies)
{
    // The ply count is swapped in the shared marker for the length of the call and put back
    // afterwards, so that the area can be asked for a count the user has not yet confirmed.
    // Nothing may return between the two assignments, or the marker would keep the trial count.
    MarkerState& m = Marker();
    const int kept = m.FabricLayers;
    m.FabricLayers = plies;
    const double area = TotalPieceArea(-1, -1, false);
    m.FabricLayers = kept;
    return area;
}

void WriteFlag(const char* key, bool on)
{
    platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, key, on ? "1" : "0");
}

}  // namespace

std::string MarkerListPath()
{
    return (std::filesystem::path(platform::WindowsDirectory()) / "MarkerDeffs.mrk").string();
}

bool LoadMarkerList(const std::string& path, std::vector<MarkerListRow>& rows, std::string* error)
{
    rows.clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    const std::optional<std::string> text = platform::ReadWholeFile(path, kMaxListBytes);
    // Every failure goes through here, so rows already read are dropped and the caller never gets
    // half a list. The error pointer may be null.
    auto damaged = [&](const std::string& why) {
        rows.clear();
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (!text)
        return damaged("cannot be read");
    if (text->empty())
        return true;
    std::istringstream in(*text);
    std::string line;
    if (!std::getline(in, line) || line != kListHeader)
        return damaged("is no list of marker definitions");
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty())
            continue;
        // Two tabs are required: the width stands before the first, the length between them, and
        // all that follows the second is the name, which may be empty. When the first tab is
        // missing, b is set to npos as well, so a single test covers both.
        const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos || static_cast<int>(rows.size()) >= kMaxListRows)
            return damaged("line " + std::to_string(number) + " is damaged");
        MarkerListRow row;
        char* end = nullptr;
        const std::string w = line.substr(0, a), l = line.substr(a + 1, b - a - 1);
        // The number must fill its whole field. An end pointer still at the start means no number
        // was found, one not at the terminator means text follows it, as in "150cm", and isfinite
        // turns down "inf" and "nan", which strtod accepts.
        row.width = std::strtod(w.c_str(), &end);
        if (end == w.c_str() || *end != '\0' || !std::isfinite(row.width))
            return damaged("line " + std::to_string(number) + " is damaged");
        row.length = std::strtod(l.c_str(), &end);
        if (end == l.c_str() || *end != '\0' || !std::isfinite(row.length))
            return damaged("line " + std::to_string(number) + " is damaged");
        row.name = line.substr(b + 1);
        rows.push_back(std::move(row));
    }
    return true;
}

bool SaveMarkerList(const std::string& path, const std::vector<MarkerListRow>& rows)
{
    std::string text = std::string(kListHeader) + "\n";
    char numbers[96];
    for (const MarkerListRow& r : rows) {
        // Six decimals are written, so a width of 150 and a length of 300 give "150.000000", a
        // tab, "300.000000", a tab and the name. This order must stay the one LoadMarkerList
        // reads.
        std::snprintf(numbers, sizeof numbers, "%.6f\t%.6f\t", r.width, r.length);
        text += numbers + NameField(r.name) + "\n";
    }
    return platform::WriteFileAtomically(path, text);
}

void StoreDefinition(std::vector<MarkerListRow>& rows, double width, double length, const std::string& name)
{
    // The name is brought to its stored form before the search; a raw name with a tab or more than
    // 31 characters would never match and would add a new row each time. An empty name is a key
    // like the others, so unnamed definitions share one row.
    const std::string key = NameField(name);
    for (MarkerListRow& r : rows)
        if (r.name == key) {
            r.width = width;
            r.length = length;
            return;
        }
    rows.push_back({width, length, key});
}

int ShownFoldKind(int foldKind, int plies)
{
    // Kind 3 with 2 plies stays 3, kind 4 with 3 plies falls back to 1, and kind 7 with 4 plies is
    // shown as 4.
    if (foldKind < 2 || plies < 2 || (foldKind > 3 && plies < 4))
        return 1;
    return std::min(foldKind, 4);
}

CMarkerDefinitionDlg::CMarkerDefinitionDlg(platform::Window* parent, platform::ResModule resources,
                                           bool batchRunning)
    : CLumDialog(IddMarkerDefinition, parent, 0, std::move(resources)), m_batchRunning(batchRunning)
{}

// A field still showing the text it was filled with stands for the length it was filled
// from, not for that text read back: feet, yards and metres show four places, coarser
// than the sheet is kept in, and OK would move a sheet nobody changed.
double CMarkerDefinitionDlg::ReadLength(int item)
{
    // The typed number is in the user's unit and the factor turns it into centimetres; with a
    // factor of 100, 1.5 becomes 150. That product counts only if the field's text has changed
    // since ShowLength filled it.
    double value = 0.0;
    ReadRealField(*this, item, &value);
    return m_shown.Value(*this, item, value * GetLinearUnitFactor());
}

void CMarkerDefinitionDlg::ShowLength(int item, double cm)
{
    // The field is filled first and recorded second, because m_shown pairs the text now in the
    // field with the exact centimetres. A length written without the second call would later be
    // read back rounded.
    ShowMeasureInField(*this, cm, item, MeasureLength);
    m_shown.Wrote(*this, item, cm);
}

void CMarkerDefinitionDlg::FillList()
{
    platform::Window* list = GetDlgItem(IdcDefList);
    if (list == nullptr)
        return;
    // Items are built in the order of m_rows, and ApplyRow uses the selected index directly on
    // m_rows, so the list must not be sorted or filtered on its own. Each item's tab-separated
    // parts follow the column order: width, length, name.
    std::vector<std::string> items;
    for (const MarkerListRow& r : m_rows)
        items.push_back(MeasureText(r.width, MeasureLength) + "\t" + MeasureText(r.length, MeasureLength) +
                        "\t" + r.name);
    // Headed by the fields' own labels, so that a width is not read as a length.
    list->SetGridColumns({GetDlgItemText(505), GetDlgItemText(506), GetDlgItemText(20002)}, {80, 80, 120});
    list->SetItems(std::move(items));
}

bool CMarkerDefinitionDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    FormatUnitLabel(this, 4476, 1);
    FormatUnitLabel(this, 704, 1);
    FormatUnitLabel(this, 20005, 0);
    std::string error;
    if (!LoadMarkerList(MarkerListPath(), m_rows, &error)) {
        // A damaged list is shown empty and kept as it is: OK does not write over it.
        m_listDamaged = true;
        char text[1024];
        std::snprintf(text, sizeof text, platform::ResText(kListDamaged).c_str(), MarkerListPath().c_str(),
                      error.c_str());
        platform::ShowMessage(text, ProgramName(), platform::MB_OK | platform::MB_ICONWARNING);
    }
    FillList();

    const MarkerState& m = Marker();
    const NestingWindowValues& w = m.NestingWindow;
    double length = 0, width = 0, left = 0, right = 0, down = 0, up = 0;
    // A window that holds no area (the sheet set without one) shows as no margins on
    // the whole sheet, not as margins that would be refused on OK.
    if (IsMarkerDefined() && !(w.x1 > w.x0 && w.y1 > w.y0)) {
        length = m.MarkerLength;
        width = m.MarkerWidth;
    } else if (IsMarkerDefined()) {
        // With the waste margins in use the fields show the working area, otherwise the full
        // sheet. A sheet 300 long with x0 = 2 and x1 = 295 shows length 293, left 2 and right 5
        // when active, and length 300 with the same margins when not.
        length = w.active ? w.x1 - w.x0 : m.MarkerLength;
        width = w.active ? w.y1 - w.y0 : m.MarkerWidth;
        left = w.x0;
        right = m.MarkerLength - w.x1;
        down = w.y0;
        up = m.MarkerWidth - w.y1;
    } else {
        const std::string sheet =
            platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection, "LastSheet", "");
        float v[6] = {};
        const int n =
            std::sscanf(sheet.c_str(), "%f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        // The line holds length, width, left, right, down and up, as OnOK writes it. Fewer than
        // two numbers leave all fields at zero, and two to five give the sheet without margins.
        // The stored size is the whole sheet, so the margins come off while the waste is in use:
        // "300 150 2 5 1 1" then shows 293 by 148.
        if (n >= 2) {
            if (n == 6) {
                left = v[2];
                right = v[3];
                down = v[4];
                up = v[5];
            }
            length = v[0] - (w.active ? left + right : 0.0);
            width = v[1] - (w.active ? down + up : 0.0);
        }
    }
    ShowLength(IdcDefLength, length);
    ShowLength(IdcDefWidth, width);
    ShowLength(IdcDefLeft, left);
    ShowLength(IdcDefRight, right);
    ShowLength(IdcDefDown, down);
    ShowLength(IdcDefUp, up);
    // The area field shows the pieces for a single ply, whatever the marker's ply count is; OnOK
    // does its own check with the plies typed.
    ShowMeasureInField(*this, PieceAreaWithPlies(1), IdcDefPiecesArea, MeasureArea);
    SetDlgItemText(IdcDefName, MarkerFile().MarkerName);
    SetDlgItemText(IdcDefMaterials, MarkerFile().MarkerMaterialName);
    SetDlgItemText(IdcDefPlies, std::to_string(m.FabricLayers));

    // The fold shown is corrected for the plies; the marker keeps its own until OK.
    const int fold = ShownFoldKind(m.FoldConfiguration, m.FabricLayers);
    // The four fold buttons have consecutive ids starting at IdcDefSingle, and fold kinds run from
    // 1 to 4, so button i stands for kind i + 1. OnPliesChanged and OnOK count on the same
    // numbering.
    for (int i = 0; i < 4; ++i)
        CheckDlgButton(IdcDefSingle + i, fold == i + 1 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    const bool bothSides = platform::GetProfileString(platform::kVelmoraIni, kMarkerSettingsSection,
                                                      "AutoBothSidesFolding", "1") != "0";
    CheckDlgButton(IdcDefBothSides, bothSides ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // This comes after the fold buttons are set, because EnableFolds reads them to decide whether
    // the both-sides box can be used.
    EnableFolds(m.FabricLayers);

    const bool several = MarkerFile().NumberOfMarkers > 1;
    GetDlgItem(IdcDefMarkerCountLabel)->ShowWindow(several ? platform::SW_SHOW : platform::SW_HIDE);
    GetDlgItem(IdcDefMarkerCount)->ShowWindow(several ? platform::SW_SHOW : platform::SW_HIDE);
    SetDlgItemText(IdcDefMarkerCount, std::to_string(MarkerFile().NumberOfMarkers));

    // Remembers which meaning the length and width fields now have. OnUseWasteField converts them
    // only when the box differs from this value.
    m_useWaste = w.active != 0;
    CheckDlgButton(IdcDefUseWaste, m_useWaste ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    GetDlgItem(IdcDefUseWaste)->EnableWindow(!m_batchRunning);
    return true;
}

void CMarkerDefinitionDlg::EnableFolds(int plies)
{
    // Single, Faced and Tubular need at least two plies and Folded at least four, so with 3 plies
    // only Folded is disabled. The both-sides box depends on the checked fold, not on the plies,
    // so this must run again whenever either changes.
    for (int id : {IdcDefSingle, IdcDefFaced, IdcDefTubular})
        GetDlgItem(id)->EnableWindow(plies > 1);
    GetDlgItem(IdcDefFolded)->EnableWindow(plies > 3);
    GetDlgItem(IdcDefBothSides)
        ->EnableWindow(IsDlgButtonChecked(IdcDefTubular) == platform::BST_CHECKED ||
                       IsDlgButtonChecked(IdcDefFolded) == platform::BST_CHECKED);
}

void CMarkerDefinitionDlg::OnPliesChanged()
{
    int ok = 0;
    const int plies = ReadIntField(*this, IdcDefPlies, &ok, false);
    // While the user is typing, the field may be empty or unreadable; the fold is then left alone
    // until a count of at least 1 stands there.
    if (!ok || plies < 1)
        return;
    // A fold the new count cannot carry goes back to Single: any fold below two plies, and Folded
    // below four. The loop clears the other three buttons as well, so exactly one stays checked.
    if (plies < 2 || (plies < 4 && IsDlgButtonChecked(IdcDefFolded) == platform::BST_CHECKED))
        for (int i = 0; i < 4; ++i)
            CheckDlgButton(IdcDefSingle + i, i == 0 ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    EnableFolds(plies);
}

void CMarkerDefinitionDlg::OnUseWasteField()
{
    const bool checked = IsDlgButtonChecked(IdcDefUseWaste) == platform::BST_CHECKED;
    // A repeated notification without a change must stop here, or the margins would be taken off
    // or added a second time.
    if (checked == m_useWaste)
        return;
    m_useWaste = checked;
    const double length = ReadLength(IdcDefLength), width = ReadLength(IdcDefWidth);
    // Here across is the sum taken from the length and along the sum taken from the width. With
    // length 300, left 2 and right 5, checking the box shows 293, and clearing it shows 300 again,
    // so the sheet itself keeps its size.
    const double across = ReadLength(IdcDefLeft) + ReadLength(IdcDefRight);
    const double along = ReadLength(IdcDefDown) + ReadLength(IdcDefUp);
    ShowLength(IdcDefLength, checked ? length - across : length + across);
    ShowLength(IdcDefWidth, checked ? width - along : width + along);
}

void CMarkerDefinitionDlg::OnAddMaterial()
{
    const std::string add = GetDlgItemText(IdcDefMaterialCombo);
    std::string now = GetDlgItemText(IdcDefMaterials);
    // Materials are joined by a comma without a space: "Cotton" followed by "Lining" gives
    // "Cotton,Lining".
    SetDlgItemText(IdcDefMaterials, now.empty() ? add : now + "," + add);
}

void CMarkerDefinitionDlg::ApplyRow()
{
    const int row = GetDlgItem(IdcDefList)->GetCurSel();
    // With no row selected the index is negative and nothing happens. Otherwise only the three
    // fields are filled; the marker does not change before OK.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const MarkerListRow& r = m_rows[static_cast<size_t>(row)];
    SetDlgItemText(IdcDefName, r.name);
    ShowLength(IdcDefWidth, r.width);
    ShowLength(IdcDefLength, r.length);
}

bool CMarkerDefinitionDlg::OnCommand(int id, int code)
{
    switch (id) {
    case IdcDefSingle:
    case IdcDefFaced:
    case IdcDefTubular:
    case IdcDefFolded: {
        int ok = 0;
        const int plies = ReadIntField(*this, IdcDefPlies, &ok, false);
        // An unreadable or non-positive ply count falls back to the marker's own, so the buttons
        // still get a sensible state while the field is being edited.
        EnableFolds(ok && plies > 0 ? plies : Marker().FabricLayers);
        return true;
    }
    case IdcDefPlies:
        if (code == platform::EN_CHANGE)
            OnPliesChanged();
        return true;
    case IdcDefUseWaste: OnUseWasteField(); return true;
    case IdcDefAddMaterial: OnAddMaterial(); return true;
    case IdcDefApply: ApplyRow(); return true;
    default: return CLumDialog::OnCommand(id, code);
    }
}

void CMarkerDefinitionDlg::OnOK()
{
    MarkerState& m = Marker();
    double length = ReadLength(IdcDefLength), width = ReadLength(IdcDefWidth);
    // A missing or near-zero size is refused without a message and the dialog stays open. All
    // refusals in this method come before the first write to the marker, so a return leaves it as
    // it was.
    if (length < 0.001 || width < 0.001)
        return;
    const double left = ReadLength(IdcDefLeft), right = ReadLength(IdcDefRight);
    const double down = ReadLength(IdcDefDown), up = ReadLength(IdcDefUp);
    const bool useWaste = IsDlgButtonChecked(IdcDefUseWaste) == platform::BST_CHECKED;
    // With the waste in use the fields held the working area, so the margins are added back; from
    // here on length and width mean the whole sheet.
    if (useWaste) {
        length += left + right;
        width += down + up;
    }
    // A sheet past what a marker file holds is refused here: taken, its pieces could be
    // placed where no file can keep them and the marker could not be saved.
    const struct {
        const char* name;
        double cm;
    } sides[] = {{"length", length}, {"width", width}};
    // The test is written as a negated "at most", so a value that is not a number, for which every
    // comparison is false, is refused too.
    for (const auto& side : sides)
        if (!(side.cm <= kMaxMarkerFileReach)) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "The marker %s (%g cm) is beyond the longest a marker file holds (%g cm).",
                          side.name, side.cm, kMaxMarkerFileReach);
            platform::ShowMessage(text, ProgramName(), platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
    // The waste margins must leave a working area inside the sheet: a negative margin
    // would put the nesting window outside the sheet, and margins that meet or cross
    // would turn it inside out (nested into or saved, it holds no piece).
    const struct {
        const char* first;
        double a;
        const char* second;
        double b;
        const char* side;
        double cm;
    } pairs[] = {{"left", left, "right", right, "length", length},
                 {"bottom", down, "top", up, "width", width}};
    // At least 0.001 cm must remain between the margins. On a length of 10, margins 4 and 6 fail,
    // since 10 is more than 9.999, while zero margins pass. These checks apply even when the waste
    // box is clear, because the margins are stored either way.
    for (const auto& p : pairs)
        if (p.a < 0.0 || p.b < 0.0 || !(p.a + p.b <= p.cm - 0.001)) {
            char text[300];
            if (p.a < 0.0 || p.b < 0.0)
                std::snprintf(text, sizeof text,
                              "The waste margins %s (%g cm) and %s (%g cm) may not be negative.", p.first,
                              p.a, p.second, p.b);
            else
                std::snprintf(text, sizeof text,
                              "The waste margins %s (%g cm) and %s (%g cm) leave no working area "
                              "on the marker %s (%g cm).",
                              p.first, p.a, p.second, p.b, p.side, p.cm);
            platform::ShowMessage(text, ProgramName(), platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
    // The question comes only when pieces are on the marker and the sheet really changes: hypot
    // joins both differences, and up to 0.001 cm counts as unchanged. Any answer but Yes leaves
    // the dialog open.
    if (m.Items.count > 0 && std::hypot(length - m.MarkerLength, width - m.MarkerWidth) > 0.001 &&
        platform::ShowMessage(platform::ResText(kAskChangeDimensions), ProgramName(),
                              platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    int ok = 0;
    const int typed = ReadIntField(*this, IdcDefPlies, &ok, false);
    const int plies = ok && typed > 0 ? typed : m.FabricLayers;
    const double area = PieceAreaWithPlies(plies);
    // The comparison is in square centimetres and only the text is converted to the user's unit.
    // This is a warning, not a refusal: OK goes on with a sheet smaller than its pieces.
    if (length * width < area) {
        char text[256];
        std::snprintf(text, sizeof text, platform::ResText(kAreaTooSmall).c_str(),
                      length * width / GetAreaUnitFactor(), area / GetAreaUnitFactor());
        if (platform::ShowMessage(text, ProgramName(), platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
            platform::IDOK)
            return;
    }
    SetField(MarkerFile().MarkerName, GetDlgItemText(IdcDefName).substr(0, 31));
    char materials[80] = {};
    SetField(materials, GetDlgItemText(IdcDefMaterials).substr(0, 79));
    TrimNumberText(materials, 0);
    SetField(MarkerFile().MarkerMaterialName, materials);
    m.MarkerLength = length;
    m.MarkerWidth = width;
    // The nesting window is kept in sheet coordinates, so right and up are turned into positions:
    // a length of 300 with right 5 gives x1 = 295. OnInitDialog does the reverse.
    m.NestingWindow.x0 = left;
    m.NestingWindow.x1 = length - right;
    m.NestingWindow.y0 = down;
    m.NestingWindow.y1 = width - up;
    if (plies != m.FabricLayers || static_cast<int>(useWaste) != m.NestingWindow.active) {
        // The new plies and waste flag are stored before the layers are normalized and the
        // instances counted, so that both calls work on the new values.
        m.FabricLayers = plies;
        m.NestingWindow.active = useWaste ? 1 : 0;
        NormalizeItemLayers(0);
        CountAllPlacedInstances(1);
    }
    // Below two plies the fold is Single whatever button is checked. Otherwise the loop looks at
    // the other three, and finding none leaves 1.
    int fold = 1;
    if (plies >= 2)
        for (int i = 1; i < 4; ++i)
            if (IsDlgButtonChecked(IdcDefSingle + i) == platform::BST_CHECKED)
                fold = i + 1;
    m.FoldConfiguration = fold;
    WriteFlag("AutoBothSidesFolding", IsDlgButtonChecked(IdcDefBothSides) == platform::BST_CHECKED);
    // The placed pieces are fitted to the new sheet and the board shows all of it.
    FitItemsToMarker(0, 1);

    char sheet[256];
    std::snprintf(sheet, sizeof sheet, "%.4f %.4f %.4f %.4f %.4f %.4f", m.MarkerLength, m.MarkerWidth,
                  m.NestingWindow.x0, m.MarkerLength - m.NestingWindow.x1, m.NestingWindow.y0,
                  m.MarkerWidth - m.NestingWindow.y1);
    platform::WriteProfileString(platform::kVelmoraIni, kMarkerSettingsSection, "LastSheet", sheet);
    if (MarkerFile().MarkerName[0] != '\0') {
        // The order here is width, then length, the opposite of "LastSheet" above. The marker's
        // name is the key, so an unnamed marker writes no entry.
        std::snprintf(sheet, sizeof sheet, "%.4f %.4f", m.MarkerWidth, m.MarkerLength);
        platform::WriteProfileString(platform::kVelmoraIni, "Sheets", MarkerFile().MarkerName, sheet);
    }
    WriteFlag("UseMargin", useWaste);
    SetNestingWorldStale(1);
    m.MarkerModified = 1;
    NoteBoardChanged();

    if (!m_listDamaged) {
        // The row gets the full sheet size, margins included. The result of the save is not looked
        // at, so a list that cannot be written does not keep the dialog open.
        StoreDefinition(m_rows, width, length, MarkerFile().MarkerName);
        SaveMarkerList(MarkerListPath(), m_rows);
    }
    EndDialog(platform::IDOK);
}

}  // namespace laymor

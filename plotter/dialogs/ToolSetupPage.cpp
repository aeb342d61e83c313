/*
 * Shows and stores the tools of one plot device in a grid: seven fixed tools, then a row for each
 * special tool name, with head, line type and dash lengths. ShowDevice loads the grid from the
 * device's state file, or from defaults when that cannot be used, and fills the special rows from
 * the stored tool file. SaveTools turns the rows into tools, stores them, and then writes the
 * state of the fixed rows. The device's line type table decides how many columns there are and
 * which line type positions are valid, so it must be set before any cell is loaded.
 */
#include "plotter/dialogs/ToolSetupPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "misc/ComboItemList.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "plotter/dialogs/PlotDialogUtils.h"
#include "plotter/dialogs/PlotterSettingsDlg.h"
#include "plotter/job/DeviceCodes.h"
#include "plotter/job/PlotTools.h"

namespace {

using Kind = platform::CellGrid::CellKind;

constexpr int kMenuColour = 4;
// The state file holds rows 0 to 7 of at most five columns: anything far beyond is no
// state file of this page.
constexpr size_t kMaxStateBytes = size_t(1) << 16;
// The first string in a state file. LoadState refuses a file that starts otherwise, so a changed
// layout needs a new value here or old files would be misread.
constexpr const char* kStateMagic = "TSG1";

// The label is the resource id of the tool's name, and name is the built-in text for when the
// resource gives none. The remaining members are head names, chosen by the kind of device.
struct FixedTool {
    int label;
    const char* name;
    const char* gerber;  // preset and default of the Gerber cutters
    const char* tagged;  // preset of the tagged-text cutter
    const char* taggedDefault;
    int number;  // default of every other device
};

// The order is part of the stored data: entry i is grid row i + 1, and BuildTools gives that row
// number to the tool. ResetToDefaults also relies on rows 4 to 6 being the drills and the punch.
constexpr FixedTool kFixedTools[CToolSetupGrid::FixedRows] = {
    {10224, "Cut", "M14", "<CUTME>", "CUTME", 250},
    {10225, "Cut Internal", "M14", "<DRAG >", "DRAG", 260},
    {10226, "Draw", "D1", "<PENME>", "PENME", 299},
    {10227, "Drill", "M43", "<DRILL>", "DRILL", 275},
    {10228, "Aux.Drill", "M44", "<DRILL>", "DRILL", 278},
    {10229, "Punch", "M68", "<PUNCH>", "PUNCH", 270},
    {10230, "Sew", "D1", "<PENME>", "PENME", 290},
};

struct ColumnTitle {
    int id;
    const char* text;
};
// The place in this table is the column number, beginning with the tool name in column 0.
constexpr ColumnTitle kTitles[] = {
    {10244, "Tools"},       {10240, "Head Number"},   {10241, "Line type"},
    {10242, "Line length"}, {10243, "Bridge length"},
};

// The resource text, else the built-in one.
std::string TextOr(int id, const char* builtIn)
{
    std::string text = PlotterString(id);
    return text.empty() ? std::string(builtIn) : text;
}

// SetHeadPresets and GetDefaultHeadName both ask this, so that the head shown for such a cutter
// and the one stored for an empty cell agree.
bool IsGerberCutter(int device)
{
    return device == kDeviceGerber || device == kDeviceCuttingEdge || device == kDeviceTakaoka ||
           device == kDeviceGerberSettings;
}

std::string FormatReal(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.13g", v);
    return text;
}

// The position a line-type cell's value names in a table of `entries` line types; the
// first line type for a value that is no position in it.
int LineTypePosition(const std::string& value, int entries)
{
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    // The whole text must be a number in range. With five entries "3" gives 3, while "5", "-1",
    // "2x" and an empty text give 0. The result is 0 for an empty table as well, so a caller that
    // indexes with it must rule that out first.
    return !value.empty() && *end == '\0' && n >= 0 && n < entries ? int(n) : 0;
}

// The state file's cell kinds.
enum StoredKind : int32_t { PlainCell = 0, LabelCell = 1, EditCell = 2, LineTypeCell = 3 };

}  // namespace

// ---- the grid -------------------------------------------------------------------------

CToolSetupGrid::CToolSetupGrid() : m_lineTypes(this, -1) { SetUndoRecording(false); }

// Each device has a state file of its own, such as "TSG12.SER" for device 12.
std::string CToolSetupGrid::StateFileOf(int device)
{
    return platform::WindowsDirectory() + "/TSG" + std::to_string(device) + ".SER";
}

// Must be called before LoadDevice: LoadState reads the file named here, whatever device it is
// given.
void CToolSetupGrid::SetStateFile(int device) { m_stateFile = StateFileOf(device); }

// The choices are the positions "0", "1" and so on in the current device's table. A cell thus
// holds a position and not a line type code; BuildTools looks up the code.
platform::CellGrid::CellStyle CToolSetupGrid::LineTypeStyle() const
{
    CellStyle style(Kind::DropList, platform::GetSysColor(kMenuColour));
    auto choices = std::make_shared<Choices>();
    for (size_t i = 0; i < m_lineTypes.Entries().size(); ++i)
        choices->items.push_back(std::to_string(i));
    style.choices = std::move(choices);
    return style;
}

// Makes cells that show text but take no input.
void CToolSetupGrid::SetLabelCells(int row1, int col1, int row2, int col2)
{
    CellStyle label(Kind::Static, platform::GetSysColor(kMenuColour));
    label.enabled = false;
    SetStyleRange(row1, col1, row2, col2, label);
}

// The window colour is more than looks: StateBytes recognises a cell opened for input by this kind
// and colour together.
void CToolSetupGrid::SetEditCells(int row1, int col1, int row2, int col2)
{
    SetStyleRange(row1, col1, row2, col2,
                  CellStyle(Kind::Edit, platform::GetSysColor(platform::COLOR_WINDOW)));
}

void CToolSetupGrid::LoadDevice(int device)
{
    m_device = device;
    // The table comes first, because both ways of filling the grid take their choices and limits
    // from it.
    m_lineTypes.SetDevice(device);
    if (!LoadState(device))
        ResetToDefaults(device);
}

void CToolSetupGrid::SetColumnsForDevice(int device)
{
    CLineTypeList list(device);
    // A device without line types keeps only the head column. Column 0 is not counted, so a count
    // of 4 means columns 0 to 4. m_noLineTypes must be set before the labels and the line type
    // cells are made.
    m_noLineTypes = list.Build() == 0;
    SetColCount(m_noLineTypes ? 1 : 4);
}

void CToolSetupGrid::SetLabels()
{
    for (int r = 1; r <= FixedRows && r <= GetRowCount(); ++r)
        SetValueRange(r, 0, TextOr(kFixedTools[r - 1].label, kFixedTools[r - 1].name));
    const int last = m_noLineTypes ? 1 : 4;
    for (int c = 0; c <= last; ++c)
        SetValueRange(0, c, TextOr(kTitles[c].id, kTitles[c].text));
    CellStyle title(Kind::Header, platform::GetSysColor(kMenuColour));
    SetStyleRange(0, 0, 0, last, title);
}

// Reads the list anew at each call, so names changed since the last load are picked up.
std::vector<std::string> CToolSetupGrid::GetSpecialToolNames()
{
    CComboItemList list;
    list.Load(LIST_TOOL_NAME);
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        if (const CComboItem* item = list.GetComboItem(i))
            names.push_back(item->m_name);
    return names;
}

void CToolSetupGrid::AddSpecialToolNameRows()
{
    const std::vector<std::string> names = GetSpecialToolNames();
    if (names.empty())
        return;
    // Special tools follow the fixed ones: with three names they take rows 8, 9 and 10.
    InsertRows(FixedRows + 1, int(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetValueRange(FixedRows + 1 + int(i), 0, names[i]);
}

// Builds the grid from nothing: fixed tools, special tool names, line type 0 where lines are
// drawn, closed length cells and the head presets. No file is written, and the special rows get a
// name but no head.
void CToolSetupGrid::ResetToDefaults(int device)
{
    SetColCount(0);
    SetRowCount(0);
    SetColCount(4);
    SetRowCount(FixedRows);
    SetColumnsForDevice(device);
    SetLabelCells(1, 0, FixedRows, 0);
    SetLabels();
    AddSpecialToolNameRows();
    // Taken after the special rows are in, so that these get line type cells too.
    const int last = GetRowCount();
    if (!m_noLineTypes) {
        SetStyleRange(1, LineTypeCol, last, LineTypeCol, LineTypeStyle());
        for (int r = 1; r <= last; ++r)
            SetValueRange(r, LineTypeCol, "0");
        // Drills and punches draw no lines.
        SetLabelCells(4, LineTypeCol, 6, BridgeLengthCol);
        for (int r = 4; r <= 6; ++r)
            for (int c = LineTypeCol; c <= BridgeLengthCol; ++c)
                SetValueRange(r, c, "");
        // The length cells of every row start closed and empty, in keeping with the line type 0
        // just set.
        SetLabelCells(1, LineLengthCol, last, BridgeLengthCol);
        for (int r = 1; r <= last; ++r)
            for (int c = LineLengthCol; c <= BridgeLengthCol; ++c)
                SetValueRange(r, c, "");
    }
    SetHeadPresets(device);
    FitColumns();
}

// Fills the heads of the fixed tools for cutters with set head names and does nothing for other
// devices. ShowDevice calls it after loading, so for these cutters the presets replace the heads
// from the state file.
void CToolSetupGrid::SetHeadPresets(int device)
{
    if (device != kDeviceEastman && !IsGerberCutter(device))
        return;
    for (int r = 1; r <= FixedRows && r <= GetRowCount(); ++r)
        SetValueRange(r, HeadCol,
                      device == kDeviceEastman ? kFixedTools[r - 1].tagged : kFixedTools[r - 1].gerber);
    // These heads cannot be changed by the user; those of the tagged-text cutter stay open for
    // input.
    if (device != kDeviceEastman)
        SetLabelCells(1, HeadCol, FixedRows, HeadCol);
}

// Adds the special tools below the fixed rows when a state file was loaded, since that file leaves
// them out. The name list decides which rows there are, and the stored tools are matched by name.
// A stored tool whose name has left the list gets no row, and so is not among the tools BuildTools
// makes.
void CToolSetupGrid::AddSpecialToolRows(int device)
{
    CPlotToolArray tools;
    tools.Load(device);
    const std::vector<std::string> names = GetSpecialToolNames();
    if (names.empty())
        return;
    const int first = FixedRows + 1;
    InsertRows(first, int(names.size()));
    const int last = first + int(names.size()) - 1;
    if (!m_noLineTypes) {
        SetStyleRange(first, LineTypeCol, last, LineTypeCol, LineTypeStyle());
        SetLabelCells(first, LineLengthCol, last, BridgeLengthCol);
    }
    const int entries = int(m_lineTypes.Entries().size());
    for (size_t i = 0; i < names.size(); ++i) {
        const int row = first + int(i);
        SetValueRange(row, 0, names[i]);
        const CPlotTool* tool = tools.GetToolByName(names[i]);
        // A name without a stored tool keeps an empty head, and its empty line type counts as 0.
        if (!tool)
            continue;
        SetValueRange(row, HeadCol, tool->GetHeadName());
        if (m_noLineTypes)
            continue;
        // A tool file written while the device's table was longer must not point past it.
        const int lineType = tool->GetLineTypeNumber();
        SetValueRange(row, LineTypeCol, std::to_string(lineType >= 0 && lineType < entries ? lineType : 0));
        // A negative dash type is the one whose lengths are kept with the tool, so only then are
        // the length cells opened and filled.
        if (tool->GetDashType() < 0) {
            SetEditCells(row, LineLengthCol, row, BridgeLengthCol);
            SetValueRange(row, LineLengthCol, FormatReal(tool->GetDashParam().lineLength));
            SetValueRange(row, BridgeLengthCol, FormatReal(tool->GetDashParam().bridgeLength));
        }
    }
}

void CToolSetupGrid::FitColumns()
{
    for (int c = 0; c <= GetColCount(); ++c) {
        // Counted from at least four characters, so the narrowest column is 4 * 8 + 16 = 48 wide;
        // a longest text of 11 characters gives 104.
        size_t longest = 4;
        for (int r = 0; r <= GetRowCount(); ++r)
            longest = std::max(longest, GetValueRowCol(r, c).size());
        SetColWidth(c, c, int(longest) * 8 + 16);
    }
}

// Writes the mark, the row and column counts, then kind and text of each cell, row by row.
// LoadState reads in exactly this order, so the two must change together.
std::string CToolSetupGrid::StateBytes() const
{
    CComboArchive ar;
    ar.WriteString(kStateMagic);
    // Special tool rows are left out; AddSpecialToolRows rebuilds them from the tool file.
    const int rows = std::min(GetRowCount(), FixedRows);
    // The counts include the title row and the name column: seven tools and four columns are
    // stored as 8 and 5.
    ar.WriteCount(uint32_t(rows + 1));
    ar.WriteCount(uint32_t(GetColCount() + 1));
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= GetColCount(); ++c) {
            const CellStyle style = GetStyle(r, c);
            int32_t kind = PlainCell;
            if (style.kind == Kind::DropList)
                kind = LineTypeCell;
            else if (style.kind == Kind::Static)
                kind = LabelCell;
            else if (style.kind == Kind::Edit &&
                     style.interior == platform::GetSysColor(platform::COLOR_WINDOW))
                kind = EditCell;
            // The title row is stored as plain cells, since SetLabels gives it its style again
            // after loading.
            ar.WriteInt32(r == 0 ? PlainCell : kind);
            ar.WriteString(GetValueRowCol(r, c));
        }
    return ar.Bytes();
}

int CToolSetupGrid::SaveState() const
{
    return platform::WriteFileAtomically(m_stateFile, StateBytes()) ? 1 : 0;
}

// Returns 0 for a file that is absent, too large, cut short or of another form, and LoadDevice
// then uses the defaults. The file is read completely into cells before the grid is touched, so a
// bad file cannot leave the grid half filled.
int CToolSetupGrid::LoadState(int device)
{
    const auto bytes = platform::ReadWholeFile(m_stateFile, kMaxStateBytes);
    if (!bytes)
        return 0;
    struct StoredCell {
        int32_t kind;
        std::string value;
    };
    std::vector<std::vector<StoredCell>> cells;
    try {
        CComboArchive ar(*bytes);
        if (ar.ReadString() != kStateMagic)
            return 0;
        const uint32_t rows = ar.ReadCount(), cols = ar.ReadCount();
        // Checked before memory is set aside for the cells, so damaged counts cannot ask for more
        // than 64 rows of 5.
        if (rows == 0 || rows > 64 || cols == 0 || cols > 5)
            return 0;
        cells.assign(rows, std::vector<StoredCell>(cols));
        for (auto& row : cells)
            for (StoredCell& cell : row) {
                cell.kind = ar.ReadInt32();
                cell.value = ar.ReadString();
            }
    } catch (const CComboArchiveError&) {
        return 0;
    }
    SetColCount(0);
    SetRowCount(0);
    // The stored counts include row 0 and column 0 and the grid's do not, so 8 and 5 become 7 and
    // 4.
    SetColCount(int(cells[0].size()) - 1);
    SetRowCount(int(cells.size()) - 1);
    const int entries = int(m_lineTypes.Entries().size());
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) {
            const StoredCell& cell = cells[r][c];
            const int row = int(r), col = int(c);
            std::string value = cell.value;
            switch (cell.kind) {
            case LabelCell: SetLabelCells(row, col, row, col); break;
            case EditCell: SetEditCells(row, col, row, col); break;
            case LineTypeCell: {
                SetStyleRange(row, col, row, col, LineTypeStyle());
                // A value the device's table does not reach shows its first line type.
                value = std::to_string(LineTypePosition(value, entries));
                break;
            }
            // Plain cells and unknown kinds keep the style the grid gives them.
            default: break;
            }
            SetValueRange(row, col, value);
        }
    // The columns follow the device's present line type table and not the number found in the
    // file.
    SetColumnsForDevice(device);
    if (GetRowCount() == FixedRows)
        SetLabels();
    else
        ResetToDefaults(device);
    AddSpecialToolRows(device);
    FitColumns();
    return 1;
}

// Devices with numbered heads need a number above 0 at the start of the text: "12" passes, "0" and
// "A3" are refused with a message. An empty head passes, because BuildTools puts the default in
// its place.
int CToolSetupGrid::CheckHeadNumber(const std::string& head, int device)
{
    if (DeviceAllowsNamedHeads(device) || head.empty() || std::atoi(head.c_str()) > 0)
        return 1;
    platform::MessageBox(Control(), DeviceDisplayName(device) + " format must have numeric head numbers only",
                         "", platform::MB_OK);
    return 0;
}

// Makes one tool from each row, in row order. It stops with a message at the first bad entry and
// returns false; the array then holds just the rows before it, so the caller must not store it.
bool CToolSetupGrid::BuildTools(int device, CPlotToolArray& tools)
{
    CLineTypeList table(device);
    table.Build();
    const auto& entries = table.Entries();
    for (int r = 1; r <= GetRowCount(); ++r) {
        const std::string typed = GetValueRowCol(r, HeadCol);
        if (!CheckHeadNumber(typed, device))
            return false;
        CPlotTool tool;
        tool.SetToolName(GetValueRowCol(r, 0), false);
        const std::string head = platform::Trim(typed);
        if (head.empty()) {
            // An empty head means the tool's default, for instance "250" for row 1 on a device
            // with plain numbers. Line type and lengths are not taken from such a row. For a
            // special tool the default is itself empty.
            tool.SetHeadName(device, CtoolSetupGridDlg::GetDefaultHeadName(device, r));
        } else {
            tool.SetHeadName(device, head);
            if (!entries.empty()) {
                // The table of the device the tools are stored for decides.
                const int position = LineTypePosition(GetValueRowCol(r, LineTypeCol), int(entries.size()));
                tool.SetLineTypeNumber(position);
                // The position is inside the table here: the table is not empty, and
                // LineTypePosition turns anything out of range into 0.
                tool.SetDashType(entries[size_t(position)].code);
                // An empty length is 0; any other text must be a number.
                double lengths[2] = {0, 0};
                for (int i = 0; i < 2; ++i) {
                    const std::string text = GetValueRowCol(r, i == 0 ? LineLengthCol : BridgeLengthCol);
                    if (!platform::Trim(text).empty() && !platform::ReadDecimal(text, lengths[i])) {
                        platform::MessageBox(Control(), PlotterString(38), "", platform::MB_OK);
                        return false;
                    }
                }
                tool.SetDashLineLength(lengths[0]);
                tool.SetDashBridgeLength(lengths[1]);
            }
        }
        // The row number goes with the tool: 1 to 7 for the fixed tools, 8 and up for the special
        // ones.
        tool.SetInternalTool(r);
        tools.Add(tool);
    }
    return true;
}

void CToolSetupGrid::OnModifyCell(int row, int col)
{
    // Rows whose line type cell is a label, such as the drills and the punch, have no choice to
    // follow up.
    if (col != LineTypeCol || m_noLineTypes || GetStyle(row, col).kind != Kind::DropList)
        return;
    m_lineTypes.OnListChoice(row,
                             LineTypePosition(GetValueRowCol(row, col), int(m_lineTypes.Entries().size())));
}

// ---- the page -------------------------------------------------------------------------

CtoolSetupGridDlg::CtoolSetupGridDlg(PlttrSettings* owner)
    : platform::PropertyPage(TemplateId), m_owner(owner)
{}

// A page without an owner works on device 0.
int CtoolSetupGridDlg::Device() const { return m_owner ? m_owner->SelectedDevice() : 0; }

bool CtoolSetupGridDlg::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    const bool listMode = PlttrSettings::UsesQMX();
    if (m_owner) {
        // File and section are settled once, when the page opens, and are the ones the dialog uses
        // for the plotter's other keys.
        m_section = m_owner->Section(listMode);
        m_settingsFile = m_owner->StoreFile();
    } else {
        m_section = "Plotter";
        m_settingsFile = platform::kVelmoraIni;
    }
    if (platform::Window* control = GetDlgItem(GridControl))
        m_grid.Attach(control);
    // Must be set before ShowDevice, which does nothing without it. The dialog may call ShowDevice
    // on a page whose window could not be made.
    m_initialised = true;
    ShowDevice();
    return true;
}

bool CtoolSetupGridDlg::OnCommand(int id, int code)
{
    if (id == ResetButton) {
        OnReset();
        return true;
    }
    if (id == GridControl) {
        m_grid.OnControlNotify(code);
        return true;
    }
    return platform::PropertyPage::OnCommand(id, code);
}

// Reloads the page for the device now selected, dropping whatever the grid held. The state file
// has to be named before LoadDevice, and the presets go on top of what was loaded. Updates are
// locked so that the steps in between are not drawn.
void CtoolSetupGridDlg::ShowDevice()
{
    if (!m_initialised)
        return;
    const int device = Device();
    m_grid.LockUpdate(true);
    m_grid.SetStateFile(device);
    m_grid.SetColCount(0);
    m_grid.SetRowCount(0);
    m_grid.LoadDevice(device);
    m_grid.SetHeadPresets(device);
    m_grid.LockUpdate(false);
    // The "Colors" value belongs to devices with numbered heads; for the others the field is
    // emptied and disabled.
    const bool numbered = !DeviceAllowsNamedHeads(device);
    SetDlgItemText(ColorsEdit,
                   numbered ? platform::GetProfileString(m_settingsFile, m_section, "Colors", "1", 79) : "");
    if (platform::Window* colours = GetDlgItem(ColorsEdit))
        colours->EnableWindow(numbered);
}

// Returns 0 after a message when an entry is refused or the tool file cannot be written, and the
// dialog then stays open. Device() is still the device the grid was loaded for, because a change
// of selection runs ShowDevice.
int CtoolSetupGridDlg::SaveTools()
{
    // The edit in progress counts.
    m_grid.TransferCurrentCell();
    const int device = Device();
    CPlotToolArray tools;
    if (!m_grid.BuildTools(device, tools))
        return 0;
    // The tool file first: the grid's state is kept only with the tools it stands for.
    if (!tools.Store(device)) {
        platform::MessageBox(
            this, "The tool file " + CPlotToolArray::GetArchiveFromType(device) + " cannot be written.", "",
            platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    m_grid.SaveState();
    // For devices with named heads ShowDevice has emptied this field, so writing it would wipe the
    // stored value.
    if (!DeviceAllowsNamedHeads(device))
        platform::WriteProfileString(m_settingsFile, m_section, "Colors", GetDlgItemText(ColorsEdit));
    platform::PropertyPage::OnOK();
    return 1;
}

// Changes the grid alone; the device's files keep their contents until SaveTools runs.
void CtoolSetupGridDlg::OnReset()
{
    m_grid.LockUpdate(true);
    m_grid.ResetToDefaults(Device());
    m_grid.LockUpdate(false);
}

// Gives the head stored for a tool whose head cell is empty. The kind is the grid row, 1 to 7; any
// other row gives an empty name. Row 4, the drill, gives "M43" for the cutters with fixed codes,
// "DRILL" for the tagged-text cutter, whose preset in the grid is "<DRILL>", and "275" for other
// devices.
std::string CtoolSetupGridDlg::GetDefaultHeadName(int device, int kind)
{
    if (kind < 1 || kind > CToolSetupGrid::FixedRows)
        return {};
    const FixedTool& t = kFixedTools[kind - 1];
    if (IsGerberCutter(device))
        return t.gerber;
    if (device == kDeviceEastman)
        return t.taggedDefault;
    return std::to_string(t.number);
}

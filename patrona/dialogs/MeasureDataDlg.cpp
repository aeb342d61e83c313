/*
 * Keeps the chosen country, size and group both in the combos and in member texts, and uses those
 * texts to find the entry again whenever a combo is refilled. A new country reloads the sizes,
 * rebuilds the grid and then moves the current cell to the chosen size's column; a new group only
 * exchanges the rows. Moving in the grid goes the other way and updates the size combo. The sizes
 * and measures lists give the meaning of the grid's columns and rows, so they must change together
 * with it. The functions at the end run the dialog and hand the choice back only when it was
 * confirmed.
 */
#include "patrona/dialogs/MeasureDataDlg.h"

#include <algorithm>
#include <utility>

#include "patrona/dialogs/GradeDialog.h"
#include "patrona/dialogs/PromptDlg.h"
#include "patrona/grading/QuorraSettings.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/ui.h"

using platform::ControlKind;

CMeasureDataDlg::CMeasureDataDlg(platform::Window* parent, int mode, std::string country, std::string size,
                                 std::string group)
    : mode(mode), country(std::move(country)), size(std::move(size)), group(std::move(group))
{
    SetOwner(parent);
    // The parameters hide the members of the same name and have been moved from by now, so the
    // members must be tested through this. Each empty text is replaced on its own by the stored
    // setting.
    if (this->country.empty())
        this->country = QuorraCountry();
    if (this->size.empty())
        this->size = QuorraSize();
    if (this->group.empty())
        this->group = QuorraGroup();
}

platform::DialogTemplate CMeasureDataDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = "Measurement tables";
    t.rect = {0, 0, 760, 470};
    AddControl(t, -1, ControlKind::Static, "Country", {10, 12, 70, 30});
    AddControl(t, CountryCombo, ControlKind::DropList, "", {75, 10, 235, 200});
    AddControl(t, -1, ControlKind::Static, "Size", {250, 12, 290, 30});
    AddControl(t, SizeCombo, ControlKind::DropList, "", {295, 10, 405, 200});
    AddControl(t, -1, ControlKind::Static, "Group", {420, 12, 470, 30});
    AddControl(t, GroupCombo, ControlKind::DropList, "", {475, 10, 635, 200});
    AddControl(t, GridId, ControlKind::Grid, "", {10, 42, 560, 420});
    AddControl(t, PictureId, ControlKind::Frame, "", {570, 42, 750, 300}, platform::kStyleOwnerDraw);
    AddControl(t, MenuButton, ControlKind::Button, "Edit >>", {450, 432, 550, 458});
    AddControl(t, CloseButton, ControlKind::Button, "Close", {560, 432, 650, 458});
    // OK lies exactly on top of the Close button. OnInitDialog hides one of the two according to
    // the mode.
    AddControl(t, platform::IDOK, ControlKind::DefButton, "OK", {560, 432, 650, 458});
    AddControl(t, platform::IDCANCEL, ControlKind::Button, "Cancel", {660, 432, 750, 458});
    return t;
}

void CMeasureDataDlg::Fill(int combo, const std::vector<std::string>& names, const std::string& current)
{
    platform::Window* box = GetDlgItem(combo);
    if (!box)
        return;
    box->SetItems(names);
    // Each entry carries its own index as item data.
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        box->SetItemData(i, i);
    // The entry of exactly that text, else one that differs in case only.
    int at = -1;
    // With the entries "eu" and "EU" and the current text "EU" this picks index 1, where a search
    // that ignores case could stop at 0. That search is only the fallback.
    for (int i = 0; i < static_cast<int>(names.size()) && at < 0; ++i)
        if (names[static_cast<size_t>(i)] == current)
            at = i;
    box->SetCurSel(at >= 0 ? at : box->FindStringExact(-1, current));
}

// Gives an empty text when the combo is missing or has no selection. The callers take that as no
// country, size or group.
std::string CMeasureDataDlg::ComboText(int combo) const
{
    const platform::Window* box = GetDlgItem(combo);
    return box && box->GetCurSel() >= 0 ? box->GetItemText(box->GetCurSel()) : std::string();
}

bool CMeasureDataDlg::OnInitDialog()
{
    const bool result = CInMemoryDialog::OnInitDialog();
    // Created after the base class has set up the dialog, because the grid attaches to controls
    // that must exist by then.
    grid = std::make_unique<CPdGrid>();
    grid->Attach(GetDlgItem(GridId));
    grid->SetSizeBoxes(false);
    grid->SetNamesEditable(mode != 0);
    grid->SetPictureWindow(GetDlgItem(PictureId));
    // The grid reports its own column numbers, while CellMoved expects an index into sizes:
    // FirstSizeColumn becomes 0, and the columns before it become negative.
    grid->onCellMoved = [this](int, int col) { CellMoved(col - CPdGrid::FirstSizeColumn); };
    grid->onCellEdited = [this](int row, int col) { StoreCell(row, col); };
    Fill(GroupCombo, GetMeasureGroups(), group);
    std::vector<std::string> countries;
    GetQuorraCountries(countries);
    Fill(CountryCombo, countries, country);
    // Fills the size combo and builds the whole grid. The group text from the constructor is used
    // as well, so no call to GroupChanged is needed.
    CountryChanged();
    auto hide = [this](int id) {
        if (platform::Window* w = GetDlgItem(id))
            w->ShowWindow(platform::SW_HIDE);
    };
    // Editing mode keeps Close and the edit menu, choosing mode keeps OK and Cancel.
    if (mode != 0) {
        hide(platform::IDOK);
        hide(platform::IDCANCEL);
        std::string title = LoadResText(EditTitleStringId, "\nEdit measurement tables");
        // Takes the part after the first line break, or the whole text when there is none. The
        // default text here just loses its leading break.
        title = title.substr(title.find('\n') == std::string::npos ? 0 : title.find('\n') + 1);
        SetWindowText(title);
    } else {
        hide(CloseButton);
        hide(MenuButton);
    }
    return result;
}

// The order matters: the grid needs the new country and sizes for its columns, and SizeChanged
// moves the current cell within the finished grid.
void CMeasureDataDlg::CountryChanged()
{
    country = ComboText(CountryCombo);
    sizes.clear();
    if (!country.empty())
        GetQuorraSizes(country, sizes);
    // Still uses the old size text, so a size that the new country also has stays chosen.
    // SizeChanged then takes over whatever the combo really selected.
    Fill(SizeCombo, sizes, size);
    RebuildGrid();
    SizeChanged();
}

// The sizes depend on the country alone, so they stay as they are. SizeChanged puts the current
// cell back into the size's column after the rebuild.
void CMeasureDataDlg::GroupChanged()
{
    group = ComboText(GroupCombo);
    RebuildGrid();
    SizeChanged();
}

void CMeasureDataDlg::SizeChanged()
{
    size = ComboText(SizeCombo);
    const platform::Window* box = GetDlgItem(SizeCombo);
    const int at = box ? box->GetCurSel() : -1;
    int row = -1, col = -1;
    grid->GetCurrentCell(row, col);
    // After a rebuild the old row may be gone. With one header row and five measures the range is
    // 1 to 5, so -1 becomes 1 and 9 becomes 5. The inner max keeps the upper bound from falling
    // below the lower one when there are no measures, as std::clamp requires.
    row = std::clamp(
        row, grid->GetHeaderRows(),
        std::max(grid->GetHeaderRows(), static_cast<int>(measures.size()) + grid->GetHeaderRows() - 1));
    // The size combo is filled from sizes in order, so its index is also the offset of the grid
    // column.
    if (at >= 0 && !measures.empty())
        grid->SetCurrentCell(row, at + CPdGrid::FirstSizeColumn);
}

// Reads country, sizes and group from the members and not from the combos, so these must be up to
// date before the call.
void CMeasureDataDlg::RebuildGrid()
{
    measures.clear();
    if (!group.empty())
        GetQuorraGroupMeasures(group, measures);
    grid->SetSizeNames(sizes);
    CMeasureTable rows;
    for (const std::string& m : measures)
        AddMeasure(rows, m, "");
    // The grid's rows are the group's names once each.
    measures.clear();
    // Taking the names back from the rows makes index i in measures stand for grid row i below the
    // headers. StoreCell and PickPicture rely on that.
    for (const CMeasureRecord& r : rows)
        measures.push_back(r.GetName());
    grid->SetMeasures(rows);
    grid->FillGrid(550);
    // SetCellText counts from the first measure and the first size, without the header rows and
    // leading columns that StoreCell has to subtract.
    for (size_t i = 0; i < measures.size(); ++i)
        for (size_t j = 0; j < sizes.size(); ++j)
            grid->SetCellText(static_cast<int>(i), static_cast<int>(j),
                              GetQuorraMeasure(country, sizes[j], measures[i]));
    if (mode == 0)
        grid->MakeReadOnly();
    // The picture must follow too, since another measure may now be in the current row.
    grid->ShowRowPicture();
}

// Takes raw grid coordinates and writes the edited cell to the stored tables. Choosing mode and
// header rows are ignored.
void CMeasureDataDlg::StoreCell(int row, int col)
{
    const int measure = row - grid->GetHeaderRows();
    if (mode == 0 || measure < 0 || measure >= static_cast<int>(measures.size()))
        return;
    // Sizes start at 0, the measure's comment is at -1 and its name at -2.
    const int column = col - CPdGrid::FirstSizeColumn;
    const std::string text = grid->GetValueRowCol(row, col);
    // A reference, so that a rename below also updates the entry in measures.
    std::string& name = measures[static_cast<size_t>(measure)];
    if (column == -1) {
        SetQuorraComment(name, text);
    } else if (column == -2) {
        if (text.empty() || text == name)
            return;
        // The row's values go with the new name; the old name's entries stay in the file.
        std::vector<std::string> list;
        GetQuorraGroupMeasures(group, list);
        // Must run while name still holds the old text. After the assignment below there would be
        // nothing left to find in the list.
        std::replace(list.begin(), list.end(), name, text);
        SetQuorraGroupMeasures(group, list);
        name = text;
        // Copies the values as the grid shows them, and only for the sizes of the current country.
        for (size_t j = 0; j < sizes.size(); ++j)
            SetQuorraMeasure(country, sizes[j], name, grid->GetCellText(measure, static_cast<int>(j)));
    } else if (column >= 0 && column < static_cast<int>(sizes.size())) {
        if (!SetQuorraMeasure(country, sizes[static_cast<size_t>(column)], name, text)) {
            // A text that is no length is not stored: the cell shows the stored value again.
            ReportUnreadableMeasure(name, sizes[static_cast<size_t>(column)], text);
            grid->SetValueRange(row, col,
                                GetQuorraMeasure(country, sizes[static_cast<size_t>(column)], name));
        }
    }
}

// Lets the user edit one list as a single text, stores it and then refreshes what depends on it.
// Cancelling the prompt changes nothing.
void CMeasureDataDlg::EditList(int command)
{
    // Sizes belong to a country and measures to a group, so without one there is no list to edit.
    if ((command == EditSizes && country.empty()) || (command == EditMeasures && group.empty()))
        return;
    std::vector<std::string> names;
    int prompt = NamesPromptId;
    switch (command) {
    case EditCountries:
        GetQuorraCountries(names);
        prompt = CountriesPromptId;
        break;
    case EditGroups:
        GetQuorraGroups(names);
        prompt = GroupsPromptId;
        break;
    case EditSizes: GetQuorraSizes(country, names); break;
    default: GetQuorraGroupMeasures(group, names); break;
    }
    std::string text = JoinQuorraList(names);
    CPromptDlg prompter(this);
    if (!prompter.AskText(prompt, text))
        return;
    // The old names are dropped first, so the list holds only what the edited text gives.
    names.clear();
    SplitQuorraList(text, names);
    switch (command) {
    case EditCountries:
        SetQuorraCountries(names);
        // If the current country was taken out of the list, no entry matches, and CountryChanged
        // then works with an empty country and no sizes.
        Fill(CountryCombo, names, country);
        CountryChanged();
        break;
    case EditGroups:
        SetQuorraGroups(names);
        Fill(GroupCombo, names, group);
        GroupChanged();
        break;
    case EditSizes:
        SetQuorraSizes(country, names);
        // Reads the sizes back from the store, so they must be written before this call. The
        // measures below depend on the same order.
        CountryChanged();
        break;
    default:
        SetQuorraGroupMeasures(group, names);
        GroupChanged();
        break;
    }
}

void CMeasureDataDlg::RunEditMenu()
{
    platform::Window* button = GetDlgItem(MenuButton);
    if (!button)
        return;
    const platform::Rect at = button->GetWindowRect();
    const bool hasRow = grid->GetCurrentMeasure() >= 0;
    // The menu opens at the button's lower right corner. The function passed along tells which
    // commands are available: choosing a picture needs a current measure, the others do not.
    const int chosen = CallHook(
        GradeDialogHooks().TrackContextMenu, 0, EditMenu, *this, platform::Point{at.right, at.bottom},
        std::function<bool(int)>([hasRow](int id) { return id != ChoosePicture || hasRow; }));
    // Goes through OnCommand, so a menu choice meets the same mode checks as any other command.
    // Zero means nothing was chosen.
    if (chosen)
        OnCommand(chosen, 0);
}

void CMeasureDataDlg::PickPicture()
{
    const int measure = grid->GetCurrentMeasure();
    if (measure < 0 || measure >= static_cast<int>(measures.size()))
        return;
    platform::FileDialog dialog(true, "bmp", "*.bmp",
                                platform::OFN_FILEMUSTEXIST | platform::OFN_PATHMUSTEXIST |
                                    platform::OFN_HIDEREADONLY | platform::OFN_NOCHANGEDIR |
                                    platform::OFN_OVERWRITEPROMPT,
                                nullptr, this);
    // The picture folder opens first; the program's own folder stays as it is.
    if (const std::string folder = GetQuorraBitmapDir(); !folder.empty())
        dialog.m_ofn.initialDir = platform::MapPath(folder);
    if (dialog.DoModal() != platform::IDOK || dialog.GetFileName().empty())
        return;
    // The picture is stored under the measure's name, so it does not depend on country or size.
    SetQuorraBitmap(measures[static_cast<size_t>(measure)], dialog.GetFileName());
    grid->ShowRowPicture();
}

// Sets the combo directly and does not call SizeChanged, which would set the current cell again.
// In the name and comment columns the index is negative and the last size stays chosen.
void CMeasureDataDlg::CellMoved(int column)
{
    platform::Window* box = GetDlgItem(SizeCombo);
    if (!box || column < 0 || column >= static_cast<int>(sizes.size()))
        return;
    box->SetCurSel(column);
    size = ComboText(SizeCombo);
}

bool CMeasureDataDlg::OnCommand(int id, int code)
{
    switch (id) {
    // Close ends the dialog through OnOK, so callers see it as a confirmed choice.
    case CloseButton: OnOK(); return true;
    case MenuButton:
        if (mode != 0)
            RunEditMenu();
        return true;
    case EditCountries:
    case EditSizes:
    case EditGroups:
    case EditMeasures:
        // In choosing mode the edit commands count as handled but do nothing.
        if (mode != 0)
            EditList(id);
        return true;
    case ChoosePicture:
        if (mode != 0)
            PickPicture();
        return true;
    case EditPictureFolder:
        if (mode != 0) {
            std::string folder = GetQuorraBitmapDir();
            CPromptDlg prompter(this);
            if (prompter.AskText(FolderPromptId, folder)) {
                SetQuorraBitmapDir(folder);
                grid->ShowRowPicture();
            }
        }
        return true;
    case CountryCombo:
        if (code == platform::CBN_SELCHANGE)
            CountryChanged();
        return true;
    case SizeCombo:
        if (code == platform::CBN_SELCHANGE)
            SizeChanged();
        return true;
    case GroupCombo:
        if (code == platform::CBN_SELCHANGE)
            GroupChanged();
        return true;
    default: break;
    }
    return CInMemoryDialog::OnCommand(id, code);
}

void CMeasureDataDlg::OnOK()
{
    // A value still being typed counts.
    grid->TransferCurrentCell();
    country = ComboText(CountryCombo);
    size = ComboText(SizeCombo);
    group = ComboText(GroupCombo);
    EndDialog(platform::IDOK);
}

void CMeasureDataDlg::OnDrawItem(platform::DrawItem& item)
{
    // The grid is created only in OnInitDialog, so a draw request arriving earlier is skipped.
    if (item.ctlId == PictureId && item.dc && grid)
        grid->Picture().Paint(*item.dc, item.rcItem);
}

int RunMeasureDataDlg(platform::Window* parent, int mode, std::string& country, std::string& size,
                      std::string& group)
{
    // The dialog works on copies of the texts, so after a cancel the caller's texts are unchanged.
    CMeasureDataDlg dialog(parent, mode, country, size, group);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    country = dialog.Country();
    size = dialog.Size();
    group = dialog.Group();
    return 1;
}

int EditQuorraSelection(platform::Window* parent, int mode)
{
    std::string country = QuorraCountry(), size = QuorraSize(), group = QuorraGroup();
    // On cancel the stored choice stays as it was. Table edits are not undone by this, because
    // StoreCell and EditList have already written them.
    if (!RunMeasureDataDlg(parent, mode, country, size, group))
        return 0;
    SetQuorraCountry(country);
    SetQuorraSize(size);
    SetQuorraGroup(group);
    return 1;
}

// The nesting queue's table: columns, styles, the choice and check of marker files, output
// names, the context menu and row editing.
#include "laymor/shell/NestBatchGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "lumdialogs/LUMFileDialog.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/resources.h"

namespace laymor {

namespace {

// Indexed by column number minus one, in column order: column 1 takes 61240 and column 2 takes
// 61245. The ids do not run in sequence, so a new column needs its id at its own place here.
constexpr int kTitleIds[kQueueColumns] = {61240, 61245, 61247, 61248, 61246, 61243, 61241, 61242, 61244};
constexpr int kSelectMarkerTitle = 61282;
constexpr int kMarkerFilter = 10127;
constexpr int kHeaderNotFound = 61409;
constexpr int kVkDelete = 0x2E;
// Zero-based, so this is the second popup of the menu.
constexpr int kNestPopupIndex = 1;
const platform::Color kGrey = platform::RGB(192, 192, 192);

// The list is built on the first call and then shared by every row's algorithm cell, which is why
// it is handed out as const.
std::shared_ptr<const platform::CellGrid::Choices> AlgorithmChoices()
{
    static const auto choices = [] {
        auto c = std::make_shared<platform::CellGrid::Choices>();
        for (const char* name : kQueueAlgorithmNames)
            c->items.emplace_back(name);
        return c;
    }();
    return choices;
}

}  // namespace

// 0 doubles as "no message": ReadMarkerDescription tests the id before it shows anything, so a new
// check result stays silent until it gets a case here.
int DescriptionMessageId(DescriptionCheck check)
{
    switch (check) {
    case DescriptionCheck::Unreadable: return 61410;
    case DescriptionCheck::OpenFailure: return 61411;
    case DescriptionCheck::HeaderMissing: return 61412;
    default: return 0;
    }
}

// The single row made here is the trailing row. It has neither styles nor an algorithm until
// SetRowStyles or CheckAlgorithms runs.
CNestBatchGrid::CNestBatchGrid()
{
    SetUndoRecording(false);
    SetColCount(kQueueColumns);
    SetRowCount(1);
    SetRowsMovable(true);
}

void CNestBatchGrid::Message(int id, const std::string& path)
{
    std::string text = platform::ResText(id);
    // A text with %s becomes the printf format and path is its one argument, so such a resource
    // text must hold no other conversion. The buffer takes the text and the path together, which
    // covers the text with the path put in.
    if (text.find("%s") != std::string::npos) {
        std::vector<char> buffer(text.size() + path.size() + 16);
        std::snprintf(buffer.data(), buffer.size(), text.c_str(), path.c_str());
        text = buffer.data();
    }
    platform::ShowMessage(text, ClassicLayer().AppName, platform::MB_OK);
}

void CNestBatchGrid::SetHeaders()
{
    LockUpdate(true);
    CellStyle header(CellKind::Header, kGrey, true);
    header.bold = true;
    SetStyleRange(0, 0, 0, kQueueColumns, header);
    SetValueRange(0, 0, "");
    for (int c = 1; c <= kQueueColumns; ++c)
        SetValueRange(0, c, platform::ResText(kTitleIds[c - 1]));
    LockUpdate(false);
}

// Also writes the row numbers into column 0, so it must run again after rows are added, removed or
// moved. The other cells' values are not written. A last beyond the row count changes nothing at
// all, and a first below 1 starts at row 1 to spare the header.
void CNestBatchGrid::SetRowStyles(int first, int last)
{
    if (GetRowCount() < last)
        return;
    LockUpdate(true);
    for (int r = std::max(first, 1); r <= last; ++r) {
        CellStyle number(CellKind::Static, kGrey);
        number.bold = true;
        SetStyleRange(r, 0, r, 0, number);
        SetValueRange(r, 0, std::to_string(r));
        SetStyleRange(r, QcFile, r, QcFile, CellStyle(CellKind::Edit));
        // This and the next ranges rely on the order of the column constants; a column placed
        // between two of them takes on the range's style.
        SetStyleRange(r, QcEfficiency, r, QcTableLength, CellStyle(CellKind::Static, kGrey));
        SetStyleRange(r, QcNewLength, r, QcTableWidth, CellStyle(CellKind::Edit));
        CellStyle list(CellKind::DropList, kGrey);
        list.choices = AlgorithmChoices();
        SetStyleRange(r, QcAlgorithm, r, QcAlgorithm, list);
        SetStyleRange(r, QcMaxTime, r, QcOutputFile, CellStyle(CellKind::Edit));
    }
    LockUpdate(false);
}

void CNestBatchGrid::CheckAlgorithms(int r)
{
    const std::string vorel = QueueAlgorithmText(QueueVorel);
    if (r > 0) {
        SetRowStyles(r, r);
        SetValueRange(r, QcAlgorithm, vorel);
        return;
    }
    SetRowStyles(1, GetRowCount());
    for (int row = 1; row <= GetRowCount(); ++row) {
        // With a negative r a known algorithm is written back in its standard text, so 2 stays 2,
        // while 4 or an unknown text turns into Vorel.
        const int a = QueueAlgorithmOf(GetValueRowCol(row, QcAlgorithm));
        if (r == 0 || a < 0 || a > 3)
            SetValueRange(row, QcAlgorithm, vorel);
        else
            SetValueRange(row, QcAlgorithm, QueueAlgorithmText(a));
    }
}

int CNestBatchGrid::EnsureTrailingRow(int r)
{
    // Nothing happens for a row above the last or one without a File. With 5 rows and a File in
    // row 5, row 6 is added with its styles and Vorel, and the result is 1.
    if (r < GetRowCount() || GetValueRowCol(r, QcFile).empty())
        return 0;
    SetRowCount(r + 1);
    SetGridFont();
    CheckAlgorithms(r + 1);
    return 1;
}

void CNestBatchGrid::SetGridFont()
{
    // The header row is bold unless the resource language suppresses bold.
    if (ClassicLayer().WideScriptLanguage)
        for (int c = 0; c <= kQueueColumns; ++c) {
            CellStyle s = GetStyle(0, c);
            s.bold = false;
            SetStyleRange(0, c, 0, c, s);
        }
}

int CNestBatchGrid::ReadMarkerDescription(const std::string& path, int row)
{
    // The namespace is spelled out because the member of the same name would hide the function.
    // The result lands in m_description, which the next check overwrites.
    const DescriptionCheck check = laymor::ReadMarkerDescription(path, m_description);
    if (check == DescriptionCheck::Accepted)
        return 1;
    // Checks without a message of their own give 0 and are rejected silently here.
    if (const int id = DescriptionMessageId(check))
        Message(id, path);
    // The message promises that an unreadable file leaves the list: its own row goes, not
    // whatever rows happen to be selected.
    if (check == DescriptionCheck::Unreadable && row >= 1 && row < GetRowCount()) {
        RemoveRows(row, row);
        Renumber();
    }
    return 0;
}

// Uses the description read last, so call it straight after an accepted ReadMarkerDescription for
// the same row. Lengths are divided by the unit factor: with a factor of 2.54, a width of 254 is
// shown as 100. The efficiency is not converted.
void CNestBatchGrid::FillMarkerColumns(int row)
{
    const double f = GetLinearUnitFactor();
    SetValueRange(row, QcTableWidth, QueueNumberText(m_description.width / f, 4));
    SetValueRange(row, QcEfficiency, QueueNumberText(m_description.efficiency, 2));
    SetValueRange(row, QcTableLength, QueueNumberText(m_description.length / f, 4));
}

// Replaces whatever name the row had, including one chosen by hand in the file dialog.
void CNestBatchGrid::RenameOutputFile(int row)
{
    SetValueRange(row, QcOutputFile, MakeResultFileName(row, GetValueRowCol(row, QcFile)));
}

// Stores the text still being typed, so that code reading the cells afterwards sees it.
void CNestBatchGrid::CommitPendingEdit()
{
    if (!IsEditing())
        return;
    int row = -1, col = -1;
    GetCurrentCell(row, col);
    TransferCurrentCell();
    m_pendingEdit = 0;
}

void CNestBatchGrid::BrowseForFiles(int row, int col)
{
    if (row < 1 || (col != QcFile && col != QcOutputFile))
        return;
    const platform::PathParts parts = platform::SplitPath(GetValueRowCol(row, col));
    // The dialog is offered the bare name with its extension, without the folder.
    const std::string proposed = parts.fname.empty() ? std::string() : parts.fname + parts.ext;
    const bool open = col == QcFile;
    const std::string filter = platform::ResText(kMarkerFilter) + "|*.dsp;*.DSP||";
    // The profile entry is a negative: NoBitmap = 1 turns the preview off, and a missing entry
    // leaves it on.
    const int preview = platform::GetProfileInt(platform::kVelmoraIni, "Preview", "NoBitmap", 0) != 0 ? 0 : 1;
    const std::string title = platform::ResText(kSelectMarkerTitle);
    // A marker dialog: the preview, and for the Output File the choice of the older format.
    CLUMFileDialog dialog(title.c_str(), open ? 1 : 0, "DSP", proposed.c_str(), 0, filter.c_str(), m_owner, 0,
                          preview, open ? 0 : 1, nullptr, LUMFILE_DESIGNLIKE, 0);
    if (open)
        dialog.m_ofn.flags |= platform::OFN_ALLOWMULTISELECT | platform::OFN_FILEMUSTEXIST;
    if (dialog.DoModal() != platform::IDOK)
        return;
    // The marker writer saves the queue's results in the format chosen here.
    if (!open)
        MarkerFile().SaveOlderFormat = dialog.GetSave7();
    std::vector<std::string> paths =
        open ? dialog.GetPathNames() : std::vector<std::string>{dialog.GetPathName()};
    // The order of the files in the queue is that of their sorted paths, not of the selection. An
    // empty path sorts to the front, where it is dropped.
    std::sort(paths.begin(), paths.end());
    if (!paths.empty() && paths.front().empty())
        paths.erase(paths.begin());
    if (!paths.empty())
        InsertFiles(paths, row, col);
}

void CNestBatchGrid::StartRow(int row, const std::string& path)
{
    SetValueRange(row, QcFile, path);
    SetValueRange(row, QcOutputFile, MakeResultFileName(row, path));
    // The old figures are cleared before the check, so a rejected file shows blanks and not the
    // figures of the file that was there before.
    for (int c : {QcEfficiency, QcNewEfficiency, QcTableWidth, QcTableLength, QcNewLength})
        SetValueRange(row, c, "");
    SetValueRange(row, QcAlgorithm, QueueAlgorithmText(QueueVorel));
    SetValueRange(row, QcMaxTime, "10");
    // No row is passed, so even an unreadable file keeps its row. InsertFiles counts on this, as a
    // row removed here would shift the places of the files still to come.
    if (ReadMarkerDescription(path))
        FillMarkerColumns(row);
    else
        Message(kHeaderNotFound);
}

// For an output name the first path is taken and no row is added. For files, the place of the row
// decides: the trailing row grows the list file by file, the row just above it runs on into the
// trailing row, and a row further up gets new rows inserted at once.
void CNestBatchGrid::InsertFiles(const std::vector<std::string>& paths, int row, int col)
{
    if (paths.empty() || row < 1)
        return;
    if (col == QcOutputFile) {
        SetValueRange(row, QcOutputFile, paths.front());
        return;
    }
    if (col != QcFile)
        return;
    LockUpdate(true);
    const int trailing = TrailingRow();
    const int count = static_cast<int>(paths.size());
    // Decided before any row is removed or inserted, since both change the row count. With 6 rows,
    // rows 1 to 4 count as far above.
    const bool farAbove = row <= trailing - 2;
    if (row != trailing) {
        // Several files chosen over a row above the trailing row take new rows there.
        if (count > 2 && row < GetRowCount()) {
            // Three files over row 2 of 6: row 2 goes, three rows come in at its place, the files
            // fill rows 2 to 4 and the former row 3 becomes row 5.
            RemoveRows(row, row);
        }
        if (farAbove && count > 1)
            InsertRows(row, count);
        // The rows from here down are new or have moved, so their styles and numbers are set
        // again.
        SetRowStyles(row, GetRowCount());
    }
    int current = row;
    for (int i = 0; i < count; ++i) {
        if (current > GetRowCount()) {
            SetRowCount(current);
            CheckAlgorithms(current);
        }
        StartRow(current, paths[static_cast<std::size_t>(i)]);
        if (i + 1 == count)
            break;
        // Inserted rows are ready, so stepping down is enough. Otherwise the next place is the row
        // EnsureTrailingRow has just added, or the trailing row itself when the first file went
        // into the row above it.
        if (farAbove && count > 1) {
            ++current;
        } else if (EnsureTrailingRow(current)) {
            ++current;
        } else if (row == trailing - 1 && !GetValueRowCol(current, QcFile).empty()) {
            ++current;
        }
    }
    EnsureTrailingRow(GetRowCount());
    Renumber();
    LockUpdate(false);
}

void CNestBatchGrid::CopyCells() { Copy(); }

void CNestBatchGrid::PasteRows()
{
    Paste();
    int row = -1, col = -1;
    if (GetCurrentCell(row, col))
        EnsureTrailingRow(GetRowCount());
    EnsureTrailingRow(GetRowCount());
    // Headers, styles and row numbers are set again over whatever the paste wrote. The output
    // names follow, because they are made from the row number and the File.
    SetHeaders();
    SetRowStyles(1, GetRowCount());
    for (int r = 1; r < GetRowCount(); ++r)
        if (!GetValueRowCol(r, QcFile).empty())
            RenameOutputFile(r);
}

// The numbers come from SetRowStyles. A row made here gets no algorithm, so callers that may empty
// the list run CheckAlgorithms(1) first.
void CNestBatchGrid::Renumber()
{
    if (GetRowCount() < 1)
        SetRowCount(1);
    SetRowStyles(1, GetRowCount());
}

void CNestBatchGrid::DeleteFromList()
{
    std::vector<int> rows = GetSelectedRows();
    // Ascending order is what makes the shift below right.
    std::sort(rows.begin(), rows.end());
    int removed = 0;
    for (int r : rows) {
        if (r < 1)
            continue;
        // Each removal moves the later rows up by one: for the selected rows 2, 4 and 5, the calls
        // remove rows 2, 3 and 3.
        RemoveRows(r - removed, r - removed);
        ++removed;
    }
    ClearSelection();
    if (GetRowCount() < 1) {
        SetRowCount(1);
        CheckAlgorithms(1);
    }
    // The last row stays the empty trailing row.
    if (!GetValueRowCol(GetRowCount(), QcFile).empty())
        EnsureTrailingRow(GetRowCount());
    Renumber();
}

// New files go to the trailing row, wherever the menu was opened.
void CNestBatchGrid::AddToList() { BrowseForFiles(GetRowCount(), QcFile); }

void CNestBatchGrid::EqualAll()
{
    int row = -1, col = -1;
    if (!GetCurrentCell(row, col) || col < 1)
        return;
    // With the header as current row, the value comes from row 1.
    const std::string value = GetValueRowCol(std::max(row, 1), col);
    // The trailing row is written too. Only the menu keeps this command off the file and figure
    // columns; the method itself accepts any column from 1.
    for (int r = 1; r <= GetRowCount(); ++r)
        SetValueRange(r, col, value);
}

void CNestBatchGrid::ContextMenu(int row, int col, platform::Point pt)
{
    if (row < 1 || GetRowCount() <= 1 || Control() == nullptr)
        return;
    // Must come before the current cell moves, so that the typed text ends up in the cell it was
    // typed into.
    CommitPendingEdit();
    const auto* menu = platform::FindMenuResource(322);
    if (menu == nullptr || static_cast<int>(menu->size()) <= kNestPopupIndex)
        return;
    // A copy, so the disabled marks set below do not stay in the menu resource.
    std::vector<platform::MenuItem> items = (*menu)[kNestPopupIndex].popup;
    for (platform::MenuItem& item : items) {
        if (item.id == CmdNestEqualAll)
            item.disabled = col < QcTableWidth || col > QcMaxTime;
        if (item.id == CmdNestDelete || item.id == CmdNestAdd)
            item.disabled = col != QcFile;
    }
    // EqualAll takes its column and value from the current cell, so the clicked cell has to be
    // current before a command runs.
    SetCurrentCell(row, col);
    m_menuCol = col;
    // An id of 0 means that nothing was chosen.
    if (const int id = platform::TrackPopupMenu(items, *Control(), pt))
        OnGridCommand(id);
}

bool CNestBatchGrid::OnGridCommand(int id)
{
    switch (id) {
    case CmdNestCopy: CopyCells(); return true;
    case CmdNestPaste: PasteRows(); return true;
    case CmdNestEqualAll: EqualAll(); return true;
    case CmdNestDelete: DeleteFromList(); return true;
    case CmdNestAdd: AddToList(); return true;
    default: return false;
    }
}

// The header titles go along as row 0, hence one more row of cells than rowCount; the trailing row
// is included, column 0 is not.
QueueTable CNestBatchGrid::Table() const
{
    QueueTable t;
    t.rowCount = GetRowCount();
    t.cells.resize(static_cast<std::size_t>(t.rowCount) + 1);
    for (int r = 0; r <= t.rowCount; ++r)
        for (int c = 1; c <= kQueueColumns; ++c)
            t.At(r, c) = GetValueRowCol(r, c);
    return t;
}

// Writes values alone. Styles, row numbers and the check of the algorithms are left to the caller.
// An empty table still leaves one row, and a table with fewer cells than rowCount is read as far
// as it goes.
void CNestBatchGrid::SetTable(const QueueTable& table)
{
    LockUpdate(true);
    SetRowCount(std::max(1, table.rowCount));
    for (int r = 0; r <= table.rowCount && static_cast<std::size_t>(r) < table.cells.size(); ++r)
        for (int c = 1; c <= kQueueColumns; ++c)
            SetValueRange(r, c, table.At(r, c));
    LockUpdate(false);
}

double CNestBatchGrid::NumberAt(int row, int col) const
{
    const std::string v = GetValueRowCol(row, col);
    // atof reads the leading number: "12.5 x" gives 12.5, and text without one gives 0.
    return v.empty() ? 0.0 : std::atof(v.c_str());
}

bool CNestBatchGrid::OnLButtonDblClkRowCol(int row, int col)
{
    if (row >= 1 && (col == QcFile || col == QcOutputFile)) {
        BrowseForFiles(row, col);
        return true;
    }
    return CellGrid::OnLButtonDblClkRowCol(row, col);
}

void CNestBatchGrid::OnEndEditing(int row, int col)
{
    CellGrid::OnEndEditing(row, col);
    m_pendingEdit = 0;
    // The row is passed here, unlike in StartRow, so a typed file that proves unreadable takes its
    // row out of the list; the row number may then stand for another row.
    if (row >= 1 && col == QcFile && !GetValueRowCol(row, col).empty())
        ReadMarkerDescription(GetValueRowCol(row, col), row);
}

void CNestBatchGrid::OnModifyCell(int row, int col)
{
    CellGrid::OnModifyCell(row, col);
    if (m_inChange || row != GetRowCount())
        return;
    // EnsureTrailingRow writes cells itself; the flag stops such a change from starting it again.
    m_inChange = true;
    EnsureTrailingRow(row);
    m_inChange = false;
}

bool CNestBatchGrid::ProcessKeys(int vk, unsigned flags)
{
    if (vk != kVkDelete)
        return CellGrid::ProcessKeys(vk, flags);
    int row = -1, col = -1;
    if (!GetCurrentCell(row, col) || row < 1)
        return true;  // swallowed without a current cell
    // The key removes the whole row of the current cell, while DeleteFromList works on the
    // selected rows.
    RemoveRows(row, row);
    if (GetRowCount() < 1) {
        SetRowCount(1);
        CheckAlgorithms(1);
    }
    Renumber();
    return CellGrid::ProcessKeys(vk, flags);
}

bool CNestBatchGrid::OnMoveRows(int first, int last, int to)
{
    // The trailing row stays last.
    if (last >= GetRowCount() || to >= GetRowCount())
        return true;
    MoveRows(first, last, to);
    SetHeaders();
    SetRowStyles(1, GetRowCount());
    for (int r = 1; r < GetRowCount(); ++r)
        if (!GetValueRowCol(r, QcFile).empty())
            RenameOutputFile(r);
    return true;
}

}  // namespace laymor

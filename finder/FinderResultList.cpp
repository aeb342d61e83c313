/*
 * Collects the rows of a search and keeps the list control in step with them. Search takes folders
 * from a queue, ListFolder adds subfolders to it and passes matching files to ProcessFile, where
 * the host reads a file into the six row-text lists and AddRow turns them into rows. The rows in
 * m_rows are the master copy: the control shows tab-separated text made from them, and an index
 * means the same row in both. InitList must have supplied a host or no rows appear, and
 * SetCriteria must come before each Search. Events run between entries through Pump, so the walk
 * can be stopped.
 */
#include "finder/FinderResultList.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <strings.h>
#include <sys/stat.h>

#include "finder/FinderDlg.h"
#include "finder/FinderSheet.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// The last folder written to the echo line.
std::string s_szLastFolderShown;

void CopyField(char* field, size_t size, const char* text, bool dropLeadingSpaces)
{
    const char* t = text ? text : "";
    if (dropLeadingSpaces)
        while (*t == ' ')
            ++t;
    // The text is cut to fit and the field is always terminated. Passing it through "%s" keeps
    // percent signs in a name from being read as formats.
    std::snprintf(field, size, "%s", t);
}

std::vector<std::string>& Fresh(std::unique_ptr<std::vector<std::string>>& list)
{
    list = std::make_unique<std::vector<std::string>>();
    return *list;
}

std::string Entry(const std::vector<std::string>& list, size_t i)
{
    // The host may fill the six lists to different lengths; a missing entry becomes an empty text.
    return i < list.size() ? list[i] : std::string();
}

// A folder as the walk keeps it: mapped to this system's form, without a trailing
// separator (unless it is the root).
std::string WalkFolder(const char* folder)
{
    std::string f = platform::MapPath(folder ? folder : "");
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    return f;
}

std::string Joined(const std::string& folder, const std::string& name)
{
    // The root already ends in a separator: "/" and "a" give "/a", while "/a" and "b" give "/a/b".
    return folder == "/" ? folder + name : folder + "/" + name;
}

// Matches the whole name, with "?" for one character and "*" for any number, ignoring case
// whatever the case setting of the search. For "*.dsp" and "a.b.dsp" the star tries ".dsp" at each
// position, fails at the first dot and succeeds at the second.
bool WildMatch(const char* p, const char* s)
{
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            // A run of stars means the same as one, and collapsing it avoids a needless level of
            // recursion for each.
            while (p[1] == '*')
                ++p;
            if (!p[1])
                return true;
            // What follows the star here begins with something other than "*", so it needs at
            // least one character. Trying it at the end of the name could not succeed, and the
            // loop stops before that.
            for (; *s; ++s)
                if (WildMatch(p + 1, s))
                    return true;
            return false;
        }
        if (!*s)
            return false;
        if (*p != '?' &&
            std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s)))
            return false;
    }
    // The pattern is used up, so the name must be too: "a?" matches "ab" but not "abc".
    return !*s;
}

}  // namespace

bool FileNameMatches(const std::string& pattern, const std::string& name)
{
    // "*.*" stands for every name, with or without an extension, as it always did.
    if (pattern == "*.*" || pattern.empty())
        return true;
    return WildMatch(pattern.c_str(), name.c_str());
}

std::string FormatRowTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    std::strftime(text, sizeof text, "%d/%m/%y %H:%M %p", &local);
    return text;
}

CFinderResultList::CFinderResultList()
{
    // The lists exist from the start, because ProcessFile dereferences them even if the host put
    // nothing in them.
    Fresh(m_pRowText1);
    Fresh(m_pRowText2);
    Fresh(m_pRowText3);
    Fresh(m_pRowText4);
    Fresh(m_pRowText5);
    Fresh(m_pRowText6);
    std::snprintf(m_szFilePattern, sizeof m_szFilePattern, "*.*");
}

CFinderResultList::~CFinderResultList() = default;

void CFinderResultList::AttachControl(platform::Window* control)
{
    m_pControl = control;
    // Rows collected before there was a control appear now.
    Show();
}

void CFinderResultList::InitList(int* stop, CFinderDlg* host, CPropertySheetFind* sheet)
{
    m_pStop = stop;
    m_pHost = host;
    m_pSheet = sheet;
    // The host answers by calling SetResultsColumns, which decides the positions that Cells and
    // GetRowTexts go by.
    if (m_pHost)
        m_pHost->SetColumns();
    // The host has just defined the columns for the facade's row mode (file rows).
    m_bLastPieceRows = m_pHost ? m_pHost->m_bPieceRows : m_bPieceRows;
    m_bSubfolders = 0;
}

void CFinderResultList::SetCriteria(const char* name, const char* filePattern, const char* folder,
                                    const char* code, const char* description, const char* styleName,
                                    const char* material, const char* styleFile, int subfolders,
                                    int wholeWord, int caseSensitive, int seam)
{
    CopyField(m_szName, sizeof m_szName, name, true);
    CopyField(m_szFilePattern, sizeof m_szFilePattern, filePattern, true);
    if (!m_szFilePattern[0])
        std::snprintf(m_szFilePattern, sizeof m_szFilePattern, "*.*");
    // Leading spaces are kept only for the folder, whose name may really begin with one.
    CopyField(m_szFolder, sizeof m_szFolder, folder, false);
    CopyField(m_szCode, sizeof m_szCode, code, true);
    CopyField(m_szDescription, sizeof m_szDescription, description, true);
    CopyField(m_szStyleName, sizeof m_szStyleName, styleName, true);
    CopyField(m_szMaterial, sizeof m_szMaterial, material, true);
    CopyField(m_szStyleFile, sizeof m_szStyleFile, styleFile, true);
    m_bSubfolders = subfolders;
    m_bWholeWord = wholeWord;
    m_bCaseSensitive = caseSensitive;
    m_nSeam = seam;
}

int CFinderResultList::Pump()
{
    // Callers take a nonzero result as a request to end the walk. Without a sheet events still
    // run, but the result is always 0.
    if (m_pSheet)
        return m_pSheet->PumpMessages();
    platform::PumpMessages();
    return 0;
}

void CFinderResultList::Echo(platform::Window* echo, const std::string& text)
{
    if (echo)
        echo->SetWindowText(text);
}

int CFinderResultList::Search(platform::Window* echo, int pieceRows)
{
    DeleteAllItems();
    m_aFolders.clear();
    m_nRows = 0;
    s_szLastFolderShown.clear();
    m_bPieceRows = pieceRows;
    if (m_pHost) {
        // This must come before SetColumns below: it updates the facade's m_bPieceRows, by which
        // the host chooses the columns.
        m_pHost->SetCheckParameters(m_szName, m_szCode, m_szDescription, m_szStyleName, m_szMaterial,
                                    m_szStyleFile, m_bCaseSensitive, m_bWholeWord, m_bPieceRows);
        // The columns follow the row mode the host last defined them for.
        if (m_bPieceRows != m_bLastPieceRows) {
            // The columns must be in place before the first row is added, since AddRow builds the
            // control's text from their positions.
            m_pHost->SetColumns();
            m_bLastPieceRows = m_bPieceRows;
        }
    }
    Echo(echo, "");
    m_aFolders.push_back(WalkFolder(m_szFolder));
    // Each folder is walked once: a link back to a folder already walked (a loop) would
    // list its files again at every turn, and two such links would never end the walk.
    std::set<std::pair<dev_t, ino_t>> walked;
    while (!m_aFolders.empty() && !StopAsked() && !Pump()) {
        const std::string folder = m_aFolders.front();
        m_aFolders.erase(m_aFolders.begin());
        struct stat st {};
        // Folders are told apart by device and inode, not by path, so a link /a/b that leads back
        // to /a is recognised and skipped. A folder that stat cannot read is not skipped here;
        // ListFolder then finds nothing if it cannot be opened.
        if (::stat(folder.c_str(), &st) == 0 && !walked.insert({st.st_dev, st.st_ino}).second)
            continue;
        // The criterion itself is overwritten with the folder being walked. After a search
        // m_szFolder names the last folder reached, so SetCriteria has to set the start folder
        // again before the next one.
        std::snprintf(m_szFolder, sizeof m_szFolder, "%s", folder.c_str());
        if (m_bSubfolders) {
            if (s_szLastFolderShown.size() >= folder.size())
                Echo(echo, folder);
            s_szLastFolderShown = folder;
        }
        ListFolder(folder, echo);
    }
    // After a stop the queue may still hold folders.
    m_aFolders.clear();
    char summary[300];
    const platform::ResourceScope scope(FinderResources());
    std::snprintf(summary, sizeof summary, "%s %d", platform::ResText(15).c_str(), m_nRows);
    Echo(echo, summary);
    return 1;
}

// The folder's subfolders go to the end of the queue (the walk is breadth-first), then
// its files matching the pattern are processed, each in the order the system lists them.
void CFinderResultList::ListFolder(const std::string& folder, platform::Window* echo)
{
    // The folder is read to its end before any file is processed, so whatever the host does to the
    // files cannot disturb the iteration.
    std::vector<std::string> folders, files;
    std::error_code ec;
    // With error codes instead of exceptions, a folder that cannot be opened gives an empty list,
    // and an error part way keeps the names read so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code is needed so that an entry whose type cannot be read, such as a broken
        // link, does not end the loop; it counts as a file. A link to a folder counts as a folder,
        // which is how the walk can meet a folder twice.
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        (isFolder ? folders : files).push_back(it->path().filename().string());
    }
    if (m_bSubfolders)
        for (const std::string& name : folders) {
            if (StopAsked() || Pump())
                return;
            m_aFolders.push_back(Joined(folder, name));
        }
    for (const std::string& name : files) {
        if (StopAsked() || Pump())
            return;
        if (!FileNameMatches(m_szFilePattern, name))
            continue;
        const std::string path = Joined(folder, name);
        // When subfolders are searched too, Search echoes folders instead of single files.
        if (!m_bSubfolders)
            Echo(echo, path);
        ProcessFile(path.c_str());
    }
}

void CFinderResultList::ProcessFile(const char* path)
{
    // ReadFileInfo both judges the file and refills the lists used below, so it has to run first.
    // Zero means the file gives no rows.
    if (!m_pHost || !m_pHost->ReadFileInfo(path))
        return;
    struct stat st {};
    // If stat fails the time is 0, which puts the row after those with later times when sorted by
    // time.
    const std::time_t time = ::stat(path, &st) == 0 ? st.st_mtime : 0;
    if (m_bPieceRows) {
        // The second list alone sets the number of rows. If it holds 3 entries and the fifth list
        // 1, three rows are made and the last two have an empty text 5.
        for (size_t i = 0; i < m_pRowText2->size(); ++i)
            AddRow(path, time, Entry(*m_pRowText1, i), Entry(*m_pRowText2, i), Entry(*m_pRowText3, i),
                   Entry(*m_pRowText4, i), Entry(*m_pRowText5, i), Entry(*m_pRowText6, i));
    } else {
        // A file row takes only the first entry of texts 5 and 6.
        AddRow(path, time, "", "", "", "", Entry(*m_pRowText5, 0), Entry(*m_pRowText6, 0));
    }
}

int CFinderResultList::AddRow(const std::string& path, std::time_t time, const std::string& text1,
                              const std::string& text2, const std::string& text3, const std::string& text4,
                              const std::string& text5, const std::string& text6)
{
    auto row = std::make_unique<CFinderResultRow>();
    row->path = path;
    // Texts 1 to 4 belong to piece rows only.
    if (m_bPieceRows) {
        row->text1 = text1;
        row->text2 = text2;
        row->text3 = text3;
        row->text4 = text4;
    }
    row->text5 = text5;
    row->text6 = text6;
    row->time = time;
    m_rows.push_back(std::move(row));
    if (m_pControl && !m_showing)
        m_pControl->AddString(RowText(int(m_rows.size()) - 1));
    // Counts the rows added since the search began, which Search reports at the end; use
    // GetItemCount for the rows now present.
    return ++m_nRows;
}

std::vector<std::string> CFinderResultList::Cells(const CFinderResultRow& r) const
{
    // The null entry marks the time, which is formatted instead of copied. This order must match
    // the positions below and those in SetResultsColumns, or cells would land under the wrong
    // captions.
    const std::string* texts[kColumns] = {&r.path,  &r.text1, &r.text2, &r.text3,
                                          &r.text4, nullptr,  &r.text5, &r.text6};
    const int positions[kColumns] = {m_nColFile,  m_nColText1, m_nColText2, m_nColText3,
                                     m_nColText4, m_nColTime,  m_nColText5, m_nColText6};
    std::vector<std::string> cells;
    for (int i = 0; i < kColumns; ++i)
        if (positions[i] >= 0)
            cells.push_back(texts[i] ? *texts[i] : FormatRowTime(r.time));
    return cells;
}

std::string CFinderResultList::RowText(int row) const
{
    std::string text;
    const std::vector<std::string> cells = Cells(Row(row));
    for (size_t i = 0; i < cells.size(); ++i)
        text += (i ? "\t" : "") + cells[i];
    return text;
}

void CFinderResultList::Show()
{
    if (!m_pControl)
        return;
    // While the flag is set, OnSelectionChanged ignores the control. Otherwise an event raised by
    // the refill could copy the selection of a half-filled control over the rows' own flags.
    m_showing = true;
    std::vector<std::string> items;
    for (int i = 0; i < GetItemCount(); ++i)
        items.push_back(RowText(i));
    m_pControl->SetGridColumns(m_captions, m_widths);
    m_pControl->SetItems(std::move(items));
    // The rows hold the selection, so it is put back once the items are in the control.
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_rows[size_t(i)]->selected)
            m_pControl->SetSel(i, true);
    if (m_nFocus >= 0 && m_nFocus < GetItemCount())
        m_pControl->SetCurSel(m_nFocus);
    m_showing = false;
}

void CFinderResultList::SetResultsColumns(const std::string* captions, const std::string* sampleTexts,
                                          int* columns)
{
    int* positions[kColumns] = {&m_nColFile,  &m_nColText1, &m_nColText2, &m_nColText3,
                                &m_nColText4, &m_nColTime,  &m_nColText5, &m_nColText6};
    m_captions.clear();
    m_widths.clear();
    // All positions are reset first, so a column the new layout lacks does not keep its old place.
    // Absent means -1 in the members but 0 in the caller's array.
    for (int i = 0; i < kColumns; ++i) {
        *positions[i] = -1;
        columns[i] = 0;
    }
    // Positions count only the columns that have a caption. With captions for path, text 2 and
    // time they become 0, 1 and 2, and the other five members stay at -1.
    for (int i = 0; i < kColumns; ++i) {
        if (captions[i].empty())
            continue;
        *positions[i] = int(m_captions.size());
        columns[i] = *positions[i];
        m_captions.push_back(captions[i]);
        // The sample's width in the list's font (an average character of 6 pixels).
        m_widths.push_back(int(sampleTexts[i].size()) * 6 + 8);
    }
    Show();
}

void CFinderResultList::GetRowTexts(int row, std::string* path, std::string* text1, std::string* text2,
                                    std::string* text3, std::string* text4, std::string* text5,
                                    std::string* text6) const
{
    // An invalid row leaves the caller's strings as they were, so they should start out empty.
    if (row < 0 || row >= GetItemCount())
        return;
    const CFinderResultRow& r = Row(row);
    // A null buffer means the text is not wanted. A text whose column is absent is not written
    // either, and the others are cut to 255 bytes.
    auto take = [](std::string* buffer, int column, const std::string& text) {
        if (buffer && column >= 0)
            *buffer = text.substr(0, 255);
    };
    take(path, m_nColFile, r.path);
    take(text1, m_nColText1, r.text1);
    take(text2, m_nColText2, r.text2);
    take(text3, m_nColText3, r.text3);
    take(text4, m_nColText4, r.text4);
    take(text5, m_nColText5, r.text5);
    take(text6, m_nColText6, r.text6);
}

void CFinderResultList::RemoveFileRows(const std::string& path)
{
    // Going backwards, an erased row shifts only rows already visited, so none is skipped.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (strcasecmp(m_rows[size_t(i)]->path.c_str(), path.c_str()) != 0)
            continue;
        m_rows.erase(m_rows.begin() + i);
        // The focus follows its row: with the focus on 5, removing row 2 moves it to 4, and
        // removing row 5 itself leaves no focus.
        if (m_nFocus == i)
            m_nFocus = -1;
        else if (m_nFocus > i)
            --m_nFocus;
        // The control loses the same index in the same step, which keeps both sides aligned for
        // the next pass.
        if (m_pControl)
            m_pControl->DeleteString(i);
    }
}

int CFinderResultList::SelectAll()
{
    for (auto& r : m_rows)
        r->selected = true;
    // The index -1 stands for every item of the control.
    if (m_pControl)
        m_pControl->SetSel(-1, true);
    return GetItemCount();
}

void CFinderResultList::DeleteAllItems()
{
    m_rows.clear();
    m_nFocus = -1;
    if (m_pControl)
        m_pControl->ResetContent();
}

int CFinderResultList::GetSelectedCount() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& r) { return r->selected; }));
}

std::vector<int> CFinderResultList::SelectedRows() const
{
    // The indices are ascending and a copy, so they go stale when rows are removed or sorted.
    std::vector<int> rows;
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_rows[size_t(i)]->selected)
            rows.push_back(i);
    return rows;
}

void CFinderResultList::SetSelected(int row, bool on)
{
    if (row < 0 || row >= GetItemCount())
        return;
    m_rows[size_t(row)]->selected = on;
    if (m_pControl)
        m_pControl->SetSel(row, on);
}

void CFinderResultList::OnSelectionChanged()
{
    if (!m_pControl || m_showing)
        return;
    // Here the control leads and the rows follow, the reverse of Show and SetSelected.
    for (int i = 0; i < GetItemCount(); ++i)
        m_rows[size_t(i)]->selected = m_pControl->GetSel(i);
    m_nFocus = m_pControl->GetCurSel();
}

void CFinderResultList::SortByColumn(int position)
{
    using Key = std::string CFinderResultRow::*;
    // The position counts shown columns, so it is compared with the current layout rather than a
    // fixed number. If path is 0 and time is 1, position 1 sorts by time. A position that fits no
    // other column sorts by path.
    Key key = &CFinderResultRow::path;
    bool byTime = false;
    if (position == m_nColText6)
        key = &CFinderResultRow::text6;
    else if (position == m_nColText5)
        key = &CFinderResultRow::text5;
    else if (position == m_nColTime)
        byTime = true;
    else if (position == m_nColText4)
        key = &CFinderResultRow::text4;
    else if (position == m_nColText3)
        key = &CFinderResultRow::text3;
    else if (position == m_nColText2)
        key = &CFinderResultRow::text2;
    else if (position == m_nColText1)
        key = &CFinderResultRow::text1;
    // The sort is stable, so rows that compare equal keep their order: sorting by path and then by
    // time leaves rows of the same time in path order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto& a, const auto& b) {
        if (byTime)
            return a->time > b->time;  // newer rows first
        return (*a).*key < (*b).*key;  // byte-wise
    });
    // The focus is an index and would now point at another row, so it is dropped. The selected
    // flags move with their rows and survive.
    m_nFocus = -1;
    Show();
}

void CFinderResultList::OnDoubleClick()
{
    const std::vector<int> selected = SelectedRows();
    // Opens only if the focused row is the one selected row. The comparison also rules out a focus
    // of -1, since the selected index is never negative.
    if (selected.size() != 1 || selected.front() != m_nFocus || !m_pHost)
        return;
    const std::string path = Row(m_nFocus).path.substr(0, 255);
    m_pHost->FileOpen1(path.c_str());
}

void CFinderResultList::OnContextMenu(platform::Point pt)
{
    if (!m_pHost || !m_pControl)
        return;
    const std::vector<platform::MenuItem>* menu = platform::FindMenuResource(130);
    if (!menu)
        return;
    const int index = m_pHost->GetResultMenuIndex();
    if (index < 0 || index >= int(menu->size()))
        return;
    // The host changes a copy, so its changes do not reach the menu resource and do not build up
    // from one use to the next.
    std::vector<platform::MenuItem> popup = (*menu)[size_t(index)].popup;
    m_pHost->UpdateResultMenu(popup);
    const int id = platform::TrackPopupMenu(popup, *m_pControl, pt);
    // An id of 0 means nothing was chosen. A chosen item goes to the sheet as a button click, so
    // the same handling serves menu items and buttons.
    if (id != 0 && m_pSheet)
        m_pSheet->OnCommand(id, platform::BN_CLICKED);
}

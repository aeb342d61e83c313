/*
 * Searches marker files by the text of their summary blocks and changes the pieces of found
 * markers. ReadFileInfo collects the criteria, has ReadMarkerSummary scan a file without opening
 * it as a marker, and fills the result columns. The changing calls all go through ChangeMarker,
 * which makes the found file the program's open marker, lets a MarkerStyleUpdater work on it and
 * writes it back if asked. Both that path and the loading of a style file work on the shared
 * tables of Marker(), so LoadStyleFile copies out what it needs and then restores the former piece
 * and style counts.
 */
#include "laymor/shell/FinderLaymor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <strings.h>

#include "finder/FinderPages.h"
#include "finder/FinderResultList.h"
#include "finder/FinderSheet.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/StyleUpdater.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/orders/JobLog.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/PieceBar.h"
#include "lumdialogs/LumString.h"
#include "platform/fileio.h"
#include "platform/messagebox.h"
#include "platform/resources.h"
#include "resources/laymor_res/laymor_res.h"

namespace laymor {

namespace {

constexpr int kSummaryStartLines = 32;
// Counts logical lines after "@ Begin", so the reading also ends when a block has no "@ End".
constexpr int kSummaryLines = 32768;
constexpr int kMarkerOpenFailure = 61411;
constexpr int kCorruptedStyle = 10026;

// std::tolower is undefined for negative values, which a plain char above 127 may have; hence the
// cast to unsigned char.
std::string Lowered(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
std::string Trimmed(const std::string& text)
{
    // A text of blanks alone has to leave early: substr with npos as its start would throw.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Matching a text against one criterion: empty always matches; with whole words the
// whole text, else anywhere in it.
bool Passes(const std::string& pattern, const std::string& text, const MarkerSummaryCriteria& c)
{
    if (pattern.empty())
        return true;
    try {
        CLumString wild(pattern.c_str());
        // Only the text is lowered. The pattern is used as it stands, so it must arrive lowered
        // when case is to be ignored.
        const std::string t = c.caseSensitive ? text : Lowered(text);
        return c.wholeWord ? wild.CompareWild(t.c_str()) : wild.FindWild(t.c_str());
    } catch (const std::exception&) {
        return false;  // a text too long for the matcher
    }
}

// The style-file criterion against a "/F" path, part by part.
bool StyleFilePasses(const std::string& path, const MarkerSummaryCriteria& c)
{
    // Fails even with an empty criterion, so a "/F" line without a usable path cannot qualify a
    // marker.
    if (path.size() < 2)
        return false;
    try {
        CLumString crit((c.caseSensitive ? c.styleFile : Lowered(c.styleFile)).c_str());
        crit.SplitPath();
        CLumString file(path.c_str());
        file.SplitPath();
        // A folder without a closing separator gets a backslash before it is compared with the
        // criterion's folder.
        if (!file.m_dir.empty() && file.m_dir.back() != '\\' && file.m_dir.back() != '/')
            file.m_dir += '\\';
        const auto part = [](const std::string& pattern, const std::string& text) {
            if (pattern.empty())
                return true;
            CLumString wild(pattern.c_str());
            return wild.CompareWildNoCase(text.c_str());
        };
        // An empty part of the criterion lets anything through: "*.dsp" has no drive and no
        // folder, so it limits only the extension and leaves the file's location free.
        if (!part(crit.m_drive, file.m_drive) || !part(crit.m_dir, file.m_dir) ||
            !part(crit.m_ext, file.m_ext))
            return false;
        const std::string name = c.caseSensitive ? file.m_fname : Lowered(file.m_fname);
        CLumString wildName(crit.m_fname.c_str());
        // An empty name criterion is kept from the whole-name comparison and takes the search that
        // is used without whole words.
        return c.wholeWord && !crit.m_fname.empty() ? wildName.CompareWildNoCase(name.c_str())
                                                    : wildName.FindWild(name.c_str());
    } catch (const std::exception&) {
        return false;
    }
}

// The texts between the first and second, third and fourth, fifth and sixth quotes.
void QuotedFields(const std::string& line, std::string out[3])
{
    std::size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t open = line.find('"', at);
        // A missing opening quote has to be passed on as npos: npos + 1 wraps to 0, and the search
        // would start again at the front of the line and find an earlier quote. The one test below
        // then covers both quotes. Fields not reached keep what the caller put in them.
        const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos)
            return;
        out[k] = line.substr(open + 1, close - open - 1);
        // The next field is looked for behind the closing quote: -P "Front" "F1" "" gives Front,
        // then F1, then an empty text.
        at = close + 1;
    }
}
// Piece texts are matched in this form but listed in their own: "Front left" is tested as
// "Front_left", while its row keeps the blank.
std::string Underscored(std::string text)
{
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

// One logical line: a line whose quotes are left open goes on with the next.
bool ReadLogicalLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    std::string more;
    // An odd number of quotes means one is still open. The parity is tested first, so a balanced
    // line takes nothing from the stream. A field broken after "Front" and closed on the next line
    // comes back as one text with the line break inside. If the file ends with the quote open, the
    // part read so far is returned.
    while (std::count(line.begin(), line.end(), '"') % 2 == 1 && std::getline(in, more))
        line += "\n" + more;
    return true;
}

// Whether the path names the open marker's very file: names differing in case are two
// files here.
bool IsOpenMarkerFile(const std::string& path)
{
    const std::string& current = ClassicLayer().CurrentMarkerPath;
    std::error_code ec;
    // Equal spellings are settled without touching the disk. Otherwise equivalent() finds the same
    // file behind another spelling or a link; with ec it reports an error, such as a missing file,
    // as false instead of throwing.
    return !path.empty() &&
           (path == current || (!current.empty() && std::filesystem::equivalent(path, current, ec)));
}

// A piece text as the summary block writes it in a quoted field: a double quote as an
// apostrophe, at most the characters the block keeps of it.
std::string AsSummaryWrites(std::string text, std::size_t most)
{
    std::replace(text.begin(), text.end(), '"', '\'');
    if (text.size() > most)
        text.resize(most);
    return text;
}

// The piece of the open marker, of the row's style, that a row names. The row holds the
// texts as the summary block writes them: the piece whose texts are the row's is taken,
// else the first whose texts the block writes as the row's. It is named by its own texts:
// its name, or for a piece without one the number in brackets the style updater takes
// (an empty name would name every piece), its code and description. The row's texts when
// no piece is written so.
struct RowPiece {
    std::string name, code, description;
};
RowPiece PieceOfRow(const char* stylePath, const char* name, const char* code, const char* description)
{
    RowPiece row{name != nullptr ? name : "", code != nullptr ? code : "",
                 description != nullptr ? description : ""};
    const MarkerState& m = Marker();
    // The first pass compares the pieces' own texts, the second the texts as the block writes
    // them. A piece named 5" band is listed as 5' band; if another piece really has the name 5'
    // band, the first pass gives the row to that one.
    for (const bool written : {false, true})
        for (int i = 0; i < m.Pieces.count; ++i) {
            const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
            // Blocks, pieces with components and pieces without a valid style are passed over. The
            // index is checked before it is used on the style table; a null or empty stylePath
            // accepts any style.
            if (p == nullptr || p->isBlock || p->componentCount > 0 || p->styleIndex < 0 ||
                p->styleIndex >= m.Styles.count ||
                (stylePath != nullptr && *stylePath != '\0' &&
                 strcasecmp(m.Styles.styles[static_cast<std::size_t>(p->styleIndex)].path, stylePath) != 0))
                continue;
            const std::string d = p->description != nullptr ? *p->description : std::string();
            const auto text = [written](const std::string& t, std::size_t most) {
                return written ? AsSummaryWrites(t, most) : t;
            };
            // In the second pass a description of 300 characters matches a row that holds its
            // first 255.
            if (text(p->name, sizeof p->name) != row.name || text(p->code, sizeof p->code) != row.code ||
                text(d, 255) != row.description)
                continue;
            // pieceNumber counts from 0 and the bracketed number from 1: a nameless piece with
            // pieceNumber 3 is returned as "[4]".
            return {p->name[0] != '\0' ? std::string(p->name)
                                       : "[" + std::to_string(p->pieceNumber + 1) + "]",
                    p->code, d};
        }
    return row;
}

}  // namespace

// One pass with a running context: "/F", "-F" and "-M" lines set the current style file, style
// name and material, and each piece line after them is tested against and listed with the latest
// values. Piece lines count only once a "-D" line has been seen.
int ReadMarkerSummary(const std::string& path, const MarkerSummaryCriteria& c,
                      std::vector<MarkerSummaryRow>& rows)
{
    rows.clear();
    // Binary mode can leave a '\r' at the end of each line; Trimmed and the replacement in the
    // "-E" branch remove it from the texts they take.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    std::string line;
    bool begun = false;
    for (int i = 0; i < kSummaryStartLines && std::getline(in, line); ++i)
        if (line.find("@ Begin") != std::string::npos) {
            begun = true;
            break;
        }
    if (!begun)
        return 0;
    // An empty criterion counts as met from the start, so a block without a "-F" or "-M" line can
    // still qualify. The style file is different: at least one "/F" line has to pass.
    bool styleNameMatch = c.styleName.empty(), materialMatch = c.material.empty();
    bool styleFilePassed = false, pieces = false, lastWasPiece = false;
    std::string stylePath, styleName, material;
    const auto add = [&](const std::string& name, const std::string& code, const std::string& description) {
        MarkerSummaryRow row{stylePath, name, code, description, styleName, material};
        // Only the row added last is compared. Sizes of a piece that follow one another give one
        // row, but a piece that comes back after a different one is listed again.
        if (!rows.empty()) {
            const MarkerSummaryRow& last = rows.back();
            if (last.name == row.name && last.code == row.code && last.description == row.description &&
                last.styleFile == row.styleFile)
                return;  // the same piece in another size
        }
        rows.push_back(row);
    };
    for (int i = 0; i < kSummaryLines && ReadLogicalLine(in, line); ++i) {
        if (line.find("@ End") != std::string::npos)
            break;
        const std::string kind = line.substr(0, 2);
        const bool pieceLine = kind == "-P";
        if (kind == "-D") {
            pieces = true;
        } else if (kind == "/F") {
            // The path begins at the fifth character. A line of four characters or fewer gives an
            // empty path, which StyleFilePasses turns down.
            stylePath = line.size() > 4 ? Trimmed(line.substr(4)) : std::string();
            // One passing style file is enough: the flag stays set when a later "/F" line names a
            // file that does not pass.
            styleFilePassed = styleFilePassed || StyleFilePasses(stylePath, c);
        } else if (kind == "-F") {
            styleName = Trimmed(line.substr(2));
            styleNameMatch = Passes(c.styleName, styleName, c);
        } else if (kind == "-M") {
            material = Trimmed(line.substr(2));
            materialMatch = Passes(c.material, material, c);
        } else if (pieceLine && pieces) {
            std::string f[3];
            QuotedFields(line, f);
            if (Passes(c.name, Underscored(f[0]), c) && Passes(c.code, Underscored(f[1]), c) &&
                Passes(c.description, Underscored(f[2]), c) && styleNameMatch && materialMatch)
                add(f[0], f[1], f[2]);
        } else if (kind == "-E" && pieces && !lastWasPiece) {
            // Reached only when the line before was not a "-P" line, so a piece already described
            // there is not listed a second time.
            std::string rest = line.substr(2);
            std::replace_if(
                rest.begin(), rest.end(), [](char ch) { return ch == ',' || ch == '\t' || ch == '\r'; }, ' ');
            // The first word is the name: " Front, 38" becomes " Front  38" and gives "Front".
            // Without a blank, find returns npos and substr keeps the whole text.
            const std::string name = Trimmed(rest).substr(0, Trimmed(rest).find(' '));
            bool nameMatch = c.name.empty();
            if (!nameMatch) {
                const std::string n = c.caseSensitive ? name : Lowered(name);
                // Without whole words the name has to begin with the criterion, which is taken
                // literally here: "fro" accepts "front", "ont" does not. In "-P" lines the
                // criterion may match anywhere.
                nameMatch = c.wholeWord ? Passes(c.name, name, c) : n.rfind(c.name, 0) == 0;
            }
            // Such a line carries a name only, so it cannot answer a search that asks for a code
            // or a description.
            if (c.code.empty() && c.description.empty() && nameMatch && styleNameMatch && materialMatch)
                add(name, "", "");
        }
        lastWasPiece = pieceLine;
    }
    // rows may hold entries even when the result is 0, so a caller has to go by the return value
    // before using them.
    return !rows.empty() && styleFilePassed && styleNameMatch && materialMatch ? 1 : 0;
}

CFinderLaymor::CFinderLaymor(platform::Window* parent) : CFinderDlg(parent) {}

// Inside a destructor the virtual call reaches this class's own FreeStyleFile, which does nothing
// unless a style file is still loaded.
CFinderLaymor::~CFinderLaymor()
{
    FreeStyleFile();
    m_outlines.clear();
}

int CFinderLaymor::OnInitDialog(ID_PAGE page)
{
    const int result = CFinderDlg::OnInitDialog(page);
    if (page == PAGE_FIND)
        m_pSheet->m_pageFind.SetDlgItemText(CPropertyPageFind::IDC_PATTERN, "*.DSP");
    return result;
}

// Without piece rows the result list leaves out its style and piece columns (see SetColumns), so
// there is no piece row to load from.
void CFinderLaymor::ButtonsSet(ID_PAGE page)
{
    if (page != PAGE_PIECE || m_bPieceRows)
        return;
    if (platform::Window* load = m_pSheet->m_pagePiece.GetDlgItem(CPropertyPagePiece::IDC_LOAD_ROW))
        load->EnableWindow(false);
}

// The first entry needs exactly one selected row, the second at least one: with three rows
// selected, the first is disabled and the second is not. The size tests allow for a shorter menu.
void CFinderLaymor::UpdateResultMenu(std::vector<platform::MenuItem>& popup)
{
    const int n = m_pSheet->m_pResults->GetSelectedCount();
    if (!popup.empty())
        popup[0].disabled = n != 1;
    if (popup.size() > 1)
        popup[1].disabled = n < 1;
}

bool CFinderLaymor::OpenFound(const char* path)
{
    const std::string p = path != nullptr ? path : "";
    if (p.empty())
        return false;
    // The open marker is not read again: a reload would replace what is in memory, including
    // changes not yet written.
    if (IsOpenMarkerFile(p))
        return true;
    // Has to live until the return, so that the scope still holds while OpenMarkerOrBatch runs.
    const platform::ResourceScope texts(LoadLaymorRes());
    return LaymorApp() != nullptr && LaymorApp()->OpenMarkerOrBatch(p, m_pSheet.get());
}

int CFinderLaymor::FileOpen1(const char* path)
{
    if (!OpenFound(path))
        return 0;
    return 1;
}

// Values from 0 to 4 pass unchanged; anything else, such as -1 or 7, becomes 2.
int CFinderLaymor::SeamMode() const
{
    const int seam = m_pSheet->m_pageFind.Seam();
    return seam >= 0 && seam <= 4 ? seam : 2;
}

// The steps depend on their order: the marker now open is written first, since opening the found
// one replaces it; then the piece is identified, changed and the result written. s1 to d1 name a
// piece of the marker, s2 to d2 a piece of a style file, which only Add and Replace use. Returns 0
// if a marker could not be written or opened, or if the change failed.
int CFinderLaymor::ChangeMarker(Change change, const char* path, const char* s1, const char* n1,
                                const char* c1, const char* d1, const char* s2, const char* n2,
                                const char* c2, const char* d2)
{
    const platform::ResourceScope texts(LoadLaymorRes());
    CallDisplay(DisplayHooks().ShowWaitCursor, true);
    // The destructor takes the wait cursor away on every way out, including the early returns.
    struct CursorBack {
        ~CursorBack() { CallDisplay(DisplayHooks().ShowWaitCursor, false); }
    } cursorBack;
    // With the box ticked nothing is written here, and saveOpenMarker then answers true, as it
    // does for a marker that has no path yet.
    const bool writeBack = !m_pSheet->m_pageFind.IsDlgButtonChecked(CPropertyPageFind::IDC_CONFIRM_SAVE);
    ClassicLayerState& classic = ClassicLayer();
    const auto saveOpenMarker = [&]() {
        if (!writeBack || classic.CurrentMarkerPath.empty())
            return true;
        const bool saved = SaveMarkerFile(classic.CurrentMarkerPath.c_str()) != 0;
        // A failed write leaves the marker marked as modified, so its changes do not pass for
        // saved.
        Marker().MarkerModified = saved ? 0 : 1;
        return saved;
    };
    // A marker that could not be written stays open: nothing of it is given up.
    if (!saveOpenMarker())
        return 0;
    // Has to succeed before PieceOfRow is called, because that looks for the piece in whatever
    // marker is open.
    if (!OpenFound(path))
        return 0;
    MarkerStyleUpdater updater(this, SeamMode());
    // The row's piece by its own texts, which the row may hold otherwise.
    const RowPiece row = PieceOfRow(s1, n1, c1, d1);
    // These pointers lead into row, which therefore has to stay alive until the switch is done.
    // Null texts from the caller have become empty strings by now.
    n1 = row.name.c_str();
    c1 = row.code.c_str();
    d1 = row.description.c_str();
    int result = 0;
    bool write = false;
    switch (change) {
    case Change::Update:
        // An update is a replacement of the piece by itself: the same four texts name both the old
        // and the new piece.
        result = updater.ReplacePieceFromStyle(s1, n1, c1, d1, s1, n1, c1, d1) ? 1 : 0;
        break;
    case Change::UpdateAll: result = updater.UpdateFromStyleFiles("", "", "", "", true, false); break;
    case Change::Add:
        result = updater.AddPiecesFromStyle(s2, n2, c2, d2, true) ? 1 : 0;
        write = true;
        break;
    case Change::Delete:
        // Finding nothing to remove is no failure: the result is 1 either way, and the file is
        // written only if a piece went.
        write = updater.RemoveMatchingPieces(s1, n1, c1, d1);
        result = 1;
        break;
    case Change::Replace:
        result = updater.ReplacePieceFromStyle(s1, n1, c1, d1, s2, n2, c2, d2) ? 1 : 0;
        write = true;
        break;
    }
    // A change the found marker's file did not take is the finder's to report: the marker
    // stays open with the change, modified.
    if (write && !saveOpenMarker())
        result = 0;
    NoteMarkerWindowsStale(1, 1, 1);
    fndEcho("");
    return result;
}

// With piece rows only the named piece is updated. Otherwise the row stands for the whole marker,
// and the piece texts play no part in the update.
int CFinderLaymor::FileOpen2(const char* path, const char* styleFile, const char* name, const char* code,
                             const char* description)
{
    return ChangeMarker(m_bPieceRows ? Change::Update : Change::UpdateAll, path, styleFile, name, code,
                        description);
}

int CFinderLaymor::PieceDelete(const char* path, const char* styleFile, const char* name, const char* code,
                               const char* description)
{
    return ChangeMarker(Change::Delete, path, styleFile, name, code, description);
}

// The first four texts go into the set that names a piece of the marker, which Add does not hand
// to the updater; the piece to add is named by the last four.
int CFinderLaymor::PieceAdd(const char* path, const char* text1, const char* text2, const char* text3,
                            const char* text4, const char* styleFile, const char* name, const char* code,
                            const char* description)
{
    return ChangeMarker(Change::Add, path, text1, text2, text3, text4, styleFile, name, code, description);
}

int CFinderLaymor::PieceReplace(const char* path, const char* oldStyleFile, const char* oldName,
                                const char* oldCode, const char* oldDescription, const char* styleFile,
                                const char* name, const char* code, const char* description)
{
    return ChangeMarker(Change::Replace, path, oldStyleFile, oldName, oldCode, oldDescription, styleFile,
                        name, code, description);
}

void CFinderLaymor::AddToLog(const char* path, const char* reportFile)
{
    // The entry is the open marker's: a found marker that could not be opened has none.
    if (path != nullptr && reportFile != nullptr && IsOpenMarkerFile(path))
        WriteJobLog(reportFile, 1, path, 1);
}

// Hands out a pointer into m_outlines, not a copy, which is why FreePieceContour has nothing to
// free. It stays valid until the next successful LoadStyleFile or the end of the finder. An index
// out of range gives a null pointer and a count of 0, still with the result 1.
int CFinderLaymor::GetPieceContour(int piece, InterfacePoint** points, int& count, int& closed)
{
    closed = 1;
    if (piece >= 0 && piece < static_cast<int>(m_outlines.size())) {
        count = static_cast<int>(m_outlines[static_cast<std::size_t>(piece)].size());
        *points = m_outlines[static_cast<std::size_t>(piece)].data();
    } else {
        count = 0;
        *points = nullptr;
    }
    return 1;
}

int CFinderLaymor::LoadStyleFile(const char* path)
{
    const platform::ResourceScope texts(LoadLaymorRes());
    MarkerState& m = Marker();
    // Both counts have to be taken before the reading, which appends to the tables of the open
    // marker. Everything from these positions on belongs to the style file, and FreeStyleFile cuts
    // back to them.
    m_savedStyles = m.Styles.count;
    m_savedPieces = m.Pieces.count;
    if (path == nullptr || !ReadStyleFile(path, 2, 0)) {
        platform::MessageBox(m_pSheet.get(), platform::ResText(kCorruptedStyle) + "\n" + (path ? path : ""),
                             ClassicLayer().AppName, platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    m_pPieceNames->clear();
    m_pPieceCodes->clear();
    m_pPieceDescriptions->clear();
    m_pContours->clear();
    m_pContourSizes->clear();
    m_outlines.clear();
    // Lists the pieces by rising pieceNumber, whatever their order in the table. The break keeps
    // the first piece of each number: numbers 1, 0, 0 give two entries, the first 0 and then the
    // 1. Gaps are skipped, and numbers from 4000 up are not listed.
    for (int number = 0; number < 4000; ++number)
        for (int i = m_savedPieces; i < m.Pieces.count; ++i) {
            const PieceRecord* p = PieceAt(i);
            if (p == nullptr || p->pieceNumber != number)
                continue;
            m_pPieceNames->push_back(p->name);
            m_pPieceCodes->push_back(p->code);
            // A missing description still adds an empty entry, because the name, code, description
            // and contour lists are read by the same index.
            m_pPieceDescriptions->push_back(p->description != nullptr ? *p->description : std::string());
            m_outlines.emplace_back(p->points.begin(), p->points.begin() + p->pointCount);
            // The address stays good while m_outlines grows: reallocation moves the inner vectors,
            // and a moved vector keeps its buffer.
            m_pContours->push_back(m_outlines.back().data());
            m_pContourSizes->push_back(static_cast<unsigned>(p->pointCount));
            break;
        }
    // Has to be set before the call below, which returns at once while the flag is 0. The copies
    // made above remain after the pieces are gone.
    m_styleLoaded = 1;
    FreeStyleFile();
    return 1;
}

void CFinderLaymor::FreeStyleFile()
{
    if (!m_styleLoaded)
        return;
    MarkerState& m = Marker();
    // Works from the end down to the saved count: with 12 pieces saved and 15 present, the entries
    // 14, 13 and 12 go. Each slot is emptied and the count lowered before the next step, so the
    // count never covers a freed piece when a step ends.
    while (m.Pieces.count > m_savedPieces) {
        const int last = m.Pieces.count - 1;
        NoteMarkerChanged(kMarkerPieceBarChanged);
        FreePieceRecord(m.Pieces.handles[static_cast<std::size_t>(last)], 1);
        m.Pieces.handles[static_cast<std::size_t>(last)] = nullptr;
        m.Pieces.count = last;
    }
    m.Styles.count = m_savedStyles;
    m_styleLoaded = 0;
}

int CFinderLaymor::ReadFileInfo(const char* path)
{
    const std::string p = path != nullptr ? path : "";
    // The directory entries "." and ".." end this way and are not to be read as marker files.
    if (p.size() >= 1 && p.back() == '.')
        return 0;
    CFinderResultList& r = *m_pSheet->m_pResults;
    // The six lists are columns of the same rows and have to keep equal lengths. They are emptied
    // before the search, so a file that fails or does not match shows no rows of the previous one.
    for (auto* list :
         {&r.m_pRowText1, &r.m_pRowText2, &r.m_pRowText3, &r.m_pRowText4, &r.m_pRowText5, &r.m_pRowText6})
        (*list)->clear();
    MarkerSummaryCriteria c;
    c.name = m_pFindName->m_text;
    c.code = m_pFindCode->m_text;
    c.description = m_pFindDescription->m_text;
    c.styleName = m_pFindStyleName->m_text;
    c.material = m_pFindMaterial->m_text;
    c.styleFile = m_szFindStyleFile;
    c.caseSensitive = m_bCaseSensitive;
    c.wholeWord = m_bWholeWord;
    std::vector<MarkerSummaryRow> rows;
    const int found = ReadMarkerSummary(p, c, rows);
    // Only a file that cannot be opened is reported to the user; one that does not match is passed
    // over silently.
    if (found < 0) {
        const platform::ResourceScope texts(LoadLaymorRes());
        char text[1024];
        // A long path may be cut: the message holds at most 1023 characters.
        std::snprintf(text, sizeof text, platform::ResText(kMarkerOpenFailure).c_str(), p.c_str());
        platform::MessageBox(m_pSheet.get(), text, ClassicLayer().AppName,
                             platform::MB_OK | platform::MB_ICONWARNING);
        return 0;
    }
    if (found == 0)
        return 0;
    for (const MarkerSummaryRow& row : rows) {
        r.m_pRowText1->push_back(row.styleFile);
        r.m_pRowText2->push_back(row.name);
        r.m_pRowText3->push_back(row.code);
        r.m_pRowText4->push_back(row.description);
        r.m_pRowText5->push_back(row.styleName);
        r.m_pRowText6->push_back(row.material);
    }
    return 1;
}

void CFinderLaymor::SetColumns()
{
    const bool pieces = m_bPieceRows != 0;
    // Without piece rows the piece columns get empty captions but keep their places, so "Modified"
    // is at index 5 in both cases.
    const auto caption = [&](const char* text) { return pieces ? std::string(text) : std::string(); };
    const std::string captions[8] = {
        "Marker File",          caption("Style File"),        caption("Piece Name"),
        caption("Piece Code"),  caption("Piece Description"), "Modified",
        caption("Style Name:"), caption("Material")};
    const std::string samples[8] = {"this is the longest file name----------------------------",
                                    "longest style            name",
                                    "longest piece name",
                                    "longest piece code",
                                    "longest piece desc",
                                    "longest               time",
                                    "longest      style name",
                                    "longest      Material name"};
    int columns[8];
    SetResultsColumns(captions, samples, columns);
}

void CFinderLaymor::OnReport(platform::Window* page, const char* reportFile)
{
    std::string text;
    // A report that is missing or cannot be read leaves the text empty, and the dialog is shown
    // all the same.
    if (reportFile != nullptr)
        text = platform::ReadWholeFile(reportFile).value_or(std::string());
    const platform::ResourceScope texts(LoadLaymorRes());
    struct Shown : platform::Dialog {
        Shown(platform::Window* owner, std::string t)
            : platform::Dialog(std::string("FINDER_LOG"), owner), text(std::move(t))
        {}
        bool OnInitDialog() override
        {
            // The text waits in the member until now, because the control that takes it exists
            // only once the dialog has been created.
            SetDlgItemText(100, text);
            return true;
        }
        std::string text;
    } shown(page != nullptr ? page : m_pSheet.get(), std::move(text));
    shown.DoModal();
}

void RunMarkerFinder(platform::Window* owner)
{
    CFinderLaymor finder(owner);
    finder.DoModal();
    // Called after the dialog has ended but while finder still exists. The marker windows are
    // marked stale afterwards, since the finder may have opened or changed a marker.
    finder.OnFinderClose();
    NoteMarkerWindowsStale(1, 1, 1);
}

}  // namespace laymor

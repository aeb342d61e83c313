/*
 * Connects the finder dialog to the open design: its overrides open, merge, save and clear
 * designs, edit single pieces of found files, and supply the piece lists, outlines and summary
 * rows the finder shows. Work on a found file goes through the program's one current design, so
 * MayReplaceDesign has to agree before another file is opened. Piece edits that save the file
 * share ChangeFoundDesign, which opens, changes and saves in that order. The style file of the
 * piece page is separate state, held from LoadStyleFile until FreeStyleFile.
 */
#include "patrona/shell/DesignFinder.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "finder/FinderPages.h"
#include "finder/FinderSheet.h"
#include "misc/AsciiReport.h"
#include "patrona/canvas/Board.h"
#include "patrona/canvas/PieceSnap.h"
#include "patrona/commands/MergeDesign.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceClipboard.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "resources/patrona_res/patrona_res.h"
#include "patrona/piece/ModelHooks.h"

namespace {

// The page controls of the marker program's finder that designs do without.
constexpr int kMarkerOnlyControls[] = {4437, 4438, 4441, 4439, 4440, 1017, 1048, 1039, 1072};

// Callbacks that touch the design take the program's texts.
class CProgramResources : public platform::ResourceScope {
public:
    // A local object of this class keeps the program's texts selected until its block ends, so it
    // is declared before the first call that loads a text or may show one.
    CProgramResources() : platform::ResourceScope(LoadPatronaRes()) {}
};

// Makes texts that differ only in case, or in spaces against underscores, compare equal: "Front
// Panel" and "front_panel" both give "front_panel". The cast is needed because tolower is
// undefined for negative char values.
std::string Comparable(std::string text)
{
    for (char& c : text)
        c = c == ' ' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The piece list bar and the main window may be absent and are then skipped.
void RefreshViews()
{
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->Refresh();
    RefreshPiecesBar();
    InvalidateBoard();
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateCommandUI();
}

// Empties the list and returns it for refilling. The pointer must already own a list.
std::vector<std::string>& List(std::unique_ptr<std::vector<std::string>>& list)
{
    list->clear();
    return *list;
}

}  // namespace

CDesignFinderDlg::CDesignFinderDlg() : CFinderDlg(nullptr) {}

// The sheet must not stay the owner of message boxes once the finder is gone, and an open style
// file is closed here.
CDesignFinderDlg::~CDesignFinderDlg()
{
    CMainWindow::SetMessageBoxOwner(nullptr);
    FreeStyleFile();
    RefreshViews();
}

int CDesignFinderDlg::OnInitDialog(ID_PAGE page)
{
    // The questions of the program's commands come up over the finder's window.
    CMainWindow::SetMessageBoxOwner(m_pSheet.get());
    const int result = CFinderDlg::OnInitDialog(page);
    if (page == PAGE_FIND) {
        CPropertyPageFind& find = m_pSheet->m_pageFind;
        {
            // The inner block ends the use of the program's texts right after the two labels.
            const CProgramResources texts;
            find.SetDlgItemText(1028, platform::ResText(60423));
            find.SetDlgItemText(1061, platform::ResText(60445));
        }
        find.SetDlgItemText(CPropertyPageFind::IDC_PATTERN, "*.dsn");
        // A control the page does not have is passed over.
        for (int id : kMarkerOnlyControls)
            if (platform::Window* w = find.GetDlgItem(id))
                w->ShowWindow(platform::SW_HIDE);
    } else if (page == PAGE_PIECE) {
        // The piece page starts with the design that the last copied piece came from.
        m_pSheet->m_pagePiece.SetDlgItemText(CPropertyPagePiece::IDC_STYLE_FILE,
                                             LastCopiedPiece().designPath);
    }
    return result;
}

// Merge needs at least one selected row and a list that shows files, not pieces.
void CDesignFinderDlg::ButtonsSet(ID_PAGE page)
{
    if (page != PAGE_FIND)
        return;
    // Merging works on whole files: one row per file.
    if (platform::Window* merge = m_pSheet->m_pageFind.GetDlgItem(CPropertyPageFind::IDC_FILE_COMMAND))
        merge->EnableWindow(m_pSheet->m_pResults->GetSelectedCount() >= 1 && !m_bPieceRows);
}

// Entries are addressed by position, and both states are set, so a menu used again is brought up
// to date. With two piece rows selected and a piece picked, entries 0 and 4 are grey while 2 and 3
// are enabled.
void CDesignFinderDlg::UpdateResultMenu(std::vector<platform::MenuItem>& popup)
{
    const int n = m_pSheet->m_pResults->GetSelectedCount();
    const bool picked = m_pSheet->m_bPieceSet != 0;
    auto grey = [&](size_t i, bool off) {
        if (i < popup.size())
            popup[i].disabled = off;
    };
    grey(0, n != 1);
    grey(2, n == 0 || !picked);
    grey(3, n == 0 || !picked || !m_bPieceRows);
    grey(4, !m_bPieceRows || n > 1);
    // The text export works on the Report page.
    for (platform::MenuItem& item : popup)
        if (item.id == 32782)
            item.disabled = n == 0 || m_pSheet->CurrentTab() != m_pSheet->m_nTabReport;
}

// The rule library is asked about only if the first question lets the design go. A refusal also
// sets the sheet's stop flag, and callers return without opening anything.
bool CDesignFinderDlg::MayReplaceDesign()
{
    const CProgramResources texts;
    if (QuerySaveModified() && QueryRuleLibraryBeforeReplacing(false))
        return true;
    m_pSheet->m_bStop = 1;
    return false;
}

// Returns 0 when the design is open and has pieces, 1 when opening or merging failed, and 2 when
// it opened but counts no pieces. Callers treat 2 differently: PieceCopy goes on,
// ChangeFoundDesign gives up.
int CDesignFinderDlg::OpenFoundDesign(const std::string& path, bool merge)
{
    if (path.empty())
        return 1;
    if (merge) {
        const int merged = MergeDesignFile(path);
        Design().DocumentModified = 1;
        return merged ? 0 : 1;
    }
    OpenDesign(path, 0);
    // The open keeps the design that was there when the file is no design file.
    if (DesignPath() != path || DesignReadDamaged())
        return 1;
    return Design().PieceArray && Design().PieceArray->GetCount(1) > 0 ? 0 : 2;
}

void CDesignFinderDlg::Refresh()
{
    DesignRecords().DesignPictureAutomatic = 0;
    RefreshViews();
}

int CDesignFinderDlg::FileOpen1(const char* path)
{
    // The question comes before anything is opened. The result is 0 whether the user refuses or
    // the open fails.
    if (!MayReplaceDesign())
        return 0;
    const CProgramResources texts;
    OpenFoundDesign(path, false);
    Refresh();
    return 0;
}

// Merging adds to the open design instead of replacing it, so MayReplaceDesign is not asked.
int CDesignFinderDlg::FileOpen2(const char* path, const char*, const char*, const char*, const char*)
{
    const CProgramResources texts;
    OpenFoundDesign(path, true);
    Refresh();
    return 0;
}

// Tries the file's piece index first and falls back on its summary. Returns 1 when the three lists
// are filled from either source, and 0 with the lists empty when neither can be read.
int CDesignFinderDlg::LoadStyleFile(const char* path)
{
    // Closes the previous style file before its handle and offsets are replaced.
    FreeStyleFile();
    auto& names = List(m_pPieceNames);
    auto& codes = List(m_pPieceCodes);
    auto& descriptions = List(m_pPieceDescriptions);
    // The piece index of the file itself: names, codes, annotations and where each piece
    // starts, so that the piece page can show an outline.
    if (FILE* file = path && *path ? std::fopen(path, "rb") : nullptr) {
        int count = 0;
        std::string style;
        std::vector<std::string> indexNames, indexCodes, indexNotes;
        if (ReadTemplateIndex(file, &count, &m_styleOffsets, &indexNames, &indexCodes, &indexNotes, &style,
                              0) &&
            count > 0) {
            // The file stays open and now belongs to m_styleFile, because GetPieceContour reads
            // single pieces from it later. FreeStyleFile closes it.
            m_styleFile = file;
            m_stylePieces = count;
            for (int i = 0; i < count; ++i) {
                // An index list may be shorter than count. Missing texts become "", so entry i of
                // each list describes piece i.
                names.push_back(i < static_cast<int>(indexNames.size()) ? indexNames[static_cast<size_t>(i)]
                                                                        : "");
                codes.push_back(i < static_cast<int>(indexCodes.size()) ? indexCodes[static_cast<size_t>(i)]
                                                                        : "");
                descriptions.push_back(
                    i < static_cast<int>(indexNotes.size()) ? indexNotes[static_cast<size_t>(i)] : "");
            }
            m_bStyleFileLoaded = 1;
            return 1;
        }
        std::fclose(file);
        // Offsets left by an unusable index must not outlive the file they point into.
        m_styleOffsets.clear();
    }
    // A file whose pieces cannot be indexed is listed from its summary, without outlines.
    std::vector<CSummaryRow> rows;
    if (!ReadSummaryRows(path ? path : "", CSummaryCriteria(), rows))
        return 0;
    for (const CSummaryRow& r : rows) {
        names.push_back(r.name);
        codes.push_back(r.code);
        descriptions.push_back(r.description);
    }
    // The lists are loaded, but m_styleFile is still null, which makes GetPieceContour return 0
    // for these pieces.
    m_bStyleFileLoaded = 1;
    return 1;
}

// Does nothing unless a style file is loaded, so it can be called repeatedly. The handle is null
// when the lists came from the summary, hence the test before fclose.
void CDesignFinderDlg::FreeStyleFile()
{
    if (!m_bStyleFileLoaded)
        return;
    m_bStyleFileLoaded = 0;
    m_pPieceNames->clear();
    m_pPieceCodes->clear();
    m_pPieceDescriptions->clear();
    m_keptPiece.reset();
    if (m_styleFile)
        std::fclose(m_styleFile);
    m_styleFile = nullptr;
    m_styleOffsets.clear();
    m_stylePieces = 0;
}

// Reads one piece from the open style file and hands out its points. On a return of 0 none of the
// outputs has been written. m_keptPiece holds the piece until the next call or FreeStyleFile.
int CDesignFinderDlg::GetPieceContour(int piece, InterfacePoint** points, int& count, int& closed)
{
    if (!m_bStyleFileLoaded || !m_styleFile || piece < 0 || piece >= m_stylePieces ||
        piece >= static_cast<int>(m_styleOffsets.size()))
        return 0;
    m_keptPiece = ReadTemplateEntry(m_styleFile, m_styleOffsets[static_cast<size_t>(piece)]);
    if (!m_keptPiece)
        return 0;
    count = m_keptPiece->GetPointCount();
    // A null points asks for the count alone. Otherwise the caller receives an array made with
    // new[], which is not released here; it has at least one element, even for a piece without
    // points.
    if (points) {
        *points = new InterfacePoint[static_cast<size_t>(std::max(count, 1))];
        for (int i = 0; i < count; ++i) {
            const CContourPoint* p = m_keptPiece->GetPointAt(i);
            (*points)[i] = {p->GetX(), p->GetY()};
        }
    }
    closed = 1;
    return 1;
}

int CDesignFinderDlg::ReturnToFile()
{
    Refresh();
    return 0;
}

// The path is ignored: it is the open design that is saved, and only when it has changes.
int CDesignFinderDlg::SaveFile(const char*)
{
    const CProgramResources texts;
    if (Design().DocumentModified)
        OnSaveDesign();
    return 0;
}

int CDesignFinderDlg::ClearFile()
{
    if (!MayReplaceDesign())
        return 0;
    OnNewDesign();
    return 0;
}

// Name, code and annotation must all match in their Comparable form. The first match wins; without
// a match or without a piece array the result is -1.
int CDesignFinderDlg::FindPieceByName(const std::string& name, const std::string& code,
                                      const std::string& description)
{
    const CPieceArray* pieces = Design().PieceArray.get();
    const std::string n = Comparable(name), c = Comparable(code), d = Comparable(description);
    for (int i = 0; pieces && i < pieces->GetSize(); ++i)
        if (const Celement* p = pieces->GetAt(i))
            if (Comparable(p->GetName()) == n && Comparable(p->GetCode()) == c &&
                Comparable(p->GetAnnotation()) == d)
                return i;
    return -1;
}

// Makes the found piece the current one, which the copy and delete below depend on, since they act
// on the current piece and take no index.
int CDesignFinderDlg::ActivateFoundPiece(const std::string& name, const std::string& code,
                                         const std::string& description)
{
    const int index = FindPieceByName(name, code, description);
    if (index >= 0)
        ActivatePiece(index, 0, 0, 0);
    return index;
}

bool CDesignFinderDlg::CopyFoundPiece(const std::string& name, const std::string& code,
                                      const std::string& description)
{
    // Stopping here when nothing is found matters, because the copy would otherwise take whichever
    // piece is current.
    if (ActivateFoundPiece(name, code, description) < 0)
        return false;
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    RefreshPiecesBar();
    return true;
}

bool CDesignFinderDlg::DeleteFoundPiece(const std::string& name, const std::string& code,
                                        const std::string& description)
{
    if (ActivateFoundPiece(name, code, description) < 0)
        return false;
    // Without an undo manager the piece is deleted all the same, only without a named step.
    CUndoManager* undo = GetUndoManager();
    if (undo)
        undo->BeginStep(LoadResText(DeletePieceStepStringId, "Delete piece"), 1);
    DeleteCurrentPiece(1);
    if (undo)
        undo->EndStep();
    Design().DocumentModified = 1;
    RefreshPiecesBar();
    return true;
}

// Runs change on the design in path and saves it there. Returns 1 only if change reported success
// and the save worked; refusal, a failed open or a change that returned false give 0.
int CDesignFinderDlg::ChangeFoundDesign(const char* path, const std::function<bool()>& change)
{
    if (!MayReplaceDesign())
        return 0;
    const CProgramResources texts;
    // A result of 2 also ends here, so a design without pieces is neither changed nor saved.
    if (OpenFoundDesign(path ? path : "", false) != 0)
        return 0;
    Refresh();
    // The save goes through a temporary file renamed over the design's file. A change
    // that found nothing to do, or a save that failed, is the finder's to report.
    const bool changed = change();
    // The save is skipped when change returned false, which leaves the file as it was.
    const bool saved = changed && SaveDesignTo(DesignPath()) == 1;
    Refresh();
    InvalidateBoard();
    return saved ? 1 : 0;
}

// Opens the file only to copy from it, so nothing is saved. A null styleFile counts as an empty
// path, but name, code and description become strings and must not be null.
int CDesignFinderDlg::PieceCopy(const char* styleFile, const char* name, const char* code,
                                const char* description)
{
    if (!MayReplaceDesign())
        return 0;
    const CProgramResources texts;
    const int opened = OpenFoundDesign(styleFile ? styleFile : "", false);
    Refresh();
    const bool copied = (opened == 0 || opened == 2) && CopyFoundPiece(name, code, description);
    InvalidateBoard();
    return copied ? 1 : 0;
}

int CDesignFinderDlg::PieceDelete(const char* path, const char*, const char* name, const char* code,
                                  const char* description)
{
    // Capturing by reference is enough because change runs before ChangeFoundDesign returns.
    return ChangeFoundDesign(path, [&] { return DeleteFoundPiece(name, code, description); });
}

int CDesignFinderDlg::PieceAdd(const char* path, const char*, const char*, const char*, const char*,
                               const char*, const char*, const char*, const char*)
{
    // What is added is the content of the piece clipboard, so PieceCopy or another copy has to
    // come first; the arguments after the path are not used.
    return ChangeFoundDesign(path, [] { return PastePiecesFromClipboard(); });
}

int CDesignFinderDlg::PieceReplace(const char* path, const char*, const char* name, const char* code,
                                   const char* description, const char*, const char*, const char*,
                                   const char*)
{
    return ChangeFoundDesign(path, [&] {
        // The delete runs before the paste, so its search cannot hit the piece just pasted. The
        // two results are kept apart so that the paste runs even when no piece was found to
        // delete.
        const bool deleted = DeleteFoundPiece(name, code, description);
        const bool pasted = PastePiecesFromClipboard();
        return deleted || pasted;
    });
}

void CDesignFinderDlg::AddToLog(const char* path, const char* reportFile)
{
    // The export takes writable buffers, so it gets local copies. A null or empty path on either
    // side means no export.
    std::string source = path ? path : "", target = reportFile ? reportFile : "";
    if (!source.empty() && !target.empty())
        ExportToAscii(source.data(), target.data(), 1);
}

// Shows the report in a modal window. A null name or a file that cannot be opened gives an empty
// text.
void CDesignFinderDlg::OnReport(platform::Window* page, const char* reportFile)
{
    std::string text;
    if (reportFile)
        if (std::FILE* file = std::fopen(reportFile, "rb")) {
            char buffer[4096];
            // Appends exactly the bytes read, so a short last block adds nothing stale: 10000
            // bytes arrive as 4096, 4096 and 1808, and the next read of 0 ends the loop.
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
                text.append(buffer, n);
            std::fclose(file);
        }
    // The report window takes its caption from the program's texts, so this scope has to last
    // through DoModal.
    const CProgramResources texts;
    CFinderReportDlg(std::move(text), page ? page : m_pSheet.get()).DoModal();
}

CFinderReportDlg::CFinderReportDlg(std::string text, platform::Window* parent) : m_text(std::move(text))
{
    SetOwner(parent);
}

platform::DialogTemplate CFinderReportDlg::BuildTemplate() const
{
    platform::DialogTemplate t;
    t.caption = platform::ResText(FinderReportTitleId);
    t.rect = {0, 0, 620, 440};
    AddControl(t, ReportText, platform::ControlKind::Edit, "", {10, 10, 610, 390},
               platform::kStyleMultiline | platform::kStyleReadOnly);
    AddControl(t, platform::IDOK, platform::ControlKind::DefButton, "Close", {520, 400, 610, 428});
    return t;
}

bool CFinderReportDlg::OnInitDialog()
{
    CInMemoryDialog::OnInitDialog();
    // The text is set after the base class has done its part; the template creates the edit
    // control empty.
    SetDlgItemText(ReportText, m_text);
    return true;
}

void CDesignFinderDlg::GetReportFlags(int*, int*, int*) {}

// Fills the six text lists of the results with the rows of path that meet the find page's
// criteria. They are cleared first, so a return of 0 leaves them empty.
int CDesignFinderDlg::ReadFileInfo(const char* path)
{
    CFinderResultList& r = *m_pSheet->m_pResults;
    for (auto* list :
         {&r.m_pRowText1, &r.m_pRowText2, &r.m_pRowText3, &r.m_pRowText4, &r.m_pRowText5, &r.m_pRowText6})
        (*list)->clear();
    CSummaryCriteria c;
    c.name = m_pFindName->m_text;
    c.code = m_pFindCode->m_text;
    c.description = m_pFindDescription->m_text;
    c.styleName = m_pFindStyleName->m_text;
    c.material = m_pFindMaterial->m_text;
    c.caseSensitive = m_bCaseSensitive;
    c.wholeWord = m_bWholeWord;
    std::vector<CSummaryRow> rows;
    if (!ReadSummaryRows(path ? path : "", c, rows))
        return 0;
    for (const CSummaryRow& row : rows) {
        // The first list has no text of its own here but still gets an entry, so that one index
        // means the same row in all six.
        r.m_pRowText1->push_back("");
        r.m_pRowText2->push_back(row.name);
        r.m_pRowText3->push_back(row.code);
        r.m_pRowText4->push_back(row.description);
        r.m_pRowText5->push_back(row.styleName);
        r.m_pRowText6->push_back(row.material);
    }
    return 1;
}

// The three piece columns keep their places but lose their captions when rows stand for files, so
// the column numbers are the same in both views. The sample texts go along with the captions in
// the same order.
void CDesignFinderDlg::SetColumns()
{
    const CProgramResources texts;
    const bool pieces = m_bPieceRows != 0;
    auto text = [&](int id) { return pieces ? platform::ResText(id) : std::string(); };
    const std::string captions[8] = {platform::ResText(60421),
                                     "",
                                     text(60405),
                                     text(60406),
                                     text(60407),
                                     platform::ResText(60408),
                                     platform::ResText(60441),
                                     platform::ResText(60446)};
    const std::string samples[8] = {"this is the longest file name ____________________________",
                                    "longest style            name",
                                    "longest piece name",
                                    "longest piece code",
                                    "longest piece desc",
                                    "longest               time",
                                    "longest      style name",
                                    "longest      Material"};
    int columns[8];
    SetResultsColumns(captions, samples, columns);
}

void OnDesignFinder()
{
    CDesignFinderDlg finder;
    finder.DoModal();
    // The close handling needs the finder object, so it runs after the modal loop and before the
    // destructor.
    finder.OnFinderClose();
    CMainWindow::SetMessageBoxOwner(nullptr);
}

void RegisterDesignFinderCommand()
{
    // The update callback is empty, so it never changes the command's state.
    RegisterShellCommand(DesignFinderCommand, OnDesignFinder, [](platform::CommandUI&) {});
}

/*
 * Implements the facade between the finder and its host program: it owns the sheet, lends itself
 * to the sheet as host while DoModal runs, and gives many callbacks plain defaults that return 0.
 * The results list delivers the criteria through SetCheckParameters, and they stay in the members,
 * where the host's callbacks can read them. Text from the finder's resources is loaded inside a
 * ResourceScope.
 */
#include "finder/FinderDlg.h"

#include <cstdio>
#include <cstring>

#include "finder/FinderSheet.h"
#include "misc/AsciiReport.h"
#include "platform/text.h"
#include "resources/finder_res/finder_res.h"

namespace {

// Null gives an empty string, and only spaces are trimmed, not tabs. For " ab " the first kept
// index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
std::string TrimSpaces(const char* text)
{
    std::string s = text ? text : "";
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

platform::ResModule FinderResources() { return LoadFinderRes(); }

platform::ResModule InitFinderDLL()
{
    platform::ResModule res = LoadFinderRes();
    platform::AddToResourceChain(res);
    return res;
}

CFinderDlg::CFinderDlg(platform::Window* parent)
    : m_pPieceNames(std::make_unique<std::vector<std::string>>()),
      m_pPieceCodes(std::make_unique<std::vector<std::string>>()),
      m_pPieceDescriptions(std::make_unique<std::vector<std::string>>()),
      m_pContours(std::make_unique<std::vector<void*>>()),
      m_pContourSizes(std::make_unique<std::vector<unsigned>>()), m_pFindName(std::make_unique<CLumString>()),
      m_pFindCode(std::make_unique<CLumString>()), m_pFindDescription(std::make_unique<CLumString>()),
      m_pFindStyleName(std::make_unique<CLumString>()), m_pFindMaterial(std::make_unique<CLumString>())
{
    // The scope must be open before the title is read and the sheet is built, so that both find
    // the finder's own resources.
    const platform::ResourceScope scope(FinderResources());
    m_pTitle = std::make_unique<std::string>(platform::ResText(IDS_FINDER_TITLE));
    m_pSheet = std::make_unique<CPropertySheetFind>(parent);
}

CFinderDlg::~CFinderDlg()
{
    m_pPieceNames.reset();
    // Members are destroyed in reverse order of declaration, which would free the find strings and
    // the contour lists before the sheet. Resetting the sheet here ends it while they still exist.
    m_pSheet.reset();
}

int CFinderDlg::OnInitDialog(ID_PAGE page)
{
    (void)page;
    if (platform::Window* help = m_pSheet->GetDlgItem(9))
        help->ShowWindow(platform::SW_HIDE);
    return 1;
}

int CFinderDlg::DoModal()
{
    // A second run thus starts with file rows like the first, whatever mode the last search left.
    m_bPieceRows = 0;
    m_pSheet->m_pHost = this;
    const platform::ResourceScope scope(FinderResources());
    const int result = m_pSheet->DoModal();
    // The sheet holds the host only during the run; after it the pointer is null again.
    m_pSheet->m_pHost = nullptr;
    return result;
}

void CFinderDlg::OnFinderClose() { m_pSheet->SavePlacement(); }

int CFinderDlg::FileOpen2(const char*, const char*, const char*, const char*, const char*) { return 0; }

int CFinderDlg::FileOpen3(const char* path, const char* target, int append)
{
    const CFinderWaitCursor wait(m_pSheet.get());
    // ExportToAscii is given writable character pointers, so it gets local copies, not the
    // caller's const texts. Null becomes an empty string.
    std::string source = path ? path : "", output = target ? target : "";
    return ExportToAscii(source.data(), output.data(), append);
}

int CFinderDlg::OldGetPieceContour(InterfacePoint**, int&, int&) { return 0; }
int CFinderDlg::GetPieceContour(int, InterfacePoint**, int&, int&) { return 0; }
int CFinderDlg::PieceCopy(const char*, const char*, const char*, const char*) { return 0; }
int CFinderDlg::PieceDelete(const char*, const char*, const char*, const char*, const char*) { return 0; }
int CFinderDlg::PieceAdd(const char*, const char*, const char*, const char*, const char*, const char*,
                         const char*, const char*, const char*)
{
    return 0;
}
int CFinderDlg::PieceReplace(const char*, const char*, const char*, const char*, const char*, const char*,
                             const char*, const char*, const char*)
{
    return 0;
}

int CFinderDlg::SetCheckParameters(const char* name, const char* code, const char* description,
                                   const char* styleName, const char* material, const char* styleFile,
                                   int caseSensitive, int wholeWord, int pieceRows)
{
    m_pFindName->m_text = TrimSpaces(name);
    m_pFindCode->m_text = TrimSpaces(code);
    m_pFindDescription->m_text = TrimSpaces(description);
    m_pFindStyleName->m_text = TrimSpaces(styleName);
    const std::string m = material ? material : "";
    // A material of exactly "0" means no material criterion and is stored as empty; "01" is kept.
    // The comparison comes before trimming, so " 0" would be kept as "0".
    m_pFindMaterial->m_text = m == "0" ? std::string() : TrimSpaces(m.c_str());
    std::snprintf(m_szFindStyleFile, sizeof m_szFindStyleFile, "%s", styleFile ? styleFile : "");
    m_bCaseSensitive = caseSensitive;
    m_bWholeWord = wholeWord;
    m_bPieceRows = pieceRows;
    return 1;
}

void CFinderDlg::LoadStr(char* buffer, int id)
{
    const platform::ResourceScope scope(FinderResources());
    std::strcpy(buffer, platform::ResText(id).c_str());
}

int CFinderDlg::fndEcho(const char* text)
{
    if (m_pSheet->m_wndEcho)
        m_pSheet->Echo(text ? text : "");
    // Events run even when there is no echo control, so a host that calls this during long work
    // keeps the window responding. The fixed result 1 does not tell whether a stop was asked for.
    m_pSheet->PumpMessages();
    return 1;
}

void CFinderDlg::SetResultsColumns(const std::string* captions, const std::string* sampleTexts, int* columns)
{
    m_pSheet->m_pResults->SetResultsColumns(captions, sampleTexts, columns);
}

// The connection: settings, opening a workbook to write or to read, saving and ending.
#include "tablix/ExcelSupp.h"

#include <filesystem>

#include "platform/grid.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "resources/tablix_res/tablix_res.h"
#include "tablix/ExcelSettingsDialog.h"
#include "tablix/ExcelSuppImpl.h"

namespace {

// The static is built on first use, so no start-up order matters; an empty string means no
// override.
std::string& ProfileOverride()
{
    static std::string file;
    return file;
}

// "report" becomes "report.xlsx" and "report.xls" stays. An empty path stays empty, so SaveFile
// can still tell that no file is named.
std::string WithExtension(std::string path)
{
    if (!path.empty() && platform::SplitPath(path).ext.empty())
        path += ".xlsx";
    return path;
}

}  // namespace

platform::ResModule TablixResources() { return platform::GetModuleHandle("tablix_res.dll"); }

// The id 0 is not looked up: TablixMessage finds the same null handle and shows its fixed English
// text instead.
platform::ResModule TablixResourcesOrSay()
{
    platform::ResModule res = TablixResources();
    if (!res)
        TablixMessage(0, platform::MB_OK);
    return res;
}

int TablixMessage(int id, unsigned type, const std::string& arg1, const std::string& arg2)
{
    platform::ResModule res = TablixResources();
    if (!res)
        return platform::ShowMessage("Excel resource handle not found.", "", platform::MB_OK);
    // ResText reads from the current module; the scope makes that tablix_res while the message is
    // built and shown.
    const platform::ResourceScope scope(res);
    std::string text = platform::ResText(id);
    // A text with two places takes both arguments, one with one the first.
    if (text.find("%s") != std::string::npos)
        text = platform::FillPlaceholder(text, arg1);
    if (text.find("%s") != std::string::npos)
        text = platform::FillPlaceholder(text, arg2);
    return platform::ShowMessage(text, "", type);
}

// Turns a COLORREF, red in the low byte, into red in the high byte: RGB(255, 128, 0), held as
// 0x0080FF, gives 0xFF8000.
platform::SheetColour SheetColourOf(platform::Color c)
{
    return platform::SheetColour(platform::GetRValue(c)) << 16 |
           platform::SheetColour(platform::GetGValue(c)) << 8 | platform::SheetColour(platform::GetBValue(c));
}

void InitTablixDLL()
{
    InitTablixResDLL();
    platform::ResModule res = TablixResources();
    platform::AddToResourceChain(res);
    platform::SetCurrentResourceModule(res);
}

// An override wins; otherwise the executable's name without its extension is used, so
// /opt/bin/marker gives "marker.ini". If the link cannot be read, the name is "velmora.ini".
std::string TablixProgramProfile()
{
    if (!ProfileOverride().empty())
        return ProfileOverride();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string name = ec ? std::string("velmora") : exe.stem().string();
    return name + ".ini";
}

// An empty name brings back the one taken from the executable.
void SetTablixProgramProfile(const std::string& file) { ProfileOverride() = file; }

// The name is read once, here: registering tablix_res later does not fill it in for an existing
// connection.
CExcelSuppImpl::CExcelSuppImpl()
{
    if (platform::ResModule res = TablixResources())
        libraryName = platform::LoadResString(res, IDS_TABLIX_LIBRARY_NAME).value_or("");
}

// The gate to the worksheet: null unless a workbook is open and the index is in range. The pointer
// belongs to the workbook, so don't keep it across CloseFile or another open.
platform::Worksheet* CExcelSuppImpl::Sheet()
{
    if (!opened || !workbook || worksheet < 0 || worksheet >= int(workbook->sheets.size()))
        return nullptr;
    return &workbook->sheets[std::size_t(worksheet)];
}

// The offsets let ExportTable use grid coordinates: with startRow 5, grid row 0 lands on sheet row
// 5. Callers must test for null.
platform::SheetCell* CExcelSuppImpl::Cell(int row, int col)
{
    platform::Worksheet* ws = Sheet();
    return ws ? ws->At(row + rowOffset, col + colOffset) : nullptr;
}

// m is a count of rows, turned into a last index: 15 asks for rows 0 to 14.
double CExcelSuppImpl::HeightOfRows(int m)
{
    platform::Worksheet* ws = Sheet();
    return ws ? ws->HeightOfRows(0, m - 1) : 0;
}

// Unlike HeightOfRows, this takes a column index and passes it on unchanged.
double CExcelSuppImpl::WidthOfColumns(int c)
{
    platform::Worksheet* ws = Sheet();
    return ws ? ws->WidthOfCols(0, c) : 0;
}

CExcelSupp::CExcelSupp() : m_pImpl(std::make_unique<CExcelSuppImpl>()) {}

// Works before opening, whereas SetNewGrid does nothing until then. The grid is held by plain
// pointer and read again in ExportTable, so it must live until that call. A later SetNewGrid adds
// to totalRows: 4 rows here and 6 there make 10.
CExcelSupp::CExcelSupp(platform::CellGrid* grid) : CExcelSupp()
{
    m_pImpl->grid = grid;
    if (grid) {
        m_pImpl->rowCount = grid->GetRowCount();
        m_pImpl->colCount = grid->GetColCount();
        m_pImpl->totalRows = m_pImpl->rowCount;
    }
}

// Ending a connection drops a workbook that was not saved; a saved one stays on disk.
CExcelSupp::~CExcelSupp() = default;

// Cancelling changes no setting. The path needs no WithExtension, since the dialog has already
// completed it.
int CExcelSupp::Dialog()
{
    CExcelSettingsDialog dialog;
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    m_pImpl->path = dialog.m_path;
    m_pImpl->visible = dialog.visible;
    m_pImpl->append = dialog.append;
    m_pImpl->mail = dialog.mail;
    return 1;
}

std::string CExcelSupp::GetExcellPath() const { return m_pImpl->path; }
void CExcelSupp::SetExcellPath(const std::string& path) { m_pImpl->path = WithExtension(path); }
void CExcelSupp::SetVisibleFlag(int visible) { m_pImpl->visible = visible; }
int CExcelSupp::IsVisible() const { return m_pImpl->visible; }
void CExcelSupp::SetApendFlag(int append) { m_pImpl->append = append; }
int CExcelSupp::GetMailFlag() const { return m_pImpl->mail; }
std::string CExcelSupp::GetDllName() const { return m_pImpl->libraryName; }

// Appending loads the existing file and adds a worksheet; otherwise a new workbook with one sheet
// is made. Both refusals return before x.workbook is replaced, so an earlier workbook stays as it
// was.
int CExcelSupp::OpenExcel()
{
    CExcelSuppImpl& x = *m_pImpl;
    if (x.append && platform::FileExists(x.path)) {
        std::string error;
        auto book = platform::LoadXlsx(x.path, &error);
        if (!book) {
            TablixMessage(IDS_TABLIX_CANNOT_OPEN, platform::MB_OK | platform::MB_ICONEXCLAMATION, x.path,
                          error);
            return 0;
        }
        // The whole workbook is written back with the new worksheet: what the model does
        // not keep would be gone from the user's file.
        if (!book->unkept.empty()) {
            std::string held;
            for (const std::string& u : book->unkept)
                held += (held.empty() ? "" : ", ") + u;
            TablixMessage(IDS_TABLIX_CANNOT_APPEND, platform::MB_OK | platform::MB_ICONEXCLAMATION, x.path,
                          held);
            return 0;
        }
        x.workbook = std::make_unique<platform::Workbook>(std::move(*book));
        x.workbook->AddSheet();
        // The added sheet is the last: a file with 3 sheets now has 4, and index 3 is written to.
        x.worksheet = int(x.workbook->sheets.size()) - 1;
        x.opened = 1;
        return 1;
    }
    // Also reached when append was asked for but the file does not exist; the flag then drops to
    // 0.
    x.append = 0;
    x.workbook = std::make_unique<platform::Workbook>();
    x.workbook->AddSheet();
    x.worksheet = 0;
    x.opened = 1;
    // A workbook file keeps its number formats with a decimal point whatever the
    // reader's locale, so the formats stay "0.00" and "0.0000".
    return 1;
}

int CExcelSupp::OpenExcelForImport()
{
    CExcelSuppImpl& x = *m_pImpl;
    std::string error;
    auto book = platform::LoadXlsx(x.path, &error);
    if (!book) {
        TablixMessage(IDS_TABLIX_CANNOT_OPEN, platform::MB_OK | platform::MB_ICONEXCLAMATION, x.path, error);
        return 0;
    }
    x.workbook = std::make_unique<platform::Workbook>(std::move(*book));
    // sheetIndex counts from 1, worksheet from 0: in a file of 3 sheets, 1 to 3 are valid and 2
    // selects worksheet 1.
    if (x.sheetIndex <= 0 || x.sheetIndex > int(x.workbook->sheets.size())) {
        TablixMessage(IDS_TABLIX_NO_SUCH_SHEET, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return 0;
    }
    x.worksheet = x.sheetIndex - 1;
    x.opened = 1;
    return 1;
}

void CExcelSupp::SetVisible()
{
    CExcelSuppImpl& x = *m_pImpl;
    if (!x.opened || !x.visible)
        return;
    // An unsaved workbook exists only in memory, so opening it on the desktop waits for SaveFile.
    if (x.saved)
        platform::ShellOpen(x.path);
    else
        x.showWhenSaved = true;
}

int CExcelSupp::SaveFile()
{
    CExcelSuppImpl& x = *m_pImpl;
    if (!x.opened || !x.workbook)
        return 0;
    std::string error;
    if (x.path.empty())
        error = "no file is named";
    else if (platform::SaveXlsx(*x.workbook, x.path, &error)) {
        x.saved = true;
        if (x.showWhenSaved) {
            // Cleared first, so that a second save does not open the file again. The workbook
            // stays open after saving and can be written to further.
            x.showWhenSaved = false;
            platform::ShellOpen(x.path);
        }
        return 1;
    }
    TablixMessage(IDS_TABLIX_CANNOT_SAVE, platform::MB_OK | platform::MB_ICONEXCLAMATION, x.path, error);
    return 0;
}

void CExcelSupp::CloseFile()
{
    CExcelSuppImpl& x = *m_pImpl;
    if (!x.opened)
        return;
    // With opened at 0, Sheet returns null and cell writes do nothing. Nothing is saved here, and
    // a pending request to show the file is dropped; path and switches remain for another open.
    x.opened = 0;
    x.workbook.reset();
    x.worksheet = -1;
    x.showWhenSaved = false;
}

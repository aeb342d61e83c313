// The template library dialog and the saving of pieces into a library.
#include "patrona/shell/TemplateLibraryDlg.h"

#include <algorithm>
#include <cmath>

#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/canvas/Board.h"
#include "platform/messagebox.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

std::string Res(int id, const char* fallback)
{
    const std::optional<std::string> text = platform::LoadResString(id);
    return text && !text->empty() ? *text : fallback;
}

void TellDamaged()
{
    AppMessageBox(Res(MsgTemplateLibraryDamaged, "The template library could not be read."),
                  platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL);
}

platform::Color Colour(int index) { return platform::Color(CColorTable::GetColor(index)); }

}  // namespace

// Takes over the open file for reading but does not close it in the destructor: the caller closes
// what File() gives after DoModal, unless the result is TemplateLibraryClosed.
CTemplateLibraryDlg::CTemplateLibraryDlg(FILE* file, platform::Window* parent)
    : CLumDialog(TemplateLibraryDialogId, parent, 1, LoadPatronaRes()), m_file(file)
{}

CTemplateLibraryDlg::~CTemplateLibraryDlg() = default;

bool CTemplateLibraryDlg::OnInitDialog()
{
    CLumDialog::OnInitDialog();
    Initialize();
    return true;
}

// OK and Delete go together, since both need an entry that can be used.
void CTemplateLibraryDlg::EnableButtons(bool on)
{
    for (int id : {int(platform::IDOK), DeleteButton})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(on);
}

// Builds list, names and preview anew from the file, at the start and again after an entry was
// deleted, when the old offsets no longer hold.
void CTemplateLibraryDlg::Initialize()
{
    platform::Window* list = GetDlgItem(EntryList);
    if (list)
        list->ResetContent();
    m_preview.reset();
    m_count = 0;
    m_offsets.clear();
    m_names.clear();
    std::string name;
    if (m_file) {
        // Earlier reading leaves the file at some other place, perhaps with its end or error flag
        // set.
        std::clearerr(m_file);
        std::fseek(m_file, 0, SEEK_SET);
    }
    const int ok =
        m_file ? ReadTemplateIndex(m_file, &m_count, &m_offsets, &m_names, nullptr, nullptr, &name, 0) : 0;
    if (!ok) {
        TellDamaged();
        // Only a counting pass that succeeded leaves entries to list.
        if (m_names.size() < size_t(m_count))
            m_count = int(m_names.size());
    }
    for (int i = 0; list && i < m_count; ++i)
        list->AddString(std::to_string(i + 1) + " " + m_names[size_t(i)]);
    SetDlgItemText(LibraryName, name.substr(0, 99));
    SetDlgItemText(LibraryPath, TemplateLibraryPath());
    EnableButtons(m_count > 0);
    if (m_count > 0 && list) {
        list->SetCurSel(0);
        if (!ShowEntry(0)) {
            TellDamaged();
            EnableButtons(false);
        }
    }
    // Overrules the earlier call that went by the count alone: after a failed read the entries can
    // be listed, but the buttons start disabled.
    if (!ok)
        EnableButtons(false);
}

bool CTemplateLibraryDlg::ShowEntry(int index)
{
    // The old preview goes first, so a failed read leaves none and OnOK cannot hand out the entry
    // shown before.
    m_preview.reset();
    if (!m_file || index < 0 || index >= m_count || size_t(index) >= m_offsets.size()) {
        Invalidate(false);
        return false;
    }
    m_preview = ReadTemplateEntry(m_file, m_offsets[size_t(index)]);
    if (m_preview) {
        m_preview->SetOnBoard(0);
        m_preview->UpdatePreviewPath();
    }
    if (platform::Window* preview = GetDlgItem(Preview))
        preview->Invalidate(false);
    return m_preview != nullptr;
}

bool CTemplateLibraryDlg::OnCommand(int id, int code)
{
    if (id == EntryList) {
        platform::Window* list = GetDlgItem(EntryList);
        if (code == platform::LBN_SELCHANGE && list) {
            const bool shown = ShowEntry(list->GetCurSel());
            if (!shown)
                TellDamaged();
            EnableButtons(shown);
            return true;
        }
        // A double click counts as OK only when the entry could be read.
        if (code == platform::LBN_DBLCLK && m_preview) {
            OnOK();
            return true;
        }
    }
    if (id == DeleteButton) {
        OnDeleteEntry();
        return true;
    }
    return CLumDialog::OnCommand(id, code);
}

void CTemplateLibraryDlg::OnOK()
{
    // Without a readable entry the dialog simply stays open.
    if (!m_preview)
        return;
    PrepareTemplatePiece(*m_preview);
    EndDialog(platform::IDOK);
}

// Passes the ownership to the caller and leaves the dialog without a preview.
std::unique_ptr<Celement> CTemplateLibraryDlg::TakePreviewPiece() { return std::move(m_preview); }

void CTemplateLibraryDlg::OnDeleteEntry()
{
    platform::Window* list = GetDlgItem(EntryList);
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0 || index >= m_count)
        return;
    if (AppMessageBox(Res(MsgDeleteTemplateEntry, "Delete the template from the library?"),
                      platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_TASKMODAL) !=
        platform::IDYES)
        return;
    const CBoardWaitCursor wait;
    const std::string path = TemplateLibraryPath();
    // The new library is written beside the old one and renamed over it: a failure on the
    // way leaves the old one.
    if (!DeleteTemplateEntry(path, m_offsets, m_count, index))
        return;
    // The open handle still belongs to the old library, so it is closed and the path opened again
    // to reach the new one.
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) {
        // m_file is null now, and this result tells the caller that no file is left to close.
        EndDialog(TemplateLibraryClosed);
        return;
    }
    Initialize();
}

void CTemplateLibraryDlg::OnDrawItem(platform::DrawItem& item)
{
    if (item.ctlId != Preview || !item.dc)
        return;
    platform::DC& dc = *item.dc;
    const platform::Rect r = item.rcItem;
    dc.FillRect(r, Colour(0));
    if (!m_preview || m_preview->GetPointCount() == 0)
        return;
    const int line = std::max(12, dc.GetTextMetrics().height);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < m_preview->GetPointCount(); ++i) {
        const CContourPoint* p = m_preview->GetPointAt(i);
        x0 = std::min(x0, p->GetX()), x1 = std::max(x1, p->GetX());
        y0 = std::min(y0, p->GetY()), y1 = std::max(y1, p->GetY());
    }
    const double wx = std::max(x1 - x0, 1e-6), wy = std::max(y1 - y0, 1e-6);
    // Adds a tenth of the size on every side: a piece 50 wide is fitted as if it were 60 wide.
    x0 -= wx / 10, x1 += wx / 10, y0 -= wy / 10, y1 += wy / 10;
    // Two text lines at the bottom stay free for the name and for the quantity with the note.
    const double w = r.Width() - 4, h = r.Height() - 4 - 2 * line;
    const double scale = std::min(w / (x1 - x0), h / (y1 - y0));
    // oy is the lower edge of the drawing, because y grows upwards in the piece and downwards on
    // the screen. With h 100 and a scaled height of 60, y0 lies 80 below the top margin and y1
    // lies 20 below it.
    const double ox = r.left + 2 + (w - (x1 - x0) * scale) / 2, oy = r.top + 2 + (h + (y1 - y0) * scale) / 2;
    std::vector<platform::Point> pts;
    // Runs one step past the last point; the remainder brings back the first one and closes the
    // line.
    for (int i = 0; i <= m_preview->GetPointCount(); ++i) {
        const CContourPoint* p = m_preview->GetPointAt(i % m_preview->GetPointCount());
        pts.push_back({int(std::lround(ox + (p->GetX() - x0) * scale)),
                       int(std::lround(oy - (p->GetY() - y0) * scale))});
    }
    {
        platform::PenScope penScope(&dc, {platform::PS_SOLID, 1, Colour(3)});
        dc.Polyline(pts);
    }
    dc.SetTextColor(Colour(3));
    dc.SetBkMode(platform::TRANSPARENT);
    dc.TextOut({r.left + 2, r.bottom - 2 * line}, m_preview->GetName());
    // The stored quantity can be negative: -1 shows as 0, any other value without its sign, so -3
    // shows as 3.
    const int quantity = m_preview->GetQuantity() == -1 ? 0 : std::abs(m_preview->GetQuantity());
    char text[16];
    std::snprintf(text, sizeof text, "%-3d", quantity);
    dc.TextOut({r.left + 2, r.bottom - line}, text);
    const std::string& note = m_preview->GetAnnotation();
    // Only the first line of the note is drawn; without a line break find_first_of gives npos and
    // substr keeps it whole.
    if (!note.empty())
        dc.TextOut({r.left + 2 + 4 * line, r.bottom - line}, note.substr(0, note.find_first_of("\r\n")));
}

int SaveTemplateFile(const std::string& path, int append, platform::Window* parent)
{
    CPieceScopeDlg scope(Res(TemplateScopeTitle, "Pieces for the template library"), parent, 1, 1, 1);
    const int answer = scope.DoModal();
    // Any other answer counts as cancelled and returns 0 before anything is written.
    if (answer != PieceScopeAllPieces && answer != PieceScopeCurrentPiece && answer != PieceScopeOnBoard &&
        answer != PieceScopeListSelected)
        return 0;
    // Stays empty when adding, as only a new library asks for its name.
    std::string name;
    if (!append) {
        CTextDlgParams params;
        params.fullMode = 0;
        params.title = Res(LibraryNamePrompt, "Name of the template library");
        CTextDlg dialog(params);
        if (dialog.DoModal(parent) != platform::IDOK)
            return 0;
        name = dialog.text;
    }
    // The answer per size is used only if the dialog offered that choice.
    const int perSize = scope.PerSizeOffered() ? scope.PerSizeAnswer() : 0;
    return WriteTemplateLibrary(path, append, answer, perSize, name) ? 1 : TemplateSaveFailed;
}

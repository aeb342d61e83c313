/*
 * Lets the user choose a style file and one of its pieces, and draws that piece's outline.
 * LoadStyle is the common path for a file picked in the dialog or taken from a results row: it
 * clears the current piece, has the host load the file, fills the grid from the host's parallel
 * name, code and description lists, and selects the first piece. SelectPiece then stores the
 * choice and its outline in the sheet, where the other pages can reach it and DrawPiecePreview
 * reads it. A later click in the grid goes straight to SelectPiece.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <tuple>

#include "finder/FinderDlg.h"
#include "finder/FinderPages.h"
#include "finder/FinderSheet.h"
#include "lumdialogs/FileSelect.h"

namespace {

// The flag tells a failed lookup from a file whose time really is 0; the returned time means
// something only when it is set.
std::time_t ModificationTime(const std::string& path, bool& known)
{
    struct stat st {};
    known = ::stat(path.c_str(), &st) == 0;
    return known ? st.st_mtime : 0;
}

// The code and description lists are read by the index of the name list; an entry missing from a
// shorter list reads as empty text.
std::string At(const std::vector<std::string>& list, size_t i)
{
    return i < list.size() ? list[i] : std::string();
}

}  // namespace

void DrawPiecePreview(platform::Window& page, int previewId, const CPropertySheetFind& sheet,
                      platform::DC& dc)
{
    const platform::Window* area = page.GetDlgItem(previewId);
    const myContour* c = sheet.m_pPreview;
    if (!area || !c || c->GetSize() < 2)
        return;
    const platform::Rect r = area->GetWindowRect();
    const platform::Rect* clip = dc.GetClipRect();
    // The rectangle is copied, not just pointed to, because the clip is about to change and the
    // old one is needed at the end. An empty optional records that there was no clip.
    const std::optional<platform::Rect> oldClip = clip ? std::optional<platform::Rect>(*clip) : std::nullopt;
    dc.IntersectClipRect(r);
    dc.FillRect(r, platform::GetSysColor(platform::COLOR_WINDOW));
    // An etched edge: a shadow line with a light line inside it, on all four sides.
    {
        platform::PenScope penScope(&dc);
        // Both outlines have the same size, the second shifted by one pixel right and down: in an
        // area from 0 to 100 the first runs from 0 to 98 and the second from 1 to 99.
        auto frame = [&](int inset, platform::Color color) {
            penScope.SelectPen({platform::PS_SOLID, 0, color});
            dc.MoveTo({r.left + inset, r.top + inset});
            dc.LineTo({r.right - 2 + inset, r.top + inset});
            dc.LineTo({r.right - 2 + inset, r.bottom - 2 + inset});
            dc.LineTo({r.left + inset, r.bottom - 2 + inset});
            dc.LineTo({r.left + inset, r.top + inset});
        };
        frame(0, platform::GetSysColor(platform::COLOR_BTNSHADOW));
        frame(1, platform::RGB(255, 255, 255));
    }
    // The outline's extents widened by a twentieth, fitted into the area less 3 pixels a
    // side without distortion, y upwards; filled in the active caption's colour.
    const double w = std::max(c->getXsize(), 1e-9), h = std::max(c->getYsize(), 1e-9);
    const double x0 = c->getXmin() - 0.05 * w, y0 = c->getYmin() - 0.05 * h;
    const int innerW = r.Width() - 6, innerH = r.Height() - 6;
    // The smaller scale wins so that both directions fit. An outline 100 wide and 50 high with its
    // minimum at 0, in an area 226 pixels square, has 220 pixels each way: 220/110 is 2 and 220/55
    // is 4, so the scale is 2. Its x runs from 13 to 213 pixels from the left edge, and its lowest
    // point lies 8 above the bottom.
    const double scale = std::min(innerW / (1.1 * w), innerH / (1.1 * h));
    std::vector<platform::Point> pts;
    for (int i = 0; i < c->GetSize(); ++i)
        pts.push_back(
            {r.left + 3 + int(((*c)[i].x - x0) * scale), r.bottom - 3 - int(((*c)[i].y - y0) * scale)});
    constexpr int kActiveCaption = 2;
    {
        platform::PenScope penScope(&dc);
        penScope.SelectBrush({platform::BS_SOLID, platform::GetSysColor(kActiveCaption)});
        dc.Polygon(pts);
    }
    dc.SelectClipRect(oldClip ? &*oldClip : nullptr);
}

bool CPropertyPagePiece::OnInitDialog()
{
    platform::PropertyPage::OnInitDialog();
    SetDlgItemText(IDC_STYLE_FILE, "");
    if (platform::Window* list = GetDlgItem(IDC_PIECES))
        list->SetGridColumns({platform::ResText(1086), platform::ResText(1087), platform::ResText(1088)},
                             {int(sizeof "name column  width") * 6, int(sizeof "code column  width") * 6,
                              int(sizeof "description column  width") * 6});
    for (int id : {int(IDC_CHOOSE), int(IDC_LOAD_ROW)})
        if (platform::Window* w = GetDlgItem(id))
            w->EnableWindow(true);
    if (m_pHost)
        m_pHost->OnInitDialog(PAGE_PIECE);
    return true;
}

bool CPropertyPagePiece::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->UpdateButtons(m_pSheet->TabOf(this));
    // The style file changed on disk since it was loaded: loaded again.
    if (m_pSheet && m_pSheet->m_bPieceSet) {
        bool known = false;
        const std::time_t t = ModificationTime(m_pSheet->m_strStyleFile, known);
        if (known && t != m_pSheet->m_tStyleFile)
            LoadStyle(m_pSheet->m_strStyleFile);
    }
    return platform::PropertyPage::OnSetActive();
}

bool CPropertyPagePiece::OnCommand(int id, int code)
{
    if (id == IDC_PIECES) {
        if (code == platform::LBN_SELCHANGE && m_pHost) {
            const platform::Window* list = GetDlgItem(IDC_PIECES);
            const int row = list ? list->GetCurSel() : -1;
            // Grid rows and the host's lists share their indexes, since LoadStyle makes one row
            // per name. The null style file leaves the sheet's file name as it was, and the
            // temporary strings last until the call returns.
            if (row >= 0 && row < int(m_pHost->m_pPieceNames->size()))
                SelectPiece(row, nullptr, At(*m_pHost->m_pPieceNames, size_t(row)).c_str(),
                            At(*m_pHost->m_pPieceCodes, size_t(row)).c_str(),
                            At(*m_pHost->m_pPieceDescriptions, size_t(row)).c_str());
            if (m_pSheet)
                m_pSheet->UpdateButtons();
        }
        return true;
    }
    if (code == platform::BN_CLICKED && id == IDC_LOAD_ROW) {
        LoadStyleOfRow();
        return true;
    }
    if (code == platform::BN_CLICKED && id == IDC_CHOOSE) {
        ChooseStyleFile();
        return true;
    }
    return platform::PropertyPage::OnCommand(id, code);
}

void CPropertyPagePiece::OnPaint(platform::DC& dc)
{
    if (m_pSheet)
        DrawPiecePreview(*this, IDC_PREVIEW, *m_pSheet, dc);
}

void CPropertyPagePiece::LoadStyle(const std::string& path)
{
    if (!m_pHost || !m_pSheet)
        return;
    platform::Window* list = GetDlgItem(IDC_PIECES);
    SetDlgItemText(IDC_STYLE_FILE, "");
    if (list)
        list->ResetContent();
    // Done before the load is tried, so a file that fails to load leaves an empty grid and no
    // current piece.
    m_pSheet->ClearCurrentPiece();
    Invalidate();
    if (!m_pHost->LoadStyleFile(path.c_str())) {
        platform::MessageBox(m_pSheet, platform::ResText(1094), *m_pHost->m_pTitle, platform::MB_OK);
        m_pSheet->UpdateButtons();
        return;
    }
    bool known = false;
    const std::time_t t = ModificationTime(path, known);
    if (known)
        m_pSheet->m_tStyleFile = t;
    SetDlgItemText(IDC_STYLE_FILE, path);
    const std::vector<std::string>& names = *m_pHost->m_pPieceNames;
    std::vector<std::string> rows;
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    bool twice = false;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string code = At(*m_pHost->m_pPieceCodes, i), note = At(*m_pHost->m_pPieceDescriptions, i);
        // The placeholder stands in only when all three texts are empty; a piece with just a code
        // keeps its empty name.
        const std::string name =
            names[i].empty() && code.empty() && note.empty() ? platform::ResText(1091) : names[i];
        rows.push_back(name + "\t" + code + "\t" + note);
        // Compares the texts as loaded, not the placeholder, and all three must agree: two pieces
        // "A", "1", "" count as a repeat, while "A", "1" and "A", "2" do not. Repeated pieces
        // still get their rows and lead only to a message.
        twice |= !seen.insert({names[i], code, note}).second;
    }
    if (list)
        list->SetItems(rows);
    if (!names.empty()) {
        if (twice) {
            char text[600];
            std::snprintf(text, sizeof text, platform::ResText(1095).c_str(), path.c_str());
            platform::MessageBox(m_pSheet, text, *m_pHost->m_pTitle, platform::MB_OK);
        }
        // The path is passed here because clearing the current piece also emptied the sheet's
        // style file name.
        SelectPiece(0, path.c_str(), names[0].c_str(), At(*m_pHost->m_pPieceCodes, 0).c_str(),
                    At(*m_pHost->m_pPieceDescriptions, 0).c_str());
        if (list) {
            list->SetSel(0, true);
            list->SetCurSel(0);
        }
    }
    m_pSheet->UpdateButtons();
}

void CPropertyPagePiece::SelectPiece(int piece, const char* styleFile, const char* name, const char* code,
                                     const char* description)
{
    if (!m_pHost || !m_pSheet)
        return;
    miscFreeContour(m_pSheet->m_pPreview);
    InterfacePoint* points = nullptr;
    int count = 0, closed = 0;
    if (m_pHost->GetPieceContour(piece, &points, count, closed)) {
        m_pSheet->m_pPreview = miscGetContour(points, count, closed, nullptr, 0);
        // The points came from the host and go back through it, but only after the outline has
        // been built from them.
        m_pHost->FreePieceContour(points);
    }
    // Repainted either way: a piece without an outline leaves no earlier one showing.
    Invalidate();
    // Set even when the host gives no outline: the piece can still be used, only without a
    // preview.
    m_pSheet->m_bPieceSet = 1;
    m_pSheet->m_nPiece = piece;
    if (styleFile)
        m_pSheet->m_strStyleFile = styleFile;
    // A null text leaves the sheet's earlier value in place, whereas an empty one overwrites it.
    if (name)
        m_pSheet->m_strPieceName = name;
    if (code)
        m_pSheet->m_strPieceCode = code;
    if (description)
        m_pSheet->m_strPieceDescription = description;
}

void CPropertyPagePiece::LoadStyleOfRow()
{
    const CFinderWaitCursor wait(m_pSheet);
    if (!m_pResults || m_pResults->GetSelectedCount() != 1)
        return;
    // Cleared before loading so that an earlier click on Stop does not carry over, and again
    // afterwards so that a click during the load does not reach the next operation.
    if (m_pStop)
        *m_pStop = 0;
    std::string path, text1;
    m_pResults->GetRowTexts(m_pResults->SelectedRows().front(), &path, &text1, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
    // The row's text1 names the file to load when it is filled in; otherwise the row's own path is
    // loaded.
    LoadStyle(text1.empty() ? path : text1);
    if (m_pStop)
        *m_pStop = 0;
}

void CPropertyPagePiece::ChooseStyleFile()
{
    const CFinderWaitCursor wait(m_pSheet);
    std::string path;
    const std::string title = platform::ResText(1040);
    // When the dialog yields no path, LoadStyle is not called and the current piece stays as it
    // was.
    if (SelectFileDsn(1, "", title.c_str(), nullptr, m_pSheet, path) && !path.empty())
        LoadStyle(path);
}

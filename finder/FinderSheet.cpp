/*
 * Builds and runs the finder window: DoModal assembles the pages the host allows, OnInitDialog
 * adds the button column, the results list and the echo line, and OnCommand routes commands to a
 * page, the results list or the sheet. Bind hands the pages the sheet's stop flag and results list
 * before they are added. Button states follow the selection through UpdateButtons, which does
 * nothing until a list control is attached. When the window closes, the pointers to its controls
 * are dropped, while the results object lives on with the sheet.
 */
#include "finder/FinderSheet.h"

#include <chrono>
#include <cstdio>

#include "finder/FinderDlg.h"
#include "platform/profile.h"

namespace {

constexpr int kGap = 7;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 24;
constexpr int kEchoLineHeight = 17;

// Rows count from 0 and lie 31 pixels apart, a button's height plus one gap: row 0 starts at y 7,
// row 1 at 38, row 2 at 69. OnInitDialog uses the same step for the fourth place, at y 100.
platform::ControlTemplate PushButton(int id, const std::string& text, int x, int row)
{
    const int y = kGap + row * (kGap + kButtonHeight);
    return {id, platform::ControlKind::Button, text, {x, y, x + kButtonWidth, y + kButtonHeight}};
}

}  // namespace

int CFinderStopButton::PumpMessages()
{
    ++m_nCalls;
    const auto now = std::chrono::steady_clock::now();
    if (m_nSliceMs <= 0 || m_nPumped == 0 || now - m_lastPump >= std::chrono::milliseconds(m_nSliceMs)) {
        platform::PumpMessages();
        ++m_nPumped;
        // The clock is read again after the events have run, so a slow handler does not use up the
        // next slice: with a slice of 15 ms and a handler taking 40 ms, the next pump is due 15 ms
        // after the handler ends.
        m_lastPump = std::chrono::steady_clock::now();
    }
    return m_nQuit;
}

CPropertySheetFind::CPropertySheetFind(platform::Window* parent)
    : platform::PropertySheet(platform::ResText(1073), parent),
      m_pResults(std::make_unique<CFinderResultList>())
{
    m_btnStop.Bind(&m_bStop);
}

CPropertySheetFind::~CPropertySheetFind() { miscFreeContour(m_pPreview); }

int CPropertySheetFind::DoModal()
{
    // The flags start at 1, so a sheet without a host gets all its pages.
    int find = 1, pieces = 1, report = 1;
    if (m_pHost)
        m_pHost->GetReportFlags(&find, &pieces, &report);
    m_btnStop.Bind(&m_bStop);
    RemoveAllPages();
    // Indexes count the pages actually added, and a page left out keeps -1: with Find off and the
    // others on, Piece is 0, Edit 1 and Report 2.
    m_nTabFind = m_nTabPiece = m_nTabEdit = m_nTabReport = -1;
    int tabs = 0;
    auto add = [&](CFinderPage& page, int& tab) {
        page.Bind(m_pHost, m_pResults.get(), &m_bStop, this);
        AddPage(&page);
        tab = tabs++;
    };
    if (find)
        add(m_pageFind, m_nTabFind);
    if (pieces) {
        add(m_pagePiece, m_nTabPiece);
        add(m_pageEdit, m_nTabEdit);
    }
    if (report)
        add(m_pageReport, m_nTabReport);
    // Each run starts at normal size. A flag left over from an earlier run would make the first
    // click on the enlarge button move the window to an old m_rcRestore.
    m_bEnlarged = 0;
    const int result = platform::PropertySheet::DoModal();
    m_wndEcho = nullptr;
    m_pResults->AttachControl(nullptr);
    return result;
}

bool CPropertySheetFind::OnInitDialog()
{
    if (m_pHost)
        m_pHost->OnSheetInitDialog();
    // The buttons go into a column at the right; the results list and the echo line take
    // the place of the button row below the pages.
    const platform::Rect window = GetWindowRect();
    const int oldWidth = window.Width();
    platform::Window* ok = GetDlgItem(platform::IDOK);
    platform::Window* cancel = GetDlgItem(platform::IDCANCEL);
    // The top of OK marks where the button row began, so it must be read before the button is
    // moved further down.
    const int listTop = ok ? ok->GetWindowRect().top : window.Height();
    const int width = oldWidth + kButtonWidth + kGap;
    AddControl(PushButton(kSelectAllId, platform::ResText(1083), oldWidth, 0));
    AddControl(PushButton(kStopId, platform::ResText(1084), oldWidth, 1));
    AddControl(PushButton(kEnlargeId, platform::ResText(1089), oldWidth, 2));
    const int y3 = kGap + 3 * (kGap + kButtonHeight);
    if (ok) {
        // OK and Cancel share the fourth place in the column; OK is hidden, which leaves Cancel as
        // the button seen there.
        ok->MoveWindow(oldWidth, y3, kButtonWidth, kButtonHeight);
        ok->SetWindowText(platform::ResText(1077));
        ok->ShowWindow(platform::SW_HIDE);
    }
    if (cancel)
        cancel->MoveWindow(oldWidth, y3, kButtonWidth, kButtonHeight);
    const int listHeight = platform::ScreenSize().cy < 481 ? 80 : 150;
    platform::Window* list = AddControl({CFinderResultList::kControlId,
                                         platform::ControlKind::Grid,
                                         "",
                                         {5, listTop + 2, width - 10, listTop + 2 + listHeight},
                                         platform::kStyleMultiSelect});
    const int echoTop = listTop + 2 + listHeight + 2;
    m_wndEcho = AddControl({kEchoId,
                            platform::ControlKind::Static,
                            "",
                            {5, echoTop, width - 10, echoTop + 2 * kEchoLineHeight}});
    MoveWindow(window.left, window.top, width, echoTop + 2 * kEchoLineHeight + 2);
    m_pResults->InitList(&m_bStop, m_pHost, this);
    m_pResults->AttachControl(list);
    UpdateButtons();
    Invalidate();
    return true;
}

bool CPropertySheetFind::OnCommand(int id, int code)
{
    switch (id) {
    case CFinderResultList::kControlId:
        switch (code) {
        case platform::LBN_SELCHANGE:
            m_pResults->OnSelectionChanged();
            UpdateButtons();
            break;
        case platform::LBN_DBLCLK: m_pResults->OnDoubleClick(); break;
        case platform::GN_CONTEXTMENU:
            if (platform::Window* list = m_pResults->Control())
                m_pResults->OnContextMenu(list->LastCellClick().pt);
            break;
        case platform::GN_HEADERCLICK:
            if (platform::Window* list = m_pResults->Control())
                m_pResults->SortByColumn(list->LastCellClick().col);
            UpdateButtons();
            break;
        default: break;
        }
        return true;
    case platform::IDOK:
    case kApplyId:
        // Enter: the active page's Apply handling; the window stays open (it closes
        // through Cancel only).
        if (CurrentTab() == m_nTabFind && m_nTabFind >= 0)
            m_pageFind.Apply();
        return true;
    case kSavePlacementId: SavePlacement(); return true;
    case kStopId: m_btnStop.Click(); return true;
    case kSelectAllId:
        m_pResults->SelectAll();
        UpdateButtons();
        return true;
    case kEnlargeId: EnlargeOrRestore(); return true;
    case 32774: m_pagePiece.LoadStyleOfRow(); return true;
    case 32775: m_pageEdit.Add(); return true;
    case 32776: m_pageEdit.Replace(); return true;
    case 32777: m_pageEdit.Delete(); return true;
    case 32782:
        if (CurrentTab() == m_nTabReport && m_nTabReport >= 0)
            m_pageReport.Export();
        return true;
    case 32780: m_pageFind.Open(); return true;
    case 32781: m_pageFind.FileCommand(); return true;
    default: return platform::PropertySheet::OnCommand(id, code);
    }
}

int CPropertySheetFind::SavePlacement()
{
    if (!IsWindow())
        return 0;
    // While the window is enlarged, the rectangle from before the enlarging is stored, so the
    // full-screen size does not become the saved placement. A rectangle of 10, 20, 800, 600 gives
    // "0,1,-1,-1,-1,-1,10,20,800,600".
    const platform::Rect r = m_bEnlarged ? m_rcRestore : GetWindowRect();
    char text[160];
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", 0u, 1u, -1, -1, -1, -1, r.left, r.top,
                  r.right, r.bottom);
    return platform::WriteProfileString(platform::kVelmoraIni, "Settings", "FinderDlgPos", text) ? 1 : 0;
}

int CPropertySheetFind::TabOf(const platform::PropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i) == page)
            return i;
    return -1;
}

void CPropertySheetFind::UpdateButtons(int tab)
{
    if (!m_pResults->Control())
        return;
    const int n = m_pResults->GetSelectedCount();
    auto enable = [](platform::Window& page, int id, bool on) {
        if (platform::Window* w = page.GetDlgItem(id))
            w->EnableWindow(on);
    };
    const bool pieceRows = m_pResults->m_bPieceRows != 0;
    // Pages left out have index -1, and TabOf also returns -1 for a page it does not find, so
    // equality alone could match a page that is not in the sheet.
    if (tab == m_nTabFind && tab >= 0) {
        enable(m_pageFind, CPropertyPageFind::IDC_OPEN, n == 1);
        enable(m_pageFind, CPropertyPageFind::IDC_FILE_COMMAND, n >= 1);
        if (m_pHost)
            m_pHost->ButtonsSet(PAGE_FIND);
    } else if (tab == m_nTabPiece && tab >= 0) {
        enable(m_pagePiece, CPropertyPagePiece::IDC_LOAD_ROW, n == 1);
        if (m_pHost)
            m_pHost->ButtonsSet(PAGE_PIECE);
    } else if (tab == m_nTabEdit && tab >= 0) {
        // Adding needs a current piece and a selected row. Replacing also needs the rows to stand
        // for pieces rather than files, and deleting needs such rows but no current piece.
        enable(m_pageEdit, CPropertyPageEdit::IDC_ADD, m_bPieceSet && n >= 1);
        enable(m_pageEdit, CPropertyPageEdit::IDC_REPLACE, pieceRows && m_bPieceSet && n >= 1);
        enable(m_pageEdit, CPropertyPageEdit::IDC_DELETE, pieceRows && n >= 1);
        if (m_pHost)
            m_pHost->ButtonsSet(PAGE_EDIT);
    } else if (tab == m_nTabReport && tab >= 0) {
        enable(m_pageReport, CPropertyPageReport::IDC_EXPORT, n >= 1);
        enable(m_pageReport, CPropertyPageReport::IDC_REPORT, n >= 1);
        if (m_pHost)
            m_pHost->ButtonsSet(PAGE_REPORT);
    }
}

void CPropertySheetFind::EnlargeOrRestore()
{
    if (!m_bEnlarged) {
        m_rcRestore = GetWindowRect();
        const platform::Size screen = platform::ScreenSize();
        MoveWindow(0, 0, screen.cx, screen.cy);
        m_bEnlarged = 1;
        SetDlgItemText(kEnlargeId, platform::ResText(1090));
    } else {
        MoveWindow(m_rcRestore);
        m_bEnlarged = 0;
        SetDlgItemText(kEnlargeId, platform::ResText(1089));
    }
    // Comes after the move in both directions, because the layout is worked out from the client
    // area's new size.
    LayOutLowerPart();
}

// The echo line at the bottom across the client width, the results list between the
// pages and the echo line; the pages and the buttons stay where they are.
void CPropertySheetFind::LayOutLowerPart()
{
    platform::Window* list = m_pResults->Control();
    if (!list || !m_wndEcho)
        return;
    const platform::Rect client = GetClientRect();
    const platform::Rect echo = m_wndEcho->GetWindowRect();
    const int echoTop = client.bottom - 2 - echo.Height();
    m_wndEcho->MoveWindow(echo.left, echoTop, client.Width() - 2 * echo.left, echo.Height());
    const platform::Rect l = list->GetWindowRect();
    // The list keeps its top and takes the height left above the echo line's new position, so the
    // echo line is placed first. With a client bottom of 590 and an echo height of 34, echoTop is
    // 554, and a list at 402 becomes 150 high.
    list->MoveWindow(l.left, l.top, client.Width() - 2 * echo.left - l.left, echoTop - 2 - l.top);
}

void CPropertySheetFind::Echo(const std::string& text)
{
    if (m_wndEcho)
        m_wndEcho->SetWindowText(text);
}

void CPropertySheetFind::ClearCurrentPiece()
{
    // The sheet owns the preview outline: it is freed here, in the destructor, and in SelectPiece
    // before another is stored.
    miscFreeContour(m_pPreview);
    m_bPieceSet = 0;
    m_nPiece = -1;
    m_strStyleFile.clear();
    m_strPieceName.clear();
    m_strPieceCode.clear();
    m_strPieceDescription.clear();
}

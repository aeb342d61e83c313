#include "patrona/canvas/Board.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "patrona/canvas/BoardMouse.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/gdi.h"

double DocumentExtents[4] = {0.0, 0.0, 0.0, 0.0};
CCursorLock CursorLock;
CBoardPointRequest BoardPointRequest;

namespace {

constexpr int DoubleClickMs = 600;
// Half the system double-click rectangle.
constexpr int DoubleClickHalfWidth = 2;
constexpr int DoubleClickHalfHeight = 2;
constexpr int VkShift = 0x10;
constexpr int VkEnd = 0x23;
constexpr int ScrollStep = 100;

CBoardHooks& Hooks()
{
    static CBoardHooks hooks;
    return hooks;
}

double Divisor(double d) { return std::fabs(d) < 1e-9 ? 1.0 : d; }

}  // namespace

CBoardHooks& BoardHooks() { return Hooks(); }

void DrawBoardContents(CViewTransform& view)
{
    platform::DC* dc = view.GetDC();
    if (!dc)
        return;
    CPieceArray* array = Design().PieceArray.get();
    if (!array)
        return;
    for (int i = 0; i < array->GetSize(); ++i) {
        Celement* piece = array->GetAt(i);
        if (!piece || !piece->IsOnBoard())
            continue;
        CContourPath* path = piece->GetSizePath(Design().BaseSizeIndex);
        if (!path)
            continue;
        const platform::Pen old = dc->SelectPen({platform::PS_SOLID, i == GetCurrentPieceIndex() ? 2 : 1,
                                                 piece->GetColor()});
        path->DrawWholeTo(view);
        dc->SelectPen(old);
    }
}

CBoard::CBoard() = default;

CBoard::~CBoard()
{
    // A rubber band outliving the board must not draw on it any more.
    if (ToolPath && ToolPath->GetLiveWindow() == this)
        ToolPath->SetLiveWindow(nullptr);
    if (BoardWindow == this)
        BoardWindow = nullptr;
}

bool CBoard::Create(const platform::Rect& rect, platform::Window* parent)
{
    if (!CreateWindowFrom(platform::DialogTemplate{"Board", rect, {}, parent != nullptr}, parent))
        return false;
    BoardWindow = this;
    if (ToolMode == 0)
        SetToolMode(ToolModeSelect);
    OnSize(rect.Width(), rect.Height());
    return true;
}

int CBoard::Now() const
{
    if (Hooks().Clock)
        return Hooks().Clock();
    using namespace std::chrono;
    return int(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 86400000);
}

void CBoard::PaintContents(platform::DC& dc, int screen)
{
    ViewTransform.SetDC(&dc, screen);
    const platform::Rect client = GetClientRect();
    dc.FillRect(client, CColorTable::GetColor(0));
    dc.SetBkColor(CColorTable::GetColor(0));
    if (Hooks().DrawContents)
        Hooks().DrawContents(ViewTransform);
    else
        DrawBoardContents(ViewTransform);
}

void CBoard::OnPaint(platform::DC& dc)
{
    if (m_printing || m_busy)
        return;
    m_busy = 1;
    const platform::Rect client = GetClientRect();
    CMemoryCanvas memory;
    if (m_offPaint && Hooks().MakeMemoryCanvas)
        memory = Hooks().MakeMemoryCanvas(client.Width(), client.Height());
    if (memory.dc && memory.picture) {
        ViewTransform.BeginOffscreenPaint([&] { dc.DrawBitmap(memory.picture(), client); });
        PaintContents(*memory.dc, 1);
        ViewTransform.EndOffscreenPaint();
        dc.DrawBitmap(memory.picture(), client);
    } else {
        // No memory canvas: paint straight onto the window rather than give up; the
        // design and its unsaved changes stay as they are.
        PaintContents(dc, 1);
    }
    ViewTransform.SetDC(nullptr, 1);
    m_busy = 0;
}

void CBoard::OnSize(int cx, int cy)
{
    m_sizeUsable = cx > 20 && cy > 20;
    if (!m_sizeUsable)
        return;
    ViewTransform.SetDeviceRect(20, 20, cx - 20, cy - 20);
    ViewTransform.ReapplyWorldWindow();
    ViewTransform.GetWorldWindow(BoardWorldWindow[0], BoardWorldWindow[1], BoardWorldWindow[2],
                                 BoardWorldWindow[3]);
    Invalidate(false);
}

void CBoard::ScrollTo(int vertical, double edge)
{
    double* v = BoardWorldWindow;
    const double* e = DocumentExtents;
    const double w = v[2] - v[0], h = v[3] - v[1];
    if (!vertical) {
        edge = std::fmax(std::fmin(edge, e[2] - w), e[0]);
        if (std::fabs(edge - v[0]) < w / 100.0)
            return;
        ViewTransform.SetWorldWindow(edge, v[1], edge + w, v[3], 1);
    } else {
        edge = std::fmin(std::fmax(edge, e[1] + h), e[3]);
        if (std::fabs(edge - v[3]) < h / 100.0)
            return;
        ViewTransform.SetWorldWindow(v[0], edge - h, v[2], edge, 1);
    }
    ViewTransform.GetWorldWindow(v[0], v[1], v[2], v[3]);
    UpdateScrollBars();
    Invalidate(false);
}

void CBoard::OnHScroll(int code, int pos)
{
    if (m_busy)
        return;
    m_busy = 1;
    const double* v = BoardWorldWindow;
    const double* e = DocumentExtents;
    const double w = v[2] - v[0];
    double x0 = v[0];
    bool move = true;
    switch (code) {
    case SB_LINELEFT: x0 -= w / 10; break;
    case SB_LINERIGHT: x0 += w / 10; break;
    case SB_PAGELEFT: x0 -= 0.9 * w; break;
    case SB_PAGERIGHT: x0 += 0.9 * w; break;
    case SB_THUMBPOSITION: x0 = e[0] + pos * (e[2] - e[0] - w) / ScrollStep; break;
    case SB_LEFT: x0 = e[0]; break;
    case SB_RIGHT: x0 = e[2] - w; break;
    default: move = false;
    }
    if (move)
        ScrollTo(0, x0);
    m_busy = 0;
}

void CBoard::OnVScroll(int code, int pos)
{
    if (m_busy)
        return;
    m_busy = 1;
    const double* v = BoardWorldWindow;
    const double* e = DocumentExtents;
    const double h = v[3] - v[1];
    double y1 = v[3];
    bool move = true;
    switch (code) {
    case SB_LINEUP: y1 += h / 10; break;
    case SB_LINEDOWN: y1 -= h / 10; break;
    case SB_PAGEUP: y1 += 0.9 * h; break;
    case SB_PAGEDOWN: y1 -= 0.9 * h; break;
    case SB_THUMBPOSITION: y1 = e[3] - pos * (e[3] - e[1] - h) / ScrollStep; break;
    case SB_TOP: y1 = e[3]; break;
    case SB_BOTTOM: y1 = e[1] + h; break;
    default: move = false;
    }
    if (move)
        ScrollTo(1, y1);
    m_busy = 0;
}

void CBoard::UpdateScrollBars()
{
    auto& bar = Hooks().SetScrollBar;
    if (!bar)
        return;
    if (!GetCurrentPiece()) {
        bar(0, 0, 0);
        bar(1, 0, 0);
        return;
    }
    const double* v = BoardWorldWindow;
    const double* e = DocumentExtents;
    const platform::Rect c = GetClientRect();
    const double w = v[2] - v[0], h = v[3] - v[1];
    const bool across = ViewTransform.DeviceToWorldX(c.left) > e[0] || ViewTransform.DeviceToWorldX(c.right) < e[2];
    const bool down = ViewTransform.DeviceToWorldY(c.bottom) > e[1] || ViewTransform.DeviceToWorldY(c.top) < e[3];
    bar(0, across ? ScrollStep : 0, across ? int((v[0] - e[0]) * ScrollStep / Divisor(e[2] - e[0] - w)) : 0);
    bar(1, down ? ScrollStep : 0, down ? int((e[3] - v[3]) * ScrollStep / Divisor(e[3] - e[1] - h)) : 0);
}

bool CBoard::IsDoubleClick(int& lastTime, platform::Point& lastPt, platform::Point pt, int now) const
{
    const bool twice = now - lastTime >= 0 && now - lastTime < DoubleClickMs &&
                       std::abs(pt.x - lastPt.x) <= DoubleClickHalfWidth &&
                       std::abs(pt.y - lastPt.y) <= DoubleClickHalfHeight;
    if (!twice) {
        lastTime = now;
        lastPt = pt;
    } else {
        // A third press starts a new pair.
        lastTime = now - DoubleClickMs;
    }
    return twice;
}

void CBoard::OnMouse(const platform::MouseEvent& e)
{
    using platform::MouseEvent;
    const bool press = e.kind == MouseEvent::LDown || e.kind == MouseEvent::LDblClk ||
                       e.kind == MouseEvent::RDown;
    if (press && BoardPointRequest.active) {
        BoardPointRequest.active = 0;
        BoardPointRequest.picked = 1;
        BoardPointRequest.x = e.pt.x;
        BoardPointRequest.y = e.pt.y;
        if (GetParent())
            GetParent()->SendCommand(BoardPointRequest.commandId);
        return;
    }
    const unsigned flags = e.flags;
    switch (e.kind) {
    case MouseEvent::LDown:
    case MouseEvent::LDblClk:
        // The board keeps its own double-click test: the platform's may differ.
        if (IsDoubleClick(m_lastLeftTime, m_lastLeftPt, e.pt, Now()))
            break;  // a double click: the editor of what is selected comes with the board keys
        ToolDispatch(flags, e.pt.x, e.pt.y, 0);
        CursorLock.vertical = 0;
        CursorLock.horizontal = 0;
        break;
    case MouseEvent::RDown: {
        const int now = Now();
        if (IsDoubleClick(m_lastRightTime, m_lastRightPt, e.pt, now)) {
            m_lastRightDblTime = now;
            ToolDispatch(flags, e.pt.x, e.pt.y, 1);
        }
        break;
    }
    case MouseEvent::RUp:
        if (Now() - m_lastRightDblTime >= DoubleClickMs)
            m_lastRightUpPt = e.pt;
        break;
    case MouseEvent::MDown:
        ResetToSelectTool();
        break;
    case MouseEvent::LUp:
        BoardMouseUp(flags, e.pt.x, e.pt.y);
        break;
    case MouseEvent::Move:
        m_cursor = e.pt;
        BoardMouseMove(flags, e.pt.x, e.pt.y);
        break;
    default: break;
    }
}

void CBoard::OnKey(const platform::KeyEvent& e)
{
    if (!e.down)
        return;
    if (BoardPointRequest.active) {
        BoardPointRequest.active = 0;
        BoardPointRequest.picked = 0;
        if (GetParent())
            GetParent()->SendCommand(BoardPointRequest.commandId);
        return;
    }
    const bool shift = e.flags & platform::MK_SHIFT;
    if (shift && e.vk != VkShift) {
        switch (e.vk) {
        case 'P': SetSnapTargets(1, 0, 0, 0); return;
        case 'N': SetSnapTargets(0, 1, 0, 0); return;
        case 'I':
        case 'S': SetSnapTargets(0, 0, 1, 0); return;
        case 'A':
        case 'D': SetSnapTargets(0, 0, 0, 1); return;
        case 'U':
            CursorLock.vertical = 0;
            CursorLock.horizontal = 0;
            return;
        case 'V':
        case 'H': {
            // At the cursor, or at the last fixed point of a polyline under way.
            platform::Point at = m_cursor;
            if (ToolPath && ToolPath->GetEndIndex() >= 1) {
                const int last = ToolPath->GetEndIndex() - 1;
                at = {ViewTransform.WorldToDeviceX(ToolPath->GetX(last)),
                      ViewTransform.WorldToDeviceY(ToolPath->GetY(last))};
            }
            const bool vertical = e.vk == 'V';
            CursorLock.vertical = vertical;
            CursorLock.horizontal = !vertical;
            CursorLock.deviceX = at.x;
            CursorLock.worldX = ViewTransform.DeviceToWorldX(at.x);
            CursorLock.deviceY = at.y;
            CursorLock.worldY = ViewTransform.DeviceToWorldY(at.y);
            BoardMouseMove(0, m_cursor.x, m_cursor.y);
            return;
        }
        default: break;
        }
    }
    if (e.vk == VkEnd) {
        ResetToSelectTool();
        return;
    }
    ToolKeyDown(e.vk);
}

bool CBoard::PrintPages(platform::DC& dc, int deviceWidth, int deviceHeight, const std::function<bool()>& newPage)
{
    CViewTransform saved = ViewTransform;
    m_printing = 1;
    bool ok = true;
    const int pages = m_pagesAcross * m_pagesDown;
    for (int n = 1; n <= pages && ok; ++n) {
        if (n > 1 && newPage && !newPage()) {
            ok = false;
            break;
        }
        const int row = (n - 1) / m_pagesAcross, column = (n - 1) % m_pagesAcross;
        const double left = m_printLeft + column * m_pageWidth;
        const double top = m_printTop - row * m_pageHeight;
        ViewTransform.SetPrinting(1);
        ViewTransform.SetDeviceRect(0, 0, deviceWidth, deviceHeight);
        ViewTransform.SetWorldWindow(left, top - m_pageHeight, left + m_pageWidth, top, 1);
        ViewTransform.SetDC(&dc, 0);
        if (Hooks().DrawContents)
            Hooks().DrawContents(ViewTransform);
        else
            DrawBoardContents(ViewTransform);
    }
    ViewTransform = saved;
    m_printing = 0;
    return ok;
}

void ResetBoardState()
{
    for (double& d : DocumentExtents)
        d = 0.0;
    CursorLock = {};
    BoardPointRequest = {};
    Hooks() = CBoardHooks{};
}

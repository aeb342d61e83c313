#pragma once
// The drawing board: the window in which the pieces of a design are shown and edited.
// It owns no pieces; it paints through ViewTransform, scrolls the visible world window
// over DocumentExtents, turns presses into tool events for the dispatcher and keys into
// tool keys, and prints itself page by page onto any device context.

#include <functional>
#include <memory>
#include <string>

#include "platform/picture.h"
#include "platform/ui.h"

class CViewTransform;
class Celement;
class Cspecial_list;

// The scroll-bar codes of the board's scroll handlers are the platform's.
using platform::SB_BOTTOM;
using platform::SB_ENDSCROLL;
using platform::SB_LEFT;
using platform::SB_LINEDOWN;
using platform::SB_LINELEFT;
using platform::SB_LINERIGHT;
using platform::SB_LINEUP;
using platform::SB_PAGEDOWN;
using platform::SB_PAGELEFT;
using platform::SB_PAGERIGHT;
using platform::SB_PAGEUP;
using platform::SB_RIGHT;
using platform::SB_THUMBPOSITION;
using platform::SB_THUMBTRACK;
using platform::SB_TOP;

// Cursor locks: the cursor pinned to a vertical and/or a horizontal line.
struct CCursorLock {
    int vertical = 0;
    int deviceX = 0;
    double worldX = 0.0;
    int horizontal = 0;
    int deviceY = 0;
    double worldY = 0.0;
};

// A dialog's request for one point clicked on the board.
struct CBoardPointRequest {
    int active = 0;
    int commandId = 0;
    int picked = 0;
    int x = 0, y = 0;
};
// What the board keeps between events; ResetBoardState makes it fresh.
struct CBoardState {
    // The world rectangle over which the scroll bars range (x0, y0, x1, y1; y up).
    double DocumentExtents[4]{0.0, 0.0, 0.0, 0.0};
    CCursorLock CursorLock;
    CBoardPointRequest BoardPointRequest;
};
CBoardState& BoardState();

struct CBoardHooks {
    // Opens context menu `kind` (0 piece, 1 tool step, 2 board) at a board point; its
    // commands go to the main window.
    std::function<void(int kind, int x, int y)> ContextMenu;
    // The main window's commands (the board's parent when it has one gets them first).
    std::function<void(int id)> Command;
    // The size sets were exchanged: the rule window hears the flag; with the flag set the
    // grade clipboard is no longer valid and the grading window shows the new sizes.
    std::function<void(int flag)> SizeSetsSwapped;
    // The progress text of a long print (the main window's last static text).
    std::function<std::string()> GetProgressText;
    std::function<void(const std::string& text)> SetProgressText;
    // The editor of the piece's one selected internal element, for the kinds the tools
    // edit (internal lines); false when the element is of no such kind.
    std::function<bool(Celement& piece, Cspecial_list& element)> EditElement;
};
CBoardHooks& BoardHooks();

// The whole board painted again (without erasing) at the change channel's next pass.
void InvalidateBoard();

// The wait cursor over the board for a long step; nested pairs give back the cursor of
// the outer one. Nothing shows while there is no board.
void BeginBoardWaitCursor();
void EndBoardWaitCursor();
class CBoardWaitCursor {
public:
    CBoardWaitCursor() { BeginBoardWaitCursor(); }
    ~CBoardWaitCursor() { EndBoardWaitCursor(); }
    CBoardWaitCursor(const CBoardWaitCursor&) = delete;
    CBoardWaitCursor& operator=(const CBoardWaitCursor&) = delete;
};

// A progress text with the percentage done: what stood before its first " (" and
// " ( percent % )".
std::string ProgressPercentText(const std::string& text, int percent);

// The board's contents through a view, as the board paints them (also without a board).
void DrawBoardContents(CViewTransform& view);

class CBoard : public platform::Window {
public:
    CBoard();
    ~CBoard() override;

    // Creates the board as a window of its own (parent null) or as a child window.
    bool Create(const platform::Rect& rect, platform::Window* parent);

    void OnPaint(platform::DC& dc) override;
    void OnSize(int cx, int cy) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;

    // A double click in the Select tool, or Enter with (-1, -1, 0): the editor of what is
    // selected.
    void DoubleClickEdit(int x, int y, int fromMouse);
    // Ctrl+Tab: the piece under the mouse becomes current; 1 when it did.
    int ActivatePieceUnderCursor();
    // Where the last right-button release opened the context menu (client pixels).
    platform::Point ContextMenuPoint() const { return m_contextMenuPt; }

    // Exchanges the first and the second size set: the tables, counts and base sizes, and
    // the per-size data of every piece (index < 0 and no piece), of the piece at the index
    // or of the piece given, each with its linked piece and seam partner.
    void SwapSizeSets(int flag, int index, Celement* piece);

    void OnScroll(bool vertical, int code, int pos) override;
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);
    void UpdateScrollBars();

    // Prints the world rectangle from (left, top) in pages of pageWidth x pageHeight
    // world units, pagesAcross x pagesDown of them, onto dc (its page being
    // deviceWidth x deviceHeight pixels); newPage starts each page after the first.
    // In a graded display mode a page over 8 Mi pixels is drawn in bands of rows, the
    // progress text telling how far it is. False when a page could not be started.
    bool PrintPages(platform::DC& dc, int deviceWidth, int deviceHeight,
                    const std::function<bool()>& newPage);
    double m_printLeft = 0.0, m_printTop = 0.0, m_pageWidth = 0.0, m_pageHeight = 0.0;
    int m_pagesAcross = 1, m_pagesDown = 1;

    // Painting through a transform into its device context, or into a device context
    // limited to an update rectangle through ViewTransform: grids, fabric fills, the pieces
    // (filter 0 every piece, 1 the current one, 3 those on the board, 4 selected ones) and
    // the overlays. The piece passes answer 1 when a piece was drawn.
    int PaintTo(CViewTransform& transform, int allSizes, int size, int extra, int filter);
    int PaintOnDC(platform::DC& dc, const platform::Rect& update, int allSizes, int size, int extra,
                  int filter);
    int DrawPiecesTo(CViewTransform& transform, int allSizes, int size, int extra, int filter, int extraInt);
    // Without an update rectangle only the current piece (a metafile of it).
    int DrawPiecesOnDC(platform::DC& dc, const platform::Rect* update, int allSizes, int size, int extra,
                       int filter, int extraInt);
    void SetDrawingEnabled(int flag) { m_drawingEnabled = flag; }
    // Printing the board prints the current piece alone.
    void SetPrintCurrentOnly(int flag) { m_printCurrentOnly = flag; }
    // While a plot draws one of its frames: whether a piece reaches into that frame, so the
    // frame sends the job only those (unset: every piece).
    void SetPlotFrameReach(std::function<bool(const Celement&)> reach)
    {
        m_plotFrameReach = std::move(reach);
    }

    void SetOffscreenPainting(int flag) { m_offPaint = flag; }
    int IsOffscreenPainting() const { return m_offPaint; }
    int IsSizeUsable() const { return m_sizeUsable; }

private:
    int Now() const;
    // True when the press is the second of a double click of that button.
    bool IsDoubleClick(int& lastTime, platform::Point& lastPt, platform::Point pt, int now) const;
    // Through ViewTransform into a memory picture, or (direct) straight onto the window.
    void PaintContents(platform::DC& dc, int screen, int direct);
    void ScrollTo(int vertical, double edge);
    void SendToParent(int id);
    // The memory picture of the off-screen paint, of the client's size: kept from one
    // paint to the next, as a new one costs more than painting the board.
    platform::DC* PaintCanvas(const platform::Rect& client);

    int m_offPaint = 1;
    platform::MemoryCanvas m_canvas;
    platform::Size m_canvasSize;
    int m_drawingEnabled = 1;
    int m_printCurrentOnly = 0;
    std::function<bool(const Celement&)> m_plotFrameReach;
    int m_sizeUsable = 0;
    int m_busy = 0;
    int m_printing = 0;
    int m_lastLeftTime = -100000;
    platform::Point m_lastLeftPt;
    int m_lastRightTime = -100000;
    platform::Point m_lastRightPt;
    int m_lastRightDblTime = -100000;
    platform::Point m_lastRightUpPt;
    platform::Point m_contextMenuPt;
    platform::Point m_cursor;  // where the mouse last moved
    // The mapping the rulers last showed (world x at two pixels, world y at one): a paint
    // under another mapping repaints them, whatever changed the view.
    double m_rulerMapping[3] = {0, 0, 0};
};

// The command of a key of the board's view (Home fits all pieces, + and - zoom), 0 for
// any other key. The main window gives these keys to the view whatever bar has the focus.
int BoardViewKeyCommand(int vk);
// Page Up / Page Down: the previous or next piece on the board becomes current.
void SelectNeighbourPiece(int backward);
// The arrow keys: the selected contour point of the current piece steps back or on.
void StepSelection(int backward, int pointLevel);
// F9: every other piece leaves the board (one undo step).
void ShowOnlyCurrentPiece();

// Back to no board state (extents, locks, request, hooks).
void ResetBoardState();

#pragma once
// The pieces bar: one thumbnail cell per piece group along the top of the client area.
// A click selects the group and brings its piece onto the board; Shift toggles the
// group's selection, Ctrl adds (Ctrl+Shift removes) a materialised copy; dragging a cell
// moves its group in the piece order as one undo step. Beside it the last-piece frame
// shows the template piece.

#include "platform/ui.h"

class CViewTransform;

// Cell geometry (pixels) and the bar's scroll state, fresh again on the program's reset.
struct CPiecesBarLayout {
    int ThumbnailCellSize = 64;
    int ThumbnailCellHeight = 64;
    int PiecesBarScrollHeight = 64 + 16;  // a cell and the scroll bar
    int ScreenCharWidth = 7;
    int ScreenLineHeight = 14;
    int FirstVisibleCell = 0;
    int VisibleCellCount = 0;
    int OneScaleThumbnails = 0;
    double OneScaleExtent = -1.0;
    int CellDragActive = 0;
    bool hadTemplate = false;  // the array ended with a template piece at the last refresh
};
CPiecesBarLayout& PiecesBarLayout();

// Undo step names of the bar.
constexpr int StepPlacePiece = 60037;
constexpr int StepPieceOrder = 60038;
constexpr int StepAddCopy = 60490;
constexpr int StepRemoveCopy = 60491;

// Brings the piece onto the board (not as is, the board repainted) in an undo step of
// its own holding the piece's snapshot and its partners' equal points and segments.
void BringPieceToBoardInStep(int index);

class Cparts : public platform::Window {
public:
    bool Create(platform::Window* parent, const platform::Rect& r);

    // Makes the piece current, first bringing it onto the board when it is not there.
    static void PlacePieceOnBoard(int index, int withUndo);
    // Puts the piece and its linked piece on the board at a free place.
    static void BringPieceToBoard(int index, int callerRepaints, int asIs);
    void UpdateScrollBar();
    void EnsureCellVisible(int cell);
    void InvalidateCell(int index, int isCell);
    void InvalidateCellIfVisible(int cell);
    // The cell rectangle in bar coordinates.
    platform::Rect CellRect(int cell) const;
    // The cell under a bar point, -1 past the last cell.
    int CellAt(int x) const;
    bool HasScrollBar() const { return m_scrollShown; }
    void OnHScroll(int code, int pos);

    void OnPaint(platform::DC& dc) override;
    void OnSize(int cx, int cy) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;

    // Drawing one cell (also the last-piece frame's drawing).
    void DrawCell(platform::DC& dc, int cell, const platform::Rect& r);

private:
    void LeftDown(unsigned flags, platform::Point pt, bool mayDrag);
    void BeginCellDrag(platform::Point pt, int sourceCell);
    void TrackCellDrag(unsigned flags, int x);
    void DropCell();
    void DrawDragFrame();

    bool m_scrollShown = false;
    int m_dragSource = -1;
    int m_pressX = 0;
    int m_lastX = 0;
    platform::Rect m_dragRect;
};

class CLastPieceFrame : public platform::Window {
public:
    bool Create(platform::Window* parent, const platform::Rect& r);
    void OnPaint(platform::DC& dc) override;
    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;
};

// The keys of the board's view, pressed while a bar without keys of its own has the focus:
// they reach the view as the main window's keys. True when the key was one of them.
bool RunBoardViewKey(const platform::KeyEvent& e);

// The pieces bar and the last-piece window while they exist (null otherwise).
struct CPiecesBarWindows {
    Cparts* PiecesBar = nullptr;
    CLastPieceFrame* LastPieceFrame = nullptr;
};
CPiecesBarWindows& PiecesBarWindows();

// The piece-list selection: with toggle the piece's group flips, else exactly that
// group is selected.
void SelectPieceGroup(int index, int toggle);
// Adds (or removes) one materialised copy of the cell's group as one undo step.
void ChangeGroupCopies(int cell, int remove);
// The template piece's index when the array ends with one, else -1.
int TemplatePieceIndex();
// Thumbnail drawing of a piece into a device rectangle: the outline fitted with a tenth
// of its size around it.
void DrawPieceThumbnail(platform::DC& dc, int index, const platform::Rect& device, platform::Color pen);
// Repaints the bar and the last-piece frame, with the scroll state first.
void RefreshPiecesBar();

void ResetPiecesBarState();

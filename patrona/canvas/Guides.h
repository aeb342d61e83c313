#pragma once
// The board's guides: construction lines over the pieces, dragged out of the rulers or
// the board's edge, moved, copied with Ctrl, deleted at the edge, edited in the guide
// dialog, snapped to and saved with the design. They belong to the view: no undo step,
// no modified mark. The stored guides are the design's (DesignRecords().Guides, each
// index its position); the drag state is the board's.

#include <functional>
#include <vector>

#include "patrona/designfile/BoardGuide.h"
#include "platform/types.h"

class Celement;
struct CPathPieceNode;
namespace platform {
class DC;
}

// What a ruler tells the guides at a press on it.
class CGuideRuler {
public:
    virtual ~CGuideRuler() = default;
    // 1 for the ruler along the top edge (its guides are horizontal), 0 for the left one.
    virtual int IsHorizontalRuler() const = 0;
};

struct CGuideHooks {
    // The guide dialog on the guide: kind and angle are edited in place, offset is the
    // entered distance across the line. False on Cancel. Unset: always Cancel.
    std::function<bool(CBoardGuide& guide, double& offset)> EditGuide;
};
CGuideHooks& GuideHooks();

// Guides snap within the world length of SnapPixels pixels along x.
double GuideSnapDistance();
platform::Point GuideDevicePoint(const CBoardGuide& guide);
void SetGuideDevicePoint(CBoardGuide& guide, int x, int y);
// CBoardGuide::SnapPointWithin at the guides' snap distance.
int GuideSnapPoint(const CBoardGuide& guide, const Cpoint_type& src, Cpoint_type& dst, int onto);
// The part of the line inside the visible world window grown by 20 pixels; 0 when none.
int ClipGuideToView(const CBoardGuide& guide, Cpoint_type& p1, Cpoint_type& p2);
// Whether the line runs through the piece's world bounds (0.5 cm margin for straight
// guides, none for angled ones).
int GuideCrossesPieceBounds(const CBoardGuide& guide, const Celement& piece);
// The visible part of the guide as a one-piece straight path list (FreePathPieceList);
// null when the line misses the view.
CPathPieceNode* CreateGuidePathPiece(const CBoardGuide& guide);
// Draws the line with the DC's pen, at `at` instead of the guide's own point if given.
void DrawGuide(const CBoardGuide& guide, platform::DC& dc, const platform::Point* at = nullptr);
// Repaints the band the guide covers on the board.
void InvalidateGuide(const CBoardGuide& guide);

class CBoardGuideArray {
public:
    int GetCount() const;
    const CBoardGuide& GetAt(int i) const;
    const std::vector<CBoardGuide>& GetAll() const;

    // The first shown guide (skipping position skipIndex) within snap distance of the
    // board point: copied to outGuide, the point snapped onto it to outPoint; 1 when found.
    int HitTest(int x, int y, CBoardGuide* outGuide, Cpoint_type* outPoint, int skipIndex) const;
    // Onto the first crossing of two guides within snap distance, else onto every guide
    // the point is near (later guides win a coordinate). Hidden guides count too.
    int SnapPoint(const Cpoint_type& p, Cpoint_type& out) const;

    // Mouse: a press on the board (ruler null) or on a ruler (ruler client pixels).
    void OnButtonDown(unsigned flags, int x, int y, const CGuideRuler* ruler);
    void OnDragMove(unsigned flags, int x, int y);
    void OnButtonUp(unsigned flags, int x, int y);
    // A double click: the guide under the point in the guide dialog. 1 when one was hit.
    int EditAt(unsigned flags, int x, int y);

    void ToggleVisible();
    int IsVisible() const { return visible; }
    void DrawAll(platform::DC& dc) const;

    // Appends a copy; guide.index becomes its position.
    void AddGuide(CBoardGuide& guide);
    void RemoveGuide(const CBoardGuide& guide);
    void StoreGuide(const CBoardGuide& guide);
    // A guide through the current piece's selected range (from its start point to its end
    // point); 0 without one.
    int AddThroughRange();
    // Every guide moves by -p and the world origin comes to p.
    void ShiftAll(const Cpoint_type& p);
    void RemoveAll();
    // Where a guide dropped at the board point lands: on a piece point near it, else along
    // its free coordinate onto a piece point it passes; 1 when it snapped.
    int SnapToPieces(int x, int y, Cpoint_type& out) const;

    CBoardGuide dragGuide;
    CBoardGuide savedCopy;
    platform::Point lastDragPoint;
    int movingStored = 0;
    int firstMove = 0;
    int visible = 1;

private:
    void StartDrag();
    // 1 (top/bottom) or 2 (left/right, also both) when the board point is within twice
    // SnapPixels of the client edge; 0 elsewhere.
    int EdgeKindAt(int x, int y) const;
    void DrawDragLine(const platform::Point& at) const;
};

// The board's guides.
CBoardGuideArray& BoardGuides();
// Moves every piece on the board by (dx, dy) (snapped to the grid), the world window,
// extents and current saved view with them, so that the pieces keep their place on the
// screen while their coordinates change; the design is modified; no undo step.
void ShiftAllPieces(double dx, double dy);
// Command 8693 and 735: shows or hides the guides; a guide through the selected range.
void ToggleGuides();
int IsGuideThroughRangeEnabled();
// The board's drag of a guide follows the mouse and ends at the release.
void InstallBoardGuides();
void ResetBoardGuides();

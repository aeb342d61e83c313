// The view with its editing tools: one state machine that turns presses, moves and
// releases of the mouse into edits of the document's data. The select tool selects pieces
// and dimensions, moves the selected pieces (from 2 pixels of travel), drags a dimension
// under the solver (from 4 pixels) and pans with Shift over empty space; the zoom-window
// tool zooms into a rectangle, or by 0.8 about a click, and gives the previous tool back; the
// point tool drags a contour point (from 4 pixels), through the solver when a dimension
// holds it, as one undo step, and puts free points into a piece (held on a line it is pressed
// on); the dimension tools make a dimension of their kind by a pick of each geometry and a
// click that places its label; a row of the stitch list let go over the view is a pick.
#pragma once

#include <functional>
#include <memory>

#include "datrix/Element.h"
#include "datrix/PointType.h"
#include "renderix/document/HitTest.h"
#include "tailora/view/TailoraView.h"

class CDimension;
class CImageFile;
class CContour;
class CStitch;
class CGeometryArray;
class CDrawLine;

namespace tailora {

enum ViewTool : int {
    ToolSelect = -1,
    ToolZoomWindow = 10,
    ToolDimension = 40,
    ToolCoincidence = 60,
    ToolPoint = 70,
    ToolStitchSegment = 80,
    ToolTexture = 91,
};

enum DragState : int {
    DragNone = -1,
    DragPieces = 10,
    DragPan = 20,
    DragZoomRectangle = 30,
    DragLine = 40,
    DragDimension = 50,
    DragLabel = 60,
    DragSecondPick = 70,
    DragPointArmed = 110,
    DragPoint = 120,
    DragStitch = 130,
    DragTexture = 141,
};

// The tools' commands.
enum ToolCommand : int {
    CmdSelectTool = 32801,
    CmdPointTool = 32844,
    CmdLocate3D = 32865,
    CmdTextureTool = 32867,
    CmdDrapeSnapshot = 32873
};

// Ctrl and the texture tool: the texture's scale changes by this much per centimetre of
// vertical travel.
inline constexpr double kTextureScaleRate = 0.03;

// What a row of the stitch list dragged over the view carries: its stitch's id in decimal
// (-1 for the row of the next stitch).
inline constexpr const char* kStitchRowFormat = "Tailora Stitch Row";

// The sound of a point fixed or freed, a file beside the program.
inline constexpr const char* kClickSound = "Click.wav";

class CToolView : public CTailoraView {
public:
    static constexpr int kPieceMoveStart = 2;  // pixels of travel before pieces move
    static constexpr int kDragStart = 4;       // before a dimension drag, a zoom rectangle
    static constexpr double kZoomIn = 0.8;

    CToolView();
    ~CToolView() override;

    int Tool() const { return m_nTool; }
    int Drag() const { return m_nDrag; }

    // Whether the document is shown placed on the body in the drape (32865).
    bool Locate3D() const { return m_bLocate3D; }
    // The placing mark cleared, the drape not told (it cleared its cloth itself).
    void ClearLocate3D();
    // Before a drape: no editing tool, no drag, the placing mark cleared.
    void ReturnToIdle();
    // The drape view's picture (32873): 240 x 360, written as a JPEG only when the drape
    // control says the user chose a name.
    void DrapeSnapshot();
    const CImageFile* Snapshot() const { return m_pSnapshot.get(); }

    void OnMouse(const platform::MouseEvent& e) override;
    // Stitch editing, switched by the stitch list: picks in the view add segments to the
    // list's current stitch, or to a new one when none is current.
    void SetStitchEditing(bool on, CStitch* current = nullptr);
    // The style was read anew (undo, redo): the first pick of a segment or of a dimension
    // stands on the same point or geometry of the style read anew, or is dropped when the
    // style has it no more.
    void StyleReadAnew();
    // A row of the stitch list dragged towards the view: stitch editing on with the row's
    // stitch (none: the next stitch), the drop taken as a pick at the drop point.
    void BeginStitchDrag(CStitch* current);
    // The drag ended elsewhere: no pick waits for it.
    void EndStitchDrag();
    int OnDragOver(const platform::DropData& data, platform::Point pt) override;
    bool OnDrop(const platform::DropData& data, platform::Point pt) override;
    // Told when the picks began a new stitch, and when its pair is made.
    std::function<void(CStitch*)> stitchAdded;
    std::function<void()> stitchCompleted;
    // Told when the select tool picked a sewn segment: its stitch.
    std::function<void(CStitch*)> stitchChosen;
    // Told after a press and a release, so the properties bar shows the current object.
    std::function<void()> currentObjectShown;
    bool OnViewCommand(int id) override;
    bool UpdateViewCommand(int id, platform::CommandUI& ui) override;
    void EndPendingPicks() override;

protected:
    void PiecesChanged() override;
    void DimensionTyped() override;

private:
    void ToggleLocate3D();
    // The stitches shown while the pieces are placed, unless the stitch bar shows them.
    void ShowLocateStitches(bool on);
    void OnLeftDown(const platform::MouseEvent& e);
    void OnMove(const platform::MouseEvent& e);
    void OnLeftUp(const platform::MouseEvent& e);
    void OnSelectToolDown(const platform::MouseEvent& e);
    void OnPointToolDown(const platform::MouseEvent& e);
    // The line a press of the point tool lies on: a piece's line the hit found, else one of
    // the style's construction lines; `at` becomes the place on it (a crossing kept). Where a
    // construction line crosses that line near the press, `at` is the crossing and
    // `crossing` the other line.
    CDrawLine* PointToolLine(CHitTest& hit, CPointType& at, CDrawLine** crossing);
    void OnDimToolDown();
    void OnRightDown(const platform::MouseEvent& e);
    // The hit test of a press of the select tool (and the texture tool) at m_ptCur: the hit
    // flags from the draw bits, grade points only.
    int SelectToolHit(CHitTest& hit);
    // The texture tool on a piece: its texture follows the pointer (with Ctrl: scaled).
    void OnTextureToolDown(const platform::MouseEvent& e);
    void OnTextureDrag(const platform::MouseEvent& e);
    // The right button on a dimension: with Ctrl turned round, its label at the point; on
    // its line the label follows the pointer until the button comes up; on its value the
    // value is typed in place.
    void OnDimensionRight(const platform::MouseEvent& e, CHitTest& hit);
    // A pick of a point or a contour for the segment the current stitch gets next.
    void OnStitchSegmentPick(platform::Point at);
    void AddStitchSegment();
    // Out of the view the line goes (asked first when the solver holds it); on or near a
    // point it goes through it and holds the points on it.
    void DropLine(platform::Point release);
    // The second of the view's context menus, its choice sent to the main window.
    void ShowContextMenu(platform::Point at);
    void ZoomToRectangle(platform::Point release);
    // The dragged point let go on another point or an outline lands exactly there.
    void DropPoint(platform::Point release);
    bool Moved(platform::Point p, platform::Point from, int pixels) const;

    int m_nTool = ToolSelect;
    int m_nDrag = DragNone;
    int m_nSavedTool = ToolSelect, m_nSavedDrag = DragNone;
    int m_nDimKind = 80;
    CPointType m_ptCur, m_ptAnchor, m_ptGrab;
    platform::Point m_ptPress;
    bool m_bNoMove = false;
    CHitTest m_hit;
    struct NewSegment {
        int startId = -1, endId = -1, contourId = -1;
        CPointType *start = nullptr, *end = nullptr;
        CContour* contour = nullptr;
    } m_newSegment;
    bool m_buildingStitch = false;
    // The list's stitch the picks go to, by its place in the style's stitch array (an undo
    // or a redo reads the style anew, its stitches with it); -1 for a new one.
    int m_listStitch = -1;
    // The id of the geometry a dimension's first pick took, while the second pick waits.
    int m_firstPickId = -1;
    CStitch* ListStitch() const;
    CDimension* m_dragged = nullptr;
    CPointType* m_point = nullptr;
    CGeometryArray* m_contour = nullptr;
    bool m_bLocate3D = false;
    // Placing switched the stitch decorations on (the stitch bar had not).
    bool m_locateShowsStitches = false;
    std::unique_ptr<CImageFile> m_pSnapshot;
    CElement* m_texturePiece = nullptr;  // the piece whose texture the texture tool moves
};

}  // namespace tailora

#pragma once
// The services that the pattern-piece model calls in higher layers (drawing and the
// board, the shell and its bars, dialogs) and a few still waiting for their model
// service. Each is one std::function kept here; the subsystem that implements the
// service installs it at start-up. A hook that is not installed does nothing (or answers
// "nothing found"), so the model works on its own in memory.

#include <functional>
#include <string>
#include <vector>

#include "platform/CallHook.h"

class CAttachedObject;
class Ccont;
class Celement;
class CContourPath;
class Cspecial_list;
class CContourPoint;
class CDeviceMapping;
class CEqualSegment;
class CEqualSegmentSet;
class CPointPosition;
class Cnotch;
class CNotchArray;
namespace platform {
class Surface;
}

struct CModelHooks {
    // Contour paths.
    // Widens a box by the point labels of a contour (label mode 1 piece, -1 internal).
    std::function<void(Ccont& contour, int labelMode, double box[4])> WidenByPointLabels;

    // The pick margin in pixels (the SnapPixels setting).
    std::function<int()> PickMarginPixels;

    // Piece recalculation, drawing and editing of later parts.
    std::function<void(Celement& piece)> SnapToSkewGrid;
    std::function<void(Celement& piece)> WidenLargestPiece;
    // Widens a piece's bounds by its shown internal elements (labels: world extents,
    // else the device rectangle they cover).
    std::function<void(Celement& piece, int labels, double box[4])> WidenBoundsByInternals;

    // Undo of the open step: piece snapshots (kind 0 changed, 1 removed, 2 added).
    std::function<void(int index, int kind, Celement* piece)> SavePieceForUndo;

    // Equal points and equal segments.

    // The board shows point labels; the grade dialog is visible with its grade angles
    // (recalculation then repaints 60 pixels round a piece instead of 10).
    std::function<bool()> PointLabelsShown;
    std::function<bool()> GradeAnglesShown;

    // Shell, bars and board.
    // The board's view (its world-to-device mapping) and window; null while there is none.
    std::function<const CDeviceMapping*()> BoardView;
    std::function<platform::Surface*()> BoardWindow;
    // The board has the mouse: a tool is dragging, and paints what it moves itself.
    std::function<bool()> BoardDragging;
    std::function<std::string(int id)> LoadResString;
    std::function<int(const std::string& text, int flags)> AppMessageBox;
    std::function<void(int index)> ActivatePiece;
    std::function<void(int index)> PlacePieceOnBoard;
    std::function<int()> FirstShownPiecesBarCell;

    // Cutting a piece in two: the seam corner dialog answers 1 when it cancelled
    // re-seaming.
    std::function<int(Celement& piece, CContourPoint& a, CContourPoint& b, Celement& newPiece,
                      CContourPoint& a2, CContourPoint& b2, const int corners[3], double width)>
        SeamCornerDialog;

    // Taking pieces off the board: the seam-partner question (answers 6, 7, 3; anything
    // else cancels) with a caption suffix.
    std::function<int(const std::string& captionSuffix)> AskSeamPartnerQuestion;

    // The index of the piece under a board position (the hint first), -1 for none.
    std::function<int(int x, int y, int hint)> PickPieceAt;
    // The axis kind dialog opened on a kind: the chosen kind (1 or 9), -1 when cancelled.
    std::function<int(int kind)> AxisKindDialog;
    // The update of one fixed dimension (an internal element) with two values.
    std::function<void(class Cspecial_list& dimension, double a, double b)> UpdateFixedDimension;
    // A temporary cross on the board at a world point (canvas/PointMarkers).
    std::function<void(double x, double y)> AddPointMarker;
};

// The hooks of the running program.
CModelHooks& ModelHooks();
// Uninstalls every hook (tests start from here).
void ResetModelHooks();
// A string resource through LoadResString; the fallback while it answers nothing.
std::string LoadResText(int id, const char* fallback);
// The program's own section of velmora.ini: its title (string 28719).
std::string ProgramSettingsSection();

// Every caller of a hook reaches CallHook through this header.
using platform::CallHook;

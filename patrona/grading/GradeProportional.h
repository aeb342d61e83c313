#pragma once
// The Grade Proportionally tool: the user clicks a first reference, a second reference,
// then any number of points to grade. Each graded point takes, at every size, the place
// that keeps the triangle it forms with the two references: same shape, same turn, scaled
// with the distance of the references. References may be contour points, notches, darts
// or a point of an internal element.

#include <functional>
#include <string>

#include "misc/Point.h"

class CContourPoint;

// Tool mode of the dispatcher and the tool's sub-states (ToolSubState): before the first
// reference, after the first, after the second (stays while points are graded).
constexpr int ToolModeGradeProportionally = 38;
constexpr int ProportionalAwaitFirst = 0;
constexpr int ProportionalAwaitSecond = 38;
constexpr int ProportionalAwaitPoint = 39;
constexpr int GradeProportionallyPaletteButton = 42;

// Texts of the tool (string resources).
constexpr int ProportionalUndoStringId = 60372;
constexpr int ProportionalStartStringId = 60373;
constexpr int ProportionalSecondStringId = 60374;
constexpr int ProportionalPointStringId = 60375;
constexpr int ProportionalFailedStringId = 60377;

// Click flags of the board's mouse events.
constexpr int ClickFlagShift = 4;
constexpr int ClickFlagCtrl = 8;

// Services of the board, the editing tools and the main window. An unset hook does nothing.
struct CGradeProportionalHooks {
    // The piece under a device point (the current piece first), -1 when none. Unset: the
    // model's own test on the pieces' base-size outlines through the board's mapping.
    std::function<int(int x, int y, int excludeTemplate)> PickPieceAt;
    // The shared selection of the editing tools at a click (Shift and Ctrl in flags).
    std::function<void(int flags, int x, int y)> SelectAtClick;
    // The tool cursor for a sub-state.
    std::function<void(int subState)> SetToolCursor;
    // Temporary cross markers on the board.
    std::function<void(const Cpoint_type& point)> AddPointMarker;
    std::function<void()> ClearPointMarkers;
    // The main window selects the tool (palette button) and offers its help movies.
    std::function<void(int mode, int paletteButton)> SelectTool;
    std::function<void(const std::string& topic)> OfferHelpMovies;
};
CGradeProportionalHooks& GradeProportionalHooks();
// Uninstalls the hooks, zeroes both references and goes back to the first step.
void ResetGradeProportionalState();

// The two references: static points holding a feature's place at every first-set size.
CContourPoint& ProportionalReference(int which);

// The tool may start: a piece exists (on the board with onBoardOnly) and there are at
// least two sizes.
int CanGradeProportionally(int onBoardOnly = 0);
// Starts the tool (the main window's command); 0 when it may not start.
int StartGradeProportionally();
// The dispatcher's reset of the tool: back to the first reference.
void ResetGradeProportionallyTool();

// Clears the markers; both references become SizeCount sizes at (0, 0).
void ResetProportionalReferences();
// The tool's step (ProportionalAwaitFirst, ...Second, ...Point): the board shows it as the
// dispatcher's sub-state.
int GradeProportionallyStep();
// The tool's mouse handler (device coordinates).
void GradeProportionallyClick(int flags, int x, int y);
// Copies the current piece's selected feature into reference 0 or 1; 1 when one was found.
int PickProportionalReference(int which);
// Grades the first selected grade position of the current piece from the references as
// one undo step; 0 when nothing was graded.
int ApplyProportionalGrading();

// The place at one size of a point that is at q when the references are at r1 and r2,
// when the references have moved to r1k and r2k.
Cpoint_type ProportionalPosition(const Cpoint_type& r1, const Cpoint_type& r2, const Cpoint_type& q,
                                 const Cpoint_type& r1k, const Cpoint_type& r2k);

#pragma once
// The select tool and the selection every editing tool starts with: what lies under a
// click on the current piece (a contour point, a notch, an axis or dart hung on a point,
// an internal element), chosen by distance with ties going to the point, then the notch,
// then the attached object, then the internal element; the drag from one contour point
// to another that selects the range between them; the selection made before the board's
// context menu.

#include <functional>

#include "platform/types.h"

class Ccont;
class CContourPoint;
class CspContour;
class Celement;
class Cspecial_list;

// The select tool's state, shared with the tools that handle a picked point; fresh
// again on the program's reset.
struct CSelectToolState {
    // Shift was down at the last select press: the release toggles the range it extends.
    int SelectExtendMode = 0;
    // The piece's selected point before the last press.
    CContourPoint* PreviousSelectedPoint = nullptr;
    // Board pixel of the press that started a point drag; a release there is a click.
    platform::Point SelectPressPoint;
    // The internal contour whose point the current select drag or point move handles.
    CspContour* PickedContour = nullptr;
};
CSelectToolState& SelectToolState();

// What the selection tells the windows around the board; unset hooks do nothing.
struct CSelectToolHooks {
    // The calculator bar shows the contour length between two selected points.
    std::function<void(double length)> ShowContourLength;
};
CSelectToolHooks& SelectToolHooks();

// Kind filters of PickInternalElementAt.
enum InternalPickFilter : int { PickAllInternals = 0, PickNoButtons = 1, PickButtonsOnly = 2 };

// The internal element of the piece nearest the board point within SnapPixels, over its
// enabled sizes from PickResults().PickedSize on. A selected element counts 0.001 nearer (and
// `radiusAdjust` nearer in the reported distance). Unless `query`, the winner is selected
// at its nearest point (an internal contour whose points all lie farther than the radius
// as a whole), toggled off with `extend` when it was selected; without query, extend and
// keep the other elements are deselected. `only` restricts the search to one element.
// 1 when an element was found.
int PickInternalElementAt(Celement* piece, int x, int y, int extend, int* sizeIndex, int query,
                          double* distance, Cspecial_list** element, int keep, Cspecial_list* only,
                          double radiusAdjust, int kindFilter);
// Selects what lies under the board point on the piece under it (made current first).
// 1 when a contour point was picked and its drag started.
int SelectAtPoint(int shift, int ctrl, int x, int y, int points, int notches, int internals, int attached,
                  int withoutTemplate);
// The release of a select drag: the range from the selected point to the point under it.
void FinishSelectionDrag(int x, int y);
// A click that selects what lies under it (Shift and Ctrl in flags) as a press and a
// release in one place: no drag stays started.
void SelectAtClick(unsigned flags, int x, int y);
// Before the board's context menu: keeps a selection under the cursor, else selects what
// is there. 1 when a selection exists under the cursor or was just made.
int SelectForContextMenu(int x, int y);
// The first selected internal element of the current piece that is a base line (flag 0)
// or is not one (flag 1); null when none.
Cspecial_list* GetSelectedSpecial(int flag);
// The release of the select-by-rectangle tool: the buttons, circles and texts whose point
// and the internal contours with a point strictly inside the dragged rectangle are
// selected (with Ctrl their selection toggles); a drag under 4 pixels changes nothing.
void FinishSelectRect(int x, int y, unsigned flags);
// The press of the select tool: 1 when a select drag started.
int SelectTool(unsigned flags, int x, int y, int kind);

// Whether the pointer names a point of the contour (compared, never read through: it may
// be stale after an edit).
bool ContourHasPoint(const Ccont& contour, const CContourPoint* point);

// Registers the tool's press and the drag's release with the board.
void InstallSelectTool();

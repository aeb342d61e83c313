#pragma once
// Move, Delete and Properties of the selection on the current piece, in a fixed order of
// precedence: contour points, notches, darts, axes, internal elements. Their menu texts
// name what they act on. Also the internal contour point command (open a closed contour
// at its selected point, or drop the point of an open one) and the enabling of the
// button-at-point and board Delete commands.

#include <string>

namespace platform {
class CommandTable;
}
class Celement;
class Cspecial_list;

enum SelectionCommandId : int {
    MoveSelectionCommandId = 8217,
    DeleteSelectionCommandId = 8219,
    ContourPointCommandId = 187,
    ButtonAtPointCommandId = 105,
    BoardDeleteCommandId = 702,
};

// Move's menu text and whether it is enabled.
std::string MoveSelectionMenuText(bool& enabled);
void RunMoveSelection();
// The selected specials of the chain from `first` moved by (dx, dy) at every size: whole
// elements, or the selected points of an internal contour.
void MoveSelectedElements(Cspecial_list* first, double dx, double dy, Celement* piece);

std::string DeleteSelectionMenuText(bool& enabled);
// Delete: the running tool step's Delete key, else the selection, else the current
// piece's group. 1 when something was done.
int RunDeleteSelection(bool ctrlHeld = false);

// The internal contour point command; 1 when the contour changed.
int RunContourPointCommand();
bool ContourPointCommandEnabled();

void AddSelectionCommandRows(platform::CommandTable& table);

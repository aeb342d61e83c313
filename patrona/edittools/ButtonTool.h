#pragma once
// The button tool (mode 19): a click on a piece places a button (or drill hole) there,
// snapped to the piece's points and lines and offset through the coordinate dialog, with
// the button options dialog (unless the new-object dialog switch leaves it closed) and
// optionally a row of copies. With Shift a click edits the button under it.

#include <string>

#include "misc/Point.h"

class CspButton;
class ElementAttributeCodeDialog;

constexpr int ToolModeAddButton = 19;

// The options of the button being made or edited; reset before every use.
struct ButtonParams {
    int code = 0;
    // Buttons in the row, the first one included.
    int count = 1;
    // 1 when the options dialog was confirmed.
    int result = 2;
    int layer = -1;
    int marked = 0;
    Cpoint_type offset{0.0, 0.0};
    Cpoint_type position{0.0, 0.0};
    double size = 0.0;
    std::string name;
    // Code InternalButtonMode, size the default button size, the rest as above.
    void Reset();
};
ButtonParams& ButtonOptions();

// A left click of the tool (flags: Shift 4, Ctrl 8; board pixels).
void ButtonTool(unsigned flags, int x, int y, int second);
// The options dialog on a button of the current piece, applied as one undo step (or in
// the caller's open step). True when the button changed.
bool EditButton(CspButton* button, bool inStep);
// The options dialog's copies button: the row's count and offset.
void AskButtonCopies(ElementAttributeCodeDialog& dialog);

// Command 105: a button at an offset (asked in the coordinate dialog) from the selected
// point of the current piece, with the button options as the tool gives them, as one undo
// step. True when a button was placed; enabled while there is such a point.
bool CanPlaceButtonAtSelectedPoint();
bool PlaceButtonAtSelectedPoint();

void InstallButtonTool();

#pragma once
// Properties (command 8220, Enter): the dialog of what is selected on the current piece,
// in a fixed order of precedence: a contour point, notches, a dart, an axis, one internal
// element. Its menu text names what it will open.

#include <string>

namespace platform {
class CommandTable;
}

constexpr int PropertiesCommandId = 8220;

// What Properties acts on.
enum class PropertiesTarget { None, Point, Notch, Dart, Axis, Element, ContourPoint, WholeContour };
PropertiesTarget FindPropertiesTarget();
// The menu text (with its "Enter") and whether an editor exists for the target.
std::string PropertiesMenuText(PropertiesTarget target);
bool PropertiesCommandEnabled();
void RunPropertiesCommand();
void AddPropertiesCommandRow(platform::CommandTable& table);

#pragma once
// The program's grid window base and the registered grid classes. A dialog template
// names a grid by its class name in a grid control; the class registered under that
// name makes the table object that serves the control.

#include <functional>
#include <memory>
#include <string>

#include "platform/grid.h"

class CLumGXGridWnd : public platform::CellGrid {
public:
    CLumGXGridWnd() = default;
    ~CLumGXGridWnd() override = default;
};

using GridFactory = std::function<std::unique_ptr<CLumGXGridWnd>()>;

// Registers a grid class; registering a name again keeps the first registration.
// Answers the name.
std::string RegisterGridWindowClass(const std::string& name, GridFactory factory);
void UnregisterGridWindowClass(const std::string& name);
bool IsGridWindowClassRegistered(const std::string& name);
// A new table of the registered class, attached to the control; null when the class
// is not registered.
std::unique_ptr<CLumGXGridWnd> CreateRegisteredGrid(const std::string& name, platform::Window* control);
// Forgets every registration (program state reset).
void ResetGridWindowClasses();

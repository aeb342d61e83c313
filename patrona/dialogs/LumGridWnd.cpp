/*
 * Maps class names to factories in one private table that the registration functions fill and
 * CreateRegisteredGrid reads. Ownership of a created grid passes to the caller.
 */
#include "patrona/dialogs/LumGridWnd.h"

#include <map>
#include "platform/StateReset.h"

namespace {

std::map<std::string, GridFactory>& Classes()
{
    // Built on the first call, so a registration that runs during another source file's static
    // initialization already finds a usable map.
    static std::map<std::string, GridFactory> classes;
    return classes;
}

}  // namespace

std::string RegisterGridWindowClass(const std::string& name, GridFactory factory)
{
    Classes().try_emplace(name, std::move(factory));
    return name;
}

void UnregisterGridWindowClass(const std::string& name) { Classes().erase(name); }

bool IsGridWindowClassRegistered(const std::string& name) { return Classes().contains(name); }

std::unique_ptr<CLumGXGridWnd> CreateRegisteredGrid(const std::string& name, platform::Window* control)
{
    const auto it = Classes().find(name);
    // An empty std::function can be registered; calling it would throw, so it counts as not
    // registered.
    if (it == Classes().end() || !it->second)
        return nullptr;
    std::unique_ptr<CLumGXGridWnd> grid = it->second();
    if (grid && control)
        grid->Attach(control);
    return grid;
}

void ResetGridWindowClasses() { Classes().clear(); }
VELMORA_STATE_RESET(Document, ResetGridWindowClasses);

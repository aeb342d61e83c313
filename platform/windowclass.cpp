#include "platform/windowclass.h"

#include <map>

#include "platform/StateReset.h"

namespace platform {

namespace {

struct WindowClassRegistry {
    std::map<std::string, WindowClass> classes;
};

WindowClassRegistry& Registry()
{
    static WindowClassRegistry registry;
    return registry;
}
VELMORA_STATE_STRUCT(Shell, Registry);

}  // namespace

bool RegisterWindowClass(WindowClass cls)
{
    if (cls.name.empty())
        return false;
    const std::string name = cls.name;
    Registry().classes[name] = std::move(cls);
    return true;
}

void UnregisterWindowClass(const std::string& name) { Registry().classes.erase(name); }

const WindowClass* FindWindowClass(const std::string& name)
{
    const auto it = Registry().classes.find(name);
    return it != Registry().classes.end() ? &it->second : nullptr;
}

}  // namespace platform

#include "laymor/shell/ClassicWindows.h"

#include <map>

#include "platform/StateReset.h"

namespace laymor {

namespace {

struct ClassRegistry {
    std::map<std::string, ClassicWindowClass> classes;
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}
VELMORA_STATE_STRUCT(Shell, Registry);

}  // namespace

bool ClassicWindow::CreateChild(platform::Window* parent, unsigned style)
{
    m_classicStyle = style;
    return CreateWindowFrom(platform::DialogTemplate{m_className, {0, 0, 0, 0}, {}, false}, parent);
}

bool RegisterClassicWindowClass(ClassicWindowClass cls)
{
    if (cls.name.empty())
        return false;
    const std::string name = cls.name;
    Registry().classes[name] = std::move(cls);
    return true;
}

void UnregisterClassicWindowClass(const std::string& name) { Registry().classes.erase(name); }

const ClassicWindowClass* FindClassicWindowClass(const std::string& name)
{
    const auto it = Registry().classes.find(name);
    return it != Registry().classes.end() ? &it->second : nullptr;
}

std::unique_ptr<ClassicWindow> CreateClassicWindow(const std::string& className, platform::Window* parent,
                                                   unsigned style)
{
    const ClassicWindowClass* cls = FindClassicWindowClass(className);
    if (cls == nullptr)
        return nullptr;
    std::unique_ptr<ClassicWindow> window =
        cls->make ? cls->make() : std::make_unique<ClassicWindow>(className);
    if (window == nullptr || !window->CreateChild(parent, style))
        return nullptr;
    if (cls->cursor)
        platform::SetWindowCursor(*window, *cls->cursor);
    return window;
}

}  // namespace laymor

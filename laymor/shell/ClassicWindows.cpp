/*
 * Makes child windows by class name: the registered class's maker, or a plain ClassicWindow when
 * it has none, builds the object, and CreateChild then creates the window under its parent.
 */
#include "laymor/shell/ClassicWindows.h"

#include "platform/windowclass.h"

namespace laymor {

bool ClassicWindow::CreateChild(platform::Window* parent, unsigned style)
{
    // The template below carries no style bits, so they are kept here, readable through
    // ClassicStyle() already while the window is being created.
    m_classicStyle = style;
    return CreateWindowFrom(platform::DialogTemplate{m_className, {0, 0, 0, 0}, {}, false}, parent);
}

std::unique_ptr<ClassicWindow> CreateClassicWindow(const std::string& className, platform::Window* parent,
                                                   unsigned style)
{
    const platform::WindowClass* cls = platform::FindWindowClass(className);
    if (cls == nullptr)
        return nullptr;
    std::unique_ptr<platform::Window> made =
        cls->make ? cls->make() : std::make_unique<ClassicWindow>(className);
    // The classes of the layer make its own windows only.
    auto* classic = dynamic_cast<ClassicWindow*>(made.get());
    if (classic == nullptr)
        return nullptr;
    // Only one pointer may own the object: made lets go before window takes over.
    made.release();
    std::unique_ptr<ClassicWindow> window(classic);
    if (!window->CreateChild(parent, style))
        return nullptr;
    if (cls->cursor)
        platform::SetWindowCursor(*window, *cls->cursor);
    return window;
}

}  // namespace laymor

// The windows of the classic layer's classes ("board", "parts", "part" and "spread_menu",
// registered with platform/windowclass.h): the board, piece bar and spread window code
// registers its own kind under its class name, and until it does a class makes a plain
// window of that name.
#pragma once

#include <memory>
#include <string>

#include "platform/ui.h"

namespace laymor {

// Window style bits the classic layer creates its windows with.
enum ClassicWindowStyle : unsigned {
    kClassicVScroll = 0x1,
    kClassicHScroll = 0x2,
    kClassicClipSiblings = 0x4,
};

class ClassicWindow : public platform::Window {
public:
    explicit ClassicWindow(std::string className) : m_className(std::move(className)) {}
    const std::string& ClassName() const { return m_className; }
    unsigned ClassicStyle() const { return m_classicStyle; }

    // Creates the window as a child of parent with zero size (the layout sizes it).
    bool CreateChild(platform::Window* parent, unsigned style);

private:
    std::string m_className;
    unsigned m_classicStyle = 0;
};

// A window of the registered class created as a child of parent; null when the class is
// not registered or the window cannot be created.
std::unique_ptr<ClassicWindow> CreateClassicWindow(const std::string& className, platform::Window* parent,
                                                   unsigned style);

}  // namespace laymor

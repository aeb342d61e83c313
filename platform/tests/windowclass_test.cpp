// Window classes by name: registered, replaced, refused without a name, and gone when
// unregistered; the class makes its own kind of window.
#include <gtest/gtest.h>

#include <memory>

#include "platform/windowclass.h"

namespace {

struct Probe : platform::Window {
    // Tells which factory built the window: 1 for the first registration, 2 for its replacement,
    // while 0 would mean that neither lambda ran.
    int kind = 0;
};

TEST(WindowClassRegistry, AClassByNameMakesItsOwnWindowUntilItIsUnregistered)
{
    platform::WindowClass first;
    first.name = "probe";
    first.make = [] {
        auto w = std::make_unique<Probe>();
        w->kind = 1;
        return w;
    };
    ASSERT_TRUE(platform::RegisterWindowClass(first));
    // The copy keeps the name "probe", so this second registration meets an entry that already
    // exists.
    platform::WindowClass second = first;
    second.cursor = platform::Cursor::Cross;
    second.make = [] {
        auto w = std::make_unique<Probe>();
        w->kind = 2;
        return w;
    };
    ASSERT_TRUE(platform::RegisterWindowClass(second));
    const platform::WindowClass* found = platform::FindWindowClass("probe");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->cursor, platform::Cursor::Cross);
    // The factory's result is held as the base type, so the cast below proves that a Probe was
    // really made.
    const std::unique_ptr<platform::Window> made = found->make();
    ASSERT_NE(dynamic_cast<Probe*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Probe*>(made.get())->kind, 2);

    // The refused class must leave no entry under the empty name either.
    EXPECT_FALSE(platform::RegisterWindowClass(platform::WindowClass{}));
    EXPECT_EQ(platform::FindWindowClass(""), nullptr);
    platform::UnregisterWindowClass("probe");
    EXPECT_EQ(platform::FindWindowClass("probe"), nullptr);
}

}  // namespace

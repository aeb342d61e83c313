#pragma once
// The half of a program test that knows no program: the program's windows on Qt's
// off-screen platform, driven as a person drives them (menus, tool bars, keys, the mouse
// at window points), the windows it opens answered from queues, and its pixels judged.
// A program's own test base derives from it and adds what only that program has (its
// start-up, its board's world coordinates). Modal windows the test does not answer are
// cancelled and fail the test, so nothing waits for a person.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/QtOffscreen.h"
#include "platform/ui.h"

namespace platform::testing {

class ScreenDriver {
protected:
    // Qt off-screen, unattended, with no key held and the test's clock (each gesture a
    // second after the last, so two clicks are a double click only when the test says so).
    void SetUpScreen()
    {
        InstallQtOffscreen();
        // Qt keeps the modifier keys of the last synthetic event it delivered, from
        // whichever case sent it: no key is held until a case says so.
        SetHeldKeyModifiersSource({});
        qt::SetUnattended(true);
    }
    // Nothing left unanswered, nothing answered in vain; the headless backend back.
    static void CheckScreenAnswers()
    {
        Pump();
        EXPECT_EQ(qt::UnattendedPrompts(), 0) << "a window nobody answered (its text is on stderr)";
        EXPECT_EQ(qt::PendingAnswers(), 0) << "answers queued for windows that never opened";
        qt::ClearAnswers();
    }
    static void TearDownScreen()
    {
        qt::SetUnattended(false);
        headless::Install();
    }
    void UseTestClock()
    {
        SetMillisecondsOfDaySource([this] { return m_now; });
    }

    // The program settles as when a person pauses: pending events, then its idle updates.
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            PumpMessages();
        qt::RunIdleUpdates();
    }
    static bool Settled(bool done)
    {
        Pump();
        return done;
    }
    // A menu item of a frame by its texts, a tool-bar button, a key to a window; each
    // followed by a pause.
    static bool ChooseIn(Window& frame, const std::vector<std::string>& texts)
    {
        return Settled(qt::ChooseMenuItem(frame, texts));
    }
    static bool PressIn(Window& frame, int command)
    {
        return Settled(qt::ClickToolBarButton(frame, command));
    }
    static bool KeyTo(Window& w, int vk, unsigned flags = 0) { return Settled(qt::PressKey(w, vk, flags)); }
    // A button of a dialog or page pressed and released with the mouse, then a pause.
    static void PressButtonIn(Window& dialog, int id)
    {
        Window* button = dialog.GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(qt::SendMouse(*button, MouseEvent::LDown, {4, 4}, MK_LBUTTON));
        ASSERT_TRUE(qt::SendMouse(*button, MouseEvent::LUp, {4, 4}));
        Pump();
    }

    // Answers for the next windows, in the order they open.
    static void AnswerDialog(std::function<void(Dialog&)> answer) { qt::PushDialogAnswer(std::move(answer)); }
    static void AnswerMessageBox(int button) { qt::PushMessageBoxAnswer(button); }
    static void AnswerContextMenu(int command) { qt::PushPopupMenuAnswer(command); }
    // The next file dialog picks a path and confirms it.
    static void AnswerFileDialog(const std::string& path)
    {
        AnswerDialog([path](Dialog& d) {
            auto& fd = dynamic_cast<FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserConfirm();
        });
    }

    // Pixels as they show: a top-level window, or one widget.
    static Bitmap GrabOf(Window& w)
    {
        Pump();
        auto b = qt::GrabWindow(w);
        EXPECT_TRUE(b.has_value());
        return b ? *b : Bitmap{};
    }
    static Bitmap GrabWidgetOf(Window& w)
    {
        w.UpdateWindow();
        Pump();
        auto b = qt::GrabWidget(w);
        EXPECT_TRUE(b.has_value());
        return b ? *b : Bitmap{};
    }
    // With VELMORA_SHOT_DIR set, a window's picture is kept there as <name>.png (to look
    // at what a scenario saw).
    static void ShotOf(Window& w, const std::string& name)
    {
        if (const char* dir = std::getenv("VELMORA_SHOT_DIR")) {
            Pump();
            qt::SaveWindowPng(w, std::string(dir) + "/" + name + ".png");
        }
    }
    // Dark pixels: lines and texts.
    static int InkPixels(const Bitmap& b)
    {
        int n = 0;
        for (uint32_t p : b.pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            if (r < 100 && g < 100 && bl < 100)
                ++n;
        }
        return n;
    }
    // Pixels that are not white within `radius` pixels of a point.
    static int InkNear(const Bitmap& b, Point p, int radius)
    {
        int n = 0;
        for (int y = std::max(0, p.y - radius); y <= std::min(b.height - 1, p.y + radius); ++y)
            for (int x = std::max(0, p.x - radius); x <= std::min(b.width - 1, p.x + radius); ++x) {
                const uint32_t c = b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
                n += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 600;
            }
        return n;
    }
    // Pixels that differ between two pictures within `radius` pixels of a point.
    static int ChangedNear(const Bitmap& a, const Bitmap& b, Point p, int radius)
    {
        int n = 0;
        for (int y = std::max(0, p.y - radius); y <= std::min(a.height - 1, p.y + radius); ++y)
            for (int x = std::max(0, p.x - radius); x <= std::min(a.width - 1, p.x + radius); ++x) {
                const size_t i = size_t(y) * size_t(a.width) + size_t(x);
                n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
            }
        return n;
    }
    // Pixels that differ between two pictures of one size (-1 for pictures of two sizes).
    static int ChangedPixels(const Bitmap& a, const Bitmap& b)
    {
        if (a.pixels.size() != b.pixels.size())
            return -1;
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i)
            n += (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF);
        return n;
    }
    // The bounding rectangles (right and bottom excluded) of the picture's regions of one
    // colour (0xRRGGBB; pixels joined side by side or corner to corner, so that a line
    // drawn one pixel wide is one region), of at least `least` pixels each, from left to
    // right.
    static std::vector<Rect> RegionsOf(const Bitmap& b, uint32_t rgb, int least = 50)
    {
        std::vector<Rect> regions;
        std::vector<char> seen(b.pixels.size(), 0);
        const auto take = [&](size_t i) { return !seen[i] && (b.pixels[i] & 0xFFFFFF) == rgb; };
        for (size_t start = 0; start < b.pixels.size(); ++start) {
            if (!take(start))
                continue;
            std::vector<size_t> open{start};
            seen[start] = 1;
            Rect r{b.width, b.height, -1, -1};
            int count = 0;
            while (!open.empty()) {
                const size_t i = open.back();
                open.pop_back();
                const int x = int(i % size_t(b.width)), y = int(i / size_t(b.width));
                ++count;
                r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                         std::max(r.bottom, y + 1)};
                const auto push = [&](int nx, int ny) {
                    if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height)
                        return;
                    const size_t n = size_t(ny) * size_t(b.width) + size_t(nx);
                    if (take(n)) {
                        seen[n] = 1;
                        open.push_back(n);
                    }
                };
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        push(x + dx, y + dy);
            }
            if (count >= least)
                regions.push_back(r);
        }
        std::sort(regions.begin(), regions.end(),
                  [](const Rect& a, const Rect& c) { return a.left < c.left; });
        return regions;
    }

    // The test's time of day in milliseconds.
    int m_now = 100000;
};

}  // namespace platform::testing

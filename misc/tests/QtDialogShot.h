// Shows a dialog once under the offscreen Qt backend: runs it modally, takes a
// picture of it as soon as it is on screen, saves the picture as PNG and closes
// it. The headless backend is back in place afterwards.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/headless.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui.h"

struct QtDialogShot {
    std::optional<platform::Bitmap> picture;
    bool saved = false;
    std::size_t Colours() const
    {
        return picture ? std::set<uint32_t>(picture->pixels.begin(), picture->pixels.end()).size() : 0;
    }
    // The pixel at (x, y) as 0xRRGGBB, or 0xFFFFFFFF outside the picture.
    uint32_t At(int x, int y) const
    {
        if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height)
            return 0xFFFFFFFFu;
        return picture->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->width) +
                               static_cast<std::size_t>(x)] &
               0xFFFFFFu;
    }
};

// window: the dialog's window (what DoModal shows); run: runs it modally.
inline QtDialogShot ShowOnceUnderQt(platform::Window& window, const std::function<void()>& run,
                                    const std::string& png, const std::function<void()>& onScreen = {})
{
    static int argc = 1;
    static char arg0[] = "misc_tests";
    static char* argv[] = {arg0, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::qt::Install(argc, argv);
    QtDialogShot shot;
    int tries = 0;
    QTimer poll;
    auto end = [&window] {
        if (auto* d = dynamic_cast<platform::Dialog*>(&window))
            d->EndDialog(platform::IDCANCEL);
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++tries;
        QWidget* top = QApplication::activeModalWidget();
        if (top && top->isVisible() && tries > 3) {
            poll.stop();
            if (onScreen)
                onScreen();
            platform::PumpMessages();
            shot.picture = platform::qt::GrabWindow(window);
            shot.saved = platform::qt::SaveWindowPng(window, png);
            end();
        } else if (tries > 500) {
            poll.stop();
            ADD_FAILURE() << "the dialog did not show";
            end();
        }
    });
    poll.start(10);
    run();
    poll.stop();
    platform::PumpMessages();
    platform::headless::Install();
    return shot;
}

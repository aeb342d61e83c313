// The Qt 6 Widgets backend of the platform layer: real windows built from the
// window model. Programs call Install once at start; everything else goes through
// platform/ui.h. No Qt type shows here.
#pragma once
#include <optional>
#include <string>

#include "platform/ui.h"

namespace platform::qt {

// Creates the application object when there is none, installs this backend and the
// Qt image decoders. argc and argv must outlive the application (Qt keeps them).
void Install(int& argc, char** argv);
bool IsInstalled();

// An unattended run (a picture taken without a display): nobody can answer a window. A
// message box writes its caption and text to stderr and answers its default button; a
// modal dialog is cancelled at once, said on stderr. UnattendedPrompts counts both since
// the switch was set, for the run's exit status.
void SetUnattended(bool on);
int UnattendedPrompts();

// Adds the picture formats Qt's plug-ins read (TIFF, GIF, WebP, ...) to LoadImage*.
void InstallImageCodec();

// Runs the application's event loop until the last window closes; the exit code.
int RunEventLoop();
// Ends the event loop that RunEventLoop runs.
void QuitEventLoop(int status = 0);

// A top-level window as it shows on screen (for screenshots); nullopt when the
// window has no widget.
std::optional<Bitmap> GrabWindow(Window& w);
// A key (VK_ code, MK_SHIFT / MK_CONTROL) pressed and released on a window's widget as
// the window system delivers it: shortcuts first, then the widget and the windows above
// it. For scripted runs; false for a window without a widget or a key it cannot play.
bool PressKey(Window& w, int vk, unsigned flags = 0);
bool SaveWindowPng(Window& w, const std::string& path);

}  // namespace platform::qt

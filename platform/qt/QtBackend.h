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

// Adds the picture formats Qt's plug-ins read (TIFF, GIF, WebP, ...) to LoadImage*.
void InstallImageCodec();

// Runs the application's event loop until the last window closes; the exit code.
int RunEventLoop();
// Ends the event loop that RunEventLoop runs.
void QuitEventLoop(int status = 0);

// A top-level window as it shows on screen (for screenshots); nullopt when the
// window has no widget.
std::optional<Bitmap> GrabWindow(Window& w);
bool SaveWindowPng(Window& w, const std::string& path);

}  // namespace platform::qt

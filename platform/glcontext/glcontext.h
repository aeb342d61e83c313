// The headless build makes an OpenGL context off-screen through EGL without a window
// system (Mesa's surfaceless platform); a backend with GL canvases may install a factory
// of its own (platform/glcontext.h).
#pragma once
#include <memory>
#include <string>

#include "platform/glcontext.h"

namespace platform {

// A context with a surface of that size, or null and why when none can be made.
std::unique_ptr<GlContext> CreateGlContext(Size size, std::string* why = nullptr);
// The off-screen context that CreateGlContext makes when no other way is installed.
std::unique_ptr<GlContext> CreateOffScreenGlContext(Size size, std::string* why = nullptr);

}  // namespace platform

// An OpenGL context the core can make current, draw in and read the pixels of, and the
// process's way of making one. The way is kept in the shared core: a library that carries
// its own copy of the GL code makes its contexts the way its program installed.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/resources.h"
#include "platform/types.h"

namespace platform {

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual bool IsCurrent() const = 0;
    // No context is current on this thread afterwards.
    virtual void DoneCurrent() = 0;
    // The drawing surface takes the new size (its pixels are lost).
    virtual bool Resize(Size size) = 0;
    virtual Size GetSize() const = 0;
    // Ends the frame (flushes the commands; shows it where the surface is on a screen).
    virtual void SwapBuffers() = 0;
    // The surface's pixels, rows top to bottom, made current for the read.
    virtual Bitmap ReadPixels() = 0;
    // GL_RENDERER and GL_VERSION.
    virtual std::string Renderer() = 0;
    virtual std::string Version() = 0;
    // The framebuffer the surface is (0: the surface's own; a context that draws into a
    // framebuffer object names it).
    virtual unsigned Framebuffer() const { return 0; }
};

using GlContextFactory = std::function<std::unique_ptr<GlContext>(Size size, std::string* why)>;

// Installs another way of making contexts (an empty function puts the off-screen one back).
void SetGlContextFactory(GlContextFactory factory);
const GlContextFactory& InstalledGlContextFactory();

}  // namespace platform

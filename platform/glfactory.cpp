// The process's way of making GL contexts: here in the shared core, so that the contexts
// of a library with its own copy of the GL code are made the way the program chose.
#include "platform/glcontext.h"

namespace platform {

namespace {

GlContextFactory& Factory()
{
    static GlContextFactory factory;
    return factory;
}

}  // namespace

void SetGlContextFactory(GlContextFactory factory) { Factory() = std::move(factory); }

const GlContextFactory& InstalledGlContextFactory() { return Factory(); }

}  // namespace platform

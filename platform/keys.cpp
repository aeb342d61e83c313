#include "platform/keys.h"

namespace platform {

namespace {
std::function<unsigned()>& Source()
{
    static std::function<unsigned()> source;
    return source;
}
}  // namespace

unsigned HeldKeyModifiers() { return Source() ? Source()() : 0u; }

void SetHeldKeyModifiersSource(std::function<unsigned()> source) { Source() = std::move(source); }

}  // namespace platform

#include "platform/keys.h"

namespace platform {

namespace {
std::function<unsigned()>& Source()
{
    static std::function<unsigned()> source;
    return source;
}
std::function<bool()>& EscapeSource()
{
    static std::function<bool()> source;
    return source;
}
}  // namespace

unsigned HeldKeyModifiers() { return Source() ? Source()() : 0u; }

void SetHeldKeyModifiersSource(std::function<unsigned()> source) { Source() = std::move(source); }

bool EscapeKeyPressed() { return EscapeSource() && EscapeSource()(); }

void SetEscapeKeySource(std::function<bool()> source) { EscapeSource() = std::move(source); }

}  // namespace platform

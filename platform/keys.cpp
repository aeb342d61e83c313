#include "platform/keys.h"

namespace platform {

namespace {
std::function<unsigned()>& ModifierSource()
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

unsigned HeldKeyModifiers() { return ModifierSource() ? ModifierSource()() : 0u; }

void SetHeldKeyModifiersSource(std::function<unsigned()> source) { ModifierSource() = std::move(source); }

bool EscapeKeyPressed() { return EscapeSource() && EscapeSource()(); }

void SetEscapeKeySource(std::function<bool()> source) { EscapeSource() = std::move(source); }

}  // namespace platform

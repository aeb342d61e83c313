/*
 * Routes each key query to a replaceable callback held in a function-local static, so a source can
 * be installed even during static initialisation, and an empty one gives the fallback answer.
 */
#include "platform/heldkeys.h"

namespace platform {

namespace {
std::function<int()>& DigitSource()
{
    static std::function<int()> source;
    return source;
}
std::function<bool(int)>& KeySource()
{
    static std::function<bool(int)> source;
    return source;
}
}  // namespace

bool IsKeyHeld(int vk) { return KeySource() ? KeySource()(vk) : false; }

void SetHeldKeySource(std::function<bool(int vk)> source) { KeySource() = std::move(source); }

int HeldDigitKey() { return DigitSource() ? DigitSource()() : -1; }

void SetHeldDigitKeySource(std::function<int()> source) { DigitSource() = std::move(source); }

}  // namespace platform

#include "platform/heldkeys.h"

namespace platform {

namespace {
std::function<int()>& DigitSource()
{
    static std::function<int()> source;
    return source;
}
}  // namespace

int HeldDigitKey() { return DigitSource() ? DigitSource()() : -1; }

void SetHeldDigitKeySource(std::function<int()> source) { DigitSource() = std::move(source); }

}  // namespace platform

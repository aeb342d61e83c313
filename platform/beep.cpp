#include "platform/beep.h"

namespace platform {

namespace {
std::function<void()>& BeepSink()
{
    static std::function<void()> sink;
    return sink;
}
}  // namespace

void Beep()
{
    if (BeepSink())
        BeepSink()();
}

void SetBeepSink(std::function<void()> sink) { BeepSink() = std::move(sink); }

}  // namespace platform

/*
 * Gives the time of day in milliseconds, from an installed source if there is one and from the
 * system clock otherwise.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

namespace {
std::function<int()>& Source()
{
    static std::function<int()> source;
    return source;
}
}  // namespace

int MillisecondsOfDay()
{
    if (Source())
        return Source()();
    using namespace std::chrono;
    // Reducing before the cast keeps the value within int: 90000000 becomes 3600000, which is
    // 01:00.
    return int(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 86400000);
}

void SetMillisecondsOfDaySource(std::function<int()> source) { Source() = std::move(source); }

}  // namespace platform

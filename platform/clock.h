// The time of day the program's own timing reads (a double click measured by the board).
#pragma once
#include <functional>

namespace platform {

// Milliseconds since midnight (UTC), from the system clock unless a source is set.
int MillisecondsOfDay();
// A test's clock; an empty function gives the system clock back.
void SetMillisecondsOfDaySource(std::function<int()> source);

}  // namespace platform

// The system's warning beep: the backend sounds it (the headless one counts it).
#pragma once
#include <functional>

namespace platform {

void Beep();
// The backend's way of sounding it; an empty function stays silent.
void SetBeepSink(std::function<void()> sink);

}  // namespace platform

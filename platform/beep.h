// The system's warning beep: the backend sounds it (the headless one counts it).
#pragma once
#include <functional>
#include <string>

namespace platform {

void Beep();
// The backend's way of sounding it; an empty function stays silent.
void SetBeepSink(std::function<void()> sink);

// A tone of hz for ms milliseconds, where the backend can sound one; otherwise the beep.
void Tone(int hz, int ms);
// The backend's way of sounding a tone; an empty function falls back to the beep.
void SetToneSink(std::function<void(int hz, int ms)> sink);

// A sound file (WAV) played without waiting for it, where the backend can play one (the
// Qt backend when Qt's multimedia module is there); otherwise nothing sounds.
void PlaySoundFile(const std::string& path);
void SetSoundFileSink(std::function<void(const std::string& path)> sink);

}  // namespace platform

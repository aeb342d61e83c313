/*
 * Passes each sound request to a replaceable std::function held in a function-local static. With
 * no sink set, a beep or a sound file is silent, while a tone falls back to Beep().
 */
#include "platform/beep.h"

namespace platform {

namespace {
std::function<void()>& BeepSink()
{
    static std::function<void()> sink;
    return sink;
}
std::function<void(int, int)>& ToneSink()
{
    static std::function<void(int, int)> sink;
    return sink;
}
}  // namespace

void Tone(int hz, int ms)
{
    // With neither sink set a tone ends in silence, since Beep() tests its own sink too.
    if (ToneSink())
        ToneSink()(hz, ms);
    else
        Beep();
}

void SetToneSink(std::function<void(int hz, int ms)> sink) { ToneSink() = std::move(sink); }

namespace {
std::function<void(const std::string&)>& SoundFileSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void PlaySoundFile(const std::string& path)
{
    if (SoundFileSink())
        SoundFileSink()(path);
}

void SetSoundFileSink(std::function<void(const std::string& path)> sink)
{
    SoundFileSink() = std::move(sink);
}

void Beep()
{
    if (BeepSink())
        BeepSink()();
}

void SetBeepSink(std::function<void()> sink) { BeepSink() = std::move(sink); }

}  // namespace platform

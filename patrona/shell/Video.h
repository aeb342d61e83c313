#pragma once
// The video window of the movie notes. There is no video control on this platform to
// decode a clip: the window reads what an AVI file's header tells (picture size, frame
// count, frame time) and shows the clip's name, its picture size, running time and the
// play state; the pictures themselves are played by the desktop's player, to which
// HandToPlayer gives the file.

#include <optional>
#include <string>

#include "platform/gdi.h"
#include "platform/types.h"

// The main header of an AVI file.
struct CAviHeader {
    long microSecondsPerFrame = 0;
    long totalFrames = 0;
    long width = 0, height = 0;
};
// The header of an AVI file, or nothing when the file is missing or no AVI file.
std::optional<CAviHeader> ReadAviHeader(const std::string& path);

class CVideo {
public:
    enum class State { Stopped, Playing, Paused };
    static constexpr long NormalSpeed = 1000;

    // The movie file name; a new name reads the file's header.
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name);
    // Playing speed in thousandths of the normal speed.
    long GetSpeed() const { return m_speed; }
    void SetSpeed(long speed) { m_speed = speed; }
    // The control's boolean property 6, which the faster command clears.
    bool GetOption6() const { return m_option6; }
    void SetOption6(bool on) { m_option6 = on; }
    // The movie's picture in pixels; 0 while no readable clip is loaded.
    long GetMovieHeight() const { return m_header ? m_header->height : 0; }
    long GetMovieWidth() const { return m_header ? m_header->width : 0; }

    short Stop();
    short Pause();
    short Play();
    State GetState() const { return m_state; }

    // Starts the desktop's player on the file (without a shell); false when there is no
    // file name or the player could not start.
    bool HandToPlayer() const;

    // What the window shows of the clip, one line each.
    std::string DescriptionLine() const;
    std::string StateLine() const;
    void Draw(platform::DC& dc, const platform::Rect& rect) const;

private:
    std::string m_fileName;
    std::optional<CAviHeader> m_header;
    long m_speed = NormalSpeed;
    bool m_option6 = true;
    State m_state = State::Stopped;
};

/*
 * Turns the visibility of a frame's tool bars into one line of text and back, with a part for the
 * installed backend after the first '|'. Two bars, 100 shown and 101 hidden, give "bars
 * 100:1,101:0|" followed by the backend's text. Restoring reads the whole list of bars before it
 * touches the frame, then lets the backend place them.
 */
#include "platform/framelayout.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/frame.h"

namespace platform {

namespace {

FrameLayoutBackend& LayoutBackend()
{
    static FrameLayoutBackend backend;
    return backend;
}

// "bars id:shown,id:shown" then, after a '|', the backend's own text.
constexpr const char* Tag = "bars ";

bool ParseBars(const std::string& text, std::vector<std::pair<int, bool>>& bars)
{
    // The loop below would end without noticing the empty item after a last comma, so it is
    // refused here. An empty text is valid and means no bars.
    if (!text.empty() && text.back() == ',')
        return false;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, end - at);
        const size_t colon = item.find(':');
        // Exactly one character must follow the colon, and the number must end right at it:
        // "100:1" passes, while "100:", "100:10" and "10x:1" fail.
        if (colon == std::string::npos || colon == 0 || colon + 2 != item.size())
            return false;
        char* stop = nullptr;
        const long id = std::strtol(item.c_str(), &stop, 10);
        if (stop != item.c_str() + colon || id <= 0 || id > 0xFFFF ||
            (item.back() != '0' && item.back() != '1'))
            return false;
        bars.emplace_back(int(id), item.back() == '1');
        at = end + 1;
    }
    return true;
}

}  // namespace

void SetFrameLayoutBackend(FrameLayoutBackend backend) { LayoutBackend() = std::move(backend); }

std::string SaveFrameLayout(FrameWindow& frame)
{
    std::string text = Tag;
    for (const FrameWindow::ToolBar& bar : frame.ToolBars()) {
        if (text.size() > std::string(Tag).size())
            text += ',';
        text += std::to_string(bar.id) + (bar.visible ? ":1" : ":0");
    }
    text += '|';
    if (LayoutBackend().save)
        text += LayoutBackend().save(frame);
    return text;
}

bool RestoreFrameLayout(FrameWindow& frame, const std::string& layout)
{
    const std::string tag = Tag;
    // The first '|' ends the list of bars, so the backend's own text may contain more of them.
    const size_t bar = layout.find('|');
    if (layout.compare(0, tag.size(), tag) != 0 || bar == std::string::npos)
        return false;
    std::vector<std::pair<int, bool>> bars;
    // bars may be partly filled when parsing fails; returning here keeps such a list away from the
    // frame.
    if (!ParseBars(layout.substr(tag.size(), bar - tag.size()), bars))
        return false;
    // Bars this frame no longer has are passed over.
    for (const auto& [id, shown] : bars)
        for (const FrameWindow::ToolBar& b : frame.ToolBars())
            if (b.id == id && b.visible != shown)
                frame.ShowToolBar(id, shown);
    const std::string rest = layout.substr(bar + 1);
    if (!rest.empty() && LayoutBackend().restore)
        LayoutBackend().restore(frame, rest);
    return true;
}

}  // namespace platform

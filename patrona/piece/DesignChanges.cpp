#include "patrona/piece/DesignChanges.h"

#include <utility>

namespace {
std::vector<platform::Rect>& BoardAreas()
{
    static std::vector<platform::Rect> areas;
    return areas;
}
}  // namespace

void NoteBoardAreaChanged(const platform::Rect& area)
{
    // What is told while the channel is quiet is no change, and so no repaint.
    if (platform::Changes().IsQuiet())
        return;
    BoardAreas().push_back(area);
    NoteDesignChanged(kDesignBoardAreaChanged);
}

std::vector<platform::Rect> TakeBoardAreas() { return std::exchange(BoardAreas(), {}); }

#include "patrona/piece/DesignChanges.h"

#include <utility>

#include "platform/StateReset.h"

namespace {
std::vector<platform::Rect>& BoardAreas()
{
    static std::vector<platform::Rect> areas;
    return areas;
}
// A run that ended without its pass leaves no stretch for the next.
VELMORA_STATE_STRUCT(Document, BoardAreas);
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

/*
 * Keeps a record of the marker areas that a piece of work looked at, one record shared by all
 * callers, and tests an item's box against such a list; noting does nothing until listening is
 * set.
 */
#include "laymor/marker/ItemReads.h"

#include <algorithm>

#include "platform/StateReset.h"

namespace laymor {

ItemReads& RecordedItemReads()
{
    static ItemReads reads;
    return reads;
}

VELMORA_STATE_STRUCT(Document, RecordedItemReads);

void NoteItemsRead(double x0, double y0, double x1, double y1, double margin)
{
    ItemReads& r = RecordedItemReads();
    // Once everywhere is set, single boxes add nothing more.
    if (!r.listening || r.everywhere)
        return;
    // The corners may come in either order.
    const ItemReadBox box{std::min(x0, x1) - margin, std::min(y0, y1) - margin, std::max(x0, x1) + margin,
                          std::max(y0, y1) + margin};
    // A box within one noted already adds nothing; the shots of one trial note many.
    for (const ItemReadBox& b : r.boxes)
        if (b.x0 <= box.x0 && b.y0 <= box.y0 && b.x1 >= box.x1 && b.y1 >= box.y1)
            return;
    r.boxes.push_back(box);
}

void NoteItemsReadEverywhere()
{
    ItemReads& r = RecordedItemReads();
    if (r.listening)
        r.everywhere = true;
}

bool ItemBoxWasRead(const std::vector<ItemReadBox>& boxes, double x0, double y0, double x1, double y1)
{
    // Boxes that only touch along an edge count as read.
    for (const ItemReadBox& b : boxes)
        if (x1 >= b.x0 && x0 <= b.x1 && y1 >= b.y0 && y0 <= b.y1)
            return true;
    return false;
}

}  // namespace laymor

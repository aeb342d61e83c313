// The places of the marker whose items one piece of work looked at: the boxes the shots
// swept, the boxes the overlap tests compared, the rows the overhang test scanned. A
// result kept with them stays true while no item inside them changes, whatever happens
// elsewhere on the marker. Nothing is noted while no one listens.
#pragma once

#include <vector>

namespace laymor {

struct ItemReadBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ItemReads {
    bool listening = false;
    bool everywhere = false;  // an item anywhere may have counted
    std::vector<ItemReadBox> boxes;
};

ItemReads& RecordedItemReads();

// The items whose boxes meet the box (widened by `margin`) were looked at.
void NoteItemsRead(double x0, double y0, double x1, double y1, double margin);
// Every item may have counted.
void NoteItemsReadEverywhere();
// Whether an item with this box lies in one of the boxes noted.
bool ItemBoxWasRead(const std::vector<ItemReadBox>& boxes, double x0, double y0, double x1, double y1);

}  // namespace laymor

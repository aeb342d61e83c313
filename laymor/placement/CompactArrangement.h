// The compact arrangement: a laid marker tightened step by step (so that the program stays
// alive and can be stopped) by settling shots in scanning windows, the hole filler, and
// slides of every item to the right and then twice to the left; and the compaction of one
// rectangle at once.
#pragma once

#include "laymor/marker/PlacedItem.h"

namespace laymor {

struct CompactArrangementState {
    double scanX = 0.0, scanY = 0.0;
    double windowLength = 0.0, windowHeight = 0.0;
    double extraLength = 0.0, extraHeight = 0.0;
    double usedLength = 0.0;
    double freeAreaThreshold = 0.0;
    int windowPhaseOn = 1;
    int slidesOn = 1;
    int redraw = 0;
    int cursor = -1;
    int fillRestart = 0;
};

CompactArrangementState& CompactArrangement();

// Sets a run up (busy state 3); leaves the busy state 0 when there is nothing to compact.
void StartCompactArrangement(int slidesOn, int redraw);
// One step: 1 to be called again, 0 when the run has finished (it finishes at once when
// the busy state was cleared by the stop command).
int StepCompactArrangement();
// The percentage done, for the status line.
int GetCompactArrangementProgress();
// The end of a run: busy state 0, the table in piece and bundle order, bundle numbers,
// status and used-length line, pieces unlocked.
void FinishCompactArrangement();

// Compacts the rectangle: settling shots (with settle) and the hole filler until it is
// done or Escape is pressed; the number of filling steps made. The caller sets the busy
// state 4 and locks the pieces (CompactAreaCommand does all that).
int CompactArea(double x0, double y0, double x1, double y1, int settle, int redraw);
// The board's rubber band of the compact tool: CompactArea with the busy state, locks,
// modified mark and used-length line around it. The filling steps made.
int CompactAreaCommand(double x0, double y0, double x1, double y1);

// One item shot rightwards (0.2 pi) or leftwards (0.75 pi, 0.9 pi for the last item) in two
// pairs of directions, the better pair kept; 1 when it moved or its overlap state changed.
int SlideItemToCompact(int index, int rightwards, int force);
// The settling shots of every item in the box that lies in the nesting window and is no
// hole item (nor inside one); the number moved.
int SettleItemsInBox(double lengthLimit, double x0, double y0, double x1, double y1, int redraw);

// Orders of the item table: by position (with the focus box while the busy state is
// negative or for copies of one piece while it is 4; by box area between pieces while it
// is 4), and copies of a piece by bundle.
int CompareItemsByPosition(const PlacedItem& left, const PlacedItem& right);
int CompareItemsByPieceAndBundle(const PlacedItem& left, const PlacedItem& right);
// Sorts the item table by position under the present busy state.
void SortItemsByPosition();
// The copies of each piece into bundle order, the pieces keeping their places.
void SortItemsByPieceAndBundle();

}  // namespace laymor

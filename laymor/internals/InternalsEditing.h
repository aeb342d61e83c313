// What the dialogs and board tools on one piece's internals share (user-interface thread):
// the record being edited, the internal shown, whether anything was stored, whether the
// previews number the internals, and the placed item the board tools last worked on.
#pragma once

#include "laymor/marker/MarkerRecords.h"

namespace laymor {

struct InternalsEditState {
    PieceRecord* CurrentInternalsPiece = nullptr;
    int CurrentInternalIndex = -1;
    int InternalsModified = 0;
    int ShowInternalNumbers = 0;
    int EditedItemIndex = -1;
};
InternalsEditState& InternalsEdit();

// Every placed copy of the piece (with allSizes, of every size of its pattern piece) gets
// its board rectangle repainted.
void RepaintPieceCopies(const PieceRecord* piece, bool allSizes);
// The marker is modified and the nesting world stale after a piece's internals changed.
void MarkInternalsChanged();

// The kinds the Internals dialog lists: buttons, lines, circles, arcs, dart points, pleats,
// contours and the notch kinds.
int IsListedInternalKind(int kind);

}  // namespace laymor

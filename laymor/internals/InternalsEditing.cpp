/*
 * Holds the one shared state of internals editing and carries an edit to the board: repaint notes
 * for the placed items concerned, a modified marker and a stale nesting world. Callers make the
 * repaint and the marking call separately, as neither makes the other.
 */
#include "laymor/internals/InternalsEditing.h"

#include "laymor/marker/Internals.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/nesting/EngineNesting.h"
#include "platform/StateReset.h"

namespace laymor {

InternalsEditState& InternalsEdit()
{
    static InternalsEditState state;
    return state;
}

namespace {
void ResetInternalsEdit() { InternalsEdit() = InternalsEditState{}; }
}  // namespace
VELMORA_STATE_RESET(Document, ResetInternalsEdit);

void RepaintPieceCopies(const PieceRecord* piece, bool allSizes)
{
    if (piece == nullptr)
        return;
    const MarkerState& m = Marker();
    for (int i = 0; i < m.Items.count; ++i) {
        const PlacedItem& it = m.Items.items[static_cast<std::size_t>(i)];
        const PieceRecord* p = it.piece;
        if (p == nullptr)
            continue;
        // Without allSizes, a placed record also matches when its netOutline is the piece, so an
        // item whose record only refers to the edited one is repainted too.
        const bool same = allSizes
                              ? p->styleIndex == piece->styleIndex && p->pieceNumber == piece->pieceNumber
                              : p == piece || p->netOutline == piece;
        if (same)
            NoteBoardChanged(it.boardRect);
    }
}

void MarkInternalsChanged()
{
    Marker().MarkerModified = 1;
    SetNestingWorldStale(1);
}

int IsListedInternalKind(int kind)
{
    switch (kind) {
    case InternalButton:
    case InternalLine:
    case InternalCircle:
    case InternalArc:
    case InternalDartPoint:
    case InternalPleat:
    case InternalContour: return 1;
    default: return kind >= NotchT && kind <= NotchBox ? 1 : 0;
    }
}

}  // namespace laymor

// Exchanging one piece for another on a marker that is laid out: every placement (and on
// request every component of a composite) keeps its centre, mirrored and turned when
// asked; removing every placement of a piece; composites moved into another style.
#pragma once

namespace laymor {

// The placements replaced (with refresh, plus the composites changed).
int ReplacePieceOnMarker(int oldIndex, int newIndex, double rotation, bool mirror, bool refresh,
                         bool inComposites);
// The placements removed; sets MarkerModified even when there were none.
int RemovePieceFromMarker(int pieceIndex, bool refresh);
void MoveCompositesToStyle(int oldStyle, int newStyle);

}  // namespace laymor

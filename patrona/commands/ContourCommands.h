#pragma once
// Contour commands of the main window: rounding the selected corners (109), aligning the
// selection on a line (115), offsetting a selected contour section (792), squaring pieces
// up by their base line or grain line (8228) and turning the base line parallel to a
// selected line (134).

namespace platform {
class CommandTable;
}

enum ContourCommandId : int {
    RoundCornersCommand = 109,
    AlignOnLineCommand = 115,
    AlignBaseLineCommand = 134,
    OffsetSectionCommand = 792,
    AlignPiecesCommand = 8228,
};

// Asks the radius and rounds every candidate corner of the current piece; 1 when it
// rounded (or tried), 0 when cancelled or nothing could be rounded.
int RoundCorners();
// Turns the pieces of the chosen scope so that their base line (else grain line) runs
// along +x; 1 when a piece turned.
int AlignPiecesToBaseLine();
// Turns the current piece's base line about its midpoint parallel to the selected line;
// the grain line follows it.
void AlignBaseLineToSelection();

void AddContourCommandRows(platform::CommandTable& table);

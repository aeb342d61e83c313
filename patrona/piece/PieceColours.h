#pragma once
// The colours pieces are drawn in: the nine fixed entries of the colour mode (piece
// outline, cut-line piece, the element kinds of internal objects and notches) and the
// rule that picks the pen of a piece at a size. The shell loads and edits them
// (shell/ColourTable.h); drawing at every level reads them.

#include <cstdint>

class Celement;

constexpr int ColourModeEntryCount = 9;
constexpr int ColourPaletteCount = 126;
constexpr int CurrentPieceColourIndex = 14;

// The colour mode: while ColourModeDisplay is 1, pieces are drawn in its fixed colours.
struct CColourMode {
    uint32_t colours[ColourModeEntryCount] = {};
    int styles[ColourModeEntryCount] = {};
    int display = 0;
};
CColourMode& ColourMode();

// The pen of a piece drawn at a size; piece may be null.
void GetPieceDrawColor(int sizeIndex, uint32_t& colour, int& style, const Celement* piece);

// The colour a piece's label and outline polygon take: colour-mode entry 0 while the colour
// mode is on, else the piece's colour at the base size.
uint32_t PieceOutlineColour(const Celement& piece);

void ResetColourMode();

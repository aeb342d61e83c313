#pragma once
// Colours per size (or per piece name in a design with one size), the nine entries of
// the colour mode, the 126-colour palette, and the rule that picks the pen a piece is
// drawn with. Size colours live in velmora.ini's "ColorsSizes" under the size's name,
// colour-mode entries in "ColorsMode"; both as "red green blue style".

#include <cstdint>
#include <string>

#include "patrona/piece/PieceColours.h"

class CSizeRecord;
class Celement;

// Palette entries (entry 125 the window colour); entries from 125 on get the window colour.
void FillDefaultPalette(uint32_t* colours, int count);

// A size record's colour and style from "ColorsSizes"; a value of three numbers gets its
// style 0 written; a missing or unreadable one a random palette colour (written back for
// a named record).
void LoadSizeColour(CSizeRecord& record);
// Every size of the first table, and of the second with bothSets.
void LoadSizeColours(int bothSets);
void LoadColourModeEntries();
// The settings key of a colour-mode entry.
std::string ColourModeKey(int entry);

// Installs the size-colour reading of a design reset, and resets the colour mode.
void InstallColourTable();
void ResetColourTable();

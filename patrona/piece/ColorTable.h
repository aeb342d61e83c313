#pragma once
// The program's sixteen named colours (board background, highlight, grids, the current
// piece, ...), each with a line style. They are kept in Quorra.ini, section "Colors",
// one "red green blue style" value per entry key: read before start-up, written back
// when the program ends.

#include <cstdint>
#include <string>

#include "patrona/grading/QuorraSettings.h"

constexpr const char* ColorTableSection = "Colors";

class CColorTable {
public:
    static constexpr int Count = 16;

    // RGB with red in the low byte; 0 for an index outside the table.
    static uint32_t GetColor(int index);
    static void SetColor(int index, uint32_t colour, int style = 0);
    static int GetStyle(int index);
    static int GetCount() { return Count; }
    // The entry's display name (its string), or its key when the string is missing.
    static std::string GetName(int index);
    static const char* GetKey(int index);

    // Entries from Quorra.ini: a value with three numbers or more sets the colour, the
    // fourth the style (0 when missing); other values leave the entry as it is.
    static void Load();
    // Every entry back to Quorra.ini.
    static void Save();
    // The standard colours and styles.
    static void Reset();
};

// The edition whose colour defaults differ (a build or start-up setting): while set,
// an entry without a value in velmora.ini's "Colors" takes that edition's colour and is
// written to Quorra.ini at once.
int& MariloEdition();

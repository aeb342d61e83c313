#include "patrona/shell/ColourTable.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "patrona/designfile/DesignState.h"
#include "patrona/dialogs/SizesSheet.h"
#include "patrona/grading/SizeTableOps.h"
#include "patrona/internals/SpecialDrawing.h"
#include "patrona/notches/Dart.h"
#include "patrona/piece/ColorTable.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "platform/profile.h"
#include "platform/StateReset.h"

namespace {

constexpr const char* SizesSection = "ColorsSizes";
constexpr const char* ModeSection = "ColorsMode";

constexpr int ModeKeyStringIds[ColourModeEntryCount] = {58465, 60341, 58427, 58428, 58464,
                                                        58462, 58430, 58431, 60399};
constexpr const char* ModeKeyFallbacks[ColourModeEntryCount] = {"Colour mode pieces",
                                                                "Colour mode second",
                                                                "Kind 1",
                                                                "Kind 0",
                                                                "Colour mode four",
                                                                "Colour mode five",
                                                                "Kind 2",
                                                                "Kind 3",
                                                                "Kind 9"};

struct CColourState {
    std::minstd_rand random{12345};
};

CColourState& State()
{
    static CColourState state;
    return state;
}

// "r g b style": the count of numbers read (up to four).
int ParseColour(const std::string& value, uint32_t& colour, int& style)
{
    unsigned r = 0, g = 0, b = 0;
    int s = 0;
    const int n = std::sscanf(value.c_str(), "%u %u %u %d", &r, &g, &b, &s);
    if (n >= 3)
        colour = (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
    style = n >= 4 ? s : 0;
    return n < 0 ? 0 : n;
}

std::string FormatColour(uint32_t colour, int style)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u %u %u %d", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu, style);
    return text;
}

}  // namespace

void FillDefaultPalette(uint32_t* colours, int count)
{
    for (int i = 0; i < count; ++i)
        colours[i] = SizePaletteColour(std::min(i, ColourPaletteCount - 1));
}

namespace {

// A random palette colour for a size that has none: one that no other size has and that
// is not the board's background, so that every size can be told apart while such a
// colour is left.
uint32_t PickSizeColour(const std::vector<uint32_t>& taken)
{
    const uint32_t background = CColorTable::GetColor(0);
    std::vector<uint32_t> free;
    for (int i = 0; i < ColourPaletteCount - 1; ++i) {
        const uint32_t colour = SizePaletteColour(i);
        if (colour != background && std::find(taken.begin(), taken.end(), colour) == taken.end())
            free.push_back(colour);
    }
    if (free.empty())
        for (int i = 0; i < ColourPaletteCount - 1; ++i)
            free.push_back(SizePaletteColour(i));
    std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
    return free[pick(State().random)];
}

// The colours of the sizes of both tables, leaving out one record.
std::vector<uint32_t> OtherSizeColours(const CSizeRecord* except)
{
    const CDesignContext& d = Design();
    std::vector<uint32_t> colours;
    for (int i = 0; i < std::clamp(d.SizeCount, 0, SizeTableSlots); ++i)
        if (&d.SizeTable[i] != except)
            colours.push_back(d.SizeTable[i].colour);
    if (d.SecondSizeSetEnabled)
        for (int i = 0; i < std::clamp(d.SecondSetSizeCount, 0, SizeTableSlots); ++i)
            if (&d.SecondSizeTable[i] != except)
                colours.push_back(d.SecondSizeTable[i].colour);
    return colours;
}

// The record's value in "ColorsSizes" when it has one of at least three numbers (a value
// of three gets its style 0 written); false for a record that needs a colour.
bool ReadStoredSizeColour(CSizeRecord& record)
{
    const std::string name = record.GetName();
    uint32_t colour = 0;
    int style = 0;
    const int n = name.empty()
                      ? 0
                      : ParseColour(platform::GetProfileString(platform::kVelmoraIni, SizesSection, name),
                                    colour, style);
    if (n < 3)
        return false;
    if (n == 3) {
        style = 0;
        platform::WriteProfileString(platform::kVelmoraIni, SizesSection, name, FormatColour(colour, 0));
    }
    record.colour = colour;
    record.lineStyle = style;
    return true;
}

void GiveSizeColour(CSizeRecord& record, const std::vector<uint32_t>& taken)
{
    record.colour = PickSizeColour(taken);
    record.lineStyle = 0;
    if (record.name[0])
        platform::WriteProfileString(platform::kVelmoraIni, SizesSection, record.GetName(),
                                     FormatColour(record.colour, 0));
}

}  // namespace

void LoadSizeColour(CSizeRecord& record)
{
    if (!ReadStoredSizeColour(record))
        GiveSizeColour(record, OtherSizeColours(&record));
}

void LoadSizeColours(int bothSets)
{
    CDesignContext& d = Design();
    std::vector<CSizeRecord*> records;
    for (int i = 0; i < std::clamp(d.SizeCount, 0, SizeTableSlots); ++i)
        records.push_back(&d.SizeTable[i]);
    if (bothSets)
        for (int i = 0; i < std::clamp(d.SecondSetSizeCount, 0, SizeTableSlots); ++i)
            records.push_back(&d.SecondSizeTable[i]);
    // The stored colours first, so that a size given a colour now keeps clear of them
    // (and not of what its slot held for the design before).
    std::vector<CSizeRecord*> needing;
    std::vector<uint32_t> taken;
    for (CSizeRecord* record : records) {
        if (ReadStoredSizeColour(*record))
            taken.push_back(record->colour);
        else
            needing.push_back(record);
    }
    for (CSizeRecord* record : needing) {
        GiveSizeColour(*record, taken);
        taken.push_back(record->colour);
    }
}

std::string ColourModeKey(int entry)
{
    if (entry < 0 || entry >= ColourModeEntryCount)
        return std::string();
    return LoadResText(ModeKeyStringIds[entry], ModeKeyFallbacks[entry]);
}

void LoadColourModeEntries()
{
    CColourMode& mode = ColourMode();
    for (int i = 0; i < ColourModeEntryCount; ++i) {
        const char* fallback = "0 0 0";
        if (MariloEdition())
            fallback = i == 0 ? "255 255 64" : i == 1 ? "0 255 255" : "255 255 255";
        std::string value =
            platform::GetProfileString(platform::kVelmoraIni, ModeSection, ColourModeKey(i), fallback);
        uint32_t colour = 0;
        int style = 0;
        if (ParseColour(value, colour, style) < 3)
            ParseColour(fallback, colour, style);
        mode.colours[i] = colour;
        mode.styles[i] = style;
    }
}

void InstallColourTable()
{
    DesignStateHooks().ReadSizeColours = [] {
        LoadSizeColours(1);
        LoadColourModeEntries();
    };
    SizeTableHooks().LoadSizeColour = [](CSizeRecord& record) { LoadSizeColour(record); };
    // Darts take their pens from the colour mode while it is on.
    DartHooks().ColourModeEntry = [](int entry, uint32_t& colour, int& style) {
        const CColourMode& mode = ColourMode();
        if (mode.display != 1 || entry < 0 || entry >= ColourModeEntryCount)
            return false;
        colour = mode.colours[entry];
        style = mode.styles[entry];
        return true;
    };
    // Internal elements are drawn in their piece's pen, unless the colour mode colours
    // them by type.
    SpecialDrawHooks().ColourByType = [] { return ColourMode().display == 1; };
    SpecialDrawHooks().PieceColour = [](Celement* piece, int size) {
        uint32_t colour = 0;
        int style = 0;
        GetPieceDrawColor(size, colour, style, piece);
        return colour;
    };
}

void ResetColourTable()
{
    State() = CColourState();
    ResetColourMode();
}
VELMORA_STATE_RESET(Drawing, ResetColourTable);

#include "patrona/piece/ColorTable.h"

#include "patrona/grading/QuorraSettings.h"
#include "patrona/piece/ModelHooks.h"
#include "platform/profile.h"

namespace {

constexpr uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

struct CColorEntry {
    int stringId;
    const char* key;
    uint32_t standard;
    uint32_t marilo;
};

constexpr CColorEntry Entries[CColorTable::Count] = {
    {60185, "Board background", Rgb(255, 255, 255), Rgb(0, 0, 128)},
    {60184, "Quorra", Rgb(255, 0, 0), Rgb(255, 0, 192)},
    {60300, "Highlight Color", Rgb(255, 0, 0), Rgb(64, 255, 128)},
    {60429, "Template Color", Rgb(255, 0, 255), Rgb(64, 255, 0)},
    {60443, "Grids Color", Rgb(255, 0, 122), Rgb(255, 255, 255)},
    {60444, "Stripes Color", Rgb(122, 0, 255), Rgb(64, 192, 0)},
    {60465, "Digitazer Menu Color", Rgb(122, 122, 255), Rgb(122, 122, 255)},
    {60464, "Digitazer Panel Color", Rgb(255, 122, 122), Rgb(255, 122, 122)},
    {60512, "Part List contour", Rgb(0, 0, 0), Rgb(64, 192, 128)},
    {60478, "Part List background", Rgb(64, 192, 128), Rgb(64, 192, 128)},
    {60534, "Selected Point Notch", Rgb(192, 0, 64), Rgb(192, 0, 64)},
    {60560, "Guide Line Color", Rgb(0, 0, 255), Rgb(0, 0, 255)},
    {61386, "Work Chain Color", Rgb(0, 255, 0), Rgb(0, 255, 0)},
    {61387, "Mark Point Color", Rgb(255, 0, 0), Rgb(255, 0, 0)},
    {61424, "Current Piece Color", Rgb(192, 64, 0), Rgb(192, 64, 0)},
    {61431, "Rulers Color", Rgb(0, 0, 0), Rgb(0, 0, 0)},
};

struct CColorValue {
    uint32_t colour;
    int style;
};

struct CColorState {
    CColorValue values[CColorTable::Count];
    int marilo = 0;
    CColorState() { Standard(); }
    void Standard()
    {
        for (int i = 0; i < CColorTable::Count; ++i)
            values[i] = {Entries[i].standard, 0};
    }
};

CColorState& State()
{
    static CColorState state;
    return state;
}

bool InTable(int index) { return index >= 0 && index < CColorTable::Count; }

void WriteEntry(int index)
{
    const CColorValue& v = State().values[index];
    WriteQuorraColour(ColorTableSection, Entries[index].key, v.colour, static_cast<unsigned>(v.style));
}

}  // namespace

uint32_t CColorTable::GetColor(int index)
{
    if (!InTable(index))
        return 0;
    if (State().marilo &&
        platform::GetProfileString(platform::kVelmoraIni, ColorTableSection, Entries[index].key).empty()) {
        // The check reads velmora.ini while the table itself lives in Quorra.ini.
        State().values[index] = {Entries[index].marilo, 0};
        WriteEntry(index);
    }
    return State().values[index].colour;
}

void CColorTable::SetColor(int index, uint32_t colour, int style)
{
    if (InTable(index))
        State().values[index] = {colour & 0xFFFFFFu, style};
}

int CColorTable::GetStyle(int index) { return InTable(index) ? State().values[index].style : 0; }

std::string CColorTable::GetName(int index)
{
    if (!InTable(index))
        return std::string();
    return LoadResText(Entries[index].stringId, Entries[index].key);
}

const char* CColorTable::GetKey(int index) { return InTable(index) ? Entries[index].key : ""; }

void CColorTable::Load()
{
    for (int i = 0; i < Count; ++i) {
        uint32_t colour = 0;
        unsigned style = 0;
        if (ReadQuorraColour(ColorTableSection, Entries[i].key, colour, style))
            State().values[i] = {colour, static_cast<int>(style)};
    }
}

void CColorTable::Save()
{
    for (int i = 0; i < Count; ++i)
        WriteEntry(i);
}

void CColorTable::Reset()
{
    State().Standard();
    State().marilo = 0;
}

int& MariloEdition() { return State().marilo; }

/*
 * Translates between the text kept in the settings file and the values the program works with.
 * Every read and write passes through ReadQuorraString and WriteQuorraString, with the list,
 * length and colour formats built on top. Lengths make two conversions, from the unit word to
 * centimetres and from there to the working unit, so a stored value keeps its meaning when the
 * working unit changes.
 */
#include "patrona/grading/QuorraSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "patrona/grading/LengthUnits.h"
#include "platform/profile.h"

namespace {

constexpr const char* ListSeparators = ", \t\n";
constexpr double CmPerInch = 2.54;

std::string Format(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

std::string ReadQuorraString(const std::string& section, const std::string& key, const char* def)
{
    return platform::GetProfileString(QuorraIni, section, key, def ? def : "", std::string::npos);
}

int WriteQuorraString(const std::string& section, const std::string& key, const char* value)
{
    // Null and an empty string differ here: null deletes the key, while an empty string is written
    // as a value.
    if (!value)
        return platform::DeleteProfileKey(QuorraIni, section, key) ? 1 : 0;
    return platform::WriteProfileString(QuorraIni, section, key, value) ? 1 : 0;
}

int WriteQuorraString(const std::string& section, const std::string& key, const std::string& value)
{
    return WriteQuorraString(section, key, value.c_str());
}

void SplitQuorraList(const std::string& text, std::vector<std::string>& items)
{
    // At the top of each pass, at stands on the first character of a name. For example, A, "B, C"
    // gives the two names A and B, C, because the comma inside the quotes is copied rather than
    // treated as a separator.
    std::size_t at = text.find_first_not_of(ListSeparators);
    while (at != std::string::npos) {
        std::string item;
        if (text[at] == '"') {
            // A quoted name runs to the next lone quote; a doubled quote stands for one.
            for (++at; at < text.size(); ++at) {
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"')
                        ++at;
                    else {
                        // Steps past the closing quote, so that the next search does not take it
                        // for the start of another name. If the closing quote is absent, the name
                        // runs to the end of the text.
                        ++at;
                        break;
                    }
                }
                item += text[at];
            }
        } else {
            const std::size_t end = std::min(text.find_first_of(ListSeparators, at), text.size());
            item = text.substr(at, end - at);
            at = end;
        }
        if (!item.empty())
            items.push_back(item);
        at = at < text.size() ? text.find_first_not_of(ListSeparators, at) : std::string::npos;
    }
}

static std::string QuoteQuorraName(const std::string& name)
{
    if (!name.empty() && name.find_first_of(", \t\n\r\"") == std::string::npos)
        return name;
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string JoinQuorraList(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + QuoteQuorraName(items[i]);
    return text;
}

std::string QuorraKeyName(const std::string& name)
{
    // A lone '%' does not force quoting, so 50% stays as it is, whereas 50% A becomes "50%% A".
    // Doubling it inside quotes keeps a literal %3D distinct from an escaped '='.
    if (!name.empty() && name.find_first_of(" \t\n\r\"=") == std::string::npos)
        return name;
    // Quoted, with the quote doubled; '=' (which would end the key) and '%' escaped.
    std::string quoted = "\"";
    for (char c : name) {
        switch (c) {
        case '"': quoted += "\"\""; break;
        case '=': quoted += "%3D"; break;
        case '%': quoted += "%%"; break;
        case '\n': quoted += "%0A"; break;
        case '\r': quoted += "%0D"; break;
        default: quoted += c; break;
        }
    }
    return quoted + '"';
}

int ParseQuorraLength(const std::string& stored, double& cm)
{
    std::string text = stored;
    int unit = 2;
    // The first word found in this order decides, wherever it stands.
    for (const auto& [word, code] : {std::pair{"MM", 1}, {"CM", 2}, {"INCH", 3}})
        if (const std::size_t at = text.find(word); at != std::string::npos) {
            // Cuts off the unit word and everything behind it, leaving the number for ParseLength:
            // "125 MM" becomes "125 " with unit 1, and the blank goes next.
            text.resize(at);
            unit = code;
            break;
        }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    cm = 0.0;
    if (ParseLength(text, &cm, unit))
        return 1;
    // Cleared again because a failed parse may have left something in cm, and ReadQuorraLength
    // uses cm without looking at the result.
    cm = 0.0;
    return 0;
}

double GetUnitsPerCentimetre()
{
    switch (LengthUnits().linear) {
    case 1: return 10.0;
    case 3: return 1.0 / CmPerInch;
    default: return 1.0;
    }
}

double ReadQuorraLength(const std::string& section, const std::string& key, double fallback)
{
    const std::string text = ReadQuorraString(section, key, "");
    if (text.empty())
        return fallback;
    double cm = 0.0;
    ParseQuorraLength(text, cm);
    // With millimetres as the working unit, "1 INCH" is read as 2.54 cm and returned as 25.4.
    return cm * GetUnitsPerCentimetre();
}

void WriteQuorraLength(const std::string& section, const std::string& key, double value, int unitKind)
{
    // The working unit is removed first, so unitKind alone decides the stored form: 25.4 in
    // working millimetres is 2.54 cm, and kind 3 writes "1.0000 INCH".
    const double cm = value / GetUnitsPerCentimetre();
    std::string text;
    switch (unitKind) {
    case 1: text = Format("%.4f MM", cm * 10.0); break;
    case 3: text = Format("%.4f INCH", cm / CmPerInch); break;
    default: text = Format("%.4f CM", cm); break;
    }
    WriteQuorraString(section, key, text);
}

int ReadQuorraColour(const std::string& section, const std::string& key, uint32_t& colour, unsigned& fourth)
{
    const std::string text = ReadQuorraString(section, key, "");
    if (text.empty())
        return 0;
    fourth = 0;
    // Numbers as "%u" scans them: blanks skipped, a sign allowed, reduced to 32 bits.
    unsigned values[4] = {};
    int count = 0;
    const char* p = text.c_str();
    while (count < 4) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(p, &end, 10);
        // strtoul leaves end at p when it finds no number, which covers both the end of the text
        // and a stray word. Numbers read before that still count.
        if (end == p)
            break;
        values[count++] = static_cast<unsigned>(v);
        p = end;
    }
    if (count < 3)
        return 0;
    // Each part is cut to its low byte before shifting, so an oversized number cannot spill into
    // the next colour. "255 128 0" gives 0x0080FF.
    colour = (values[0] & 0xFFu) | ((values[1] & 0xFFu) << 8) | ((values[2] & 0xFFu) << 16);
    fourth = values[3];
    return 1;
}

void WriteQuorraColour(const std::string& section, const std::string& key, uint32_t colour, unsigned fourth)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u %u %u %u", colour & 0xFFu, (colour >> 8) & 0xFFu,
                  (colour >> 16) & 0xFFu, fourth);
    WriteQuorraString(section, key, text);
}

/*
 * Builds settings keys from names and reads or writes the text behind them, keeping nothing in
 * memory between calls. Lists pass through a helper pair that splits and joins them. Lengths use a
 * key made of country, size and measure, which the centimetre reader and the setter share. Typed
 * text becomes centimetres before it is stored, and the stored length is formatted in the current
 * unit when shown. The functions that take an index reread their list on each call, so an index is
 * good only while the stored list stays the same.
 */
#include "patrona/rules/MeasureCatalogue.h"

#include <cstdio>

#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/QuorraSettings.h"

namespace {

constexpr const char* CatalogueSection = "Quorra";

std::string Read(const std::string& key, const char* def = "")
{
    return ReadQuorraString(CatalogueSection, key, def);
}

void Write(const std::string& key, const std::string& value)
{
    WriteQuorraString(CatalogueSection, key, value);
}

// The vector goes to SplitQuorraList uncleared, so names already in it stay in front of the stored
// ones.
void ReadList(const std::string& key, std::vector<std::string>& names) { SplitQuorraList(Read(key), names); }

void WriteList(const std::string& key, const std::vector<std::string>& names)
{
    Write(key, JoinQuorraList(names));
}

// The getter and the setter must both build the key here, or a stored length could not be found
// again. Where QuorraKeyName leaves the names as they are, USA, 12 and Chest give "Measure of USA
// 12 Chest".
std::string MeasureKey(const std::string& country, const std::string& size, const std::string& measure)
{
    return "Measure of " + QuorraKeyName(country) + " " + QuorraKeyName(size) + " " + QuorraKeyName(measure);
}

}  // namespace

std::string QuorraCountry() { return Read("Country", "USA"); }
void SetQuorraCountry(const std::string& country) { Write("Country", country); }
std::string QuorraSize() { return Read("Size", "12"); }
void SetQuorraSize(const std::string& size) { Write("Size", size); }
std::string QuorraGroup() { return Read("Group"); }
void SetQuorraGroup(const std::string& group) { Write("Group", group); }

void GetQuorraCountries(std::vector<std::string>& names) { ReadList("Countries", names); }
void SetQuorraCountries(const std::vector<std::string>& names) { WriteList("Countries", names); }
void GetQuorraSizes(const std::string& country, std::vector<std::string>& names)
{
    ReadList("Sizes of " + QuorraKeyName(country), names);
}
void SetQuorraSizes(const std::string& country, const std::vector<std::string>& names)
{
    WriteList("Sizes of " + QuorraKeyName(country), names);
}
void GetQuorraGroups(std::vector<std::string>& names) { ReadList("Groups", names); }
void SetQuorraGroups(const std::vector<std::string>& names) { WriteList("Groups", names); }
void GetQuorraGroupMeasures(const std::string& group, std::vector<std::string>& names)
{
    ReadList("Measures of " + QuorraKeyName(group), names);
}
void SetQuorraGroupMeasures(const std::string& group, const std::vector<std::string>& names)
{
    WriteList("Measures of " + QuorraKeyName(group), names);
}

std::optional<double> QuorraMeasureCm(const std::string& country, const std::string& size,
                                      const std::string& measure)
{
    const std::string text = Read(MeasureKey(country, size, measure));
    double cm = 0.0;
    // The order matters: cm means something only after the parse succeeded. A stored length of 0
    // passes and is a value of its own, different from no measure.
    if (text.empty() || !ParseQuorraLength(text, cm) || cm < 0)
        return std::nullopt;
    return cm;
}

std::string GetQuorraMeasure(const std::string& country, const std::string& size, const std::string& measure)
{
    const std::optional<double> cm = QuorraMeasureCm(country, size, measure);
    // The test asks whether there is a length, not whether it differs from 0, so a length of 0 is
    // shown and only an unset measure gives the empty text.
    return cm ? FormatLength(*cm) : std::string();
}

int SetQuorraMeasure(const std::string& country, const std::string& size, const std::string& measure,
                     const std::string& text)
{
    const std::string key = MeasureKey(country, size, measure);
    // Covers the empty text and one of blanks and tabs alike, and must come before ParseLength,
    // whose failure means a refusal. The null removes the entry; the comma then makes the result 1
    // whatever the write returned.
    if (text.find_first_not_of(" \t") == std::string::npos)
        return WriteQuorraString(CatalogueSection, key, nullptr), 1;
    double cm = 0.0;
    if (!ParseLength(text, &cm))
        return 0;
    char value[64];
    // The unit word keeps the stored length the same when the working unit changes later. Four
    // decimals are kept: 12.34567 becomes "12.3457 CM".
    std::snprintf(value, sizeof value, "%.4f CM", cm);
    Write(key, value);
    return 1;
}

std::string GetQuorraComment(const std::string& measure)
{
    return Read("Comment of " + QuorraKeyName(measure));
}
void SetQuorraComment(const std::string& measure, const std::string& comment)
{
    Write("Comment of " + QuorraKeyName(measure), comment);
}
std::string GetQuorraBitmap(const std::string& measure)
{
    // This key starts in lower case, unlike the others; the setter spells it the same way and the
    // two must change together.
    return Read("bitmap of " + QuorraKeyName(measure));
}
void SetQuorraBitmap(const std::string& measure, const std::string& file)
{
    Write("bitmap of " + QuorraKeyName(measure), file);
}
std::string GetQuorraBitmapDir() { return Read("Bitmap Dir"); }
void SetQuorraBitmapDir(const std::string& folder) { Write("Bitmap Dir", folder); }

namespace {

std::string NameAt(const std::vector<std::string>& names, int index)
{
    // The negative test comes first, so the cast to size_t cannot wrap to a huge index. The name
    // is returned by value because callers pass a temporary vector that is gone after the call.
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)]
                                                                : std::string();
}

}  // namespace

int QuorraGroupCount() { return static_cast<int>(GetMeasureGroups().size()); }
std::string QuorraGroupName(int index) { return NameAt(GetMeasureGroups(), index); }
int QuorraGroupMeasureCount(const std::string& group)
{
    return static_cast<int>(GetGroupMeasures(group).size());
}
std::string QuorraGroupMeasureName(const std::string& group, int index)
{
    return NameAt(GetGroupMeasures(group), index);
}

int QuorraGroupMeasureIndex(const std::string& group, const std::string& name)
{
    std::vector<std::string> names;
    GetQuorraGroupMeasures(group, names);
    // With a name listed twice the first index is returned. It counts in the same stored order
    // that QuorraGroupMeasureName uses.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

std::string QuorraMeasurePicturePath(const std::string& measure)
{
    const std::string picture = GetQuorraBitmap(measure);
    const std::string folder = GetQuorraBitmapDir();
    // A folder "Pics" and a picture "chest.bmp" give "Pics\chest.bmp". Without a picture the
    // result is empty even when a folder is set, so callers never get a bare folder.
    return !picture.empty() && !folder.empty() ? folder + "\\" + picture : picture;
}

std::vector<std::string> GetMeasureGroups()
{
    std::vector<std::string> names;
    GetQuorraGroups(names);
    return names;
}

std::vector<std::string> GetGroupMeasures(const std::string& group)
{
    std::vector<std::string> names;
    GetQuorraGroupMeasures(group, names);
    return names;
}

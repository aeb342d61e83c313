#pragma once
// The measurement tables of Quorra.ini (section "Quorra"): countries with their sizes,
// groups of named body measures, a length per country, size and measure, and a comment
// and a picture per measure, with the current country, size and group. Every accessor
// reads or writes the file anew; a missing file or key gives the defaults.

#include <optional>
#include <string>
#include <vector>

// The current choice: "Country" ("USA" when absent), "Size" ("12"), "Group" (empty).
std::string QuorraCountry();
void SetQuorraCountry(const std::string& country);
std::string QuorraSize();
void SetQuorraSize(const std::string& size);
std::string QuorraGroup();
void SetQuorraGroup(const std::string& group);

// The lists, appended to names: "Countries", "Sizes of <country>", "Groups" and
// "Measures of <group>".
void GetQuorraCountries(std::vector<std::string>& names);
void SetQuorraCountries(const std::vector<std::string>& names);
void GetQuorraSizes(const std::string& country, std::vector<std::string>& names);
void SetQuorraSizes(const std::string& country, const std::vector<std::string>& names);
void GetQuorraGroups(std::vector<std::string>& names);
void SetQuorraGroups(const std::vector<std::string>& names);
void GetQuorraGroupMeasures(const std::string& group, std::vector<std::string>& names);
void SetQuorraGroupMeasures(const std::string& group, const std::vector<std::string>& names);

// The stored length of a measure in cm; none when absent, empty, unreadable or negative.
std::optional<double> QuorraMeasureCm(const std::string& country, const std::string& size,
                                      const std::string& measure);
// The length in the current unit, empty when unset.
std::string GetQuorraMeasure(const std::string& country, const std::string& size, const std::string& measure);
// A length typed in the current unit, stored as "%.4f CM"; an empty or blank text unsets
// the measure. 0 (nothing written) when the text is no length.
int SetQuorraMeasure(const std::string& country, const std::string& size, const std::string& measure,
                     const std::string& text);

std::string GetQuorraComment(const std::string& measure);
void SetQuorraComment(const std::string& measure, const std::string& comment);
std::string GetQuorraBitmap(const std::string& measure);
void SetQuorraBitmap(const std::string& measure, const std::string& file);
std::string GetQuorraBitmapDir();
void SetQuorraBitmapDir(const std::string& folder);

// Counts and names by index of "Groups" and of a group's measures; an index outside the
// list gives an empty name.
int QuorraGroupCount();
std::string QuorraGroupName(int index);
int QuorraGroupMeasureCount(const std::string& group);
std::string QuorraGroupMeasureName(const std::string& group, int index);
// Index of the name in the group's list (case matters), -1 when absent.
int QuorraGroupMeasureIndex(const std::string& group, const std::string& name);
inline std::string QuorraMeasureComment(const std::string& measure) { return GetQuorraComment(measure); }
// The picture file of a measure, behind "Bitmap Dir" and a backslash when both are set.
std::string QuorraMeasurePicturePath(const std::string& measure);

// Shorter forms that the rule dialog uses.
std::vector<std::string> GetMeasureGroups();
std::vector<std::string> GetGroupMeasures(const std::string& group);
inline std::string GetSelectedMeasureGroup() { return QuorraGroup(); }
inline void SetSelectedMeasureGroup(const std::string& group) { SetQuorraGroup(group); }
inline std::string GetMeasureComment(const std::string& name) { return GetQuorraComment(name); }
inline std::string GetMeasurePicturePath(const std::string& name) { return QuorraMeasurePicturePath(name); }

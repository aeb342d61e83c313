#pragma once
// The measure catalogue of Quorra.ini (section "Quorra"): groups of named body measures,
// each measure with a description and a picture. The rule dialog offers it while a
// formula is typed; a missing catalogue gives empty lists.

#include <string>
#include <vector>

// The "Groups" key split into a list.
std::vector<std::string> GetMeasureGroups();
// The key "Measures of <group>" split into a list.
std::vector<std::string> GetGroupMeasures(const std::string& group);
// The "Group" key: the group the rule dialog showed last.
std::string GetSelectedMeasureGroup();
void SetSelectedMeasureGroup(const std::string& group);
// The key "Comment of <name>".
std::string GetMeasureComment(const std::string& name);
// The key "bitmap of <name>", behind the "Bitmap Dir" key and a backslash when both are
// set.
std::string GetMeasurePicturePath(const std::string& name);

#include "patrona/rules/MeasureCatalogue.h"

#include "patrona/grading/QuorraSettings.h"

namespace {

constexpr const char* CatalogueSection = "Quorra";

std::string Read(const std::string& key) { return ReadQuorraString(CatalogueSection, key, ""); }

std::vector<std::string> ReadList(const std::string& key)
{
    std::vector<std::string> items;
    SplitQuorraList(Read(key), items);
    return items;
}

}  // namespace

std::vector<std::string> GetMeasureGroups() { return ReadList("Groups"); }

std::vector<std::string> GetGroupMeasures(const std::string& group)
{
    return ReadList("Measures of " + group);
}

std::string GetSelectedMeasureGroup() { return Read("Group"); }

void SetSelectedMeasureGroup(const std::string& group)
{
    WriteQuorraString(CatalogueSection, "Group", group);
}

std::string GetMeasureComment(const std::string& name) { return Read("Comment of " + name); }

std::string GetMeasurePicturePath(const std::string& name)
{
    const std::string picture = Read("bitmap of " + name);
    const std::string folder = Read("Bitmap Dir");
    return !picture.empty() && !folder.empty() ? folder + "\\" + picture : picture;
}

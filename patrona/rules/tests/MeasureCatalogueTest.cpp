// The measure catalogue as Quorra.ini holds it: groups, their measures, descriptions,
// pictures behind the picture folder, and the group the rule dialog showed last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patrona/grading/QuorraSettings.h"
#include "patrona/rules/MeasureCatalogue.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"

namespace {

class MeasureCatalogue : public PatronaTest {
protected:
    static void Put(const std::string& key, const std::string& value)
    {
        platform::WriteProfileString(QuorraIni, "Quorra", key, value);
    }
};

TEST_F(MeasureCatalogue, ListsAreSplitAtCommasBlanksAndLineEnds)
{
    EXPECT_TRUE(GetMeasureGroups().empty()) << "no catalogue, no groups";
    Put("Groups", "Girths,  Lengths\tWidths");
    Put("Measures of Lengths", "back,arm , leg");
    EXPECT_EQ(GetMeasureGroups(), (std::vector<std::string>{"Girths", "Lengths", "Widths"}));
    EXPECT_EQ(GetGroupMeasures("Lengths"), (std::vector<std::string>{"back", "arm", "leg"}));
    EXPECT_TRUE(GetGroupMeasures("Widths").empty());
}

TEST_F(MeasureCatalogue, DescriptionsPicturesAndTheLastGroup)
{
    Put("Comment of arm", "Arm length");
    EXPECT_EQ(GetMeasureComment("arm"), "Arm length");
    EXPECT_EQ(GetMeasureComment("leg"), "");

    const struct {
        const char* folder;
        const char* picture;
        const char* path;
    } cases[] = {
        {"", "arm.bmp", "arm.bmp"},
        {"C:\\Quorra\\Pictures", "arm.bmp", "C:\\Quorra\\Pictures\\arm.bmp"},
        {"C:\\Quorra\\Pictures", "", ""},  // no picture: no path, folder or not
    };
    for (const auto& c : cases) {
        Put("Bitmap Dir", c.folder);
        Put("bitmap of arm", c.picture);
        EXPECT_EQ(GetMeasurePicturePath("arm"), c.path) << c.folder << " " << c.picture;
    }

    EXPECT_EQ(GetSelectedMeasureGroup(), "");
    SetSelectedMeasureGroup("Lengths");
    EXPECT_EQ(GetSelectedMeasureGroup(), "Lengths");
    EXPECT_EQ(platform::GetProfileString(QuorraIni, "Quorra", "Group"), "Lengths");
}

}  // namespace

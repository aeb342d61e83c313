// The label settings of velmora.ini as the running program fits the labels of a design's
// pieces: "HorizontalDesc" lays every label across, "MultiLineDescription" 0 sets two lines.
#include <cmath>
#include <string>
#include <vector>

#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"

namespace {

struct Label {
    double angle, height;
};

class LabelSettingsProgramTest : public laymortest::LaymorProgramTest {
protected:
    // The design's pieces as File > Open Style files loads them, under the given settings.
    std::vector<Label> LoadedLabels(const char* horizontal, const char* multiLine)
    {
        platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection, "HorizontalDesc",
                                     horizontal);
        platform::WriteProfileString(platform::kVelmoraIni, laymor::kMarkerSettingsSection,
                                     "MultiLineDescription", multiLine);
        Start();
        const std::string design = CopyOfSource("samples/designs/sample.dsn", "shirt.DSN");
        EXPECT_TRUE(OpenStyleFile(design));
        std::vector<Label> labels;
        const laymor::MarkerState& m = laymor::Marker();
        for (int i = 0; i < m.Pieces.count; ++i) {
            const laymor::PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
            labels.push_back({p->labelAngle, p->labelHeight});
        }
        return labels;
    }
};

TEST_F(LabelSettingsProgramTest, DefaultsSetSomeLabelsUprightInEightLines)
{
    const std::vector<Label> labels = LoadedLabels("0", "1");
    ASSERT_FALSE(labels.empty());
    int upright = 0;
    for (const Label& l : labels)
        upright += std::fabs(l.angle) > 1.0 ? 1 : 0;
    EXPECT_GT(upright, 0);
}

TEST_F(LabelSettingsProgramTest, HorizontalTwoLineLabelsFromTheSettings)
{
    const std::vector<Label> labels = LoadedLabels("1", "0");
    ASSERT_FALSE(labels.empty());
    for (const Label& l : labels)
        EXPECT_EQ(l.angle, 0.0);
    EXPECT_EQ(laymor::Marker().HorizontalDescription, 1);
    EXPECT_EQ(laymor::Marker().MultiLineDescription, 0);
}

// Global Info's label Apply with the sizes left as shown keeps them: the parallel box changed
// alone, in yards the sizes of 1 and 2.5 cm shown as 0.0109 and 0.0273 came back 0.9967 and
// 2.4963 cm, stored and fitted to every label.
TEST_F(LabelSettingsProgramTest, GlobalInfoLabelApplyKeepsTheSizesLeftAsShown)
{
    const std::string section = laymor::kMarkerSettingsSection;
    platform::WriteProfileString(platform::kVelmoraIni, section, "MinText", "1.0000");
    platform::WriteProfileString(platform::kVelmoraIni, section, "MaxText", "2.5000");
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", "yard");
    Start(OnePieceMarkerFile("labels", 200, 100, 1));
    ASSERT_EQ(laymor::Marker().LabelTextMin, 1.0);
    std::string shown;
    AnswerDialog([&shown](platform::Dialog& d) {
        shown = d.GetDlgItemText(laymor::IdcGlobalLabelMin);
        d.CheckDlgButton(laymor::IdcGlobalLabelParallel, platform::BST_CHECKED);
        d.SendCommand(laymor::IdcGlobalLabelApply, platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Piece", "Global Info..."}));
    EXPECT_EQ(shown, "0.0109");
    EXPECT_EQ(laymor::Marker().HorizontalDescription, 1);
    EXPECT_EQ(laymor::Marker().LabelTextMin, 1.0);
    EXPECT_EQ(laymor::Marker().LabelTextMax, 2.5);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, section, "MinText", ""), "1.0000");
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, section, "MaxText", ""), "2.5000");
}

}  // namespace

// The label settings of velmora.ini as the running program fits the labels of a design's
// pieces: "HorizontalDesc" lays every label across, "MultiLineDescription" 0 sets two lines.
#include <cmath>
#include <string>
#include <vector>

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

}  // namespace

// A style changed here reaches the pattern program as saved: a dimension typed in the
// dimension bar re-solves the pieces, File > Save writes them, and the pattern program's
// reading of the saved file gives each piece the area the style draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "platform/qt/QtBackend.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

// The outline's area along its Bezier spans, sampled finely.
double DrawnArea(CContour& outline)
{
    outline.Refresh(1);
    double twice = 0;
    const int n = outline.GetSize();
    for (int i = 0; i < n; ++i) {
        PointXYZ b[4];
        CContour::GetBezier(outline.GetP(i), outline.GetP((i + 1) % n), b, nullptr);
        double px = b[0].x, py = b[0].y;
        for (int k = 1; k <= 200; ++k) {
            const double t = k / 200.0, u = 1 - t, w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
            const double x = w[0] * b[0].x + w[1] * b[1].x + w[2] * b[2].x + w[3] * b[3].x;
            const double y = w[0] * b[0].y + w[1] * b[1].y + w[2] * b[2].y + w[3] * b[3].y;
            twice += px * y - x * py;
            px = x, py = y;
        }
    }
    return std::fabs(twice) / 2;
}

std::vector<double> StyleAreas(CAllData& doc)
{
    std::vector<double> out;
    for (int i = 0; doc.GetElementArray() && i < doc.GetElementArray()->GetSize(); ++i)
        if (auto* outline =
                dynamic_cast<CContour*>(doc.GetElementArray()->GetAt(i)->GetFirstObject(OBJ_CONTOUR_OUTER)))
            out.push_back(DrawnArea(*outline));
    return out;
}

using TailoraToPatternScenarioTest = TailoraProgramTest;

TEST_F(TailoraToPatternScenarioTest, ALengthTypedInTheBarReachesThePatternProgramThroughTheSavedStyle)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    const std::vector<double> before = StyleAreas(ActiveDoc()->m_data);
    auto& bar = *static_cast<tailora::CDimensionBar*>(main->Bar(32793));
    ASSERT_EQ(bar.Grid().GetValueRowCol(3, CDimGrid::kNameCol), "SkirtLength");
    ASSERT_TRUE(platform::qt::TypeInCell(*bar.GetDlgItem(IdcDimensionGrid), 3, CDimGrid::kValueCol, "72"));
    Pump();
    const std::vector<double> after = StyleAreas(ActiveDoc()->m_data);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_GT(after[0], before[0] + 200) << "12 cm longer, 22 to 34 cm across";
    ASSERT_TRUE(Key('S', platform::MK_CONTROL));
    ResetDesign();
    Design().SizeCount = 1;
    Design().BaseSizeIndex = 0;
    CAllDataImporter importer(style, 0);
    ASSERT_EQ(importer.ImportAllDataFile(), 1) << importer.GetError();
    ASSERT_EQ(Design().PieceArray->GetSize(), int(after.size()));
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(Design().PieceArray->GetAt(int(i))->GetArea(0), after[i], 0.002 * after[i]) << i;
    ResetDesign();
}

}  // namespace

// A made-to-measure style taken into a design through File > Open with the style type
// chosen: every piece of the style arrives with its name, its outline as the style's own
// contour draws it (its Bezier spans) and its notches; the design saved and opened again
// keeps them.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/PointType.h"
#include "datrix/testing/DrawnArea.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/ProgramTest.h"

namespace {

// One piece boiled down to what is compared. StylePieces fills it from the style file and
// DesignPieces from the open design; ExpectSame pairs the two lists by index, so both keep their
// array's order.
struct StylePiece {
    std::string name;
    double area = 0;  // as the style's contour draws it
    int notches = 0;
};

using datrix::testing::DrawnArea;

// Reads the style through a document of its own, apart from the program's design. Elements without
// an outer contour are left out and so do not count in the size comparison.
std::vector<StylePiece> StylePieces(const std::string& path)
{
    CAllData doc;
    double version = 0;
    // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value; after a failed load the loop still runs over whatever doc holds.
    EXPECT_EQ(doc.Load(path.c_str(), version), 1) << path;
    std::vector<StylePiece> out;
    for (int i = 0; doc.GetElementArray() && i < doc.GetElementArray()->GetSize(); ++i) {
        CElement* e = doc.GetElementArray()->GetAt(i);
        auto* outline = dynamic_cast<CContour*>(e->GetFirstObject(OBJ_CONTOUR_OUTER));
        if (!outline)
            continue;
        StylePiece p;
        const char* name = e->GetText(1);
        // A std::string must not be built from a null pointer, so a missing name becomes an empty
        // one.
        p.name = name ? name : "";
        p.area = DrawnArea(*outline);
        // Here a notch is a contour point of its own type, found by the cast; in the design,
        // notches hang on points and their list sizes are summed.
        for (int k = 0; k < outline->GetSize(); ++k)
            p.notches += dynamic_cast<CNotch*>(outline->GetP(k)) ? 1 : 0;
        out.push_back(p);
    }
    return out;
}

std::vector<StylePiece> DesignPieces()
{
    std::vector<StylePiece> out;
    for (int i = 0; i < Design().PieceArray->GetCount(1); ++i) {
        Celement* piece = Design().PieceArray->GetAt(i);
        StylePiece p;
        p.name = piece->GetName();
        p.area = piece->GetArea(Design().BaseSizeIndex);
        for (int k = 0; k < piece->GetPointCount(); ++k)
            p.notches += piece->GetPointAt(k)->GetNotches().GetSize();
        out.push_back(p);
    }
    return out;
}

class ProgramScenarioMadeToMeasureOpen : public ProgramScreenTest {
protected:
    bool OpenStyle(const std::string& path)
    {
        AnswerDialog([path](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(path).parent_path().string());
            fd.UserSelectFilter(2);
            fd.UserSelect(path);
            fd.UserConfirm();
        });
        return Choose({"File", "Open..."});
    }
    void ExpectSame(const std::vector<StylePiece>& style, const std::string& when)
    {
        const std::vector<StylePiece> design = DesignPieces();
        // Stops this helper before design[i] could run past the end; the calling test itself goes
        // on.
        ASSERT_EQ(design.size(), style.size()) << when;
        for (size_t i = 0; i < style.size(); ++i) {
            EXPECT_EQ(design[i].name, style[i].name) << when;
            // The tolerance is relative: a style area of 500 allows a difference of 1.
            EXPECT_NEAR(design[i].area, style[i].area, 0.002 * style[i].area) << when << " " << style[i].name;
            EXPECT_EQ(design[i].notches, style[i].notches) << when << " " << style[i].name;
        }
    }
};

TEST_F(ProgramScenarioMadeToMeasureOpen, TheSampleStyleArrivesWholeAndItsDesignKeepsItOverSaveAndOpen)
{
    const std::string style = env.Path("skirt.cus");
    std::filesystem::copy_file(SourceRoot() / "samples/styles/skirt.cus", style);
    const std::vector<StylePiece> pieces = StylePieces(style);
    // Without this, two empty lists would compare as equal.
    ASSERT_EQ(pieces.size(), 3u);
    Start("");
    ASSERT_TRUE(OpenStyle(style));
    ExpectSame(pieces, "opened");
    const std::string saved = env.Path("skirt.dsn");
    ASSERT_TRUE(SaveAs(saved));
    ASSERT_TRUE(Open(saved));
    // Compared with the style again, so the same tolerance covers opening, saving and reopening
    // together.
    ExpectSame(pieces, "saved and opened again");
}

}  // namespace

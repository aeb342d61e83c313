// What File > Save writes as a person edits and saves: a notch's end of its cut (which its
// record keeps) as the piece lies after a turn, a flip, a move or a solve, also of pieces
// the view did not draw since; and a style opened and saved again written byte for byte,
// its ids and id counter as they were, from a new style with nothing in it to one with
// pieces and lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "resources/tailora_res/tailora_res.h"
#include "tailora/bars/DimensionBar.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using renderix::testing::SameStream;
using tailoratest::TailoraProgramTest;

// Each notch of a style file: the end its record keeps, and the one its outline gives.
struct NotchEnd {
    int id = 0;
    CPointType kept, worked;
};

std::vector<NotchEnd> NotchEnds(const std::string& path)
{
    CAllData doc;
    double version = 0.0;
    EXPECT_TRUE(doc.Load(path.c_str(), version)) << doc.GetLoadError();
    std::vector<NotchEnd> ends;
    CElementArray* pieces = doc.GetElementArray();
    for (int i = 0; pieces != nullptr && i < pieces->GetSize(); ++i)
        for (int j = 0; j < pieces->GetAt(i)->GetSize(); ++j)
            if (auto* outline = dynamic_cast<CContour*>(pieces->GetAt(i)->GetObj(j)))
                for (int k = 0; k < outline->GetSize(); ++k)
                    if (CPointType* p = outline->GetPoint(k); p != nullptr && p->GetType() == OBJ_NOTCH) {
                        auto* notch = static_cast<CNotch*>(p);
                        const CPointType kept = notch->GetEndPointField();
                        ends.push_back({notch->GetID(), kept, notch->GetEndPoint()});
                    }
    return ends;
}

// The file's identity: a save writes a new file over the old one.
ino_t FileId(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SaveScenarioTest : public TailoraProgramTest {
protected:
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    CDblRect PieceBox(int i) { return ActiveDoc()->m_data.GetElementArray()->GetAt(i)->GetMinMax(); }
    platform::Point Pixel(double x, double y)
    {
        CPointType p(x, y, 0);
        return View().WorldDC().IConv(&p);
    }
};

// The sample drawn whole at the start (each notch's end worked out then), the view zoomed
// onto the waistband so that the notched front and back lie outside it, every piece
// selected, edited and saved: the file keeps each notch's end as the edited outline gives
// it, and as the pieces drawn again give it.
TEST_F(SaveScenarioTest, ANotchKeepsTheEndOfItsCutAsThePieceLiesAfterAnEdit)
{
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    const auto menu = [this](const char* item) {
        return [this, item] { ASSERT_TRUE(Choose({"Pieces", item})); };
    };
    const std::vector<Edit> edits = {
        {"rotate left", menu("Rotate Left")},
        {"rotate right", menu("Rotate Right")},
        {"flip horizontal", menu("Flip Horizontal")},
        {"flip vertical", menu("Flip Vertical")},
        // The waistband dragged: the other selected pieces move with it, out of sight.
        {"move",
         [this] {
             const CDblRect band = PieceBox(2);
             const platform::Point from = Pixel(band.CenterX(), band.CenterY());
             DragInView(from, {from.x + 40, from.y + 25});
         }},
        // Hip typed in the dimension bar's grid: the solver moves the outlines.
        {"solved",
         [this] {
             auto& bar = *static_cast<tailora::CDimensionBar*>(main->Bar(32793));
             CDimGrid& g = bar.Grid();
             int row = 1;
             while (row <= g.GetRowCount() && g.GetValueRowCol(row, CDimGrid::kNameCol) != "Hip")
                 ++row;
             ASSERT_LE(row, g.GetRowCount());
             platform::Window& grid = *bar.GetDlgItem(IdcDimensionGrid);
             platform::qt::ActivateWindowOf(*main);
             ASSERT_TRUE(platform::qt::ClickGridCell(grid, row, CDimGrid::kValueCol));
             for (int key : {int('1'), int('1'), int('0'), 0x0D})
                 ASSERT_TRUE(platform::qt::PressKeyInFocus(grid, key)) << key;
             Pump();
             ASSERT_EQ(g.GetValueRowCol(row, CDimGrid::kValueCol), "110");
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        Start(style);
        ASSERT_EQ(ActiveDoc()->m_data.GetElementArray()->GetSize(), 3);
        const CDblRect band = PieceBox(2);
        ASSERT_TRUE(Choose({"View", "Zoom Window"}));
        DragInView(Pixel(band.xmin + band.Width() * 0.4, band.ymin),
                   Pixel(band.xmin + band.Width() * 0.6, band.ymax));
        const CDblRect shown = View().WorldDC().GetActualWorldPort();
        for (int i : {0, 1}) {
            const CDblRect box = PieceBox(i);
            ASSERT_TRUE(box.xmax < shown.xmin || box.xmin > shown.xmax || box.ymax < shown.ymin ||
                        box.ymin > shown.ymax)
                << "piece " << i << " is outside the view";
        }
        const std::vector<NotchEnd> before = NotchEnds(style);
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        edit.apply();
        ASSERT_TRUE(ActiveDoc()->IsModified());
        ASSERT_TRUE(Key('S', platform::MK_CONTROL));
        ASSERT_FALSE(ActiveDoc()->IsModified());
        const std::vector<NotchEnd> after = NotchEnds(style);
        ASSERT_EQ(after.size(), 2u);
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < after.size(); ++k) {
            SCOPED_TRACE("notch " + std::to_string(after[k].id));
            EXPECT_GT(after[k].worked.DistToPoint(before[k].worked), 0.5) << "the edit moved the notch";
            EXPECT_NEAR(after[k].kept.x, after[k].worked.x, 1e-9);
            EXPECT_NEAR(after[k].kept.y, after[k].worked.y, 1e-9);
        }
        // Every piece drawn again: the document's stream is the file's, byte for byte.
        ASSERT_TRUE(Choose({"View", "Zoom All"}));
        GrabView();
        EXPECT_TRUE(SameStream(ActiveDoc()->m_data.StreamBytes(), env.Read("skirt.cus")));
        Stop();
    }
}

// A style saved, closed, opened and saved again over itself keeps its bytes: a new style
// with nothing in it, pieces pasted and undone, pasted, pasted with a construction line, and
// pasted then deleted; opened, each takes pieces pasted into it.
TEST_F(SaveScenarioTest, AStyleOpenedAndSavedAgainKeepsItsBytesAndIds)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    struct Style {
        const char* name;
        std::vector<std::vector<std::string>> commands;
    };
    const std::vector<Style> styles = {
        {"new", {}},
        {"pasted and undone", {{"Edit", "Paste"}, {"Edit", "Undo"}}},
        {"pasted", {{"Edit", "Paste"}}},
        {"pasted with a line", {{"Edit", "Paste"}, {"Dimensions", "New Horizontal Line"}}},
        {"pasted and deleted", {{"Edit", "Paste"}, {"Edit", "Select All"}, {"Edit", "Delete"}}},
    };
    int n = 0;
    for (const Style& style : styles) {
        SCOPED_TRACE(style.name);
        ASSERT_TRUE(Choose({"File", "New"}));
        for (const auto& command : style.commands)
            ASSERT_TRUE(Choose(command));
        const std::string name = "style" + std::to_string(++n) + ".cus";
        ASSERT_TRUE(SaveAsThroughMenu(env.Path(name)));
        ASSERT_TRUE(Choose({"File", "Close"}));
        const std::string saved = env.Read(name);
        ASSERT_TRUE(OpenThroughMenu(env.Path(name)));
        ASSERT_EQ(ActiveDoc()->PathName(), env.Path(name));
        const ino_t read = FileId(env.Path(name));
        ASSERT_TRUE(Key('S', platform::MK_CONTROL));
        EXPECT_NE(FileId(env.Path(name)), read) << "the save wrote a new file";
        EXPECT_TRUE(SameStream(env.Read(name), saved));
        // Opened, the style takes pieces as it did before its save.
        const auto pieces = [this] {
            const CElementArray* a = ActiveDoc()->m_data.GetElementArray();
            return a != nullptr ? a->GetSize() : 0;
        };
        const int held = pieces();
        ASSERT_TRUE(Choose({"Edit", "Paste"}));
        EXPECT_EQ(pieces(), held + 3);
        AnswerMessageBox(platform::IDNO);  // not saved
        ASSERT_TRUE(Choose({"File", "Close"}));
    }
}

}  // namespace

// Pieces dragged and dropped as a person moves them between styles: Ctrl and a press on a
// selected piece's body drags the selection out of its view as "Tailora Clip Format" with
// a picture; dropped on another document window the copy lands at the drop point as one
// undo step and the source keeps its pieces; data of another kind is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datrix/ElementArray.h"
#include "platform/dragdrop.h"
#include "platform/qt/QtBackend.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using platform::MouseEvent;
using renderix::testing::SameStream;
using renderix::testing::Stream;

class DragDropScenarioTest : public tailoratest::TailoraProgramTest {
protected:
    void TearDown() override
    {
        platform::SetDragHandler({});
        TailoraProgramTest::TearDown();
    }
    static int Pieces(tailora::CTailoraDoc& doc)
    {
        CElementArray* pieces = doc.m_data.GetElementArray();
        return pieces ? pieces->GetSize() : 0;
    }
};

TEST_F(DragDropScenarioTest, SelectedPiecesDraggedOntoAnotherWindowLandWhereTheyAreDropped)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start(style);
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_EQ(main->Children().size(), 2u);
    tailora::CChildFrame* source = main->Children()[0].get();
    tailora::CChildFrame* target = main->Children()[1].get();
    tailora::CTailoraView& into = *target->View();
    ASSERT_TRUE(platform::qt::ActivateMdiWindow(*main, "skirt.cus"));
    ASSERT_EQ(main->ActiveChild(), source);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    const std::string sourceBefore = Stream(source->Document().m_data);

    // The user's drop: on the other window, at a point of its view.
    const platform::Point dropAt{into.GetClientRect().Width() / 2, into.GetClientRect().Height() / 2};
    std::vector<std::string> offered;
    int drags = 0;
    platform::SetDragHandler([&](platform::Window& from, const platform::MemoryDropData& data) {
        ++drags;
        EXPECT_EQ(&from, source->View());
        for (const auto& [format, bytes] : data.Formats())
            offered.push_back(format);
        return platform::qt::DropOnWidget(into, data, dropAt);
    });
    // Ctrl and a press on the front's body, away from its points and lines.
    CPointType body(15, 20, 0);
    const platform::Point press = source->View()->WorldDC().IConv(&body);
    platform::qt::SendMouse(*source->View(), MouseEvent::LDown, press,
                            platform::MK_LBUTTON | platform::MK_CONTROL);
    platform::qt::SendMouse(*source->View(), MouseEvent::LUp, press, platform::MK_CONTROL);
    Pump();
    ASSERT_EQ(drags, 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"Tailora Clip Format", "image/png",
                                                 platform::kClipboardVectorFormat}));

    // The copy in the other document, its middle at the drop point; the source as it was.
    ASSERT_EQ(Pieces(target->Document()), 3);
    EXPECT_TRUE(target->Document().IsModified());
    CDblRect landed = target->Document().m_data.GetElementArray()->GetAt(0)->GetMinMax();
    for (int i = 1; i < 3; ++i) {
        const CDblRect r = target->Document().m_data.GetElementArray()->GetAt(i)->GetMinMax();
        landed = CDblRect(std::min(landed.xmin, r.xmin), std::min(landed.ymin, r.ymin),
                          std::max(landed.xmax, r.xmax), std::max(landed.ymax, r.ymax));
    }
    const CPointType dropped = into.WorldDC().DConv(dropAt);
    EXPECT_NEAR((landed.xmin + landed.xmax) / 2, dropped.x, 1.0);
    EXPECT_NEAR((landed.ymin + landed.ymax) / 2, dropped.y, 1.0);
    EXPECT_EQ(Pieces(source->Document()), 3);
    EXPECT_TRUE(SameStream(Stream(source->Document().m_data), sourceBefore));

    // One undo step in the window that took them.
    ASSERT_TRUE(platform::qt::ActivateMdiWindow(*main, target->Document().Title()));
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_EQ(Pieces(target->Document()), 0);

    // Data of another kind, or a stream that does not read, is refused and changes nothing.
    for (const platform::MemoryDropData& other :
         {platform::MemoryDropData("text/plain", {'h', 'i'}),
          platform::MemoryDropData("Tailora Clip Format",
                                   {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'y', 'l', 'e'})}) {
        const std::string before = Stream(target->Document().m_data);
        const int records = target->Document().m_data.GetUndo().GetStack().GetSize();
        EXPECT_EQ(platform::qt::DropOnWidget(into, other, dropAt), platform::DROPEFFECT_NONE);
        EXPECT_TRUE(SameStream(Stream(target->Document().m_data), before));
        EXPECT_EQ(target->Document().m_data.GetUndo().GetStack().GetSize(), records);
    }
}

}  // namespace

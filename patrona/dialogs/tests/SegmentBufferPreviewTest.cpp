// The segment buffer's preview drawn into a recording device context.

#include <gtest/gtest.h>

#include "patrona/dialogs/SegmentBufferPreview.h"
#include "patrona/geomops/SegmentBuffer.h"
#include "patrona/piece/DrawTarget.h"
#include "patrona/piece/tests/PieceTestEnv.h"
#include "platform/gdi.h"

namespace {

class SegmentBufferPreviewTest : public PieceModelFixture {};

TEST_F(SegmentBufferPreviewTest, BackgroundSegmentAndStartCross)
{
    platform::RecordingDC dc(300, 200);
    const platform::Rect client{0, 0, 300, 200};
    // An empty buffer leaves only the background.
    DrawContourSegmentPreview(dc, client);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].op, platform::RecordingDC::Op::FillRect);

    auto piece = MakePiece({{0, 0}, {5, 2}, {10, 0}, {10, -5}});
    CopyContourSegment(*piece, piece->GetPointAt(0), piece->GetPointAt(2));
    platform::RecordingDC drawn(300, 200);
    DrawContourSegmentPreview(drawn, client);
    const auto& records = drawn.Records();
    ASSERT_GE(records.size(), 4u);
    // The square of side 200 with an 8-pixel margin: the first point (0, 0) lies on its
    // left edge, the cross 7 pixels each way round it in colour 13.
    const auto& cross = records[records.size() - 2];
    EXPECT_EQ(cross.pen.color, CColorTable::GetColor(13));
    ASSERT_EQ(cross.pts.size(), 2u);
    EXPECT_EQ(cross.pts[1].x - cross.pts[0].x, 14);
    EXPECT_EQ((cross.pts[0].x + cross.pts[1].x) / 2, 8);
    bool drewPath = false;
    for (size_t i = 1; i + 2 < records.size(); ++i)
        drewPath = drewPath || !records[i].pts.empty();
    EXPECT_TRUE(drewPath);
}

// The notches show only while the pastes take them along.
TEST_F(SegmentBufferPreviewTest, TheNotchesShowWhileThePastesTakeThem)
{
    auto piece = MakePiece({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    for (int i = 0; i < 4; ++i)
        piece->GetPointAt(i)->SetGradePoint(1);
    AddNotch(*piece->GetPointAt(0), {5.0});
    CopyContourSegment(*piece, piece->GetPointAt(0), piece->GetPointAt(2));
    ASSERT_EQ(ContourSegmentBuffer().hasNotches, 1);
    const platform::Rect client{0, 0, 300, 200};
    platform::RecordingDC without(300, 200);
    DrawContourSegmentPreview(without, client);
    ContourSegmentBuffer().useNotches = 1;
    platform::RecordingDC with(300, 200);
    DrawContourSegmentPreview(with, client);
    EXPECT_GT(with.Records().size(), without.Records().size());
    ClearContourSegment();
}

}  // namespace

// The exclusive-or consistency of contour paths' live previews on the board window: every
// edit's rubber band drawn is drawn again to erase it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/piece/ContourPath.h"
#include "patrona/piece/tests/PathMeasureTestUtil.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/ui.h"

namespace {

// Adds the board hooks to the path fixture and turns world coordinates into device pixels through
// the board's own transform, so that edits taking device positions can be written as world points.
class LivePathPreview : public PathMeasureFixture {
protected:
    void SetUp() override
    {
        PathMeasureFixture::SetUp();
        InstallBoardHooks();  // the board's live target among them
    }
    static int DevX(double x) { return BoardViewState().ViewTransform.WorldToDeviceX(x); }
    static int DevY(double y) { return BoardViewState().ViewTransform.WorldToDeviceY(y); }
};

TEST_F(LivePathPreview, LivePreviewsEraseWhatTheyDraw)
{
    // The window spans -50 to 50 both ways and so holds the positions the edits below name, x 0 to
    // 40 and y -5 to 6.
    BoardViewState().BoardWorldWindow[0] = -50;
    BoardViewState().BoardWorldWindow[1] = -50;
    BoardViewState().BoardWorldWindow[2] = 50;
    BoardViewState().BoardWorldWindow[3] = 50;
    using Op = std::function<void(CContourPath&)>;
    // The order counts: an edit runs on the path its predecessors left, so moving an entry changes
    // what the later point numbers refer to.
    const std::vector<std::pair<const char*, Op>> ops = {
        {"move device", [](CContourPath& p) { p.MovePointDevice(DevX(10), DevY(2), 2, 0); }},
        {"move world", [](CContourPath& p) { p.MovePointWorld(26, 6, 5, 0); }},
        {"append", [](CContourPath& p) { p.AppendPoint(35, 2, 1, 0, 0); }},
        {"append device", [](CContourPath& p) { p.AppendDevicePoint(DevX(40), DevY(0), 0, 0, 0); }},
        {"insert", [](CContourPath& p) { p.InsertPoint(12, 1, 1, 3, 1, 0); }},
        {"remove", [](CContourPath& p) { p.RemovePoint(4); }},
        {"drag with span", [](CContourPath& p) { p.DragPointWithSpan(DevX(15), DevY(-5), 3, 0, 6, 0, 0); }},
        {"rotate span",
         [](CContourPath& p) { p.RotateSpan(DevX(0), DevY(5), Cpoint_type(0, 0), 2, 1, 4, 0, 0); }},
        {"move span", [](CContourPath& p) { p.MoveSpan(DevX(20), DevY(2), 4, 3, 5, 0, 1, 7, 0); }},
        {"move whole", [](CContourPath& p) { p.MovePointDevice(DevX(0), DevY(1), 0, 1); }},
        {"remove last", [](CContourPath& p) { p.RemoveLastPoint(); }},
    };
    // Round n runs the first n edits on a new window and path. The trace names the last edit of
    // the round, so the first round to fail points to the edit that broke the pairing.
    for (size_t upto = 1; upto <= ops.size(); ++upto) {
        SCOPED_TRACE(ops[upto - 1].first);
        platform::Window window;
        platform::RecordingDC& recording = platform::headless::WindowRecording(window);
        recording.Clear();
        {
            // The block ends the path's life before the records are read, so that strokes drawn on
            // its destruction count too.
            CPathOptions options;
            options.liveWindow = &window;
            options.drawEnabled = 1;
            auto p =
                Make({0, 5, 10, 15, 20, 25, 30}, {0, 3, 0, -3, 0, 4, 0}, 0, {0, 1, 1, 1, 0, 1, 0}, options);
            p->SavePositions();
            for (size_t k = 0; k < upto; ++k)
                ops[k].second(*p);
        }
        std::map<std::vector<int>, int> seen;
        int primitives = 0;
        for (const auto& r : recording.Records()) {
            if (r.pts.size() < 2)
                continue;
            std::vector<int> key, reversed;
            for (const auto& pt : r.pts) {
                key.push_back(pt.x);
                key.push_back(pt.y);
            }
            // A stroke may be erased from its other end. 1,2 to 3,4 and 3,4 to 1,2 both end up
            // under the smaller key, 1,2,3,4.
            for (size_t i = r.pts.size(); i-- > 0;) {
                reversed.push_back(r.pts[i].x);
                reversed.push_back(r.pts[i].y);
            }
            if (r.op == platform::RecordingDC::Op::Line && key[0] == key[2] && key[1] == key[3])
                continue;
            // The kind goes in front so that different shapes through the same points do not pair
            // up. It must follow the zero-length test above, which reads key[0] to key[3] as
            // coordinates.
            key.insert(key.begin(), static_cast<int>(r.op));
            reversed.insert(reversed.begin(), static_cast<int>(r.op));
            ++seen[std::min(key, reversed)];
            ++primitives;
        }
        // With nothing drawn the loop below would pass without checking anything.
        EXPECT_GT(primitives, 4);
        // Under exclusive-or two equal strokes cancel, while a third would stay visible.
        for (const auto& [key, count] : seen)
            EXPECT_EQ(count % 2, 0) << "primitive of kind " << key[0] << " from " << key[1] << "," << key[2];
    }
}

}  // namespace

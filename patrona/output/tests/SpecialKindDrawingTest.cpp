#include <gtest/gtest.h>

#include "patrona/canvas/ViewTransform.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/tests/InternalsTestEnv.h"
#include "patrona/output/SpecialChainDrawing.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/gdi.h"

namespace {

class SpecialKindDrawing : public PatronaTest {};

int Arcs(const platform::RecordingDC& dc)
{
    int arcs = 0;
    for (const auto& r : dc.Records())
        arcs += r.op == platform::RecordingDC::Op::Arc;
    return arcs;
}

// An arc is one system arc on a device and on a view, at every size.
TEST_F(SpecialKindDrawing, AnArcIsOneSystemArcOnADeviceAndOnAView)
{
    const double cx[] = {1, 2}, cy[] = {1, 3}, a0[] = {0, 0.5}, a1[] = {1, 1.5};
    CspArc arc(cx, cy, 2.0, a0, a1, 2, nullptr, 10001, "", -1, "");
    ScopedBoard board;
    for (int size : {0, 1}) {
        platform::RecordingDC dc{200, 200};
        DrawSpecialKindOutput(arc, nullptr, dc, size, 0, 0);
        EXPECT_EQ(Arcs(dc), 1) << size;
        platform::RecordingDC screen{200, 200};
        CViewTransform view;
        view.SetDC(&screen, 1);
        DrawSpecialKind(arc, nullptr, view, size, 0, 0);
        EXPECT_EQ(Arcs(screen), 1) << size;
        view.SetDC(nullptr, 1);
    }
}

}  // namespace

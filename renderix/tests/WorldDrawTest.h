#pragma once
// The fixture of the drawables' tests: the drawing library started in a settings home of
// the test's own, and a world drawing context whose screen draws into a recording.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/testing/TestEnv.h"
#include "renderix/devices/ScreenDraw.h"
#include "renderix/devices/WorldDC.h"
#include "renderix/drawables/DrawDocument.h"
#include "renderix/document/RenderixApp.h"
#include "resources/renderix_res/renderix_res.h"

class WorldDrawTest : public ::testing::Test {
protected:
    WorldDrawTest(const char* home, int pixels) : env(home), dc(pixels, pixels) {}

    void StartWorld()
    {
        LoadRenderixRes();
        ASSERT_TRUE(RenderixApp().InitInstance());
        // Made once renderix_res is bound: the screen takes its marker pictures from it.
        owned = std::make_unique<CQRWorldDC>();
        world().GetScreen()->SetDC(&dc);
    }
    CQRWorldDC& world() { return *owned; }
    // The recorded calls of one kind, in order.
    std::vector<platform::RecordingDC::Record> Of(platform::RecordingDC::Op op) const
    {
        std::vector<platform::RecordingDC::Record> out;
        for (const auto& r : dc.Records())
            if (r.op == op)
                out.push_back(r);
        return out;
    }

    platform::testing::TestEnv env;
    platform::RecordingDC dc;
    std::unique_ptr<CQRWorldDC> owned;
    CDrawDocument doc;
};

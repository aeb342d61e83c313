// A drape view as the control makes it, in a test's own folder and settings: the
// generated body stored as the default body, the tube style written as a .cus file.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "drapix/cloth/DrapeThread.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/DrapeDocuments.h"
#include "drapix/testing/MessageLog.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/testing/TestEnv.h"
#include "platform/uithread.h"

namespace drapix_testing {

inline bool WriteDocument(CAllData& document, const std::string& path)
{
    CGenFile f;
    if (f.Open(path.c_str(), 2) != 1)
        return false;
    document.Store(f);
    f.Close();
    return f.Failed() == 0;
}

struct ViewFixture {
    platform::testing::TestEnv env;
    Messages messages;
    std::string body = env.Path("body.pleq");
    std::string style = env.Path("tube.cus");
    std::unique_ptr<CMeshViewX> view;

    // width x height; with storeBody the generated body is the stored default body.
    explicit ViewFixture(int width = 160, int height = 200, bool storeBody = true)
    {
        {
            CSceneGraph scene;
            MakeBody(scene, 24);
            EXPECT_EQ(scene.SaveDrapeFile(body.c_str(), 0), 1);
        }
        std::unique_ptr<CAllData> tube = MakeTubeDocument();
        EXPECT_TRUE(WriteDocument(*tube, style));
        if (storeBody)
            CMeshViewX::StoreBodyPath(body);
        view = std::make_unique<CMeshViewX>();
        EXPECT_TRUE(view->CreateView(nullptr, platform::Rect{0, 0, width, height}, 1));
        EXPECT_EQ(view->HasGl(), 1);
    }
    ~ViewFixture()
    {
        view.reset();
        platform::RunUiThreadTasks();
    }
    ViewFixture(const ViewFixture&) = delete;
    ViewFixture& operator=(const ViewFixture&) = delete;

    // The queued messages handled until the view's run has ended.
    void UntilSimulationEnds()
    {
        for (int i = 0; i < 60000 && view->IsSimulating(); ++i) {
            platform::RunUiThreadTasks();
            if (view->IsSimulating())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        platform::RunUiThreadTasks();
    }
    // A draped style ready to simulate.
    void LoadStyle() { ASSERT_EQ(view->LoadCloth(style.c_str()), 1) << messages.Last(); }
    // The frame a paint shows now.
    const platform::Bitmap& Paint()
    {
        view->UpdateWindow();
        view->Invalidate();
        platform::RecordingDC dc;
        view->OnPaint(dc);
        if (const char* dump = std::getenv("DRAPIX_DUMP"))
            platform::SaveImageFile(view->LastFrame(), dump);
        return view->LastFrame();
    }
};

// Pixels of the picture that differ from the colour c.
inline size_t PixelsOtherThan(const platform::Bitmap& b, uint32_t c)
{
    size_t n = 0;
    for (uint32_t p : b.pixels)
        n += (p & 0xFFFFFF) != (c & 0xFFFFFF);
    return n;
}

// The view's background.
constexpr uint32_t kViewBackground = 0xF3E9D9;

}  // namespace drapix_testing

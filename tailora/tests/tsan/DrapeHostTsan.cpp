// The drape host and the drape library's control built under ThreadSanitizer: a drape of
// 200 frames (four runs of the skirt) while a second style, placed before, is closed as the
// program closes a document (Disconnect, then its data freed) in the middle of the second
// run. Nothing may race; no cloth keeps the closed style, and the open style's cloth is
// linked to it again when it is placed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "datrix/AllData.h"
#include "drapix/cloth/DrapeThread.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/DrapeDocuments.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/testing/TestEnv.h"
#include "platform/uithread.h"
#include "tailora/drape/MyDrapix.h"

namespace {

std::vector<CCloth3d*> Cloths(CMeshViewX& view)
{
    std::vector<CCloth3d*> out;
    for (CObject3d* o : view.Scene().objects)
        if (o->GetType() == KIND_CLOTH)
            out.push_back(static_cast<CCloth3d*>(o));
    return out;
}

// The queued messages handled until the run has ended (a run is at most 50 frames).
void UntilRunEnds(CMeshViewX& view, const std::function<void()>& meanwhile = {})
{
    for (int i = 0; i < 120000 && view.IsSimulating(); ++i) {
        platform::RunUiThreadTasks();
        if (meanwhile)
            meanwhile();
        if (view.IsSimulating())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::RunUiThreadTasks();
}

TEST(DrapeHostTsan, ClosingOneOfTwoStylesDuringA200FrameDrapeRacesNothing)
{
    platform::testing::TestEnv env;
    CSceneGraph body;
    drapix_testing::MakeBody(body, 24);
    const std::string bodyFile = env.Path("body.pleq");
    ASSERT_EQ(body.SaveDrapeFile(bodyFile.c_str(), 0), 1);
    CMeshViewX::StoreBodyPath(bodyFile);

    std::string why;
    std::unique_ptr<tailora::CDrapeControl> control =
        tailora::MakeDrapixControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040, why);
    ASSERT_NE(control, nullptr) << why;
    tailora::CMyDrapix drape(std::move(control));
    drape.ActivateInTailora();
    ASSERT_TRUE(drape.Control().CanDrape(why)) << why;
    CMeshViewX& view = *dynamic_cast<CMyDrapixCtrl&>(drape.Control().ControlWindow()).View();
    platform::RunUiThreadTasks();
    std::atomic<int> frames{0};
    view.Thread()->afterFrame = [&frames](int) { frames.fetch_add(1); };

    std::unique_ptr<CAllData> closing = drapix_testing::MakeSkirtDocument();
    closing->SetPath(CGenString(env.Path("closing.cus").c_str()));
    std::unique_ptr<CAllData> open = drapix_testing::MakeSkirtDocument();
    open->SetPath(CGenString(env.Path("open.cus").c_str()));
    CAllData* closed = closing.get();
    drape.LocateCloth(closing.get());
    ASSERT_EQ(Cloths(view).size(), 1u);

    for (int run = 0; run < 4; ++run) {
        const int before = frames.load();
        ASSERT_EQ(drape.LoadAndSimulate(open.get()), 1);
        platform::RunUiThreadTasks();
        ASSERT_TRUE(view.IsSimulating()) << "run " << run;
        UntilRunEnds(view, [&] {
            // The program closes the first style halfway through the second run.
            if (run == 1 && closing && frames.load() - before >= 20) {
                drape.Disconnect(closing.get());
                closing.reset();
                drape.Update();
            }
        });
        EXPECT_FALSE(view.IsSimulating());
        EXPECT_EQ(frames.load() - before, CDrapeThread::kFramesPerRun) << "run " << run;
    }
    EXPECT_EQ(frames.load(), 200);
    EXPECT_EQ(closing, nullptr) << "the style was closed during the run";
    ASSERT_EQ(Cloths(view).size(), 2u);
    for (CCloth3d* c : Cloths(view))
        EXPECT_NE(c->document, closed);
    drape.LocateCloth(open.get());
    int linked = 0;
    for (CCloth3d* c : Cloths(view))
        linked += c->document == open.get();
    EXPECT_EQ(linked, 1);
    drape.LocateCloth(nullptr);
    drape.Control().ControlWindow().DestroyWindow();
    platform::RunUiThreadTasks();
}

}  // namespace

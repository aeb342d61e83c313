// The view's operations as the control and the host's commands reach them: loading a
// body keeps the scene until the new one has read, the Load command asks for a style,
// paste and export answer what happened, every operation that changes the cloth stops
// the run first, a document's disconnect lets go of its own cloths only, and Update while
// placing makes the placed cloth again from its pieces.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/CollisionGrid.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/tests/DrapixViewFixture.h"
#include "platform/clipboard.h"

namespace {

using drapix_testing::ViewFixture;

int Meshes(const CSceneGraph& s)
{
    int n = 0;
    for (CObject3d* o : s.objects)
        n += o->GetType() == KIND_MESH;
    return n;
}

void AnswerFile(const std::string& path)
{
    platform::headless::PushDialogHandler([path](platform::Dialog& d) {
        auto& fd = static_cast<platform::FileDialog&>(d);
        fd.SetControlText(platform::kFileNameField, path);
        fd.UserConfirm();
    });
}

TEST(DrapixViewOpsTest, ABodyThatDoesNotLoadLeavesTheSceneAsItWas)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    const int meshes = Meshes(v.Scene());
    ASSERT_GT(meshes, 3);
    const std::filesystem::path cwd = std::filesystem::current_path();
    {
        std::ofstream(f.env.Path("body.obj")) << "v 0 0 0\n";
        std::ofstream(f.env.Path("broken.wrl")) << "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n"
                                                   "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
                                                   "coordIndex [ 0, 1, 2, -1 ]\n";
    }
    struct Case {
        const char* what;
        std::string path;
        int merge;
    };
    const Case refused[] = {
        {"no VRML or drape ending, replacing", f.env.Path("body.obj"), 0},
        {"no VRML or drape ending, merging", f.env.Path("body.obj"), 1},
        {"a missing brace", f.env.Path("broken.wrl"), 0},
        {"a missing file", f.env.Path("gone.pleq"), 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(v.LoadVrml(c.path.c_str(), c.merge, 1.0), 0);
        EXPECT_EQ(Meshes(v.Scene()), meshes);
        EXPECT_EQ(std::filesystem::current_path(), cwd);
    }
    // A body exported as VRML replaces the meshes; merged, it adds to them.
    const std::string wrl = f.env.Path("sub/body.wrl");
    std::filesystem::create_directories(f.env.Path("sub"));
    ASSERT_EQ(v.Scene().ExportVrml(wrl.c_str()), 1);
    ASSERT_EQ(v.LoadVrml(wrl.c_str(), 0, 1.0), 1);
    EXPECT_EQ(Meshes(v.Scene()), meshes);
    EXPECT_EQ(v.SceneFile(), wrl);
    EXPECT_EQ(std::filesystem::current_path(), cwd) << "the process's folder is never changed";
    ASSERT_EQ(v.LoadVrml(wrl.c_str(), 1, 1.0), 1);
    EXPECT_EQ(Meshes(v.Scene()), 2 * meshes);
}

TEST(DrapixViewOpsTest, TheLoadCommandAsksForAStyleAndTheCommandsFollowTheState)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    struct State {
        int id;
        bool withScene, ready;
    };
    const State states[] = {
        {ID_DRAPE_LOAD, true, true},      {ID_DRAPE_RESET, false, true},
        {ID_DRAPE_SIMULATE, false, true}, {ID_DRAPE_SINGLESTEP, false, true},
        {ID_DRAPE_REFRESH, false, true},  {ID_DRAPE_OPEN, false, false},
        {ID_DRAPE_ZOOMALL, true, true},   {ID_DRAPE_WIREFRAME, true, true},
        {ID_DRAPE_SMOOTH, true, true},    {ID_DRAPE_SPRINGS, false, true},
    };
    for (const State& s : states)
        EXPECT_EQ(v.IsCommandEnabled(s.id), s.withScene) << s.id;
    // Cancelled: nothing is loaded.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    EXPECT_TRUE(v.OnCommand(ID_DRAPE_LOAD, 0));
    EXPECT_EQ(v.IsClothLoaded(), 0);
    AnswerFile(f.style);
    EXPECT_TRUE(v.OnCommand(ID_DRAPE_LOAD, 0));
    ASSERT_EQ(v.IsClothLoaded(), 1) << f.messages.Last();
    ASSERT_NE(v.Scene().FindCloth(), nullptr);
    EXPECT_EQ(v.Scene().FindCloth()->name, f.style);
    for (const State& s : states)
        EXPECT_EQ(v.IsCommandEnabled(s.id), s.ready) << s.id;
    // Wire frame by its command.
    const int flags = v.Scene().displayFlags;
    EXPECT_TRUE(v.OnCommand(ID_DRAPE_WIREFRAME, 0));
    EXPECT_NE(v.Scene().displayFlags & kDisplayWire, flags & kDisplayWire);
}

TEST(DrapixViewOpsTest, PasteAndExportAnswerWhatHappened)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    platform::EmptyClipboard();
    EXPECT_EQ(v.PasteCloth(), 0) << "nothing to paste";
    EXPECT_EQ(v.Scene().FindCloth(), nullptr);
    // A copied style: a document stream under the private format.
    {
        std::ifstream in(f.style, std::ios::binary);
        platform::ClipboardBytes bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        ASSERT_TRUE(platform::SetClipboardData("Pleq 3D Clip Format", bytes, true));
    }
    EXPECT_EQ(platform::ClipboardMimeType("Pleq 3D Clip Format"),
              "application/x-velmora-pleq-3d-clip-format");
    EXPECT_EQ(v.PasteCloth(), 1);
    EXPECT_EQ(v.IsClothLoaded(), 1);
    ASSERT_NE(v.Scene().FindCloth(), nullptr);
    EXPECT_EQ(v.Scene().FindCloth()->document, nullptr) << "no link to the pasted copy";
    // A damaged stream pastes nothing.
    ASSERT_TRUE(
        platform::SetClipboardData("Pleq 3D Clip Format", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true));
    EXPECT_EQ(v.PasteCloth(), 0);
    // Export: 1 when the file is written, and it reads back.
    const std::string wrl = f.env.Path("draped.wrl");
    EXPECT_EQ(v.ExportVRML(wrl.c_str()), 1);
    CSceneGraph back;
    CVrmlReader reader;
    EXPECT_EQ(reader.Load(wrl.c_str(), &back, 0, 1.0), 1) << reader.GetFailure();
    EXPECT_GT(back.GetSize(), 0);
    EXPECT_EQ(v.ExportVRML(f.env.Path("no/such/folder/x.wrl").c_str()), 0);
}

TEST(DrapixViewOpsTest, EveryOperationThatChangesTheClothStopsTheRunFirst)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
    struct Case {
        const char* what;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"Reset", [&] { return v.Reset(); }},
        {"SingleStep", [&] { return v.SingleStep(); }},
        {"Smooth", [&] { return v.Smooth(); }},
        {"HomeCloths", [&] { return v.HomeCloths(); }},
        {"ApplyClothPlacement", [&] { return v.ApplyClothPlacement(1); }},
        {"ExportVRML", [&] { return v.ExportVRML(f.env.Path("x.wrl").c_str()); }},
        {"LocateCloth", [&] { return v.LocateCloth(tube.get()) * v.LocateCloth(nullptr); }},
        {"Refresh", [&] { return v.Refresh(); }},
        {"Clean", [&] { return v.Clean(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!v.Scene().FindCloth())
            f.LoadStyle();
        CCloth3d* cloth = v.Scene().FindCloth();
        ASSERT_NE(cloth, nullptr);
        // Into the run: stopped only from inside one of its frames.
        std::atomic<int> frames{0};
        v.Thread()->afterFrame = [&](int) { ++frames; };
        ASSERT_EQ(v.Simulate(), 1);
        platform::RunUiThreadTasks();
        ASSERT_EQ(v.IsSimulating(), 1);
        while (frames.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(c.run(), 1);
        EXPECT_EQ(v.Thread()->IsRunning(), 0) << "the run was stopped before the cloth changed";
        EXPECT_EQ(v.IsSimulating(), 0);
        v.Thread()->afterFrame = nullptr;
        platform::RunUiThreadTasks();
    }
    EXPECT_EQ(v.Scene().FindCloth(), nullptr) << "Clean took the cloths";
}

TEST(DrapixViewOpsTest, DisconnectDropsOnlyTheGivenDocumentsLinks)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    std::unique_ptr<CAllData> a = drapix_testing::MakeTubeDocument();
    std::unique_ptr<CAllData> b = drapix_testing::MakeTubeDocument();
    a->SetPath(CGenString(f.env.Path("a.cus").c_str()));
    b->SetPath(CGenString(f.env.Path("b.cus").c_str()));
    ASSERT_EQ(v.LocateCloth(a.get()), 1);
    ASSERT_EQ(v.LocateCloth(b.get()), 1);
    std::vector<CCloth3d*> cloths;
    for (CObject3d* o : v.Scene().objects)
        if (o->GetType() == KIND_CLOTH)
            cloths.push_back(static_cast<CCloth3d*>(o));
    ASSERT_EQ(cloths.size(), 2u);
    EXPECT_EQ(v.Disconnect(a.get()), 1);
    EXPECT_EQ(cloths[0]->document, nullptr);
    EXPECT_EQ(cloths[1]->document, b.get());
    // Located again by its path, the cloth is linked again, not made anew.
    EXPECT_EQ(v.LocateCloth(a.get()), 1);
    EXPECT_EQ(cloths[0]->document, a.get());
    EXPECT_EQ(v.Disconnect(nullptr), 1);
    EXPECT_EQ(cloths[0]->document, nullptr);
    EXPECT_EQ(cloths[1]->document, nullptr);
    EXPECT_EQ(v.Scene().GetSize(), Meshes(v.Scene()) + 2) << "the cloths stay";
}

// The extent of a cloth piece's vertices along each axis.
struct Extent {
    float size[3];
    float middle[3];
};
Extent ExtentOf(const CMesh3d& piece)
{
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (CVertex3d* vertex : piece.vertices) {
        const float at[3] = {vertex->x, vertex->y, vertex->z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], at[k]);
            hi[k] = std::max(hi[k], at[k]);
        }
    }
    Extent e{};
    for (int k = 0; k < 3; ++k) {
        e.size[k] = hi[k] - lo[k];
        e.middle[k] = (hi[k] + lo[k]) / 2;
    }
    return e;
}

std::vector<CCloth3d*> ClothsOf(const CSceneGraph& scene)
{
    std::vector<CCloth3d*> out;
    for (CObject3d* o : scene.objects)
        if (o->GetType() == KIND_CLOTH)
            out.push_back(static_cast<CCloth3d*>(o));
    return out;
}

// In placing mode the placed cloth is made again from the document's pieces as they are
// now; outside it Update changes nothing.
TEST(DrapixViewOpsTest, UpdateWhilePlacingMakesTheClothFromThePiecesAsTheyAreNow)
{
    struct Case {
        const char* what;
        std::function<void(CElement&)> change;
        std::function<void(const Extent& before, const Extent& after)> check;
    };
    const Case cases[] = {
        {"turned a quarter", [](CElement& front) { front.Rotate(M_PI / 2); },
         [](const Extent& b, const Extent& a) {
             EXPECT_NEAR(a.size[0], b.size[1], 0.5f);
             EXPECT_NEAR(a.size[1], b.size[0], 0.5f);
         }},
        {"widened by a third",
         [](CElement& front) {
             CContour* outline = front.GetExtContour();
             for (int i = 0; i < outline->GetSize(); ++i)
                 outline->GetP(i)->x *= 4.0 / 3.0;
             front.SetModified();
         },
         [](const Extent& b, const Extent& a) {
             EXPECT_NEAR(a.size[0], b.size[0] * 4 / 3, 0.5f);
             EXPECT_NEAR(a.size[1], b.size[1], 0.5f);
         }},
        {"moved 6 away from the body",
         [](CElement& front) {
             CPointType d(0, 6, 0);
             front.MoveTrns(d, TRNS_DEPTH);
         },
         [](const Extent& b, const Extent& a) {
             EXPECT_NEAR(a.middle[2], b.middle[2] + 6, 0.01f);
             EXPECT_NEAR(a.size[0], b.size[0], 0.01f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFixture f;
        CMeshViewX& v = *f.view;
        std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
        tube->SetPath(CGenString(f.env.Path("tube.cus").c_str()));
        CElement& front = *tube->GetElementArray()->GetAt(0);
        ASSERT_EQ(v.LocateCloth(tube.get()), 1);
        ASSERT_EQ(ClothsOf(v.Scene()).size(), 1u);
        const Extent before = ExtentOf(*ClothsOf(v.Scene())[0]->pieces[0]);
        const int verticesBefore = ClothsOf(v.Scene())[0]->vertices.GetSize();
        c.change(front);
        // Not placing: nothing is made again.
        ASSERT_EQ(v.LocateCloth(nullptr), 1);
        EXPECT_EQ(v.Update(), 0);
        ASSERT_EQ(ClothsOf(v.Scene()).size(), 1u);
        EXPECT_NEAR(ExtentOf(*ClothsOf(v.Scene())[0]->pieces[0]).size[0], before.size[0], 1e-3f);
        // Placing: the cloth follows the piece, still one cloth of the style, linked to it.
        ASSERT_EQ(v.LocateCloth(tube.get()), 1);
        EXPECT_EQ(v.Update(), 1);
        const std::vector<CCloth3d*> cloths = ClothsOf(v.Scene());
        ASSERT_EQ(cloths.size(), 1u);
        EXPECT_EQ(cloths[0]->document, tube.get());
        EXPECT_EQ(cloths[0]->name, f.env.Path("tube.cus"));
        ASSERT_EQ(cloths[0]->pieces.GetSize(), 2);
        EXPECT_GT(cloths[0]->vertices.GetSize(), verticesBefore / 2);
        c.check(before, ExtentOf(*cloths[0]->pieces[0]));
        EXPECT_EQ(v.IsLocateMode(), 1);
        // The made cloth drapes.
        ASSERT_EQ(v.Simulate(), 1);
        platform::RunUiThreadTasks();
        f.UntilSimulationEnds();
        EXPECT_EQ(v.IsSimulating(), 0);
    }
}

// Only the placed document's cloth is made again; another document's draped cloth stays
// as it is.
TEST(DrapixViewOpsTest, UpdateMakesOnlyThePlacedDocumentsClothAgain)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    std::unique_ptr<CAllData> a = drapix_testing::MakeTubeDocument();
    std::unique_ptr<CAllData> b = drapix_testing::MakeTubeDocument();
    a->SetPath(CGenString(f.env.Path("a.cus").c_str()));
    b->SetPath(CGenString(f.env.Path("b.cus").c_str()));
    ASSERT_EQ(v.LocateCloth(a.get()), 1);
    ASSERT_EQ(v.LocateCloth(b.get()), 1);
    std::vector<CCloth3d*> cloths = ClothsOf(v.Scene());
    ASSERT_EQ(cloths.size(), 2u);
    CCloth3d* first = cloths[0];
    const Extent firstBefore = ExtentOf(*first->pieces[0]);
    for (CAllData* d : {a.get(), b.get()})
        d->GetElementArray()->GetAt(0)->Rotate(M_PI / 2);
    ASSERT_EQ(v.Update(), 1);
    cloths = ClothsOf(v.Scene());
    ASSERT_EQ(cloths.size(), 2u);
    EXPECT_EQ(cloths[0], first) << "a's cloth kept, in its place";
    EXPECT_EQ(cloths[0]->document, a.get());
    EXPECT_NEAR(ExtentOf(*cloths[0]->pieces[0]).size[0], firstBefore.size[0], 1e-3f);
    EXPECT_EQ(cloths[1]->document, b.get());
    EXPECT_NEAR(ExtentOf(*cloths[1]->pieces[0]).size[0], firstBefore.size[1], 0.5f);
}

// Leaving placing mode (and so a drape) keeps every cloth linked to its document; only a
// document's own disconnect lets go of it.
TEST(DrapixViewOpsTest, LeavingPlacingKeepsTheLinksUntilTheDocumentDisconnects)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    std::unique_ptr<CAllData> a = drapix_testing::MakeTubeDocument();
    std::unique_ptr<CAllData> b = drapix_testing::MakeTubeDocument();
    a->SetPath(CGenString(f.env.Path("a.cus").c_str()));
    b->SetPath(CGenString(f.env.Path("b.cus").c_str()));
    ASSERT_EQ(v.LocateCloth(a.get()), 1);
    ASSERT_EQ(v.LocateCloth(nullptr), 1);
    ASSERT_EQ(v.LocateCloth(b.get()), 1);
    ASSERT_EQ(v.LocateCloth(nullptr), 1);
    EXPECT_EQ(v.IsLocateMode(), 0);
    std::vector<CCloth3d*> cloths = ClothsOf(v.Scene());
    ASSERT_EQ(cloths.size(), 2u);
    EXPECT_EQ(cloths[0]->document, a.get());
    EXPECT_EQ(cloths[1]->document, b.get());
    // a closed while b's cloth drapes.
    ASSERT_EQ(v.Simulate(), 1);
    platform::RunUiThreadTasks();
    ASSERT_EQ(v.IsSimulating(), 1);
    EXPECT_EQ(v.Disconnect(a.get()), 1);
    a.reset();
    f.UntilSimulationEnds();
    EXPECT_EQ(cloths[0]->document, nullptr);
    EXPECT_EQ(cloths[1]->document, b.get());
}

// A body loaded under a cloth is what the cloth collides with: its grid is made again
// from the new body (the old body's faces are gone with it).
TEST(DrapixViewOpsTest, ABodyLoadedUnderAClothIsWhatTheClothMeets)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    f.LoadStyle();
    CCloth3d* cloth = v.Scene().FindCloth();
    ASSERT_NE(cloth, nullptr);
    ASSERT_NE(cloth->solver->grid, nullptr);
    const int before = cloth->solver->grid->CellCount();
    // A body of half the size.
    const std::string small = f.env.Path("small.pleq");
    {
        CSceneGraph scene;
        drapix_testing::MakeBody(scene, 24);
        CTransformT half;
        half.Scale(CVectorT(0.5, 0.5, 0.5, 0.0));
        scene.TransformAll(half);
        ASSERT_EQ(scene.SaveDrapeFile(small.c_str(), 0), 1);
    }
    ASSERT_EQ(v.LoadVrml(small.c_str(), 0, 1.0), 1) << f.messages.Last();
    ASSERT_EQ(v.Scene().FindCloth(), cloth);
    cloth->collidable = 0;
    CCollisionGrid fresh(&v.Scene());
    cloth->collidable = 1;
    EXPECT_EQ(cloth->solver->grid->CellCount(), fresh.CellCount());
    EXPECT_LT(cloth->solver->grid->CellCount(), before);
    ASSERT_EQ(v.Simulate(), 1);
    platform::RunUiThreadTasks();
    f.UntilSimulationEnds();
}

TEST(DrapixViewOpsTest, APendingSaveIsWrittenWhenARunEnds)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    EXPECT_EQ(v.SaveCloth(f.env.Path("x.pleq").c_str()), 0) << "no cloth";
    f.LoadStyle();
    {
        const std::string fresh = f.env.Path("fresh.pleq");
        ASSERT_EQ(v.Scene().SaveDrapeFile(fresh.c_str(), 1), 1);
        CSceneGraph back;
        EXPECT_EQ(back.LoadDrapeFile(fresh.c_str(), 1), 1) << "fresh " << f.messages.Last();
    }
    const std::string saved = f.env.Path("draped.pleq");
    EXPECT_EQ(v.SaveCloth(nullptr), 0);
    ASSERT_EQ(v.SaveCloth(saved.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(saved));
    ASSERT_EQ(v.Simulate(), 1);
    platform::RunUiThreadTasks();
    f.UntilSimulationEnds();
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_GT(std::filesystem::file_size(saved), 1000u);
    // The draped cloth, its stitches welded by the run, reads back with its pieces.
    CSceneGraph back;
    ASSERT_EQ(back.LoadDrapeFile(saved.c_str(), 1), 1) << "draped " << f.messages.Last();
    ASSERT_NE(back.FindCloth(), nullptr);
    EXPECT_EQ(back.FindCloth()->pieces.GetSize(), v.Scene().FindCloth()->pieces.GetSize());
}

}  // namespace

namespace {

// The body's pixels that are near black: lit from the front, a body shows few of them.
double DarkShare(const platform::Bitmap& b)
{
    size_t drawn = 0, dark = 0;
    for (uint32_t p : b.pixels) {
        if ((p & 0xFFFFFF) == drapix_testing::kViewBackground)
            continue;
        ++drawn;
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
        dark += std::max({r, g, bl}) < 0x30;
    }
    return drawn ? double(dark) / double(drawn) : 1.0;
}

// A body read from a drape file and from a drape stream is painted lit in smooth shading: its vertices have their normals (the drape file's meshes were drawn
// black).
TEST(DrapixViewOpsTest, ALoadedBodyIsPaintedLit)
{
    ViewFixture f(200, 240);
    CMeshViewX& v = *f.view;
    const std::string bytes = platform::testing::TestEnv::ReadFile(f.body);
    struct Case {
        const char* name;
        std::function<int()> load;
    } const cases[] = {
        {"drape file", [&] { return v.LoadVrml(f.body.c_str(), 0, 1.0); }},
        {"drape stream",
         [&] {
             return v.LoadSceneStream(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.load(), 1) << f.messages.Last();
        EXPECT_LT(DarkShare(f.Paint()), 0.1);
    }
}

}  // namespace

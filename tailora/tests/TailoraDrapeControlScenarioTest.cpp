// The drape host with the drape library's own control on an off-screen GL context, as the
// product starts it: the sample skirt placed on a body, a piece moved, draped, exported as
// VRML (read back by the drape library's reader to the scene's meshes and vertex counts),
// a snapshot of 240 x 360 through the control's own file dialog, and closing one document
// while the other's cloth stays linked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include "datrix/ElementArray.h"
#include "datrix/ImageFile.h"
#include "resources/tailora_res/tailora_res.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/DrapixView.h"
#include "platform/image.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/SystemPython.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/drape/DrapeBar.h"
#include "tailora/testing/CommaLocale.h"
#include "tailora/testing/TailoraProgramTest.h"
#include "tailora/tools/ToolView.h"

namespace {

using platform::MouseEvent;
using tailoratest::TailoraProgramTest;

class DrapeControlScenarioTest : public TailoraProgramTest {
protected:
    // The generated body stored as the control's body, then the program with the style.
    void StartWithBody(const std::string& style)
    {
        CSceneGraph body;
        drapix_testing::MakeBody(body, 24);
        const std::string path = env.Path("body.pleq");
        ASSERT_EQ(body.SaveDrapeFile(path.c_str(), 0), 1);
        CMeshViewX::StoreBodyPath(path);
        Start(style);
    }
    CMeshViewX* DrapeView()
    {
        tailora::CMyDrapix* drape = tailora::GetDrape();
        if (drape == nullptr)
            return nullptr;
        auto* control = dynamic_cast<CMyDrapixCtrl*>(&drape->Control().ControlWindow());
        return control != nullptr ? control->View() : nullptr;
    }
    std::vector<CCloth3d*> Cloths()
    {
        std::vector<CCloth3d*> out;
        for (CObject3d* o : DrapeView()->Scene().objects)
            if (o->GetType() == KIND_CLOTH)
                out.push_back(static_cast<CCloth3d*>(o));
        return out;
    }
    // Pumps until the run is over (a run is a bounded number of frames).
    void PumpUntilDraped()
    {
        for (int i = 0; i < 60000 && DrapeView()->IsSimulating(); ++i) {
            Pump();
            if (DrapeView()->IsSimulating())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Pump();
    }
    tailora::CToolView& View() { return *dynamic_cast<tailora::CToolView*>(ActiveView()); }
    void DragFirstPiece()
    {
        CDblRect box = ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetMinMax();
        CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        const platform::Point from = View().WorldDC().IConv(&middle), to{from.x + 20, from.y};
        platform::qt::SendMouse(View(), MouseEvent::LDown, from, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::Move, {from.x + 10, from.y}, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::Move, to, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, to, 0);
        Pump();
    }
};

TEST_F(DrapeControlScenarioTest, TheSkirtIsPlacedDrapedExportedAndPictured)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr) << dynamic_cast<tailora::CDrapeBar*>(main->Bar(32854))->Unavailable();
    ASSERT_TRUE(DrapeView()->HasGl());
    const int bodyMeshes = DrapeView()->Scene().GetSize();
    ASSERT_GT(bodyMeshes, 0) << "the stored body was loaded";

    // Placing builds the document's cloth and links it.
    ASSERT_TRUE(Press(32865));
    EXPECT_TRUE(DrapeView()->IsLocateMode());
    ASSERT_EQ(Cloths().size(), 1u);
    EXPECT_EQ(Cloths()[0]->document, &ActiveDoc()->m_data);
    const int vertices = Cloths()[0]->vertices.GetSize();
    EXPECT_GT(vertices, 50);

    // A piece moved in the view: the placed cloth follows (still one cloth of the style).
    DragFirstPiece();
    EXPECT_TRUE(ActiveDoc()->IsModified());
    EXPECT_EQ(Cloths().size(), 1u);

    // The drape: placing ends, the run goes and ends.
    ASSERT_TRUE(Press(32775));
    EXPECT_FALSE(DrapeView()->IsLocateMode());
    EXPECT_FALSE(View().Locate3D());
    EXPECT_TRUE(DrapeView()->IsSimulating());
    PumpUntilDraped();
    EXPECT_FALSE(DrapeView()->IsSimulating());
    // The drape bar brought to the front shows the body and the cloth over its whole inside.
    ASSERT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
    ASSERT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
    Shot("tailora-drape");
    {
        tailora::CTailoraBar* bar = main->Bar(32854);
        platform::Window& control = tailora::GetDrape()->Control().ControlWindow();
        EXPECT_EQ(control.GetClientRect().Width(), bar->GetClientRect().Width());
        EXPECT_EQ(control.GetClientRect().Height(), bar->GetClientRect().Height());
        const platform::Bitmap shown = GrabWidgetOf(*DrapeView());
        int varied = 0;
        for (uint32_t px : shown.pixels)
            varied += px != shown.pixels[0];
        EXPECT_GT(varied, int(shown.pixels.size()) / 20) << "the body drawn in the bar";
    }

    // Export VRML: the drape library's reader reads the file back to the scene's meshes.
    const std::string wrl = env.Path("skirt.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    ASSERT_TRUE(std::filesystem::is_regular_file(wrl));
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    // Each body mesh is one mesh of the file, the cloth one mesh a piece.
    std::vector<const CMesh3d*> expected;
    for (CObject3d* o : DrapeView()->Scene().objects) {
        if (o->GetType() == KIND_CLOTH)
            for (CMesh3d* piece : static_cast<CCloth3d*>(o)->pieces)
                expected.push_back(piece);
        else
            expected.push_back(static_cast<CMesh3d*>(o));
    }
    const int stylePieces = ActiveDoc()->m_data.GetElementArray()->GetSize();
    ASSERT_GE(stylePieces, 2);
    EXPECT_EQ(expected.size(), size_t(bodyMeshes) + size_t(stylePieces))
        << "the body and each of the skirt's pieces";
    ASSERT_EQ(size_t(back.GetSize()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        auto* b = static_cast<CMesh3d*>(back.GetAt(int(i)));
        SCOPED_TRACE(b->name);
        EXPECT_EQ(b->vertices.GetSize(), expected[i]->vertices.GetSize());
        EXPECT_EQ(b->faces.GetSize(), expected[i]->faces.GetSize());
    }

    // A folder that went away before the export could write there: told, the style as it was.
    const std::string gone = env.Path("gone");
    std::filesystem::create_directories(gone);
    const bool modified = ActiveDoc()->IsModified();
    AnswerDialog([&](platform::Dialog& d) {
        auto& files = dynamic_cast<platform::FileDialog&>(d);
        files.UserSetFolder(gone);
        files.UserSelect(gone + "/skirt.wrl");
        std::filesystem::remove_all(gone);
        files.UserConfirm();
    });
    // The control tells in one message which file could not be written and why; the
    // program says no more: one box, two answers left waiting.
    for (int i = 0; i < 3; ++i)
        AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(told.rfind("The VRML file " + gone + "/skirt.wrl could not be written: ", 0), 0u) << told;
    EXPECT_EQ(platform::qt::PendingAnswers(), 2);
    platform::qt::ClearAnswers();
    EXPECT_EQ(ActiveDoc()->IsModified(), modified);

    // The snapshot through the control's own file dialog: a cancel writes nothing, a name
    // gets the picture at 240 x 360.
    const std::string jpeg = env.Path("drape.jpg");
    AnswerDialog([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    EXPECT_TRUE(main->OnCommand(32873, 0));
    Pump();
    EXPECT_FALSE(std::filesystem::exists(jpeg));
    AnswerFileDialog(jpeg);
    EXPECT_TRUE(main->OnCommand(32873, 0));
    Pump();
    const std::optional<platform::Bitmap> picture = platform::LoadImageFile(jpeg);
    ASSERT_TRUE(picture.has_value()) << jpeg;
    EXPECT_EQ(picture->width, 240);
    EXPECT_EQ(picture->height, 360);
    const platform::Bitmap& p = *picture;
    int drawn = 0;
    for (uint32_t px : p.pixels)
        drawn += px != p.pixels[0];
    EXPECT_GT(drawn, 240 * 360 / 50) << "the body and cloth are in the picture";

    // Closing lets the cloth go of the document; the cloth stays in the scene.
    ActiveDoc()->SetModifiedFlag(false);
    ASSERT_TRUE(Choose({"File", "Close"}));
    ASSERT_EQ(Cloths().size(), 1u);
    EXPECT_EQ(Cloths()[0]->document, nullptr);
}

// The user's way to the sample: the control's settings name the bundled sample body (as
// ./velmora run's settings home does), the sample skirt is placed and draped by the drape
// commands. The skirt comes to rest hanging from the body's waist: its waist nodes round
// the waist at its height, the hem below the hip, no node inside the body, and the picture
// shows the cloth over the hips.
TEST_F(DrapeControlScenarioTest, TheSampleSkirtHangsFromTheSampleBodysWaist)
{
    const drapix_testing::BodyMeasures body;  // the sample body's
    CMeshViewX::StoreBodyPath(platform::testing::SourceFolder("samples/bodies/body.pleq").string());
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_TRUE(DrapeView()->HasGl());
    ASSERT_GT(DrapeView()->Scene().GetSize(), 0) << "the sample body was loaded";

    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    CCloth3d* cloth = Cloths()[0];
    // Body coordinates: the floor at 0, the axis at x = z = 0.
    CVector3d low, high;
    DrapeView()->Scene().GetBodyBounds(low, high);
    const float floorY = low.y, axisX = (low.x + high.x) / 2, axisZ = (low.z + high.z) / 2;
    // The panels' nodes along the waist and the hem, as placed.
    const drapix_testing::SewnEdges edges = drapix_testing::SewnPieceEdges(*cloth);
    ASSERT_GT(edges.top.size(), 16u);
    ASSERT_GT(edges.bottom.size(), 16u);

    ASSERT_TRUE(Press(32775));
    EXPECT_TRUE(DrapeView()->IsSimulating());
    PumpUntilDraped();
    ASSERT_FALSE(DrapeView()->IsSimulating());
    ASSERT_EQ(Cloths().size(), 1u);
    ASSERT_EQ(Cloths()[0], cloth) << "the placed cloth is the one draped";
    EXPECT_EQ(cloth->solver->openStitches, 0) << "both side seams closed";

    const CVector3d origin(axisX, floorY, axisZ);
    const drapix_testing::NodeExtent waist = drapix_testing::ExtentOf(edges.top, origin),
                                     hem = drapix_testing::ExtentOf(edges.bottom, origin);
    EXPECT_LT(waist.high, body.waistHeight + 2.0f);
    EXPECT_GT(waist.low, body.waistHeight - 8.0f);
    EXPECT_LT(hem.high, body.hipHeight - 20.0f);
    // Round the waist: beside it on both sides, before and behind it.
    const float halfWidth = body.waist / drapix_testing::EllipseGirth(1.0f, body.depth);
    EXPECT_LT(waist.left, -halfWidth);
    EXPECT_GT(waist.right, halfWidth);
    EXPECT_GT(waist.front, halfWidth * body.depth);
    EXPECT_LT(waist.back, -halfWidth * body.depth);
    EXPECT_LE(drapix_testing::DeepestInside(DrapeView()->Scene(), *cloth),
              float(DrapeView()->Scene().simParams.GetReal(2)));

    // The picture: the cloth's light grey over the hips, the body's blue-grey above the
    // waist; the view as zoomed to the whole body shows the body's height from its bottom up.
    ASSERT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
    ASSERT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
    Shot("tailora-sample-skirt");
    const platform::Bitmap shown = GrabWidgetOf(*DrapeView());
    ASSERT_GT(shown.width, 0);
    auto kind = [&](int x, int y) {
        const uint32_t c = shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
        const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        if (std::abs(r - g) < 10 && std::abs(g - b) < 10 && r > 150)
            return 1;               // cloth
        return b > r + 10 ? 2 : 0;  // body, or neither
    };
    // The rows of the picture holding cloth and those holding body in its middle third.
    int clothTop = shown.height, clothBottom = -1, bodyTop = shown.height;
    for (int y = 0; y < shown.height; ++y)
        for (int x = shown.width / 3; x < shown.width * 2 / 3; ++x) {
            const int k = kind(x, y);
            if (k == 1) {
                clothTop = std::min(clothTop, y);
                clothBottom = std::max(clothBottom, y);
            } else if (k == 2) {
                bodyTop = std::min(bodyTop, y);
            }
        }
    ASSERT_GE(clothBottom, 0) << "cloth in the picture";
    EXPECT_GT(clothTop, bodyTop + shown.height / 10) << "the body's upper part shows above the skirt";
    EXPECT_GT(clothBottom - clothTop, shown.height / 6) << "the skirt hangs down over the hips";
}

// The extent of a cloth piece along x and y.
std::pair<float, float> SizeOf(const CMesh3d& piece)
{
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (CVertex3d* v : piece.vertices) {
        lo[0] = std::min(lo[0], v->x);
        hi[0] = std::max(hi[0], v->x);
        lo[1] = std::min(lo[1], v->y);
        hi[1] = std::max(hi[1], v->y);
    }
    return {hi[0] - lo[0], hi[1] - lo[1]};
}

// While placing, a piece turned in the view turns on the drape: the control makes the
// placed cloth again from the style's pieces, still one cloth linked to the style.
TEST_F(DrapeControlScenarioTest, APieceTurnedWhilePlacingTurnsOnTheDrape)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    const CCloth3d* before = Cloths()[0];
    const auto [width, height] = SizeOf(*before->pieces[0]);
    ASSERT_GT(std::fabs(width - height), 4.0f) << "a piece whose turn shows";
    // The first piece selected by a click, then turned left.
    CDblRect box = ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetMinMax();
    CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
    const platform::Point at = View().WorldDC().IConv(&middle);
    platform::qt::SendMouse(View(), MouseEvent::LDown, at, platform::MK_LBUTTON);
    platform::qt::SendMouse(View(), MouseEvent::LUp, at, 0);
    Pump();
    ASSERT_TRUE(ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetSelected());
    ASSERT_TRUE(main->OnCommand(32777, 0));
    Pump();
    ASSERT_EQ(Cloths().size(), 1u);
    EXPECT_EQ(Cloths()[0]->document, &ActiveDoc()->m_data);
    EXPECT_TRUE(DrapeView()->IsLocateMode());
    const auto [turnedWidth, turnedHeight] = SizeOf(*Cloths()[0]->pieces[0]);
    EXPECT_NEAR(turnedWidth, height, 1.0f);
    EXPECT_NEAR(turnedHeight, width, 1.0f);
    // The turned cloth drapes to the end of its run.
    ASSERT_TRUE(Press(32775));
    PumpUntilDraped();
    EXPECT_FALSE(DrapeView()->IsSimulating());
    EXPECT_EQ(Cloths()[0]->document, &ActiveDoc()->m_data) << "draping keeps the link";
}

// Without a body the control has no scene to write and says nothing: the program tells that
// no file came, in one box.
// A body with one vertex absurdly far off (a damaged file): loading it, placing the skirt
// and draping end as on any other body, the far faces kept out of the collisions.
TEST_F(DrapeControlScenarioTest, ABodyWithAVertexFarOffStillDrapes)
{
    CSceneGraph body;
    drapix_testing::MakeBody(body, 24);
    for (CObject3d* o : body.objects)
        if (o->GetType() == KIND_MESH) {
            static_cast<CMesh3d*>(o)->vertices[0]->x = 1e27f;
            break;
        }
    const std::string path = env.Path("body.pleq");
    ASSERT_EQ(body.SaveDrapeFile(path.c_str(), 0), 1);
    CMeshViewX::StoreBodyPath(path);
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    ASSERT_TRUE(Press(32775));
    PumpUntilDraped();
    EXPECT_FALSE(DrapeView()->IsSimulating());
    // The same body chosen again through 3D > Load Avatar with the cloth in the scene.
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    EXPECT_GT(DrapeView()->Scene().GetSize(), 0);
}

TEST_F(DrapeControlScenarioTest, AnExportWithoutASceneIsToldOnce)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 0) << "no body stored, none fetched";
    const std::string wrl = env.Path("skirt.wrl");
    AnswerFileDialog(wrl);
    AnswerMessageBox(platform::IDOK);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The VRML file " + wrl + " was not written.");
    EXPECT_EQ(platform::qt::PendingAnswers(), 1);
    platform::qt::ClearAnswers();
    EXPECT_FALSE(std::filesystem::exists(wrl));
}

// With the drape library's OpenGL switched off, the bar says why in its line and every drape
// command is greyed.
TEST_F(DrapeControlScenarioTest, WithoutOpenGlTheBarTellsTheRealReason)
{
    platform::testing::ScopedEnvVar off("VELMORA_DRAPIX_NO_GL", "1");
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    EXPECT_EQ(tailora::GetDrape(), nullptr);
    auto* bar = dynamic_cast<tailora::CDrapeBar*>(main->Bar(32854));
    ASSERT_NE(bar, nullptr);
    platform::Window* line = bar->GetDlgItem(tailora::kDrapeUnavailableLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetWindowText(), "3D drape not available: no OpenGL context: OpenGL is switched off "
                                     "(VELMORA_DRAPIX_NO_GL is set)");
    for (int id : {32775, 32865, 32881, 32873, 32878})
        EXPECT_FALSE(main->QueryCommand(id).enabled) << id;
    EXPECT_FALSE(Press(32775));
    EXPECT_FALSE(ActiveDoc()->IsModified());
}

// Two styles draped one after the other, the first closed while the second's run goes on:
// no cloth keeps the closed one, and the open one links its own cloth again by placing.
TEST_F(DrapeControlScenarioTest, ClosingOneDocumentDuringARunLetsGoOfItAlone)
{
    const std::string first = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::string second = CopyOfSource("samples/styles/skirt.cus", "skirt2.cus");
    StartWithBody(first);
    ASSERT_NE(DrapeView(), nullptr);
    CAllData* firstData = &ActiveDoc()->m_data;
    ASSERT_TRUE(Press(32775));
    PumpUntilDraped();
    ASSERT_TRUE(OpenThroughMenu(second));
    CAllData* secondData = &ActiveDoc()->m_data;
    ASSERT_TRUE(Press(32775));
    ASSERT_EQ(Cloths().size(), 2u);
    EXPECT_TRUE(DrapeView()->IsSimulating());
    // The first window closed while the run goes on.
    main->ActivateChild(main->Children().front().get());
    ASSERT_EQ(&ActiveDoc()->m_data, firstData);
    ActiveDoc()->SetModifiedFlag(false);
    ASSERT_TRUE(Choose({"File", "Close"}));
    PumpUntilDraped();
    // Both cloths stay in the scene; none refers to the closed document.
    ASSERT_EQ(Cloths().size(), 2u);
    for (CCloth3d* c : Cloths())
        EXPECT_NE(c->document, firstData);
    // The open style's cloth kept its link through its drape and the other's close.
    const std::vector<CCloth3d*> kept = Cloths();
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](CCloth3d* c) { return c->document == secondData; }),
              1);
    // The open style places again: its own cloth is linked to it, the closed one's not.
    ASSERT_TRUE(Press(32865));
    EXPECT_TRUE(DrapeView()->IsLocateMode());
    ASSERT_EQ(Cloths().size(), 2u);
    int linked = 0, unlinked = 0;
    for (CCloth3d* c : Cloths()) {
        linked += c->document == secondData;
        unlinked += c->document == nullptr;
    }
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(unlinked, 1);
}

}  // namespace

namespace {

// A new style never saved, its pieces pasted in, placed and draped twice: one cloth of it
// stays in the scene and the exported file holds the body and its pieces once (each placing
// and drape put another cloth over the one before, which stood in the next run as a body).
TEST_F(DrapeControlScenarioTest, ANewStyleDrapedAgainKeepsItsOneCloth)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    const int bodyMeshes = DrapeView()->Scene().GetSize();
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    ASSERT_TRUE(Choose({"File", "New"}));
    ASSERT_TRUE(Choose({"Edit", "Paste"}));
    const int pieces = ActiveDoc()->m_data.GetElementArray()->GetSize();
    ASSERT_GE(pieces, 2);
    ASSERT_TRUE(ActiveDoc()->PathName().empty());
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Press(32775));
        PumpUntilDraped();
        EXPECT_EQ(Cloths().size(), 1u) << "run " << run;
    }
    const std::string wrl = env.Path("new.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    EXPECT_EQ(back.GetSize(), bodyMeshes + pieces);
}

}  // namespace

namespace {

// A style changed after a drape (its simulation parameters in 3D > Properties, its pieces
// flipped) drapes as changed: the next drape comes to rest where the saved style, opened
// afresh, comes to rest (the cloth went on as it had been made, and the change showed only
// after the style was opened again).
TEST_F(DrapeControlScenarioTest, AStyleChangedAfterADrapeDrapesAsChanged)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"parameters",
         [this] {
             AnswerDialog([](platform::Dialog& d) {
                 d.SetDlgItemText(IdcSimIterations, "40");
                 d.SetDlgItemText(IdcSimTimeStep, "0.1");
                 d.SetDlgItemText(IdcSimGravity, "-0.5");
                 d.SendCommand(platform::IDOK);
             });
             ASSERT_TRUE(Choose({"3D", "Properties"}));
         }},
        {"flipped",
         [this] {
             ASSERT_TRUE(Choose({"Edit", "Select All"}));
             ASSERT_TRUE(Choose({"Pieces", "Flip Horizontal"}));
         }},
    };
    auto rest = [this] {
        EXPECT_TRUE(Press(32775));
        PumpUntilDraped();
        std::vector<float> at;
        for (CCloth3d* c : Cloths())
            for (int i = 0; i < c->vertices.GetSize(); ++i)
                at.insert(at.end(), {c->vertices[i]->x, c->vertices[i]->y, c->vertices[i]->z});
        return at;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        StartWithBody(style);
        ASSERT_NE(DrapeView(), nullptr);
        const std::vector<float> before = rest();
        c.change();
        const std::vector<float> changed = rest();
        ASSERT_EQ(Cloths().size(), 1u);
        EXPECT_NE(changed, before);
        ASSERT_TRUE(Choose({"File", "Save"}));
        Stop();
        StartWithBody(style);
        EXPECT_EQ(rest(), changed);
        Stop();
    }
}

}  // namespace

namespace {

// A VRML body of three points followed by a run of commas that separates nothing.
std::string PaddedBody(size_t commas)
{
    return "#VRML V2.0 utf8\n"
           "DEF Torso Transform {\n"
           "  children [\n"
           "    Shape {\n"
           "      appearance Appearance {\n"
           "        material Material {\n"
           "          diffuseColor 0.5 0.5 0.5\n"
           "        }\n"
           "      }\n"
           "      geometry DEF Torso IndexedFaceSet {\n"
           "        coord Coordinate { point [ 0 0 0, 40 0 0, 0 120 0, " +
           std::string(commas, ',') +
           " ] }\n"
           "        coordIndex [ 0, 1, 2, -1 ]\n"
           "      }\n"
           "    }\n"
           "  ]\n"
           "}\n";
}

// Commas only separate: a body file whose point list ends in a long run of them loads
// through 3D > Load Avatar as the same file without them (200,000 of them brought the
// program down).
TEST_F(DrapeControlScenarioTest, ABodyWithALongRunOfCommasLoads)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    const std::string path = env.Path("padded.wrl");
    env.Write("padded.wrl", PaddedBody(200000));
    AnswerFileDialog(path);
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 1);
    const auto* body = static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0));
    EXPECT_EQ(body->name, "Torso");
    EXPECT_EQ(body->vertices.GetSize(), 3);
    EXPECT_EQ(body->faces.GetSize(), 1);
    EXPECT_TRUE(DrapeView()->IsSceneLoaded());
}

}  // namespace

namespace {

// A strict reading of a VRML 2.0 file: the whole text read, every node of a known type with
// its own fields of their types, every DEF name a VRML name, every number finite, every
// index in range. Prints "SHAPE name points faces" for each shape, or "REFUSED: why".
constexpr const char* kStrictVrml = R"PY(
import math, re, sys

class Refused(Exception):
    pass

text = open(sys.argv[1], 'rb').read().decode('utf-8')
if not re.match(r'#VRML V2\.0 utf8([ \t].*)?$', text.split('\n', 1)[0]):
    raise SystemExit('REFUSED: the header')
token_re = re.compile(r'(?P<ws>[ \t\r\n,]+)|(?P<comment>#[^\n\r]*)|(?P<string>"(?:[^"\\]|\\.)*")'
                      r'|(?P<punct>[\[\]{}])|(?P<word>[^\x00-\x20"#\',\[\\\]{}\x7f]+)', re.S)
tokens, at = [], 0
while at < len(text):
    m = token_re.match(text, at)
    if not m:
        raise SystemExit('REFUSED: unreadable text at byte %d: %r' % (at, text[at:at + 20]))
    at = m.end()
    if m.lastgroup not in ('ws', 'comment'):
        tokens.append((m.lastgroup, m.group(m.lastgroup)))
name_re = re.compile(r'^[^\x30-\x39\x00-\x20"#\'+,\-.\[\\\]{}\x7f][^\x00-\x20"#\',.\[\\\]{}\x7f]*$')
number_re = re.compile(r'^[+-]?((\d+(\.\d*)?)|(\.\d+))([eE][+-]?\d+)?$')
reserved = {'DEF', 'USE', 'TRUE', 'FALSE', 'NULL', 'PROTO', 'EXTERNPROTO', 'ROUTE', 'TO', 'IS'}
i = 0

def peek():
    return tokens[i][1] if i < len(tokens) else None

def take(want=None):
    global i
    if i >= len(tokens):
        raise Refused('the file ends early')
    kind, value = tokens[i]
    if want is not None and value != want:
        raise Refused('%r where %r belongs' % (value, want))
    i += 1
    return kind, value

def number():
    kind, value = take()
    if kind != 'word' or not number_re.match(value) or not math.isfinite(float(value)):
        raise Refused('%r is no number' % value)
    return float(value)

def integer():
    kind, value = take()
    if kind != 'word' or not re.match(r'^[+-]?\d+$', value):
        raise Refused('%r is no integer' % value)
    return int(value)

def boolean():
    if take()[1] not in ('TRUE', 'FALSE'):
        raise Refused('no boolean')

def string():
    kind, value = take()
    if kind != 'string':
        raise Refused('%r is no string' % value)

def numbers(n):
    return lambda: [number() for _ in range(n)]

def many(one):
    def read():
        if peek() != '[':
            return [one()]
        take('[')
        out = []
        while peek() != ']':
            out.append(one())
        take(']')
        return out
    return read

def child(kinds):
    return lambda: node(kinds)

v3, v4, f1 = numbers(3), numbers(4), numbers(1)
children = {'Transform', 'Group', 'Shape'}
fields = {
    'Transform': {'translation': v3, 'rotation': v4, 'scale': v3, 'scaleOrientation': v4, 'center': v3,
                  'children': many(child(children))},
    'Group': {'children': many(child(children))},
    'Shape': {'appearance': child({'Appearance'}), 'geometry': child({'IndexedFaceSet'})},
    'Appearance': {'material': child({'Material'}), 'texture': child({'ImageTexture'})},
    'Material': {'ambientIntensity': f1, 'diffuseColor': v3, 'emissiveColor': v3, 'shininess': f1,
                 'specularColor': v3, 'transparency': f1},
    'ImageTexture': {'url': many(string)},
    'IndexedFaceSet': {'ccw': boolean, 'solid': boolean, 'colorPerVertex': boolean,
                       'color': child({'Color'}), 'coord': child({'Coordinate'}),
                       'texCoord': child({'TextureCoordinate'}), 'coordIndex': many(integer),
                       'colorIndex': many(integer), 'texCoordIndex': many(integer)},
    'Coordinate': {'point': many(v3)},
    'Color': {'color': many(v3)},
    'TextureCoordinate': {'point': many(numbers(2))},
}

def node(kinds):
    name = None
    if peek() == 'DEF':
        take()
        kind, name = take()
        if kind != 'word' or not name_re.match(name) or name in reserved:
            raise Refused('%r is no VRML name' % name)
    kind = take()[1]
    if kind not in kinds:
        raise Refused('%r where one of %s belongs' % (kind, sorted(kinds)))
    take('{')
    n = {'kind': kind, 'name': name}
    while peek() != '}':
        field = take()[1]
        if field not in fields[kind] or field in n:
            raise Refused('%s field %r' % (kind, field))
        n[field] = fields[kind][field]()
    take('}')
    return n

def faces(index, count):
    out, run = [], []
    for k in index + [-1]:
        if k == -1:
            if run:
                if len(run) < 3:
                    raise Refused('a face of %d corners' % len(run))
                out.append(run)
            run = []
        elif not 0 <= k < count:
            raise Refused('index %d past %d entries' % (k, count))
        else:
            run.append(k)
    return out

def walk(n, name):
    if n['kind'] != 'Shape':
        for c in n.get('children', []):
            walk(c, n['name'] or name)
        return
    g = n['geometry']
    points = len(g['coord']['point'])
    corners = faces(g.get('coordIndex', []), points)
    if 'color' in g:
        colours = len(g['color']['color'])
        if any(not 0 <= k < colours for k in g.get('colorIndex', [])):
            raise Refused('a colour index past %d colours' % colours)
    if 'texCoord' in g:
        shaped = faces(g.get('texCoordIndex', []), len(g['texCoord']['point']))
        if [len(f) for f in shaped] != [len(f) for f in corners]:
            raise Refused('texture faces unlike the faces')
    print('SHAPE %s %d %d' % (name, points, len(corners)))

try:
    top = []
    while peek() is not None:
        top.append(node(children))
    for n in top:
        walk(n, None)
except Refused as e:
    raise SystemExit('REFUSED: %s' % e)
)PY";

// The shapes a strict reader finds in a VRML file, "name points faces" each; the refusal
// as the only line where it refuses the file.
std::vector<std::string> StrictShapes(const std::string& path)
{
    std::istringstream out(platform::testing::RunSystemPython(kStrictVrml, path));
    std::vector<std::string> shapes;
    for (std::string line; std::getline(out, line);)
        shapes.push_back(line.rfind("SHAPE ", 0) == 0 ? line.substr(6) : line);
    return shapes;
}

// Pieces named as a user may name them (a number sign, a point, a leading digit, a word the
// drape's own node lines hold, a long name) are each a shape of the exported file that another reader
// reads and the drape reads back: a piece named "Front #1" was cut at the number sign, so
// the file read by another program ended there and the drape lost the piece; "Shaped back"
// was lost on reading back, its faces taken for a node of their own; a name of 600
// characters cut its node's first line short, and no reader took the file.
TEST_F(DrapeControlScenarioTest, PiecesNamedFreelyAreAllInTheExportedFile)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    const int bodyMeshes = DrapeView()->Scene().GetSize();
    CElementArray* pieces = ActiveDoc()->m_data.GetElementArray();
    const std::vector<std::string> names = {"Front #1", "Shaped back",
                                            "2.Waistband \"wide\" " + std::string(600, 'w')};
    ASSERT_EQ(size_t(pieces->GetSize()), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // The piece clicked alone, then named in Pieces > Piece Properties...
        CDblRect box = pieces->GetAt(int(i))->GetMinMax();
        CPointType middle((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0);
        const platform::Point at = View().WorldDC().IConv(&middle);
        platform::qt::SendMouse(View(), MouseEvent::LDown, at, platform::MK_LBUTTON);
        platform::qt::SendMouse(View(), MouseEvent::LUp, at, 0);
        Pump();
        ASSERT_TRUE(pieces->GetAt(int(i))->GetSelected()) << i;
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(IdcPieceName, names[i].c_str());
            d.GetDlgItem(IdcPieceName)->NotifyParent(platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Pieces", "Piece Properties..."}));
        ASSERT_EQ(std::string(pieces->GetAt(int(i))->GetText(1)), names[i]);
    }
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    const std::string wrl = env.Path("named.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));

    // Another reader: the body's meshes and each piece, at the scene's counts.
    std::vector<std::string> expected;
    for (CObject3d* o : DrapeView()->Scene().objects) {
        std::vector<const CMesh3d*> meshes;
        if (o->GetType() == KIND_CLOTH)
            meshes.assign(static_cast<CCloth3d*>(o)->pieces.begin(), static_cast<CCloth3d*>(o)->pieces.end());
        else
            meshes.push_back(static_cast<const CMesh3d*>(o));
        for (const CMesh3d* m : meshes)
            expected.push_back(std::to_string(m->vertices.GetSize()) + " " +
                               std::to_string(m->faces.GetSize()));
    }
    ASSERT_EQ(expected.size(), size_t(bodyMeshes) + names.size());
    std::vector<std::string> counted;
    std::set<std::string> shapeNames;
    for (const std::string& shape : StrictShapes(wrl)) {
        ASSERT_EQ(shape.find("REFUSED"), std::string::npos) << shape;
        counted.push_back(shape.substr(shape.find(' ') + 1));
        shapeNames.insert(shape.substr(0, shape.find(' ')));
    }
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(shapeNames.size(), expected.size()) << "each mesh under a name of its own";

    // The drape's own reader: every mesh again, the pieces last.
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    ASSERT_EQ(size_t(back.GetSize()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto* m = static_cast<const CMesh3d*>(back.GetAt(int(i)));
        EXPECT_EQ(std::to_string(m->vertices.GetSize()) + " " + std::to_string(m->faces.GetSize()),
                  expected[i])
            << m->name;
    }
}

}  // namespace

namespace {

// A body file refused through 3D > Load Avatar (damaged: a node never closed) leaves the
// body as it was: it stays and counts as the body, Drape drapes the skirt on it and Export
// VRML writes them. The refusal left the old body shown while the drape counted no body:
// Drape did nothing and said nothing, and Export VRML said no file was written.
TEST_F(DrapeControlScenarioTest, ARefusedBodyFileLeavesTheBodyAsItWas)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    const int bodyMeshes = DrapeView()->Scene().GetSize();
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);

    const std::string damaged = env.Path("damaged.wrl");
    env.Write("damaged.wrl", PaddedBody(0).substr(0, PaddedBody(0).rfind('}')));
    AnswerFileDialog(damaged);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Error during reading");
    EXPECT_EQ(DrapeView()->Scene().GetSize() - int(Cloths().size()), bodyMeshes);
    EXPECT_TRUE(DrapeView()->IsSceneLoaded());

    ASSERT_TRUE(Press(32775));
    EXPECT_TRUE(DrapeView()->IsSimulating());
    PumpUntilDraped();
    const std::string wrl = env.Path("after.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    EXPECT_EQ(back.GetSize(), bodyMeshes + ActiveDoc()->m_data.GetElementArray()->GetSize());
}

}  // namespace

namespace {

// The skirt textured with a picture through Pieces > Piece Properties... is exported as a
// file another reader takes whole, each piece naming its picture, and the drape reads it
// back with the picture on each piece: a picture whose name holds a double quote made the
// url end there, and another reader refused the file.
TEST_F(DrapeControlScenarioTest, TexturedPiecesAreExportedWithTheirPicture)
{
    for (const char* picture : {"denim.jpg", "denim \"blue\" \\ 2.jpg"}) {
        SCOPED_TRACE(picture);
        StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_NE(DrapeView(), nullptr);
        const int bodyMeshes = DrapeView()->Scene().GetSize();
        const std::string path = env.Path(picture);
        std::vector<unsigned char> rgb(64 * 64 * 3, 120);
        ASSERT_EQ(WriteJpegFile(path.c_str(), rgb.data(), 64, 64, 1, 90), 1);
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(IdcPieceTexture, path.c_str());
            d.GetDlgItem(IdcPieceTexture)->NotifyParent(platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Pieces", "Piece Properties..."}));
        ASSERT_NE(ActiveDoc()->m_data.GetElementArray()->GetAt(0)->GetImage(), nullptr);
        ASSERT_TRUE(Press(32865));
        ASSERT_EQ(Cloths().size(), 1u);
        const std::string wrl = path + ".wrl";
        AnswerFileDialog(wrl);
        ASSERT_TRUE(Choose({"3D", "Export VRML"}));

        const int pieces = ActiveDoc()->m_data.GetElementArray()->GetSize();
        const std::vector<std::string> shapes = StrictShapes(wrl);
        ASSERT_EQ(shapes.size(), size_t(bodyMeshes + pieces)) << shapes[0];
        CSceneGraph back;
        CVrmlReader reader;
        ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
        ASSERT_EQ(back.GetSize(), bodyMeshes + pieces);
        for (int i = bodyMeshes; i < back.GetSize(); ++i) {
            const auto* m = static_cast<const CMesh3d*>(back.GetAt(i));
            ASSERT_NE(m->texture, nullptr) << m->name;
            EXPECT_EQ(m->texture->fileName, path);
            EXPECT_EQ(m->texture->width, 64);
        }
        Stop();
    }
}

}  // namespace

namespace {

// The padded body with the picture skin.jpg beside it, mapped by its own texture
// coordinates or, without them, by the reader's default.
std::string PicturedBody(bool mapped)
{
    std::string body = PaddedBody(0);
    body.insert(body.find("      }\n      geometry"),
                "        texture ImageTexture {\n          url \"skin.jpg\"\n        }\n");
    if (mapped)
        body.insert(body.find("        coordIndex"),
                    "        texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 ] }\n"
                    "        texCoordIndex [ 0, 1, 2, -1 ]\n");
    return body;
}

// A body with a picture keeps it while cloths come and go: loaded through 3D > Load Avatar,
// then the skirt placed and taken off by 3D > Clear Cloth, the body's
// picture is still the scene's, and Export VRML writes it for the drape to read back. Taking
// the cloths away freed every picture of the scene, the body's too, which the body went on
// showing and the export wrote from freed memory.
TEST_F(DrapeControlScenarioTest, ABodysPictureOutlastsTheCloths)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    std::vector<unsigned char> rgb(64 * 64 * 3, 180);
    ASSERT_EQ(WriteJpegFile(env.Path("skin.jpg").c_str(), rgb.data(), 64, 64, 1, 90), 1);
    env.Write("pictured.wrl", PicturedBody(true));
    AnswerFileDialog(env.Path("pictured.wrl"));
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    const CSceneGraph& scene = DrapeView()->Scene();
    ASSERT_EQ(scene.GetSize(), 1);
    const CTexture* skin = static_cast<const CMesh3d*>(scene.GetAt(0))->texture;
    ASSERT_NE(skin, nullptr);
    EXPECT_GE(scene.textures.Find(const_cast<CTexture*>(skin)), 0) << "the body's picture is the scene's";
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    ASSERT_TRUE(Choose({"3D", "Clear Cloth"}));
    ASSERT_EQ(Cloths().size(), 0u);
    ASSERT_EQ(static_cast<const CMesh3d*>(scene.GetAt(0))->texture, skin);
    ASSERT_GE(scene.textures.Find(const_cast<CTexture*>(skin)), 0) << "the body's picture is the scene's";

    const std::string wrl = env.Path("export.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    EXPECT_EQ(StrictShapes(wrl), std::vector<std::string>{"Torso 3 1"});
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    ASSERT_EQ(back.GetSize(), 1);
    const CTexture* read = static_cast<const CMesh3d*>(back.GetAt(0))->texture;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->fileName, "skin.jpg");
}

}  // namespace

namespace {

// A body whose picture lies beside it, loaded through 3D > Load Avatar and exported by
// 3D > Export VRML into another folder, names the picture so that it is found from the
// exported file's folder: reading the export back there, and loading it as the avatar
// again, shows the picture. The url was written as the body's file gave it ("skin.jpg"),
// which named no file beside the export, and the body came back without its picture.
TEST_F(DrapeControlScenarioTest, AnExportElsewhereKeepsTheBodysPicture)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    std::filesystem::create_directories(env.Path("bodies"));
    std::filesystem::create_directories(env.Path("out/deeper"));
    std::vector<unsigned char> rgb(64 * 64 * 3, 180);
    ASSERT_EQ(WriteJpegFile(env.Path("bodies/skin.jpg").c_str(), rgb.data(), 64, 64, 1, 90), 1);
    env.Write("bodies/pictured.wrl", PicturedBody(true));
    AnswerFileDialog(env.Path("bodies/pictured.wrl"));
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 1);
    ASSERT_NE(static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0))->texture, nullptr);

    for (const char* name : {"bodies/same.wrl", "export.wrl", "out/deeper/export.wrl"}) {
        SCOPED_TRACE(name);
        const std::string wrl = env.Path(name);
        AnswerFileDialog(wrl);
        ASSERT_TRUE(Choose({"3D", "Export VRML"}));
        CSceneGraph back;
        CVrmlReader reader;
        ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
        ASSERT_EQ(back.GetSize(), 1);
        const CTexture* read = static_cast<const CMesh3d*>(back.GetAt(0))->texture;
        ASSERT_NE(read, nullptr) << env.Read(name);
        EXPECT_EQ(read->width, 64);
    }
    EXPECT_NE(env.Read("bodies/same.wrl").find("url \"skin.jpg\""), std::string::npos);

    // The program's own import of the export made elsewhere.
    AnswerFileDialog(env.Path("out/deeper/export.wrl"));
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 1);
    const CTexture* again = static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0))->texture;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, 64);
}

}  // namespace

namespace {

// A body whose picture a drape file brought (the file keeps the picture's bytes, no file of
// it), loaded through 3D > Load Avatar and exported by 3D > Export VRML: the picture is
// written beside the export and named from there, so the export read back, and loaded as
// the avatar again, shows it; a second export to the same place takes the same picture.
// The url was written empty, and the body came back without its picture.
TEST_F(DrapeControlScenarioTest, AnExportWritesThePictureADrapeFileBrought)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    {
        CSceneGraph body;
        drapix_testing::MakeBody(body, 24);
        std::vector<unsigned char> rgb(64 * 64 * 3, 180);
        const std::string jpeg = env.Path("skin.jpg");
        ASSERT_EQ(WriteJpegFile(jpeg.c_str(), rgb.data(), 64, 64, 1, 90), 1);
        auto* skin = new CTexture;
        ASSERT_EQ(skin->ReadJPG(jpeg.c_str()), 1);
        body.textures.Add(skin);
        for (CObject3d* o : body.objects)
            if (o->GetType() == KIND_MESH)
                static_cast<CMesh3d*>(o)->texture = skin;
        ASSERT_EQ(body.SaveDrapeFile(env.Path("pictured.pleq").c_str(), 0), 1);
        std::filesystem::remove(jpeg);
    }
    AnswerFileDialog(env.Path("pictured.pleq"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    const CSceneGraph& scene = DrapeView()->Scene();
    ASSERT_GT(scene.GetSize(), 0);
    ASSERT_NE(static_cast<const CMesh3d*>(scene.GetAt(0))->texture, nullptr);
    const int meshes = scene.GetSize();

    std::filesystem::create_directories(env.Path("out"));
    const std::string wrl = env.Path("out/export.wrl");
    for (int round = 0; round < 2; ++round) {
        AnswerFileDialog(wrl);
        if (round > 0)
            AnswerMessageBox(platform::IDYES);  // replace it
        ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    }
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(env.Path("out")))
        beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"export-picture1.jpg", "export.wrl"}));
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    ASSERT_EQ(back.GetSize(), meshes);
    const CTexture* read = static_cast<const CMesh3d*>(back.GetAt(0))->texture;
    ASSERT_NE(read, nullptr) << env.Read("out/export.wrl").substr(0, 2000);
    EXPECT_EQ(read->width, 64);

    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    const CTexture* again = static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0))->texture;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->width, 64);
}

// Two bodies from two folders, each with its own picture under the same name: loading the
// second through 3D > Load Avatar shows its own picture. The first body's picture, still
// the scene's while the second was read, was taken for it by its name alone.
TEST_F(DrapeControlScenarioTest, ASecondBodyShowsItsOwnPictureOfTheSameName)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    for (const int side : {64, 32}) {
        SCOPED_TRACE(side);
        const std::string folder = "body" + std::to_string(side);
        std::filesystem::create_directories(env.Path(folder));
        std::vector<unsigned char> rgb(size_t(side) * side * 3, 180);
        ASSERT_EQ(WriteJpegFile(env.Path(folder + "/skin.jpg").c_str(), rgb.data(), side, side, 1, 90), 1);
        env.Write(folder + "/pictured.wrl", PicturedBody(true));
        AnswerFileDialog(env.Path(folder + "/pictured.wrl"));
        ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
        ASSERT_EQ(DrapeView()->Scene().GetSize(), 1);
        const CTexture* shown = static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0))->texture;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->width, side);
    }
}

// A style's cloth left linked while another style is placed follows its pieces' picture:
// given the body's own picture through Pieces > Piece Properties..., then another, the
// body keeps showing its picture as one of the scene's. Letting go of the pieces' picture
// took the body's out of the scene's pictures while the body still showed it.
TEST_F(DrapeControlScenarioTest, ALinkedClothLetsGoOfTheBodysPictureWithoutTakingIt)
{
    const std::string first = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    const std::string second = CopyOfSource("samples/styles/skirt.cus", "skirt2.cus");
    StartWithBody(first);
    ASSERT_NE(DrapeView(), nullptr);
    std::vector<unsigned char> rgb(64 * 64 * 3, 180);
    for (const char* name : {"skin.jpg", "linen.jpg"})
        ASSERT_EQ(WriteJpegFile(env.Path(name).c_str(), rgb.data(), 64, 64, 1, 90), 1);
    std::string body = PicturedBody(true);
    body.replace(body.find("url \"skin.jpg\""), 15, "url \"" + env.Path("skin.jpg") + "\"");
    env.Write("pictured.wrl", body);
    AnswerFileDialog(env.Path("pictured.wrl"));
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    const CSceneGraph& scene = DrapeView()->Scene();
    ASSERT_EQ(scene.GetSize(), 1);
    const CTexture* skin = static_cast<const CMesh3d*>(scene.GetAt(0))->texture;
    ASSERT_NE(skin, nullptr);
    CAllData* firstData = &ActiveDoc()->m_data;
    ASSERT_TRUE(Press(32865));
    ASSERT_TRUE(OpenThroughMenu(second));
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 2u);
    CCloth3d* linked = nullptr;
    for (CCloth3d* c : Cloths())
        if (c->document == firstData)
            linked = c;
    ASSERT_NE(linked, nullptr);
    main->ActivateChild(main->Children().front().get());
    ASSERT_EQ(&ActiveDoc()->m_data, firstData);
    auto picture = [&](const char* name) {
        ASSERT_TRUE(Choose({"Edit", "Select All"}));
        AnswerDialog([&](platform::Dialog& d) {
            d.SetDlgItemText(IdcPieceTexture, env.Path(name).c_str());
            d.GetDlgItem(IdcPieceTexture)->NotifyParent(platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_TRUE(Choose({"Pieces", "Piece Properties..."}));
        Pump();
    };
    picture("skin.jpg");
    ASSERT_EQ(linked->pieces[0]->texture, skin);
    picture("linen.jpg");
    ASSERT_NE(linked->pieces[0]->texture, nullptr);
    EXPECT_EQ(linked->pieces[0]->texture->fileName, env.Path("linen.jpg"));
    EXPECT_EQ(static_cast<const CMesh3d*>(scene.GetAt(0))->texture, skin);
    EXPECT_GE(scene.textures.Find(const_cast<CTexture*>(skin)), 0) << "the body's picture is the scene's";
}

// A body from another program whose picture is mapped by the reader's default (an
// ImageTexture, no texture coordinates), loaded through 3D > Load Avatar, is exported with
// the placed skirt as a file another reader takes whole and the drape reads back: texture
// indices were written into an empty list of texture points, and the drape refused its own
// file ("Error during reading").
TEST_F(DrapeControlScenarioTest, ABodyPicturedByDefaultIsExportedReadably)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    std::vector<unsigned char> rgb(64 * 64 * 3, 180);
    ASSERT_EQ(WriteJpegFile(env.Path("skin.jpg").c_str(), rgb.data(), 64, 64, 1, 90), 1);
    env.Write("pictured.wrl", PicturedBody(false));
    AnswerFileDialog(env.Path("pictured.wrl"));
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 1);
    ASSERT_NE(static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0))->texture, nullptr);
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    const std::string wrl = env.Path("export.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));

    const int pieces = ActiveDoc()->m_data.GetElementArray()->GetSize();
    const std::vector<std::string> shapes = StrictShapes(wrl);
    ASSERT_EQ(shapes.size(), size_t(1 + pieces)) << ::testing::PrintToString(shapes);
    EXPECT_EQ(shapes[0], "Torso 3 1");
    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(wrl.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    ASSERT_EQ(back.GetSize(), 1 + pieces);
    EXPECT_NE(static_cast<const CMesh3d*>(back.GetAt(0))->texture, nullptr) << "the body keeps its picture";
}

}  // namespace

namespace {

// A drape gone astray (a bend constant of 1e30 typed into Pieces > Piece Properties..., which
// has no range, throws the cloth's points off to no number) is told when the drape ends, and
// is not exported as a file: the control says which piece holds a point that is not a
// number, and no file is written. The drape ended without a word, and the file was written
// with "-nan" for coordinates, a file no reader takes.
TEST_F(DrapeControlScenarioTest, ADrapeGoneAstrayIsNotExported)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(IdcPieceBend, "1e30");
        d.GetDlgItem(IdcPieceBend)->NotifyParent(platform::EN_CHANGE);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(Choose({"Pieces", "Piece Properties..."}));
    // The drape tells at its end that it went astray (it ended as if draped, its cloth gone).
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Press(32775));
    PumpUntilDraped();
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText().rfind("The drape went astray: ", 0), 0u)
        << platform::qt::AnsweredMessageBoxText();
    ASSERT_EQ(Cloths().size(), 1u);

    const std::string wrl = env.Path("astray.wrl");
    AnswerFileDialog(wrl);
    AnswerMessageBox(platform::IDOK);
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    const std::string told = platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(told.rfind("The VRML file " + wrl + " could not be written: the piece \"", 0), 0u) << told;
    EXPECT_NE(told.find("\" holds a point that is not a number."), std::string::npos) << told;
    EXPECT_EQ(platform::qt::PendingAnswers(), 1) << "one message";
    platform::qt::ClearAnswers();
    EXPECT_FALSE(std::filesystem::exists(wrl));
}

}  // namespace

namespace {

// A file 3D > Load Avatar cannot take as a body, and that no reader told of, is told, naming
// the file and why; the body stays. Such a file was passed over without a word, as if the
// command had done nothing.
TEST_F(DrapeControlScenarioTest, ABodyFileThatIsNotReadIsTold)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    const int bodyMeshes = DrapeView()->Scene().GetSize();
    env.Write("body.obj", "v 0 0 0\n");
    env.Write("notes.wrl", "a body, one day\n");
    const struct {
        std::string file, cause;
    } cases[] = {
        {"body.obj", "it is neither a drape file (.pleq) nor a VRML file (.wrl)"},
        {"missing.wrl", "it does not exist"},
        {"notes.wrl", "its first line names no VRML version (#VRML V1.0 or #VRML V2.0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        AnswerFileDialog(env.Path(c.file));
        AnswerMessageBox(platform::IDOK);
        ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
        EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
                  "The body " + env.Path(c.file) + " was not loaded: " + c.cause + ".");
        EXPECT_EQ(DrapeView()->Scene().GetSize(), bodyMeshes);
        EXPECT_TRUE(DrapeView()->IsSceneLoaded());
    }
}

}  // namespace

namespace {

// A VRML file that holds no mesh the drape takes (its shape unnamed) chosen in 3D > Load
// Avatar with no body yet is told as it is over a body ("This scene does not contain
// meshes"), and is not kept as the body to start with: it was taken without a word, the view
// left empty, and the program opened it again at every start.
TEST_F(DrapeControlScenarioTest, ABodyFileWithoutAMeshIsToldWithoutABody)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 0);
    std::string unnamed = PaddedBody(0);
    unnamed.replace(unnamed.find("DEF Torso Transform"), 19, "Transform");
    unnamed.replace(unnamed.find("DEF Torso IndexedFaceSet"), 24, "IndexedFaceSet");
    env.Write("unnamed.wrl", unnamed);
    AnswerFileDialog(env.Path("unnamed.wrl"));
    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "This scene does not contain meshes");
    EXPECT_FALSE(DrapeView()->IsSceneLoaded());
    EXPECT_EQ(CMeshViewX::StoredBodyPath(), "");
}

}  // namespace

namespace {

// A drape file holding a body and a draped cloth, chosen in 3D > Load Avatar, comes in with
// its cloth: the cloths in the scene before go, the file's stays.
TEST_F(DrapeControlScenarioTest, ADrapeFileComesInWithItsCloth)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    const int bodyMeshes = DrapeView()->Scene().GetSize();
    ASSERT_TRUE(Press(32775));
    PumpUntilDraped();
    ASSERT_EQ(Cloths().size(), 1u);
    const std::string scene = env.Path("draped.pleq");
    ASSERT_EQ(DrapeView()->SaveScene(scene.c_str()), 1);
    AnswerFileDialog(scene);
    AnswerMessageBox(platform::IDOK);  // the scene in the view is replaced
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    platform::qt::ClearAnswers();
    ASSERT_EQ(Cloths().size(), 1u) << "the file's cloth";
    EXPECT_EQ(DrapeView()->Scene().GetSize(), bodyMeshes + 1);
    EXPECT_TRUE(DrapeView()->IsSceneLoaded());
}

}  // namespace

namespace {

// In a locale with a decimal comma a VRML body loads through 3D > Load Avatar at its
// decimals and the drape's export writes its numbers with points, a file another reader
// takes whole: the body's points were read up to their decimal point (the body had no
// point at all and was not loaded), and the export wrote "0,5" for 0.5.
TEST_F(DrapeControlScenarioTest, VrmlNumbersAreTheSameInACommaLocale)
{
    const tailoratest::CommaLocale comma;
    TAILORA_NEED_COMMA_LOCALE(comma);
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    std::string body = PaddedBody(0);
    body.replace(body.find("40 0 0, 0 120 0"), 15, "40.5 0 0, 0 120.25 0");
    env.Write("decimals.wrl", body);
    AnswerFileDialog(env.Path("decimals.wrl"));
    ASSERT_TRUE(Choose({"3D", "Load Avatar"}));
    ASSERT_EQ(DrapeView()->Scene().GetSize(), 1);
    const auto* torso = static_cast<const CMesh3d*>(DrapeView()->Scene().GetAt(0));
    ASSERT_EQ(torso->vertices.GetSize(), 3);
    EXPECT_FLOAT_EQ(torso->vertices[1]->x - torso->vertices[0]->x, 40.5f);
    EXPECT_FLOAT_EQ(torso->vertices[2]->y - torso->vertices[0]->y, 120.25f);
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    const std::string wrl = env.Path("comma.wrl");
    AnswerFileDialog(wrl);
    ASSERT_TRUE(Choose({"3D", "Export VRML"}));
    const int pieces = ActiveDoc()->m_data.GetElementArray()->GetSize();
    const std::vector<std::string> shapes = StrictShapes(wrl);
    ASSERT_EQ(shapes.size(), size_t(1 + pieces)) << ::testing::PrintToString(shapes);
    EXPECT_EQ(shapes[0], "Torso 3 1");
}

}  // namespace

namespace {

class DrapePlacingScenarioTest : public DrapeControlScenarioTest {
protected:
    // The drape bar in front, as a person sees the cloth; Ctrl-clicks across the drape view
    // until one picks a piece of the cloth: the point it was picked at ({-1, -1} if none).
    platform::Point PickAPiece()
    {
        EXPECT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
        EXPECT_TRUE(Choose({"View", "Bars", "Drape Bar"}));
        Pump();
        CMeshViewX& view = *DrapeView();
        const platform::Rect r = view.GetClientRect();
        for (int y = r.Height() / 8; y < r.Height(); y += r.Height() / 16)
            for (int x = r.Width() / 8; x < r.Width(); x += r.Width() / 16) {
                platform::qt::SendMouse(view, MouseEvent::LDown, {x, y},
                                        platform::MK_LBUTTON | platform::MK_CONTROL);
                platform::qt::SendMouse(view, MouseEvent::LUp, {x, y}, 0);
                if (view.PickedObject() != nullptr)
                    return {x, y};
            }
        return {-1, -1};
    }
    // A drag in the drape view from at with the buttons held (Ctrl with them), in three moves.
    void DragInDrapeView(platform::Point at, unsigned buttons)
    {
        CMeshViewX& view = *DrapeView();
        const unsigned keys = buttons | platform::MK_CONTROL;
        if (buttons & platform::MK_LBUTTON)
            platform::qt::SendMouse(view, MouseEvent::LDown, at, keys);
        if (buttons & platform::MK_RBUTTON)
            platform::qt::SendMouse(view, MouseEvent::RDown, at, keys);
        for (int step = 1; step <= 3; ++step)
            platform::qt::SendMouse(view, MouseEvent::Move, {at.x + 8 * step, at.y + 8 * step}, buttons);
        platform::qt::SendMouse(view, (buttons & platform::MK_LBUTTON) ? MouseEvent::LUp : MouseEvent::RUp,
                                {at.x + 24, at.y + 24}, 0);
        Pump();
    }
    // The style as File > Save writes it.
    std::string Saved()
    {
        EXPECT_TRUE(Choose({"File", "Save"}));
        return env.Read("skirt.cus");
    }
    // Where the placed cloth's pieces stand: each vertex of each piece through its placement.
    std::vector<CVectorT> PlacedPoints()
    {
        std::vector<CVectorT> out;
        for (CMesh3d* p : Cloths().at(0)->pieces)
            for (CVertex3d* v : p->vertices) {
                CVectorT q(v->x, v->y, v->z, 1.0);
                p->placement.TransformVec(q);
                out.push_back(q);
            }
        return out;
    }
    static ::testing::AssertionResult SamePoints(const std::vector<CVectorT>& a,
                                                 const std::vector<CVectorT>& b)
    {
        if (a.size() != b.size())
            return ::testing::AssertionFailure() << a.size() << " points against " << b.size();
        for (size_t k = 0; k < a.size(); ++k)
            if (std::hypot(a[k].x - b[k].x, a[k].y - b[k].y, a[k].z - b[k].z) > 1e-3)
                return ::testing::AssertionFailure()
                       << "point " << k << " at " << a[k].x << "," << a[k].y << "," << a[k].z << " against "
                       << b[k].x << "," << b[k].y << "," << b[k].z;
        return ::testing::AssertionSuccess();
    }
};

// While placing, Ctrl-clicks across the drape view pick a piece of the cloth, each pick
// after the first too (the second pick drew lists compiled under the first and crashed).
TEST_F(DrapePlacingScenarioTest, CtrlClicksAcrossTheViewPickAPieceOfTheCloth)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_TRUE(Press(32865));
    ASSERT_EQ(Cloths().size(), 1u);
    const platform::Point at = PickAPiece();
    ASSERT_GE(at.x, 0) << "no piece of the cloth under the view's points";
    auto* picked = dynamic_cast<CMesh3d*>(DrapeView()->PickedObject());
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->IsSelected());
    // The same point picks the same piece again.
    platform::qt::SendMouse(*DrapeView(), MouseEvent::LDown, at, platform::MK_LBUTTON | platform::MK_CONTROL);
    platform::qt::SendMouse(*DrapeView(), MouseEvent::LUp, at, 0);
    EXPECT_EQ(DrapeView()->PickedObject(), picked);
    EXPECT_TRUE(picked->IsSelected());
}

// The pieces moved in the drape view while placing: one drag (button down to up) is one
// undo step. Edit > Undo gives the placements back, in the saved file and on the placed
// cloth, and leaves the edit before the drag; Redo brings the drag again. (The drag made no
// step: Undo took back the edit before it, and the drag with it.)
TEST_F(DrapePlacingScenarioTest, ADragInTheDrapeViewIsOneUndoStep)
{
    struct Case {
        const char* what;
        unsigned buttons;  // the buttons held through the drag
    };
    const std::vector<Case> cases = {
        {"moved across", platform::MK_LBUTTON},
        {"moved to the back", platform::MK_RBUTTON},
        {"turned", platform::MK_LBUTTON | platform::MK_RBUTTON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_NE(DrapeView(), nullptr);
        ASSERT_TRUE(Press(32865));
        ASSERT_EQ(Cloths().size(), 1u);
        // The step before: a piece moved in the style's view.
        DragFirstPiece();
        const std::string before = Saved();
        const std::vector<CVectorT> placedBefore = PlacedPoints();
        const platform::Point at = PickAPiece();
        ASSERT_GE(at.x, 0) << "no piece of the cloth under the view's points";
        Pump();
        const platform::Bitmap shownBefore = GrabWidgetOf(*DrapeView());
        DragInDrapeView(at, c.buttons);
        EXPECT_TRUE(ActiveDoc()->IsModified());
        EXPECT_NE(GrabWidgetOf(*DrapeView()).pixels, shownBefore.pixels) << "the drag shows in the view";
        const std::vector<CVectorT> placedDragged = PlacedPoints();
        const std::string dragged = Saved();
        ASSERT_FALSE(renderix::testing::SameStream(dragged, before)) << "the drag moved nothing";
        ASSERT_TRUE(Choose({"Edit", "Undo"}));
        EXPECT_TRUE(renderix::testing::SameStream(Saved(), before)) << "Undo takes back the drag alone";
        EXPECT_TRUE(SamePoints(PlacedPoints(), placedBefore)) << "the cloth stands as before the drag";
        ASSERT_TRUE(Choose({"Edit", "Redo"}));
        EXPECT_TRUE(renderix::testing::SameStream(Saved(), dragged));
        const std::vector<CVectorT> redone = PlacedPoints();
        EXPECT_TRUE(SamePoints(redone, placedDragged))
            << "made again from the style, the cloth stands where the drag left it";
        Stop();
        // The cloth stands as the dragged style, opened and placed afresh, places it.
        env.Write("dragged.cus", dragged);
        StartWithBody(env.Path("dragged.cus"));
        ASSERT_TRUE(Press(32865));
        EXPECT_TRUE(SamePoints(PlacedPoints(), redone)) << "the cloth stands as the style places it";
        Stop();
    }
}

// Home in the drape view while placing turns the selected pieces back to their own turn:
// one undo step, which Undo takes back alone.
TEST_F(DrapePlacingScenarioTest, HomeAfterATurnIsOneUndoStep)
{
    StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_NE(DrapeView(), nullptr);
    ASSERT_TRUE(Press(32865));
    const platform::Point at = PickAPiece();
    ASSERT_GE(at.x, 0) << "no piece of the cloth under the view's points";
    DragInDrapeView(at, platform::MK_LBUTTON | platform::MK_RBUTTON);
    const std::string turned = Saved();
    ASSERT_TRUE(KeyTo(tailora::GetDrape()->Control().ControlWindow(), 0x24));
    const std::vector<CVectorT> placedHome = PlacedPoints();
    const std::string home = Saved();
    ASSERT_FALSE(renderix::testing::SameStream(home, turned)) << "Home turned nothing back";
    ASSERT_TRUE(Choose({"Edit", "Undo"}));
    EXPECT_TRUE(renderix::testing::SameStream(Saved(), turned)) << "Undo takes back Home alone";
    ASSERT_TRUE(Choose({"Edit", "Redo"}));
    EXPECT_TRUE(renderix::testing::SameStream(Saved(), home));
    EXPECT_TRUE(SamePoints(PlacedPoints(), placedHome))
        << "made again from the style, the cloth stands as Home left it";
}

// A drape snapshot that cannot be written says which picture and why, and leaves the
// picture there as it was: a folder that is not there, a full disk.
TEST_F(DrapeControlScenarioTest, ASnapshotThatCannotBeWrittenSaysWhy)
{
    struct Case {
        const char* what;
        const char* name;
        bool fullDisk;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"a folder that is not there", "gone/drape.jpg", false, "does not exist"},
        {"a full disk", "drape.jpg", true, "the file would be larger than the file-size limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithBody(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
        ASSERT_NE(DrapeView(), nullptr);
        ASSERT_TRUE(Press(32865));
        const std::string jpeg = env.Path(c.name);
        if (!c.fullDisk)
            std::filesystem::remove_all(env.Path("gone"));
        else
            env.Write(c.name, "the old picture");
        AnswerFileDialog(jpeg);
        if (c.fullDisk)
            AnswerMessageBox(platform::IDYES);  // the picture there is replaced
        AnswerMessageBox(platform::IDOK);
        {
            std::optional<platform::testing::FileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(300);
            EXPECT_TRUE(main->OnCommand(32873, 0));
            Pump();
        }
        const std::string told = platform::qt::AnsweredMessageBoxText();
        EXPECT_NE(told.find(jpeg), std::string::npos) << told;
        EXPECT_NE(told.find(c.why), std::string::npos) << told;
        if (c.fullDisk)
            EXPECT_EQ(env.Read(c.name), "the old picture");
        else
            EXPECT_FALSE(std::filesystem::exists(env.Path("gone")));
        Stop();
    }
}

}  // namespace

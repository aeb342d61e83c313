// The drape view as a user works it: the mouse moves the camera, auto-rotate turns it on
// its timer, a Ctrl click picks a piece that a drag then moves in locate mode, the
// display switches change the picture, the refined redraw and the snapshot, a run
// painted from the cloth's finished frames.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "datrix/ImageFile.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/tests/DrapixViewFixture.h"
#include "platform/process.h"
#include "platform/testing/Oracle.h"

namespace {

using drapix_testing::kViewBackground;
using drapix_testing::PixelsOtherThan;
using drapix_testing::ViewFixture;
using platform::MouseEvent;

void Mouse(CMeshViewX& v, MouseEvent::Kind kind, int x, int y, unsigned flags = 0)
{
    MouseEvent e;
    e.kind = kind;
    e.pt = {x, y};
    e.flags = flags;
    v.OnMouse(e);
}

TEST(DrapixViewTest, TheMouseMovesTheCameraAndZoomAllPutsItBack)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    EXPECT_EQ(v.IsSceneLoaded(), 1) << "the stored body loads at creation";
    struct Case {
        const char* what;
        float startZ;
        bool left, right;
        int dx, dy;  // the pointer's move
        float tx, ty, tz, rx, ry;
    };
    // One pixel with both buttons pans 0.5 x the speed: 0.36 at T.z = -240, 1.0 at |T.z| <= 1.
    const Case cases[] = {
        {"pan far", -240.0f, true, true, -1, 0, -0.18f, 0.0f, -240.0f, 20.0f, -20.0f},
        {"pan near", -1.0f, true, true, -1, 0, -0.5f, 0.0f, -1.0f, 20.0f, -20.0f},
        {"pan up", -240.0f, true, true, 0, 2, 0.0f, -0.36f, -240.0f, 20.0f, -20.0f},
        {"turn", -240.0f, true, false, -10, 5, 0.0f, 0.0f, -240.0f, 22.0f, -24.0f},
        {"zoom", -240.0f, false, true, 0, -8, 0.0f, 0.0f, -236.0f, 20.0f, -20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.ZoomAll();
        if (c.startZ != -240.0f)
            v.ZoomIn((c.startZ + 240.0f) / 0.36f);
        ASSERT_NEAR(v.Camera().translation.z, c.startZ, 1e-3);
        if (c.left)
            Mouse(v, MouseEvent::LDown, 50, 50, platform::MK_LBUTTON);
        if (c.right)
            Mouse(v, MouseEvent::RDown, 50, 50, platform::MK_RBUTTON);
        Mouse(v, MouseEvent::Move, 50 + c.dx, 50 + c.dy);
        Mouse(v, MouseEvent::LUp, 50 + c.dx, 50 + c.dy);
        EXPECT_NEAR(v.Camera().translation.x, c.tx, 1e-4);
        EXPECT_NEAR(v.Camera().translation.y, c.ty, 1e-4);
        EXPECT_NEAR(v.Camera().translation.z, c.tz, 1e-3);
        EXPECT_NEAR(v.Camera().rotation.x, c.rx, 1e-4);
        EXPECT_NEAR(v.Camera().rotation.y, c.ry, 1e-4);
    }
    // A move with no button does nothing; Zoom All restores the start exactly.
    Mouse(v, MouseEvent::Move, 90, 10);
    v.RotateY(30.0);
    v.ZoomOut(100.0);
    v.ZoomAll();
    EXPECT_EQ(v.Camera().translation.x, 0.0f);
    EXPECT_EQ(v.Camera().translation.y, 0.0f);
    EXPECT_EQ(v.Camera().translation.z, -240.0f);
    EXPECT_EQ(v.Camera().rotation.x, 20.0f);
    EXPECT_EQ(v.Camera().rotation.y, -20.0f);
    EXPECT_EQ(v.Camera().rotation.z, 0.0f);
    EXPECT_EQ(v.Camera().scale.x, 1.0f);
}

TEST(DrapixViewTest, AutoRotateTurnsTheCameraOnItsTimerUntilTheUserActs)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    v.ZoomAll();
    ASSERT_EQ(v.AutoRotate(), 1);
    EXPECT_EQ(v.IsAutoRotating(), 1);
    EXPECT_EQ(platform::headless::RunningTimers(), 1);
    const platform::Bitmap before = f.Paint();
    for (int tick = 0; tick < 3; ++tick)
        platform::headless::FireTimers();
    EXPECT_FLOAT_EQ(v.Camera().rotation.y, -29.0f);
    EXPECT_NE(f.Paint().pixels, before.pixels) << "the turned body is drawn";
    // A press stops it; the second switch stops it too.
    Mouse(v, MouseEvent::LDown, 10, 10, platform::MK_LBUTTON);
    Mouse(v, MouseEvent::LUp, 10, 10);
    EXPECT_EQ(v.IsAutoRotating(), 0);
    EXPECT_EQ(platform::headless::RunningTimers(), 0);
    platform::headless::FireTimers();
    EXPECT_FLOAT_EQ(v.Camera().rotation.y, -29.0f);
    v.AutoRotate();
    v.AutoRotate();
    EXPECT_EQ(platform::headless::RunningTimers(), 0);
}

// The window point of a piece's middle as the view's camera shows it.
platform::Point ScreenPointOf(const CMeshViewX& v, const CMesh3d& piece, int width, int height)
{
    CVector3d lo, hi;
    piece.GetBounds(lo, hi, 1);
    const CTransformFields& c = v.Camera();
    const CVector3d& t = v.Scene().transform.translation;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, double(width) / height, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(c.translation.x, c.translation.y, c.translation.z);
    glRotatef(c.rotation.x, 1, 0, 0);
    glRotatef(c.rotation.y, 0, 1, 0);
    glRotatef(c.rotation.z, 0, 0, 1);
    glTranslatef(t.x, t.y, t.z);
    double mv[16], pr[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    const int vp[4] = {0, 0, width, height};
    double wx, wy, wz;
    gluProject((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, hi.z, mv, pr, vp, &wx, &wy, &wz);
    return {int(std::lround(wx)), height - int(std::lround(wy))};
}

TEST(DrapixViewTest, ACtrlClickPicksAPieceThatADragMovesInLocateMode)
{
    ViewFixture f(300, 400);
    CMeshViewX& v = *f.view;
    std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
    tube->SetPath(CGenString(f.style.c_str()));
    ASSERT_EQ(v.LocateCloth(tube.get()), 1);
    EXPECT_EQ(v.IsLocateMode(), 1);
    CCloth3d* cloth = v.Scene().FindCloth();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->document, tube.get());
    v.ZoomAll();
    // The front piece faces the camera turned to 0, 0.
    v.RotateY(-60.0);
    ASSERT_TRUE(v.MakeCurrent());
    CMesh3d* front = nullptr;
    for (CMesh3d* p : cloth->pieces) {
        CVector3d lo, hi;
        p->GetBounds(lo, hi, 1);
        if (!front || hi.z > 0)
            front = p;
    }
    ASSERT_NE(front, nullptr);
    const platform::Point at = ScreenPointOf(v, *front, 300, 400);
    Mouse(v, MouseEvent::LDown, at.x, at.y, platform::MK_LBUTTON | platform::MK_CONTROL);
    ASSERT_NE(v.PickedObject(), nullptr) << "nothing picked at " << at.x << ", " << at.y;
    EXPECT_EQ(v.CursorId(), kDrapeCursorPicked);
    auto* picked = static_cast<CMesh3d*>(v.PickedObject());
    EXPECT_TRUE(picked->IsSelected());
    const CTransformFields camera = v.Camera();
    const CVectorT before = picked->placement.GetTrnsV();
    Mouse(v, MouseEvent::Move, at.x + 20, at.y);
    Mouse(v, MouseEvent::LUp, at.x + 20, at.y);
    // The piece moved (along the scene's x, turned back by the camera), the camera did not.
    const CVectorT after = picked->placement.GetTrnsV();
    EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 5.0);
    EXPECT_EQ(v.Camera().rotation.y, camera.rotation.y);
    // Outside locate mode the same drag turns the camera.
    ASSERT_EQ(v.LocateCloth(nullptr), 1);
    EXPECT_EQ(v.IsLocateMode(), 0);
    EXPECT_EQ(cloth->document, tube.get()) << "linked until its document disconnects";
    Mouse(v, MouseEvent::LDown, at.x, at.y, platform::MK_LBUTTON);
    EXPECT_EQ(v.PickedObject(), nullptr);
    EXPECT_EQ(v.CursorId(), kDrapeCursorRotate);
    Mouse(v, MouseEvent::Move, at.x + 20, at.y);
    Mouse(v, MouseEvent::LUp, at.x + 20, at.y);
    EXPECT_NEAR(v.Camera().rotation.y, camera.rotation.y + 8.0f, 1e-4);
}

TEST(DrapixViewTest, TheDisplaySwitchesChangeThePicture)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    f.LoadStyle();
    v.ZoomAll();
    const platform::Bitmap plain = f.Paint();
    EXPECT_GT(PixelsOtherThan(plain, kViewBackground), plain.pixels.size() / 10);
    struct Case {
        const char* what;
        int (CMeshViewX::*toggle)();
        int flag;
    };
    const Case cases[] = {
        {"wire frame", &CMeshViewX::WireFrame, kDisplayWire},
        {"springs", &CMeshViewX::DrawSprings, 1},
        {"smooth", &CMeshViewX::Smooth, kDisplaySmooth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int flags = v.Scene().displayFlags;
        ASSERT_EQ((v.*c.toggle)(), 1);
        EXPECT_NE(v.Scene().displayFlags & c.flag, flags & c.flag);
        EXPECT_NE(f.Paint().pixels, plain.pixels);
        (v.*c.toggle)();
        EXPECT_EQ(v.Scene().displayFlags & c.flag, flags & c.flag);
    }
    // In locate mode the springs stay hidden.
    std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
    v.LocateCloth(tube.get());
    ASSERT_EQ(v.Scene().displayFlags & 1, 0);
    EXPECT_EQ(v.DrawSprings(), 0);
    EXPECT_EQ(v.Scene().displayFlags & 1, 0);
    v.LocateCloth(nullptr);
}

// Pixels whose colour lies strictly between the background and something else: the
// softened edges of an antialiased picture.
size_t Blended(const platform::Bitmap& b)
{
    std::map<uint32_t, size_t> counts;
    for (uint32_t p : b.pixels)
        ++counts[p & 0xFFFFFF];
    return counts.size();
}

TEST(DrapixViewTest, TheRefinedRedrawShowsTheSoftenedPictureUnlessBroken)
{
    ViewFixture f(200, 240);
    CMeshViewX& v = *f.view;
    v.ZoomAll();
    const platform::Bitmap plain = f.Paint();
    const int paints = v.Paints();
    // A break waiting in the queue ends it before the picture is shown.
    v.PostDrapeMessage(WM_DRAPE_BREAKREFINE);
    v.RefinedRedraw();
    EXPECT_EQ(v.IsRefining(), 0);
    platform::RecordingDC dc;
    v.OnPaint(dc);
    EXPECT_EQ(v.LastFrame().pixels, plain.pixels);
    // Unbroken: the 8 passes shown at once, with more shades at the edges than one pass.
    v.PostDrapeMessage(WM_DRAPE_REFINE);
    platform::RunUiThreadTasks();
    EXPECT_EQ(v.IsRefining(), 0);
    const int painted = v.Paints();
    v.OnPaint(dc);
    EXPECT_EQ(v.Paints(), painted) << "the refined picture is shown, not drawn again";
    const platform::Bitmap refined = v.LastFrame();
    ASSERT_EQ(refined.width, 200);
    ASSERT_EQ(refined.height, 240);
    EXPECT_GT(Blended(refined), Blended(plain));
    EXPECT_GT(paints, 0);
    // A camera move draws anew.
    v.RotateY(3.0);
    v.OnPaint(dc);
    EXPECT_GT(v.Paints(), painted);
}

TEST(DrapixViewTest, GetPrevRendersAtTheImageSizeUnderTheChosenJpegName)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    v.ZoomAll();
    CImageFile image;
    // The size the host asks for: 101 x 77 (3 x 101 bytes a row, no multiple of 4).
    std::vector<unsigned char> blank(101 * 77 * 3, 0);
    ASSERT_EQ(image.SetRGBData(blank.data(), 101, 77), 1);
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    EXPECT_EQ(v.GetPrev(&image), 0);
    EXPECT_TRUE(image.GetName().IsEmpty());
    const std::string chosen = f.env.Path("front");
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& fd = static_cast<platform::FileDialog&>(d);
        fd.SetControlText(platform::kFileNameField, chosen);
        fd.UserConfirm();
    });
    ASSERT_EQ(v.GetPrev(&image), 1);
    EXPECT_EQ(std::string(image.GetName()), chosen + ".jpg");
    ASSERT_EQ(image.GetWidth(), 101);
    ASSERT_EQ(image.GetHeight(), 77);
    // The corner is the background, the middle the body.
    const unsigned char* rgb = image.GetData();
    EXPECT_NEAR(rgb[0], 243, 2);
    EXPECT_NEAR(rgb[1], 233, 2);
    size_t body = 0;
    for (size_t i = 0; i < size_t(101 * 77); ++i)
        body += std::abs(rgb[i * 3] - 243) + std::abs(rgb[i * 3 + 2] - 217) > 30;
    EXPECT_GT(body, size_t(101 * 77 / 20));
    // The host writes the JPEG; djpeg reads it back at that size.
    ASSERT_EQ(image.RGBToJpeg(std::string(image.GetName()).c_str()), 1);
    if (platform::RunAndWait({"sh", "-c", "command -v djpeg > /dev/null"}) != 0)
        ORACLE_MISSING(
            "djpeg is not installed (Debian package libjpeg-turbo-progs): the JPEG is not read back");
    const std::string ppm = f.env.Path("front.ppm");
    ASSERT_EQ(platform::RunAndWait({"sh", "-c", "djpeg -pnm '" + chosen + ".jpg' > '" + ppm + "'"}), 0);
    FILE* in = std::fopen(ppm.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    int w = 0, h = 0;
    EXPECT_EQ(std::fscanf(in, "P6 %d %d", &w, &h), 2);
    std::fclose(in);
    EXPECT_EQ(w, 101);
    EXPECT_EQ(h, 77);
}

TEST(DrapixViewTest, ARunIsPaintedFromTheClothsFinishedFrames)
{
    ViewFixture f;
    CMeshViewX& v = *f.view;
    f.LoadStyle();
    v.ZoomAll();
    const platform::Bitmap start = f.Paint();
    std::vector<int> paintedFrames;
    CCloth3d* cloth = v.Scene().FindCloth();
    ASSERT_EQ(v.Simulate(), 1);
    platform::RunUiThreadTasks();  // the toggle
    ASSERT_EQ(v.IsSimulating(), 1);
    EXPECT_EQ(v.Scene().drawnApart, cloth) << "the paint keeps off the vertices the run moves";
    // Paints while the run goes on draw the cloth from the frames it published.
    for (int i = 0; i < 5 && v.IsSimulating(); ++i) {
        const platform::Bitmap& frame = f.Paint();
        EXPECT_GT(PixelsOtherThan(frame, kViewBackground), frame.pixels.size() / 10);
        platform::RunUiThreadTasks();
    }
    // Closing during the run is refused with a message.
    if (v.IsSimulating()) {
        EXPECT_FALSE(v.CloseView());
        ASSERT_FALSE(platform::headless::MessageBoxes().empty());
        EXPECT_EQ(platform::headless::MessageBoxes().back().text, "Stop Simulation befor closing window");
        EXPECT_TRUE(v.IsWindow());
    }
    f.UntilSimulationEnds();
    EXPECT_EQ(v.IsSimulating(), 0);
    EXPECT_EQ(v.Scene().drawnApart, nullptr);
    EXPECT_EQ(v.Scene().displayFlags & 0x600, 0x600);
    EXPECT_NE(f.Paint().pixels, start.pixels) << "the draped cloth differs from its start";
    EXPECT_TRUE(v.CloseView());
    EXPECT_FALSE(v.IsWindow());
}

}  // namespace

// The drape view's window: creation, camera, mouse, timer, painting, the refined
// redraw, the snapshot and the simulation's start and end.
#include "drapix/view/DrapixView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "datrix/ImageFile.h"
#include "drapix/cloth/DrapeThread.h"
#include "drapix/cloth/Mesh3d.h"
#include "drapix/cloth/PieceConverter.h"
#include "drapix/scene/RenderGl.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/view/Snapshot.h"
#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "platform/StateReset.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/uithread.h"
#include "resources/drapix_res/drapix_res.h"

namespace {

constexpr double kPi = 3.14159265359;

// The refinement-running flag is one for every view: one refined redraw at a time. A
// view that went while refining must not keep the next run's views from refining.
int g_refining = 0;
// One flag serves the whole process, so a break or a repaint in one view also ends a refinement
// that another view has under way.
void ResetRefining() { g_refining = 0; }
VELMORA_STATE_RESET(Tools, ResetRefining);

// The body this run loaded whose path the settings could not keep, with the settings file
// that refused it: it serves the run's later starts of a view with those settings, as a
// stored path would, instead of another download.
struct UnkeptBody {
    std::string settings, path;
};
UnkeptBody g_unkeptBody;
void ResetUnkeptBody() { g_unkeptBody = {}; }
VELMORA_STATE_RESET(Document, ResetUnkeptBody);

std::string BodySettingsFile() { return platform::RegistryKeySettingsFile("LUM Velvex"); }

// Panning speed grows with the camera's distance, so the scene keeps up with the pointer. At the
// starting z of -240 the factor is 240 * 0.0015 = 0.36; within one unit of zero it is a fixed 1.
float SpeedFor(float z) { return std::fabs(z) > 1.0f ? std::fabs(z) * 0.0015f : 1.0f; }

// The plain shape that stands for one of the view's cursor pictures; an id outside the four gives
// the arrow.
platform::Cursor ShapeOf(int id)
{
    switch (id) {
    case kDrapeCursorZoom: return platform::Cursor::SizeVertical;
    case kDrapeCursorRotate: return platform::Cursor::ClosedHand;
    case kDrapeCursorPan: return platform::Cursor::SizeAll;
    case kDrapeCursorPicked: return platform::Cursor::PointingHand;
    default: return platform::Cursor::Arrow;
    }
}

// Turns v by the angles (degrees) the other way round from the camera: scene axes.
void Unrotate(double& x, double& y, double& z, const CVector3d& r)
{
    auto turn = [](double& a, double& b, double degrees) {
        const double t = degrees * kPi / 180.0, c = std::cos(t), s = std::sin(t);
        const double na = a * c - b * s, nb = a * s + b * c;
        a = na;
        b = nb;
    };
    turn(y, z, -r.x);  // about x
    turn(z, x, -r.y);  // about y
    turn(x, y, -r.z);  // about z
}

// Stops at the first coordinate that is infinite or not a number. A cloth without vertices passes.
bool FinitePoints(const CCloth3d& cloth)
{
    for (const CVertex3d* v : cloth.vertices)
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    return true;
}

}  // namespace

CMeshViewX::CMeshViewX(int withButtons)
    : m_withButtons(withButtons), m_scene(std::make_unique<CSceneGraph>()),
      m_alive(std::make_shared<bool>(true))
{
    // The camera starts 240 units back, well inside the 0.1 to 1000 depth range that Perspective
    // sets.
    m_camera.translation.Set(0.0f, 0.0f, -240.0f);
    m_camera.scale.Set(1.0f, 1.0f, 1.0f);
    m_camera.rotation.Set(0.0f, 0.0f, 0.0f);
    BuildCommands();
}

CMeshViewX::~CMeshViewX()
{
    // The window goes first, while the scene is still there: this stops and joins up the
    // simulation that works on it. Without a window the call returns at once.
    CMeshViewX::DestroyWindow();
    // Queued notices hold only a weak reference to this token. Once it is gone their lock fails
    // and they leave the view alone.
    m_alive.reset();
}

std::string CMeshViewX::StoredBodyPath()
{
    const std::string settings = BodySettingsFile();
    const std::string stored = platform::GetProfileString(settings, "Avatar", "Path", "");
    // A path in the settings goes first. The remembered one answers only for the settings file
    // that refused it, so a switch to other settings does not pick it up.
    return stored.empty() && g_unkeptBody.settings == settings ? g_unkeptBody.path : stored;
}

void CMeshViewX::StoreBodyPath(const std::string& path)
{
    const std::string settings = BodySettingsFile();
    // A successful write makes the remembered path needless and clears it; a failed one remembers
    // the path together with its settings file.
    if (platform::WriteProfileString(settings, "Avatar", "Path", path))
        g_unkeptBody = {};
    else
        g_unkeptBody = {settings, path};
}

// True means that the window exists, not that it can draw: HasGl and GlFailure tell that. An empty
// value or a plain 0 in the environment variable leaves OpenGL on.
bool CMeshViewX::CreateView(platform::Window* parent, const platform::Rect& r, int id)
{
    // The drape without OpenGL, as where no context can be had (a broken driver, say).
    if (const char* off = std::getenv("VELMORA_DRAPIX_NO_GL"); off && *off && std::string(off) != "0")
        RefuseContext("OpenGL is switched off (VELMORA_DRAPIX_NO_GL is set)");
    if (!CreateCanvas(parent, r, id, "MeshViewX"))
        return false;
    m_glFailure.clear();
    if (!HasContext())
        m_glFailure = "no OpenGL context: " + ContextFailure();
    else if (!MakeCurrent())
        m_glFailure = "the OpenGL context could not be made current";
    if (!m_glFailure.empty())
        return true;  // a window without GL, default body or simulation
    // Set only once a context is current. The other methods test this flag before they touch
    // OpenGL.
    m_gl = 1;
    InitGl();
    const std::string body = StoredBodyPath();
    if (!body.empty()) {
        // Writing back a path that has just loaded gives one the settings refused earlier another
        // chance to be kept.
        if (LoadVrml(body.c_str(), 0, 1.0))
            StoreBodyPath(body);
    } else {
        // Posted, not called, so that the window is complete and CreateView has returned before
        // the fetch begins.
        PostDrapeMessage(WM_DRAPE_FETCHBODY);
    }
    // Reached only with OpenGL, so m_thread stays null in a view without it; the simulation
    // methods test for that.
    StartThread();
    return true;
}

// Needs the view's context current, which CreateView has seen to.
void CMeshViewX::InitGl()
{
    UseGlRendering();
    glShadeModel(GL_SMOOTH);
    // DrawClothFrame hands over normals of any length, so OpenGL has to bring them to unit length
    // before lighting.
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
    glClearDepth(1.0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const platform::Rect c = GetClientRect();
    Perspective(c.Width(), c.Height());
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The texture's colour is multiplied by the lit colour, so shading still shows on textured
    // surfaces.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// The thread's callback does no work on the view itself: it queues the notice for the
// user-interface thread, and the view's existence is tested there, when the notice runs. Testing
// it on the posting side would miss a view that goes while the notice waits.
void CMeshViewX::StartThread()
{
    std::weak_ptr<bool> alive = m_alive;
    m_thread = std::make_unique<CDrapeThread>(m_scene.get(), [alive, this](int message) {
        platform::PostToUiThread([alive, this, message] {
            if (alive.lock())
                OnDrapeMessage(message);
        });
    });
}

bool CMeshViewX::DestroyWindow()
{
    if (!IsWindow())
        return false;
    // The order matters from here: the run is stopped and its thread ended before the scene's
    // state and the OpenGL context are taken down. The canvas comes last, because the renderer is
    // let go with the context still current.
    BreakRefinement();
    StopAutoRotate();
    if (m_thread) {
        StopSimulation();
        m_thread->Quit();
        m_thread.reset();
    }
    m_scene->drawnApart = nullptr;
    if (m_gl && MakeCurrent())
        SetRender3d(nullptr);
    m_gl = 0;
    return GlCanvas::DestroyWindow();
}

bool CMeshViewX::CloseView()
{
    // Ends a refinement even when the close is then refused.
    BreakRefinement();
    if (m_simulating) {
        platform::MessageBox(this, "Stop Simulation befor closing window", "", platform::MB_OK);
        return false;
    }
    DestroyWindow();
    return true;
}

// Answers whether the window was visible before the call, not after it.
int CMeshViewX::ShowView(int cmdShow)
{
    const int was = IsWindowVisible();
    ShowWindow(cmdShow);
    return was;
}

int CMeshViewX::IsViewVisible() const { return IsWindow() && IsWindowVisible(); }

// The message is handled later from the queue, and dropped if the view has gone by then.
void CMeshViewX::PostDrapeMessage(int message, unsigned long wParam)
{
    std::weak_ptr<bool> alive = m_alive;
    platform::PostToUiThread([alive, this, message, wParam] {
        if (alive.lock())
            OnDrapeMessage(message, wParam);
    });
}

// wParam is unsigned, so angles and zoom amounts that come this way are whole and not negative.
// Ids not listed are ignored.
void CMeshViewX::OnDrapeMessage(int message, unsigned long wParam)
{
    switch (message) {
    case WM_DRAPE_ROTATEY: RotateY(double(wParam)); break;
    case WM_DRAPE_ZOOMIN: ZoomIn(double(wParam)); break;
    case WM_DRAPE_ZOOMOUT: ZoomOut(double(wParam)); break;
    case WM_DRAPE_ZOOMALL: ZoomAll(); break;
    case WM_DRAPE_OPEN: Open3DObjectDialog(); break;
    case WM_DRAPE_SIMULATE: Simulate(); break;
    case WM_DRAPE_TOGGLESIM: ToggleSimulation(); break;
    case WM_DRAPE_FETCHBODY:
    case WM_DRAPE_FETCHSCENE: {
        // The download is wired in here: it answers a drape file written in the drape folder.
        const auto& fetch = message == WM_DRAPE_FETCHBODY ? fetchDefaultBody : fetchDefaultScene;
        // With no fetch function set, or an empty answer from it, the path is empty and the scene
        // stays as it is.
        const std::string path = fetch ? fetch() : std::string();
        // The default scene is loaded with the merge argument 1, the body with 0. Only a body that
        // loaded has its path stored, so a broken download is not remembered for the next start.
        if (!path.empty() && LoadVrml(path.c_str(), message == WM_DRAPE_FETCHSCENE, 1.0) &&
            message == WM_DRAPE_FETCHBODY)
            StoreBodyPath(path);
        break;
    }
    case WM_DRAPE_REFINE: RefinedRedraw(); break;
    case WM_DRAPE_BREAKREFINE: g_refining = 0; break;
    case WM_DRAPE_DONE: SimulationDone(); break;
    case WM_DRAPE_FRAME:
        ++m_frameNotices;
        // The repaint fetches the newest finished frame in DrawClothFrame. Several notices may end
        // in one paint, which then shows just the latest frame.
        Redraw();
        break;
    default: break;
    }
}

// ---- camera and drawing ----

void CMeshViewX::StopAutoRotate()
{
    m_autoRotate = 0;
    if (m_timer) {
        KillTimer(kAutoRotateTimer);
        m_timer = 0;
    }
}

void CMeshViewX::Redraw()
{
    // A paint ends a refined redraw and drops the refined picture shown.
    g_refining = 0;
    ClearPicture();
    Invalidate();
}

int CMeshViewX::IsRefining() const { return g_refining; }

void CMeshViewX::SetCursorId(int id)
{
    m_cursorId = id;
    // The control's own pictures; the nearest plain shape where a picture is missing.
    const platform::Bitmap* picture = LoadDrapixRes()->FindIcon(id);
    if (picture)
        platform::SetWindowCursorPicture(*this, ShapeOf(id), *picture, DrapixCursorHotSpot(id));
    else
        platform::SetWindowCursor(*this, ShapeOf(id));
}

// Needs a current context and leaves the model matrix at identity, which PlaceCamera then builds
// on.
void CMeshViewX::Perspective(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A height of zero, as in a collapsed window, would divide by zero; the width then serves as
    // the ratio. A client of 640 by 480 gives 1.333.
    gluPerspective(45.0, height ? double(width) / double(height) : double(width), 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// OpenGL applies these last to first: the scene is scaled, turned about z, y and x, then moved.
// The turns are therefore about the scene's origin, and the translation is along the screen's
// axes. Unrotate depends on this order.
void CMeshViewX::PlaceCamera() const
{
    const CTransformFields& c = m_camera;
    glTranslatef(c.translation.x, c.translation.y, c.translation.z);
    glRotatef(c.rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(c.rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(c.rotation.z, 0.0f, 0.0f, 1.0f);
    glScalef(c.scale.x, c.scale.y, c.scale.z);
}

void CMeshViewX::OnGlPaint()
{
    // RefinedRedraw refuses to start while this is set.
    m_painting = 1;
    const platform::Rect c = GetClientRect();
    Perspective(c.Width(), c.Height());
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    PlaceCamera();
    m_scene->DrawScene();
    // Set while a run has the cloth, whose points then come from the copied frame and not from its
    // vertices.
    if (m_scene->drawnApart)
        DrawClothFrame();
    glPopMatrix();
    m_painting = 0;
}

// Has to run before the thread is started, since it reads the cloth's live vertices. It turns each
// face's vertex pointers into indices once, so that the paints of the run need only an array of
// positions.
void CMeshViewX::CaptureFrameTable()
{
    m_frameFaces.clear();
    CCloth3d* cloth = m_scene->FindCloth();
    m_scene->drawnApart = cloth;
    if (!cloth)
        return;
    std::unordered_map<const CVertex3d*, int> at;
    at.reserve(size_t(cloth->vertices.GetSize()));
    // A vertex's index is its place in the list, which is also its place in the position array:
    // vertex 5 has its x, y and z at 15, 16 and 17.
    for (int i = 0; i < cloth->vertices.GetSize(); ++i)
        at.emplace(cloth->vertices[i], i);
    m_frameFaces.reserve(size_t(cloth->faces.GetSize()) * 3);
    for (const CFace3d* f : cloth->faces) {
        auto a = at.find(f->v[0]), b = at.find(f->v[1]), d = at.find(f->v[2]);
        // A face with a corner outside the cloth's vertex list has no index to draw by and is left
        // out.
        if (a == at.end() || b == at.end() || d == at.end())
            continue;
        m_frameFaces.insert(m_frameFaces.end(), {a->second, b->second, d->second});
    }
    // The first piece's diffuse colour serves the whole cloth during the run. With no pieces the
    // colour set before stays.
    if (!cloth->pieces.IsEmpty())
        for (int k = 0; k < 3; ++k)
            m_frameColour[k] = cloth->pieces[0]->material.diffuse[k];
    // The positions as they are now: a paint before the first frame shows the start.
    std::vector<float>& p = m_framePositions;
    p.clear();
    for (const CVertex3d* v : cloth->vertices)
        p.insert(p.end(), {v->x, v->y, v->z});
}

void CMeshViewX::DrawClothFrame()
{
    // The cloth as of its last finished frame: the simulation thread never shares a
    // vertex with the paint.
    CCloth3d* cloth = static_cast<CCloth3d*>(m_scene->drawnApart);
    // Into the buffer the frame before last was in: a paint allocates nothing.
    if (cloth->Frames().CopyFrame(m_frameCopy) > 0 && m_frameCopy.size() == m_framePositions.size())
        m_framePositions.swap(m_frameCopy);
    const std::vector<float>& p = m_framePositions;
    const size_t n = p.size() / 3;
    glPushMatrix();
    const CVector3d& t = m_scene->transform.translation;
    glTranslatef(t.x, t.y, t.z);
    glDisable(GL_TEXTURE_2D);
    // With lighting on, glColor has no effect by itself; colour material makes it the ambient and
    // diffuse colour.
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor3fv(m_frameColour);
    glBegin(GL_TRIANGLES);
    for (size_t f = 0; f + 2 < m_frameFaces.size(); f += 3) {
        const size_t a = size_t(m_frameFaces[f]), b = size_t(m_frameFaces[f + 1]),
                     c = size_t(m_frameFaces[f + 2]);
        // Guards the reads below against an index past the last position.
        if (a >= n || b >= n || c >= n)
            continue;
        const float* pa = &p[a * 3];
        const float* pb = &p[b * 3];
        const float* pc = &p[c * 3];
        const float ux = pb[0] - pa[0], uy = pb[1] - pa[1], uz = pb[2] - pa[2];
        const float vx = pc[0] - pa[0], vy = pc[1] - pa[1], vz = pc[2] - pa[2];
        // The cross product of two edges, one normal for the whole triangle. Corners (0,0,0),
        // (1,0,0) and (0,1,0) give (0,0,1): the side seen counterclockwise faces the normal. A
        // triangle of no area gives a zero normal.
        glNormal3f(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
        glVertex3fv(pa);
        glVertex3fv(pb);
        glVertex3fv(pc);
    }
    glEnd();
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}

void CMeshViewX::OnSize(int cx, int cy)
{
    StopAutoRotate();
    GlCanvas::OnSize(cx, cy);
    if (m_gl && MakeCurrent())
        Perspective(cx, cy);
    Redraw();
}

void CMeshViewX::OnTimer(int id)
{
    // A tick still waiting when the rotation was stopped is dropped by the second test.
    if (id != kAutoRotateTimer || !m_autoRotate)
        return;
    // Three degrees a tick, so 120 ticks make a full turn.
    m_camera.rotation.y -= 3.0f;
    Redraw();
}

// ---- mouse ----

void CMeshViewX::Pick(int x, int y, unsigned flags)
{
    const bool shift = (flags & platform::MK_SHIFT) != 0;
    // Ctrl picks one piece, Shift adds pieces.
    if (!shift && m_picked)
        m_picked->SetSelected(0);
    if (!m_gl || !MakeCurrent())
        return;
    const platform::Rect c = GetClientRect();
    // The pick needs the same projection and camera as the paint, or the piece found would not be
    // the one under the pointer.
    Perspective(c.Width(), c.Height());
    glPushMatrix();
    PlaceCamera();
    CMesh3d* hit = m_scene->PickCloth(x, y);
    glPopMatrix();
    if (hit) {
        hit->SetSelected(1);
        m_picked = hit;
        SetCursorId(kDrapeCursorPicked);
    } else {
        SetCursorId(kDrapeCursorRotate);
    }
}

// dx and dy are the last position minus the present one, already scaled and rounded. Left slides
// the selected pieces in the screen's plane, right alone moves them in depth, and both together
// rotate them.
void CMeshViewX::DragPieces(int dx, int dy, bool left, bool right)
{
    auto* piece = dynamic_cast<CMesh3d*>(m_picked);
    CCloth3d* cloth = m_scene->FindCloth();
    if (!piece || !piece->GetElement() || !cloth || !cloth->document)
        return;
    // m_picked can outlast its selection, as after a Ctrl click that hits nothing. Without a
    // selected piece the drag ends here, before an undo step is asked for.
    if (std::none_of(cloth->pieces.begin(), cloth->pieces.end(), [](CMesh3d* p) { return p->IsSelected(); }))
        return;
    // Screen x is negated because dx counts backwards; y needs no sign change, as it grows
    // downwards on screen and upwards in the scene. Moving the pointer 20 pixels right with the
    // left button gives dx = -8 and x = 8.
    double x = -dx, y = dy, z = 0.0;
    if (right && !left) {
        x = 0.0;
        y = 0.0;
        z = dy;
    }
    // A move rounded to nothing must not use up the drag's undo step.
    if (x == 0.0 && y == 0.0 && z == 0.0)
        return;
    // The move was made along the screen's axes and the pieces live in the scene's, so the
    // camera's turn is taken out first.
    Unrotate(x, y, z, m_camera.rotation);
    CVectorT v(x, y, z, 1.0);
    // The drag's first move: the document as it stood before the drag is its undo step.
    if (!m_dragMoved) {
        m_dragMoved = true;
        if (placingChanges)
            placingChanges(*cloth->document);
    }
    if (left && right)
        cloth->RotateSelected(v);
    else
        cloth->TranslateSelected(v);
}

void CMeshViewX::OnMouse(const platform::MouseEvent& e)
{
    using platform::MouseEvent;
    const platform::Point pt = e.pt;
    const unsigned pickKeys = platform::MK_SHIFT | platform::MK_CONTROL;
    switch (e.kind) {
    case MouseEvent::LDown:
        // A second button pressed during a drag continues it, so the whole gesture stays one undo
        // step.
        if (!m_rightDown)
            m_dragMoved = false;
        m_lastLeft = pt;
        m_leftDown = 1;
        StopAutoRotate();
        SetCapture();
        if (e.flags & pickKeys) {
            Pick(pt.x, pt.y, e.flags);
        } else {
            SetCursorId(kDrapeCursorRotate);
            // A press without Shift or Ctrl lets go of the picked pieces, and the drag that
            // follows moves the camera even in locate mode.
            m_picked = nullptr;
            m_scene->DeselectAllCloths();
        }
        return;
    case MouseEvent::RDown:
        if (!m_leftDown)
            m_dragMoved = false;
        m_lastRight = pt;
        m_rightDown = 1;
        StopAutoRotate();
        if (e.flags & pickKeys) {
            Pick(pt.x, pt.y, e.flags);
        } else {
            m_scene->DeselectAllCloths();
            m_picked = nullptr;
            SetCursorId(kDrapeCursorZoom);
        }
        SetCapture();
        return;
    case MouseEvent::LUp:
    case MouseEvent::RUp:
        // Releasing either button ends the gesture for both; the one still held does nothing until
        // it is pressed again.
        m_leftDown = m_rightDown = 0;
        m_dragMoved = false;
        StopAutoRotate();
        ReleaseCapture();
        Redraw();
        return;
    case MouseEvent::Move: break;
    default: return;
    }
    if (!m_leftDown && !m_rightDown)
        return;
    m_speed = SpeedFor(m_camera.translation.z);
    float dx, dy;
    // The right button's reference and scale apply whenever it is down, also with both buttons
    // held.
    if (m_rightDown) {
        dx = float(m_lastRight.x - pt.x) * 0.5f;
        dy = float(m_lastRight.y - pt.y) * 0.5f;
    } else {
        dx = float(m_lastLeft.x - pt.x) * 0.4f;
        dy = float(m_lastLeft.y - pt.y) * 0.4f;
    }
    // Pieces are dragged only in locate mode with one picked; otherwise the same buttons move the
    // camera.
    if (m_locateMode && m_picked) {
        DragPieces(int(std::lround(dx)), int(std::lround(dy)), m_leftDown, m_rightDown);
    } else if (m_leftDown && m_rightDown) {
        SetCursorId(kDrapeCursorPan);
        // dx counts backwards, so subtracting it makes the scene follow the pointer. At z = -240,
        // 10 pixels to the right give dx = -5 and a shift of 5 * 0.36 = 1.8 units.
        m_camera.translation.x -= dx * m_speed;
        m_camera.translation.y += dy * m_speed;
    } else if (m_leftDown) {
        if (m_horizontalAxis)
            m_camera.rotation.y -= dx;
        else
            m_camera.rotation.z -= dx;
        m_camera.rotation.x -= dy;
    } else {
        // Dragging up 20 pixels gives dy = 10 and takes z from -240 to -230, closer to the scene.
        m_camera.translation.z += dy;
    }
    ClearPicture();
    g_refining = 0;
    Invalidate(false);
    // Both references follow the pointer, so each move is measured from the previous one and not
    // from the press.
    m_lastLeft = m_lastRight = pt;
}

// ---- simulation ----

void CMeshViewX::StopSimulation()
{
    StopAutoRotate();
    if (!m_thread)
        return;
    // The run has to be stopped before the cloth is handed back below, or paints would read
    // vertices that the thread is still moving.
    m_thread->Stop();
    // The cloth is the view's again: it is drawn from its own vertices.
    m_scene->drawnApart = nullptr;
    // A run taken back before it began posts no end: it ends here.
    if (m_simulating)
        SimulationDone();
}

void CMeshViewX::ToggleSimulation()
{
    if (!m_simulating) {
        StopAutoRotate();
        BreakRefinement();
        if (!m_thread)
            return;
        m_simulating = 1;
        m_scene->displayFlags |= 1;
        // The table is taken while the cloth is still at rest; after Go the thread has the
        // vertices.
        CaptureFrameTable();
        m_thread->Go();
    } else {
        StopSimulation();
    }
}

void CMeshViewX::SimulationDone()
{
    // The end can be reported twice, by StopSimulation itself and by a notice still in the queue;
    // the second finds the flag down and does nothing.
    if (!m_simulating)
        return;
    if (m_thread && m_thread->IsRunning())
        return;  // a go that came after the run's end runs on
    m_simulating = 0;
    m_scene->drawnApart = nullptr;
    StopAutoRotate();
    // The run moved the vertices, so the normals of the start no longer fit the shape.
    ComputeNormals(KIND_CLOTH);
    m_scene->ForKindSetShading(KIND_CLOTH, 0);
    m_scene->SetDisplayFlags(0x600, 1);
    Redraw();
    if (m_saveAfterSimulation)
        m_scene->SaveDrapeFile(m_savePath.c_str(), 1);
    // A run that threw a cloth's points off to no number (parameters the solver cannot
    // hold: a bend constant of 1e30, say) is told; it ended as if draped, its cloth gone.
    for (CObject3d* o : m_scene->objects)
        if (o->GetType() == KIND_CLOTH && !FinitePoints(*static_cast<CCloth3d*>(o))) {
            const std::string& why = static_cast<CCloth3d*>(o)->GetFailure();
            platform::ShowMessage("The drape went astray: the cloth's points are no longer numbers" +
                                      (why.empty() ? std::string() : " (" + why + ")") +
                                      ". Reset the cloth, or change the drape parameters.",
                                  "Drapix", platform::MB_OK | platform::MB_ICONWARNING);
            // One message is enough, even when several cloths are affected.
            break;
        }
}

// Only lowers the flag. A refinement under way notices it before its next pass, so a pass being
// drawn is still finished.
void CMeshViewX::BreakRefinement() { g_refining = 0; }

void CMeshViewX::ComputeNormals(int kind)
{
    // A vertex's normal sums its faces' normals: they come first (a mesh read from a drape
    // file has none yet, and was drawn black).
    m_scene->ForKindComputeNormals(kind);
    m_scene->ForKindComputeVertexNormals(kind);
}

void CMeshViewX::SwitchToSmooth()
{
    // The smooth bit is cleared first so that the toggle starts from a known state, whatever was
    // shown before.
    m_scene->displayFlags &= ~kDisplaySmooth;
    m_scene->ToggleSmooth();
}

int CMeshViewX::StartDrape(CPieceConverter& converter)
{
    StopAutoRotate();
    BreakRefinement();
    if (m_gl)
        MakeCurrent();
    // Let go before the cloths change, so that the view does not keep a pointer to a piece that
    // ClearCloths may take away.
    m_picked = nullptr;
    // The thread works on this same scene, so its run has to end before a cloth is added.
    StopSimulation();
    auto* cloth = new CCloth3d;
    cloth->scene = m_scene.get();
    m_scene->AddObject(cloth);
    const int made = converter.ConvertDocument(cloth);
    // A conversion that yields nothing leaves no empty cloth behind: the cloths are cleared and
    // the view counts as having none.
    if (!made) {
        m_scene->ClearCloths();
        m_clothLoaded = 0;
        return 0;
    }
    m_clothLoaded = 1;
    Redraw();
    return made;
}

// ---- refined redraw and snapshot ----

void CMeshViewX::RefinedRedraw()
{
    // The messages handled between passes can bring another refine request; the flag turns it away
    // and keeps the passes from nesting.
    if (g_refining || m_painting || !m_gl)
        return;
    const platform::Rect screen = GetWindowRect();
    // A window that reaches past the left or top edge of the screen's coordinates is not refined.
    if (screen.left < 0 || screen.top < 0)
        return;
    m_passes = 0;
    g_refining = 1;
    if (!MakeCurrent()) {
        // Every early way out has to lower the flag again, or no view could refine any more.
        g_refining = 0;
        return;
    }
    m_scene->SetMeshListsDirty(1);
    const platform::Rect c = GetClientRect();
    SnapshotCamera camera;
    camera.place = [this] { PlaceCamera(); };
    for (int k = 0; k < 3; ++k)
        camera.background[k] = m_background[k];
    // Between passes the waiting messages run; a paint, a move, a resize or a break
    // among them ends the picture.
    camera.beforePass = [this] {
        platform::PumpMessages();
        if (g_refining)
            ++m_passes;
        // A handled message may have made another view's context current, so this one is made
        // current before each pass. False stops the picture.
        return g_refining != 0 && MakeCurrent();
    };
    CImageFile image;
    const int drawn = RenderSnapshot(*m_scene, camera, c.Width(), c.Height(), image);
    // m_gl is asked again because a message handled between passes may have destroyed the window.
    if (m_gl && MakeCurrent())
        Perspective(c.Width(), c.Height());
    // A picture that was finished but broken off meanwhile is thrown away, since the scene may
    // have changed under it.
    if (drawn && g_refining) {
        platform::Bitmap shown;
        shown.width = c.Width();
        shown.height = c.Height();
        shown.pixels.resize(size_t(shown.width) * size_t(shown.height));
        const unsigned char* rgb = image.GetData();
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                // The image has its rows bottom first and the bitmap top first, so rows are read
                // in reverse. With 10 by 4 pixels, x = 2 of the top row is read from byte (3 * 10
                // + 2) * 3 = 96.
                const unsigned char* px =
                    rgb + (size_t(shown.height - 1 - y) * size_t(shown.width) + size_t(x)) * 3;
                // Packed as opaque alpha, red, green, blue: the bytes 255, 128, 0 become
                // 0xFFFF8000.
                shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)] =
                    0xFF000000u | (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
            }
        ShowPicture(std::move(shown));
        // Redraw would not do here, as it clears the picture just set.
        Invalidate(false);
    }
    g_refining = 0;
}

// Renders into the caller's image and gives it the chosen name; this method writes no file itself.
// Zero also stands for a missing image, no OpenGL or a failed rendering.
int CMeshViewX::GetPrev(CImageFile* image)
{
    if (!image)
        return 0;
    platform::FileDialog dialog(false, "jpg", "", platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                                "Jpeg Files (*.jpg)|*.jpg||", this);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    std::string path = dialog.GetPathName();
    if (path.find(".jpg") == std::string::npos)
        path += ".jpg";
    StopAutoRotate();
    // Made current only after the dialog, during which other windows may have drawn.
    if (!m_gl || !MakeCurrent())
        return 0;
    const platform::Rect c = GetClientRect();
    // Width and height fall back separately: an image of 800 by 0 in a client of 640 by 480 is
    // rendered at 800 by 480.
    const int width = image->GetWidth() > 0 ? image->GetWidth() : c.Width();
    const int height = image->GetHeight() > 0 ? image->GetHeight() : c.Height();
    SnapshotCamera camera;
    camera.place = [this] { PlaceCamera(); };
    for (int k = 0; k < 3; ++k)
        camera.background[k] = m_background[k];
    const int drawn = RenderSnapshot(*m_scene, camera, width, height, *image);
    // The snapshot may have had another size, so the projection is set back to the client's, also
    // when the rendering failed.
    Perspective(c.Width(), c.Height());
    if (!drawn)
        return 0;
    image->SetName(CGenString(path.c_str()));
    return 1;
}

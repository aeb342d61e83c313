#pragma once
// The drape view: the GL window of the drape control. It owns the scene and the
// simulation thread, keeps the camera, turns the mouse into camera motion, picking and
// piece dragging, draws the scene (from the cloth's last finished frame while a run goes
// on) and carries out the control's operations (DrapeViewInterface.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drapix/DrapixExport.h"
#include "drapix/scene/Object3d.h"
#include "drapix/view/DrapeViewInterface.h"
#include "platform/CommandTable.h"
#include "platform/glcontext/glcanvas.h"

class CDrapeThread;
class CImageFile;
class CMesh3d;
class CSceneGraph;
class CPieceConverter;

// The view's private messages (posted to itself through the user-interface thread's queue).
enum : int {
    WM_DRAPE_ROTATEY = 0x040A,
    WM_DRAPE_ZOOMIN = 0x040B,
    WM_DRAPE_ZOOMOUT = 0x040C,
    WM_DRAPE_ZOOMALL = 0x040D,
    WM_DRAPE_OPEN = 0x040E,
    WM_DRAPE_SIMULATE = 0x040F,
    WM_DRAPE_TOGGLESIM = 0x04A1,
    WM_DRAPE_FETCHSCENE = 0x04A2,
    WM_DRAPE_FETCHBODY = 0x04A3,
    WM_DRAPE_REFINE = 0x04C0,
    WM_DRAPE_BREAKREFINE = 0x04C1,
};

// The view's cursors (resources of the drape control's resource module).
constexpr int kDrapeCursorPicked = 106;
constexpr int kDrapeCursorRotate = 201;
constexpr int kDrapeCursorPan = 202;
constexpr int kDrapeCursorZoom = 203;

// The commands routed to the view.
enum : int {
    ID_DRAPE_LOAD = 32771,
    ID_DRAPE_RESET = 32772,
    ID_DRAPE_SIMULATE = 32773,
    ID_DRAPE_SINGLESTEP = 32778,
    ID_DRAPE_REFRESH = 32780,
    ID_DRAPE_OPEN = 32781,
    ID_DRAPE_ZOOMALL = 2222,
    ID_DRAPE_WIREFRAME = 32775,
    ID_DRAPE_SMOOTH = 32776,
    ID_DRAPE_SPRINGS = 32777,
};

// The auto-rotate timer.
constexpr int kAutoRotateTimer = 124;

class DRAPIX_API CMeshViewX : public platform::GlCanvas, public CDrapeViewInterface {
public:
    explicit CMeshViewX(int withButtons = 1);
    ~CMeshViewX() override;

    // The window (child of parent over r, id), its GL state, the stored body and the
    // simulation thread. The view exists without GL when no context can be had.
    bool CreateView(platform::Window* parent, const platform::Rect& r, int id);
    bool DestroyWindow() override;
    // The window's close box: refused while a simulation runs.
    bool CloseView();

    // Own operations.
    int ShowView(int cmdShow);
    int IsViewVisible() const;
    int Open3DObjectDialog();
    int IsSceneLoaded() const { return m_sceneLoaded; }
    int IsClothLoaded() const { return m_clothLoaded; }
    int IsReady() const { return m_sceneLoaded && m_clothLoaded; }
    int StartDrape(CPieceConverter& converter);
    void StopSimulation();
    void BreakRefinement();
    // The refined picture of the scene at the image's size (the client's size when the
    // image has none) after the user chose a JPEG name; 0 when cancelled.
    int GetPrev(CImageFile* image);
    // The whole scene, body and cloth, as a drape file (the simulation stopped first).
    int SaveScene(const char* path);

    // CDrapeViewInterface.
    int LoadVrml(const char* path, int merge, double scale) override;
    int LoadCloth(const char* path) override;
    int Refresh() override;
    int Reset() override;
    int Simulate() override;
    int DrawSprings() override;
    int ZoomAll() override;
    int WireFrame() override;
    int Smooth() override;
    int SingleStep() override;
    int Open3DObject() override;
    int PasteCloth() override;
    int LoadClothStream(CGenFile& stream) override;
    int LoadSceneStream(const unsigned char* bytes, size_t size, int add) override;
    int LocateCloth(CAllData* document) override;
    int Update() override;
    int Clean() override;
    void RotateY(double angle) override;
    void ZoomIn(double amount) override;
    void ZoomOut(double amount) override;
    int AutoRotate() override;
    int AddCloth(const char* path) override;
    int SaveCloth(const char* path) override;
    int ExportVRML(const char* path) override;
    int ApplyClothPlacement(int apply) override;
    int Disconnect(CAllData* document) override;
    int Reconnect(CAllData* document) override;
    int DeletePickedCloth() override;
    int HomeCloths() override;

    // Window messages.
    void OnMouse(const platform::MouseEvent& e) override;
    void OnTimer(int id) override;
    void OnSize(int cx, int cy) override;
    void OnGlPaint() override;
    bool OnCommand(int id, int code) override;
    // A private message (WM_DRAPE_*, or the simulation's WM_DRAPE_DONE / WM_DRAPE_FRAME).
    void OnDrapeMessage(int message, unsigned long wParam = 0);
    // Queues a private message for the user-interface thread.
    void PostDrapeMessage(int message, unsigned long wParam = 0);
    // The refined redraw (WM_DRAPE_REFINE): 8 jittered passes shown at once.
    void RefinedRedraw();

    // The commands routed to the view (menu 203 and tool bar 201 of a host).
    const platform::CommandTable& Commands() const { return m_commands; }
    bool IsCommandEnabled(int id) const;

    // Where the view waits on pieces of the control built beside it.
    // No stored body: fetch the default body into a drape file and answer its path
    // (empty when none could be had).
    std::function<std::string()> fetchDefaultBody;
    // The default scene, likewise.
    std::function<std::string()> fetchDefaultScene;
    // The placements of a document's pieces are about to change by the user's hand (a
    // drag's first move, a Home of its selected pieces): the host keeps the document as it
    // stands, for its undo. Once a drag, and only when something will move.
    std::function<void(CAllData& document)> placingChanges;

    // State, for the control and its tests.
    CSceneGraph& Scene() const { return *m_scene; }
    CDrapeThread* Thread() const { return m_thread.get(); }
    const CTransformFields& Camera() const { return m_camera; }
    int IsSimulating() const { return m_simulating; }
    int IsLocateMode() const { return m_locateMode; }
    int IsAutoRotating() const { return m_autoRotate; }
    int IsRefining() const;
    // The simulation's frame notices handled so far.
    int FrameNotices() const { return m_frameNotices; }
    CObject3d* PickedObject() const { return m_picked; }
    int CursorId() const { return m_cursorId; }
    const std::string& SceneFile() const { return m_sceneFile; }
    const std::string& SavePath() const { return m_savePath; }
    int SavePending() const { return m_saveAfterSimulation; }
    int HasGl() const { return m_gl; }
    // Why the view draws nothing (empty when it has GL): "no OpenGL context: " and the
    // cause, or the context could not be made current.
    const std::string& GlFailure() const { return m_glFailure; }
    // The stored body path (section "Avatar", value "Path" of the control's settings); when
    // none is stored, the body this run loaded whose path the settings could not keep.
    static std::string StoredBodyPath();
    static void StoreBodyPath(const std::string& path);

private:
    void StopAutoRotate();
    // Invalidates: the next paint draws anew (a refined picture shown is dropped).
    void Redraw();
    void SetCursorId(int id);
    void ComputeNormals(int kind);
    void SwitchToSmooth();
    void Perspective(int width, int height);
    void PlaceCamera() const;
    void Pick(int x, int y, unsigned flags);
    void DragPieces(int dx, int dy, bool left, bool right);
    void ToggleSimulation();
    void SimulationDone();
    void CaptureFrameTable();
    void DrawClothFrame();
    void InitGl();
    void StartThread();
    int LoadDocumentCloth(CAllData& document);
    void BuildCommands();

    int m_withButtons = 1;
    std::unique_ptr<CSceneGraph> m_scene;
    std::unique_ptr<CDrapeThread> m_thread;
    std::shared_ptr<bool> m_alive;
    int m_gl = 0;
    std::string m_glFailure;
    int m_painting = 0;
    int m_autoRotate = 0;
    int m_timer = 0;
    platform::Point m_lastLeft, m_lastRight;
    CTransformFields m_camera;
    int m_horizontalAxis = 1;
    float m_speed = 1.0f;
    float m_rotateFactor = 0.33333334f;
    float m_background[3] = {0.952941f, 0.913725f, 0.850980f};
    int m_locateMode = 0;
    // The document whose cloth is being placed (locate mode with it).
    CAllData* m_placed = nullptr;
    std::string m_sceneFile;
    std::string m_savePath;
    int m_saveAfterSimulation = 0;
    int m_sceneLoaded = 0, m_clothLoaded = 0, m_simulating = 0;
    CObject3d* m_picked = nullptr;
    // The drag under way (button down to up) moved pieces already: told once.
    bool m_dragMoved = false;
    int m_passes = 0;
    int m_leftDown = 0, m_rightDown = 0;
    int m_cursorId = 0;
    int m_frameNotices = 0;
    // The cloth drawn from its frame copy while a run goes on: its faces by vertex index.
    std::vector<int> m_frameFaces;
    std::vector<float> m_framePositions, m_frameCopy;
    float m_frameColour[3] = {0.8f, 0.8f, 0.8f};
    platform::CommandTable m_commands;
};

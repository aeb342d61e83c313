#pragma once
// The drape control: the window a host embeds to show the drape of its documents. Each
// method is a member; Invoke reaches the same members by dispatch id for a host that
// calls by number. Before activation and after Kill every method answers 0 and changes
// nothing.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "drapix/DrapixExport.h"
#include "platform/ui.h"

class CAllData;
class CDrapeViewInterface;
class CImageFile;
class CMeshViewX;
class CSceneGraph;

// The control's class id, the one its host creates it by.
inline constexpr const char* kMyDrapixClassId = "{8A8B7BFB-8690-4E49-9B18-7D5853A97B95}";

// The view's child id and window name inside the control.
constexpr int kMeshViewChildId = 343434;

// The dispatch ids (the dispatch table's order; two ids of the framework's own).
enum DrapixDispId : int {
    DISPID_LOADANDSIMULATE = 1,
    DISPID_ADDCLOTH = 2,
    DISPID_LOADVRML = 3,
    DISPID_LOADCLOTH = 4,
    DISPID_ACTIVATEINPARENT = 5,
    DISPID_RESET = 6,
    DISPID_SIMULATE = 7,
    DISPID_DRAWSPRINGS = 8,
    DISPID_ZOOMALL = 9,
    DISPID_WIREFRAME = 10,
    DISPID_SMOOTH = 11,
    DISPID_SINGLESTEP = 12,
    DISPID_HIDE = 13,
    DISPID_SHOW = 14,
    DISPID_ISVISIBLE = 15,
    DISPID_ISACTIVE = 16,
    DISPID_KILL = 17,
    DISPID_EXPORTVRML = 18,
    DISPID_OPEN3DOBJECT = 19,
    DISPID_PASTECLOTH = 20,
    DISPID_LOADURL = 21,
    DISPID_ACTIVATEINTAILORA = 22,
    DISPID_LOADAVATARURL = 23,
    DISPID_LOCATECLOTH = 24,
    DISPID_UPDATE = 25,
    DISPID_CLEAN = 26,
    DISPID_ACTIVATENOBTNS = 27,
    DISPID_ROTATEY = 28,
    DISPID_ZOOMIN = 29,
    DISPID_ZOOMOUT = 30,
    DISPID_LOADSCENEURL = 31,
    DISPID_GETPREV = 32,
    DISPID_AUTOROTATE = 33,
    DISPID_SAVECLOTH = 34,
    DISPID_DISCONNECT = 35,
    DISPID_RECONNECT = 36,
    DISPID_REFRESH = -550,
    DISPID_ABOUTBOX = -552,
};

// An argument of a call by id: a number, a text, or an object of the host's process
// (pointer-sized: the host and the control share one process).
using DrapixArg = std::variant<int, double, std::string, CAllData*, CImageFile*, std::nullptr_t>;

struct DrapixInvokeResult {
    enum Status { Ok, UnknownId, BadParamCount, TypeMismatch } status = Ok;
    int value = 0;  // the method's result (0 for the methods without one)
};

class DRAPIX_API CMyDrapixCtrl : public platform::Window {
public:
    CMyDrapixCtrl();
    ~CMyDrapixCtrl() override;

    // The control's window inside its container (r in the container's client pixels).
    bool CreateControl(platform::Window* container, const platform::Rect& r, int id);

    // The dispatch methods.
    int LoadAndSimulate(CAllData* document);
    int AddCloth(const std::string& path);
    int LoadVrml(const std::string& path, int merge, double scale);
    int LoadCloth(const std::string& path);
    int ActivateInParent();
    void Refresh();
    int Reset();
    int Simulate();
    int DrawSprings();
    int ZoomAll();
    int WireFrame();
    int Smooth();
    int SingleStep();
    int Hide();
    int Show();
    int IsVisible();
    int IsActive() const { return m_created; }
    void Kill();
    int ExportVRML(const std::string& path);
    int Open3DObject();
    int PasteCloth();
    int LoadURL(const std::string& url);
    int ActivateInTailora();
    int LoadAvatarURL(const std::string& url);
    int LocateCloth(CAllData* document);
    int Update();
    int Clean();
    int ActivateNoBtns();
    int RotateY(double angle);
    int ZoomIn(double zoom);
    int ZoomOut(double zoom);
    int LoadSceneURL(const std::string& url);
    int GetPrev(CImageFile* image);
    int AutoRotate();
    int SaveCloth(const std::string& path);
    int Disconnect(CAllData* document);
    int Reconnect(CAllData* document);
    void AboutBox();

    // The same methods by dispatch id.
    DrapixInvokeResult Invoke(int dispid, std::span<const DrapixArg> args);
    DrapixInvokeResult Invoke(int dispid, std::initializer_list<DrapixArg> args)
    {
        return Invoke(dispid, std::span<const DrapixArg>(args.begin(), args.size()));
    }

    // Keys before they reach the host: true when the control used the key up.
    bool PreTranslateKey(const platform::KeyEvent& e);
    // The container moves or sizes the control: kept in place in host mode.
    bool OnContainerMove(const platform::Rect& r);
    // The framework's "Properties" verb: the simulation parameter page.
    void ShowProperties();

    void OnMouse(const platform::MouseEvent& e) override;
    void OnKey(const platform::KeyEvent& e) override;
    void OnSize(int cx, int cy) override;
    void OnPaint(platform::DC& dc) override;
    bool DestroyWindow() override;

    // The pieces the control works through, set to its own at construction (a host or a
    // test may put others in their place).
    // The download of a URL's bytes (a cabinet is unpacked): false, with its own
    // message, when it failed.
    std::function<bool(const std::string& url, std::vector<unsigned char>& bytes)> download;
    // The simulation parameter page over the scene's parameters.
    std::function<void(CSceneGraph& scene)> openParameterPage;
    // The about box.
    std::function<void()> aboutBox;
    // Handed to every view the control makes: no stored body, fetch the default one.
    std::function<std::string()> fetchDefaultBody;
    // Handed to every view likewise: the default scene, when the view is asked for it.
    std::function<std::string()> fetchDefaultScene;
    // Handed to every view likewise: a document's placements about to change in the view.
    std::function<void(CAllData& document)> placingChanges;

    CMeshViewX* View() const { return m_view.get(); }
    int IsInHost() const { return m_inHost; }
    int WithButtons() const { return m_withButtons; }

private:
    // The view when there is one (active with a view).
    CDrapeViewInterface* Ops() const { return m_active && m_view ? m_viewOps : nullptr; }

    int m_inHost = 0;
    CDrapeViewInterface* m_viewOps = nullptr;
    int m_created = 0;
    int m_active = 0;
    int m_withButtons = 1;
    std::unique_ptr<CMeshViewX> m_view;
};

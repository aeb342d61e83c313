/*
 * Puts a window control around one 3D view: it creates and destroys the view, forwards method
 * calls to it and passes window input on. Activation builds the view and keeps it in m_view, with
 * m_viewOps pointing at the same object through its interface; Kill undoes both. Until activation
 * succeeds most forwarded methods answer 0 and do nothing. Invoke is the second way in: it checks
 * a call made by number and untyped arguments, then runs the same public methods. Downloads, the
 * parameter page and the about box go through callable members that the constructor fills, and
 * most uses test them for being empty.
 */
#include "drapix/control/MyDrapixCtrl.h"

#include <exception>

#include "datrix/GenFile.h"
#include "drapix/control/ParamPage.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/view/Download.h"
#include "drapix/view/DrapixView.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "resources/drapix_res/drapix_res.h"

namespace {

// The keys the control keeps from its host (virtual-key codes).
constexpr int kVkHome = 0x24;
constexpr int kVkDelete = 0x2E;

// The framework's standard error box for an exception a method met.
int ReportException(const std::exception& e)
{
    platform::ShowMessage(e.what(), "Drapix", platform::MB_OK | platform::MB_ICONERROR);
    // 0 is the failure answer of the int methods here, so a catch block can return this call
    // directly.
    return 0;
}

// Same box for a failure that arrives as text instead of as an exception. It returns nothing,
// because its callers go on to choose their own result.
void ReportDownloadFault(const std::string& error)
{
    platform::ShowMessage(error, "Drapix", platform::MB_OK | platform::MB_ICONERROR);
}

// The default file of the kind from the download server (drapix.ini names it), its path
// once kept in the drape folder; empty, with the reason shown, when it could not be had. A
// path the settings could not keep is shown too, and the file fetched serves this run.
std::string FetchDefault(drapix::DefaultFile kind)
{
    // Without a server there is nothing to fetch: the view starts without a body, and that
    // is no fault to report at every start. A fetch that was tried and failed is.
    const drapix::DownloadSettings settings;
    if (platform::GetProfileString(drapix::SettingsFileOf(settings), drapix::kDownloadSection,
                                   drapix::kDownloadServerKey)
            .empty())
        return {};
    std::string path, error;
    const bool fetched = drapix::FetchDefaultFile(kind, drapix::DownloadSettings{}, &path, &error);
    if (!error.empty())
        ReportDownloadFault(error);
    // The fetch result decides, not the error text: a file that was fetched but came with an error
    // is still returned, while whatever a failed fetch left in path is dropped.
    return fetched ? path : std::string();
}

}  // namespace

CMyDrapixCtrl::CMyDrapixCtrl()
{
    // On failure the user has already seen the reason when this returns false, so LoadURL and its
    // siblings just answer 0 without a second message. bytes is written only after a successful
    // download.
    download = [](const std::string& url, std::vector<unsigned char>& bytes) {
        std::string got, error;
        if (!drapix::DownloadUrl(url, drapix::DownloadSettings{}.timeoutMs, &got, &error)) {
            ReportDownloadFault(error);
            return false;
        }
        bytes.assign(got.begin(), got.end());
        return true;
    };
    fetchDefaultBody = [] { return FetchDefault(drapix::DefaultFile::Body); };
    fetchDefaultScene = [] { return FetchDefault(drapix::DefaultFile::Scene); };
    // The page writes into the parameters the simulation reads: the run stops first.
    openParameterPage = [this](CSceneGraph& scene) {
        // The page gets a pointer into the scene's own parameters, not a copy made here. The
        // callback looks at m_view when it runs, not now, since Kill may have dropped the view by
        // then.
        ShowSimulationProperties(&scene.simParams, this, [this] {
            if (m_view)
                m_view->StopSimulation();
        });
    };
    aboutBox = [this] {
        // The scope has to outlive DoModal, so it is declared first and ends with the lambda. The
        // box has no parent when the control has no window yet.
        platform::ResourceScope scope(LoadDrapixRes());
        platform::Dialog about(IDD_ABOUTBOX_DRAPIX, IsWindow() ? this : nullptr);
        about.DoModal();
    };
}

// Virtual calls no longer reach derived classes during destruction; the qualified name says so
// openly. DestroyWindow runs Kill, so the view goes before the members and the base window do.
CMyDrapixCtrl::~CMyDrapixCtrl() { CMyDrapixCtrl::DestroyWindow(); }

bool CMyDrapixCtrl::CreateControl(platform::Window* container, const platform::Rect& r, int id)
{
    // This makes just the frame. The view comes later, from one of the activation methods, and the
    // id is stored only when the frame exists.
    if (!CreateWindowFrom(platform::DialogTemplate{"MyDrapix Control", r, {}, false}, container))
        return false;
    m_id = id;
    return true;
}

bool CMyDrapixCtrl::DestroyWindow()
{
    // The view's window is a child of this one, so it is taken down first, while its parent still
    // exists.
    Kill();
    return Window::DestroyWindow();
}

// ---- activation ----

int CMyDrapixCtrl::ActivateInParent()
{
    // A second activation answers 0 and leaves the running view as it is; Kill has to come first
    // to build another.
    if (m_created)
        return 0;
    try {
        // The view stays in a local pointer until CreateView succeeds. On a refusal or an
        // exception it is destroyed on the way out, m_view stays empty and m_created stays 0, so
        // activation can be tried again.
        auto view = std::make_unique<CMeshViewX>(m_withButtons);
        // The callables are handed over before CreateView, so that they are already in place for
        // anything the view does while it is being created.
        view->fetchDefaultBody = fetchDefaultBody;
        view->fetchDefaultScene = fetchDefaultScene;
        view->placingChanges = placingChanges;
        if (!view->CreateView(this, GetClientRect(), kMeshViewChildId))
            return 0;
        m_view = std::move(view);
    } catch (const std::exception& e) {
        return ReportException(e);
    }
    // Does not own the view: it points into the object m_view holds, so both must be set and
    // cleared together.
    m_viewOps = m_view.get();
    m_created = 1;
    m_active = 1;
    return 1;
}

int CMyDrapixCtrl::ActivateNoBtns()
{
    // The flag must be set before ActivateInParent, which passes it to the view's constructor.
    // With a view already active the call answers 0 and that view keeps its buttons.
    m_withButtons = 0;
    return ActivateInParent();
}

int CMyDrapixCtrl::ActivateInTailora()
{
    // OnContainerMove reads this flag: from here on the control no longer follows its container's
    // moves.
    m_inHost = 1;
    return ActivateNoBtns();
}

void CMyDrapixCtrl::Kill()
{
    // The order matters: the window is destroyed while the view object still exists, then the
    // object is freed, then the pointer into it is cleared. A repeated call finds m_view empty and
    // changes nothing, which DestroyWindow followed by the destructor relies on.
    if (m_active && m_view)
        m_view->DestroyWindow();
    m_view.reset();
    m_viewOps = nullptr;
    m_created = 0;
    m_active = 0;
}

// ---- forwarded methods ----

int CMyDrapixCtrl::LoadAndSimulate(CAllData* document)
{
    CDrapeViewInterface* v = Ops();
    if (!v)
        return 0;
    // The second call, with null, follows only when the first one answers nonzero. Both happen
    // before the simulation starts, and with a null document too; in that case the answer is 0 and
    // nothing is simulated.
    if (v->LocateCloth(document))
        v->LocateCloth(nullptr);
    return document ? v->Simulate() : 0;
}

// The 0 for a missing view looks the same as a 0 from the view itself, here and in the forwards
// below. The character pointer is valid just for the duration of the call.
int CMyDrapixCtrl::AddCloth(const std::string& path) { return Ops() ? Ops()->AddCloth(path.c_str()) : 0; }

int CMyDrapixCtrl::LoadVrml(const std::string& path, int merge, double scale)
{
    // merge is a flag in an int: any nonzero value, such as -1 or 2, counts as true.
    return Ops() ? Ops()->LoadVrml(path.c_str(), merge != 0, scale) : 0;
}

int CMyDrapixCtrl::LoadCloth(const std::string& path) { return Ops() ? Ops()->LoadCloth(path.c_str()) : 0; }

void CMyDrapixCtrl::Refresh()
{
    if (Ops())
        Ops()->Refresh();
}

int CMyDrapixCtrl::Reset() { return Ops() ? Ops()->Reset() : 0; }
int CMyDrapixCtrl::Simulate() { return Ops() ? Ops()->Simulate() : 0; }
int CMyDrapixCtrl::DrawSprings() { return Ops() ? Ops()->DrawSprings() : 0; }
int CMyDrapixCtrl::ZoomAll() { return Ops() ? Ops()->ZoomAll() : 0; }
int CMyDrapixCtrl::WireFrame() { return Ops() ? Ops()->WireFrame() : 0; }
int CMyDrapixCtrl::Smooth() { return Ops() ? Ops()->Smooth() : 0; }
int CMyDrapixCtrl::SingleStep() { return Ops() ? Ops()->SingleStep() : 0; }

// Answers what ShowView returns, whereas Show ignores that value and answers 1 whenever there is a
// view.
int CMyDrapixCtrl::Hide() { return Ops() ? m_view->ShowView(platform::SW_HIDE) : 0; }

int CMyDrapixCtrl::Show()
{
    if (!Ops())
        return 0;
    m_view->ShowView(platform::SW_SHOW);
    return 1;
}

int CMyDrapixCtrl::IsVisible() { return Ops() ? m_view->IsViewVisible() : 0; }

int CMyDrapixCtrl::ExportVRML(const std::string& path) { return Ops() ? Ops()->ExportVRML(path.c_str()) : 0; }
int CMyDrapixCtrl::Open3DObject() { return Ops() ? Ops()->Open3DObject() : 0; }
int CMyDrapixCtrl::PasteCloth() { return Ops() ? Ops()->PasteCloth() : 0; }

int CMyDrapixCtrl::LoadURL(const std::string& url)
{
    if (!Ops() || !download)
        return 0;
    std::vector<unsigned char> bytes;
    // An empty download stops here, before a stream is built. The two scene loaders below have no
    // such test and hand zero bytes on to the view.
    if (!download(url, bytes) || bytes.empty())
        return 0;
    // The bytes are a document stream.
    CGenFileMem stream(1024);
    stream.WriteD(bytes.data(), unsigned(bytes.size()));
    // Writing leaves the position at the end of the data, so the stream goes back to its beginning
    // before it is opened and read.
    stream.SeekBeg(0);
    if (!stream.Open("", 1))
        return 0;
    return Ops()->LoadClothStream(stream);
}

int CMyDrapixCtrl::LoadAvatarURL(const std::string& url)
{
    if (!Ops() || !download)
        return 0;
    std::vector<unsigned char> bytes;
    if (!download(url, bytes))
        return 0;
    // The last argument is what separates this from LoadSceneURL, which passes 1; the download and
    // its checks are the same.
    return Ops()->LoadSceneStream(bytes.data(), bytes.size(), 0);
}

int CMyDrapixCtrl::LoadSceneURL(const std::string& url)
{
    if (!Ops() || !download)
        return 0;
    std::vector<unsigned char> bytes;
    if (!download(url, bytes))
        return 0;
    return Ops()->LoadSceneStream(bytes.data(), bytes.size(), 1);
}

int CMyDrapixCtrl::LocateCloth(CAllData* document) { return Ops() ? Ops()->LocateCloth(document) : 0; }
int CMyDrapixCtrl::Update() { return Ops() ? Ops()->Update() : 0; }
int CMyDrapixCtrl::Clean() { return Ops() ? Ops()->Clean() : 0; }

int CMyDrapixCtrl::RotateY(double angle)
{
    if (!Ops())
        return 0;
    try {
        // The view's own answer is not used: 1 means the call returned without an exception, 0
        // that there was no view or that the error box was shown. ZoomIn and ZoomOut follow the
        // same pattern.
        Ops()->RotateY(angle);
    } catch (const std::exception& e) {
        return ReportException(e);
    }
    return 1;
}

int CMyDrapixCtrl::ZoomIn(double zoom)
{
    if (!Ops())
        return 0;
    try {
        Ops()->ZoomIn(zoom);
    } catch (const std::exception& e) {
        return ReportException(e);
    }
    return 1;
}

int CMyDrapixCtrl::ZoomOut(double zoom)
{
    if (!Ops())
        return 0;
    try {
        Ops()->ZoomOut(zoom);
    } catch (const std::exception& e) {
        return ReportException(e);
    }
    return 1;
}

int CMyDrapixCtrl::GetPrev(CImageFile* image)
{
    // The view's answer: 0 when the user cancelled the file dialog.
    return Ops() ? m_view->GetPrev(image) : 0;
}

int CMyDrapixCtrl::AutoRotate() { return Ops() ? Ops()->AutoRotate() : 0; }

int CMyDrapixCtrl::SaveCloth(const std::string& path)
{
    // An empty path becomes null, so the view sees "no path given" and not a path of length zero.
    return Ops() ? Ops()->SaveCloth(path.empty() ? nullptr : path.c_str()) : 0;
}

int CMyDrapixCtrl::Disconnect(CAllData* document) { return Ops() ? Ops()->Disconnect(document) : 0; }

int CMyDrapixCtrl::Reconnect(CAllData* document)
{
    (void)document;
    // Answers 1 even without a view, unlike the other forwards.
    return 1;
}

void CMyDrapixCtrl::AboutBox()
{
    if (aboutBox)
        aboutBox();
}

void CMyDrapixCtrl::ShowProperties()
{
    // Needs a live view, because the parameters to edit belong to that view's scene.
    if (m_view && openParameterPage)
        openParameterPage(m_view->Scene());
}

// ---- calls by id ----

namespace {

template <class T>
bool Take(std::span<const DrapixArg> args, size_t i, T& out)
{
    // get_if matches the exact type held and converts nothing, so an int is refused where a string
    // is wanted. On a mismatch out keeps its value. The index is not checked here: callers compare
    // the argument count first.
    if (const T* v = std::get_if<T>(&args[i])) {
        out = *v;
        return true;
    }
    return false;
}

// A number argument: an int or a double.
bool TakeNumber(std::span<const DrapixArg> args, size_t i, double& out)
{
    if (const double* d = std::get_if<double>(&args[i])) {
        out = *d;
        return true;
    }
    // An int widens to double without loss, so a caller may pass 2 where 2.0 is meant.
    if (const int* n = std::get_if<int>(&args[i])) {
        out = *n;
        return true;
    }
    return false;
}

// An object argument: the object's pointer, or null (a null of either kind).
template <class T>
bool TakeObject(std::span<const DrapixArg> args, size_t i, T*& out)
{
    // An untyped null has no pointer type for Take to match, so it is handled apart. A null that
    // already has type T* goes through Take like any other pointer.
    if (std::holds_alternative<std::nullptr_t>(args[i])) {
        out = nullptr;
        return true;
    }
    return Take(args, i, out);
}

}  // namespace

// The count is checked first, then the types, and the method runs only when both fit. With
// DISPID_ZOOMIN, no argument gives BadParamCount, a string gives TypeMismatch, and the int 2 runs
// ZoomIn(2.0). Ok says the method was called, not that it succeeded: without a view that same call
// gives Ok with value 0.
DrapixInvokeResult CMyDrapixCtrl::Invoke(int dispid, std::span<const DrapixArg> args)
{
    using R = DrapixInvokeResult;
    auto count = [&](size_t n) { return args.size() == n; };
    // value is computed before the count is looked at, so this suits only a plain query such as
    // IsActive. Methods that act are written out as a conditional below, where a wrong count
    // leaves the call unevaluated.
    auto none = [&](int value) { return count(0) ? R{R::Ok, value} : R{R::BadParamCount, 0}; };
    auto text = [&](int (CMyDrapixCtrl::*method)(const std::string&)) {
        if (!count(1))
            return R{R::BadParamCount, 0};
        std::string s;
        return Take(args, 0, s) ? R{R::Ok, (this->*method)(s)} : R{R::TypeMismatch, 0};
    };
    auto number = [&](int (CMyDrapixCtrl::*method)(double)) {
        if (!count(1))
            return R{R::BadParamCount, 0};
        double d = 0.0;
        return TakeNumber(args, 0, d) ? R{R::Ok, (this->*method)(d)} : R{R::TypeMismatch, 0};
    };
    auto document = [&](int (CMyDrapixCtrl::*method)(CAllData*)) {
        if (!count(1))
            return R{R::BadParamCount, 0};
        CAllData* d = nullptr;
        return TakeObject(args, 0, d) ? R{R::Ok, (this->*method)(d)} : R{R::TypeMismatch, 0};
    };
    switch (dispid) {
    case DISPID_LOADANDSIMULATE: return document(&CMyDrapixCtrl::LoadAndSimulate);
    case DISPID_ADDCLOTH: return text(&CMyDrapixCtrl::AddCloth);
    case DISPID_LOADVRML: {
        if (!count(3))
            return R{R::BadParamCount, 0};
        std::string path;
        double merge = 0.0, scale = 1.0;
        if (!Take(args, 0, path) || !TakeNumber(args, 1, merge) || !TakeNumber(args, 2, scale))
            return R{R::TypeMismatch, 0};
        // merge may come as an int or a double; comparing with 0.0 turns 0.5 into 1, where a plain
        // conversion to int would give 0.
        return R{R::Ok, LoadVrml(path, merge != 0.0, scale)};
    }
    case DISPID_LOADCLOTH: return text(&CMyDrapixCtrl::LoadCloth);
    case DISPID_ACTIVATEINPARENT: return count(0) ? R{R::Ok, ActivateInParent()} : R{R::BadParamCount, 0};
    case DISPID_REFRESH:
        if (!count(0))
            return R{R::BadParamCount, 0};
        // Void methods report value 0 with Ok, here and for Kill and AboutBox.
        Refresh();
        return R{R::Ok, 0};
    case DISPID_RESET: return count(0) ? R{R::Ok, Reset()} : R{R::BadParamCount, 0};
    case DISPID_SIMULATE: return count(0) ? R{R::Ok, Simulate()} : R{R::BadParamCount, 0};
    case DISPID_DRAWSPRINGS: return count(0) ? R{R::Ok, DrawSprings()} : R{R::BadParamCount, 0};
    case DISPID_ZOOMALL: return count(0) ? R{R::Ok, ZoomAll()} : R{R::BadParamCount, 0};
    case DISPID_WIREFRAME: return count(0) ? R{R::Ok, WireFrame()} : R{R::BadParamCount, 0};
    case DISPID_SMOOTH: return count(0) ? R{R::Ok, Smooth()} : R{R::BadParamCount, 0};
    case DISPID_SINGLESTEP: return count(0) ? R{R::Ok, SingleStep()} : R{R::BadParamCount, 0};
    case DISPID_HIDE: return count(0) ? R{R::Ok, Hide()} : R{R::BadParamCount, 0};
    case DISPID_SHOW: return count(0) ? R{R::Ok, Show()} : R{R::BadParamCount, 0};
    case DISPID_ISVISIBLE: return count(0) ? R{R::Ok, IsVisible()} : R{R::BadParamCount, 0};
    case DISPID_ISACTIVE: return none(IsActive());
    case DISPID_KILL:
        if (!count(0))
            return R{R::BadParamCount, 0};
        Kill();
        return R{R::Ok, 0};
    case DISPID_EXPORTVRML: return text(&CMyDrapixCtrl::ExportVRML);
    case DISPID_OPEN3DOBJECT: return count(0) ? R{R::Ok, Open3DObject()} : R{R::BadParamCount, 0};
    case DISPID_PASTECLOTH: return count(0) ? R{R::Ok, PasteCloth()} : R{R::BadParamCount, 0};
    case DISPID_LOADURL: return text(&CMyDrapixCtrl::LoadURL);
    case DISPID_ACTIVATEINTAILORA: return count(0) ? R{R::Ok, ActivateInTailora()} : R{R::BadParamCount, 0};
    case DISPID_LOADAVATARURL: return text(&CMyDrapixCtrl::LoadAvatarURL);
    case DISPID_LOCATECLOTH: return document(&CMyDrapixCtrl::LocateCloth);
    case DISPID_UPDATE: return count(0) ? R{R::Ok, Update()} : R{R::BadParamCount, 0};
    case DISPID_CLEAN: return count(0) ? R{R::Ok, Clean()} : R{R::BadParamCount, 0};
    case DISPID_ACTIVATENOBTNS: return count(0) ? R{R::Ok, ActivateNoBtns()} : R{R::BadParamCount, 0};
    case DISPID_ROTATEY: return number(&CMyDrapixCtrl::RotateY);
    case DISPID_ZOOMIN: return number(&CMyDrapixCtrl::ZoomIn);
    case DISPID_ZOOMOUT: return number(&CMyDrapixCtrl::ZoomOut);
    case DISPID_LOADSCENEURL: return text(&CMyDrapixCtrl::LoadSceneURL);
    case DISPID_GETPREV: {
        if (!count(1))
            return R{R::BadParamCount, 0};
        CImageFile* image = nullptr;
        return TakeObject(args, 0, image) ? R{R::Ok, GetPrev(image)} : R{R::TypeMismatch, 0};
    }
    case DISPID_AUTOROTATE: return count(0) ? R{R::Ok, AutoRotate()} : R{R::BadParamCount, 0};
    case DISPID_SAVECLOTH: return text(&CMyDrapixCtrl::SaveCloth);
    case DISPID_DISCONNECT: return document(&CMyDrapixCtrl::Disconnect);
    case DISPID_RECONNECT: return document(&CMyDrapixCtrl::Reconnect);
    case DISPID_ABOUTBOX:
        if (!count(0))
            return R{R::BadParamCount, 0};
        AboutBox();
        return R{R::Ok, 0};
    default: return R{R::UnknownId, 0};
    }
}

// ---- window ----

bool CMyDrapixCtrl::PreTranslateKey(const platform::KeyEvent& e)
{
    // Key releases are ignored, so one press acts once on its way down and not again on its way
    // up.
    if (!m_view || !e.down)
        return false;
    if (e.vk == kVkDelete) {
        m_view->DeletePickedCloth();
        // True means the key is used up: OnKey then does not pass it to the base window.
        return true;
    }
    // Home moves on after the view has acted: the result is false, so OnKey still gives the key to
    // the base window.
    if (e.vk == kVkHome)
        m_view->HomeCloths();
    return false;
}

void CMyDrapixCtrl::OnKey(const platform::KeyEvent& e)
{
    if (!PreTranslateKey(e))
        Window::OnKey(e);
}

bool CMyDrapixCtrl::OnContainerMove(const platform::Rect& r)
{
    // False tells the caller that the control did not move itself; that is the case after
    // ActivateInTailora.
    if (m_inHost)
        return false;
    MoveWindow(r);
    return true;
}

void CMyDrapixCtrl::OnMouse(const platform::MouseEvent& e)
{
    // The event is passed on unchanged. Its coordinates need no shift, since the view is placed at
    // the control's origin.
    if (m_active && m_view)
        m_view->OnMouse(e);
    else
        Window::OnMouse(e);
}

void CMyDrapixCtrl::OnSize(int cx, int cy)
{
    // Keeps the view filling the client area: a control resized to 400 by 300 gives it the
    // rectangle 0, 0, 400, 300. A size change before activation finds no view; CreateView later
    // starts from the client rectangle of that moment.
    if (m_view)
        m_view->MoveWindow(platform::Rect{0, 0, cx, cy}, true);
}

void CMyDrapixCtrl::OnPaint(platform::DC& dc)
{
    // The view's window covers the control.
    (void)dc;
}

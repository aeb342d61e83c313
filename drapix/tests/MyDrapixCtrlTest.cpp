// The drape control as its host drives it, by method and by dispatch id: nothing happens
// before activation or after Kill, a second activation is refused, the keys it keeps
// from the host, the host mode that keeps its size, and the library exporting only the
// control and its view.
#include <cstdio>
#include <set>

#include "datrix/ImageFile.h"
#include "drapix/control/MyDrapixCtrl.h"
#include "drapix/tests/DrapixViewFixture.h"

namespace {

// Drives one control both by direct calls and through Invoke with dispatch ids, and compares the
// answers with the state of the view and the scene behind it. Tests built on ControlFixture start
// from a control that has a window but no view; an activation call makes the view, and Kill or
// DestroyWindow ends its use. The body and the garment are written to files first, because the
// view finds its body through a stored path. Work posted to the UI thread runs when a test calls
// RunUiThreadTasks, so states that depend on it are checked after that call.
struct ControlFixture {
    // Declared first because the initialisers of body and style call env.Path. Members are
    // destroyed in reverse order, so the control goes first and the messages and environment
    // outlive it.
    platform::testing::TestEnv env;
    drapix_testing::Messages messages;
    std::string body = env.Path("body.pleq");
    std::string style = env.Path("tube.cus");
    CMyDrapixCtrl control;
    ControlFixture()
    {
        // The scene lives only in the constructor: what the view gets later is the saved file, not
        // these meshes.
        CSceneGraph scene;
        drapix_testing::MakeBody(scene, 24);
        EXPECT_EQ(scene.SaveDrapeFile(body.c_str(), 0), 1);
        std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
        EXPECT_TRUE(drapix_testing::WriteDocument(*tube, style));
        // The path has to be stored before a test activates the control, since activation is when
        // the view loads its body.
        CMeshViewX::StoreBodyPath(body);
        EXPECT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
    }
    ~ControlFixture()
    {
        // The destructor's body runs before the members are destroyed, so tasks still queued by
        // the window run while the control exists.
        control.DestroyWindow();
        platform::RunUiThreadTasks();
    }
};

// Every method by id with arguments of its types.
std::vector<std::pair<int, std::vector<DrapixArg>>> EveryCall(CAllData* document, CImageFile* image,
                                                              const std::string& file)
{
    // Reconnect is left out because it answers 1 even without a view, and the activation ids
    // because they would make one. The numbers are given as doubles and as ints (10.0 to zoom in,
    // 10 to zoom out), and both have to pass the type check.
    return {
        {DISPID_LOADANDSIMULATE, {document}},
        {DISPID_ADDCLOTH, {file}},
        {DISPID_LOADVRML, {file, 0, 1.0}},
        {DISPID_LOADCLOTH, {file}},
        {DISPID_REFRESH, {}},
        {DISPID_RESET, {}},
        {DISPID_SIMULATE, {}},
        {DISPID_DRAWSPRINGS, {}},
        {DISPID_ZOOMALL, {}},
        {DISPID_WIREFRAME, {}},
        {DISPID_SMOOTH, {}},
        {DISPID_SINGLESTEP, {}},
        {DISPID_HIDE, {}},
        {DISPID_SHOW, {}},
        {DISPID_ISVISIBLE, {}},
        {DISPID_ISACTIVE, {}},
        {DISPID_EXPORTVRML, {file}},
        {DISPID_OPEN3DOBJECT, {}},
        {DISPID_PASTECLOTH, {}},
        {DISPID_LOADURL, {file}},
        {DISPID_LOADAVATARURL, {file}},
        {DISPID_LOCATECLOTH, {document}},
        {DISPID_UPDATE, {}},
        {DISPID_CLEAN, {}},
        {DISPID_ROTATEY, {30.0}},
        {DISPID_ZOOMIN, {10.0}},
        {DISPID_ZOOMOUT, {10}},
        {DISPID_LOADSCENEURL, {file}},
        {DISPID_GETPREV, {image}},
        {DISPID_AUTOROTATE, {}},
        {DISPID_SAVECLOTH, {file}},
        {DISPID_DISCONNECT, {document}},
        {DISPID_ABOUTBOX, {}},
    };
}

TEST(MyDrapixCtrlTest, BeforeActivationAndAfterKillEveryMethodAnswersNothing)
{
    ControlFixture f;
    std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
    CImageFile image;
    int about = 0;
    f.control.aboutBox = [&] { ++about; };
    // The checks come first in each round and the activation last: round 0 sees a control that
    // never had a view, then makes and kills one, and round 1 repeats the same calls on what is
    // left.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before activation" : "after Kill");
        for (const auto& [id, args] : EveryCall(tube.get(), &image, f.style)) {
            SCOPED_TRACE(id);
            const DrapixInvokeResult r = f.control.Invoke(id, args);
            // Ok with value 0 means that the id and the argument types were accepted and the
            // method itself had nothing to do; a rejected call would show in the status.
            EXPECT_EQ(r.status, DrapixInvokeResult::Ok);
            EXPECT_EQ(r.value, 0);
        }
        EXPECT_EQ(f.control.View(), nullptr);
        EXPECT_EQ(f.control.IsActive(), 0);
        EXPECT_EQ(f.control.Invoke(DISPID_RECONNECT, {tube.get()}).value, 1) << "Reconnect answers 1 always";
        // Between the rounds: a view made, used, and killed.
        if (round == 0) {
            ASSERT_EQ(f.control.ActivateInParent(), 1);
            EXPECT_EQ(f.control.IsActive(), 1);
            // Loading a garment gives the view a cloth before Kill, so the second round follows a
            // view that was really used.
            EXPECT_EQ(f.control.LoadCloth(f.style), 1) << f.messages.Last();
            f.control.Kill();
        }
    }
    // EveryCall holds the about box once, so two rounds make two calls.
    EXPECT_EQ(about, 2) << "the about box needs no view";
    EXPECT_TRUE(f.messages.texts.empty()) << f.messages.Last();
}

// VELMORA_DRAPIX_NO_GL switches OpenGL off: the view is made without a context and says
// why; the drape's methods answer 0 and load nothing. Unset (or 0), the view has GL.
TEST(MyDrapixCtrlTest, TheNoGlSwitchLeavesAViewWithoutContextThatSaysWhy)
{
    struct Case {
        const char* value;  // null: unset
        bool driverFails;   // the way of making contexts gives none, and why
        int gl;
        const char* why;
    };
    // "yes" switches GL off just as "1" does, while "0" counts like an unset variable. The last
    // case leaves the switch unset and lets the context factory fail instead.
    const Case cases[] = {
        {"1", false, 0, "no OpenGL context: OpenGL is switched off (VELMORA_DRAPIX_NO_GL is set)"},
        {"yes", false, 0, "no OpenGL context: OpenGL is switched off (VELMORA_DRAPIX_NO_GL is set)"},
        {"0", false, 1, ""},
        {nullptr, false, 1, ""},
        {nullptr, true, 0, "no OpenGL context: the display refused a GL configuration"},
    };
    // The factory is shared by the whole process, so the installed one is kept here and put back
    // at the end of each round.
    const platform::GlContextFactory installed = platform::InstalledGlContextFactory();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value ? c.value : "unset") + (c.driverFails ? ", no driver" : ""));
        platform::testing::TestEnv env;
        platform::testing::ScopedEnvVar off("VELMORA_DRAPIX_NO_GL", c.value);
        // The factory reports failure by a null context and a reason; the view puts "no OpenGL
        // context: " before that reason, which gives the text expected in the last case.
        if (c.driverFails)
            platform::SetGlContextFactory([](platform::Size, std::string* why) {
                *why = "the display refused a GL configuration";
                return std::unique_ptr<platform::GlContext>();
            });
        CSceneGraph scene;
        drapix_testing::MakeBody(scene, 24);
        const std::string body = env.Path("body.pleq");
        ASSERT_EQ(scene.SaveDrapeFile(body.c_str(), 0), 1);
        CMeshViewX::StoreBodyPath(body);
        CMyDrapixCtrl control;
        ASSERT_TRUE(control.CreateControl(nullptr, platform::Rect{0, 0, 200, 240}, 1040));
        // Activation succeeds without GL too: the view exists and can be asked why it has no
        // context.
        ASSERT_EQ(control.ActivateInTailora(), 1);
        ASSERT_NE(control.View(), nullptr);
        EXPECT_EQ(control.View()->HasGl(), c.gl);
        EXPECT_EQ(control.View()->HasContext(), c.gl != 0);
        EXPECT_EQ(control.View()->GlFailure(), c.why);
        EXPECT_EQ(control.View()->IsSceneLoaded(), c.gl) << "the stored body is loaded only with GL";
        std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
        EXPECT_EQ(control.LoadAndSimulate(tube.get()), c.gl);
        control.DestroyWindow();
        platform::RunUiThreadTasks();
        platform::SetGlContextFactory(installed);
    }
}

TEST(MyDrapixCtrlTest, TheMethodsByNameAndByIdReachTheView)
{
    ControlFixture f;
    ASSERT_EQ(f.control.Invoke(DISPID_ACTIVATEINPARENT, {}).value, 1);
    EXPECT_EQ(f.control.ActivateInParent(), 0) << "a second activation keeps the first view";
    CMeshViewX* view = f.control.View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDlgCtrlID(), kMeshViewChildId);
    EXPECT_EQ(view->GetWindowRect(), (platform::Rect{0, 0, 200, 240}));
    EXPECT_EQ(view->IsSceneLoaded(), 1);
    EXPECT_EQ(f.control.Invoke(DISPID_ISACTIVE, {}).value, 1);
    EXPECT_EQ(f.control.Invoke(DISPID_ZOOMALL, {}).value, 1);
    EXPECT_EQ(f.control.Invoke(DISPID_ROTATEY, {30.0}).value, 1);
    // Turning by 30 is stored as -30. This and the zoom check read absolute camera values, so a
    // call inserted earlier that moves the camera would change them.
    EXPECT_FLOAT_EQ(view->Camera().rotation.y, -30.0f);
    EXPECT_EQ(f.control.Invoke(DISPID_ZOOMIN, {100}).value, 1);
    EXPECT_FLOAT_EQ(view->Camera().translation.z, -204.0f);
    // Hide, show and the visibility.
    EXPECT_EQ(f.control.Invoke(DISPID_HIDE, {}).value, 1);
    EXPECT_EQ(f.control.Invoke(DISPID_ISVISIBLE, {}).value, 0);
    EXPECT_EQ(f.control.Invoke(DISPID_SHOW, {}).value, 1);
    EXPECT_EQ(f.control.IsVisible(), 1);
    // A document draped and simulated in one call; its disconnect.
    std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
    EXPECT_EQ(f.control.Invoke(DISPID_LOADANDSIMULATE, {tube.get()}).value, 1);
    EXPECT_EQ(view->IsLocateMode(), 0);
    ASSERT_NE(view->Scene().FindCloth(), nullptr);
    platform::RunUiThreadTasks();
    EXPECT_EQ(view->IsSimulating(), 1);
    EXPECT_EQ(f.control.Invoke(DISPID_LOADANDSIMULATE, {nullptr}).value, 0) << "no document: 0";
    // The run started above is still on, so Clean has to end the simulation as well as take the
    // cloth away.
    EXPECT_EQ(f.control.Invoke(DISPID_CLEAN, {}).value, 1);
    EXPECT_EQ(view->IsSimulating(), 0);
    EXPECT_EQ(view->Scene().FindCloth(), nullptr);
    // GetPrev: the view's answer, 0 when cancelled.
    CImageFile image;
    // The handler must be in place before the call, because the dialog is opened and answered
    // inside Invoke.
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    EXPECT_EQ(f.control.Invoke(DISPID_GETPREV, {&image}).value, 0);
    // Calls the table does not know, or with wrong arguments.
    EXPECT_EQ(f.control.Invoke(37, {}).status, DrapixInvokeResult::UnknownId);
    EXPECT_EQ(f.control.Invoke(DISPID_ROTATEY, {}).status, DrapixInvokeResult::BadParamCount);
    EXPECT_EQ(f.control.Invoke(DISPID_LOCATECLOTH, {5}).status, DrapixInvokeResult::TypeMismatch);
    // Both arguments are object pointers, yet a document is not taken for a picture: the argument
    // keeps its pointer type.
    EXPECT_EQ(f.control.Invoke(DISPID_GETPREV, {tube.get()}).status, DrapixInvokeResult::TypeMismatch);
    EXPECT_EQ(f.control.Invoke(DISPID_LOADVRML, {f.body, std::string("x"), 1.0}).status,
              DrapixInvokeResult::TypeMismatch);
}

TEST(MyDrapixCtrlTest, DeleteIsKeptFromTheHostAndHomeGoesOn)
{
    ControlFixture f;
    platform::KeyEvent del{0x2E, true, 0, ""}, home{0x24, true, 0, ""}, other{'A', true, 0, "a"};
    EXPECT_FALSE(f.control.PreTranslateKey(del)) << "no view, no key taken";
    ASSERT_EQ(f.control.ActivateNoBtns(), 1);
    EXPECT_EQ(f.control.WithButtons(), 0);
    ASSERT_EQ(f.control.LoadCloth(f.style), 1);
    CMeshViewX* view = f.control.View();
    // False leaves the key to the host, true keeps it with the control.
    EXPECT_FALSE(f.control.PreTranslateKey(home));
    EXPECT_FALSE(f.control.PreTranslateKey(other));
    // Nothing picked: the key is still the control's, and the cloth stays.
    EXPECT_TRUE(f.control.PreTranslateKey(del));
    EXPECT_NE(view->Scene().FindCloth(), nullptr);
}

TEST(MyDrapixCtrlTest, InHostModeTheControlKeepsItsPlaceAndSize)
{
    ControlFixture f;
    const platform::Rect r{0, 0, 200, 240}, moved{10, 10, 400, 300};
    EXPECT_TRUE(f.control.OnContainerMove(moved));
    EXPECT_EQ(f.control.GetWindowRect(), moved);
    // Back to the first rectangle before activation, so that the refused move below can be told
    // from an accepted one.
    f.control.OnContainerMove(r);
    ASSERT_EQ(f.control.ActivateInTailora(), 1);
    EXPECT_EQ(f.control.IsInHost(), 1);
    EXPECT_FALSE(f.control.OnContainerMove(moved));
    EXPECT_EQ(f.control.GetWindowRect(), r);
    // Its own size change takes the view along.
    f.control.MoveWindow(platform::Rect{0, 0, 120, 90});
    EXPECT_EQ(f.control.View()->GetWindowRect(), (platform::Rect{0, 0, 120, 90}));
}

TEST(MyDrapixCtrlTest, TheLibraryExportsTheControlAndItsViewOnly)
{
    // The options list defined dynamic symbols with readable C++ names. Errors of nm are dropped,
    // and popen succeeds even when nm is not there, so the count of functions further down is what
    // reveals an empty listing.
    const std::string command =
        std::string("nm -D --defined-only -C '") + DRAPIX_LIBRARY_FILE + "' 2>/dev/null";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> classes;
    char line[2048];
    size_t functions = 0;
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        // A line such as "0000000000001234 T CMyDrapixCtrl::Kill()" has its first space at 16, the
        // kind at 17 and the name from 19. Kinds T (code) and W (weak, such as inline functions)
        // are kept; data and other symbols are skipped.
        const size_t kind = s.find(' ');
        if (kind == std::string::npos || kind + 2 >= s.size() || (s[kind + 1] != 'T' && s[kind + 1] != 'W'))
            continue;
        const std::string name = s.substr(kind + 3);
        // Instantiations of the standard library and global operators can be exported as weak
        // symbols and say nothing about the control's own interface.
        if (name.rfind("std::", 0) == 0 || name.rfind("operator", 0) == 0)
            continue;
        ++functions;
        const size_t scope = name.find("::");
        // The class is what stands before the first "::", here CMyDrapixCtrl. A free function has
        // no scope and enters under its whole name, which the list of allowed names below then
        // refuses.
        classes.insert(scope == std::string::npos ? name : name.substr(0, scope));
    }
    ::pclose(p);
    ASSERT_GT(functions, 0u) << "nm gave nothing for " << DRAPIX_LIBRARY_FILE;
    EXPECT_TRUE(classes.count("CMyDrapixCtrl"));
    EXPECT_TRUE(classes.count("CMeshViewX"));
    // Thunks read "non-virtual thunk to CMeshViewX::...", so their cut name still carries the
    // class and is matched by its beginning.
    for (const std::string& c : classes)
        EXPECT_TRUE(c == "CMyDrapixCtrl" || c == "CMeshViewX" || c == "CDrapeViewInterface" ||
                    c.rfind("non-virtual thunk", 0) == 0 || c.rfind("virtual thunk", 0) == 0)
            << c;
}

}  // namespace

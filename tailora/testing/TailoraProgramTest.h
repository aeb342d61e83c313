#pragma once
// The made-to-measure program started as a person starts it: the application object
// (CTailoraApp::InitInstance) with its main frame, bars and keys, and (optionally) a style
// named on the command line, on Qt's off-screen platform in a folder and settings home of
// the test's own. Driven through its menus, tool bars and keys
// (platform::testing::ScreenDriver); windows the test does not answer are cancelled and
// fail the test.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "tailora/document/TailoraDoc.h"
#include "tailora/shell/MainFrame.h"
#include "tailora/shell/SplashWindow.h"
#include "resources/renderix_res/renderix_res.h"
#include "tailora/shell/TailoraApp.h"
#include "tailora/shell/TailoraState.h"
#include "tailora/view/TailoraView.h"

namespace tailoratest {

class TailoraProgramTest : public ::testing::Test, protected platform::testing::ScreenDriver {
public:
    // Pixels of a picture that are not near white: the pieces, lines and labels drawn.
    static int DrawnPixels(const platform::Bitmap& b)
    {
        int n = 0;
        for (uint32_t p : b.pixels)
            n += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 600;
        return n;
    }

protected:
    // What cus-dump lists of a style, or its error.
    static std::string CusDump(const std::string& path)
    {
        std::string out;
        const std::string command = std::string(CUS_DUMP_TOOL) + " '" + path + "' 2>&1";
        if (FILE* p = popen(command.c_str(), "r")) {
            std::array<char, 4096> buffer{};
            for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0;)
                out.append(buffer.data(), n);
            pclose(p);
        }
        return out;
    }
    static std::filesystem::path SourceRoot() { return platform::testing::SourceRoot(); }
    static std::filesystem::path SampleStyle() { return SourceRoot() / "samples/styles/skirt.cus"; }

    void SetUp() override
    {
        tailora::ResetTailoraState();
        SetUpScreen();
    }
    void TearDown() override
    {
        Stop();
        CheckScreenAnswers();
        TearDownScreen();
        tailora::ResetTailoraState();
    }
    // The start-up with a command line; the splash closed as a key closes it.
    void Start(const std::string& file = "", bool closeSplash = true)
    {
        app = std::make_unique<tailora::CTailoraApp>();
        ASSERT_TRUE(app->InitInstance(file));
        main = app->MainWnd();
        ASSERT_NE(main, nullptr);
        UseTestClock();
        Pump();
        if (closeSplash && tailora::StandingSplash() != nullptr)
            KeyTo(*tailora::StandingSplash(), 0x20);
        main->UpdateCommandUI();
        Pump();
    }
    // The program ends as File > Exit ends it, without questions (modified documents are
    // dropped); the settings it keeps are written.
    void Stop()
    {
        if (main != nullptr && main->IsWindow()) {
            for (const auto& c : main->Children())
                c->Document().SetModifiedFlag(false);
            if (main->OnClose() && main->IsWindow())
                main->DestroyWindow();
        }
        if (app)
            app->ExitInstance();
        app.reset();
        main = nullptr;
        tailora::ResetTailoraState();
    }

    // A file of the source tree copied into the test's folder.
    std::string CopyOfSource(const std::filesystem::path& relative, const std::string& name) const
    {
        const std::string copy = env.Path(name);
        std::filesystem::copy_file(SourceRoot() / relative, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    // File > Open with the path picked in the file dialog.
    bool OpenThroughMenu(const std::string& path)
    {
        AnswerFileDialog(path);
        return Choose({"File", "Open..."});
    }
    // File > Save As with the path typed.
    bool SaveAsThroughMenu(const std::string& path)
    {
        AnswerFileDialog(path);
        return Choose({"File", "Save As..."});
    }

    // Edit > Units with inches chosen in its dialog; true when the menu then names inches.
    bool ChooseInches()
    {
        AnswerDialog([](platform::Dialog& u) {
            for (int r : {IDC_UNITS_MILLIMETERS, IDC_UNITS_CENTIMETERS, IDC_UNITS_INCHES})
                u.CheckDlgButton(r, r == IDC_UNITS_INCHES);
            u.SendCommand(IDC_UNITS_INCHES);
            u.SendCommand(platform::IDOK);
        });
        return Choose({"Edit", main->QueryCommand(32795).text}) &&
               main->QueryCommand(32795).text == "Units...(Inch)";
    }

    tailora::CTailoraDoc* ActiveDoc() const { return main ? main->GetActiveDoc() : nullptr; }
    tailora::CTailoraView* ActiveView() const { return main ? main->ActiveView() : nullptr; }
    // A press at from in the active view, the mouse taken to `to` in steps and let go there.
    void DragInView(platform::Point from, platform::Point to, unsigned flags = 0, int steps = 4)
    {
        using platform::MouseEvent;
        platform::qt::SendMouse(*ActiveView(), MouseEvent::LDown, from, flags | platform::MK_LBUTTON);
        for (int s = 1; s <= steps; ++s)
            platform::qt::SendMouse(
                *ActiveView(), MouseEvent::Move,
                {from.x + (to.x - from.x) * s / steps, from.y + (to.y - from.y) * s / steps},
                flags | platform::MK_LBUTTON);
        platform::qt::SendMouse(*ActiveView(), MouseEvent::LUp, to, flags);
        Pump();
    }

    bool Choose(const std::vector<std::string>& texts) { return ChooseIn(*main, texts); }
    bool Press(int command) { return PressIn(*main, command); }
    bool Key(int vk, unsigned flags = 0) { return KeyTo(*main, vk, flags); }
    platform::Bitmap Grab() { return GrabOf(*main); }
    platform::Bitmap GrabView() { return GrabWidgetOf(*ActiveView()); }
    void Shot(const std::string& name) { ShotOf(*main, name); }

    platform::testing::TestEnv env;
    std::unique_ptr<tailora::CTailoraApp> app;
    tailora::CMainFrame* main = nullptr;
};

}  // namespace tailoratest

#pragma once
// The pattern program started as a person starts it: the application object, its main
// window with the bars, and (optionally) a design named on the command line.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PatternApp.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/headless.h"

class ProgramTest : public PatronaTest {
protected:
    // The source tree: VELMORA_SOURCE_DIR (CTest sets it), else found from this file.
    static std::filesystem::path SourceRoot()
    {
        const char* root = std::getenv("VELMORA_SOURCE_DIR");
        return root ? std::filesystem::path(root) : std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "..";
    }
    // The bundled sample, copied into the fixture's own folder: the program holds an open
    // design locked, and other test processes open the sample at the same time.
    std::string SamplePath() const
    {
        const std::string copy = env.Path("sample.dsn");
        std::filesystem::copy_file(SourceRoot() / "samples" / "designs" / "sample.dsn", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    // The splash and the tip of the day are left out: a tip dialog would take the answers
    // queued for the test, and on screen the splash takes three seconds.
    void Start(const std::string& commandLine)
    {
        app = std::make_unique<CPatternApp>();
        app->ShowStartupWindows = false;
        ASSERT_TRUE(app->InitInstance(commandLine, "patrona"));
        main = app->MainWnd();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        PatronaTest::TearDown();
    }
    // The piece names in array order.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            names.push_back(Design().PieceArray->GetAt(i)->GetName());
        return names;
    }
    // A press (and release) in the middle of a pieces-bar cell.
    static platform::MouseEvent At(platform::MouseEvent::Kind kind, int cell, unsigned flags = 0)
    {
        return {kind, {cell * ThumbnailCellSize + ThumbnailCellSize / 2, ThumbnailCellHeight / 3}, flags, 0};
    }
    static void ClickCell(int cell, unsigned flags = 0)
    {
        PiecesBar->OnMouse(At(platform::MouseEvent::LDown, cell, flags | platform::MK_LBUTTON));
        PiecesBar->OnMouse(At(platform::MouseEvent::LUp, cell, flags));
    }
    // Answers the next file dialog with a path.
    static void AnswerFileDialog(const std::string& path)
    {
        platform::headless::PushDialogHandler([path](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserConfirm();
        });
    }

    std::unique_ptr<CPatternApp> app;
    CMainWindow* main = nullptr;
};

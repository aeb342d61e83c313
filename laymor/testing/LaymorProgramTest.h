#pragma once
// The marker program started as a person starts it: the application object
// (CLaymorApp::InitInstance), its main frame with the bars and keys, and (optionally) a
// marker named on the command line, on Qt's off-screen platform in a folder and settings
// home of the test's own. Driven through its menus, tool bars and keys
// (platform::testing::ScreenDriver); windows the test does not answer are cancelled and
// fail the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "laymor/dialogs/StyleSelection.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/shell/ClassicLayer.h"
#include "laymor/testing/MarkerTest.h"
#include "laymor/testing/PieceBarMouse.h"
#include "laymor/shell/LaymorApp.h"
#include "laymor/shell/LaymorView.h"
#include "laymor/shell/MainFrame.h"
#include "platform/StateReset.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/SourceTree.h"
#include "platform/testing/TestEnv.h"
#include "plotter/dialogs/ExportDlg.h"
#include "plotter/dialogs/PlotOutputDlg.h"

namespace laymortest {

class LaymorProgramTest : public ::testing::Test, protected platform::testing::ScreenDriver {
protected:
    static std::filesystem::path SourceRoot() { return platform::testing::SourceRoot(); }

    void SetUp() override
    {
        platform::ResetRegisteredState();
        SetUpScreen();
    }
    void TearDown() override
    {
        laymortest::ExpectScanEntriesMatchItems();
        if (main && main->IsWindow()) {
            laymor::CloseClassicLayer(main);
            main->DestroyWindow();
        }
        CheckScreenAnswers();
        if (app)
            app->ExitInstance();
        app.reset();
        main = nullptr;
        TearDownScreen();
        platform::ResetRegisteredState();
    }
    // The start-up with a command line, then the deferred start-up from the event loop.
    void Start(const std::string& commandLine = "")
    {
        app = std::make_unique<laymor::CLaymorApp>();
        ASSERT_TRUE(app->InitInstance(commandLine));
        main = app->MainWnd();
        ASSERT_NE(main, nullptr);
        UseTestClock();
        Pump();
        ASSERT_NE(main->View(), nullptr);
        main->View()->OnDeferredStartUp();
        main->UpdateCommandUI();
        Pump();
    }
    // The program closed as the user closes it and started again on the same settings.
    void Restart(const std::string& commandLine = "")
    {
        laymor::CloseClassicLayer(main);
        main->DestroyWindow();
        app->ExitInstance();
        app.reset();
        main = nullptr;
        platform::ResetRegisteredState();
        Start(commandLine);
    }

    // File > Plot... into the test's plots folder as NAME: the output manager off, each box
    // given set as given, then what more does to the dialog; the plot file's path (NAME in
    // capitals with ".HPG", as the plot dialog names it).
    std::string PlotFromMenu(const std::string& name, std::vector<std::pair<int, bool>> boxes = {},
                             std::function<void(platform::Dialog&)> more = {})
    {
        std::filesystem::create_directories(env.Path("plots"));
        boxes.insert(boxes.begin(), {CPlotOutputDlg::ManagerCheck, false});
        AnswerDialog([this, name, boxes, more](platform::Dialog& d) {
            ASSERT_NE(dynamic_cast<CPlotOutputDlg*>(&d), nullptr) << d.GetWindowText();
            d.GetDlgItem(CPlotOutputDlg::OutputEdit)->SetWindowText(env.Path("plots") + "/" + name);
            for (const auto& [id, on] : boxes) {
                d.CheckDlgButton(id, on ? platform::BST_CHECKED : platform::BST_UNCHECKED);
                d.SendCommand(id);
            }
            if (more)
                more(d);
            d.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(Choose({"File", "Plot..."}));
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return env.Path("plots") + "/" + upper + ".HPG";
    }

    // A file of the source tree copied into the test's folder.
    std::string CopyOfSource(const std::filesystem::path& relative, const std::string& name) const
    {
        const std::string copy = env.Path(name);
        std::filesystem::copy_file(SourceRoot() / relative, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }

    // A marker file of the test's folder, written before the program starts: style Shirt
    // in size M on a sheet of length by width, one piece of 40 x 30 wanted quantity times
    // and placed once.
    std::string OnePieceMarkerFile(const std::string& name, double length, double width, int quantity)
    {
        laymor::MarkerLayout layout = ShirtLayout(name, length, width);
        layout.pieces = {{"Front", laymortest::Rect(0, 0, 40, 30), quantity}};
        layout.placements = {{0, 20, 20, 0, false}};
        return SavedMarkerFile(layout);
    }
    // The layout saved as its name's marker file in the test's folder, before the program
    // starts (the program's state is reset after it); the file's path.
    std::string SavedMarkerFile(const laymor::MarkerLayout& layout)
    {
        const std::string path = env.Path(layout.name + ".dsp");
        EXPECT_EQ(laymor::SaveMarkerLayout(path.c_str(), layout), 1);
        platform::ResetRegisteredState();
        return path;
    }
    // The marker in memory saved likewise as name.dsp.
    std::string SavedMarkerFile(const std::string& name)
    {
        const std::string path = env.Path(name + ".dsp");
        EXPECT_EQ(laymor::SaveMarkerFile(path.c_str()), 1);
        platform::ResetRegisteredState();
        return path;
    }

    // Waits (the event loop running) until the condition holds; false after the time.
    bool WaitFor(const std::function<bool()>& done, int seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Pump();
        }
        return done();
    }

    // The order dialog a newly read style opens with, confirmed as it stands (its
    // questions about an empty style name or material answered OK).
    static void AnswerOrderAsItStands()
    {
        AnswerDialog([](platform::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), "Order for Marker making");
            for (int field : {200, 4104})
                if (d.GetDlgItemText(field).empty())
                    AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
        });
    }

    // File > Open Style files with the design's path typed and loaded, its order confirmed
    // as it stands, and OK.
    bool OpenStyleFile(const std::string& design)
    {
        AnswerDialog([design](platform::Dialog& d) {
            d.SetDlgItemText(laymor::IdcStylePath, design);
            d.SendCommand(laymor::IdcStylePath, platform::EN_CHANGE);
            AnswerOrderAsItStands();
            d.SendCommand(laymor::IdcStyleLoad);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Open Style files..."});
    }
    // File > Import from CAD/CAM files... of one file, the format chosen by its button in
    // the import box, and OK.
    bool ImportFromCad(const std::string& path, int formatRadio)
    {
        AnswerDialog([path, formatRadio](platform::Dialog& d) {
            for (int id = CImportDlg::DxfRadio; id <= CImportDlg::MicroJetRadio; ++id)
                if (d.GetDlgItem(id) != nullptr)
                    d.CheckDlgButton(id, id == formatRadio ? platform::BST_CHECKED : platform::BST_UNCHECKED);
            d.SendCommand(formatRadio, platform::BN_CLICKED);
            d.SetDlgItemText(CImportDlg::FileEdit, path);
            d.SendCommand(CImportDlg::FileEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Import from CAD/CAM files..."});
    }
    // File > Export to CAD/CAM files... to the path, the format chosen by its name in the
    // export box ("DXF", "AAMA", "CADL", "NST(cncKad)"...), and OK.
    bool ExportToCad(const std::string& path, const std::string& format)
    {
        AnswerDialog([path, format](platform::Dialog& d) {
            platform::Window* combo = d.GetDlgItem(CExportDialog::FormatCombo);
            ASSERT_NE(combo, nullptr);
            for (int i = 0; i < combo->GetCount(); ++i)
                if (combo->GetItemText(i) == format)
                    combo->SetCurSel(i);
            d.SendCommand(CExportDialog::FormatCombo, platform::CBN_SELCHANGE);
            d.SetDlgItemText(CExportDialog::PathEdit, path);
            d.SendCommand(CExportDialog::PathEdit, platform::EN_CHANGE);
            d.SendCommand(platform::IDOK);
        });
        return Choose({"File", "Export to CAD/CAM files..."});
    }
    // Piece Information (Ctrl+I) of the record, pressed in the piece bar first; the shown
    // window, or null.
    platform::Window* PieceInformation(int record)
    {
        if (!PressInPieceBar(record) || !Key('I', platform::MK_CONTROL))
            return nullptr;
        return laymor::ClassicLayer().PartWindow;
    }

    // File > Save As to the path, a new marker, and File > Open Marker file of the path.
    bool SaveAndReopenMarker(const std::string& path)
    {
        AnswerFileDialog(path);
        if (!Choose({"File", "Save As..."}))
            return false;
        laymor::NewMarker(1);
        AnswerFileDialog(path);
        return Choose({"File", "Open Marker file..."});
    }

    bool Choose(const std::vector<std::string>& texts) { return ChooseIn(*main, texts); }
    bool Press(int command) { return PressIn(*main, command); }
    // A key as the user presses it over the view.
    bool Key(int vk, unsigned flags = 0) { return KeyTo(*main->View(), vk, flags); }
    platform::Bitmap Grab() { return GrabOf(*main); }
    void Shot(const std::string& name) { ShotOf(*main, name); }

    platform::testing::TestEnv env;
    std::unique_ptr<laymor::CLaymorApp> app;
    laymor::CMainFrame* main = nullptr;
};

// The program started without a marker before each case.
class StartedProgramTest : public LaymorProgramTest {
protected:
    void SetUp() override
    {
        LaymorProgramTest::SetUp();
        Start();
    }
};

// The exchange drawing of the import tests (importtest::MakeExchangeDrawing) is ezdxf's: its
// current layer and its block records lie on layer 0, its validation curves on layer 84,
// neither of them an AAMA layer, and an AAMA import of it says so of each. The batch message
// file's warnings other than those, line by line.
inline bool AamaLayerNotice(const std::string& text)
{
    return text.find("The layer 0 is none of the AAMA layers") != std::string::npos ||
           text.find("The layer 84 is none of the AAMA layers") != std::string::npos;
}
inline std::string BatchWarningsBesidesAamaLayers(const std::string& messages)
{
    std::string others;
    std::size_t at = 0;
    while (at < messages.size()) {
        const std::size_t end = std::min(messages.find('\n', at), messages.size());
        const std::string line = messages.substr(at, end - at);
        if (line.rfind("###", 0) == 0 && !AamaLayerNotice(line))
            others += line + "\n";
        at = end + 1;
    }
    return others;
}

}  // namespace laymortest

// A pattern maker confirms a dialog whose settings cannot be saved (a settings file marked
// read-only, a folder where the file should be): one box says so, naming the file and why,
// and no second box of the settings layer follows it. Each dialog is reached through the
// program's File menu on Qt's off-screen platform; judged by the boxes shown.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "patrona/testing/ProgramPlotTest.h"
#include "platform/paths.h"
#include "platform/printdialog.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"
#include "plotter/dialogs/ModelToolNamesDlg.h"

namespace {

namespace fs = std::filesystem;

class ProgramScenarioSettingsNotSaved : public ProgramPlotTest {
protected:
    // File > Plotter setup of a router's model (its driver file marked read-only since the
    // start): a tool typed and OK pressed in the tool table, which stays open and is cancelled.
    void ConfirmModelTools()
    {
        fs::create_directories(env.Path("drivers"));
        env.Write("drivers/router.cnf", "[Models]\nSmall=\n[SmallToolNames]\n4=Knife\nT_DRAW=2\n");
        env.Write("tramor.ini", "[Pltr1]\nPltrName=Router\n");
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "TramorIniFile",
                                     env.Path("tramor.ini"));
        Start("");
        ASSERT_EQ(::chmod(env.Path("drivers/router.cnf").c_str(), 0444), 0);
        OpenModelTools(env.Path("drivers"), [](platform::Dialog& t) {
            auto& tools = dynamic_cast<CModelToolNamesDlg&>(t);
            tools.Grid().UserTypeInCell(1, CModelToolNamesDlg::NameColumn, "Pen");
            AnswerMessageBox(platform::IDOK);
            t.SendCommand(platform::IDOK);
            Pump();
            EXPECT_FALSE(t.ModalEnded()) << "the table was not written: it stays";
            t.SendCommand(platform::IDCANCEL);
        });
    }
    // File > Printer setup with a paper width typed and OK pressed (velmora.ini marked
    // read-only since the start); the dialog stays open and is cancelled.
    void ConfirmPrinter()
    {
        Start("");
        ASSERT_EQ(::chmod(env.Path("velmora.ini").c_str(), 0444), 0);
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(platform::PrinterSetupDialog::PaperWidthEdit, "420");
            AnswerMessageBox(platform::IDOK);
            d.SendCommand(platform::IDOK);
            Pump();
            EXPECT_FALSE(d.ModalEnded()) << "the printer was not kept: the dialog stays";
            d.SendCommand(platform::IDCANCEL);
        });
        ASSERT_TRUE(Choose({"File", "Printer setup..."}));
    }
    // File > Plot current piece with the output control QMX chosen and no QMX settings
    // file known: the plot dialog makes one beside the program, where a folder has its name.
    // The wizard is declined twice, the plot dialog cancelled.
    void OpenPlotMakingQmxSettings()
    {
        SetUpPlotter();
        platform::WriteProfileString(platform::kVelmoraIni, "Plotter", "UseQMX", "NO");
        Start(SamplePath());
        ClickCell(0);
        AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); });
        for (int answer : {platform::IDOK, platform::IDNO, platform::IDOK, platform::IDNO, platform::IDOK})
            AnswerMessageBox(answer);
        ASSERT_TRUE(Choose({"File", "Plot current piece..."}));
    }
    // Closes the program, as between two runs of it.
    void Close()
    {
        main->DestroyWindow();
        main = nullptr;
        app->ExitInstance();
        app.reset();
        CheckScreenAnswers();
        ResetPatronaState();
    }
};

TEST_F(ProgramScenarioSettingsNotSaved, OneFailedSaveOfADialogIsToldInOneBoxWithTheFileAndWhy)
{
    const std::string router = env.Path("drivers/router.cnf");
    const std::string ini = env.Path("velmora.ini");
    // The QMX settings are made in the program's folder: a folder of their name there.
    const fs::path qmxFolder = fs::path(platform::ProgramDirectory()) / "Qmx";
    const std::string qmx = (qmxFolder / "Qmx.ini").string();
    ASSERT_FALSE(fs::is_regular_file(qmx)) << "QMX settings beside the test program";
    struct QmxFolder {
        fs::path folder;
        bool wasThere = fs::exists(folder);
        ~QmxFolder()
        {
            fs::remove(folder / "Qmx.ini");
            if (!wasThere)
                fs::remove(folder);
        }
    } made{qmxFolder};
    fs::create_directories(qmx);
    const std::string wizard =
        "The device set-up wizard cannot be started. Choose the plotter from the plotter list?";
    const struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> told;  // every box, in order
    } cases[] = {
        {"the model tools, a read-only driver file",
         [this] { ConfirmModelTools(); },
         {"The tool table could not be written completely.\n" + platform::SettingsRefusedText(router)}},
        {"the printer, a read-only velmora.ini",
         [this] { ConfirmPrinter(); },
         {"The printer could not be written into the settings.\n" + platform::SettingsRefusedText(ini)}},
        {"the QMX settings, a folder of their name",
         [this] { OpenPlotMakingQmxSettings(); },
         {"No QMX settings file exists and none can be made. The plotter list is used.\n" +
              platform::SettingsNotSavedText(qmx, "it is a folder, not a file"),
          wizard, "No default queue is set up for QMX.", wizard,
          "Still no default queue: the plotter list is used."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::qt::SetUnattended(true);  // no box unanswered yet
        c.run();
        Pump();
        const std::vector<std::string> told = platform::qt::AnsweredMessageBoxTexts();
        EXPECT_EQ(told.size() + size_t(platform::qt::UnattendedPrompts()), c.told.size()) << "boxes shown";
        EXPECT_EQ(told, c.told);
        Close();
        for (const std::string& path : {router, ini})
            if (fs::exists(path))
                fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    }
}

}  // namespace

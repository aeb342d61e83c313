// The CAD export dialog run headless: the formats it lists per mode, the path it proposes,
// and the [Export] settings and outputs that OK gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "plotter/dialogs/ExportDlg.h"
#include "resources/utility_res/utility_res.h"

namespace {

using namespace platform;
using Dlg = CExportDialog;

// The export job's format table, as the dialog's caller binds it.
struct Formats {
    int variant = 0;
    ExportDialogServices services;
    Formats()
    {
        services.formatName = [](int code) -> std::string {
            switch (code) {
            case 2: return "CADL";
            case 3: return "NST(cncKad)";
            case 4: return "IGES";
            case 5: return "AAMA";
            case 6: return "DXF(Nester)";
            case 8: return "ASTM";
            default: return "DXF";
            }
        };
        services.formatFromName = [this](const std::string& name) {
            for (int code : {2, 5, 8, 4, 6, 3})
                if (services.formatName(code) == name)
                    return code;
            return 1;
        };
        services.formatExtension = [this](int code) -> std::string {
            if (code == 5)
                return variant == 0 ? "aam" : "dxf";
            return code == 4 ? "igs" : "dxf";
        };
        services.formatFilter = [](int) { return std::string("(*.dxf)|*.dxf||"); };
        services.aamaVariant = &variant;
    }
};

class ExportDlgTest : public ::testing::Test {
protected:
    void SetUp() override { LoadUtilityRes(); }
    static std::string Get(const char* key) { return GetProfileString(kVelmoraIni, "Export", key, "-"); }
    static void Put(const char* key, const std::string& v)
    {
        WriteProfileString(kVelmoraIni, "Export", key, v);
    }
    static void Select(Dialog& d, const std::string& name)
    {
        Window* combo = d.GetDlgItem(Dlg::FormatCombo);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (combo->GetItemText(i) == name)
                combo->SetCurSel(i);
        d.SendCommand(Dlg::FormatCombo, CBN_SELCHANGE);
    }
    static std::vector<std::string> Listed(Dialog& d)
    {
        std::vector<std::string> names;
        Window* combo = d.GetDlgItem(Dlg::FormatCombo);
        for (int i = 0; i < combo->GetCount(); ++i)
            names.push_back(combo->GetItemText(i));
        return names;
    }
    int Run(int mode, const std::function<void(Dialog&)>& drive, int gradeCount = 1, int* table = nullptr)
    {
        headless::PushDialogHandler(drive);
        return export_dialog(formats.services, nullptr, path, &format, &scaleX, &scaleY, &noSplines, &noArcs,
                             &sections, &bulge, &step, mode, 0, 1, 1, gradeCount, table);
    }

    platform::testing::TestEnv env{"velmora-export"};
    Formats formats;
    std::string path;
    int format = -1, noSplines = -1, noArcs = -1, sections = -1;
    double scaleX = -1, scaleY = -1, bulge = -1, step = -1;
};

TEST_F(ExportDlgTest, EachModeListsItsOwnFormats)
{
    Run(3, [&](Dialog& d) {
        EXPECT_EQ(Listed(d), (std::vector<std::string>{"DXF", "AAMA", "ASTM", "IGES", "CADL"}));
        EXPECT_TRUE(d.GetDlgItem(Dlg::SewRadio)->IsWindowVisible());
    });
    Run(1, [&](Dialog& d) {
        EXPECT_EQ(Listed(d),
                  (std::vector<std::string>{"DXF", "AAMA", "IGES", "CADL", "NST(cncKad)", "DXF(Nester)"}));
        EXPECT_FALSE(d.GetDlgItem(Dlg::SewRadio)->IsWindowVisible());
    });
}

TEST_F(ExportDlgTest, AStoredFormatThatIsNotListedSelectsDxfAndEmptiesThePath)
{
    Put("ExportFormat", "ASTM");
    Put("ExportFile", env.Path("old/last.dxf"));
    path = "shirt";
    Run(1, [&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItem(Dlg::FormatCombo)->GetCurSel(), 0);
        EXPECT_EQ(d.GetDlgItemText(Dlg::PathEdit), "");
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    });
    Put("ExportFormat", "IGES");
    Run(1, [&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(Dlg::PathEdit), env.Path("old/shirt"));
        EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
    });
}

TEST_F(ExportDlgTest, UnequalScalesTurnArcsIntoSegments)
{
    struct Case {
        const char* y;
        int noArcs;
        double scaleY;
    };
    for (const Case c : {Case{"2.01", 1, 2.01}, Case{"2.001", 0, 2.0}}) {
        Put("ExportNoArcs", "0");
        path = env.Path("out/piece");
        const int result = Run(1, [&](Dialog& d) {
            d.SetDlgItemText(Dlg::PathEdit, env.Path("piece"));
            d.SetDlgItemText(Dlg::ScaleXEdit, "2");
            d.SetDlgItemText(Dlg::ScaleYEdit, c.y);
            d.SendCommand(IDOK);
        });
        ASSERT_EQ(result, 1) << c.y;
        EXPECT_EQ(noArcs, c.noArcs) << c.y;
        EXPECT_DOUBLE_EQ(scaleY, c.scaleY) << c.y;
        EXPECT_EQ(Get("ExportNoArcs"), c.noArcs ? "1" : "0") << c.y;
        EXPECT_EQ(Get("ExportScaleY"), c.noArcs ? c.y : "2") << c.y;
    }
}

TEST_F(ExportDlgTest, OkStoresTheFormatPathAndCheckedSettings)
{
    Put("ArcSectionNumber", "101");
    Put("ArcBulge", "0");
    Put("ExportCreateGradeTable", "1");
    int table = -1;
    const int result = Run(
        3,
        [&](Dialog& d) {
            Select(d, "AAMA");
            EXPECT_EQ(d.IsDlgButtonChecked(Dlg::LayerTableCheck), 1);
            d.SetDlgItemText(Dlg::PathEdit, env.Path("shirt"));
            d.CheckDlgButton(Dlg::AllRadio, 0);
            d.CheckDlgButton(Dlg::CutRadio, 1);
            d.SendCommand(IDOK);
        },
        4, &table);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(path, env.Path("shirt.aam"));
    EXPECT_EQ(Get("ExportFile"), env.Path("shirt.aam"));
    EXPECT_EQ(Get("ExportFormat"), "AAMA");
    EXPECT_EQ(Get("ExportExtAAMA"), "0");
    EXPECT_EQ(Get("ContourType"), "CUT");
    EXPECT_EQ(Get("UseLayersTab"), "1");
    EXPECT_EQ(format, 5);
    EXPECT_EQ(sections, 36);
    EXPECT_DOUBLE_EQ(bulge, 0.015);
    EXPECT_DOUBLE_EQ(step, 0.5);
    EXPECT_EQ(table, 1);

    // A file that is there already: No keeps the dialog open.
    env.Write("shirt.aam", "x");
    headless::PushMessageBoxAnswer(IDNO);
    EXPECT_EQ(Run(3,
                  [&](Dialog& d) {
                      Select(d, "AAMA");
                      d.SetDlgItemText(Dlg::PathEdit, env.Path("shirt.aam"));
                      d.SendCommand(IDOK);
                      EXPECT_FALSE(d.ModalEnded());
                  }),
              0);
    // A place that cannot be written: the warning, and the dialog stays.
    const size_t boxes = headless::MessageBoxes().size();
    EXPECT_EQ(Run(1,
                  [&](Dialog& d) {
                      d.SetDlgItemText(Dlg::PathEdit, env.Path("no/such/folder/x.dxf"));
                      d.SendCommand(IDOK);
                      EXPECT_FALSE(d.ModalEnded());
                  }),
              0);
    ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(headless::MessageBoxes().back().caption, "Export");
}

// A scale typed as "inf" or with letters after it is refused with the number message, and
// nothing of the export is stored; a plain number then goes through.
TEST_F(ExportDlgTest, AScaleThatIsNoNumberKeepsTheDialogOpenAndStoresNothing)
{
    for (const char* typed : {"inf", "nan", "1.5x", ""}) {
        const size_t boxes = headless::MessageBoxes().size();
        EXPECT_EQ(Run(1,
                      [&](Dialog& d) {
                          d.SetDlgItemText(Dlg::PathEdit, env.Path("coat.dxf"));
                          d.SetDlgItemText(Dlg::ScaleYEdit, typed);
                          d.SendCommand(IDOK);
                          EXPECT_FALSE(d.ModalEnded()) << typed;
                      }),
                  0);
        ASSERT_EQ(headless::MessageBoxes().size(), boxes + 1) << typed;
        EXPECT_EQ(headless::MessageBoxes().back().text, "Please enter a number.");
        EXPECT_EQ(Get("ExportScaleY"), "-") << typed;
        EXPECT_EQ(Get("ExportFile"), "-") << typed;
    }
    EXPECT_EQ(Run(1,
                  [&](Dialog& d) {
                      d.SetDlgItemText(Dlg::PathEdit, env.Path("coat.dxf"));
                      d.SetDlgItemText(Dlg::ScaleXEdit, " 2 ");
                      d.SetDlgItemText(Dlg::ScaleYEdit, "2");
                      d.SendCommand(IDOK);
                  }),
              1);
    EXPECT_DOUBLE_EQ(scaleX, 2.0);
    EXPECT_DOUBLE_EQ(scaleY, 2.0);
}

TEST_F(ExportDlgTest, ABrowsedPathStaysWhenTheDialogIsCancelled)
{
    path = "coat";
    Run(1, [&](Dialog& d) {
        headless::PushDialogHandler([&](Dialog& f) {
            auto& fd = dynamic_cast<FileDialog&>(f);
            fd.UserSelect(env.Path("browsed.dxf"));
            fd.UserConfirm();
        });
        d.SendCommand(Dlg::BrowseButton);
        EXPECT_EQ(d.GetDlgItemText(Dlg::PathEdit), env.Path("browsed.dxf"));
        d.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(path, env.Path("browsed.dxf"));
    EXPECT_EQ(format, -1) << "no output after Cancel";
}

}  // namespace

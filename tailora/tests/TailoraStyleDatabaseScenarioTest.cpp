// A made-to-measure maker takes a person's style out of the style database: File > Open from
// Database opens the database's manager window (libFitora.so, bound from the program's folder
// at start-up), where a person is added, measured and loaded; the style comes up at the
// person's measures, untitled and modified, and Save As keeps them. Then what the window does
// with a style on a network share, a database refused, a file that is no style, a value
// stepped and a picture set on a read-only database.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Variable.h"
#include "fitora/testing/ManagerHands.h"
#include "fitora/testing/SampleDatabase.h"
#include "platform/image.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using tailoratest::TailoraProgramTest;

// The value of a style's variable of that name, or -1.
double VariableValue(CAllData& doc, const std::string& name)
{
    if (CDimensionArray* dims = doc.GetDimensionArray()) {
        CVariableArray* vars = dims->GetVariableArray();
        for (int i = 0; i < vars->GetSize(); ++i)
            if (const CGenString& n = vars->GetVar(i)->GetName();
                !n.IsEmpty() && name == static_cast<const char*>(n))
                return vars->GetVar(i)->GetValue();
    }
    return -1;
}

double FirstPieceHeight(CAllData& doc)
{
    CElementArray* pieces = doc.GetElementArray();
    return pieces != nullptr && pieces->GetSize() > 0 ? pieces->GetAt(0)->GetMinMax().Height() : 0;
}

class StyleDatabaseScenarioTest : public TailoraProgramTest {
protected:
    // The style at `style` recorded in a new database of the test's own.
    void Record(const std::string& style)
    {
        std::string why;
        ASSERT_GT(fitora::testing::RecordSampleStyle(TAILORA_FITORA_DB_TOOL, env.Path("styles.db"),
                                                     platform::ProgramDirectory() + "/libFitora.so", style,
                                                     why),
                  0)
            << why;
    }
    // The program started, the sample skirt copied into the test's folder (on no share) and
    // recorded under its own path.
    void StartWithRecordedSkirt()
    {
        const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
        Start();
        AnswerMessageBox(platform::IDOK);  // not on a share: record the local path
        Record(style);
    }
    // File > Open from Database: in the manager's window `first` is done, then a person Dana is
    // added under the style "skirt", given a SkirtLength of 90 and loaded. False when the
    // window did not come up.
    bool OpenDanaFromDatabase(const std::function<void(platform::Dialog&)>& first = {})
    {
        bool managed = false;
        AnswerDialog([&managed, first](platform::Dialog& m) {
            managed = true;
            if (first)
                first(m);
            ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 1));
            ASSERT_TRUE(fitora::testing::TypeValue(m, "Dana", 0, "SkirtLength", "90"));
            ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0}));
        });
        return Choose({"File", "Open from Database..."}) && managed;
    }
};

TEST_F(StyleDatabaseScenarioTest, APersonMeasuredInTheDatabaseOpensAtTheirMeasures)
{
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "skirt.cus");
    Start();
    AnswerMessageBox(platform::IDOK);  // not on a share: record the local path
    std::string why;
    ASSERT_GT(fitora::testing::RecordSampleStyle(TAILORA_FITORA_DB_TOOL, env.Path("styles.db"),
                                                 platform::ProgramDirectory() + "/libFitora.so", style, why),
              0)
        << why;
    CAllData stored;
    double version = 0;
    ASSERT_EQ(stored.Load(style.c_str(), version), 1);
    const double storedLength = VariableValue(stored, "SkirtLength");
    ASSERT_GT(storedLength, 0);
    ASSERT_LT(storedLength + 20, 90);

    bool managed = false;
    AnswerDialog([&managed](platform::Dialog& m) {
        managed = true;
        EXPECT_EQ(m.GetWindowText(), "Dizov Urid Avirivo");
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 1));
        ASSERT_TRUE(fitora::testing::TypeValue(m, "Dana", 0, "SkirtLength", "90"));
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0}));
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ASSERT_TRUE(managed) << "the database's window did not come up: "
                         << platform::qt::AnsweredMessageBoxText();
    ASSERT_FALSE(main->Children().empty());
    // The person's file is the last one opened: untitled, modified, at the person's length.
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->PathName(), "");
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 90);
    EXPECT_GT(FirstPieceHeight(doc->m_data), FirstPieceHeight(stored) + 20);
    EXPECT_GT(DrawnPixels(GrabView()), 5000);
    EXPECT_FALSE(std::filesystem::exists(env.Path("skirt-Dana.cus"))) << "an opened pick's file goes";

    const std::string saved = env.Path("dana.cus");
    ASSERT_TRUE(SaveAsThroughMenu(saved));
    CAllData reopened;
    ASSERT_EQ(reopened.Load(saved.c_str(), version), 1);
    EXPECT_DOUBLE_EQ(VariableValue(reopened, "SkirtLength"), 90);
    EXPECT_NEAR(FirstPieceHeight(reopened), FirstPieceHeight(doc->m_data), 1e-6);
}

// A style kept in a folder served as a network share is recorded under the share's name
// (\\pc1\STY\skirt.cus); its person's file is written beside it through the local mount
// and opens at the person's measures.
TEST_F(StyleDatabaseScenarioTest, AStyleRecordedUnderItsNetworkNameOpensAtThePersonsMeasures)
{
    std::filesystem::create_directories(env.Path("share"));
    const std::string style = CopyOfSource("samples/styles/skirt.cus", "share/skirt.cus");
    env.Write("mountinfo", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 0:50 / " + env.Path("share") +
                               " rw - cifs //pc1/STY rw,vers=3.0\n");
    platform::SetMountTableFile(env.Path("mountinfo"));
    Start();
    Record(style);
    ASSERT_TRUE(OpenDanaFromDatabase()) << platform::qt::AnsweredMessageBoxText();
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 90);
    // The person's file was written beside the style and went once it was opened.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(env.Path("share")))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"skirt.cus"});
    platform::SetMountTableFile("");
}

// Options > Set DB on a file that is no style database is refused with its reason, and the
// manager goes on with the database it had: a person added there is stored and loads.
TEST_F(StyleDatabaseScenarioTest, ADatabaseRefusedBySetDBLeavesTheOneOpenWorking)
{
    env.Write("notes.db", "waist 70\nhip 96\n");
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    std::string refusal;
    ASSERT_TRUE(OpenDanaFromDatabase([&](platform::Dialog& m) {
        AnswerFileDialog(env.Path("notes.db"));
        AnswerMessageBox(platform::IDOK);
        EXPECT_TRUE(m.UserChooseMenuItem(32795));
        refusal = platform::qt::AnsweredMessageBoxText();
    }));
    EXPECT_NE(refusal.find("notes.db\" is not a style database"), std::string::npos) << refusal;
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 90);
}

// The database the library keeps in its settings has become a file of another kind: File >
// Open from Database says so and offers the file dialog, where the style database is chosen
// (it went on refusing the same file, and no other database could be reached).
TEST_F(StyleDatabaseScenarioTest, ASavedDatabaseThatIsRefusedIsChosenAnew)
{
    env.Write("notes.db", "waist 70\nhip 96\n");
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    const std::string settings = platform::RegistryKeySettingsFile("LUM Quorra Server dll");
    ASSERT_TRUE(platform::WriteProfileString(settings, "QRDB", "FILE_NAME", env.Path("notes.db")));
    AnswerMessageBox(platform::IDOK);
    AnswerFileDialog(env.Path("styles.db"));
    ASSERT_TRUE(OpenDanaFromDatabase());
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("notes.db\" is not a style database"),
              std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 90);
    EXPECT_EQ(platform::GetProfileString(settings, "QRDB", "FILE_NAME"), env.Path("styles.db"));
}

// A person's value stepped with the spin buttons of the manager's values grid, one
// centimetre a press: the style opens at the stepped length (the buttons did nothing).
TEST_F(StyleDatabaseScenarioTest, AValueSteppedInTheManagersGridOpensAtItsLength)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    bool managed = false;
    AnswerDialog([&managed](platform::Dialog& m) {
        managed = true;
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 1));
        std::string shown;
        ASSERT_GT(fitora::testing::ClickPersonValueRow(m, "Dana", 0, "SkirtLength", &shown), 0);
        EXPECT_DOUBLE_EQ(std::stod(shown), 60);
        ASSERT_TRUE(fitora::testing::SpinValue(m, "Dana", 0, "SkirtLength", 0, 3));
        ASSERT_TRUE(fitora::testing::SpinValue(m, "Dana", 0, "SkirtLength", 1, 1));
        ASSERT_GT(fitora::testing::ClickPersonValueRow(m, "Dana", 0, "SkirtLength", &shown), 0);
        EXPECT_DOUBLE_EQ(std::stod(shown), 62);
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0}));
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ASSERT_TRUE(managed);
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 62);
}

// A value typed into the manager's values grid that is no length (a word, a fraction over 0, an
// emptied cell, a number no measure comes near) is said and refused: the person keeps the value
// stored, which opens in the style and is there again when the program is started anew (it was
// read as 0 and stored, and the skirt opened with no length).
TEST_F(StyleDatabaseScenarioTest, AValueTypedThatIsNoLengthIsRefusedAndTheStoredOneKept)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    const std::vector<std::string> typed{"abc", "5/0", "", "1e300"};
    std::vector<std::string> said, shown;
    AnswerDialog([&](platform::Dialog& m) {
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 1));
        ASSERT_TRUE(fitora::testing::TypeValue(m, "Dana", 0, "SkirtLength", "90"));
        for (const std::string& text : typed) {
            AnswerMessageBox(platform::IDOK);
            ASSERT_TRUE(fitora::testing::TypeValue(m, "Dana", 0, "SkirtLength", text));
            said.push_back(platform::qt::AnsweredMessageBoxText());
            std::string value;
            EXPECT_GT(fitora::testing::ClickPersonValueRow(m, "Dana", 0, "SkirtLength", &value), 0);
            shown.push_back(value);
        }
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0}));
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ASSERT_EQ(said.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(said[i], "SkirtLength: \"" + typed[i] + "\" is not a length; the value is kept.");
        EXPECT_DOUBLE_EQ(std::strtod(shown[i].c_str(), nullptr), 90) << typed[i];
    }
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 90);

    Stop();
    Start();
    std::string stored;
    AnswerDialog([&stored](platform::Dialog& m) {
        EXPECT_GT(fitora::testing::ClickPersonValueRow(m, "Dana", 0, "SkirtLength", &stored), 0);
        m.EndDialog(-1);
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    EXPECT_DOUBLE_EQ(std::strtod(stored.c_str(), nullptr), 90);
}

// The spin buttons pressed while the value's cell holds a text that is no length step the value
// stored (from a word they stepped 0, and the skirt opened a centimetre long).
TEST_F(StyleDatabaseScenarioTest, AValueSteppedFromATextThatIsNoLengthStepsTheStoredOne)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    AnswerDialog([](platform::Dialog& m) {
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 1));
        for (const char* typed : {"abc", "5/0", ""}) {
            const int row = fitora::testing::ClickPersonValueRow(m, "Dana", 0, "SkirtLength");
            ASSERT_GT(row, 0);
            m.GetDlgItem(1231)->UserSpinCell(row, 2, 0, typed);
        }
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0}));
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 63);
}

// In inches, shown to the quarter, the spin buttons step the length stored by an inch a press:
// three up and one down lengthen the skirt by two inches (they stepped the rounded text, and
// the person's length moved to the quarter inch).
TEST_F(StyleDatabaseScenarioTest, AValueSteppedInInchesMovesTheStoredLengthByWholeInches)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    std::string shown;
    AnswerDialog([&](platform::Dialog& m) {
        AnswerDialog([](platform::Dialog& u) {
            for (int r : {IDC_UNITS_MILLIMETERS, IDC_UNITS_CENTIMETERS, IDC_UNITS_INCHES})
                u.CheckDlgButton(r, r == IDC_UNITS_INCHES);
            u.SendCommand(IDC_UNITS_INCHES);
            u.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(m.UserChooseMenuItem(32790));
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 1));
        ASSERT_GT(fitora::testing::ClickPersonValueRow(m, "Dana", 0, "SkirtLength", &shown), 0);
        ASSERT_TRUE(fitora::testing::SpinValue(m, "Dana", 0, "SkirtLength", 0, 3));
        ASSERT_TRUE(fitora::testing::SpinValue(m, "Dana", 0, "SkirtLength", 1, 1));
        ASSERT_TRUE(fitora::testing::LoadPersons(m, "Dana", {0}));
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    EXPECT_NE(shown.find("23,1/2"), std::string::npos) << shown;
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_NEAR(VariableValue(doc->m_data, "SkirtLength"), 60 + 2 * 2.54, 1e-9);
}

// Style > Add File on a file that is no style says so, naming the file, and adds nothing;
// the manager goes on (the command ended without a word).
TEST_F(StyleDatabaseScenarioTest, AddFileOnAFileThatIsNoStyleSaysSo)
{
    env.Write("notes.cus", "waist 70\nhip 96\n");
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    std::string said;
    std::vector<std::string> styles;
    ASSERT_TRUE(OpenDanaFromDatabase([&](platform::Dialog& m) {
        platform::TreeControl* tree = fitora::testing::ManagerTree(m);
        ASSERT_NE(tree, nullptr);
        tree->UserClickItem(fitora::testing::FindItem(*tree, "Files"));
        AnswerFileDialog(env.Path("notes.cus"));
        AnswerMessageBox(platform::IDOK);
        EXPECT_TRUE(m.UserChooseMenuItem(32779));
        said = platform::qt::AnsweredMessageBoxText();
        for (platform::TreeControl::Item i = tree->GetChildItem(tree->GetRootItem());
             i != platform::TreeControl::kNone; i = tree->GetNextSiblingItem(i))
            styles.push_back(tree->GetItemText(i));
    }));
    EXPECT_NE(said.find("\"" + env.Path("notes.cus") + "\" is not added"), std::string::npos) << said;
    EXPECT_EQ(styles, std::vector<std::string>{"skirt"});
    tailora::CTailoraDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    EXPECT_DOUBLE_EQ(VariableValue(doc->m_data, "SkirtLength"), 90);
}

// Set Image on a read-only database says once that nothing was changed (it was said twice: for
// the old picture taken away and for the new one added).
TEST_F(StyleDatabaseScenarioTest, SetImageOnAReadOnlyDatabaseIsRefusedOnce)
{
    platform::Bitmap red;
    red.width = red.height = 8;
    red.pixels.assign(64, 0xFFFF0000u);
    ASSERT_TRUE(platform::SaveImageFile(red, env.Path("red.png")));
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    ASSERT_EQ(::chmod(env.Path("styles.db").c_str(), 0444), 0);
    std::string said;
    AnswerDialog([&](platform::Dialog& m) {
        platform::TreeControl* tree = fitora::testing::ManagerTree(m);
        ASSERT_NE(tree, nullptr);
        tree->UserClickItem(fitora::testing::FindItem(*tree, "skirt"));
        AnswerFileDialog(env.Path("red.png"));
        AnswerMessageBox(platform::IDOK);  // the picture's folder is not shared: keep its path
        AnswerMessageBox(platform::IDOK);
        EXPECT_TRUE(m.UserChooseMenuItem(32794));
        said = platform::qt::AnsweredMessageBoxText();
        m.EndDialog(-1);
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ::chmod(env.Path("styles.db").c_str(), 0644);
    EXPECT_NE(said.find("is read-only: nothing was changed"), std::string::npos) << said;
}

// Remove Person on two persons of a read-only database says once that nothing was changed
// and keeps both (it was said for each person).
TEST_F(StyleDatabaseScenarioTest, RemovePersonOnAReadOnlyDatabaseIsRefusedOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    AnswerDialog([](platform::Dialog& m) {
        ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", "Dana", 2));
        m.EndDialog(-1);
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ASSERT_EQ(::chmod(env.Path("styles.db").c_str(), 0444), 0);
    std::string said;
    int kept = 0;
    AnswerDialog([&](platform::Dialog& m) {
        platform::TreeControl* tree = fitora::testing::ManagerTree(m);
        ASSERT_NE(tree, nullptr);
        tree->UserClickItem(fitora::testing::FindItem(*tree, "Dana", 0));
        tree->UserClickItem(fitora::testing::FindItem(*tree, "Dana", 1), platform::MK_CONTROL);
        AnswerMessageBox(platform::IDOK);
        EXPECT_TRUE(m.UserChooseMenuItem(32781));
        said = platform::qt::AnsweredMessageBoxText();
        for (int nth = 0; fitora::testing::FindItem(*tree, "Dana", nth) != platform::TreeControl::kNone;
             ++nth)
            ++kept;
        m.EndDialog(-1);
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    ::chmod(env.Path("styles.db").c_str(), 0644);
    EXPECT_NE(said.find("is read-only: nothing was changed"), std::string::npos) << said;
    EXPECT_EQ(kept, 2);
}

// Remove Person from the context menu of a person already chosen takes that person away, and
// with several chosen takes them all (the right click took the clicked one out of the
// choice, so a person clicked and then right-clicked stayed).
TEST_F(StyleDatabaseScenarioTest, RemovePersonFromTheContextMenuOfAChosenPersonRemovesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithRecordedSkirt());
    std::vector<std::vector<std::string>> persons;
    AnswerDialog([&persons](platform::Dialog& m) {
        platform::TreeControl* tree = fitora::testing::ManagerTree(m);
        ASSERT_NE(tree, nullptr);
        for (const char* name : {"Ann", "Bea", "Cid"})
            ASSERT_TRUE(fitora::testing::AddPersons(m, "skirt", name, 1));
        const auto shown = [tree] {
            std::vector<std::string> names;
            const platform::TreeControl::Item skirt = fitora::testing::FindItem(*tree, "skirt");
            for (platform::TreeControl::Item i = tree->GetChildItem(skirt); i != platform::TreeControl::kNone;
                 i = tree->GetNextSiblingItem(i))
                names.push_back(tree->GetItemText(i));
            std::sort(names.begin(), names.end());
            return names;
        };
        tree->UserClickItem(fitora::testing::FindItem(*tree, "Ann"));
        AnswerContextMenu(32781);
        tree->UserRightClickItem(fitora::testing::FindItem(*tree, "Ann"));
        persons.push_back(shown());
        tree->UserClickItem(fitora::testing::FindItem(*tree, "Bea"));
        tree->UserClickItem(fitora::testing::FindItem(*tree, "Cid"), platform::MK_CONTROL);
        AnswerContextMenu(32781);
        tree->UserRightClickItem(fitora::testing::FindItem(*tree, "Bea"));
        persons.push_back(shown());
        m.EndDialog(-1);
    });
    ASSERT_TRUE(Choose({"File", "Open from Database..."}));
    EXPECT_EQ(persons, (std::vector<std::vector<std::string>>{{"Bea", "Cid"}, {}}));
}

}  // namespace

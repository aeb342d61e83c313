// The database manager window and Load Style: the tree of styles, persons and values, the
// values grid in the library's unit, the window's placement, and the style files written
// for the chosen styles and persons, through the exported entry as the programs call it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datrix/AllData.h"
#include "datrix/GenString.h"
#include "datrix/Variable.h"
#include "fitora/entry/FitoraExports.h"
#include "fitora/entry/QRServerApp.h"
#include "fitora/entry/QRServerObj.h"
#include "fitora/manager/DBFrameWnd.h"
#include "fitora/manager/StyleOutput.h"
#include "fitora/testing/ManagerHands.h"
#include "fitora/tests/FitoraTestDb.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "platform/testing/SourceTree.h"
#include "platform/tree.h"
#include "renderix/document/AppData.h"
#include "resources/fitora_res/fitora_res.h"

namespace fitora::testing {
namespace {

using Item = platform::TreeControl::Item;

class ManagerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_style = env.Path("skirt.cus");
        std::filesystem::copy_file(platform::testing::SourceFolder("samples/styles/skirt.cus"), m_style);
        CAllData skirt;
        double version = 0;
        ASSERT_EQ(skirt.Load(m_style.c_str(), version), 1);
        m_fileId = db.StoreFile(m_style, &skirt);
        ASSERT_GT(m_fileId, 0);
        platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", m_path);
    }
    // A person's rows as the tree shows them, indented: the sample's variables (not its numbers) in name
    // order at the style's own values, the hip at the person's.
    std::vector<std::string> PersonRows(const std::string& indent, double hip) const
    {
        CAllData skirt;
        double version = 0;
        EXPECT_EQ(skirt.Load(m_style.c_str(), version), 1);
        CVariableArray* vars = skirt.GetDimensionArray()->GetVariableArray();
        std::vector<std::pair<std::string, double>> values;
        for (int i = 0; i < vars->GetSize(); ++i) {
            if (vars->GetVar(i)->IsNumeric())
                continue;
            const std::string name = static_cast<const char*>(vars->GetVar(i)->GetName());
            values.emplace_back(name, name == "Hip" ? hip : vars->GetVar(i)->GetValue());
        }
        std::sort(values.begin(), values.end());
        std::vector<std::string> rows;
        char text[64];
        for (const auto& [name, value] : values) {
            std::snprintf(text, sizeof text, "%s = %.2f", name.c_str(), value);
            rows.push_back(indent + text);
        }
        return rows;
    }
    long AddPerson(const std::string& name, double hip)
    {
        const long id = db.AddPersonToFile(m_fileId, name);
        EXPECT_GT(id, 0);
        EXPECT_EQ(db.SetDimensionValue(m_fileId, id, "Hip", hip), 1);
        return id;
    }
    static platform::TreeControl& TreeOf(platform::Dialog& d)
    {
        platform::TreeControl* tree = ManagerTree(d);
        EXPECT_NE(tree, nullptr);
        return *tree;
    }
    static Item Find(platform::TreeControl& tree, const std::string& text, int nth = 0)
    {
        const Item item = FindItem(tree, text, nth);
        EXPECT_NE(item, platform::TreeControl::kNone) << "no item " << text;
        return item;
    }
    static std::vector<std::string> Labels(platform::TreeControl& tree)
    {
        std::vector<std::string> labels;
        for (Item i : tree.ShownItems())
            labels.push_back(std::string(2 * static_cast<std::size_t>(Depth(tree, i)), ' ') +
                             tree.GetItemText(i));
        return labels;
    }
    static int Depth(platform::TreeControl& tree, Item i)
    {
        int d = 0;
        while ((i = tree.GetParentItem(i)) != platform::TreeControl::kNone)
            ++d;
        return d;
    }
    // A written file's document, named as the solved one (a load names it after its file).
    static std::string FileBytes(const std::string& path, const std::string& person)
    {
        CAppData doc;
        double version = 0;
        EXPECT_EQ(doc.Load(path.c_str(), version), 1) << path;
        doc.SetPath(CGenString("skirt"));
        doc.SetText2(CGenString(person.c_str()));
        return doc.StreamBytes();
    }

    // The style with the person's values, solved as Load Style solves it.
    std::string Solved(long personId, const std::string& person)
    {
        CAppData doc;
        double version = 0;
        EXPECT_EQ(doc.Load(m_style.c_str(), version), 1);
        doc.GetDCM().Build();
        if (personId != -1) {
            EXPECT_EQ(db.LoadPersonValues(m_fileId, personId, doc.GetDimensionArray()), 1);
            doc.GetDCM().Re_Eval();
        }
        const std::string written = env.Path("solved/" + std::to_string(personId) + ".cus");
        std::filesystem::create_directories(env.Path("solved"));
        EXPECT_EQ(doc.Save(written.c_str()), 1);
        return FileBytes(written, person);
    }
    std::string m_style;
    long m_fileId = -1;
};

TEST_F(ManagerTest, ValueLabelsAndPersonFileNamesFollowTheirRules)
{
    const std::pair<double, const char*> labels[] = {{-3.5, "hip = -3.50"},
                                                     {72, "hip = 72.00"},
                                                     {0.75, "hip = 0.75"},
                                                     {0.004, "hip = 0.00"},
                                                     {-0.5, "hip = -0.50"}};
    for (const auto& [value, label] : labels)
        EXPECT_EQ(CDBTreeCtrl::ValueLabel("hip", value), label);
    const std::pair<const char*, const char*> names[] = {{"Dana", "Dana"},
                                                         {"../x", "_x"},
                                                         {"a/b", "a_b"},
                                                         {"a\\b", "a_b"},
                                                         {"con", "con_"},
                                                         {"LPT1", "LPT1_"},
                                                         {"", "_"},
                                                         {"   ", "_"},
                                                         {"é", "é"},
                                                         {"x'); DROP", "x'); DROP"},
                                                         {"a:b*c?", "a_b_c_"},
                                                         {". hidden .", "hidden"}};
    for (const auto& [name, part] : names) {
        EXPECT_EQ(PersonFilePart(name), part) << name;
        const std::string out = StyleOutputPath("/s/my.styles/skirt.cus", PersonFilePart(name));
        EXPECT_EQ(std::filesystem::path(out).parent_path(), "/s/my.styles") << name;
    }
    EXPECT_EQ(StyleOutputPath("/s/my.styles/skirt", "org"), "/s/my.styles/skirt-org.cus");
}

// The main road: the program hands its list and window to the library's entry; the person
// picks the style and two persons named alike and chooses Load Style.
TEST_F(ManagerTest, LoadStyleThroughTheExportedEntryWritesTheChosenStylesBesideTheStyleFile)
{
    const long dana = AddPerson("Dana", 92.0);
    const long dana2 = AddPerson("Dana", 100.0);
    const long org = AddPerson("org", 88.0);
    // A file already standing where a person's file goes is replaced by the written one.
    {
        std::ofstream(env.Path("skirt-Dana.cus")) << "old";
    }

    platform::Module library(FITORA_LIBRARY);
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    auto select = library.Function<GetMultiDimSetFunction>("GetMultiDimSet");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select(nullptr, nullptr), 0);

    std::vector<std::string> shown;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Dizov Urid Avirivo");
        platform::TreeControl& tree = TreeOf(d);
        shown = Labels(tree);
        tree.UserClickItem(Find(tree, "skirt"));
        tree.UserClickItem(Find(tree, "Dana", 0), platform::MK_CONTROL);
        tree.UserClickItem(Find(tree, "Dana", 1), platform::MK_CONTROL);
        tree.UserClickItem(Find(tree, "org"), platform::MK_CONTROL);
        EXPECT_TRUE(d.UserChooseMenuItem(32783));
    });
    CGenStrArray paths;
    paths.AddString(CGenString("kept"));
    ASSERT_EQ(select(&paths, nullptr), 1);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"Files", "  skirt", "    Dana", "      Hip = 92.00",
                                               "      SkirtLength = 60.00", "      Waist = 68.00", "    Dana",
                                               "      Hip = 100.00", "      SkirtLength = 60.00",
                                               "      Waist = 68.00", "    org", "      Hip = 88.00",
                                               "      SkirtLength = 60.00", "      Waist = 68.00"}));
    std::vector<std::string> got;
    for (int i = 0; i < paths.GetSize(); ++i)
        got.emplace_back(static_cast<const char*>(paths.GetStr(i)));
    const std::vector<std::string> expected{"kept", env.Path("skirt-org.cus"), env.Path("skirt-Dana.cus"),
                                            env.Path("skirt-Dana1.cus"), env.Path("skirt-org2.cus")};
    ASSERT_EQ(got, expected);
    EXPECT_TRUE(FileBytes(expected[1], "") == Solved(-1, ""));
    EXPECT_TRUE(FileBytes(expected[2], "Dana") == Solved(dana, "Dana"));
    EXPECT_TRUE(FileBytes(expected[3], "Dana") == Solved(dana2, "Dana"));
    EXPECT_TRUE(FileBytes(expected[4], "org") == Solved(org, "org"));
    // The persons' values differ, and so do their files.
    EXPECT_FALSE(FileBytes(expected[2], "Dana") == FileBytes(expected[3], "Dana"));
    // Nothing else was written beside the style, and no temporary stayed.
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(env.Path("")))
        if (e.path().extension() == ".cus")
            files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"skirt-Dana.cus", "skirt-Dana1.cus", "skirt-org.cus",
                                               "skirt-org2.cus", "skirt.cus"}));
}

// Loaded from the Clients level, the tree shows each client with its styles (a style of
// two clients under both), their persons and values; a style there is a style for every
// command, and a person picked under a client loads as under the styles' root.
TEST_F(ManagerTest, FromTheClientsLevelTheTreeShowsEachClientsStylesAndTheirPersons)
{
    const long dana = AddPerson("Dana", 30.0);
    {
        // The library adds no clients; another program of the suite keeps them.
        std::unique_ptr<platform::db::Connection> other = Other();
        const auto client = [&](const std::string& name) {
            platform::db::Statement add = other->Prepare("INSERT INTO Clients (ClientName) VALUES (:name);");
            EXPECT_TRUE(add.Bind(":name", std::string_view(name)) && add.Run()) << other->LastError();
            return other->LastInsertId();
        };
        const auto relate = [&](std::int64_t clientId, long fileId) {
            platform::db::Statement add =
                other->Prepare("INSERT INTO ClientFileRelations (ClientId, FileId) VALUES (:cid, :fid);");
            EXPECT_TRUE(add.Bind(":cid", clientId) && add.Bind(":fid", std::int64_t{fileId}) && add.Run())
                << other->LastError();
        };
        const std::int64_t hara = client("O'Hara & Co"), bea = client("Bea");
        client("Cid");
        relate(hara, m_fileId);
        relate(bea, m_fileId);
    }
    std::vector<std::string> shown;
    std::vector<int> kinds;
    bool fileCommands = false, addFile = true;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        CDBTreeCtrl& tree = *frame.Tree();
        ASSERT_EQ(tree.LoadTree("Clients"), 1);
        shown = Labels(tree);
        for (Item i : tree.ShownItems())
            kinds.push_back(tree.KindOf(i));
        tree.UserClickItem(Find(tree, "skirt", 1));
        fileCommands = tree.IsFileItem() && tree.IsCommandEnabled(CDBTreeCtrl::ID_REMOVE_FILE) &&
                       tree.IsCommandEnabled(CDBTreeCtrl::ID_ADD_PERSON);
        tree.UserClickItem(tree.GetRootItem());
        addFile = tree.IsCommandEnabled(CDBTreeCtrl::ID_ADD_FILE);
        tree.UserClickItem(Find(tree, "Dana", 1));
        EXPECT_EQ(frame.Grid()->GetValueRowCol(1, 1), "Hip");
        EXPECT_TRUE(d.UserChooseMenuItem(32783));
    });
    CGenStrArray paths;
    CQRServerObj server;
    ASSERT_EQ(server.GetMultiDimSet(paths, nullptr), 1);
    std::vector<std::string> clients{"Clients", "  Bea", "    skirt", "      Dana"};
    const std::vector<std::string> danaRows = PersonRows("        ", 30.0);
    ASSERT_EQ(danaRows.size(), 3u);
    clients.insert(clients.end(), danaRows.begin(), danaRows.end());
    clients.insert(clients.end(), {"  Cid", "  O'Hara & Co", "    skirt", "      Dana"});
    clients.insert(clients.end(), danaRows.begin(), danaRows.end());
    EXPECT_EQ(shown, clients);
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 2, 3, 4, 4, 4, 1, 1, 2, 3, 4, 4, 4}));
    EXPECT_TRUE(fileCommands) << "a style under a client";
    EXPECT_FALSE(addFile) << "a style added at the clients' root would belong to no client";
    ASSERT_EQ(paths.GetSize(), 1);
    EXPECT_EQ(std::string(static_cast<const char*>(paths.GetStr(0))), env.Path("skirt-Dana.cus"));
    EXPECT_TRUE(FileBytes(env.Path("skirt-Dana.cus"), "Dana") == Solved(dana, "Dana"));
}

// A database that may not be written is browsed and loaded in the manager as usual; a
// person added, a value typed or a style removed there is refused with one message each,
// and the tree and the rows stay as they were.
TEST_F(ManagerTest, AReadOnlyDatabaseIsBrowsedAndLoadedAndRefusesEveryChangeOnce)
{
    const long dana = AddPerson("Dana", 30.0);
    db.Close();
    const auto before = Counts();
    ::chmod(m_path.c_str(), 0444);
    std::vector<std::string> shown, after;
    std::vector<std::size_t> messages;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        platform::TreeControl& tree = TreeOf(d);
        shown = Labels(tree);
        platform::headless::Reset();
        // Style > Add Person: the name typed, the row refused.
        tree.UserClickItem(Find(tree, "skirt"));
        if (d.UserChooseMenuItem(32775) && tree.IsEditingLabel())
            tree.UserEndLabelEdit("Eve");
        messages.push_back(platform::headless::MessageBoxes().size());
        // A value typed in the grid.
        EXPECT_TRUE(TypeValue(d, "Dana", 0, "Hip", "40"));
        messages.push_back(platform::headless::MessageBoxes().size());
        // Style > Remove File.
        tree.UserClickItem(Find(tree, "skirt"));
        d.UserChooseMenuItem(CDBTreeCtrl::ID_REMOVE_FILE);
        messages.push_back(platform::headless::MessageBoxes().size());
        after = Labels(tree);
        tree.UserClickItem(Find(tree, "Dana"));
        EXPECT_TRUE(d.UserChooseMenuItem(32783));
    });
    CGenStrArray paths;
    CQRServerObj server;
    const int picked = server.GetMultiDimSet(paths, nullptr);
    ::chmod(m_path.c_str(), 0644);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(after, shown);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages, (std::vector<std::size_t>{1, 2, 3})) << "the person, the value, the style refused";
    for (const auto& m : platform::headless::MessageBoxes())
        EXPECT_NE(m.text.find("is read-only"), std::string::npos) << m.text;
    EXPECT_EQ(Counts(), before);
    ASSERT_EQ(db.OpenPath(m_path), 1);
    ASSERT_EQ(paths.GetSize(), 1);
    EXPECT_TRUE(FileBytes(env.Path("skirt-Dana.cus"), "Dana") == Solved(dana, "Dana"));
}

// Remove Person and a style's Properties from the context menus, the View switches of the
// style pane, and Set DB to another database, as a person uses them.
TEST_F(ManagerTest, TheContextMenusTheViewSwitchesAndSetDBDoWhatTheySay)
{
    const long dana = AddPerson("Dana", 30.0);
    const long eve = AddPerson("Eve", 31.0);
    const std::string other = env.Path("other.db");
    MakeDatabase(other);
    {
        const std::string dress = env.Path("dress.cus");
        std::filesystem::copy_file(m_style, dress);
        CAllData doc;
        double version = 0;
        ASSERT_EQ(doc.Load(dress.c_str(), version), 1);
        CDBDatabase second;
        ASSERT_EQ(second.OpenPath(other), 1);
        ASSERT_GT(second.StoreFile(dress, &doc), 0);
    }
    std::vector<std::string> afterRemove, afterSetDB;
    std::string renamed, propertiesPath;
    unsigned long bits = 0, dimensionsOff = 0, axisOn = 0;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        platform::TreeControl& tree = TreeOf(d);
        // The person's context menu: Remove Person.
        platform::headless::PushPopupMenuAnswer(32781);
        tree.UserRightClickItem(Find(tree, "Dana"));
        afterRemove = Labels(tree);
        // The style's context menu: Properties, the name changed.
        platform::headless::PushPopupMenuAnswer(CDBTreeCtrl::ID_FILE_PROPERTIES);
        platform::headless::PushDialogHandler([&](platform::Dialog& p) {
            EXPECT_EQ(p.GetWindowText(), "File Properties");
            EXPECT_EQ(p.GetDlgItemText(IDC_PROPERTY_NAME), "skirt");
            propertiesPath = p.GetDlgItemText(IDC_PROPERTY_PATH);
            p.SetDlgItemText(IDC_PROPERTY_NAME, "skirt A");
            p.SendCommand(platform::IDOK);
        });
        tree.UserRightClickItem(Find(tree, "skirt"));
        renamed = tree.GetItemText(tree.GetSelectedItem());
        // View > Dimensions and View > Axis Lines switch the style pane's drawing.
        tree.UserClickItem(Find(tree, "Eve"));
        bits = frame.Module()->World().GetDrawBits();
        EXPECT_TRUE(d.UserChooseMenuItem(ID_VIEW_DIMENSIONS));
        dimensionsOff = frame.Module()->World().GetDrawBits();
        EXPECT_TRUE(d.UserChooseMenuItem(ID_VIEW_AXIS_LINES));
        axisOn = frame.Module()->World().GetDrawBits();
        // Options > Set DB: another database, whose styles the tree then shows.
        AnswerFileDialog(other);
        EXPECT_TRUE(d.UserChooseMenuItem(ID_SET_DB));
        afterSetDB = Labels(tree);
        d.EndDialog(-1);
    });
    CGenStrArray paths;
    CQRServerObj server;
    EXPECT_EQ(server.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    std::vector<std::string> files{"Files", "  skirt", "    Eve"};
    const std::vector<std::string> eveRows = PersonRows("      ", 31.0);
    files.insert(files.end(), eveRows.begin(), eveRows.end());
    EXPECT_EQ(afterRemove, files);
    EXPECT_TRUE(Values(m_fileId, dana).empty()) << "the person's values went with it";
    EXPECT_EQ(Values(m_fileId, eve).size(), 3u);
    EXPECT_EQ(renamed, "skirt A");
    EXPECT_EQ(propertiesPath, m_style);
    EXPECT_EQ(db.GetFileName(m_fileId), "skirt A");
    EXPECT_EQ(dimensionsOff, bits ^ CModuleView::kDimensions);
    EXPECT_EQ(axisOn, dimensionsOff ^ CModuleView::kAxisLines);
    EXPECT_EQ(afterSetDB, (std::vector<std::string>{"Files", "  dress"}));
    EXPECT_EQ(platform::GetProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", ""), other);
}

TEST_F(ManagerTest, WithoutADatabaseOrWhenTheWindowIsClosedNothingIsPicked)
{
    AddPerson("Dana", 30.0);
    // No saved database: the file dialog, cancelled; no window follows.
    platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", "");
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    bool shown = false;
    platform::headless::PushDialogHandler([&](platform::Dialog&) { shown = true; });
    CGenStrArray paths;
    CQRServerObj first;
    EXPECT_EQ(first.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    platform::headless::Reset();

    // Closed: the placement and pane sizes are kept, and come back at the next run.
    platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", m_path);
    platform::Rect firstRect, tree;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        tree = frame.TreeRect();
        d.MoveWindow(platform::Rect{40, 30, 640, 430});
        firstRect = d.GetWindowRect();
        d.OnClose();
    });
    CQRServerObj second;
    EXPECT_EQ(second.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(paths.GetSize(), 0);
    EXPECT_EQ(tree, (platform::Rect{0, 0, 133, 400}));
    const std::string saved =
        platform::GetProfileString(QRServerApp().SettingsFile(), "Settings", "WindowPos", "");
    EXPECT_EQ(saved, "2,1,-1,-1,-1,-1,40,30,640,430");
    platform::Rect again;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        again = d.GetWindowRect();
        d.OnClose();
    });
    CQRServerObj third;
    EXPECT_EQ(third.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(again, firstRect);
    // A malformed placement is ignored.
    platform::WriteProfileString(QRServerApp().SettingsFile(), "Settings", "WindowPos", "1,2,3");
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        again = d.GetWindowRect();
        d.EndDialog(-1);
    });
    CQRServerObj fourth;
    EXPECT_EQ(fourth.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(again.Width(), 400);
    // Grown with the tree narrower than half the window, the tree grows by more than its
    // share: 150 of 600, made 800 wide, gives 200 + 50.
    platform::WriteProfileString(QRServerApp().SettingsFile(), "Settings", "WindowPos",
                                 "2,1,-1,-1,-1,-1,0,0,600,400");
    platform::WriteProfileInt(QRServerApp().SettingsFile(), "Settings", "TreeViewCX", 150);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        EXPECT_EQ(frame.TreeRect().Width(), 150);
        d.MoveWindow(platform::Rect{0, 0, 800, 400});
        EXPECT_EQ(frame.TreeRect().Width(), 250);
        EXPECT_EQ(frame.ModuleRect().left, 254) << "beyond the bar";
        d.EndDialog(-1);
    });
    CQRServerObj fifth;
    EXPECT_EQ(fifth.GetMultiDimSet(paths, nullptr), 0);
    // The bar between the tree and the right side dragged 50 pixels to the right; the
    // width is kept at the close and comes back.
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        const int before = frame.TreeRect().Width();
        platform::Window* bar = d.GetDlgItem(CDBFrameWnd::kTreeBarId);
        ASSERT_NE(bar, nullptr);
        bar->OnMouse({platform::MouseEvent::LDown, {2, 40}, platform::MK_LBUTTON});
        bar->OnMouse({platform::MouseEvent::Move, {52, 40}, platform::MK_LBUTTON});
        // The bar follows the pointer, which is let go where it now holds the bar.
        bar->OnMouse({platform::MouseEvent::LUp, {2, 40}, 0});
        EXPECT_EQ(frame.TreeRect().Width(), before + 50);
        EXPECT_EQ(frame.GridRect().left, before + 50 + 4);
        d.OnClose();
    });
    CQRServerObj sixth;
    EXPECT_EQ(sixth.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(platform::GetProfileInt(QRServerApp().SettingsFile(), "Settings", "TreeViewCX", -1), 200);
}

// The grid shows a person's values in the library's unit and stores what is typed in
// centimetres; the tree's labels follow.
TEST_F(ManagerTest, TheGridShowsValuesInTheUnitAndStoresCentimetres)
{
    const long dana = AddPerson("Dana", 2.54);
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        platform::TreeControl& tree = TreeOf(d);
        tree.UserClickItem(Find(tree, "Dana"));
        CGridView& grid = *frame.Grid();
        ASSERT_EQ(grid.GetRowCount(), 3);
        EXPECT_EQ(grid.GetValueRowCol(1, 1), "Hip");
        QRServerApp().GetUnits().SetUnit(CUnitInputOutput::kInches);
        QRServerApp().GetUnits().SetDecimalInches(1);
        frame.Tree()->RefreshAfterUnits();
        EXPECT_EQ(std::string(grid.GetValueRowCol(1, 2)).find_first_not_of(' ') != std::string::npos, true);
        EXPECT_NEAR(QRServerApp().GetUnits().StringToDouble(CGenString(grid.GetValueRowCol(1, 2).c_str())),
                    2.54, 1e-9);
        grid.UserTypeInCell(1, 2, "10");
        grid.UserKey(0x0D);
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(Find(tree, "Dana"))), "Hip = 25.40");
        d.EndDialog(-1);
    });
    CGenStrArray paths;
    CQRServerObj server;
    EXPECT_EQ(server.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(Values(m_fileId, dana)[0], (std::pair<std::string, double>{"Hip", 25.4}));
}

// A style of two clients removed under one of them leaves neither client's item behind.
TEST_F(ManagerTest, RemoveFileUnderOneClientTakesTheStyleFromEveryClient)
{
    AddPerson("Dana", 30.0);
    {
        std::unique_ptr<platform::db::Connection> other = Other();
        for (const char* name : {"Bea", "Cid"}) {
            platform::db::Statement add = other->Prepare("INSERT INTO Clients (ClientName) VALUES (:name);");
            ASSERT_TRUE(add.Bind(":name", std::string_view(name)) && add.Run()) << other->LastError();
            platform::db::Statement relate =
                other->Prepare("INSERT INTO ClientFileRelations (ClientId, FileId) VALUES (:cid, :fid);");
            ASSERT_TRUE(relate.Bind(":cid", other->LastInsertId()) &&
                        relate.Bind(":fid", std::int64_t{m_fileId}) && relate.Run())
                << other->LastError();
        }
    }
    std::vector<std::string> after;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        CDBTreeCtrl& tree = *frame.Tree();
        ASSERT_EQ(tree.LoadTree("Clients"), 1);
        tree.UserClickItem(Find(tree, "skirt"));
        EXPECT_TRUE(d.UserChooseMenuItem(CDBTreeCtrl::ID_REMOVE_FILE));
        after = Labels(tree);
        d.EndDialog(-1);
    });
    CGenStrArray paths;
    CQRServerObj server;
    EXPECT_EQ(server.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(after, (std::vector<std::string>{"Clients", "  Bea", "  Cid"}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Counts()["Files"], 0);
}

// Remove File keeps the items of the styles the database did not remove, and says which.
TEST_F(ManagerTest, RemoveFileKeepsTheStylesThatWereNotRemoved)
{
    const std::string dress = env.Path("dress.cus");
    std::filesystem::copy_file(m_style, dress);
    CAllData style;
    double version = 0;
    ASSERT_EQ(style.Load(dress.c_str(), version), 1);
    ASSERT_GT(db.StoreFile(dress, &style), 0);
    // Another user's rule keeps the dress in the database.
    ASSERT_TRUE(
        Other()->RunScript("CREATE TRIGGER keep_dress BEFORE DELETE ON Files WHEN OLD.FileName = 'dress' "
                           "BEGIN SELECT RAISE(ABORT, 'the dress stays'); END;"));
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        platform::TreeControl& tree = TreeOf(d);
        tree.UserClickItem(Find(tree, "skirt"));
        tree.UserClickItem(Find(tree, "dress"), platform::MK_CONTROL);
        EXPECT_TRUE(d.UserChooseMenuItem(32778));
        EXPECT_EQ(Labels(tree), (std::vector<std::string>{"Files", "  dress"}));
        d.EndDialog(-1);
    });
    CGenStrArray paths;
    CQRServerObj server;
    EXPECT_EQ(server.GetMultiDimSet(paths, nullptr), 0);
    const std::vector<std::string> said = Messages();
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "These styles were not removed:\ndress");
    EXPECT_EQ(Counts()["Files"], 1);
}

// Persons whose names are no file names get files beside the style all the same; a style
// whose file is gone is said and gives no file; a new person's name edit that is cancelled
// leaves nothing in the database.
TEST_F(ManagerTest, LoadStyleKeepsEveryFileBesideItsStyleAndSaysWhatCannotBeLoaded)
{
    AddPerson("../evil", 30.0);
    AddPerson("con", 31.0);
    AddPerson("a\\b", 32.0);
    const auto load = [&](bool cancelNewPerson) {
        platform::headless::PushDialogHandler([&, cancelNewPerson](platform::Dialog& d) {
            platform::TreeControl& tree = TreeOf(d);
            if (cancelNewPerson) {
                tree.UserClickItem(Find(tree, "skirt"));
                EXPECT_TRUE(d.UserChooseMenuItem(32775));
                tree.UserCancelLabelEdit();
                EXPECT_EQ(Labels(tree).size(), 15u) << "the empty item stays until the next click";
            }
            tree.UserClickItem(Find(tree, "../evil"));
            tree.UserClickItem(Find(tree, "con"), platform::MK_CONTROL);
            tree.UserClickItem(Find(tree, "a\\b"), platform::MK_CONTROL);
            EXPECT_EQ(Labels(tree).size(), 14u);
            EXPECT_TRUE(d.UserChooseMenuItem(32783));
        });
        CGenStrArray paths;
        CQRServerObj server;
        const int picked = server.GetMultiDimSet(paths, nullptr);
        std::vector<std::string> got;
        for (int i = 0; i < paths.GetSize(); ++i)
            got.emplace_back(static_cast<const char*>(paths.GetStr(i)));
        return std::make_pair(picked, got);
    };
    const auto [picked, got] = load(true);
    EXPECT_EQ(picked, 1);
    // In the tree's order.
    EXPECT_EQ(got, (std::vector<std::string>{env.Path("skirt-_evil.cus"), env.Path("skirt-a_b.cus"),
                                             env.Path("skirt-con_.cus")}));
    for (const std::string& path : got)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(env.Path("")).parent_path() / "evil.cus"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Please Insert name"});
    EXPECT_EQ(Counts()["Persons"], 3) << "the cancelled person was never stored";

    std::filesystem::remove(m_style);
    platform::headless::Reset();
    const auto [none, nothing] = load(false);
    EXPECT_EQ(none, 0);
    EXPECT_TRUE(nothing.empty());
    ASSERT_FALSE(Messages().empty());
    EXPECT_NE(Messages().front().find(m_style), std::string::npos) << Messages().front();
}

// The menu's commands as a person uses them, each greyed where its item does not fit the
// selection: Add File on the root, a person's picture and name, the units, another database.
TEST_F(ManagerTest, TheMenuCommandsChangeTheDatabaseAndThePanes)
{
    const long dana = AddPerson("Dana", 25.4);
    const std::string dress = env.Path("dress.cus");
    std::filesystem::copy_file(m_style, dress);
    platform::Bitmap red;
    red.width = red.height = 8;
    red.pixels.assign(64, 0xFFFF0000u);
    ASSERT_TRUE(platform::SaveImageFile(red, env.Path("dana.png")));
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        auto& frame = dynamic_cast<CDBFrameWnd&>(d);
        platform::TreeControl& tree = TreeOf(d);
        // Add File: only with the root selected; the style's folder is not shared (OK).
        tree.UserClickItem(Find(tree, "skirt"));
        EXPECT_FALSE(platform::headless::ChooseMenuItem(d, 32779));
        tree.UserClickItem(Find(tree, "Files"));
        AnswerFileDialog(dress);
        platform::headless::PushMessageBoxAnswer(platform::IDOK);
        EXPECT_TRUE(platform::headless::ChooseMenuItem(d, 32779));
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "dress");
        // Set Image on a person: the picture shows and is kept.
        tree.UserClickItem(Find(tree, "Dana"));
        AnswerFileDialog(env.Path("dana.png"));
        platform::headless::PushMessageBoxAnswer(platform::IDOK);
        EXPECT_TRUE(platform::headless::ChooseMenuItem(d, 32794));
        EXPECT_TRUE(frame.Image()->HasImage());
        // Properties of the person, from its context menu.
        platform::headless::PushPopupMenuAnswer(1028);
        platform::headless::PushDialogHandler([](platform::Dialog& p) {
            EXPECT_EQ(p.GetWindowText(), "Item Properties");
            EXPECT_EQ(p.GetDlgItemText(1016), "Dana");
            p.SetDlgItemText(1016, "Dana B");
            p.SendCommand(platform::IDOK);
        });
        tree.UserRightClickItem(Find(tree, "Dana"));
        EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "Dana B");
        // Units: inches, in decimals; the grid shows the person's value anew.
        platform::headless::PushDialogHandler([](platform::Dialog& u) {
            u.CheckDlgButton(1202, platform::BST_UNCHECKED);
            u.CheckDlgButton(1203, platform::BST_UNCHECKED);
            u.CheckDlgButton(1204, platform::BST_CHECKED);
            u.CheckDlgButton(1201, platform::BST_CHECKED);
            u.SendCommand(platform::IDOK);
        });
        EXPECT_TRUE(platform::headless::ChooseMenuItem(d, 32790));
        EXPECT_EQ(QRServerApp().GetUnits().GetUnit(), CUnitInputOutput::kInches);
        ASSERT_GE(frame.Grid()->GetRowCount(), 1);
        EXPECT_NEAR(
            QRServerApp().GetUnits().StringToDouble(CGenString(frame.Grid()->GetValueRowCol(1, 2).c_str())),
            25.4, 1e-9);
        // Set DB cancelled: the tree stays.
        const std::vector<std::string> before = Labels(tree);
        platform::headless::PushDialogHandler([](platform::Dialog& f) { f.EndDialog(platform::IDCANCEL); });
        EXPECT_TRUE(platform::headless::ChooseMenuItem(d, 32795));
        EXPECT_EQ(Labels(tree), before);
        d.EndDialog(-1);
    });
    CGenStrArray paths;
    CQRServerObj server;
    EXPECT_EQ(server.GetMultiDimSet(paths, nullptr), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_GT(db.FindFileByPath(dress), 0);
    EXPECT_EQ(db.GetPersonName(dana), "Dana B");
    EXPECT_EQ(db.GetImagePath(db.GetPersonImage(dana)), env.Path("dana.png"));
}

}  // namespace
}  // namespace fitora::testing

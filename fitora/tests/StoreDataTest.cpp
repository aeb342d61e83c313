// Recording a style document through the library's exported entry: the network form of
// its path, the question when it has none, and the results the programs read.
#include "fitora/entry/FitoraExports.h"
#include "fitora/entry/QRServerApp.h"
#include "fitora/entry/QRServerObj.h"
#include "fitora/tests/FitoraTestDb.h"
#include "platform/module.h"
#include "platform/mounts.h"
#include "platform/profile.h"
#include "platform/testing/SourceTree.h"

namespace fitora::testing {
namespace {

const char* const kNotShared =
    "The path to this file is not shared,\nOther users will not be able to use this file,\ncotinue saving?";

class StoreDataTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db.Close();
        platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", m_path);
        env.Write("mountinfo", "40 22 0:50 / " + env.Path("share") + " rw - cifs //pc1/STY rw\n");
        platform::SetMountTableFile(env.Path("mountinfo"));
        platform::SetSambaConfigFile(env.Path("none.conf"));
    }
    std::vector<std::string> StoredPaths()
    {
        auto c = Other();
        platform::db::Statement s = c->Prepare(sql::kAllFiles);
        std::vector<std::string> paths;
        while (s.Next() == platform::db::Statement::Step::Row)
            paths.push_back(s.Text(2));
        return paths;
    }
};

TEST_F(StoreDataTest, AStyleIsStoredUnderItsNetworkPathOrAfterTheQuestionUnderItsOwn)
{
    auto style = Style({{"hip", 96.0}, {"waist", 70.0}});
    struct Case {
        const char* what;
        std::string path;
        int answer;  // to the not-shared question; 0 when none is asked
        bool stored;
        std::string recorded;
    };
    const Case cases[] = {
        {"on a share", env.Path("share/skirt.cus"), 0, true, "\\\\pc1\\STY\\skirt.cus"},
        {"local, OK", env.Path("skirt.cus"), platform::IDOK, true, env.Path("skirt.cus")},
        {"local, Cancel", env.Path("dress.cus"), platform::IDCANCEL, false, ""},
    };
    std::vector<std::string> recorded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::Reset();
        if (c.answer)
            platform::headless::PushMessageBoxAnswer(c.answer);
        CQRServerObj server;
        const int result = server.StoreData(c.path.c_str(), style.get());
        EXPECT_EQ(Messages(), c.answer ? std::vector<std::string>{kNotShared} : std::vector<std::string>{});
        if (c.stored) {
            EXPECT_GT(result, 0);
            recorded.push_back(c.recorded);
            EXPECT_EQ(Values(result), (Rows{{"hip", 96.0}, {"waist", 70.0}}));
        } else {
            EXPECT_EQ(result, 0);
        }
        EXPECT_EQ(StoredPaths(), recorded);
    }
    // The second store of a path is refused.
    platform::headless::Reset();
    CQRServerObj server;
    EXPECT_EQ(server.StoreData(env.Path("share/skirt.cus").c_str(), style.get()), -1);
    EXPECT_EQ(Messages(), std::vector<std::string>{"File name exists in db, please choose another name!"});
}

TEST_F(StoreDataTest, WithoutADocumentOrADatabaseNothingIsStored)
{
    auto style = Style({{"hip", 96.0}});
    // No document: the database is not even opened (no dialog, though its path is gone).
    platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", env.Path("gone.db"));
    platform::headless::PushDialogHandler([](platform::Dialog& d) { d.EndDialog(platform::IDCANCEL); });
    CQRServerObj server;
    EXPECT_EQ(server.StoreData(env.Path("a.cus").c_str(), nullptr), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 1);
    EXPECT_TRUE(Messages().empty());
    // The database's file dialog cancelled.
    EXPECT_EQ(server.StoreData(env.Path("a.cus").c_str(), style.get()), 0);
    EXPECT_EQ(platform::headless::PendingDialogHandlers(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed Open Database"});
    EXPECT_TRUE(StoredPaths().empty());
}

// The programs bind the entry by name; the caller's document crosses into the library's
// own copy of the data model.
TEST_F(StoreDataTest, TheLibrarysExportedEntryStoresTheCallersDocument)
{
    platform::Module library(FITORA_LIBRARY);
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    auto store = library.Function<StoreDataFunction>("StoreData");
    ASSERT_NE(store, nullptr);
    // Its own copy of the data model is private: the programs' copy is never replaced by it.
    EXPECT_EQ(library.Symbol("_ZNK9CVariable9IsNumericEv"), nullptr);
    auto style = Style({{"hip", 96.0}, {"3", 3.0}, {"waist", 70.0}});
    EXPECT_EQ(store(env.Path("a.cus").c_str(), nullptr), 0);
    // Without windows the library's question takes its default answer, OK.
    const int id = store(env.Path("a.cus").c_str(), style.get());
    ASSERT_GT(id, 0);
    EXPECT_EQ(StoredPaths(), std::vector<std::string>{env.Path("a.cus")});
    EXPECT_EQ(Values(id), (Rows{{"hip", 96.0}, {"waist", 70.0}}));
    EXPECT_EQ(store(env.Path("a.cus").c_str(), style.get()), -1);

    // The sample style, as the made-to-measure program hands it over.
    CAllData skirt;
    double version = 0;
    ASSERT_EQ(skirt.Load(platform::testing::SourceFolder("samples/styles/skirt.cus").c_str(), version), 1);
    CVariableArray& vars = *skirt.GetDimensionArray()->GetVariableArray();
    Rows named;
    for (int i = 0; i < vars.GetSize(); ++i)
        if (!vars.GetVar(i)->IsNumeric())
            named.emplace_back(static_cast<const char*>(vars.GetVar(i)->GetName()),
                               vars.GetUnits().UnitsToReal(vars.GetVar(i)->GetValue()));
    ASSERT_FALSE(named.empty());
    std::sort(named.begin(), named.end());
    const int skirtId = store(env.Path("skirt.cus").c_str(), &skirt);
    ASSERT_GT(skirtId, 0);
    Rows stored = Values(skirtId);
    ASSERT_EQ(stored.size(), named.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(stored[i].first, named[i].first);
        EXPECT_NEAR(stored[i].second, named[i].second, 1e-9);
    }
}

// Inside a program the library's questions, dialogs and windows are the program's: they
// reach the backend and the answers the program installed, not a copy of the platform of
// the library's own.
TEST_F(StoreDataTest, TheLibrarysQuestionsAreAnsweredWhereTheProgramAnswersThem)
{
    platform::Module library(FITORA_LIBRARY);
    ASSERT_TRUE(library.IsLoaded()) << library.Error();
    auto store = library.Function<StoreDataFunction>("StoreData");
    ASSERT_NE(store, nullptr);
    auto style = Style({{"hip", 96.0}});
    platform::headless::PushMessageBoxAnswer(platform::IDCANCEL);
    EXPECT_EQ(store(env.Path("a.cus").c_str(), style.get()), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{kNotShared});
    EXPECT_TRUE(StoredPaths().empty());
    // The database's file dialog is the program's too: cancelled by the program's handler.
    platform::WriteProfileString(QRServerApp().SettingsFile(), "QRDB", "FILE_NAME", env.Path("gone.db"));
    platform::headless::Reset();
    bool asked = false;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        asked = true;
        d.EndDialog(platform::IDCANCEL);
    });
    EXPECT_EQ(store(env.Path("a.cus").c_str(), style.get()), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Failed Open Database"});
}

}  // namespace
}  // namespace fitora::testing

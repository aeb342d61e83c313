// The set-up of the database tests: a fresh folder and settings home, an empty style
// database made from the schema, a second connection that looks at the rows as they are
// on disk, and small style documents.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Variable.h"
#include "fitora/database/DBDatabase.h"
#include "fitora/database/Statements.h"
#include "platform/StateReset.h"
#include "platform/db/database.h"
#include "platform/headless.h"
#include "platform/testing/TestEnv.h"

namespace fitora::testing {

using platform::db::SqlText;
using Rows = std::vector<std::pair<std::string, double>>;

// Counts of every table, through statements of the tests' own.
inline std::map<std::string, long> RowCounts(platform::db::Connection& db)
{
    struct Count {
        const char* table;
        SqlText sql;
    };
    static constexpr Count kCounts[] = {
        {"Files", "SELECT count(*) FROM Files"},
        {"Persons", "SELECT count(*) FROM Persons"},
        {"Clients", "SELECT count(*) FROM Clients"},
        {"Dimensions", "SELECT count(*) FROM Dimensions"},
        {"DimValues", "SELECT count(*) FROM DimValues"},
        {"Images", "SELECT count(*) FROM Images"},
        {"FilePersonRelations", "SELECT count(*) FROM FilePersonRelations"},
        {"FileDimensionRelations", "SELECT count(*) FROM FileDimensionRelations"},
        {"ClientFileRelations", "SELECT count(*) FROM ClientFileRelations"},
        {"ClientPersonRelations", "SELECT count(*) FROM ClientPersonRelations"},
        {"FileImageRelations", "SELECT count(*) FROM FileImageRelations"},
        {"PersonImageRelations", "SELECT count(*) FROM PersonImageRelations"},
        {"DimImageRelations", "SELECT count(*) FROM DimImageRelations"},
    };
    std::map<std::string, long> counts;
    for (const auto& [table, sql] : kCounts) {
        platform::db::Statement s = db.Prepare(sql);
        counts[table] =
            s.IsValid() && s.Next() == platform::db::Statement::Step::Row ? static_cast<long>(s.Int(0)) : -1;
    }
    return counts;
}

// The next file dialog chooses path.
inline void AnswerFileDialog(const std::string& path)
{
    platform::headless::PushDialogHandler([path](platform::Dialog& d) {
        auto& fd = dynamic_cast<platform::FileDialog&>(d);
        fd.UserSelect(path);
        fd.UserConfirm();
    });
}

// A style document whose variables are (name, value in the array's unit), in order.
inline std::unique_ptr<CAllData> Style(const std::vector<std::pair<std::string, double>>& variables,
                                       int unit = CUnitInputOutput::kCentimetres)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    // The variables stand without dimensions that name them: the array is read once, so
    // that it is not read again from the (absent) dimensions.
    doc->GetDimensionArray()->ReadAllVariables();
    CVariableArray& vars = *doc->GetDimensionArray()->GetVariableArray();
    vars.GetUnits().SetUnit(unit);
    for (const auto& [name, value] : variables)
        vars.AddVariable(CVariable(CGenString(name.c_str()), value));
    return doc;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetRegisteredState();
        m_path = env.Path("styles.db");
        MakeDatabase(m_path);
        db.SetBusyTimeout(100);
        ASSERT_EQ(db.OpenPath(m_path), 1);
    }
    void TearDown() override { platform::ResetRegisteredState(); }

    static void MakeDatabase(const std::string& path)
    {
        std::string error;
        auto made = platform::db::Connection::CreateNew(path, &error);
        ASSERT_TRUE(made) << error;
        ASSERT_TRUE(made->RunScript(fitora::sql::Schema())) << made->LastError();
    }
    // Another user of the same file.
    std::unique_ptr<platform::db::Connection> Other()
    {
        std::string error;
        auto c = platform::db::Connection::OpenExisting(m_path, {}, &error);
        EXPECT_TRUE(c) << error;
        return c;
    }
    std::map<std::string, long> Counts() { return RowCounts(*Other()); }
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::headless::MessageBoxes())
            texts.push_back(m.text);
        return texts;
    }
    // (name, value) rows of a style's defaults, or of a person's values.
    std::vector<std::pair<std::string, double>> Values(long fileId, long personId = -1)
    {
        auto c = Other();
        platform::db::Statement s =
            c->Prepare(personId == -1 ? fitora::sql::kFileDefaults : fitora::sql::kPersonValues);
        s.Bind(":fid", static_cast<std::int64_t>(fileId));
        if (personId != -1)
            s.Bind(":xid", static_cast<std::int64_t>(personId));
        std::vector<std::pair<std::string, double>> rows;
        while (s.Next() == platform::db::Statement::Step::Row)
            rows.emplace_back(s.Text(0), s.Double(1));
        return rows;
    }

    platform::testing::TestEnv env{"fitora-test"};
    std::string m_path;
    CDBDatabase db;
};

}  // namespace fitora::testing

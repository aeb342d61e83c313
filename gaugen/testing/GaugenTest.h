// The set-up of Gaugen's tests: a fresh folder and settings home, a new measurement
// database in it (empty or the sample), the server's connection to it with its error
// messages recorded, and a second connection of the test's own to look at the file.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gaugen/db/MeasureDatabase.h"
#include "gaugen/db/Queries.h"
#include "platform/db/database.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/TestEnv.h"

namespace gaugen::testing {

struct ReportedError {
    int code;
    std::string description;
};

class GaugenTest : public ::testing::Test {
protected:
    // A new database at DbPath(): the schema, with the sample's rows when asked.
    void MakeDatabase(bool sample = true)
    {
        std::string error;
        auto db = platform::db::Connection::CreateNew(DbPath(), &error);
        ASSERT_TRUE(db) << error;
        ASSERT_TRUE(db->RunScript(sql::Schema())) << db->LastError();
        if (sample) {
            ASSERT_TRUE(db->RunScript(sql::SampleData())) << db->LastError();
        }
    }
    // The server's connection, its failures recorded in errors.
    std::unique_ptr<CMeasureDatabase> Open(const std::string& path)
    {
        return std::make_unique<CMeasureDatabase>(path, [this](int code, const std::string& text) {
            errors.push_back({code, text});
        });
    }
    std::unique_ptr<CMeasureDatabase> OpenSample()
    {
        MakeDatabase();
        return Open(DbPath());
    }
    // The test's own look at the file.
    std::unique_ptr<platform::db::Connection> Look()
    {
        std::string error;
        return platform::db::Connection::OpenExisting(DbPath(), {}, &error);
    }
    std::string DbPath() const { return env.Path("measuredb.sqlite"); }

    platform::testing::TestEnv env{"gaugen-test"};
    std::vector<ReportedError> errors;
};

// The sample database with the real dialogs on Qt off-screen, driven as a person would.
class GaugenScreenTest : public GaugenTest, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override
    {
        SetUpScreen();
        MakeDatabase();
    }
    void TearDown() override
    {
        CheckScreenAnswers();
        TearDownScreen();
    }
};

}  // namespace gaugen::testing

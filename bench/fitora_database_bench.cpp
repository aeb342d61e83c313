// The style database at the size of a busy shop: 1,000 styles of 40 dimensions, 20 persons
// measured for each (800,000 values). Storing a 300-variable style (target 50 ms), adding a
// person to a 300-dimension style (20 ms), listing the tree's first level (1 s) and
// expanding one style (20 ms). The peer is the sqlite3 shell running the same inserts as a
// style's store in one transaction; the ratio (ours over it, target at most 2) is printed.
//
// The manager's own tree reads every level at once as its window opens (821,000 items
// here): filled, and emptied as Set DB empties it.
//
// Last figures (15 cores, shared, load 16): StoreFile of 300 variables 5.3 ms (1.0 ms of CPU,
// the rest the commit's syncs), a person of 300 dimensions 1.4 ms, the first level 0.10 ms,
// one style's expansion 0.03 ms; ours over the sqlite3 shell 0.27 (the shell's start counts).
// Load 6: the manager's tree filled in 0.72 s (1.34 s while the tree found items by a search
// and each item's descriptor copied the table's field names and sat in a map), emptied in
// 0.15 s (over two minutes while each deleted item was searched for and erased alone).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/PeerRatio.h"
#include "datrix/AllData.h"
#include "datrix/DimensionArray.h"
#include "datrix/Variable.h"
#include "fitora/database/DBDatabase.h"
#include "fitora/database/Statements.h"
#include "fitora/manager/DBTreeCtrl.h"
#include "platform/db/database.h"
#include "platform/testing/TempFolder.h"

namespace {

constexpr int kStyles = 1000;
constexpr int kPersons = 20;
constexpr int kDimensions = 40;
constexpr int kLargeStyle = 300;

using Step = platform::db::Statement::Step;

std::unique_ptr<CAllData> StyleOf(int variables)
{
    auto doc = std::make_unique<CAllData>();
    doc->CreateObjects();
    doc->GetDimensionArray()->ReadAllVariables();
    CVariableArray& vars = *doc->GetDimensionArray()->GetVariableArray();
    for (int i = 0; i < variables; ++i)
        vars.AddVariable(CVariable(CGenString(("v" + std::to_string(i)).c_str()), 10.0 + i));
    return doc;
}

// The generated database, made once for the whole run straight through the statements.
struct Shop {
    platform::testing::TempFolder folder{"fitora-bench"};
    std::string path = folder.File("shop.db");
    long largeStyle = -1;

    Shop()
    {
        std::string error;
        auto db = platform::db::Connection::CreateNew(path, &error);
        if (!db || !db->RunScript(fitora::sql::Schema()))
            std::abort();
        platform::db::Transaction t(*db);
        auto addFile = db->Prepare(fitora::sql::kAddFile);
        auto addDim = db->Prepare(fitora::sql::kAddDimension);
        auto relateDim = db->Prepare(fitora::sql::kAddFileDimension);
        auto addPerson = db->Prepare(fitora::sql::kAddPerson);
        auto relatePerson = db->Prepare(fitora::sql::kAddFilePerson);
        auto addValue = db->Prepare(fitora::sql::kAddDimValue);
        for (int s = 0; s < kStyles; ++s) {
            addFile.Reset();
            addFile.Bind(":name", "style" + std::to_string(s));
            addFile.Bind(":path", "/styles/style" + std::to_string(s) + ".cus");
            addFile.Run();
            const std::int64_t fid = db->LastInsertId();
            std::int64_t dims[kDimensions];
            for (int d = 0; d < kDimensions; ++d) {
                addDim.Reset();
                addDim.Bind(":name", "dim" + std::to_string(d));
                addDim.Bind(":val", 1.0 + d);
                addDim.Run();
                dims[d] = db->LastInsertId();
                relateDim.Reset();
                relateDim.Bind(":fid", fid);
                relateDim.Bind(":did", dims[d]);
                relateDim.Run();
            }
            for (int p = 0; p < kPersons; ++p) {
                addPerson.Reset();
                addPerson.Bind(":name", "person" + std::to_string(p));
                addPerson.Run();
                const std::int64_t xid = db->LastInsertId();
                relatePerson.Reset();
                relatePerson.Bind(":fid", fid);
                relatePerson.Bind(":xid", xid);
                relatePerson.Run();
                for (int d = 0; d < kDimensions; ++d) {
                    addValue.Reset();
                    addValue.Bind(":xid", xid);
                    addValue.Bind(":fid", fid);
                    addValue.Bind(":did", dims[d]);
                    addValue.Bind(":val", 2.0 + d);
                    addValue.Run();
                }
            }
        }
        if (!t.Commit())
            std::abort();
    }
};

Shop& TheShop()
{
    static Shop shop;
    return shop;
}

CDBDatabase& Opened()
{
    static CDBDatabase db;
    if (!db.IsOpen() && !db.OpenPath(TheShop().path))
        std::abort();
    return db;
}

long LargeStyle()
{
    static long id = [] {
        auto style = StyleOf(kLargeStyle);
        return Opened().StoreFile("/styles/large.cus", style.get());
    }();
    return id;
}

void BM_StoreFileOf300Variables(benchmark::State& state)
{
    CDBDatabase& db = Opened();
    auto style = StyleOf(kLargeStyle);
    static int n = 0;
    for (auto _ : state) {
        if (db.StoreFile("/styles/stored" + std::to_string(++n) + ".cus", style.get()) <= 0)
            state.SkipWithError("not stored");
    }
}
BENCHMARK(BM_StoreFileOf300Variables)->Unit(benchmark::kMillisecond);

void BM_AddPersonTo300DimensionStyle(benchmark::State& state)
{
    CDBDatabase& db = Opened();
    const long style = LargeStyle();
    for (auto _ : state) {
        if (db.AddPersonToFile(style, "measured") <= 0)
            state.SkipWithError("not added");
    }
}
BENCHMARK(BM_AddPersonTo300DimensionStyle)->Unit(benchmark::kMillisecond);

void BM_TreeFirstLevel(benchmark::State& state)
{
    CDBDatabase& db = Opened();
    for (auto _ : state) {
        db.SelectLevel("Files");
        platform::db::Statement rs;
        db.OpenLevelRecordset(rs, nullptr);
        int rows = 0;
        while (rs.Next() == Step::Row) {
            benchmark::DoNotOptimize(rs.Text(1));
            ++rows;
        }
        if (rows < kStyles)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_TreeFirstLevel)->Unit(benchmark::kMillisecond);

// A style opened in the tree: its persons, and the values of the first of them.
void BM_ExpandOneStyle(benchmark::State& state)
{
    CDBDatabase& db = Opened();
    const long style = kStyles / 2;
    for (auto _ : state) {
        db.SelectLevel("Files");
        platform::db::Statement persons;
        CDBParamArray byStyle = {{"fid", style}};
        db.OpenLevelRecordset(persons, &byStyle);
        long first = -1;
        int n = 0;
        while (persons.Next() == Step::Row) {
            if (first == -1)
                first = static_cast<long>(persons.Int(1));
            ++n;
        }
        db.SelectLevel("Persons");
        platform::db::Statement values;
        CDBParamArray byPerson = {{"fid", style}, {"xid", first}};
        db.OpenLevelRecordset(values, &byPerson);
        int v = 0;
        while (values.Next() == Step::Row)
            ++v;
        if (n != kPersons || v != kDimensions)
            state.SkipWithError("expansion incomplete");
    }
}
BENCHMARK(BM_ExpandOneStyle)->Unit(benchmark::kMillisecond);

// The manager's tree filled as the window opens it: every style, person and value at once.
void BM_ManagerTreeLoad(benchmark::State& state)
{
    CDBDatabase& db = Opened();
    std::size_t items = 0;
    for (auto _ : state) {
        auto tree = std::make_unique<CDBTreeCtrl>();
        tree->AttachDatabase(&db);
        if (tree->LoadTree("Files") != 1)
            state.SkipWithError("not loaded");
        state.PauseTiming();
        items = tree->ShownItems().size();
        tree.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ManagerTreeLoad)->Unit(benchmark::kMillisecond);

// The tree emptied, as Set DB empties it before it loads another database.
void BM_ManagerTreeClear(benchmark::State& state)
{
    CDBDatabase& db = Opened();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<CDBTreeCtrl>();
        tree->AttachDatabase(&db);
        if (tree->LoadTree("Files") != 1)
            state.SkipWithError("not loaded");
        state.ResumeTiming();
        tree->ClearTree();
        if (tree->GetCount() != 0)
            state.SkipWithError("items left");
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ManagerTreeClear)->Unit(benchmark::kMillisecond);

// The same rows a style's store adds, as the sqlite3 shell runs them in one transaction.
void BM_PeerRatioToSqliteShell(benchmark::State& state)
{
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
        state.SkipWithError("the sqlite3 command-line tool is not installed (Debian package sqlite3)");
        return;
    }
    CDBDatabase& db = Opened();
    auto style = StyleOf(kLargeStyle);
    const std::string script = TheShop().folder.File("store.sql");
    static int n = 0;
    {
        // Each run names its style by the rows before it, so one script serves every run.
        std::ofstream out(script);
        out << "BEGIN IMMEDIATE;\nINSERT INTO Files (FileName, FilePath) VALUES ('peer', '/styles/peer' || "
               "(SELECT max(FileId) FROM Files) || '.cus');\n";
        for (int i = 0; i < kLargeStyle; ++i) {
            out << "INSERT INTO Dimensions (DimensionName, DimensionDefaultValue) VALUES ('v" << i << "', "
                << 10.0 + i << ");\n";
            out << "INSERT INTO FileDimensionRelations (FileId, DimensionID) VALUES ((SELECT max(FileId) "
                   "FROM "
                   "Files), last_insert_rowid());\n";
        }
        out << "COMMIT;\n";
    }
    const std::string command = "sqlite3 '" + TheShop().path + "' < '" + script + "'";
    double ratio = 0;
    for (auto _ : state) {
        ratio = benchpeer::RatioToPeer(
            [&] { db.StoreFile("/styles/ours" + std::to_string(++n) + ".cus", style.get()); },
            [&] {
                if (std::system(command.c_str()) != 0)
                    std::abort();
            });
    }
    state.counters["ratio_to_sqlite3"] = ratio;
    std::printf("StoreFile of %d variables over the sqlite3 shell's same inserts: %.2f\n", kLargeStyle,
                ratio);
}
BENCHMARK(BM_PeerRatioToSqliteShell)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The Measure Server on a large measurement database: 5 countries, 10 pattern types, 60 sizes
// of one format and 150 measures (450,000 values). Opening the dialog to its filled lists
// (goal 200 ms); one crosstab of 9,000 values queried, pivoted and put into the grid in
// centimetres (50 ms) and as fractional-inch text (80 ms); Apply Changes of 9,000 changed
// values (150 ms), and the same write beside the sqlite3 shell running the same UPDATE
// statements in one transaction from a file (ratio ours over it printed; goal at most 1.5).
//
//   ninja -C build -j3 gaugen_bench && build/bench/gaugen_bench
//
// Last figures (15 cores, shared with other builds, load 6): filled lists 0.16 ms (headless
// backend); the crosstab 4.8 ms in centimetres, 4.5 ms in fractional inches; Apply Changes
// 102 ms with the fresh copy of the 9,000 values that follows it; the write alone over the
// sqlite3 shell's same statements 0.99 (the shell's start counts on its side).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/PeerRatio.h"
#include "gaugen/db/Queries.h"
#include "gaugen/dialogs/MeasureServerDlg.h"
#include "platform/db/database.h"
#include "platform/headless.h"
#include "platform/testing/TempFolder.h"
#include "resources/gaugen_res/gaugen_res.h"

namespace {

constexpr int kCountries = 5, kPatterns = 10, kSizes = 60, kMeasures = 150;

struct Shop {
    platform::testing::TempFolder folder{"gaugen-bench"};
    std::string path = folder.File("measuredb.sqlite");

    Shop()
    {
        std::string error;
        auto db = platform::db::Connection::CreateNew(path, &error);
        if (!db || !db->RunScript(gaugen::sql::Schema()))
            std::abort();
        platform::db::Transaction t(*db);
        auto add = [&](platform::db::SqlText sql, const std::function<void(platform::db::Statement&)>& bind) {
            auto s = db->Prepare(sql);
            bind(s);
            if (!s.Run())
                std::abort();
        };
        for (int c = 1; c <= kCountries; ++c)
            add("INSERT INTO Countries (CountryId, CountryName) VALUES (:id, :name);", [&](auto& s) {
                s.Bind(":id", std::int64_t{c});
                s.Bind(":name", "Country " + std::to_string(c));
            });
        for (int p = 1; p <= kPatterns; ++p)
            add("INSERT INTO PatternTypes (PatternTypeId, PatternTypeName) VALUES (:id, :name);",
                [&](auto& s) {
                    s.Bind(":id", std::int64_t{p});
                    s.Bind(":name", "Pattern " + std::to_string(p));
                });
        add("INSERT INTO SizeTypes (SizeTypeId, SizeTypeName) VALUES (1, '36,38,40,42,44'), (2, 'S,M,L');",
            [](auto&) {});
        for (int z = 1; z <= kSizes; ++z)
            add("INSERT INTO Sizes (SizeId, SizeName, DbId) VALUES (:id, :name, 1);", [&](auto& s) {
                s.Bind(":id", std::int64_t{z});
                s.Bind(":name", std::to_string(20 + 2 * z));
            });
        for (int m = 1; m <= kMeasures; ++m)
            add("INSERT INTO Measures (MeasureId, MeasureName, MeasureDescription) VALUES (:id, :name, :d);",
                [&](auto& s) {
                    s.Bind(":id", std::int64_t{m});
                    s.Bind(":name", "Measure " + std::to_string(m));
                    s.Bind(":d", "The measure numbered " + std::to_string(m));
                });
        auto value = db->Prepare("INSERT INTO MeasureValues (CountryId, PatternTypeId, SizeId, MeasureId, "
                                 "Value) VALUES (:c, :p, :s, "
                                 ":m, :v);");
        for (int c = 1; c <= kCountries; ++c)
            for (int p = 1; p <= kPatterns; ++p)
                for (int z = 1; z <= kSizes; ++z)
                    for (int m = 1; m <= kMeasures; ++m) {
                        value.Reset();
                        value.Bind(":c", std::int64_t{c});
                        value.Bind(":p", std::int64_t{p});
                        value.Bind(":s", std::int64_t{z});
                        value.Bind(":m", std::int64_t{m});
                        value.Bind(":v", 10.0 + m + 0.5 * z + 0.25 * c);
                        if (!value.Run())
                            std::abort();
                    }
        if (!t.Commit())
            std::abort();
        platform::headless::Install();
    }
};

Shop& TheShop()
{
    static Shop shop;
    return shop;
}

// Runs `inside` in a Measure Server dialog opened on the shop for the first country and
// pattern (or with nothing chosen), then cancels it.
void InDialog(bool chosen, int units, const std::function<void(gaugen::CMeasureServerDlg&)>& inside)
{
    double value = 0;
    std::string name, description;
    std::int32_t country = chosen ? 1 : -1, pattern = chosen ? 1 : -1, size = -1, measure = -1, unit = units,
                 sizeType = chosen ? 1 : -1;
    platform::headless::PushDialogHandler([&](platform::Dialog& d) {
        inside(dynamic_cast<gaugen::CMeasureServerDlg&>(d));
        d.EndDialog(platform::IDCANCEL);
    });
    gaugen::RunMeasureServer(
        {&value, &name, &description, &country, &pattern, &size, &measure, &unit, &sizeType}, nullptr,
        TheShop().path);
}

void BM_OpenToFilledLists(benchmark::State& state)
{
    TheShop();
    int items = 0;
    for (auto _ : state)
        InDialog(false, 1,
                 [&](gaugen::CMeasureServerDlg& d) { items = d.GetDlgItem(IDC_COUNTRY)->GetCount(); });
    if (items != kCountries)
        state.SkipWithError("the lists are not filled");
}
BENCHMARK(BM_OpenToFilledLists)->Unit(benchmark::kMillisecond);

void Crosstab(benchmark::State& state, int units)
{
    TheShop();
    InDialog(true, units, [&](gaugen::CMeasureServerDlg& d) {
        for (auto _ : state)
            if (!d.ShowMeasureCrosstab() || d.Grid().GetRowCount() != kMeasures ||
                d.Grid().GetColCount() != kSizes)
                state.SkipWithError("no crosstab");
    });
}
void BM_CrosstabInCentimetres(benchmark::State& state) { Crosstab(state, 1); }
void BM_CrosstabInFractionalInches(benchmark::State& state) { Crosstab(state, 2); }
BENCHMARK(BM_CrosstabInCentimetres)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrosstabInFractionalInches)->Unit(benchmark::kMillisecond);

// Every value of the pattern's list typed anew, then applied.
void BM_ApplyChangesOf9000Values(benchmark::State& state)
{
    TheShop();
    InDialog(true, 1, [&](gaugen::CMeasureServerDlg& d) {
        // Every run of the benchmark types values none before it typed.
        static int round = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (!d.OnEditPatternSizesMeasures() || d.Grid().GetRowCount() != kSizes * kMeasures) {
                state.SkipWithError("no value list");
                return;
            }
            ++round;
            for (int r = 1; r <= d.Grid().GetRowCount(); ++r)
                d.Grid().UserTypeInCell(r, 2, std::to_string(100 + r % 50 + round));
            state.ResumeTiming();
            if (!d.ApplyChanges()) {
                for (const auto& m : platform::headless::MessageBoxes())
                    std::fprintf(stderr, "%s\n", m.text.c_str());
                state.SkipWithError("nothing applied");
                return;
            }
        }
    });
}
BENCHMARK(BM_ApplyChangesOf9000Values)->Unit(benchmark::kMillisecond);

// The write of Apply Changes alone beside the sqlite3 shell's same statements: each side
// writes the values the other left, so both change every row.
void BM_ApplyBesideTheSqliteShell(benchmark::State& state)
{
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
        state.SkipWithError("the sqlite3 command-line tool is not installed (Debian package sqlite3)");
        return;
    }
    gaugen::CMeasureDatabase db(TheShop().path,
                                [&](int, const std::string& text) { state.SkipWithError(text.c_str()); });
    auto copy = db.CopyPatternValues(2, 2, 1.0, 1);
    if (!copy || copy->size() != std::size_t(kSizes) * kMeasures) {
        state.SkipWithError("no copy");
        return;
    }
    std::vector<gaugen::CMeasureDatabase::ValueChange> changes;
    for (const auto& v : *copy)
        changes.push_back({v.sizeId, v.measureId, v.sizeName, v.measureName, v.value, 500.0 + v.measureId});
    const std::string script = TheShop().folder.File("apply.sql");
    {
        std::ofstream out(script);
        out << "BEGIN IMMEDIATE;\n";
        char line[512];
        for (const auto& c : changes) {
            const double read = std::get<double>(c.read);
            std::snprintf(
                line, sizeof line,
                "UPDATE MeasureValues SET Value = %.17g WHERE MeasureValues.CountryId = 2 AND "
                "MeasureValues.PatternTypeId = 2 AND MeasureValues.SizeId = %d AND "
                "MeasureValues.MeasureId = %d AND ((MeasureValues.Value IS NULL AND %.17g IS NULL) OR "
                "abs(MeasureValues.Value - %.17g) <= 1e-9 * (1.0 + abs(%.17g)));\n",
                read, c.sizeId, c.measureId, c.centimetres, c.centimetres, c.centimetres);
            out << line;
        }
        out << "COMMIT;\n";
    }
    const std::string command = "sqlite3 '" + TheShop().path + "' < '" + script + "'";
    double ratio = 0;
    int written = 0;
    for (auto _ : state) {
        ratio = benchpeer::RatioToPeer(
            [&] {
                auto outcome = db.ApplyValueChanges(2, 2, 1.0, changes);
                written = outcome ? outcome->written : -1;
            },
            [&] {
                if (std::system(command.c_str()) != 0)
                    std::abort();
            });
    }
    if (written != kSizes * kMeasures)
        state.SkipWithError("not every value was written");
    state.counters["ratio_to_sqlite3"] = ratio;
    std::printf("Apply Changes of %d values over the sqlite3 shell's same UPDATE statements: %.2f\n",
                kSizes * kMeasures, ratio);
}
BENCHMARK(BM_ApplyBesideTheSqliteShell)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

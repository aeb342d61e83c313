#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/CabTools.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"
#include "renderix/document/CabinetPacking.h"

using platform::testing::CabToolsPresent;
using platform::testing::FileBytes;
using platform::testing::FolderEntries;
using platform::testing::NoiseBytes;
using platform::testing::Quoted;
using platform::testing::RunTool;
using platform::testing::TestEnv;
using renderix::CabinetOutcome;
using renderix::PackDocumentCabinet;
namespace fs = std::filesystem;

namespace {

// The document as its store leaves it, and the packing of the same bytes.
renderix::CabinetPackResult Store(const fs::path& document, const std::string& bytes)
{
    std::ofstream(document, std::ios::binary) << bytes;
    return PackDocumentCabinet(document.string(), bytes);
}

}  // namespace

// x.cwb in any letter case gets x.CAB beside it, with x.cwb as its one member, which
// gcab and cabextract read back as the stored bytes.
TEST(CabinetPackingTest, StoringACwbWritesItsCabinetBeside)
{
    if (!CabToolsPresent())
        ORACLE_MISSING("gcab and cabextract are not installed");
    struct Case {
        const char* document;
        const char* cabinet;
    } const cases[] = {
        {"Style.cwb", "Style.CAB"}, {"SHIRT.CWB", "SHIRT.CAB"}, {"two parts.CwB", "two parts.CAB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        TestEnv env;
        const fs::path folder = fs::path(env.Home()) / "styles";
        fs::create_directories(folder);
        const std::string bytes = "made-to-measure style\n" + NoiseBytes(70000, 11) + std::string(50000, 'z');
        const renderix::CabinetPackResult r = Store(folder / c.document, bytes);
        ASSERT_EQ(r.outcome, CabinetOutcome::Written) << r.message;
        EXPECT_EQ(r.Packed(), 1);
        EXPECT_EQ(r.cabinetPath, (folder / c.cabinet).string());
        EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{c.cabinet, c.document}));

        const auto test = RunTool("cabextract -t " + Quoted(r.cabinetPath));
        EXPECT_EQ(test.status, 0) << test.output;
        EXPECT_NE(test.output.find("All done, no errors."), std::string::npos) << test.output;
        const auto list = RunTool("gcab -l " + Quoted(r.cabinetPath));
        EXPECT_EQ(list.status, 0) << list.output;
        EXPECT_EQ(list.output.rfind(std::string(c.document) + " " + std::to_string(bytes.size()) + " ", 0),
                  0u)
            << list.output;
        EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 1) << list.output;
        const fs::path out = fs::path(env.Home()) / "extracted";
        fs::create_directories(out);
        const auto x = RunTool("cabextract -q -d " + Quoted(out.string()) + " " + Quoted(r.cabinetPath));
        ASSERT_EQ(x.status, 0) << x.output;
        EXPECT_EQ(FolderEntries(out), std::vector<std::string>{c.document});
        EXPECT_EQ(FileBytes(out / c.document), bytes);
    }
}

// Only a path ending in "cwb" is packed.
TEST(CabinetPackingTest, OtherDocumentsWriteNoCabinet)
{
    for (const char* name : {"Style.cus", "Style.cwb.bak", "Style.cw", "cwbStyle.dsn"}) {
        SCOPED_TRACE(name);
        TestEnv env;
        const renderix::CabinetPackResult r = Store(fs::path(env.Home()) / name, "document");
        EXPECT_EQ(r.outcome, CabinetOutcome::NotCabinetDocument);
        EXPECT_EQ(r.Packed(), 0);
        EXPECT_TRUE(r.message.empty()) << r.message;
        EXPECT_EQ(FolderEntries(env.Home()), std::vector<std::string>{name});
    }
}

// The member carries the stored file's time (local) and attributes: archive, and
// read-only for a file that cannot be written.
TEST(CabinetPackingTest, TheMemberTakesTheFilesTimeAndAttributes)
{
    if (!CabToolsPresent())
        ORACLE_MISSING("gcab and cabextract are not installed");
    TestEnv env;
    const fs::path document = fs::path(env.Home()) / "Coat.cwb";
    std::ofstream(document, std::ios::binary) << "coat";
    const std::time_t when = 1700000000;  // 14 November 2023
    fs::last_write_time(document,
                        fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(when)));
    ::chmod(document.c_str(), 0444);
    const renderix::CabinetPackResult r = PackDocumentCabinet(document.string(), "coat");
    ASSERT_EQ(r.outcome, CabinetOutcome::Written) << r.message;
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const auto list = RunTool("gcab -l " + Quoted(r.cabinetPath));
    EXPECT_EQ(list.output, "Coat.cwb 4 " + std::string(stamp) + " 0x21\n");
}

// A document whose cabinet would pass the 15,300,000 bytes one cabinet holds is refused
// with a message: no set of cabinets (no TEST2.CAB that a second document would overwrite),
// and the cabinet already there stays whole.
TEST(CabinetPackingTest, ADocumentTooLargeForOneCabinetIsRefused)
{
    TestEnv env;
    const fs::path folder = env.Home();
    const fs::path document = folder / "Big.cwb";
    ASSERT_EQ(Store(document, "small first version").outcome, CabinetOutcome::Written);
    const std::string earlier = FileBytes(folder / "Big.CAB");

    const std::string huge = NoiseBytes(15400000, 5);
    const renderix::CabinetPackResult r = Store(document, huge);
    EXPECT_EQ(r.outcome, CabinetOutcome::TooLarge);
    EXPECT_EQ(r.Packed(), 0);
    EXPECT_NE(r.message.find("Big.CAB was not written"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("15300000"), std::string::npos) << r.message;
    EXPECT_EQ(FileBytes(folder / "Big.CAB"), earlier);
    EXPECT_EQ(fs::file_size(document), huge.size());
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"Big.CAB", "Big.cwb"}));

    // Just under the limit is one cabinet still.
    const std::string fits = NoiseBytes(15000000, 6);
    const renderix::CabinetPackResult under = Store(document, fits);
    EXPECT_EQ(under.outcome, CabinetOutcome::Written) << under.message;
    EXPECT_LE(fs::file_size(folder / "Big.CAB"), renderix::kMaxCabinetBytes);
}

// A disk that fills up during the save leaves the earlier cabinet as it was and nothing
// half-written beside it; the failure reaches the caller.
TEST(CabinetPackingTest, AFailedSaveKeepsTheEarlierCabinet)
{
    TestEnv env;
    const fs::path document = fs::path(env.Home()) / "Skirt.cwb";
    ASSERT_EQ(Store(document, "first").outcome, CabinetOutcome::Written);
    const std::string earlier = FileBytes(fs::path(env.Home()) / "Skirt.CAB");
    const std::string noise = NoiseBytes(200000, 9);
    std::ofstream(document, std::ios::binary) << noise;
    renderix::CabinetPackResult r;
    {
        platform::testing::FileSizeLimit disk(8192);
        r = PackDocumentCabinet(document.string(), noise);
    }
    EXPECT_EQ(r.outcome, CabinetOutcome::Failed);
    EXPECT_NE(r.message.find("Skirt.CAB was not written"), std::string::npos) << r.message;
    EXPECT_EQ(FileBytes(fs::path(env.Home()) / "Skirt.CAB"), earlier);
    EXPECT_EQ(FolderEntries(env.Home()), (std::vector<std::string>{"Skirt.CAB", "Skirt.cwb"}));
}

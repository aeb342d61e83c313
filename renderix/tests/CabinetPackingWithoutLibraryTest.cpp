// The packing in a build without libgcab: the document stays stored and the reason for
// the missing cabinet reaches the caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"
#include "renderix/document/CabinetPacking.h"

using renderix::CabinetOutcome;
namespace fs = std::filesystem;

// Writes each document itself, then hands the same bytes to PackDocumentCabinet and checks the
// outcome, the message and what the folder holds afterwards.
TEST(CabinetPackingWithoutLibraryTest, TheDocumentStaysAndTheReasonIsGiven)
{
    struct Case {
        const char* document;
        CabinetOutcome outcome;
        // Whether a message is due. Style.cus needs no cabinet, so it is sorted out by its ending
        // and stays silent even though the library is absent.
        bool told;
    } const cases[] = {{"Style.cwb", CabinetOutcome::Unavailable, true},
                       {"Style.CWB", CabinetOutcome::Unavailable, true},
                       {"Style.cus", CabinetOutcome::NotCabinetDocument, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // A new home for each case, so the listing at the end cannot show files of the case
        // before.
        platform::testing::TestEnv env;
        const fs::path document = fs::path(env.Home()) / c.document;
        std::ofstream(document, std::ios::binary) << "stored";
        const renderix::CabinetPackResult r = renderix::PackDocumentCabinet(document.string(), "stored");
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.Packed(), 0);
        if (c.told) {
            // Both spellings, .cwb and .CWB, lead to the same cabinet name, with the ending in
            // capitals.
            EXPECT_NE(r.message.find("Style.CAB was not written"), std::string::npos) << r.message;
            EXPECT_NE(r.message.find("libgcab"), std::string::npos) << r.message;
        } else {
            EXPECT_TRUE(r.message.empty()) << r.message;
        }
        // The document alone: neither a cabinet nor a partly written file may stand beside it.
        EXPECT_EQ(platform::testing::FolderEntries(env.Home()), std::vector<std::string>{c.document});
    }
}

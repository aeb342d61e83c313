// The saved bytes of generated designs, pinned by their length and hash: the writer's
// speed work (buffering, the summary's measures worked out apart) must not change one
// byte of what a save produces.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

namespace fs = std::filesystem;

uint64_t Fnv1a(const DesignBytes& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (const auto b : bytes) {
        h ^= static_cast<uint8_t>(b);
        h *= 1099511628211ull;
    }
    return h;
}

// A second size set of two sizes on the document's pieces.
void AddSecondSet()
{
    CDesignContext& d = Design();
    d.SecondSizeSetEnabled = 1;
    d.SecondSetSizeCount = 2;
    d.SecondSetBaseIndex = 0;
    d.SecondSizeTable[0].SetName("Short");
    d.SecondSizeTable[1].SetName("Long");
    for (int i = 0; i < d.PieceArray->GetCount(1); ++i)
        d.PieceArray->GetAt(i)->AppendSizes(0);
}

class DesignSaveBytes : public PatronaTest {};

TEST_F(DesignSaveBytes, GeneratedDesignsSaveToTheSameBytes)
{
    struct Case {
        int pieces, points, sizes;
        bool secondSet;
        int noSummary;
        size_t length;
        uint64_t hash;
    };
    const Case cases[] = {
        {12, 40, 6, false, 0, 194289, 0x8bc2df670374295eull},
        {12, 40, 6, false, 1, 190498, 0xcf74cae4c8b60b7bull},
        {5, 30, 4, true, 0, 80316, 0xa4c91279f25cc857ull},
        {3, 500, 40, false, 0, 3064854, 0x355b4b86d6425470ull},
    };
    // The summary names the file as given: a relative name keeps the bytes apart from
    // where the test runs.
    const fs::path here = fs::current_path();
    fs::current_path(env.Home());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " x " << c.points << " x " << c.sizes
                                        << (c.secondSet ? " two sets" : "") << (c.noSummary ? " bare" : ""));
        ClearDesign(0, 0, 0);
        BuildSyntheticDesign(c.pieces, c.points, c.sizes);
        if (c.secondSet)
            AddSecondSet();
        ASSERT_EQ(SaveDesignFile("pinned.dsn", SaveScopeDesign, c.noSummary, 1), 1);
        const DesignBytes bytes = platform::testing::ReadAll("pinned.dsn");
        EXPECT_EQ(bytes.size(), c.length);
        EXPECT_EQ(Fnv1a(bytes), c.hash) << std::hex << Fnv1a(bytes);
    }
    fs::current_path(here);
}

}  // namespace

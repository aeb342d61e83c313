// The saved bytes of generated designs, pinned by their length and hash: the writer's
// speed work (buffering, the summary's measures worked out apart) must not change one
// byte of what a save produces.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/DesignSummary.h"
#include "patrona/designfile/KeptNotchPlaces.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/grading/PointPosition.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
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
        {12, 40, 6, false, 0, 194289, 0x07bfb37d71b0e26dull},
        {12, 40, 6, false, 1, 190498, 0xe40310ba4496acfcull},
        // Its notches' second set, never filled, is written with the default grading.
        {5, 30, 4, true, 0, 80316, 0xa1c3ee5e335eaf07ull},
        {3, 500, 40, false, 0, 3064854, 0xaf6c90792c1b48ddull},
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

// While a save places the notches for the file, each notch's length and width are the
// floats a read gives, and they are put back when it ends. Before, GCC 12 left them as
// they stood (a pair of float round trips, vectorised, came to nothing): every notch end
// was placed by a length no read gives, and some floats of the notches' ends came out a
// unit in the last place apart from what a read works out.
TEST_F(DesignSaveBytes, TheNotchesArePlacedForTheFileByTheirLengthAndWidthAsFloats)
{
    ClearDesign(0, 0, 0);
    BuildSyntheticDesign(2, 30, 4);
    Cnotch* notch = Design().PieceArray->GetAt(0)->GetPointAt(0)->GetNotches().GetAt(0);
    ASSERT_NE(notch, nullptr);
    notch->Width = 0.3;
    const double length = notch->Length, width = notch->Width;
    ASSERT_NE(static_cast<double>(static_cast<float>(length)), length);
    {
        const CKeptNotchPlaces kept;
        EXPECT_EQ(notch->Length, static_cast<double>(static_cast<float>(length)));
        EXPECT_EQ(notch->Width, static_cast<double>(static_cast<float>(width)));
    }
    EXPECT_EQ(notch->Length, length);
    EXPECT_EQ(notch->Width, width);
}

// A save measures the summary's outlines while it writes the records and puts the
// measures in at the end: its bytes are those of the summary block and the records
// written one after the other, also when a piece so large that its area or length
// outgrows the summary's column moves the records, which are then written again from the
// steps as they were (an internal line's short step arrays, grown by its grades block).
TEST_F(DesignSaveBytes, SummaryMeasuredAlongTheRecordsIsTheSummaryAndTheRecordsInTurn)
{
    const fs::path here = fs::current_path();
    fs::current_path(env.Home());
    auto build = [](double scale) {
        ClearDesign(0, 0, 0);
        BuildSyntheticDesign(12, 40, 6);
        Celement* large = Design().PieceArray->GetAt(3);
        for (int i = 0; i < large->GetPointCount(); ++i) {
            CContourPoint* p = large->GetPointAt(i);
            p->SetX(p->GetX() * scale);
            p->SetY(p->GetY() * scale);
        }
        // The internal line's first point: a step of the first size and one more size of y
        // than of x, so that growing the arrays changes its positions.
        std::vector<CPointPosition*> positions;
        large->CollectPositions(positions, 0, 0);
        CPointPosition* inner = positions.at(static_cast<size_t>(large->GetPointCount()));
        inner->DX().SetCount(1);
        inner->DY().SetCount(2);
        inner->DX()[0] = 0.5;
    };
    for (const double scale : {1.0, 2000.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        DesignBytes expected;
        // The same stream written in turn: the summary block (named as the save names it),
        // then the records.
        build(scale);
        const int unit = LengthUnits().linear;
        LengthUnits().linear = 2;  // as a save has it
        // As a save places the notches: along the contours as they are, then, for the write,
        // along them as the file keeps them.
        ReplaceDesignNotches(false);
        {
            const CKeptNotchPlaces kept;
            TempDesignFile inTurn;
            WriteDesignByte(11, inTurn.get());
            WriteDesignString("\r\n@ Begin", inTurn.get());
            WriteTextSummary(inTurn.get(), "pinned.dsn");
            WriteDesignString("@ End\r\n", inTurn.get());
            WriteDesignByte(11, inTurn.get());
            WriteDesignByte(11, inTurn.get());
            DesignStreamState().DesignKey = 0;
            WriteDesignStream(inTurn.get(), SaveScopeDesign, 1, 1, 1, 1);
            LengthUnits().linear = unit;
            expected = inTurn.Bytes();
        }

        build(scale);
        ASSERT_EQ(SaveDesignFile("pinned.dsn", SaveScopeDesign, 0, 1), 1);
        const DesignBytes saved = platform::testing::ReadAll("pinned.dsn");
        EXPECT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected);
        // The large piece's measures at its first size, wider than the columns or not.
        const std::string asText(saved.begin(), saved.end());
        const std::string head = "-E  Piece_4  32  1  ";
        const size_t at = asText.find(head);
        ASSERT_NE(at, std::string::npos);
        const size_t numbers = asText.find("\r\n", at) - at - head.size();
        EXPECT_EQ(numbers > 18, scale > 1.0) << numbers;
    }
    fs::current_path(here);
}

// Every notch's places, distances and measures and every contour point's place at every
// size, bit for bit.
std::vector<uint64_t> NotchesAndPoints()
{
    const CDesignContext& d = Design();
    std::vector<uint64_t> all;
    auto add = [&all](double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        all.push_back(bits);
    };
    for (int i = 0; i < d.PieceArray->GetSize(); ++i)
        if (const Celement* piece = d.PieceArray->GetAt(i))
            for (int j = 0; j < piece->GetPointCount(); ++j) {
                const CContourPoint* point = piece->GetPointAt(j);
                for (int q = 0; q < d.SizeCount; ++q) {
                    double x = 0.0, y = 0.0;
                    point->GetXYAtSize(q, &x, &y);
                    add(x);
                    add(y);
                }
                for (const Cnotch* notch : point->GetNotches()) {
                    add(notch->Length);
                    add(notch->Width);
                    const CNotchShape& shape = notch->FirstSetShape;
                    for (int q = 0; q < d.SizeCount; ++q)
                        for (const CGradedValueArray* values :
                             {&shape.BaseX, &shape.BaseY, &shape.EndX, &shape.EndY, &shape.PointDistance})
                            add(values->GetAt(q));
                }
            }
    return all;
}

// Pieces moved by a length no float holds: a save places the notches, for the file, on the
// contours as the file keeps them, and leaves the design in memory as it was.
TEST_F(DesignSaveBytes, ASaveLeavesTheNotchesAndPointsInMemoryAsTheyWere)
{
    const fs::path here = fs::current_path();
    fs::current_path(env.Home());
    ClearDesign(0, 0, 0);
    BuildSyntheticDesign(3, 40, 4);
    int notches = 0;
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i) {
        Celement* piece = Design().PieceArray->GetAt(i);
        for (int j = 0; j < piece->GetPointCount(); ++j) {
            CContourPoint* p = piece->GetPointAt(j);
            p->SetX(p->GetX() + 0.1);
            p->SetY(p->GetY() - 0.3);
            notches += p->GetNotches().GetSize();
        }
        InvalidatePiecePaths(*piece);
    }
    ASSERT_GT(notches, 0);
    ReplaceDesignNotches(false);
    const std::vector<uint64_t> before = NotchesAndPoints();
    ASSERT_EQ(SaveDesignFile("moved.dsn", SaveScopeDesign, 0, 1), 1);
    EXPECT_TRUE(NotchesAndPoints() == before);
    fs::current_path(here);
}

}  // namespace

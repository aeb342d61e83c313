// Design files built byte by byte from the record tables: each variant of the format
// reads into the same design, and the design writes back as the plain form (floats,
// 2-byte ints, no key, ids numbered from the start id), which reads and writes again
// to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
#include "datrix/SimParams.h"
#include "misc/Versions.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PieceStreams.h"
#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using platform::testing::Bytes;

// How values stand in the file being built.
struct Encoding {
    bool doubles = false;
    bool longInts = false;
    uint32_t key = 0;  // applies to reals after the key record
};

// One point of a piece: its position at each size (the base size first in the list).
struct FixturePoint {
    std::vector<double> x;
    std::vector<double> y;
    double arcRadius = 0.0;  // of an arc to the next point
};

struct FixturePiece {
    std::string name;
    int id = 0;
    std::vector<int> pointIds;
    std::vector<FixturePoint> points;
    int quantity = 1;
    bool pieceInts = false;    // the three piece ints and their real
    bool modelBlocks = false;  // the piece's shared-data-model blocks
    bool keepSeam = false;     // the piece dialog's flag
    int flipCode = 0;          // flip permissions of the placement (100, 101, 102)
    Bytes blockRecords;        // records that close the descriptive ones, as they stand
    Bytes linkRecords;         // link mode and kind of other writers, after the size index
};

// The design the fixtures hold, with the ids the file carries.
struct FixtureDesign {
    std::vector<std::string> sizes{"S", "M"};
    int base = 0;
    std::vector<FixturePiece> pieces;
    int idCounter = 0;
    bool linkSecondToFirst = false;  // the second piece is the cut-line partner of the first
    bool equalSets = false;
    bool sharedBlocks = false;
    Bytes sharedRecords;  // design-level shared-model records, as they stand
    // A second size set.
    std::vector<std::string> secondSizes;
    std::vector<int> secondValues;
    int secondBase = 0;
    int currentSet = 0;
    std::string setNames[2] = {"One", "Two"};
    // One stored version whose data the file holds.
    std::string versionCopy;
};

class FixtureWriter {
public:
    explicit FixtureWriter(Encoding e) : enc(e) {}

    Bytes Int(int v) const { return enc.longInts ? I32(v) : I16(static_cast<int16_t>(v)); }
    Bytes Real(double v) const
    {
        Bytes b = enc.doubles ? F64(v) : F32(v);
        for (size_t i = 0; i < 4; ++i)
            b[i] ^= static_cast<uint8_t>(enc.key >> (8 * i));
        return b;
    }
    static Bytes Str(const std::string& s) { return Cat({Text(s), {0}}); }

    // A grade point at one position (tag 10 ... 0): reading marks every point that is not
    // a curve point as a grade point.
    Bytes Point(double x, double y, int id, double arcRadius = 0.0) const
    {
        Bytes out = Cat({{10, 1},
                         Real(x),
                         Real(y),
                         {39, 0},
                         {56},
                         I32(id),
                         {17},
                         Real(0.0),
                         {120},
                         Int(0),
                         {5},
                         {87},
                         Real(0.0),
                         {88},
                         Int(0),
                         {15},
                         Int(0),
                         {16},
                         Int(0)});
        if (arcRadius != 0.0)
            Put(out, Cat({{2}, Real(arcRadius)}));
        return Cat({out, {0}});
    }

    // The piece's descriptive records.
    Bytes Header(const FixturePiece& p, bool firstForm) const
    {
        const int quantity = p.quantity == -1 && firstForm ? 0 : p.quantity;
        Bytes out = Cat({{4},
                         Int(quantity),
                         {2},
                         Str(p.name),
                         {26},
                         Str(p.name.substr(0, 1)),
                         {25},
                         Str(""),
                         {66},
                         Str("Cotton"),
                         {5},
                         Int(1),
                         {62},
                         Int(0)});
        if (p.keepSeam)
            Put(out, {105});
        Put(out, Cat({{30}, Int(100), {15}, Real(0.0), {51}, Real(0.0), {81}, Int(0), {33}, Int(0)}));
        if (p.pieceInts)
            Put(out, Cat({{94}, Int(3), {95}, Int(4), {93}, Int(5), {92}, Real(2.5)}));
        if (p.modelBlocks)
            Put(out, Cat({{54},
                          I32(2),
                          {1, 2},
                          {118},
                          I32(1),
                          {3},
                          {119},
                          I32(0),
                          {117},
                          I32(3),
                          {4, 5, 6},
                          {127},
                          I32(1),
                          {7}}));
        Put(out, p.blockRecords);
        return out;
    }

    // One record of a piece: the first form at size q, or the second form with the
    // grading block of every size.
    // at: the size whose positions the record holds; recordSize: its tag 3.
    Bytes Record(int tag, const FixturePiece& p, const FixturePiece& described, int index, int at,
                 int recordSize, bool secondForm, int sizes, int base) const
    {
        Bytes out = Cat({{static_cast<uint8_t>(tag), 111},
                         Real(8.4),
                         {1},
                         Int(index),
                         {8},
                         Int(static_cast<int>(p.points.size())),
                         {84},
                         I32(p.id)});
        if (described.flipCode != 0) {
            // The centre of the described piece's bounds at the record's size (size 0 for
            // the one record of the second form), and the grain line's angle.
            const size_t q = secondForm ? 0 : static_cast<size_t>(at);
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (const FixturePoint& pt : described.points) {
                x0 = std::min(x0, pt.x[q]);
                x1 = std::max(x1, pt.x[q]);
                y0 = std::min(y0, pt.y[q]);
                y1 = std::max(y1, pt.y[q]);
            }
            Put(out, Cat({{90},
                          Int(described.flipCode),
                          Real((x0 + x1) / 2.0),
                          Real((y0 + y1) / 2.0),
                          Real(0.0)}));
        }
        Put(out, Cat({{3}, Int(recordSize), p.linkRecords}));
        Put(out, Header(described, !secondForm));
        Put(out, Cat({{20}, Real(0.0), Real(0.0), Real(10.0), Real(0.0)}));
        for (size_t k = 0; k < p.points.size(); ++k)
            Put(out, Point(p.points[k].x[static_cast<size_t>(at)], p.points[k].y[static_cast<size_t>(at)],
                           p.pointIds[k], p.points[k].arcRadius));
        if (secondForm) {
            Put(out, Cat({{18, 85}, Int(sizes)}));
            for (size_t k = 0; k < p.points.size(); ++k) {
                Put(out, Cat({{56}, I32(p.pointIds[k]), {63, 17}, Real(0.0), {18}}));
                const FixturePoint& pt = p.points[k];
                for (int s = 0; s < sizes; ++s) {
                    Put(out, Real(pt.x[static_cast<size_t>(s)] - pt.x[static_cast<size_t>(base)]));
                    Put(out, Real(pt.y[static_cast<size_t>(s)] - pt.y[static_cast<size_t>(base)]));
                }
                Put(out, Cat({{75}, Int(0), {0}}));
                if (secondSetSizes > 0) {
                    Put(out, Cat({{62, 17}, Real(0.0), {18}}));
                    for (int s = 0; s < secondSetSizes; ++s)
                        Put(out, Cat({Real(0.0), Real(0.0)}));
                    Put(out, Cat({{75}, Int(0), {0}}));
                }
                Put(out, {0, 0});
            }
            Put(out, {0});
        }
        Put(out, {0});
        return out;
    }

    Encoding enc;
    int secondSetSizes = 0;  // with a second size set, its grades follow each position's
};

// The whole file. Section offsets and lengths are worked out from the bytes.
Bytes BuildDesign(const FixtureDesign& d, Encoding enc, bool withKeyRecord = false)
{
    FixtureWriter w(enc);
    w.secondSetSizes = static_cast<int>(d.secondSizes.size());
    Bytes out = Cat(
        {{static_cast<uint8_t>(enc.doubles ? 'p' : 'r'), static_cast<uint8_t>(enc.longInts ? 'q' : 's')}});
    if (withKeyRecord)
        Put(out, Cat({{10}, I32(1), I32(2), I32(static_cast<int32_t>(enc.key)), I32(4), I32(5), I32(6)}));
    else
        w.enc.key = 0;
    Put(out, Cat({{1}, FixtureWriter::Str("Coat"), {2}, w.Int(7)}));
    if (!d.versionCopy.empty()) {
        const auto dataAt = static_cast<int32_t>(out.size() + 5);
        const auto dataEnd = static_cast<int32_t>(dataAt + d.versionCopy.size());
        Put(out, Cat({{48}, I32(dataEnd), Text(d.versionCopy)}));
        // The details place the data in the versions storage, which holds the block's data.
        Put(out, Cat({{47, 20, 24},
                      I32(0),
                      {25},
                      I32(dataEnd - dataAt),
                      {21},
                      FixtureWriter::Str("Ana"),
                      {23},
                      FixtureWriter::Str("first fitting"),
                      {22},
                      I32(1700000000),
                      {26, 0, 0}}));
    }
    Put(out, Cat({{60}, I32(d.idCounter)}));
    if (d.equalSets && !d.pieces.empty()) {
        const FixturePiece& p = d.pieces[0];
        // An outline member: piece, no internal contour (0), its two end points.
        Put(out, Cat({{57, 58, 'S'},
                      FixtureWriter::Str("Side"),
                      {59},
                      I32(p.id),
                      I32(0),
                      I32(p.pointIds[0]),
                      I32(p.pointIds[1]),
                      w.Int(2),
                      w.Int(0),
                      w.Int(0),
                      {0},
                      {0}}));
        Put(out, Cat({{106, 107},
                      FixtureWriter::Str(""),
                      I32(p.id),
                      w.Int(-1),
                      {108, 'E'},
                      I32(p.id),
                      I32(p.pointIds[2]),
                      {0},
                      {0}}));
    } else {
        Put(out, {57, 0, 106, 0});
    }
    const int sizes = static_cast<int>(d.sizes.size());
    if (!d.secondSizes.empty()) {
        const int count2 = static_cast<int>(d.secondSizes.size());
        Bytes body = Cat({{18},
                          w.Int(1),
                          {12},
                          w.Int(d.currentSet),
                          {13},
                          FixtureWriter::Str(d.setNames[0]),
                          {14},
                          FixtureWriter::Str(d.setNames[1]),
                          {19},
                          w.Int(count2),
                          {16},
                          FixtureWriter::Str("")});
        for (const std::string& s : d.sizes)
            Put(body, Cat({{3}, FixtureWriter::Str(s)}));
        Put(body, Cat({{5}, w.Int(d.base)}));
        for (int j = 0; j < count2; ++j)
            Put(body, Cat({{70},
                           FixtureWriter::Str(d.secondSizes[static_cast<size_t>(j)]),
                           I32(d.secondValues[static_cast<size_t>(j)])}));
        Put(body, Cat({{15}, w.Int(d.secondBase)}));
        Put(out, Cat({{56}, I32(static_cast<int32_t>(out.size() + 5 + body.size())), body}));
        Bytes flat;
        for (int j = 0; j < count2; ++j)
            for (const std::string& s : d.sizes)
                Put(flat, Cat({{3}, FixtureWriter::Str(s + "-" + d.secondSizes[static_cast<size_t>(j)])}));
        Put(flat, Cat({{5}, w.Int(d.base * count2)}));
        Put(out, Cat({{36}, I32(static_cast<int32_t>(flat.size())), flat}));
    } else {
        for (const std::string& s : d.sizes)
            Put(out, Cat({{3}, FixtureWriter::Str(s)}));
        Put(out, Cat({{5}, w.Int(d.base)}));
    }
    if (d.sharedBlocks)
        Put(out,
            Cat({{116}, w.Real(1.5), {53}, I32(3), {7, 8, 9}, {126}, I32(2), {1, 2}, {120}, I32(1), {42}}));
    Put(out, d.sharedRecords);

    // The pieces: a first section of one record per size, a second of one per piece.
    const size_t heads = d.linkSecondToFirst ? 1 : d.pieces.size();
    Bytes first;
    const int sets = d.secondSizes.empty() ? 1 : static_cast<int>(d.secondSizes.size());
    for (int set = 0; set < sets; ++set)
        for (size_t i = 0; i < heads; ++i) {
            for (int q = 0; q < sizes; ++q) {
                const int record = set * sizes + q;
                Put(first, w.Record(4, d.pieces[i], d.pieces[i], static_cast<int>(i), q, record, false, sizes,
                                    d.base));
                if (d.linkSecondToFirst)
                    Put(first, w.Record(72, d.pieces[1], d.pieces[0], 0, q, record, false, sizes, d.base));
            }
            if (d.linkSecondToFirst)
                Put(first, {73});
        }
    Put(out, Cat({{36}, I32(static_cast<int32_t>(first.size())), first}));
    Bytes second;
    for (size_t i = 0; i < heads; ++i) {
        Put(second,
            w.Record(4, d.pieces[i], d.pieces[i], static_cast<int>(i), d.base, 0, true, sizes, d.base));
        if (d.linkSecondToFirst) {
            Put(second, w.Record(72, d.pieces[1], d.pieces[0], 0, d.base, 0, true, sizes, d.base));
            Put(second, {73});
        }
    }
    Put(second, {0});
    Put(out, Cat({{56}, I32(static_cast<int32_t>(out.size() + 5 + second.size())), second, {0}}));
    return out;
}

// A graded triangle; ids from `id` on (the piece, then its points).
FixturePiece Triangle(const std::string& name, int id, double shift)
{
    FixturePiece p;
    p.name = name;
    p.id = id;
    p.pointIds = {id + 1, id + 2, id + 3};
    // Sizes S, M (base), L: the two far corners move by half a centimetre a size.
    p.points = {{{shift, shift, shift}, {0.0, 0.0, 0.0}},
                {{shift, shift, shift}, {9.5, 10.0, 10.5}},
                {{shift + 9.5, shift + 10.0, shift + 10.5}, {0.0, 0.0, 0.0}}};
    return p;
}

// Two pieces numbered as a read into an empty document numbers them: each piece, its
// points, then its line array and its segment array take the next ids.
FixtureDesign TwoPieces()
{
    FixtureDesign d;
    d.sizes = {"S", "M", "L"};
    d.base = 1;
    const int start = GetStartObjectId();
    d.pieces = {Triangle("Front", start, 0.0), Triangle("Back", start + 6, 20.0)};
    d.idCounter = start + 12;
    return d;
}

class DesignFixtures : public PatronaTest {
protected:
    static int Read(const Bytes& bytes, int firstSections = 0)
    {
        TempDesignFile in(bytes);
        UseFirstSections() = firstSections;
        return ReadDesignStream(in.get());
    }
    static Bytes Written()
    {
        TempDesignFile out;
        WriteDesignStream(out.get(), SaveScopeDesign, 1, 0, 1, 0);
        return out.Bytes();
    }
    // Reads the bytes into an empty document and writes the design back.
    static Bytes ReadAndWrite(const Bytes& bytes, int firstSections = 0)
    {
        ClearDesign(0, 0, 0);
        EXPECT_EQ(Read(bytes, firstSections), DesignReadOk);
        return Written();
    }
    static void ExpectSameBytes(const Bytes& made, const Bytes& expected)
    {
        const auto diff = std::mismatch(made.begin(), made.end(), expected.begin(), expected.end());
        EXPECT_EQ(made, expected) << "first difference at byte " << (diff.first - made.begin()) << " of "
                                  << made.size() << " (expected " << expected.size() << ")";
    }
    static int PieceCount() { return Design().PieceArray->GetCount(1); }
    static Celement& PieceAt(int i) { return *Design().PieceArray->GetAt(i); }
    static double XAt(int piece, int point, int size)
    {
        double x = 0.0;
        double y = 0.0;
        PieceAt(piece).GetPointAt(point)->GetXYAtSize(size, &x, &y);
        return x;
    }
    static double YAt(int piece, int point, int size)
    {
        double x = 0.0;
        double y = 0.0;
        PieceAt(piece).GetPointAt(point)->GetXYAtSize(size, &x, &y);
        return y;
    }
};

TEST_F(DesignFixtures, ThePlainFormReadsIntoPiecesAndWritesBackByteForByte)
{
    const Bytes plain = BuildDesign(TwoPieces(), {});
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(plain), DesignReadOk);
    EXPECT_EQ(DesignRecords().DesignName, "Coat");
    EXPECT_EQ(DesignRecords().DesignValue, 7);
    ASSERT_EQ(Design().SizeCount, 3);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    EXPECT_STREQ(Design().SizeTable[2].GetName(), "L");
    ASSERT_EQ(PieceCount(), 2);
    EXPECT_EQ(PieceAt(1).GetName(), "Back");
    EXPECT_EQ(PieceAt(1).GetMaterial(), "Cotton");
    ASSERT_EQ(PieceAt(1).GetPointCount(), 3);
    EXPECT_DOUBLE_EQ(YAt(1, 1, 0), 9.5);
    EXPECT_DOUBLE_EQ(YAt(1, 1, 2), 10.5);
    EXPECT_DOUBLE_EQ(XAt(1, 2, 2), 30.5);
    EXPECT_EQ(PieceAt(0).GetId(), GetStartObjectId());
    ExpectSameBytes(Written(), plain);
    // Once more through the reader: the same bytes.
    ExpectSameBytes(ReadAndWrite(Written()), plain);
}

TEST_F(DesignFixtures, EveryEncodingReadsIntoTheSameDesign)
{
    const Bytes plain = BuildDesign(TwoPieces(), {});
    FixtureDesign otherIds = TwoPieces();
    otherIds.pieces = {Triangle("Front", 5, 0.0), Triangle("Back", 40, 20.0)};
    otherIds.idCounter = 999;
    const uint32_t key = 0x5A3C0F11;
    struct Case {
        const char* what;
        Bytes bytes;
        int firstSections;
    };
    const Case cases[] = {
        {"doubles and 4-byte ints", BuildDesign(TwoPieces(), {true, true, 0}), 0},
        {"floats under a key", BuildDesign(TwoPieces(), {false, false, key}, true), 0},
        {"doubles and 4-byte ints under a key", BuildDesign(TwoPieces(), {true, true, key}, true), 0},
        {"4-byte ints and floats", BuildDesign(TwoPieces(), {false, true, 0}), 0},
        {"ids of another numbering", BuildDesign(otherIds, {}), 0},
        {"the first sections: one record per size", plain, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameBytes(ReadAndWrite(c.bytes, c.firstSections), plain);
        EXPECT_EQ(PieceCount(), 2);
    }
    // The key lasts for one read only.
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(BuildDesign(TwoPieces(), {false, false, key}, true)), DesignReadOk);
    EXPECT_EQ(DesignStreamState().DesignKey, key);
    ExpectSameBytes(Written(), plain);
    EXPECT_EQ(DesignStreamState().DesignKey, 0u);
}

TEST_F(DesignFixtures, TheSecondSizeSetAndItsFlattenedTable)
{
    FixtureDesign d = TwoPieces();
    d.secondSizes = {"short", "long"};
    d.secondValues = {10, 20};
    d.secondBase = 1;
    d.currentSet = 1;
    d.setNames[0] = "Widths";
    d.setNames[1] = "Lengths";
    const Bytes bytes = BuildDesign(d, {});
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(bytes), DesignReadOk);
    EXPECT_EQ(Design().SecondSizeSetEnabled, 1);
    EXPECT_EQ(Design().SecondSetSizeCount, 2);
    EXPECT_EQ(Design().SecondSetBaseIndex, 1);
    EXPECT_STREQ(Design().SecondSizeTable[1].GetName(), "long");
    EXPECT_EQ(Design().SecondSizeTable[1].value, 20);
    EXPECT_EQ(Design().CurrentSizeSet, 1);
    EXPECT_EQ(Design().SizeSetNames[0], "Widths");
    EXPECT_EQ(Design().SizeSetNames[1], "Lengths");
    EXPECT_EQ(Design().SizeCount, 3);
    ExpectSameBytes(Written(), bytes);

    // The older reader's view: six sizes of joined names, the pieces from the per-size
    // records.
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(bytes, 1), DesignReadOk);
    EXPECT_EQ(Design().SizeCount, 6);
    EXPECT_STREQ(Design().SizeTable[4].GetName(), "M-long");
    EXPECT_EQ(Design().BaseSizeIndex, 2);
    ASSERT_EQ(PieceCount(), 2);
    EXPECT_DOUBLE_EQ(YAt(0, 1, 5), 10.5);
}

TEST_F(DesignFixtures, ALinkedPieceTravelsWithItsOwner)
{
    FixtureDesign d = TwoPieces();
    d.linkSecondToFirst = true;
    d.pieces[1].name = "Front";
    const Bytes bytes = BuildDesign(d, {});
    for (int firstSections : {0, 1}) {
        SCOPED_TRACE(firstSections);
        ClearDesign(0, 0, 0);
        ASSERT_EQ(Read(bytes, firstSections), DesignReadOk);
        ASSERT_EQ(PieceCount(), 1);
        Celement* linked = PieceAt(0).GetLinkedPiece();
        ASSERT_NE(linked, nullptr);
        double x = 0.0;
        double y = 0.0;
        linked->GetPointAt(2)->GetXYAtSize(2, &x, &y);
        EXPECT_DOUBLE_EQ(x, 30.5);
        ExpectSameBytes(Written(), bytes);
    }
}

TEST_F(DesignFixtures, EqualSetsAndSharedModelBlocksFollowTheDesign)
{
    FixtureDesign d = TwoPieces();
    d.equalSets = true;
    d.sharedBlocks = true;
    for (FixturePiece& p : d.pieces)
        p.modelBlocks = true;
    const Bytes bytes = BuildDesign(d, {});
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(bytes), DesignReadOk);
    ASSERT_NE(EqualPointSets(), nullptr);
    EXPECT_EQ(EqualPointSets()->PieceId, PieceAt(0).GetId());
    ASSERT_NE(EqualSegmentSets(), nullptr);
    EXPECT_EQ(EqualSegmentSets()->Name, "Side");
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 1);
    EXPECT_EQ(DesignRecords().ImageBlock, (std::vector<unsigned char>{1, 2}));
    ExpectSameBytes(Written(), bytes);

    // Read with ids of another numbering, the sets follow the pieces' new ids.
    FixtureDesign other = d;
    other.pieces = {Triangle("Front", 5, 0.0), Triangle("Back", 40, 20.0)};
    for (FixturePiece& p : other.pieces)
        p.modelBlocks = true;
    ExpectSameBytes(ReadAndWrite(BuildDesign(other, {})), bytes);

    // A damaged older inline form of a piece's block fails the read.
    Bytes inlineBlock = bytes;
    const std::string text(inlineBlock.begin(), inlineBlock.end());
    const size_t at = text.rfind(std::string("\x36\x02\0\0\0\x01\x02", 7));
    ASSERT_NE(at, std::string::npos);
    inlineBlock[at] = 122;
    ClearDesign(0, 0, 0);
    EXPECT_EQ(Read(inlineBlock), DesignReadFailed);
    EXPECT_EQ(PieceCount(), 1);
}

TEST_F(DesignFixtures, APiecesOwnValuesAndBlocksComeBack)
{
    FixtureDesign d = TwoPieces();
    for (FixturePiece& p : d.pieces) {
        p.pieceInts = true;
        p.modelBlocks = true;
    }
    // The pieces' line and segment arrays mark the design as one with shared-model data.
    d.sharedRecords = Cat({{116}, F32(1.3)});
    d.pieces[0].keepSeam = true;
    d.pieces[0].flipCode = 100;
    d.pieces[1].flipCode = 102;
    const Bytes bytes = BuildDesign(d, {});
    for (int firstSections : {0, 1}) {
        SCOPED_TRACE(firstSections);
        ClearDesign(0, 0, 0);
        ASSERT_EQ(Read(bytes, firstSections), DesignReadOk);
        EXPECT_EQ(PieceAt(0).GetKeepSeam(), 1);
        EXPECT_EQ(PieceAt(1).GetKeepSeam(), 0);
        EXPECT_EQ(PieceAt(0).GetPlacement().flags, 3);
        EXPECT_EQ(PieceAt(1).GetPlacement().flags, 2);
        EXPECT_EQ(PieceAt(1).GetLinkInt(2), 5);
        EXPECT_DOUBLE_EQ(PieceAt(1).GetLinkValue(), 2.5);
        EXPECT_EQ(PieceAt(1).GetModelBlocks().bytes[CPieceModelBlocks::Values], (Bytes{4, 5, 6}));
        ExpectSameBytes(Written(), bytes);
    }
    // A copy of the piece, and the piece through a memory stream, keep them too.
    std::unique_ptr<Celement> copy(new Celement(PieceAt(1), 0, nullptr, 0));
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, copy.get(), 0, 0), 1);
    ClearDesign(0, 0, 0);
    ASSERT_EQ(ReadPiecesFromMemory(stream, 0), 1);
    for (Celement* p : {copy.get(), &PieceAt(0)}) {
        EXPECT_EQ(p->GetPlacement().flags, 2);
        EXPECT_EQ(p->GetLinkInt(0), 3);
        EXPECT_DOUBLE_EQ(p->GetLinkValue(), 2.5);
        EXPECT_EQ(p->GetModelBlocks().bytes[CPieceModelBlocks::Lines], (Bytes{1, 2}));
        EXPECT_EQ(p->GetModelBlocks().bytes[CPieceModelBlocks::Segments], (Bytes{7}));
    }
}

// A record of the shared data model's object stream as a block: the tag, the length, the
// bytes.
Bytes BlockRecord(uint8_t tag, const Bytes& bytes)
{
    return Cat({{tag}, I32(static_cast<int32_t>(bytes.size())), bytes});
}

// The object-stream records the blocks hold: the transform record (matrix, direction,
// placement code) and the texture record (image, three values).
Bytes TransformRecord(double corner, int code)
{
    Bytes out = I32(418);
    for (int i = 0; i < 16; ++i)
        Put(out, F64(i == 15 ? corner : (i % 5 == 0 ? 1.0 : 0.0)));
    return Cat({out, I32(999), F64(0.0), F64(0.0), F64(0.0), I32(code)});
}
Bytes ValuesRecord(int image, double a, double b, double c)
{
    return Cat({I32(image), F64(a), F64(b), F64(c)});
}

template <class T>
Bytes Stored(ObjectType tag, T& collection)
{
    CGenFileMem m;
    m << tag << collection;
    return Bytes(m.GetBuffer(), m.GetBuffer() + m.GetLength());
}

TEST_F(DesignFixtures, OlderInlineFormsReadAsBlocksAndMissingBlocksAreMade)
{
    CDimensionArray dimensions;
    CLineArray lines;
    CSimParams params;
    CGenFileMem simStream;
    params.Store(simStream);
    const Bytes dims = Stored(OBJ_DIMENSIONARRAY, dimensions);
    const Bytes lineArray = Stored(OBJ_LINEARRAY, lines);
    const Bytes sim(simStream.GetBuffer(), simStream.GetBuffer() + simStream.GetLength());
    const Bytes transform = TransformRecord(2.0, 413);
    const Bytes values = ValuesRecord(7, 0.5, 2.0, 3.0);

    // In: the older inline forms, in the design and in the first piece; the second piece
    // has no blocks.
    FixtureDesign in = TwoPieces();
    in.sharedRecords = Cat({{116}, F32(1.3f), {121}, dims});
    in.pieces[0].blockRecords = Cat({{122}, lineArray, {123}, transform, {124}, sim, {125}, values});
    // Out: the newer blocks; the second piece gets the blocks of its own records. A whole
    // read gives the document's dimension array the first fresh id, the pieces the next.
    const int start = GetStartObjectId();
    CDimensionArray renumbered;
    renumbered.SetID(start);
    const Bytes renumberedDims = Stored(OBJ_DIMENSIONARRAY, renumbered);
    FixtureDesign out = TwoPieces();
    out.pieces = {Triangle("Front", start + 1, 0.0), Triangle("Back", start + 7, 20.0)};
    out.idCounter = start + 13;
    out.sharedRecords = Cat({{116}, F32(1.3f), BlockRecord(53, renumberedDims)});
    out.pieces[0].blockRecords = Cat({BlockRecord(54, lineArray), BlockRecord(118, transform),
                                      BlockRecord(119, sim), BlockRecord(117, values)});
    out.pieces[1].blockRecords = Cat({BlockRecord(118, TransformRecord(1.0, 412)), BlockRecord(119, sim),
                                      BlockRecord(117, ValuesRecord(-1, 1.0, 0.0, 0.0))});
    const Bytes expected = BuildDesign(out, {});
    ExpectSameBytes(ReadAndWrite(BuildDesign(in, {})), expected);
    EXPECT_EQ(DesignRecords().DimensionBlock, renumberedDims);
    ExpectSameBytes(ReadAndWrite(expected), expected);

    // An inline form cut short fails the read.
    Bytes cut = BuildDesign(in, {});
    const std::string text(cut.begin(), cut.end());
    const size_t at = text.find(std::string(1, '\x79') + std::string(dims.begin(), dims.begin() + 8));
    ASSERT_NE(at, std::string::npos);
    cut.resize(at + 6);
    ClearDesign(0, 0, 0);
    EXPECT_EQ(Read(cut), DesignReadFailed);
}

TEST_F(DesignFixtures, OtherWritersLinkedDataBecomesInternalElements)
{
    FixtureDesign d = TwoPieces();
    d.pieces[0].linkRecords = Cat({{60}, I16(1), {70}, I16(0)});
    // Outline data for the piece of kind 0: (0, 0), (0, 10), (10, 0) at the base size,
    // the second segment an arc of radius 10 round (0, 0).
    FixturePiece data = Triangle("Data", GetStartObjectId() + 20, 0.0);
    data.points[1].arcRadius = 10.0;
    data.linkRecords = Cat({{60}, I16(-1), {70}, I16(3)});
    d.pieces.push_back(data);
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(BuildDesign(d, {})), DesignReadOk);
    ASSERT_EQ(PieceCount(), 2);
    std::vector<int> kinds;
    for (const Cspecial_list* s = PieceAt(0).GetFirstSpecial(); s; s = s->GetNextSpecial())
        kinds.push_back(s->GetSpecialKind());
    EXPECT_EQ(kinds, (std::vector<int>{SpecialKindLine, SpecialKindArc, SpecialKindLine}));
    const auto* arc = dynamic_cast<const CspArc*>(PieceAt(0).GetFirstSpecial()->GetNextSpecial());
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->CentreAt(1).x, 0.0, 1e-5);
    EXPECT_NEAR(arc->CentreAt(1).y, 0.0, 1e-5);
    EXPECT_NEAR(arc->GetRadius(), 10.0, 1e-5);

    // Without a piece of kind 1, data of kind 4 is a piece of its own.
    d.pieces[2].linkRecords = Cat({{60}, I16(-1), {70}, I16(4)});
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(BuildDesign(d, {})), DesignReadOk);
    EXPECT_EQ(PieceCount(), 3);
    EXPECT_EQ(PieceAt(0).GetFirstSpecial(), nullptr);
}

TEST_F(DesignFixtures, AStoredVersionKeepsItsDataAndDetails)
{
    FixtureDesign d = TwoPieces();
    d.versionCopy = "the bytes of an older version";
    const Bytes bytes = BuildDesign(d, {});
    ClearDesign(0, 0, 0);
    ASSERT_EQ(Read(bytes), DesignReadOk);
    CVersionsData& versions = DesignReadWrite().GetVersions();
    ASSERT_EQ(versions.GetItemCount(), 1);
    EXPECT_EQ(versions.GetAt(0)->GetSavedBy(), "Ana");
    EXPECT_EQ(versions.GetAt(0)->GetComments(), "first fitting");
    ExpectSameBytes(Written(), bytes);
    ExpectSameBytes(ReadAndWrite(Written()), bytes);
}

TEST_F(DesignFixtures, ADamagedFileFailsAndKeepsThePiecesReadSoFar)
{
    const Bytes plain = BuildDesign(TwoPieces(), {});
    // Cut inside the second piece of the second section; the top-level tag of the
    // second piece replaced by one without an entry.
    const std::string text(plain.begin(), plain.end());
    const size_t back = text.rfind(std::string("Back") + '\0');
    ASSERT_NE(back, std::string::npos);
    const Bytes cut(plain.begin(), plain.begin() + static_cast<long>(back) + 8);
    const std::string secondRecord("\0\x04o", 3);  // end of the first piece, tag 4, tag 111
    const size_t at = text.rfind(secondRecord, back);
    ASSERT_NE(at, std::string::npos);
    Bytes badTag = plain;
    badTag[at + 1] = 17;
    for (const Bytes& damaged : {cut, badTag}) {
        ClearDesign(0, 0, 0);
        EXPECT_EQ(Read(damaged), DesignReadFailed);
        ASSERT_EQ(PieceCount(), 1);
        EXPECT_EQ(PieceAt(0).GetName(), "Front");
        EXPECT_GE(LastDesignReadErrorPosition(), 0);
    }
    // A piece of two points ends the read.
    FixtureDesign d = TwoPieces();
    d.pieces[1].points.pop_back();
    d.pieces[1].pointIds.pop_back();
    ClearDesign(0, 0, 0);
    EXPECT_EQ(Read(BuildDesign(d, {})), DesignReadFailed);
    EXPECT_EQ(PieceCount(), 1);
}

}  // namespace

/*
 * Writes pieces as design records, compares the bytes with sequences spelled out by hand, and
 * reads them back. A triangle with known attributes is the starting piece; a test changes it, puts
 * the matching record at its place in the expected bytes, or checks that reading and writing again
 * gives the same result. The first form holds one record per size, the second a single record with
 * the grades in a block behind the points. Records go to a file or, when the file is null, to the
 * memory stream set as current, which is shared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/LabelPlacement.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using platform::testing::Cat;
using platform::testing::F32;
using platform::testing::I16;
using platform::testing::I32;
using platform::testing::Text;

// The attributes Triangle sets and the bytes TriangleSecondForm lists belong together: change a
// value in one and the other has to follow, as do the tests that search those bytes for the place
// to insert a record.
class PieceRecords : public PatronaTest {
protected:
    // A clockwise triangle with every written attribute set to a known value.
    static std::unique_ptr<Celement> Triangle()
    {
        auto piece = std::make_unique<Celement>();
        const double xy[3][2] = {{0, 0}, {0, 10}, {10, 0}};
        for (int i = 0; i < 3; ++i) {
            auto* p = new CContourPoint(xy[i][0], xy[i][1], 0, 0);
            p->SetGradePoint(0);
            p->SetCurve(0);
            p->SetId(11 + i);
            piece->InsertPointsAt(i, {p});
        }
        piece->SetId(5);
        piece->SetName("Back");
        piece->SetCode("B1");
        piece->SetAnnotation("");
        piece->SetMaterial("Wool");
        piece->SetQuantity(2);
        piece->SetRotation(1);
        piece->SetOrientationFlags(0);
        piece->SetBufferMode(100);
        piece->SetBufferWidth(0.0);
        piece->SetTiltAngle(0.0);
        piece->SetFlipMode(0);
        piece->SetFoldFlags(0);
        piece->SetGrainLine({0, 0, 10, 0});
        return piece;
    }

    // Returns all that one call writes: with a linked piece that is two records and the pair's end
    // tag, with the first form one record per size.
    static DesignBytes Written(Celement& piece, int secondForm)
    {
        TempDesignFile out;
        WritePieceRecords(piece, 0, out.get(), 0, secondForm, -1, 0);
        return out.Bytes();
    }

    // Reads one record of the bytes (which start with tag 4).
    static std::unique_ptr<Celement> Read(const DesignBytes& bytes, int* index = nullptr,
                                          int* sizeIndex = nullptr, int secondSection = 1)
    {
        TempDesignFile in(bytes);
        // The record tag belongs to the caller: ReadPieceRecords starts at the byte after it and
        // would otherwise be handed the tag as content.
        if (ReadDesignByte(in.get()) != 4)
            return nullptr;
        Celement* piece = nullptr;
        int i = -1;
        int s = -1;
        if (!ReadPieceRecords(in.get(), 0, piece, i, s, secondSection))
            return nullptr;
        if (index)
            *index = i;
        if (sizeIndex)
            *sizeIndex = s;
        return std::unique_ptr<Celement>(piece);
    }
};

// Tag 10 with the position opens a point and 56 carries its id; the final 0 closes it. The
// remaining values are those of the plain points that Triangle makes.
DesignBytes PlainPoint(double x, double y, int id)
{
    return Cat({{10, 1},
                F32(x),
                F32(y),
                {39, 0},
                {56},
                I32(id),
                {17},
                F32(0.0),
                {120},
                I16(0),
                {87},
                F32(0.0),
                {88},
                I16(0),
                {15},
                I16(0),
                {16},
                I16(0),
                {0}});
}

// A block starts with the id of the point it belongs to. The reader finds the target by this id,
// and one that it cannot place makes the whole read fail.
DesignBytes PlainGrades(int id)
{
    return Cat({{56}, I32(id), {63, 17}, F32(0.0), {18}, F32(0.0), F32(0.0), {75}, I16(0), {0, 0, 0}});
}

// The order is part of the format. Among the fields, 8 carries the point count, 84 the piece id, 4
// the quantity, 2 the name, 26 the code, 66 the material, 30 the buffer mode and 20 the grain
// line. After the three points, 85 gives the number of sizes, 1, followed by one grade block per
// point. Of the two last zeros, the first ends the grades and the second the record.
DesignBytes TriangleSecondForm()
{
    return Cat({{4, 111},
                F32(8.4),
                {1},
                I16(0),
                {8},
                I16(3),
                {84},
                I32(5),
                {3},
                I16(0),
                {4},
                I16(2),
                {2},
                Text("Back"),
                {0, 26},
                Text("B1"),
                {0, 25, 0, 66},
                Text("Wool"),
                {0, 5},
                I16(1),
                {62},
                I16(0),
                {30},
                I16(100),
                {15},
                F32(0.0),
                {51},
                F32(0.0),
                {81},
                I16(0),
                {33},
                I16(0),
                {20},
                F32(0.0),
                F32(0.0),
                F32(10.0),
                F32(0.0),
                PlainPoint(0, 0, 11),
                PlainPoint(0, 10, 12),
                PlainPoint(10, 0, 13),
                {18, 85},
                I16(1),
                PlainGrades(11),
                PlainGrades(12),
                PlainGrades(13),
                {0},
                {0}});
}

TEST_F(PieceRecords, SecondFormRecordByteForByte)
{
    auto piece = Triangle();
    EXPECT_EQ(Written(*piece, 1), TriangleSecondForm());

    int index = -1;
    int sizeIndex = -1;
    auto back = Read(TriangleSecondForm(), &index, &sizeIndex);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(sizeIndex, 0);
    EXPECT_EQ(back->GetId(), 5);
    EXPECT_EQ(back->GetName(), "Back");
    EXPECT_EQ(back->GetCode(), "B1");
    EXPECT_EQ(back->GetMaterial(), "Wool");
    EXPECT_EQ(back->GetQuantity(), 2);
    EXPECT_EQ(back->GetGrainLine().x2, 10.0);
    ASSERT_EQ(back->GetPointCount(), 3);
    EXPECT_EQ(back->GetPointAt(1)->GetY(), 10.0);
    EXPECT_EQ(back->GetPointAt(2)->GetId(), 13);
    // Writing the piece that was read shows losses in fields that the getters above do not cover.
    EXPECT_EQ(Written(*back, 1), TriangleSecondForm());
}

TEST_F(PieceRecords, GradedPieceWithNotchesRoundTripsInBothForms)
{
    // The size count is raised before the points are made and synced, since the grades below go to
    // indices 0 and 2, on either side of the base size 1.
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 1;
    auto piece = Triangle();
    for (int i = 0; i < 3; ++i)
        piece->GetPointAt(i)->SyncSizes();
    CContourPoint* graded = piece->GetPointAt(1);
    graded->SetGradePoint(1);
    graded->SetDX(0, -0.5);
    graded->SetDY(2, 1.25);
    NotchSpec spec;
    spec.kind = NotchKindU;
    spec.point = graded;
    spec.x = 0.0;
    spec.y = 10.0;
    spec.fillSizes = 3;
    auto* notch = new Cnotch(spec);
    notch->Id.SetId(77);
    notch->Length = 0.8;
    graded->GetNotches().Add(notch);

    const DesignBytes second = Written(*piece, 1);
    auto back = Read(second);
    ASSERT_NE(back, nullptr);
    const DesignBytes again = Written(*back, 1);
    const auto diff = std::mismatch(again.begin(), again.end(), second.begin(), second.end());
    EXPECT_EQ(again, second) << "first difference at " << (diff.first - again.begin());
    const CContourPoint& p = *back->GetPointAt(1);
    EXPECT_EQ(p.GetDX(0), -0.5);
    EXPECT_EQ(p.GetDY(2), 1.25);
    ASSERT_EQ(p.GetNotches().GetSize(), 1);
    EXPECT_EQ(p.GetNotches().GetAt(0)->Id.GetId(), 77);
    EXPECT_EQ(p.GetNotches().GetAt(0)->Kind, NotchKindU);

    // The first form writes one record per size, each with the size's positions.
    const DesignBytes first = Written(*piece, 0);
    TempDesignFile in(first);
    // The three records follow each other in one stream, so a read that stops too early or too
    // late makes the next tag check fail.
    for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        ASSERT_EQ(ReadDesignByte(in.get()), 4);
        Celement* record = nullptr;
        int index = -1;
        int sizeIndex = -1;
        ASSERT_EQ(ReadPieceRecords(in.get(), 0, record, index, sizeIndex), 1);
        std::unique_ptr<Celement> owned(record);
        EXPECT_EQ(sizeIndex, q);
        double x = 0.0;
        double y = 0.0;
        graded->GetXYAtSize(q, &x, &y);
        // Each record carries the finished position of its size, not a base position plus a grade.
        // The tolerance allows for coordinates stored as 32-bit floats.
        EXPECT_NEAR(owned->GetPointAt(1)->GetX(), x, 1e-6);
        EXPECT_NEAR(owned->GetPointAt(1)->GetY(), y, 1e-6);
    }
}

TEST_F(PieceRecords, PlacementGroupWithTheCentreOfTheOutline)
{
    auto piece = Triangle();
    piece->GetPlacement().groupId = 7;
    DesignBytes expected = TriangleSecondForm();
    const DesignBytes idRecord = Cat({{84}, I32(5)});
    auto at = std::search(expected.begin(), expected.end(), idRecord.begin(), idRecord.end());
    ASSERT_NE(at, expected.end());
    // The centre is the middle of the outline's extent, ((0 + 10) / 2, (0 + 10) / 2) = (5, 5), and
    // not the centre of area, which for this triangle is at about (3.33, 3.33).
    const DesignBytes group = Cat({{91}, I16(7), F32(5.0), F32(5.0)});
    // The group stands directly behind the piece id, so it goes in at the start of the match plus
    // the five bytes of the id record.
    expected.insert(at + static_cast<long>(idRecord.size()), group.begin(), group.end());
    EXPECT_EQ(Written(*piece, 1), expected);
    auto back = Read(expected);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPlacement().groupId, 7);
}

TEST_F(PieceRecords, ALinkedPieceFollowsAsTag72AndThePairEndsWithTag73)
{
    for (const bool negativeSide : {false, true}) {
        SCOPED_TRACE(negativeSide);
        auto piece = Triangle();
        auto* partner = Triangle().release();
        partner->SetId(6);
        partner->SetName("Back cut line");
        partner->GetPointAt(1)->SetY(20.0);
        piece->LinkPiece(partner);
        if (negativeSide)
            piece->SetSeamSide(-1);

        TempDesignFile in(Written(*piece, 1));
        std::unique_ptr<Celement> records[2];
        const int tags[2] = {4, 72};
        for (int r = 0; r < 2; ++r) {
            ASSERT_EQ(ReadDesignByte(in.get()), tags[r]);
            Celement* read = nullptr;
            int index = -1;
            int sizeIndex = -1;
            ASSERT_EQ(ReadPieceRecords(in.get(), 0, read, index, sizeIndex), 1);
            records[r].reset(read);
        }
        EXPECT_EQ(ReadDesignByte(in.get()), 73);
        // The piece with the non-negative side comes first; both carry its descriptions.
        const int firstId = negativeSide ? 6 : 5;
        EXPECT_EQ(records[0]->GetId(), firstId);
        EXPECT_EQ(records[1]->GetId(), negativeSide ? 5 : 6);
        EXPECT_EQ(records[1]->GetName(), records[0]->GetName());
        EXPECT_EQ(records[0]->GetName(), negativeSide ? "Back cut line" : "Back");
        EXPECT_EQ(records[0]->GetSeamSide() < 0, negativeSide);
        // Names follow the record that comes first, while shapes stay with their ids. The height
        // of 20 marks the partner's shape: it is in record 1, or in record 0 when the negative
        // side swaps the two.
        EXPECT_EQ(records[negativeSide ? 0 : 1]->GetPointAt(1)->GetY(), 20.0);
    }
}

TEST_F(PieceRecords, APieceRoundTripsThroughTheMemoryStreamWithoutItsLinkedPiece)
{
    Design().SizeCount = 2;
    auto piece = Triangle();
    for (int i = 0; i < 3; ++i)
        piece->GetPointAt(i)->SyncSizes();
    piece->GetPointAt(2)->SetGradePoint(1);
    piece->GetPointAt(2)->SetDX(1, 0.75);
    piece->LinkPiece(Triangle().release());
    CDesignMemoryStream ms;
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    WritePieceRecords(*piece, 0, nullptr, 0, 1, -1, 0);
    // Writing leaves the position at the end, so the stream is rewound before reading.
    ASSERT_EQ(ms.Seek(0, SEEK_SET), 0);
    ASSERT_EQ(ReadDesignByte(nullptr), 4);
    Celement* read = nullptr;
    int index = -1;
    int sizeIndex = -1;
    ASSERT_EQ(ReadPieceRecords(nullptr, 0, read, index, sizeIndex), 1);
    std::unique_ptr<Celement> back(read);
    EXPECT_EQ(ReadDesignByte(nullptr), 0);  // no linked record and no pair end
    EXPECT_EQ(back->GetName(), "Back");
    EXPECT_EQ(back->GetPointAt(2)->GetDX(1), 0.75);
    EXPECT_EQ(back->GetLinkedPiece(), nullptr);
    // The stream is a local object, so the shared pointer must not outlive it.
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
}

TEST_F(PieceRecords, LayerAndLayerSectionsAfterThePointCount)
{
    auto piece = Triangle();
    piece->SetLayer(4);
    piece->AddLayerSection(1, 2, 9);
    piece->AddLayerSection(0, 1, 8);
    piece->UpdateLayerSectionAnchors();
    DesignBytes expected = TriangleSecondForm();
    const DesignBytes count = Cat({{8}, I16(3)});
    auto at = std::search(expected.begin(), expected.end(), count.begin(), count.end());
    ASSERT_NE(at, expected.end());
    // The sections come out in the order they were added, layer 9 before layer 8, not sorted by
    // their first value, and ahead of tag 82 with the layer 4 of the piece itself.
    const DesignBytes records =
        Cat({{99}, I16(1), I16(2), I16(9), {99}, I16(0), I16(1), I16(8), {82}, I16(4)});
    expected.insert(at + static_cast<long>(count.size()), records.begin(), records.end());
    EXPECT_EQ(Written(*piece, 1), expected);
    auto back = Read(expected);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLayer(), 4);
    ASSERT_NE(back->GetLayerSections(), nullptr);
    EXPECT_EQ(back->GetLayerSections()->layer, 9);
    EXPECT_EQ(back->GetLayerSections()->span, 2);
    EXPECT_EQ(Written(*back, 1), expected);
}

TEST_F(PieceRecords, InternalElementsAndNotchesShareTheElementTag)
{
    auto piece = Triangle();
    CSpecialData data;
    data.kind = SpecialDataLine;
    data.x = 1.0;
    data.y = 1.0;
    data.value3 = 4.0;
    data.value4 = 2.0;
    Cspecial_list* line = CreateSpecialFromData(data);
    ASSERT_NE(line, nullptr);
    line->SetId(300);
    piece->SetFirstSpecial(line);
    NotchSpec spec;
    spec.kind = NotchKindV;
    spec.point = piece->GetPointAt(2);
    spec.x = 10.0;
    spec.fillSizes = 1;
    auto* notch = new Cnotch(spec);
    notch->Id.SetId(301);
    piece->GetPointAt(2)->GetNotches().Add(notch);

    const DesignBytes bytes = Written(*piece, 1);
    auto back = Read(bytes);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetFirstSpecial(), nullptr);
    EXPECT_EQ(back->GetFirstSpecial()->GetId(), 300);
    // The notch with id 301 uses the same tag, so a null here shows that it did not end up in the
    // chain of internal elements.
    EXPECT_EQ(back->GetFirstSpecial()->GetNextSpecial(), nullptr);
    ASSERT_EQ(back->GetPointAt(2)->GetNotches().GetSize(), 1);
    EXPECT_EQ(back->GetPointAt(2)->GetNotches().GetAt(0)->Id.GetId(), 301);
    EXPECT_EQ(Written(*back, 1), bytes);
}

TEST_F(PieceRecords, TheFirstFormLeavesOutARepeatedNotch)
{
    auto piece = Triangle();
    // Two equal notches at the same place on two points, and one of another length.
    const double lengths[] = {1.0, 1.0, 2.0};
    for (int i = 0; i < 3; ++i) {
        NotchSpec spec;
        spec.kind = NotchKindT;
        // Notches 0 and 1 go to points 0 and 1, the third to point 1 as well. All three share the
        // place (0, 5) and the kind, so the length of 2 alone keeps the third from being a repeat.
        spec.point = piece->GetPointAt(i == 2 ? 1 : i);
        spec.x = 0.0;
        spec.y = 5.0;
        spec.fillSizes = 1;
        auto* notch = new Cnotch(spec);
        notch->Length = lengths[i];
        piece->GetPointAt(i == 2 ? 1 : i)->GetNotches().Add(notch);
    }
    auto notchesRead = [](const std::unique_ptr<Celement>& p) {
        int count = 0;
        for (int i = 0; i < p->GetPointCount(); ++i)
            count += p->GetPointAt(i)->GetNotches().GetSize();
        return count;
    };
    auto first = Read(Written(*piece, 0));
    ASSERT_NE(first, nullptr);
    // The first form compares across points, not just within one: of the two notches of length 1,
    // on points 0 and 1, one is dropped, leaving 3 - 1 = 2.
    EXPECT_EQ(notchesRead(first), 2);
    auto second = Read(Written(*piece, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(notchesRead(second), 3);
}

TEST_F(PieceRecords, ReaderRulesForOddValues)
{
    const DesignBytes head = {4, 111};
    const DesignBytes points = Cat({PlainPoint(0, 0, 1), PlainPoint(0, 5, 2), PlainPoint(5, 0, 3)});
    struct Case {
        const char* name;
        DesignBytes body;
        int secondSection;
        bool read;
        int quantity;
        int bufferMode;
    };
    // Without a record of its own the quantity reads as 1 and the buffer mode as 100. A quantity
    // of 0 is kept with 8.4 in a second section, but becomes -1 in a first section or with 7.99 in
    // front. A block that announces 1000 bytes and holds 2 has to fail, while the unknown tag 200
    // is passed over as a single byte and the points behind it are still read.
    const Case cases[] = {
        {"buffer mode 150 reads as 200", Cat({F32(8.4), {30}, I16(150), points, {0}}), 1, true, 1, 200},
        {"quantity 0 in a second section stays", Cat({F32(8.4), {4}, I16(0), points, {0}}), 1, true, 0, 100},
        {"quantity 0 in a first section is none", Cat({F32(8.4), {4}, I16(0), points, {0}}), 0, true, -1,
         100},
        {"quantity 0 of an old record is none", Cat({F32(7.99), {4}, I16(0), points, {0}}), 1, true, -1, 100},
        {"two points are no piece", Cat({F32(8.4), PlainPoint(0, 0, 1), PlainPoint(0, 5, 2), {0}}), 1, false,
         0, 0},
        {"a notch on a point the piece lacks",
         Cat({F32(8.4), points, {13, 1}, I16(10), {11}, I16(5), {0}, {0}}), 1, false, 0, 0},
        {"payloads of records not kept are passed over",
         Cat({F32(8.4),      {90},   I16(100),  F32(1.0), F32(2.0), F32(3.0), {128},  I16(101), F32(1.0),
              F32(2.0),      {94},   I16(1),    {95},     I16(2),   {93},     I16(3), {92},     F32(4.0),
              {96, 105, 54}, I32(3), {1, 2, 3}, {127},    I32(0),   points,   {0}}),
         1, true, 1, 100},
        {"a block longer than the data fails", Cat({F32(8.4), points, {118}, I32(1000), {1, 2}}), 1, false, 0,
         0},
        {"unknown tags are skipped", Cat({F32(8.4), {200}, points, {0}}), 1, true, 1, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto piece = Read(Cat({head, c.body}), nullptr, nullptr, c.secondSection);
        // This has to be 0 after each read, failed ones included, or it would carry over into the
        // next one.
        EXPECT_EQ(KeepStoredIds(), 0);
        ASSERT_EQ(piece != nullptr, c.read);
        if (!piece)
            continue;
        EXPECT_EQ(piece->GetBufferMode(), c.bufferMode);
        EXPECT_EQ(piece->GetQuantity(), c.quantity);
    }
}

TEST_F(PieceRecords, ARecordCutAnywhereFailsCleanly)
{
    const DesignBytes whole = TriangleSecondForm();
    // Cuts run from the tag alone up to the record without its last 0, so even that one missing
    // byte must be noticed.
    for (size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(Read(DesignBytes(whole.begin(), whole.begin() + static_cast<long>(cut))), nullptr);
    }
    // A grading block written for another size count is read with its own count and
    // leaves the design's as it was.
    Design().SizeCount = 2;
    EXPECT_NE(Read(whole), nullptr);
    EXPECT_EQ(Design().SizeCount, 2);
}

TEST_F(PieceRecords, ALinkedRecordsPositionsMayGradeItsOwnersInternalElements)
{
    auto owner = Triangle();
    auto* button = new CspButton(2, 3, 10090, nullptr, "", 0.5, 0, "");
    owner->SetFirstSpecial(button);
    button->Position().SetId(77);
    ASSERT_GE(button->Position().DX().GetCount(), 1);
    button->Position().DX().ElementAt(0) = 0.25;
    TempDesignFile saved;
    button->Position().Save(saved.get());
    // The grade is put back to 0 after saving, so the 0.25 at the end can come from the bytes
    // alone.
    button->Position().DX().ElementAt(0) = 0.0;
    auto linked = Triangle();
    DesignBytes record = Written(*linked, 0);
    ASSERT_EQ(record.back(), 0);
    // The closing 0 comes off so that a grade block can be added inside the record; the pair of
    // zeros at the end then closes the block and the record.
    record.pop_back();
    const DesignBytes bytes =
        Cat({record, {18, 85}, I16(static_cast<int16_t>(Design().SizeCount)), saved.Bytes(), {0, 0}});
    auto read = [&](Celement* companion) {
        TempDesignFile in(bytes);
        ReadDesignByte(in.get());
        Celement* piece = nullptr;
        int index = -1, sizeIndex = -1;
        // Without a companion, id 77 has no target and the read fails. With the owner passed in,
        // the grade lands in the owner's button, so reading the linked record changes a piece
        // other than the one it returns.
        const int ok = ReadPieceRecords(in.get(), 0, piece, index, sizeIndex, 1, nullptr, companion);
        delete piece;
        return ok;
    };
    EXPECT_EQ(read(nullptr), 0);  // an id the record's own piece lacks
    EXPECT_EQ(read(owner.get()), 1);
    EXPECT_DOUBLE_EQ(button->Position().DX().GetAt(0), 0.25);
}

}  // namespace

namespace {

// The stored label placement (height, centre x, centre y, angle) stands between the
// annotation and the material; without a height it is not written.
TEST_F(PieceRecords, TheLabelPlacementTravelsInTheRecordTheCopyAndTheMemoryStream)
{
    auto piece = Triangle();
    const double label[4] = {1.5, 3.0, -4.0, 0.5};
    piece->SetExtraValues(label);
    DesignBytes expected = TriangleSecondForm();
    const DesignBytes annotation = Cat({{0, 25, 0}});
    auto at = std::search(expected.begin(), expected.end(), annotation.begin(), annotation.end());
    ASSERT_NE(at, expected.end());
    const DesignBytes stored = Cat({{65}, F32(1.5), F32(3.0), F32(-4.0), F32(0.5)});
    // The match takes in the 0 that ends the code, tag 25 and the 0 of the empty annotation, so 3
    // bytes on is the place just before the material's tag.
    expected.insert(at + 3, stored.begin(), stored.end());
    EXPECT_EQ(Written(*piece, 1), expected);

    auto back = Read(expected);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back->GetExtraValues()[i], label[i]) << i;
    EXPECT_EQ(Written(*back, 1), expected);

    Celement copy(*back, 0, nullptr, 0);
    EXPECT_EQ(copy.GetExtraValues()[2], -4.0);
    Celement partner;
    partner.CopyPieceAttributes(*back);
    EXPECT_EQ(partner.GetExtraValues()[0], 1.5);

    CDesignMemoryStream ms;
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    WritePieceRecords(*piece, 0, nullptr, 0, 1, -1, 0);
    ASSERT_EQ(ms.Seek(0, SEEK_SET), 0);
    ASSERT_EQ(ReadDesignByte(nullptr), 4);
    Celement* read = nullptr;
    int index = -1, sizeIndex = -1;
    ASSERT_EQ(ReadPieceRecords(nullptr, 0, read, index, sizeIndex), 1);
    std::unique_ptr<Celement> fromMemory(read);
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    EXPECT_EQ(fromMemory->GetExtraValues()[3], 0.5);

    // A height at the threshold counts as no placement.
    const double none[4] = {0.001, 3.0, 4.0, 0.5};
    piece->SetExtraValues(none);
    // The height 0.001 is not above the limit, so the bytes match those of a piece without a
    // placement, although the other three values are set.
    EXPECT_EQ(Written(*piece, 1), TriangleSecondForm());
    // Output's default placement is stored in the piece and its cut-line piece, and written.
    piece->LinkPiece(Triangle().release());
    // The piece still holds the height 0.001, which counts as none, so writing asks this hook. It
    // fills the array and returns true to say that it has a placement.
    LabelPlacementHooks().DefaultPlacement = [&](const Celement&, const std::string&, double p[4]) {
        std::copy(label, label + 4, p);
        return true;
    };
    const DesignBytes written = Written(*piece, 1);
    EXPECT_TRUE(std::search(written.begin(), written.end(), stored.begin(), stored.end()) != written.end());
    // Writing to a file changes the pieces themselves here, the linked one included.
    EXPECT_EQ(piece->GetExtraValues()[1], 3.0);
    EXPECT_EQ(piece->GetLinkedPiece()->GetExtraValues()[2], -4.0);
    // A snapshot in memory does not store it.
    auto other = Triangle();
    DesignStreamState().CurrentDesignMemoryStream = &ms;
    WritePieceRecords(*other, 0, nullptr, 0, 1, -1, 0);
    DesignStreamState().CurrentDesignMemoryStream = nullptr;
    // The hook is still in place and would give a height of 1.5; the zero shows that writing to
    // memory leaves the piece as it was.
    EXPECT_EQ(other->GetExtraValues()[0], 0.0);
}

}  // namespace

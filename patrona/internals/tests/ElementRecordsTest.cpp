/*
 * Checks that internal element records keep their content on the way between bytes and objects,
 * and that damaged ones are refused. The expected streams are put together by hand from tags and
 * numbers; ReadAll feeds them into a three-point piece, and WrittenChain turns specials back into
 * bytes. Several tests go both ways, so a change to the reader or the writer alone shows up as a
 * difference in bytes. A result of 0 stands for a failed record, while the other expected results
 * are the kind of the last record read. The write status and the point layout sit in
 * DesignStreamState(), outside the objects under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "patrona/designfile/tests/DesignStreamTestUtil.h"
#include "patrona/internals/ArcSpecial.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/designfile/records/ElementRecords.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/internals/SinglePointSpecial.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/SpecialFromData.h"

namespace {

class ElementRecords : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        // The hook counts into the fixture of the running test and returns the new count, so the
        // first message gives 1 and the second 2.
        ModelHooks().AppMessageBox = [this](const std::string&, int) { return ++messages; };
    }
    int messages = 0;

    // Valid point indexes are 0, 1 and 2, and index 3 is the first one that does not exist. The
    // piece starts without specials or notches, so whatever a test counts later came from the
    // records it read.
    static std::unique_ptr<Celement> Triangle()
    {
        auto piece = std::make_unique<Celement>();
        const double xy[3][2] = {{0, 0}, {0, 10}, {10, 0}};
        // Index i equals the number of points already there, so each point is appended and keeps
        // the index of its row in xy.
        for (int i = 0; i < 3; ++i)
            piece->InsertPointsAt(i, {new CContourPoint(xy[i][0], xy[i][1], 0, 0)});
        return piece;
    }
    // Reads the records of the bytes (each starting with tag 13) into the piece; the last
    // reader's result.
    static int ReadAll(Celement& piece, const DesignBytes& bytes)
    {
        TempDesignFile in(bytes);
        int result = 0;
        // The tag is consumed here, so ReadInternalElements starts on the byte after it. A result
        // of 0 leaves the loop at once; otherwise a later good record would overwrite the failure.
        // A stream that does not begin with 13 also gives 0.
        while (ReadDesignByte(in.get()) == 13)
            if ((result = ReadInternalElements(piece, in.get(), 0)) == 0)
                break;
        return result;
    }
    // Writes the given special and those linked after it, with no piece involved. The bytes begin
    // with tag 13, so they can go straight into ReadAll.
    static DesignBytes WrittenChain(Cspecial_list* chain)
    {
        TempDesignFile out;
        SaveSpecialChain(chain, out.get(), 0, -1, 0);
        return out.Bytes();
    }
    static std::unique_ptr<Cspecial_list> Special(int kind, double x, double y, double x2 = 0, double y2 = 0)
    {
        return MakeSpecial(kind, x, y, x2, y2);
    }
    static int SpecialCount(const Celement& piece)
    {
        int n = 0;
        for (const Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
            ++n;
        return n;
    }
};

// A contour record of n points at (i, 0), closed, with no rule links.
DesignBytes ContourRecord(int n)
{
    // With n = 3 the float pairs are (0, 0), (1, -1) and (2, -4), and the point ids are 900, 901
    // and 902. The contour's own id is 800. Tests rely on these ids and on the 37, 0 pair, which
    // is the empty notch list.
    DesignBytes bytes = Cat({{13, 1}, I16(123), I16(n), I16(1)});
    for (int i = 0; i < n; ++i)
        bytes = Cat({bytes, F32(i), F32(-(i * i)), I16(0), F32(0), {75}, I16(0), I32(900 + i), {127, 0}});
    return Cat({bytes, {39, 0, 56}, I32(800), {37, 0, 38}, I32(10010), {84}, I32(800), {0}});
}

// The point index follows tag 11 and is the only part that varies. The reader test below ties
// other tags to fields: 56 to the id, 10 to the length, 7 to the width and 38 to the mode code.
// There is no tag 15, so the notch comes back with layer -1.
DesignBytes NotchRecord(int pointIndex)
{
    return Cat({{13, 1},  I16(NotchKindV), {56}, I32(61), {10}, F32(0.5),   {11},   I16(pointIndex),
                {12},     I16(0),          {5},  I16(2),  {38}, I32(20000), {16},   F32(0),
                {7},      F32(0.2),        {9},  F32(0),  {2},  F32(0),     F32(5), {3},
                F32(0.5), F32(5),          {0}});
}

// Takes bytes off the tail. The count must not exceed the size, or the end iterator would lie
// before the beginning.
DesignBytes Cut(const DesignBytes& bytes, size_t dropped)
{
    return DesignBytes(bytes.begin(), bytes.end() - static_cast<long>(dropped));
}

// A button in float mode with 2-byte ints: its body, then code, layer (only when it has
// one), object id and the end.
TEST_F(ElementRecords, ButtonRecordByteForByte)
{
    // The sizes sit on both sides of the limit for writing tag 20: 0.0 and exactly 0.001 leave it
    // out, 0.5 writes it. Layer -1 means no layer, and tag 15 is then left out too.
    struct Case {
        int layer;
        double size;
    } const cases[] = {{-1, 0.0}, {-1, 0.001}, {4, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        auto button = Special(SpecialDataButton, 1.5, 2.0);
        ASSERT_NE(button, nullptr);
        button->SetLayer(c.layer);
        static_cast<CspButton*>(button.get())->SetSize(c.size, false);
        // Ids are given out at run time, so the expected bytes take them from the objects instead
        // of from constants.
        const int positionId = static_cast<CspSinglePoint*>(button.get())->Position().GetId();
        DesignBytes expected =
            Cat({{13, 1}, I16(1), {56}, I32(positionId), {2}, F32(1.5), F32(2.0), {8}, F32(10020)});
        if (c.size > 0.001)
            expected = Cat({expected, {20}, F32(c.size)});
        expected = Cat({expected, {75}, I16(0), {39, 0, 38}, I32(10020)});
        if (c.layer != -1)
            expected = Cat({expected, {15}, I16(c.layer)});
        expected = Cat({expected, {84}, I32(button->GetId()), {0}});
        EXPECT_EQ(WrittenChain(button.get()), expected);

        // The same bytes now go the other way. The numbers 1.5, 2.0 and 0.5 are exact as 32-bit
        // floats, so no rounding can disturb the byte comparison after reading.
        auto piece = Triangle();
        ASSERT_EQ(ReadAll(*piece, expected), SpecialDataButton);
        const Cspecial_list* read = piece->GetFirstSpecial();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetId(), button->GetId());
        EXPECT_EQ(read->GetLayer(), c.layer);
        EXPECT_EQ(read->GetCode(), 10020);
        EXPECT_EQ(WrittenChain(piece->GetFirstSpecial()), expected);
    }
}

// An arc: centre, opening and radius at the one size written, then the names.
TEST_F(ElementRecords, ArcRecordByteForByte)
{
    // The arc has two sizes, and the second is filled with 9s. None of them appears in the
    // expected bytes, so picking the wrong size would show at once.
    const double cx[] = {1.5, 9}, cy[] = {2, 9}, a0[] = {0.5, 9}, a1[] = {1.25, 9};
    CspArc arc(cx, cy, 3.0, a0, a1, 2, nullptr, 10001, "m", 4, "A");
    const DesignBytes expected =
        Cat({{13, 1}, I16(5), {2},  F32(1.5),         F32(2),   {3},       F32(0.5), F32(1.25),
             {8},     F32(3), {39}, Text("m"),        {0, 127}, Text("A"), {0, 38},  I32(10001),
             {15},    I16(4), {84}, I32(arc.GetId()), {0}});
    EXPECT_EQ(WrittenChain(&arc), expected);

    auto piece = Triangle();
    ASSERT_EQ(ReadAll(*piece, expected), SpecialDataArc);
    auto* read = dynamic_cast<CspArc*>(piece->GetFirstSpecial());
    ASSERT_NE(read, nullptr);
    // One size was written, so the arc read back has one size although the source had two.
    EXPECT_EQ(read->GetSizeCount(), 1);
    EXPECT_EQ(read->CentreAt(0).x, 1.5);
    EXPECT_EQ(read->EndAngle(0), 1.25);
    EXPECT_EQ(read->GetRadius(), 3.0);
    EXPECT_EQ(read->GetMovieName(), "m");
    EXPECT_EQ(read->GetName(), "A");
    EXPECT_EQ(read->GetLayer(), 4);
    EXPECT_EQ(read->GetId(), arc.GetId());
    EXPECT_EQ(WrittenChain(read), expected);
}

TEST_F(ElementRecords, ReaderRulesOfOneRecord)
{
    // The result and the number of specials are checked apart because they can differ: a contour
    // of one point returns its kind, 123, yet adds nothing to the piece.
    struct Case {
        const char* what;
        DesignBytes record;
        int result;
        int specials;
        int notchesOnPoint1;
    } const cases[] = {
        {"no kind reaches the factory as kind 0", Cat({{13, 2}, F32(1), F32(1), {0}}), 0, 0, 0},
        {"a kind the factory does not know", Cat({{13, 1}, I16(99), {0}}), 0, 0, 0},
        {"a record cut before its end", Cat({{13, 1}, I16(1), {2}, F32(1)}), 0, 0, 0},
        {"a notch on point 1", NotchRecord(1), NotchKindV, 0, 1},
        {"a notch on a point the piece lacks", NotchRecord(3), 0, 0, 0},
        {"a contour of one point is dropped", ContourRecord(1), 123, 0, 0},
        {"a contour of two points is kept", ContourRecord(2), 123, 1, 0},
        {"tags without an entry are passed over",
         Cat({{13, 1}, I16(4), {2}, F32(1), F32(1), {8}, F32(2), {200, 0}}), SpecialDataCircle, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture lives through the whole loop, so the counter is cleared for each case.
        messages = 0;
        auto piece = Triangle();
        EXPECT_EQ(ReadAll(*piece, c.record), c.result);
        // The factory names a kind it refuses.
        EXPECT_EQ(messages, c.result == 0 && c.record[1] != 1 ? 1 : messages);
        EXPECT_EQ(SpecialCount(*piece), c.specials);
        EXPECT_EQ(piece->GetPointAt(1)->GetNotches().GetSize(), c.notchesOnPoint1);
    }
}

// Each expected value can be traced to a tag in NotchRecord. The width needs a float comparison
// because 0.2 has no exact binary form, while 0.5 has one.
TEST_F(ElementRecords, TheNotchOfARecordKeepsItsValues)
{
    auto piece = Triangle();
    ASSERT_EQ(ReadAll(*piece, NotchRecord(1)), NotchKindV);
    const Cnotch* notch = piece->GetPointAt(1)->GetNotches().GetAt(0);
    EXPECT_EQ(notch->Id.GetId(), 61);
    EXPECT_EQ(notch->Kind, NotchKindV);
    EXPECT_EQ(notch->ModeCode, 20000);
    EXPECT_EQ(notch->FirstSetShape.GetModeAt(0), 2);
    EXPECT_FLOAT_EQ(notch->Length, 0.5f);
    EXPECT_FLOAT_EQ(notch->Width, 0.2f);
    EXPECT_EQ(notch->FirstSetShape.EndX.GetAt(0), 0.5);
    EXPECT_EQ(notch->LayerIndex, -1);
}

TEST_F(ElementRecords, APieceKeepsOnlyItsFirstBaseLineWhichSetsTheGrainLine)
{
    auto first = Special(SpecialDataBaseLine, 1, 2, 8, 2);
    auto second = Special(SpecialDataBaseLine, 0, 0, 0, 9);
    // The two lines are linked only so that one call writes both records, first before second.
    // They are separated again afterwards, as each has its own unique_ptr.
    second->InsertAfter(first.get());
    const DesignBytes bytes = WrittenChain(first.get());
    second->Unlink();
    auto piece = Triangle();
    // This is the result of the second record: a base line that the piece does not keep still
    // counts as read, not as failed.
    EXPECT_EQ(ReadAll(*piece, bytes), SpecialDataBaseLine);
    ASSERT_EQ(SpecialCount(*piece), 1);
    const auto* kept = dynamic_cast<const CspBaseLine*>(piece->GetFirstSpecial());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->End(2).GetX(), 8.0);
    // The grain line runs from (1, 2) to (8, 2), which is the first base line. The second would
    // have given (0, 0) to (0, 9).
    const CDoubleLine grain = piece->GetGrainLine();
    EXPECT_EQ(grain.x1, 1.0);
    EXPECT_EQ(grain.y1, 2.0);
    EXPECT_EQ(grain.x2, 8.0);
    EXPECT_EQ(grain.y2, 2.0);
}

// The notches of an internal contour travel in its record after tag 37 and come back on
// their points; writing the read contour gives the same bytes.
TEST_F(ElementRecords, NotchesOfAnInternalContourRoundTrip)
{
    auto piece = Triangle();
    ASSERT_EQ(ReadAll(*piece, ContourRecord(3)), 123);
    auto* contour = dynamic_cast<CspContour*>(piece->GetFirstSpecial());
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetId(), 800);
    EXPECT_EQ(contour->GetPointAt(2)->GetId(), 902);
    // The record holds no tag 99, so there are no layer sections.
    EXPECT_EQ(contour->Contour().GetLayerSections(), nullptr);
    Cnotch* notch = CreateNotch(contour->GetPointAt(2), NotchKindU, NotchModeDefault, 2, 4, 1);
    ASSERT_NE(notch, nullptr);
    // 0.75 is exact as a 32-bit float, which allows the plain equality check after the round trip.
    notch->Length = 0.75;
    const DesignBytes bytes = WrittenChain(contour);
    EXPECT_TRUE(DesignStreamState().DesignWriteOk);

    auto back = Triangle();
    ASSERT_EQ(ReadAll(*back, bytes), 123);
    auto* read = dynamic_cast<CspContour*>(back->GetFirstSpecial());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetPointAt(2)->GetNotches().GetSize(), 1);
    const Cnotch* readNotch = read->GetPointAt(2)->GetNotches().GetAt(0);
    EXPECT_EQ(readNotch->Kind, NotchKindU);
    EXPECT_EQ(readNotch->Id.GetId(), notch->Id.GetId());
    EXPECT_EQ(readNotch->Length, 0.75);
    EXPECT_EQ(WrittenChain(read), bytes);

    // A notch on a point the contour lacks fails the record.
    DesignBytes broken = bytes;
    // Tag 11 with the value 2 marks the point index of the notch created above.
    const DesignBytes pointTag = Cat({{11}, I16(2)});
    auto at = std::search(broken.begin(), broken.end(), pointTag.begin(), pointTag.end());
    ASSERT_NE(at, broken.end());
    // This is the first byte of the index after the tag. With 7 in it the index is beyond the last
    // point, 2, whichever byte of the integer comes first.
    at[1] = 7;
    auto none = Triangle();
    EXPECT_EQ(ReadAll(*none, broken), 0);

    // The older layout has no notch list: the save fails instead of losing them.
    DesignStreamState().OldPointFormat = 1;
    // The bytes are dropped here; only the write status matters.
    WrittenChain(contour);
    EXPECT_FALSE(DesignStreamState().DesignWriteOk);
}

TEST_F(ElementRecords, SkippedRecordsAndOldLists)
{
    // Skipping involves no piece, so point index 40 passes here, although the reader refuses index
    // 3 on a triangle.
    const struct {
        const char* what;
        DesignBytes bytes;
        int ok;
    } cases[] = {
        {"a notch record", NotchRecord(40), 1},
        {"a contour record", ContourRecord(3), 1},
        {"a cut record", Cut(NotchRecord(1), 3), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDesignFile in(c.bytes);
        // SkipElementRecord, like the reader, expects tag 13 to be consumed already.
        ASSERT_EQ(ReadDesignByte(in.get()), 13);
        EXPECT_EQ(SkipElementRecord(in.get()), c.ok);
        // In an old list, after one record of kind 17 (an Int and a Real).
        const DesignBytes old = Cat({{17}, I16(3), F32(1), c.bytes, {0}});
        // In the cut case 3 bytes are gone: the end tag and two bytes of the last float. The
        // closing 0 of the list gives back only one, so the float is still a byte short and the
        // skip fails.
        TempDesignFile list(old);
        EXPECT_EQ(SkipOldElementList(list.get()), c.ok);
        if (c.ok) {
            // Standing at the end proves that the list's closing 0 was consumed as well as the
            // record's own.
            EXPECT_EQ(TellDesign(list.get()), static_cast<long>(old.size()));
        }
    }
    TempDesignFile odd(Cat({{5, 0}}));
    EXPECT_EQ(SkipOldElementList(odd.get()), 0);
}

// Layer sections of an internal contour come by point index and are kept by point id.
TEST_F(ElementRecords, LayerSectionsOfAnInternalContourAreTiedToTheirPoints)
{
    DesignBytes record = ContourRecord(3);
    const DesignBytes notchList = Cat({{37, 0}});
    auto at = std::search(record.begin(), record.end(), notchList.begin(), notchList.end());
    ASSERT_NE(at, record.end());
    // The value 4 comes back as the layer, and the section runs from point 1 to point 2, whose ids
    // are 901 and 902.
    const DesignBytes section = Cat({{99}, I16(1), I16(1), I16(4)});
    // The section goes in just before the notch list. Inserting may move the vector's storage, so
    // the iterator must not be used after this.
    record.insert(at, section.begin(), section.end());
    auto piece = Triangle();
    ASSERT_EQ(ReadAll(*piece, record), 123);
    auto* contour = dynamic_cast<CspContour*>(piece->GetFirstSpecial());
    ASSERT_NE(contour, nullptr);
    const CLayerSection* read = contour->Contour().GetLayerSections();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->layer, 4);
    EXPECT_EQ(read->startId, 901);
    EXPECT_EQ(read->endId, 902);
}

// Records of every kind cut at any byte inside one fail without a crash.
TEST_F(ElementRecords, RecordsCutAnywhereFail)
{
    const DesignBytes records[] = {WrittenChain(Special(SpecialDataText, 1, 1).get()),
                                   WrittenChain(Special(SpecialDataCircle, 2, 2).get()),
                                   WrittenChain(Special(SpecialDataLine, 0, 0, 3, 3).get()), ContourRecord(3),
                                   NotchRecord(0)};
    DesignBytes bytes;
    // Holds the offsets at which a record is complete. A cut there leaves whole records only,
    // which read without failure, so the loop below passes over them.
    std::vector<size_t> ends;
    for (const DesignBytes& r : records) {
        bytes = Cat({bytes, r});
        ends.push_back(bytes.size());
    }
    auto whole = Triangle();
    EXPECT_EQ(ReadAll(*whole, bytes), NotchKindV);
    // Text, circle, line and contour make four specials; the notch goes to point 0 of the piece
    // instead.
    EXPECT_EQ(SpecialCount(*whole), 4);
    for (size_t n = 1; n < bytes.size(); ++n) {
        if (std::find(ends.begin(), ends.end(), n) != ends.end())
            continue;
        auto piece = Triangle();
        // Records before the cut still succeed, but the broken one ends ReadAll with 0. Even one
        // byte past a boundary fails, since a lone 13 opens a record with nothing in it.
        EXPECT_EQ(ReadAll(*piece, DesignBytes(bytes.begin(), bytes.begin() + static_cast<long>(n))), 0) << n;
    }
}

}  // namespace

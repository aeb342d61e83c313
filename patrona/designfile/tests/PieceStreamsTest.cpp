// Pieces written into a design memory stream and read back into the piece array.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PieceStreams.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/internals/SpecialList.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignBlockUndoOp.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ScratchContour.h"

namespace {

using Bytes = std::vector<unsigned char>;

class PieceStreams : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 2;
        Design().BaseSizeIndex = 0;
    }

    // A graded triangle with a notch and a text.
    static Celement* NewPiece(const std::string& name, double x)
    {
        Celement* piece = PieceBuilder({{x, 0}, {x, 10}, {x + 10, 0}})
                              .Name(name)
                              .SyncSizes()
                              .GradeAt(1, 1)
                              .Loose()
                              .release();
        piece->GetPointAt(1)->SetDX(1, 0.5);
        CreateNotch(piece->GetPointAt(1), NotchKindT, NotchModeDefault, x, 10, Design().SizeCount);
        CSpecialData text;
        text.kind = SpecialDataText;
        text.code = 10010;
        text.text = name;
        text.x = x + 2;
        text.y = 2;
        text.value5 = 1.0;
        piece->SetFirstSpecial(CreateSpecialFromData(text));
        KeepStoredIds() = 0;
        return piece;
    }

    // The piece's record in the one-record form, as a memory stream holds it.
    static Bytes RecordOf(Celement& piece)
    {
        CDesignMemoryStream stream;
        stream.SetRealMode(1);
        {
            const CDesignMemoryTarget target(stream);
            WritePieceRecords(piece, -2, nullptr, 0, 1, -1, 0);
        }
        return Contents(stream);
    }

    static Bytes Contents(CDesignMemoryStream& stream)
    {
        const unsigned end = stream.Tell();
        stream.Seek(0, 0);
        Bytes bytes(end);
        stream.ReadBytes(bytes.data(), end);
        return bytes;
    }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        const CPieceArray& array = *Design().PieceArray;
        for (int i = 0; i < array.GetSize(); ++i)
            names.push_back(array.GetAt(i)->GetName());
        return names;
    }
};

TEST_F(PieceStreams, ThreePiecesShareOneHeaderAndComeBackAfterTheExistingPieces)
{
    std::unique_ptr<Celement> copied[3] = {std::unique_ptr<Celement>(NewPiece("a", 0)),
                                           std::unique_ptr<Celement>(NewPiece("b", 20)),
                                           std::unique_ptr<Celement>(NewPiece("c", 40))};
    CDesignMemoryStream stream;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(WritePiecesToMemory(stream, copied[i].get(), i > 0, 0), 1);
    const Bytes bytes = Contents(stream);
    ASSERT_GE(bytes.size(), 7u);
    EXPECT_EQ(bytes[0], 'p');  // doubles: nothing is rounded
    EXPECT_EQ(bytes[1], 'q');
    EXPECT_EQ(bytes[2], 60);
    EXPECT_EQ(bytes[7], 4);
    // Only the two tags 52 between the records start a piece at the top level.
    const Bytes first = RecordOf(*copied[0]);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin() + 7));
    EXPECT_EQ(bytes[7 + first.size()], 52);
    EXPECT_EQ(bytes[7 + first.size() + 1], 4);

    CPieceArray& array = *Design().PieceArray;
    array.AddPiece(NewPiece("old", 100));
    auto* templ = NewPiece("template", 200);
    templ->SetTemplate(1);
    array.AddPiece(templ);
    EXPECT_EQ(ReadPiecesFromMemory(stream, 0), 3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"old", "a", "b", "c", "template"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RecordOf(*array.GetAt(1 + i)), RecordOf(*copied[i])) << i;
}

// A snapshot of a piece read back into an empty document has the same points, notches,
// internal elements, grading and ids; the object-id counter is as it was.
TEST_F(PieceStreams, APieceReadBackIsTheSamePieceAndTheCounterStays)
{
    std::unique_ptr<Celement> piece(NewPiece("front", 0));
    auto* cut = NewPiece("front cut", 0);
    piece->LinkPiece(cut);
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, piece.get(), 0, 0), 1);
    const int counter = Design().NextObjectId;
    ASSERT_EQ(ReadPiecesFromMemory(stream, 0), 1);
    EXPECT_EQ(Design().NextObjectId, counter);
    const Celement* back = Design().PieceArray->GetAt(0);
    EXPECT_EQ(back->GetId(), piece->GetId());
    EXPECT_EQ(back->GetLinkedPiece(), nullptr);  // a memory stream leaves the linked piece out
    EXPECT_EQ(back->GetPointAt(1)->GetNotches().GetSize(), 1);
    ASSERT_NE(back->GetFirstSpecial(), nullptr);
    EXPECT_EQ(back->GetFirstSpecial()->GetId(), piece->GetFirstSpecial()->GetId());
    EXPECT_EQ(back->GetPointAt(1)->GetDX(1), 0.5);
    EXPECT_EQ(RecordOf(*Design().PieceArray->GetAt(0)), RecordOf(*piece));
}

// Another writer's pair: tag 72 with the linked record, tag 73 joining it to the piece
// before it; the linked piece keeps no internal elements.
TEST_F(PieceStreams, ALinkedRecordJoinsThePieceBeforeIt)
{
    std::unique_ptr<Celement> a(NewPiece("a", 0));
    std::unique_ptr<Celement> b(NewPiece("a cut", 0));
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, a.get(), 0, 0), 1);
    const Bytes linked = RecordOf(*b);
    stream.WriteByte(72);
    stream.WriteBytes(linked.data() + 1, static_cast<unsigned>(linked.size() - 1));
    stream.WriteByte(73);
    EXPECT_EQ(ReadPiecesFromMemory(stream, 0), 1);
    ASSERT_EQ(Design().PieceArray->GetSize(), 1);
    const Celement* owner = Design().PieceArray->GetAt(0);
    EXPECT_EQ(owner->GetName(), "a");
    const Celement* cut = owner->GetLinkedPiece();
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetName(), "a cut");
    EXPECT_TRUE(cut->IsSeamPiece());
    EXPECT_EQ(cut->GetFirstSpecial(), nullptr);
}

TEST_F(PieceStreams, AFailingRecordEndsTheReadAndKeepsThePiecesBeforeIt)
{
    std::unique_ptr<Celement> a(NewPiece("a", 0));
    std::unique_ptr<Celement> b(NewPiece("b", 20));
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, a.get(), 0, 0), 1);
    const unsigned second = stream.Tell();
    ASSERT_EQ(WritePiecesToMemory(stream, b.get(), 1, 0), 1);
    // The second record cut in its points: it fails, the first stays.
    stream.Seek(second + 40, 0);
    for (int i = 0; i < 200; ++i)
        stream.WriteByte(0);
    EXPECT_EQ(ReadPiecesFromMemory(stream, 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a"}));
}

// A stream reused for a shorter piece ends where the new piece ends.
TEST_F(PieceStreams, AReusedStreamHoldsOnlyTheNewPieces)
{
    std::unique_ptr<Celement> a(NewPiece(std::string(90, 'a'), 0));
    std::unique_ptr<Celement> b(NewPiece("b", 20));
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, b.get(), 0, 0), 1);
    ASSERT_EQ(WritePiecesToMemory(stream, a.get(), 1, 0), 1);
    ASSERT_EQ(WritePiecesToMemory(stream, b.get(), 0, 0), 1);
    EXPECT_EQ(ReadPiecesFromMemory(stream, 0), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b"}));
}

TEST_F(PieceStreams, AStreamThatCannotGrowReportsTheFailure)
{
    std::unique_ptr<Celement> a(NewPiece("a", 0));
    CDesignMemoryStream stream;
    stream.SetCapacityLimit(CDesignMemoryStream::BlockSize);
    for (int j = 0; j < 200; ++j)
        a->AppendNewPoint(j, -1.0 - j);
    EXPECT_EQ(WritePiecesToMemory(stream, a.get(), 0, 0), 0);
    EXPECT_EQ(WritePiecesToMemory(stream, nullptr, 0, 0), 0);
    // The failure does not stay behind for the next writer.
    EXPECT_TRUE(DesignStreamState().DesignWriteOk);
}

// The equal lists follow the counter; a snapshot's reader passes over them.
TEST_F(PieceStreams, EqualListsAreWrittenWhenAskedAndPassedOverOnUndo)
{
    std::unique_ptr<Celement> a(NewPiece("a", 0));
    CDesignMemoryStream with;
    CDesignMemoryStream without;
    ASSERT_EQ(WritePiecesToMemory(with, a.get(), 0, 1), 1);
    ASSERT_EQ(WritePiecesToMemory(without, a.get(), 0, 0), 1);
    const Bytes w = Contents(with);
    const Bytes wo = Contents(without);
    ASSERT_GT(w.size(), wo.size());
    EXPECT_EQ(w[7], 57);
    EXPECT_EQ(ReadPiecesFromMemory(with, 0), 1);
    EXPECT_EQ(ReadPiecesFromMemory(without, 0), 1);
    EXPECT_EQ(RecordOf(*Design().PieceArray->GetAt(0)), RecordOf(*Design().PieceArray->GetAt(1)));
}

// Damaged streams: every byte of a stream with a notch, an internal contour with a notch
// and a text replaced by values that read as tags, counts or the end. Reading never
// crashes or hangs, adds whole pieces only and gives the id counter back.
TEST_F(PieceStreams, DamagedStreamsFailCleanly)
{
    std::unique_ptr<Celement> piece(NewPiece("front", 0));
    ScratchContour inner;
    for (const double x : {2.0, 4.0, 3.0})
        inner.AppendNewPoint(x, x == 3.0 ? 1.0 : 5.0);
    Cspecial_list* contour = NewInternalContourFrom(inner, 1);
    CreateNotch(static_cast<CspContour*>(contour)->GetPointAt(0), NotchKindV, NotchModeDefault, 2, 5, 2);
    contour->InsertAfter(piece->GetFirstSpecial());
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, piece.get(), 0, 0), 1);
    const Bytes good = Contents(stream);
    const int counter = Design().NextObjectId;
    auto readBack = [&](const Bytes& bad) {
        CDesignMemoryStream damaged;
        damaged.WriteBytes(bad.data(), static_cast<unsigned>(bad.size()));
        EXPECT_GE(ReadPiecesFromMemory(damaged, 0), 0);
        EXPECT_EQ(Design().NextObjectId, counter);
        for (int i = 0; i < Design().PieceArray->GetSize(); ++i)
            EXPECT_GE(Design().PieceArray->GetAt(i)->GetPointCount(), 3);
        Design().PieceArray->DeleteAll();
    };
    for (size_t at = 0; at < good.size(); ++at) {
        SCOPED_TRACE(at);
        for (const int value : {0, 0xFF, 0x7F, 13, 37, 4, 52}) {
            Bytes bad = good;
            bad[at] = static_cast<unsigned char>(value);
            readBack(bad);
        }
        // Cut there: a truncated last record fails when read.
        readBack(Bytes(good.begin(), good.begin() + static_cast<long>(at)));
    }
    // A few bytes at once, anywhere (a fixed seed: the same streams every run).
    std::mt19937 random(18);
    for (int round = 0; round < 2000; ++round) {
        Bytes bad = good;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i)
            bad[random() % bad.size()] = static_cast<unsigned char>(random());
        readBack(bad);
    }
}

}  // namespace

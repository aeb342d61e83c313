// Notches on internal contours through every way a piece is written and read back: the
// undo snapshots (paste, move, delete undone and redone), the clipboard's piece stream
// and the design file. The contour is listed counter-clockwise: the design file's reader
// turns it, with its notches, once the whole piece is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/records/PieceStreams.h"
#include "patrona/designfile/PieceUndoOps.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/SpecialFactory.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignBlockUndoOp.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/ReplaceSpecials.h"
#include "patrona/testing/ScratchContour.h"
#include "patrona/testing/SpecialFromData.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes RecordOf(Celement& piece)
{
    CDesignMemoryStream stream;
    stream.SetRealMode(1);
    {
        const CDesignMemoryTarget target(stream);
        WritePieceRecords(piece, -2, nullptr, 0, 1, -1, 0);
    }
    Bytes bytes(stream.Tell());
    stream.Seek(0, 0);
    stream.ReadBytes(bytes.data(), static_cast<unsigned>(bytes.size()));
    return bytes;
}

CspContour* FirstContour(const Celement& piece)
{
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* c = dynamic_cast<CspContour*>(s))
            return c;
    return nullptr;
}

// Where an outline notch stands at a size after a read, which places it again on the
// outline it may turn: the straight distance of its base from its point and of its tip
// from its base.
std::string NotchOffsets(const CNotchShape& shape, const CContourPoint& point, int size)
{
    std::ostringstream out;
    out.precision(5);
    const Cpoint_type base(shape.BaseX.GetAt(size), shape.BaseY.GetAt(size));
    const Cpoint_type end(shape.EndX.GetAt(size), shape.EndY.GetAt(size));
    const Cpoint_type at = PositionAt(point, size);
    const double off = std::hypot(base.x - at.x, base.y - at.y);
    out << " off its point " << (off < 1e-9 ? 0.0 : off) << " tip "
        << std::hypot(end.x - base.x, end.y - base.y);
    return out.str();
}

// Every point of the piece's first internal contour at every size, with its id, its
// notches and their values at every size.
std::string Describe(const Celement& piece)
{
    const CspContour* contour = FirstContour(piece);
    if (!contour)
        return "no contour";
    std::ostringstream out;
    out.precision(17);
    for (int i = 0; i < contour->GetPointCount(); ++i) {
        const CContourPoint* p = contour->GetPointAt(i);
        out << "point " << p->GetId() << ":";
        for (int s = 0; s < Design().SizeCount; ++s) {
            double x = 0, y = 0;
            p->GetXYAtSize(s, &x, &y);
            out << " (" << x << "," << y << ")";
        }
        for (const Cnotch* n : p->GetNotches()) {
            out << "\n  notch " << n->Id.GetId() << " kind " << n->Kind << " code " << n->ModeCode
                << " length " << n->Length << " width " << n->Width << " angle " << n->Angle << " layer "
                << n->LayerIndex << " name '" << n->Name << "'";
            const CNotchShape& shape = n->FirstSetShape;
            for (int s = 0; s < Design().SizeCount; ++s)
                out << "\n    size " << s << " mode " << shape.GetAt(s) << " distance "
                    << shape.PointDistance.GetAt(s) << " base " << shape.BaseX.GetAt(s) << ","
                    << shape.BaseY.GetAt(s) << " end " << shape.EndX.GetAt(s) << "," << shape.EndY.GetAt(s);
        }
        out << "\n";
    }
    return out.str();
}

class InternalNotchSnapshot : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        ModelHooks().AppMessageBox = [](const std::string&, int) { return 1; };
    }

    // A graded triangle holding a graded square listed counter-clockwise, with two notches
    // made by CreateNotch (one of them named and layered) and a layer section.
    static Celement* NewPiece()
    {
        Celement* piece =
            PieceBuilder({{0, 0}, {0, 20}, {20, 0}}).Name("front").SyncSizes().Loose().release();
        CspContour* contour = PieceBuilder({{2, 2}, {8, 2}, {8, 8}, {2, 8}}).InternalContour(1);
        for (int i = 0; i < 4; ++i) {
            CContourPoint* p = contour->GetPointAt(i);
            p->SyncSizes();
            p->SetGradePoint(1);
            p->SetDX(0, -0.25 * i);
            p->SetDY(2, 0.5 * i);
        }
        Cnotch* a =
            CreateNotch(contour->GetPointAt(1), NotchKindT, NotchModeDefault, 8, 2, Design().SizeCount);
        Cnotch* b =
            CreateNotch(contour->GetPointAt(2), NotchKindV, NotchModeDefault, 8, 8, Design().SizeCount);
        a->Length = 0.6;
        b->Length = 0.4;
        b->Width = 0.2;
        b->Angle = 30.0;
        b->Name = "hip";
        b->LayerIndex = 4;
        for (int s = 0; s < Design().SizeCount; ++s) {
            b->FirstSetShape.BaseX.SetAt(s, 8.0 + 0.1 * s);
            b->FirstSetShape.EndX.SetAt(s, 7.5 - 0.1 * s);
            b->FirstSetShape.PointDistance.SetAt(s, 0.3 * s);
        }
        contour->Contour().AddLayerSection(1, 2, 3);
        EXPECT_FALSE(contour->Contour().IsClockwise());
        piece->SetFirstSpecial(contour);
        contour->SetPiece(piece);
        return piece;
    }

    // Saves a design of NewPiece and opens it again (firstSections: through the records
    // of one size each); the notches read back as they were written.
    void ExpectNotchesReadBack(int firstSections);
};

// Each edit records the piece for undo; undo and redo give every record back byte for
// byte, the contour's notches and their values per size included.
TEST_F(InternalNotchSnapshot, UndoAndRedoGiveThePieceBackExactly)
{
    struct Case {
        const char* what;
        std::function<void(CPieceArray&)> edit;
    };
    const Case cases[] = {
        {"paste",
         [](CPieceArray& a) {
             GetUndoManager()->SavePiece(1, 2);
             a.InsertAt(1, NewPiece());
         }},
        {"move",
         [](CPieceArray& a) {
             GetUndoManager()->SavePiece(0, 0);
             a.GetAt(0)->Move(3, 4, 1);
         }},
        {"delete",
         [](CPieceArray& a) {
             GetUndoManager()->SavePiece(0, 1, a.GetAt(0));
             delete a.RemoveAt(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatronaState();
        SetUp();
        CPieceArray& array = *Design().PieceArray;
        array.AddPiece(NewPiece());
        KeepStoredIds() = 0;
        auto capture = [&] {
            std::vector<Bytes> records;
            std::string text;
            for (int i = 0; i < array.GetSize(); ++i) {
                records.push_back(RecordOf(*array.GetAt(i)));
                text += Describe(*array.GetAt(i));
            }
            return std::pair{records, text};
        };
        const auto before = capture();
        GetUndoManager()->BeginStep(c.what, 1);
        c.edit(array);
        GetUndoManager()->EndStep();
        const auto after = capture();
        ASSERT_NE(before.first, after.first);
        for (int round = 0; round < 2; ++round) {
            GetUndoManager()->Undo();
            EXPECT_EQ(capture().second, before.second) << "undo " << round;
            EXPECT_EQ(capture().first, before.first) << "undo " << round;
            GetUndoManager()->Redo();
            EXPECT_EQ(capture().second, after.second) << "redo " << round;
            EXPECT_EQ(capture().first, after.first) << "redo " << round;
        }
    }
}

// The clipboard's piece stream gives the same piece back.
TEST_F(InternalNotchSnapshot, TheClipboardStreamGivesThePieceBack)
{
    std::unique_ptr<Celement> piece(NewPiece());
    CDesignMemoryStream stream;
    ASSERT_EQ(WritePiecesToMemory(stream, piece.get(), 0, 1), 1);
    ASSERT_EQ(ReadPiecesFromMemory(stream, 1), 1);
    Celement& pasted = *Design().PieceArray->GetAt(0);
    EXPECT_EQ(Describe(pasted), Describe(*piece));
    EXPECT_EQ(RecordOf(pasted), RecordOf(*piece));
}

// The design file turns the counter-clockwise contour (its reader's repair) with its
// notches: each stands where it stood at every size, a notch off its point now hung on the
// other end of its segment and measured from there, so that placing the notches again (as
// a save and a plot do) leaves them there. Read from the graded records and from the older
// readers' records of one size each.
TEST_F(InternalNotchSnapshot, TheDesignFileTurnsTheNotchesWithTheirContour)
{
    for (const int firstSections : {0, 1}) {
        SCOPED_TRACE(firstSections ? "records per size" : "graded records");
        ClearDesign(0, 0, 0);
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        ExpectNotchesReadBack(firstSections);
    }
}

// The values at every size of the notches on the piece's own contour, in point order.
std::string DescribeEdgeNotches(const Celement& piece)
{
    std::ostringstream out;
    out.precision(5);
    for (int i = 0; i < piece.GetPointCount(); ++i)
        for (const Cnotch* n : piece.GetPointAt(i)->GetNotches())
            for (int s = 0; s < Design().SizeCount; ++s) {
                const CNotchShape& shape = n->FirstSetShape;
                out << n->Name << " size " << s << " mode " << shape.GetAt(s) << " distance "
                    << shape.PointDistance.GetAt(s) << NotchOffsets(shape, *piece.GetPointAt(i), s) << "\n";
            }
    return out.str();
}

// Where each notch of the piece's first internal contour stands at every size: its kind,
// its base and the length of its tip, in the order of their kinds.
std::string NotchPlaces(const Celement& piece)
{
    const CspContour* contour = FirstContour(piece);
    std::vector<std::string> notches;
    for (int i = 0; contour && i < contour->GetPointCount(); ++i)
        for (const Cnotch* n : contour->GetPointAt(i)->GetNotches()) {
            std::ostringstream out;
            out.precision(5);
            out << "kind " << n->Kind;
            const CNotchShape& shape = n->FirstSetShape;
            for (int s = 0; s < Design().SizeCount; ++s) {
                const double bx = shape.BaseX.GetAt(s), by = shape.BaseY.GetAt(s);
                out << " (" << bx << "," << by << ") tip "
                    << std::hypot(shape.EndX.GetAt(s) - bx, shape.EndY.GetAt(s) - by);
            }
            notches.push_back(out.str());
        }
    std::sort(notches.begin(), notches.end());
    std::string all;
    for (const std::string& n : notches)
        all += n + "\n";
    return all;
}

void InternalNotchSnapshot::ExpectNotchesReadBack(int firstSections)
{
    Design().PieceArray->AddPiece(NewPiece());
    // A graded notch on the piece's own edge as well.
    Celement& piece = *Design().PieceArray->GetAt(0);
    Cnotch* edge = CreateNotch(piece.GetPointAt(1), NotchKindT, NotchModeDefault, 0, 20, Design().SizeCount);
    edge->Name = "edge";
    for (int s = 0; s < Design().SizeCount; ++s) {
        edge->FirstSetShape.BaseY.SetAt(s, 20.0 - 0.5 * s);
        edge->FirstSetShape.EndX.SetAt(s, 0.6 + 0.05 * s);
        edge->FirstSetShape.PointDistance.SetAt(s, 0.3 - 0.2 * s);
    }
    // Their places at every size as their distances give them, as the reader places them.
    ReplacePieceNotches(piece, 1, 0);
    const std::string edgeWritten = DescribeEdgeNotches(piece);
    const std::string placesWritten = NotchPlaces(piece);
    // The "hip" notch stands 0.3 cm per size after the square's third point, on the edge
    // to the fourth: lengths of that edge at every size.
    const CspContour& square = *FirstContour(piece);
    std::vector<double> edgeLengths;
    for (int s = 0; s < Design().SizeCount; ++s) {
        const Cpoint_type a = PositionAt(*square.GetPointAt(2), s), b = PositionAt(*square.GetPointAt(3), s);
        edgeLengths.push_back(std::hypot(b.x - a.x, b.y - a.y));
    }
    const std::string path = std::string(env.Home()) + "/notched.dsn";
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    ClearDesign(0, 0, 0);
    UseFirstSections() = firstSections;
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    CloseHeldDesignFile();
    ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
    Celement& read = *Design().PieceArray->GetAt(0);
    const CspContour* contour = FirstContour(read);
    ASSERT_TRUE(contour);
    EXPECT_TRUE(contour->Contour().IsClockwise());
    EXPECT_EQ(NotchPlaces(read), placesWritten);
    // The hip notch hangs on the fourth point, which now starts its edge, and is measured
    // from there.
    const Cnotch* hip = nullptr;
    for (int i = 0; i < contour->GetPointCount(); ++i)
        for (const Cnotch* n : contour->GetPointAt(i)->GetNotches())
            if (n->Name == "hip") {
                hip = n;
                const CContourPoint& owner = *contour->GetPointAt(i);
                EXPECT_NEAR(owner.GetX(), 2.0, 1e-9);
                EXPECT_NEAR(owner.GetY(), 8.0, 1e-9);
            }
    ASSERT_TRUE(hip);
    for (int s = 0; s < Design().SizeCount; ++s)
        EXPECT_NEAR(hip->FirstSetShape.PointDistance.GetAt(s), edgeLengths[size_t(s)] - 0.3 * s, 1e-4) << s;
    EXPECT_EQ(DescribeEdgeNotches(read), edgeWritten);
    // Placed again from their distances, as a save and a plot place them, they stay.
    ReplaceDesignNotches(false);
    EXPECT_EQ(NotchPlaces(read), placesWritten);
    EXPECT_EQ(DescribeEdgeNotches(read), edgeWritten);
}

// A step whose snapshot does not read back (here a piece of two points, which no piece
// record gives back) is not replayed at all: its other operation stays undone too, the
// step stays on its stack, and the command says so.
TEST_F(InternalNotchSnapshot, AStepThatCannotBeRestoredChangesNothing)
{
    CPieceArray& array = *Design().PieceArray;
    array.AddPiece(NewPiece());
    auto* line = new Celement(nullptr);
    line->AppendNewPoint(0, 0);
    line->AppendNewPoint(5, 5);
    array.AddPiece(line);
    std::vector<std::string> messages;
    ModelHooks().AppMessageBox = [&](const std::string& text, int) {
        messages.push_back(text);
        return 1;
    };
    CUndoManager& undo = *GetUndoManager();
    undo.BeginStep("move and delete", 1);
    undo.SavePiece(0, 0);
    array.GetAt(0)->Move(3, 4, 1);
    undo.SavePiece(1, 1, array.GetAt(1));
    delete array.RemoveAt(1);
    undo.EndStep();
    const Bytes moved = RecordOf(*array.GetAt(0));
    const int entries = undo.GetUndoStack().GetSize();
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(undo.Undo(), -1);
        ASSERT_EQ(array.GetSize(), 1);
        EXPECT_EQ(RecordOf(*array.GetAt(0)), moved);
        EXPECT_EQ(undo.GetUndoStack().GetSize(), entries);
        EXPECT_EQ(undo.GetStepCount(), 1);
        EXPECT_FALSE(undo.CanRedo());
    }
    EXPECT_TRUE(RunEditCommand(EditCmdUndo));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be undone"), std::string::npos);
    EXPECT_EQ(RecordOf(*array.GetAt(0)), moved);
}

// Every internal element kind that holds notches, positions or attached objects goes
// through the undo snapshot and the clipboard stream byte for byte, and through the
// design file with its elements, notches and attached objects.
TEST_F(InternalNotchSnapshot, EveryInternalKindComesBackThroughEveryStream)
{
    auto special = [](int kind, double x, double y, double x2, double y2) {
        return MakeSpecial(kind, x, y, x2, y2);
    };
    auto dart = [](CContourPoint* at, int offset) {
        CDartRecord record;
        for (int s = 0; s < Design().SizeCount; ++s) {
            record.x.SetAt(s, at->GetX() + 1 + 0.1 * s);
            record.y.SetAt(s, at->GetY() + 1);
        }
        record.pointOffset = offset;
        record.name = "waist";
        record.before = at->GetFirstAttached();
        at->SetFirstAttached(new Cmatper(record));
    };
    struct Case {
        const char* what;
        std::function<void(Celement&)> add;
    };
    const Case cases[] = {
        {"button",
         [&](Celement& p) { p.AddSpecial(special(SpecialDataButton, 4, 4, 0, 0).get(), 0, 0, 0, 0); }},
        {"base line",
         [&](Celement& p) {
             // The reader takes the grain line from the first base line.
             p.AddSpecial(special(SpecialDataBaseLine, 1, 2, 8, 2).get(), 0, 0, 0, 0);
             p.SetGrainLine(CDoubleLine{1, 2, 8, 2});
         }},
        {"construction line",
         [&](Celement& p) { p.AddSpecial(special(SpecialDataLine, 1, 1, 6, 9).get(), 0, 0, 0, 0); }},
        {"circle",
         [&](Celement& p) { p.AddSpecial(special(SpecialDataCircle, 5, 5, 6, 5).get(), 0, 0, 0, 0); }},
        {"open contour with a notch",
         [&](Celement& p) {
             ScratchContour line;
             for (const double x : {2.0, 5.0, 9.0})
                 line.AppendNewPoint(x, 3.0);
             CspContour* c = NewInternalContourFrom(line, 0);
             CreateNotch(c->GetPointAt(1), NotchKindT, NotchModeDefault, 5, 3, Design().SizeCount);
             ReplaceSpecials(p, c);
             c->SetPiece(&p);
         }},
        {"dart on the outline", [&](Celement& p) { dart(p.GetPointAt(0), 1); }},
        {"clockwise contour with a notch",
         [&](Celement& p) {
             ScratchContour square;
             for (const auto& [x, y] : {std::pair{2.0, 2.0}, {2.0, 8.0}, {8.0, 8.0}, {8.0, 2.0}})
                 square.AppendNewPoint(x, y);
             CspContour* c = NewInternalContourFrom(square, 1);
             CreateNotch(c->GetPointAt(2), NotchKindV, NotchModeDefault, 8, 8, Design().SizeCount);
             ReplaceSpecials(p, c);
             c->SetPiece(&p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPatronaState();
        SetUp();
        ModelHooks().AppMessageBox = [](const std::string&, int) { return 1; };
        CPieceArray& array = *Design().PieceArray;
        Celement* piece = NewPiece();
        c.add(*piece);
        array.AddPiece(piece);
        KeepStoredIds() = 0;
        const Bytes record = RecordOf(*piece);
        // The elements and, per point, the notches and attached objects; `file`: the notches
        // per contour (the reader turns the counter-clockwise square, and its notches move
        // to the other ends of their segments).
        auto kinds = [](const Celement& p, bool file = false) {
            std::string out;
            for (const Cspecial_list* s = p.GetFirstSpecial(); s; s = s->GetNextSpecial()) {
                out += typeid(*s).name();
                if (auto* contour = dynamic_cast<const CspContour*>(s)) {
                    int notches = 0;
                    for (int i = 0; i < contour->GetPointCount(); ++i) {
                        const CContourPoint* q = contour->GetPointAt(i);
                        notches += q->GetNotches().GetSize();
                        if (!file)
                            out += " " + std::to_string(q->GetNotches().GetSize());
                        for (const CAttachedObject* o = q->GetFirstAttached(); o; o = o->GetNextAttached())
                            out += "+attached";
                    }
                    if (file)
                        out += " notches " + std::to_string(notches);
                }
                out += ";";
            }
            for (int i = 0; i < p.GetPointCount(); ++i)
                for (const CAttachedObject* o = p.GetPointAt(i)->GetFirstAttached(); o;
                     o = o->GetNextAttached())
                    out += "attached at " + std::to_string(i) + ";";
            return out;
        };
        const std::string shape = kinds(*piece), fileShape = kinds(*piece, true);

        // Undo snapshot: delete, undo, redo, undo.
        GetUndoManager()->BeginStep("delete", 1);
        GetUndoManager()->SavePiece(0, 1, piece);
        delete array.RemoveAt(0);
        GetUndoManager()->EndStep();
        ASSERT_EQ(GetUndoManager()->Undo(), 1);
        ASSERT_EQ(array.GetSize(), 1);
        EXPECT_EQ(RecordOf(*array.GetAt(0)), record);
        EXPECT_EQ(kinds(*array.GetAt(0)), shape);
        ASSERT_EQ(GetUndoManager()->Redo(), 1);
        EXPECT_EQ(array.GetSize(), 0);
        ASSERT_EQ(GetUndoManager()->Undo(), 1);
        ASSERT_EQ(array.GetSize(), 1);
        EXPECT_EQ(RecordOf(*array.GetAt(0)), record);

        // Clipboard stream.
        CDesignMemoryStream stream;
        ASSERT_EQ(WritePiecesToMemory(stream, array.GetAt(0), 0, 1), 1);
        ASSERT_EQ(ReadPiecesFromMemory(stream, 1), 1);
        EXPECT_EQ(RecordOf(*array.GetAt(1)), record);
        EXPECT_EQ(kinds(*array.GetAt(1)), shape);
        delete array.RemoveAt(1);

        // Design file.
        const std::string path = std::string(env.Home()) + "/kinds.dsn";
        ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
        ClearDesign(0, 0, 0);
        ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
        CloseHeldDesignFile();
        ASSERT_EQ(array.GetCount(1), 1);
        EXPECT_EQ(kinds(*array.GetAt(0), true), fileShape);
    }
}

}  // namespace

// Shared-model documents converted into pieces: what each object becomes, the placement on
// a drop point, the design's blocks, undo, the stitches' links, and documents refused.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "datrix/tests/ContourTestUtil.h"
#include "patrona/designfile/AllDataImporter.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/geomops/DocumentRenumber.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "platform/profile.h"
#include "platform/clipboard.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One element with everything the conversion takes: an outline of five points with a
// notch at (10, 0), an internal contour with a notch, two buttons, a two-point and a
// three-point path, construction lines, two darts (one running backwards), a dimension
// and a stitch over the segment from (20, 0) to (20, 10).
void BuildDocument(CAllData& doc, bool innerNotch = true)
{
    doc.CreateObjects();
    doc.GetSizeList()->AddSize(CGenString("M"), 0, 0, 1);
    doc.GetSizeList()->SetBaseSize(doc.GetSizeList()->GetAt(0));
    CElement* e = doc.GetElementArray()->AddNewElem();
    const char* texts[] = {"Front", "F1", "note", "Denim", "A"};
    for (int i = 0; i < 5; ++i)
        e->SetText(i + 1, texts[i]);
    e->SetValue(1, 3);   // rotation
    e->SetValue(2, 0);   // quantity 0 becomes 1
    e->SetValue(3, 12);  // orientation
    e->SetValue(4, 5);   // layer
    e->SetPlacement(PLACE_BACK);
    e->SetInitialTrns();
    CContour* outer = AddContour(*e, OBJ_CONTOUR_OUTER, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1);
    CNotch notch;
    notch.x = 10;
    notch.y = 0;
    notch.SetDepth(0.6);
    notch.SetWidth(0.2);
    notch.SetNotchValue(30.0);
    notch.SetKind(11);
    notch.SetNotchAttr2(1);
    notch.SetNotchAttr3(20010);
    outer->InsertPoint(&notch, outer->GetP(0), outer->GetP(1));  // index 1
    static_cast<CPointInfo*>(outer->GetPoint(2))->SetSeamValue(1.5);
    static_cast<CPointInfo*>(outer->GetPoint(2))->SetSeamCode(103);
    static_cast<CPointInfo*>(outer->GetPoint(2))->SetName("Side");
    static_cast<CPointInfo*>(outer->GetPoint(3))->SetCurvePoint(1);
    outer->GetTextureOffset().Set(2.0, 3.0, 0.0);
    outer->SetTextureScale(0.5);

    CContour* inner = AddContour(*e, OBJ_CONTOUR_INTERNAL, {{5, 5}, {8, 5}, {8, 8}}, 1);
    inner->SetAttribute(10001);
    CNotch notch2;
    notch2.x = 6.5;
    notch2.y = 5;
    notch2.SetDepth(0.4);
    if (innerNotch)
        inner->InsertPoint(&notch2, inner->GetP(0), inner->GetP(1));

    auto* buttons = static_cast<CContour*>(e->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    for (double r : {0.75, 0.9}) {
        CButtn b(4, 4 + r);
        b.SetRadius(r);
        b.SetAttr1(7);
        buttons->AddPoint(&b);
    }
    AddContour(*e, OBJ_CONTOUR_LINE, {{10, 1}, {10, 9}}, 0);
    AddContour(*e, OBJ_CONTOUR_LINE, {{1, 1}, {2, 2}, {3, 3}}, 0);

    auto* darts = static_cast<CDartArray*>(e->CreateGeomArray(OBJ_DARTARRAY));
    CDart forward;
    forward.x = 15;
    forward.y = 3;
    forward.SetDartName("Waist");
    forward.SetDartCode(2);
    forward.SetDartMeasure(0.25);
    forward.SetLeg1(outer->GetPoint(0));
    forward.SetLeg2(outer->GetPoint(2));
    darts->AddDart(&forward);
    CDart backward;
    backward.x = 10;
    backward.y = 8;
    backward.SetLeg1(outer->GetPoint(3));
    backward.SetLeg2(outer->GetPoint(1));
    darts->AddDart(&backward);
    doc.AddElementToMap(e);
    doc.SetAllIDs();

    CDimension* width = doc.GetDimensionArray()->AddNewDimension(OBJ_DIMX);
    width->set_ends(outer->GetPoint(0), outer->GetPoint(2));
    width->SetGeomIds();

    CStitch* stitch = doc.GetStitchArr()->AddStitch();
    stitch->SetTitle("Side seam");
    CSegment s(outer->GetID(), outer->GetPoint(2)->GetID(), outer->GetPoint(3)->GetID(), stitch->GetID());
    CSegment* seg = outer->AddSegment(s);
    doc.AddQRObjectToMap(seg);
    seg->SetPtrsByIds(&doc);
    seg->SetStitch(stitch);
    stitch->Add(seg);
    doc.GetElementArray()->SetAbsVals();
}

Bytes Store(CAllData& doc)
{
    CGenFileMem m;
    m.SetFrmt(CGenFile::kMagicFull);
    EXPECT_EQ(m.Open(nullptr, 2), 1);
    doc.Store(m);
    return Bytes(m.GetBuffer(), m.GetBuffer() + m.GetLength());
}

Bytes DocumentBytes(bool innerNotch = true)
{
    CAllData doc;
    BuildDocument(doc, innerNotch);
    return Store(doc);
}

// A rectangle element from (x0, y0) to (x1, y1).
void AddRectangle(CAllData& doc, double x0, double y0, double x1, double y1)
{
    CElement* e = doc.GetElementArray()->AddNewElem();
    AddContour(*e, OBJ_CONTOUR_OUTER, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 1);
    doc.AddElementToMap(e);
}

template <class T>
std::vector<T*> SpecialsOf(const Celement& piece)
{
    std::vector<T*> out;
    for (Cspecial_list* s = piece.GetFirstSpecial(); s; s = s->GetNextSpecial())
        if (auto* t = dynamic_cast<T*>(s))
            out.push_back(t);
    return out;
}

std::vector<Cmatper*> DartsAt(const CContourPoint& point)
{
    std::vector<Cmatper*> out;
    for (CListNode* n = point.GetFirstAttached(); n; n = n->GetNext())
        if (auto* d = dynamic_cast<Cmatper*>(n))
            out.push_back(d);
    return out;
}

class AllDataImport : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        // As the program connects the model's undo records.
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
    }

    int PieceCount() const { return Design().PieceArray->GetSize(); }
    Celement* Piece(int i) const { return Design().PieceArray->GetAt(i); }
};

TEST_F(AllDataImport, EveryObjectOfTheElementBecomesPartOfOnePiece)
{
    Design().NextObjectId = 5000;
    // The board's point markers go after each button made.
    std::vector<size_t> buttonsAtClear;
    AllDataImportHooks().ClearPointMarkers = [&] {
        buttonsAtClear.push_back(SpecialsOf<CspButton>(*Piece(PieceCount() - 1)).size());
    };
    CAllDataImporter importer("", -1);
    const platform::MemoryDropData data(AllDataClipFormat, DocumentBytes());
    ASSERT_EQ(importer.PasteAllData(&data, nullptr), 1) << importer.GetError();
    EXPECT_EQ(buttonsAtClear, (std::vector<size_t>{1, 2}));
    ASSERT_EQ(PieceCount(), 1);
    const Celement& piece = *Piece(0);
    EXPECT_EQ(piece.GetName(), "Front");
    EXPECT_EQ(piece.GetCode(), "F1");
    EXPECT_EQ(piece.GetAnnotation(), "note");
    EXPECT_EQ(piece.GetMaterial(), "Denim");
    EXPECT_EQ(piece.GetQuality(), "A");
    EXPECT_EQ(piece.GetRotation(), 3);
    EXPECT_EQ(piece.GetQuantity(), 1);
    EXPECT_EQ(piece.GetOrientationFlags(), 12);
    EXPECT_EQ(piece.GetLayer(), 5);
    // The texture block: no picture, then the outline's texture value and point.
    CGenFileMem texture;
    const Bytes& values = piece.GetModelBlocks().bytes[CPieceModelBlocks::Values];
    ASSERT_TRUE(piece.GetModelBlocks().present[CPieceModelBlocks::Values]);
    texture.WriteD(values.data(), static_cast<unsigned>(values.size()));
    texture.SeekBeg(0);
    int image = 0;
    double scale = 0.0, tx = 0.0, ty = 0.0;
    texture >> image >> scale >> tx >> ty;
    EXPECT_EQ(image, -1);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_DOUBLE_EQ(tx, 2.0);
    EXPECT_DOUBLE_EQ(ty, 3.0);
    // The placement block ends with the placement code.
    const Bytes& placement = piece.GetModelBlocks().bytes[CPieceModelBlocks::Transform];
    ASSERT_GE(placement.size(), 4u);
    EXPECT_EQ(placement[placement.size() - 4] | placement[placement.size() - 3] << 8, PLACE_BACK);
    EXPECT_GE(piece.GetId(), 5000);

    // The outline in every size where the document put it (no drop point).
    const double expected[5][2] = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}};
    ASSERT_EQ(piece.GetPointCount(), 5);
    for (int i = 0; i < 5; ++i)
        for (int size = 0; size < 3; ++size) {
            const Cpoint_type p = PositionAt(*piece.GetPointAt(i), size);
            EXPECT_DOUBLE_EQ(p.x, expected[i][0]) << "point " << i << " size " << size;
            EXPECT_DOUBLE_EQ(p.y, expected[i][1]) << "point " << i << " size " << size;
        }
    EXPECT_EQ(piece.GetPointAt(2)->GetName(), "Side");
    EXPECT_DOUBLE_EQ(piece.GetPointAt(2)->GetSeamWidth(), 1.5);
    EXPECT_EQ(piece.GetPointAt(2)->GetCornerCode(), 103);
    EXPECT_TRUE(piece.GetPointAt(3)->IsCurvePoint());

    // The notch on the converted point, its blocks for every size.
    ASSERT_EQ(piece.GetPointAt(1)->GetNotches().GetSize(), 1);
    const Cnotch& notch = *piece.GetPointAt(1)->GetNotches().GetAt(0);
    EXPECT_DOUBLE_EQ(notch.Angle, 30.0);
    EXPECT_DOUBLE_EQ(notch.Width, 0.2);
    EXPECT_DOUBLE_EQ(notch.Length, 0.6);
    EXPECT_EQ(notch.Kind, 11);
    EXPECT_EQ(notch.NotchFlag, 1);
    EXPECT_EQ(notch.ModeCode, 20010);
    for (int size = 0; size < 3; ++size) {
        EXPECT_EQ(notch.FirstSetShape.GetModeAt(size), 2);
        EXPECT_DOUBLE_EQ(notch.FirstSetShape.BaseX.GetAt(size), 10.0);
        EXPECT_DOUBLE_EQ(notch.FirstSetShape.BaseY.GetAt(size), 0.0);
        // 0.6 deep off the edge, turned by its 30 degrees: (0.6 sin 30, -0.6 cos 30).
        EXPECT_NEAR(notch.FirstSetShape.EndX.GetAt(size), 10.3, 1e-9);
        EXPECT_NEAR(notch.FirstSetShape.EndY.GetAt(size), -0.6 * std::sqrt(3.0) / 2.0, 1e-9);
    }

    // Internal contour with its notch, one button per point, one base line.
    const auto contours = SpecialsOf<CspContour>(piece);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_EQ(contours[0]->GetPointCount(), 4);
    EXPECT_TRUE(contours[0]->IsClosed());
    EXPECT_EQ(contours[0]->GetCode(), 10001);
    // Drawn counter-clockwise, kept clockwise from the same first point: the notch's point
    // (6.5, 5) is the last one now.
    EXPECT_TRUE(contours[0]->IsClockwise());
    EXPECT_DOUBLE_EQ(contours[0]->GetPointAt(0)->GetX(), 5.0);
    EXPECT_DOUBLE_EQ(contours[0]->GetPointAt(3)->GetX(), 6.5);
    EXPECT_EQ(contours[0]->GetPointAt(3)->GetNotches().GetSize(), 1);
    const auto buttons = SpecialsOf<CspButton>(piece);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_DOUBLE_EQ(buttons[0]->GetSize(), 0.75);
    EXPECT_EQ(buttons[1]->GetCode(), 7);
    // Converting leaves the user's default size for new buttons as it was.
    EXPECT_DOUBLE_EQ(buttons[1]->GetSize(), 0.9);
    EXPECT_DOUBLE_EQ(DefaultButtonSize(), 0.5);
    EXPECT_EQ(platform::GetProfileString(platform::kVelmoraIni, "Import", "ButtonSize", "unset"), "unset");
    const auto baseLines = SpecialsOf<CspBaseLine>(piece);
    ASSERT_EQ(baseLines.size(), 1u);  // the three-point path is dropped
    const CDoubleLine grain = piece.GetGrainLine();
    EXPECT_DOUBLE_EQ(grain.x1, 10.0);
    EXPECT_DOUBLE_EQ(grain.y1, 1.0);
    EXPECT_DOUBLE_EQ(grain.x2, 10.0);
    EXPECT_DOUBLE_EQ(grain.y2, 9.0);
    EXPECT_EQ(baseLines[0]->GetSizeCount(), 3);

    // Darts at their first points: 0 -> 2 is two steps, 3 -> 1 on five points is three.
    const auto first = DartsAt(*piece.GetPointAt(0));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->GetPointOffset(), 2);
    EXPECT_EQ(first[0]->GetSizeIndex(), 2);
    EXPECT_DOUBLE_EQ(first[0]->GetDrillDistance(), 0.25);
    EXPECT_EQ(first[0]->GetName(), "Waist");
    double dx = 0.0, dy = 0.0;
    first[0]->GetPosition(dx, dy, 2, 0);
    EXPECT_DOUBLE_EQ(dx, 15.0);
    EXPECT_DOUBLE_EQ(dy, 3.0);
    const auto back = DartsAt(*piece.GetPointAt(3));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->GetPointOffset(), 3);

    // The design's blocks: the dimension, the stitch linked to the piece's own segment.
    const CDesignRecords& r = DesignRecords();
    EXPECT_EQ(r.DesignHasSharedModelData, 1);
    EXPECT_DOUBLE_EQ(r.ObjectStreamVersion, CGenFile::kVersion);
    CDocumentObjects blocks;
    blocks.Decode();
    ASSERT_TRUE(blocks.HasDimensions());
    EXPECT_EQ(blocks.Dimensions()->GetSize(), 1);
    ASSERT_TRUE(blocks.HasStitches());
    ASSERT_EQ(blocks.Stitches()->GetSize(), 1);
    CStitch* stitch = blocks.Stitches()->GetStitch(0);
    ASSERT_EQ(stitch->GetIdCount(), 1);
    ASSERT_EQ(piece.GetSegments().GetSize(), 1);
    EXPECT_EQ(stitch->GetIdAt(0), piece.GetSegments().GetAt(0)->GetID());
    EXPECT_EQ(FindSegmentById(stitch->GetIdAt(0)), piece.GetSegments().GetAt(0));

    // Ids came after the program's counter, and the counter moved past them.
    EXPECT_GT(Design().NextObjectId, piece.GetPointAt(4)->GetId());
    EXPECT_GT(piece.GetPointAt(0)->GetId(), 5000);
    EXPECT_EQ(Design().DocumentModified, 1);
}

// Notches stand on their owners: based on their point, as deep as the notch, square to the
// owner's own direction there and turned by the notch's angle, in every size of both size
// sets; the document's own end point does not count. The outline's last notch needs the
// points after it; the internal contour's runs the other way round.
TEST_F(AllDataImport, NotchesStandOnTheirOwnersInEverySize)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    auto notch = [](double x, double y, double depth, double angle) {
        auto n = std::make_unique<CNotch>();
        n->x = x;
        n->y = y;
        n->SetDepth(depth);
        n->SetNotchValue(angle);
        return n;
    };
    CAllData doc;
    doc.CreateObjects();
    CElement* e = doc.GetElementArray()->AddNewElem();
    CContour* outer = AddContour(*e, OBJ_CONTOUR_OUTER, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1);
    outer->InsertPoint(notch(10, 0, 0.6, 30).get(), outer->GetP(0), outer->GetP(1));  // index 1
    outer->InsertPoint(notch(20, 5, 0.5, 0).get(), outer->GetP(2), outer->GetP(3));   // index 3
    CContour* inner = AddContour(*e, OBJ_CONTOUR_INTERNAL, {{5, 5}, {5, 8}, {8, 8}}, 1);
    inner->InsertPoint(notch(5, 6, 0.4, -90).get(), inner->GetP(0), inner->GetP(1));  // index 1
    doc.AddElementToMap(e);
    doc.GetElementArray()->SetAbsVals();
    CAllDataImporter importer("", -1);
    ASSERT_EQ(importer.ConvertAllData(doc, nullptr), 1) << importer.GetError();
    const Celement& piece = *Piece(0);
    const auto contours = SpecialsOf<CspContour>(piece);
    ASSERT_EQ(contours.size(), 1u);
    struct Case {
        const char* name;
        const CContourPoint* point;
        double base[2], end[2];
    } cases[] = {
        // Along +x: 0.6 to the right-hand side (-y), turned 30 degrees counter-clockwise.
        {"mid edge", piece.GetPointAt(1), {10, 0}, {10.3, -0.3 * std::sqrt(3.0)}},
        // Up the right edge (the points after it are not converted yet when it is met).
        {"outline's last notch", piece.GetPointAt(3), {20, 5}, {20.5, 5}},
        // Up the internal contour's first edge: 0.4 towards +x, turned back by 90 degrees.
        {"internal", contours[0]->GetPointAt(1), {5, 6}, {5, 5.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.point->GetNotches().GetSize(), 1);
        const Cnotch& n = *c.point->GetNotches().GetAt(0);
        for (int second = 0; second < 2; ++second) {
            const CNotchShape& shape = n.Shape(second == 1);
            for (int size = 0; size < (second ? 2 : 3); ++size) {
                SCOPED_TRACE(testing::Message() << "set " << second << " size " << size);
                EXPECT_NEAR(shape.BaseX.GetAt(size), c.base[0], 1e-9);
                EXPECT_NEAR(shape.BaseY.GetAt(size), c.base[1], 1e-9);
                EXPECT_NEAR(shape.EndX.GetAt(size), c.end[0], 1e-9);
                EXPECT_NEAR(shape.EndY.GetAt(size), c.end[1], 1e-9);
                EXPECT_NEAR(shape.PointDistance.GetAt(size), 0.0, 1e-12);
            }
        }
    }
}

// A closed internal contour drawn counter-clockwise is kept clockwise, its notch still on
// its own point and standing into the contour (the right-hand side of a clockwise loop) in
// every size of both size sets.
TEST_F(AllDataImport, CounterClockwiseInternalContoursAreTurnedWithTheirNotches)
{
    Design().SecondSizeSetEnabled = 1;
    Design().SecondSetSizeCount = 2;
    Design().SecondSetBaseIndex = 0;
    CAllData doc;
    doc.CreateObjects();
    CElement* e = doc.GetElementArray()->AddNewElem();
    AddContour(*e, OBJ_CONTOUR_OUTER, {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1);
    CContour* inner = AddContour(*e, OBJ_CONTOUR_INTERNAL, {{5, 5}, {8, 5}, {8, 8}, {5, 8}}, 1);
    CNotch notch;
    notch.x = 6.5;
    notch.y = 5;
    notch.SetDepth(0.4);
    inner->InsertPoint(&notch, inner->GetP(0), inner->GetP(1));  // index 1
    doc.AddElementToMap(e);
    doc.GetElementArray()->SetAbsVals();
    CAllDataImporter importer("", -1);
    ASSERT_EQ(importer.ConvertAllData(doc, nullptr), 1) << importer.GetError();
    const auto contours = SpecialsOf<CspContour>(*Piece(0));
    ASSERT_EQ(contours.size(), 1u);
    const CspContour& c = *contours[0];
    EXPECT_TRUE(c.IsClockwise());
    std::vector<std::pair<double, double>> order;
    for (int i = 0; i < c.GetPointCount(); ++i)
        order.emplace_back(c.GetPointAt(i)->GetX(), c.GetPointAt(i)->GetY());
    EXPECT_EQ(order, (std::vector<std::pair<double, double>>{{5, 5}, {5, 8}, {8, 8}, {8, 5}, {6.5, 5}}));
    ASSERT_EQ(c.GetPointAt(4)->GetNotches().GetSize(), 1);
    const Cnotch& n = *c.GetPointAt(4)->GetNotches().GetAt(0);
    for (int second = 0; second < 2; ++second) {
        const CNotchShape& shape = n.Shape(second == 1);
        for (int size = 0; size < (second ? 2 : 3); ++size) {
            SCOPED_TRACE(testing::Message() << "set " << second << " size " << size);
            EXPECT_NEAR(shape.BaseX.GetAt(size), 6.5, 1e-9);
            EXPECT_NEAR(shape.BaseY.GetAt(size), 5.0, 1e-9);
            EXPECT_NEAR(shape.EndX.GetAt(size), 6.5, 1e-9);
            EXPECT_NEAR(shape.EndY.GetAt(size), 5.4, 1e-9);
            EXPECT_NEAR(shape.PointDistance.GetAt(size), 0.0, 1e-12);
        }
    }
}

// Construction lines are copied as the piece's own: no main axis, no document behind them
// (the document is gone once the paste is over).
TEST_F(AllDataImport, ConstructionLinesComeWithoutTheMainAxes)
{
    Bytes bytes;
    {
        CAllData doc;
        doc.CreateObjects();
        AddRectangle(doc, 0, 0, 20, 10);
        CElement* e = doc.GetElementArray()->GetAt(0);
        auto* lines = static_cast<CLineArray*>(e->CreateGeomArray(OBJ_LINEARRAY));
        lines->CreateMainAxisLines();
        CLine diagonal(CPointType(1, 2, 0), CPointType(4, 6, 0), 0, 0);
        e->AddLine(&diagonal);
        ASSERT_NE(lines->GetHorizontal(), nullptr);
        doc.GetElementArray()->SetAbsVals();
        bytes = Store(doc);
    }
    CAllDataImporter importer("", -1);
    const platform::MemoryDropData data(AllDataClipFormat, bytes);
    ASSERT_EQ(importer.PasteAllData(&data, nullptr), 1) << importer.GetError();
    const CLineArray& lines = Piece(0)->GetLines();
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines.GetHorizontal(), nullptr);
    EXPECT_EQ(lines.GetVertical(), nullptr);
    EXPECT_EQ(lines.GetDataPtr(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines.GetLine(i)->GetDataPtr(), nullptr) << i;
    const CPointType& base = lines.GetLine(2)->GetBasePoint();
    EXPECT_DOUBLE_EQ(base.x, 1.0);
    EXPECT_DOUBLE_EQ(base.y, 2.0);
}

TEST_F(AllDataImport, OneUndoStepTakesThePiecesAndTheBlocksBack)
{
    DesignRecords().StitchBlock = {1, 2, 3};
    CAllDataImporter importer("", -1);
    const platform::MemoryDropData data(AllDataClipFormat, DocumentBytes(true));
    ASSERT_EQ(importer.PasteAllData(&data, nullptr), 1);
    CUndoManager& undo = *GetUndoManager();
    EXPECT_EQ(undo.GetStepCount(), 1);
    EXPECT_EQ(undo.IsStepOpen(), 0);
    undo.Undo();
    EXPECT_EQ(PieceCount(), 0);
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 0);
    EXPECT_EQ(DesignRecords().StitchBlock, (Bytes{1, 2, 3}));
    EXPECT_TRUE(DesignRecords().DimensionBlock.empty());
    undo.Redo();
    EXPECT_EQ(PieceCount(), 1);
    EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 1);
    EXPECT_FALSE(DesignRecords().DimensionBlock.empty());
}

TEST_F(AllDataImport, ADropCentresTheElementsOnTheDropPoint)
{
    CAllData doc;
    doc.CreateObjects();
    AddRectangle(doc, 0, 0, 8, 10);
    AddRectangle(doc, 12, 0, 20, 4);
    doc.GetElementArray()->SetAbsVals();
    CAllDataImporter importer("", -1);
    const Cpoint_type drop(100, 100);
    ASSERT_EQ(importer.ConvertAllData(doc, &drop), 1);
    ASSERT_EQ(PieceCount(), 2);
    // Together they spanned (0, 0)-(20, 10): now (90, 95)-(110, 105), apart as before.
    const Cpoint_type a = PositionAt(*Piece(0)->GetPointAt(0), 0);
    const Cpoint_type b = PositionAt(*Piece(1)->GetPointAt(2), 2);
    EXPECT_DOUBLE_EQ(a.x, 90.0);
    EXPECT_DOUBLE_EQ(a.y, 95.0);
    EXPECT_DOUBLE_EQ(b.x, 110.0);
    EXPECT_DOUBLE_EQ(b.y, 99.0);
}

// Streams and documents the design cannot take: nothing changes, no step is kept.
TEST_F(AllDataImport, RefusedDocumentsChangeNothing)
{
    auto header = [] {
        Bytes b = {0xF0, 0xD0, 0x87, 0x05, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xF4, 0x3F};
        return b;
    };
    auto stored = [](const std::function<void(CAllData&)>& build) {
        CAllData doc;
        doc.CreateObjects();
        build(doc);
        return Store(doc);
    };
    Bytes absurd = header();
    for (int v : {349, 349, 1, 999})  // stitch array: type, id, end of its data
        for (int k = 0; k < 4; ++k)
            absurd.push_back(static_cast<unsigned char>(v >> (8 * k)));
    absurd.push_back(0xFF);  // then 32767 stitches in no bytes
    absurd.push_back(0x7F);
    Bytes truncated = DocumentBytes();
    truncated.resize(truncated.size() / 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty document", stored([](CAllData&) {})},
        {"element without outline", stored([](CAllData& d) {
             CElement* e = d.GetElementArray()->AddNewElem();
             AddContour(*e, OBJ_CONTOUR_INTERNAL, {{0, 0}, {1, 0}, {1, 1}}, 1);
         })},
        {"two-point outline", stored([](CAllData& d) {
             CElement* e = d.GetElementArray()->AddNewElem();
             AddContour(*e, OBJ_CONTOUR_OUTER, {{0, 0}, {1, 0}}, 1);
         })},
        {"point not a number", stored([&](CAllData& d) {
             AddRectangle(d, 0, 0, 5, 5);
             CElement* e = d.GetElementArray()->AddNewElem();
             AddContour(*e, OBJ_CONTOUR_OUTER, {{0, 0}, {nan, 0}, {1, 1}}, 1);
         })},
        {"absurd count", absurd},
        {"truncated stream", truncated},
        {"not a document", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"no bytes", Bytes{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignRecords().ImageBlock = {9};
        const int ids = Design().NextObjectId;
        CAllDataImporter importer("", -1);
        const platform::MemoryDropData data(AllDataClipFormat, c.bytes);
        EXPECT_EQ(importer.PasteAllData(&data, nullptr), 0);
        EXPECT_FALSE(importer.GetError().empty());
        EXPECT_EQ(PieceCount(), 0);
        EXPECT_EQ(DesignRecords().DesignHasSharedModelData, 0);
        EXPECT_EQ(DesignRecords().ImageBlock, Bytes{9});
        EXPECT_EQ(Design().NextObjectId, ids);
        EXPECT_EQ(Design().DocumentModified, 0);
        EXPECT_EQ(GetUndoManager()->GetStepCount(), 0);
    }
    // Data without the format, and a file that is not there.
    CAllDataImporter importer("", -1);
    const platform::MemoryDropData other("text/plain", Bytes{'x'});
    EXPECT_EQ(importer.PasteAllData(&other, nullptr), 0);
    CAllDataImporter missing(env.Path("none.cus"), 0);
    EXPECT_EQ(missing.ImportAllDataFile(), 0);
    EXPECT_NE(missing.GetError().find("none.cus"), std::string::npos);
    EXPECT_EQ(CAllDataImporter("", -1).ImportFile(), 0);
    EXPECT_EQ(PieceCount(), 0);
}

// From the clipboard the program's own piece streams come first.
TEST_F(AllDataImport, AClipboardPasteYieldsToPieceStreams)
{
    platform::SetClipboardData(AllDataClipFormat, DocumentBytes(), true);
    platform::SetClipboardData("CLP_DSN_FOR_DSN", Bytes{1}, false);
    CAllDataImporter importer("", -1);
    EXPECT_EQ(importer.PasteAllData(nullptr, nullptr), 0);
    EXPECT_EQ(PieceCount(), 0);
    platform::SetClipboardData(AllDataClipFormat, DocumentBytes(), true);
    EXPECT_EQ(importer.PasteAllData(nullptr, nullptr), 1);
    EXPECT_EQ(PieceCount(), 1);
}

TEST_F(AllDataImport, AFileOfTheSharedModelIsConvertedWhereItLies)
{
    const std::string path = env.Path("style.cus");
    CAllData doc;
    BuildDocument(doc);
    CGenFile f;
    f.SetFrmt(CGenFile::kMagicFull);
    ASSERT_EQ(f.Open(path.c_str(), 2), 1);
    doc.Store(f);
    f.Close();
    CAllDataImporter importer(path, 0);
    ASSERT_EQ(importer.ImportAllDataFile(), 1) << importer.GetError();
    ASSERT_EQ(PieceCount(), 1);
    EXPECT_DOUBLE_EQ(PositionAt(*Piece(0)->GetPointAt(2), 0).x, 20.0);
    // The file import of an importer made for a file is the same.
    CAllDataImporter again(path, 0);
    ASSERT_EQ(again.ImportFile(), 1) << again.GetError();
    EXPECT_EQ(PieceCount(), 2);
    // One made without a file has nothing to read, says so and changes nothing.
    CAllDataImporter none("", -1);
    EXPECT_EQ(none.ImportFile(), 0);
    EXPECT_NE(none.GetError().find("no shared-model document"), std::string::npos);
    EXPECT_EQ(PieceCount(), 2);
}

// Links follow the ids in order; a missing id is left out; the earlier piece's segment
// wins where two pieces hold one id; links held before are replaced.
TEST_F(AllDataImport, StitchesRelinkToThePiecesSegmentsByIdInOrder)
{
    auto addPiece = [](std::vector<int> ids) {
        auto* piece = new Celement(nullptr);
        for (int id : ids) {
            CSegment s;
            s.SetID(id);
            piece->GetSegments().Add(new CSegment(&s));
        }
        Design().PieceArray->AddPiece(piece);
        return piece;
    };
    Celement* a = addPiece({41, 42});
    Celement* b = addPiece({42, 43});
    // A stitch whose id list names 43, 99, 42, 41 (taken from the items of another).
    CStitchArr stitches;
    CStitch* stitch = stitches.AddStitch();
    CStitch source;
    std::vector<std::unique_ptr<CSegment>> items;
    for (int id : {43, 99, 42, 41}) {
        items.push_back(std::make_unique<CSegment>());
        items.back()->SetID(id);
        source.Add(items.back().get());
    }
    *stitch = source;
    source.DeleteAll();
    CSegment held;
    stitch->Add(&held);
    RelinkStitches(stitches);
    ASSERT_EQ(stitch->GetSize(), 3);
    EXPECT_EQ(stitch->GetAt(0), b->GetSegments().GetAt(1));
    EXPECT_EQ(stitch->GetAt(1), a->GetSegments().GetAt(1));
    EXPECT_EQ(stitch->GetAt(2), a->GetSegments().GetAt(0));
    EXPECT_EQ(FindSegmentById(99), nullptr);
    stitch->DeleteAll();
}

}  // namespace

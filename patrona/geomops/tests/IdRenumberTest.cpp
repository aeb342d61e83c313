// Object ids renumbered after a read or a merge, with every reference following.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datrix/DimensionArray.h"
#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/geomops/DocumentRenumber.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/SampleDesign.h"
#include "patrona/geomops/IdRenumber.h"
#include "patrona/internals/InternalContour.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Dart.h"
#include "patrona/notches/Notch.h"
#include "patrona/piece/EqualPoints.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/piece/tests/PieceTestEnv.h"

namespace {

class IdRenumberTest : public PieceModelFixture {
protected:
    // A square added to the design, ids 100.. for its points and 200 for the piece.
    static Celement* AddSquare(int pieceId)
    {
        Celement* piece = PieceBuilder().Box(0, 0, 10, 10).AsNewPiece().Add();
        piece->CUniqueId::SetId(pieceId);
        for (int i = 0; i < 4; ++i)
            piece->GetPointAt(i)->SetId(pieceId + 1 + i);
        return piece;
    }
    static CEqualSegment* AddMember(CEqualSegmentSet& set, int pieceId, int startId, int endId)
    {
        auto* m = new CEqualSegment;
        m->Init(pieceId, 0, startId, endId, 2, 0, 0, 0, 1.0);
        set.AppendMember(m);
        return m;
    }
};

// The map against a plain first-match search over its entries, on ids in runs (as a read
// gives them), repeated ids, the same id under several kinds, negative ids and a table
// grown far past the room reserved for it; so for ids that rise, ids that fall (the
// direct index grows downwards), ids scattered over the whole range (most of them
// beyond any direct span), and -1 among a run from 1 with an id too far ahead for the
// first direct span that a later one covers, or (with room reserved for the run) one
// the run's room holds ahead of the slots filled so far.
TEST_F(IdRenumberTest, MapLookupsMatchTheFirstEntryOfEachKey)
{
    struct Case {
        const char* name;
        int (*oldId)(int i);
        std::size_t reserve = 8;
    };
    const auto unsetAndFar = [](int i) { return i % 11 == 0 ? -1 : (i % 1000 == 3 ? 6000 : i + 1); };
    const Case cases[] = {
        {"rising runs", [](int i) { return i % 11 == 0 ? -(i % 50) : (i % 4 == 0 ? i / 4 : 100000 + i); }},
        {"falling runs", [](int i) { return i % 13 == 0 ? i % 7 : 200000 - i; }},
        {"scattered",
         [](int i) { return i % 9 == 0 ? INT_MAX - i % 3 : (i % 17 == 0 ? INT_MIN + i % 5 : i * 104729); }},
        {"unset ids and a far one", unsetAndFar},
        {"unset ids and a far one, room reserved", unsetAndFar, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIdRenumberMap map;
        map.Reserve(c.reserve);
        std::set<int> ids;
        for (int i = 0; i < 5000; ++i) {
            const int kind = i % 7 == 0 ? RenumberPiece + 10 * (i % 3)
                                        : (i % 5 == 0 ? int(RenumberSegment) : int(RenumberPosition));
            map.Add(kind, c.oldId(i));
            ids.insert(c.oldId(i));
        }
        const auto firstMatch = [&](auto matches) {
            for (int i = 0; i < map.GetCount(); ++i)
                if (matches(i))
                    return i;
            return -1;
        };
        std::vector<int> probes = {0,      -3,     -49,    1,       17,      600,     1249,
                                   100001, 104999, 105000, 7777777, INT_MAX, INT_MIN, 6000};
        for (int k = 0; k < 5000; k += 97)
            probes.push_back(c.oldId(k));
        for (int oldId : probes) {
            for (int kind : {1, 11, 21, 2, 97, 3}) {
                ASSERT_EQ(map.Find(kind, oldId), firstMatch([&](int i) {
                              return map.GetKind(i) == kind && map.GetOldId(i) == oldId;
                          }))
                    << oldId;
                ASSERT_EQ(map.FindMod10(kind % 10, oldId), firstMatch([&](int i) {
                              return map.GetKind(i) % 10 == kind % 10 && map.GetOldId(i) == oldId;
                          }))
                    << oldId;
            }
            ASSERT_EQ(map.FindAny(oldId), firstMatch([&](int i) { return map.GetOldId(i) == oldId; }))
                << oldId;
        }
    }
}

TEST_F(IdRenumberTest, FreshIdsInOrderAndReferencesFollow)
{
    Celement* piece = AddSquare(50);
    Cnotch* notch = AddNotch(*piece->GetPointAt(1), {2.0});
    notch->Id.SetId(60);
    auto* segment = new CSegment(50, 52, 53, 77);
    segment->SetID(70);
    piece->GetSegments().Add(segment);

    auto* set = new CEqualSegmentSet("A", EqualSegmentShape);
    CEqualSegment* plain = AddMember(*set, 50, 51, 53);
    CEqualSegment* negative = AddMember(*set, -50, 52, 54);
    CEqualSegment* stray = AddMember(*set, 50, 51, 999);  // one reference outside the map
    auto* points = new CEqualPointSet;
    points->PieceId = 50;
    LinkEqualPointSet(points, nullptr);
    auto* member = new CEqualPoint;
    member->PointId = 52;
    points->AppendMember(member);

    const int base = GetObjectIdCounter();
    RenumberObjectIds(0, 1);
    // The piece first, then its points in order, then the notch.
    EXPECT_EQ(piece->GetId(), base);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(piece->GetPointAt(i)->GetId(), base + 1 + i);
    EXPECT_EQ(notch->Id.GetId(), base + 5);

    EXPECT_EQ(plain->PieceId, base);
    EXPECT_EQ(plain->StartPointId, base + 1);
    EXPECT_EQ(plain->EndPointId, base + 3);
    EXPECT_EQ(plain->PieceIndex, EqualMemberToResolve);
    EXPECT_EQ(negative->PieceId, -base);
    EXPECT_EQ(negative->StartPointId, base + 2);
    EXPECT_EQ(stray->PieceId, 50);
    EXPECT_EQ(stray->StartPointId, 51);
    EXPECT_EQ(points->PieceId, base);
    EXPECT_EQ(member->PointId, base + 2);

    // The segment names the piece and its points by their new ids; the document's
    // stitches stay with a whole read, so its stitch reference is kept.
    EXPECT_EQ(segment->GetIdContour(), base);
    EXPECT_EQ(segment->GetIdStart(), base + 2);
    EXPECT_EQ(segment->GetIdEnd(), base + 3);
    EXPECT_EQ(segment->GetIdStitch(), 77);
    EXPECT_NE(segment->GetID(), 70);
}

// The document's dimensions, stitches and images as the design keeps them: a dimension
// from point 52 to the code 10 tied to a curve dimension on piece 50 from point 53 to an
// unknown object, and a stitch 77 over segment 70 and an unknown segment.
void KeepDocumentBlocks()
{
    CDimensionArray dimensions;
    CDimension* straight = dimensions.AddNewDimension(OBJ_DIMXY);
    straight->SetID(80);
    straight->SetFirstGeomId(52);
    straight->SetSecondGeomId(10);
    straight->SetLinkedId(81);
    auto* curve = static_cast<CDimCurve*>(dimensions.AddNewDimension(OBJ_DIMCURVE));
    curve->SetID(81);
    curve->SetFirstGeomId(53);
    curve->SetSecondGeomId(999);
    curve->SetContourId(50);
    dimensions.SetID(79);
    CStitchArr stitches;
    stitches.SetID(90);
    CStitch* stitch = stitches.AddStitch();
    stitch->SetID(77);
    CSegment sewn(50, 52, 53, 77), unknown(0, 0, 0, 77);
    sewn.SetID(70);
    unknown.SetID(555);
    stitch->Add(&sewn);
    stitch->Add(&unknown);
    CImageArray images;
    images.SetID(94);
    auto* image = new CImageFile();
    image->SetID(95);
    images.Add(image);
    CDesignRecords& r = DesignRecords();
    r.DimensionBlock = EncodeDocumentBlock(dimensions);
    r.StitchBlock = EncodeDocumentBlock(stitches);
    r.ImageBlock = EncodeDocumentBlock(images);
    stitch->DeleteAll();
    ASSERT_FALSE(r.DimensionBlock.empty());
    ASSERT_FALSE(r.StitchBlock.empty());
    ASSERT_FALSE(r.ImageBlock.empty());
}

// The texture block a piece record keeps: the image it names, then its three values.
void SetTexture(Celement& piece, int image)
{
    CGenFileMem f(64);
    f << image << 0.5 << 2.0 << 3.0;
    CPieceModelBlocks& blocks = piece.GetModelBlocks();
    blocks.bytes[CPieceModelBlocks::Values].assign(f.GetBuffer(), f.GetBuffer() + f.GetLength());
    blocks.present[CPieceModelBlocks::Values] = true;
}

int TextureImage(const Celement& piece)
{
    const std::vector<unsigned char>& bytes = piece.GetModelBlocks().bytes[CPieceModelBlocks::Values];
    CGenFileMem f(64);
    f.WriteD(bytes.data(), static_cast<unsigned>(bytes.size()));
    f.SeekBeg(0);
    int image = 0;
    double values[3] = {};
    f >> image >> values[0] >> values[1] >> values[2];
    EXPECT_EQ(values[0], 0.5);  // the values stay
    EXPECT_EQ(values[2], 3.0);
    return image;
}

// Every kind of object a piece holds takes its id in one fixed order, which saved designs
// carry: the piece, its points, the dart points, the internal elements' positions, then
// per point its notches and attached objects, then the internal elements themselves.
TEST_F(IdRenumberTest, EveryKindOfObjectTakesItsIdInTheFixedOrder)
{
    Celement* piece = AddSquare(50);
    Cnotch* notch = AddNotch(*piece->GetPointAt(3), {2.0});
    CDartRecord record;
    record.x.SetAt(0, 5);
    record.y.SetAt(0, 5);
    record.pointOffset = 1;
    auto* dart = new Cmatper(record);
    piece->GetPointAt(1)->SetFirstAttached(dart);
    CGradedValueArray x1, y1, x2, y2;
    x1[0] = 1;
    y1[0] = 1;
    x2[0] = 9;
    y2[0] = 9;
    auto* line = new CspLine(x1, y1, x2, y2, nullptr, 10001, "", -1, "");
    piece->SetFirstSpecial(line);

    const int base = GetObjectIdCounter();
    RenumberObjectIds(0, 1);
    EXPECT_EQ(piece->GetId(), base);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(piece->GetPointAt(i)->GetId(), base + 1 + i);
    EXPECT_EQ(dart->DartPoint().GetId(), base + 5);
    EXPECT_EQ(line->End(1).GetId(), base + 6);
    EXPECT_EQ(line->End(2).GetId(), base + 7);
    EXPECT_EQ(dart->GetId(), base + 8);
    EXPECT_EQ(notch->Id.GetId(), base + 9);
    EXPECT_EQ(line->GetId(), base + 10);
}

TEST_F(IdRenumberTest, AWholeReadRenumbersTheDocumentObjectsFirstAndTheirReferencesFollow)
{
    Celement* piece = AddSquare(50);
    auto* segment = new CSegment(50, 52, 53, 77);
    segment->SetID(70);
    piece->GetSegments().Add(segment);
    SetTexture(*piece, 95);
    // Textures naming no image, and an image the document does not hold.
    Celement* plain = AddSquare(150);
    SetTexture(*plain, -1);
    Celement* stray = AddSquare(250);
    SetTexture(*stray, 96);
    KeepDocumentBlocks();

    const int base = GetObjectIdCounter();
    RenumberObjectIds(0, 3);
    CDocumentObjects document;
    document.Decode();
    ASSERT_TRUE(document.HasDimensions() && document.HasStitches() && document.HasImages());
    // Dimension array, its two dimensions, stitch array, stitch, image array, image: then
    // the piece and its points.
    const CDimensionArray& dims = *document.Dimensions();
    EXPECT_EQ(dims.GetID(), base);
    EXPECT_EQ(dims.GetDimension(0)->GetID(), base + 1);
    EXPECT_EQ(dims.GetDimension(1)->GetID(), base + 2);
    EXPECT_EQ(document.Stitches()->GetID(), base + 3);
    CStitch& stitch = *document.Stitches()->GetStitch(0);
    EXPECT_EQ(stitch.GetID(), base + 4);
    // base + 5 went to the image array, whose stored form carries no id.
    EXPECT_EQ(document.Images()->GetAt(0)->GetID(), base + 6);
    EXPECT_EQ(piece->GetId(), base + 7);
    // The piece's texture names its image by the image's new id.
    EXPECT_EQ(TextureImage(*piece), base + 6);
    EXPECT_EQ(TextureImage(*plain), -1);
    EXPECT_EQ(TextureImage(*stray), -1);

    const int point52 = piece->GetPointAt(1)->GetId(), point53 = piece->GetPointAt(2)->GetId();
    EXPECT_EQ(dims.GetDimension(0)->GetFirstGeomId(), point52);
    EXPECT_EQ(dims.GetDimension(0)->GetSecondGeomId(), 10);  // a code, not an id
    EXPECT_EQ(dims.GetDimension(0)->GetLinkedId(), base + 2);
    auto* curve = static_cast<CDimCurve*>(dims.GetDimension(1));
    EXPECT_EQ(curve->GetContourId(), base + 7);
    EXPECT_EQ(curve->GetFirstGeomId(), point53);
    EXPECT_EQ(curve->GetSecondGeomId(), -1);
    // The stitch and its segment name each other by their new ids.
    ASSERT_EQ(stitch.GetIdCount(), 2);
    EXPECT_EQ(stitch.GetIdAt(0), segment->GetID());
    EXPECT_EQ(stitch.GetIdAt(1), -1);
    EXPECT_EQ(segment->GetIdStitch(), base + 4);
}

TEST_F(IdRenumberTest, DocumentBlocksThatDoNotDecodeAreLeftAsTheyStand)
{
    Celement* piece = AddSquare(50);
    auto* segment = new CSegment(50, 52, 53, 77);
    piece->GetSegments().Add(segment);
    KeepDocumentBlocks();
    CDesignRecords& r = DesignRecords();
    r.StitchBlock.pop_back();       // truncated
    r.DimensionBlock.push_back(0);  // a byte too many
    r.ImageBlock[0] ^= 0xFF;        // wrong object type
    SetTexture(*piece, 95);
    const CDesignRecords before = r;
    const int base = GetObjectIdCounter();
    RenumberObjectIds(0, 1);
    EXPECT_EQ(TextureImage(*piece), 95);  // the images stay under their own ids
    EXPECT_EQ(r.StitchBlock, before.StitchBlock);
    EXPECT_EQ(r.DimensionBlock, before.DimensionBlock);
    EXPECT_EQ(r.ImageBlock, before.ImageBlock);
    EXPECT_EQ(piece->GetId(), base);
    EXPECT_EQ(segment->GetIdStitch(), 77);  // the stitches stay under their own ids
}

// Notches on internal contours take fresh ids too, after every other object, so those keep
// the ids they take without them. The fixture's internal notches carry the ids the
// renumbering gives the first piece's points.
TEST_F(IdRenumberTest, InternalContourNotchesTakeFreshIdsAfterEverythingElse)
{
    std::vector<Celement*> pieces;
    std::vector<Cnotch*> inner;
    for (int pieceId : {50, 60}) {
        Celement* piece = AddSquare(pieceId);
        AddNotch(*piece->GetPointAt(1), {2.0})->Id.SetId(pieceId + 9);
        Celement scratch;
        for (auto [x, y] : Points{{2, 2}, {2, 6}, {6, 6}})
            scratch.AppendNewPoint(x, y);
        std::vector<const CContourPoint*> from;
        for (int i = 0; i < scratch.GetPointCount(); ++i)
            from.push_back(scratch.GetPointAt(i));
        piece->SetFirstSpecial(new CspContour(from, false, nullptr, 1, -1, "inner"));
        inner.push_back(AddNotch(*InternalContoursOf(*piece).at(0)->GetPointAt(0), {1.0}));
        pieces.push_back(piece);
    }
    const int base = GetObjectIdCounter();
    inner[0]->Id.SetId(base + 1);
    inner[1]->Id.SetId(base + 2);

    RenumberObjectIds(0, 2);
    const int next = GetObjectIdCounter();
    EXPECT_EQ(inner[0]->Id.GetId(), next - 2);
    EXPECT_EQ(inner[1]->Id.GetId(), next - 1);
    EXPECT_EQ(pieces[0]->GetId(), base);
    EXPECT_EQ(pieces[1]->GetId(), pieces[0]->GetSegments().GetID() + 1);

    std::set<int> ids;
    int objects = 0;
    auto take = [&](int id) {
        ids.insert(id);
        ++objects;
    };
    for (Celement* piece : pieces) {
        take(piece->GetId());
        std::vector<CPointPosition*> positions;
        piece->CollectPositions(positions, 0, 0);
        for (CPointPosition* p : positions)
            take(p->GetId());
        for (Cspecial_list* s = piece->GetFirstSpecial(); s; s = s->GetNextSpecial())
            take(s->GetId());
        std::vector<Ccont*> contours{piece};
        for (CspContour* c : InternalContoursOf(*piece))
            contours.push_back(&c->Contour());
        for (Ccont* c : contours)
            for (int i = 0; i < c->GetPointCount(); ++i)
                for (Cnotch* notch : c->GetPointAt(i)->GetNotches())
                    take(notch->Id.GetId());
    }
    EXPECT_EQ(objects, 2 * (1 + 4 + 3 + 1 + 2));
    EXPECT_EQ(static_cast<int>(ids.size()), objects);
}

TEST_F(IdRenumberTest, MergeTouchesOnlyTheNewPieces)
{
    Celement* old = AddSquare(50);
    auto* segment = new CSegment(50, 52, 53, 77);
    old->GetSegments().Add(segment);
    auto* set = new CEqualSegmentSet("A", EqualSegmentShape);
    CEqualSegment* kept = AddMember(*set, 50, 51, 53);
    kept->PieceIndex = 0;              // resolved against the piece already there
    Celement* merged = AddSquare(50);  // the same ids as the first
    auto* mergedSegment = new CSegment(50, 52, 53, 77);
    merged->GetSegments().Add(mergedSegment);
    CEqualSegment* incoming = AddMember(*set, 50, 51, 53);
    SetTexture(*old, 95);
    SetTexture(*merged, 95);

    const int base = GetObjectIdCounter();
    RenumberObjectIds(1, 2);
    EXPECT_EQ(TextureImage(*old), 95);
    // Nor are its images.
    EXPECT_EQ(TextureImage(*merged), -1);
    EXPECT_EQ(old->GetId(), 50);
    EXPECT_EQ(merged->GetId(), base);
    EXPECT_EQ(kept->PieceId, 50);
    EXPECT_EQ(incoming->PieceId, base);
    EXPECT_EQ(segment->GetIdStitch(), 77);
    // The merged design's stitches are not taken: the reference goes.
    EXPECT_EQ(mergedSegment->GetIdStitch(), -1);
}

TEST_F(IdRenumberTest, MergingADesignTwiceKeepsEveryReferenceResolvable)
{
    const std::string path = env.Path("twice.dsn");
    BuildSampleDesign();
    Celement& first = *Design().PieceArray->GetAt(0);
    auto* set = new CEqualSegmentSet("E", EqualSegmentShape);
    CEqualSegment* member =
        AddMember(*set, first.GetId(), first.GetPointAt(0)->GetId(), first.GetPointAt(2)->GetId());
    member->PieceIndex = EqualMemberToResolve;
    ASSERT_EQ(member->Resolve(), 1);
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    const int pieces = Design().PieceArray->GetSize();
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    CloseHeldDesignFile();
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    CloseHeldDesignFile();
    ASSERT_EQ(Design().PieceArray->GetSize(), 3 * pieces);

    // Every object id of the design is used once.
    std::set<int> ids;
    int objects = 0;
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i) {
        Celement& piece = *Design().PieceArray->GetAt(i);
        ids.insert(piece.GetId());
        ++objects;
        std::vector<CPointPosition*> positions;
        piece.CollectPositions(positions, 0, 0);
        for (CPointPosition* p : positions) {
            ids.insert(p->GetId());
            ++objects;
        }
    }
    EXPECT_EQ(static_cast<int>(ids.size()), objects);
    // Three copies of the member, each on its own piece, all resolvable.
    std::set<int> memberPieces;
    for (CEqualSegmentSet* s = EqualSegmentSets(); s; s = s->Next)
        for (CEqualSegment* m = s->Members; m; m = m->Next) {
            EXPECT_EQ(m->Resolve(), 1);
            memberPieces.insert(m->PieceId);
        }
    EXPECT_EQ(memberPieces.size(), 3u);
}

TEST_F(IdRenumberTest, DocumentObjectsOfADesignReadWholeThenMergedTwiceStillResolve)
{
    const std::string path = env.Path("document.dsn");
    BuildSampleDesign();
    Celement& piece = *Design().PieceArray->GetAt(0);
    const int pieceId = piece.GetId(), point1 = piece.GetPointAt(1)->GetId(),
              point2 = piece.GetPointAt(2)->GetId();
    auto* segment = new CSegment(pieceId, point1, point2, 77);
    segment->SetID(70);
    piece.GetSegments().Add(segment);
    KeepDocumentBlocks();
    // The blocks name this design's own objects: piece 50 and points 52, 53 stand for the
    // first piece and its points 1 and 2.
    {
        CDocumentObjects document;
        document.Decode();
        document.Dimensions()->GetDimension(0)->SetFirstGeomId(point1);
        auto* curve = static_cast<CDimCurve*>(document.Dimensions()->GetDimension(1));
        curve->SetFirstGeomId(point2);
        curve->SetContourId(pieceId);
        document.Encode();
    }
    DesignRecords().DesignHasSharedModelData = 1;
    ASSERT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 1);
    CloseHeldDesignFile();
    ClearDesign(0, 0, 0);
    ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
    CloseHeldDesignFile();

    auto check = [&](const char* when) -> std::vector<int> {
        SCOPED_TRACE(when);
        CDocumentObjects document;
        document.Decode();
        EXPECT_TRUE(document.HasDimensions() && document.HasStitches());
        if (!document.HasDimensions() || !document.HasStitches())
            return {};
        const Celement& first = *Design().PieceArray->GetAt(0);
        CDimension& straight = *document.Dimensions()->GetDimension(0);
        auto& curve = static_cast<CDimCurve&>(*document.Dimensions()->GetDimension(1));
        EXPECT_EQ(straight.GetFirstGeomId(), first.GetPointAt(1)->GetId());
        EXPECT_EQ(straight.GetLinkedId(), curve.GetID());
        EXPECT_EQ(curve.GetFirstGeomId(), first.GetPointAt(2)->GetId());
        EXPECT_EQ(curve.GetContourId(), first.GetId());
        // The piece's segments stay the block read, under their stored ids: the stitch keeps
        // naming segment 70.
        EXPECT_EQ(document.Stitches()->GetStitch(0)->GetIdAt(0), 70);
        return std::vector<int>{document.Dimensions()->GetID(), straight.GetID(), curve.GetID(),
                                document.Stitches()->GetStitch(0)->GetID()};
    };
    const std::vector<int> documentIds = check("read whole");
    const int pieces = Design().PieceArray->GetSize();
    for (int merge = 0; merge < 2; ++merge) {
        ASSERT_EQ(OpenDesignFile(path), DesignReadOk);
        CloseHeldDesignFile();
    }
    ASSERT_EQ(Design().PieceArray->GetSize(), 3 * pieces);
    EXPECT_EQ(check("merged twice"), documentIds);
    // Every id is used once: the document's objects, the pieces and their positions.
    std::set<int> ids(documentIds.begin(), documentIds.end());
    size_t objects = documentIds.size();
    for (int i = 0; i < Design().PieceArray->GetSize(); ++i) {
        Celement& p = *Design().PieceArray->GetAt(i);
        ids.insert(p.GetId());
        ++objects;
        std::vector<CPointPosition*> positions;
        p.CollectPositions(positions, 0, 0);
        for (CPointPosition* position : positions) {
            ids.insert(position->GetId());
            ++objects;
        }
    }
    EXPECT_EQ(ids.size(), objects);
}

}  // namespace

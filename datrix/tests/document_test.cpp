// The document root: a whole document through files and memory in both formats, a
// hand-built stream, copies, ids, and loads that fail.

#include <cstdlib>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContourTestUtil.h"
#include "GeomTestUtil.h"
#include "StreamTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Dart.h"
#include "datrix/DimensionArray.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/ImageFile.h"
#include "datrix/LineArray.h"
#include "datrix/Stitch.h"
#include "datrix/Units.h"
#include "platform/testing/SourceTree.h"

namespace {

// The 360 sample bytes come from the index alone (i * 7 wraps past 255, so sample 37 holds 259 -
// 256 = 3). Two calls therefore give the same JPEG, and CheckDocument can call this again and
// compare bytes instead of keeping a copy of what BuildDocument stored.
std::vector<unsigned char> SmallJpeg()
{
    std::vector<unsigned char> rgb(12 * 10 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);
    return WriteJpegMemory(rgb.data(), 12, 10, 1, 80);
}

// Joins one run of a contour to a stitch. The numbers from and to are point indices, turned into
// ids here. The contour's piece must already be in the document's map, because SetPtrsByIds turns
// those ids back into pointers through the document.
CSegment* AddStitchedSegment(CAllData& doc, CStitch* stitch, CContour* c, int from, int to)
{
    CSegment s(c->GetID(), c->GetPoint(from)->GetID(), c->GetPoint(to)->GetID(), stitch->GetID());
    // AddSegment returns the segment to go on with; the local one only carries the ids. The
    // returned object goes into the map and into the stitch, so contour and stitch share one
    // segment, which CheckDocument tests by comparing pointers.
    CSegment* seg = c->AddSegment(s);
    doc.AddQRObjectToMap(seg);
    seg->SetPtrsByIds(&doc);
    seg->SetStitch(stitch);
    stitch->Add(seg);
    return seg;
}

// Everything a document holds: two pieces (outline with a notch and a graded
// corner, internal contour, buttons, a dart, construction lines), sizes, a picture,
// dimensions with expressions and a dependent variable, a stitch, header values and
// drape parameters.
void BuildDocument(CAllData& doc)
{
    // CreateObjects comes first because the arrays used below do not exist before it: a document
    // that skips it returns null from GetElementArray.
    doc.CreateObjects();
    CSizeList* sizes = doc.GetSizeList();
    for (const char* name : {"S", "M", "L"})
        sizes->AddSize(CGenString(name), 0x112233, 0, 1);
    // Index 1, "M", is the base size. The graded corner below gets no step for it, so the
    // coordinates given for the outline are those of size M.
    sizes->SetBaseSize(sizes->GetAt(1));
    sizes->SetVisible(1);

    CElementArray* pieces = doc.GetElementArray();
    CElement* a = pieces->AddNewElem();
    a->SetText(1, "Front");
    a->SetText(3, "Cotton");
    a->SetValue(2, 7);
    a->SetPlacement(413);
    a->SetInitialTrns();
    a->GetSimParams().SetReal(11, 2.0);
    // The five corners have indices 0 to 4 for now. The notch inserted below moves the last two up
    // by one, so code after that insertion, and CheckDocument, use the new indices.
    CContour* outer = AddContour(*a, OBJ_CONTOUR_OUTER, {{0, 0}, {10, 0}, {20, 0}, {20, 30}, {0, 30}});
    outer->SetName("Outline");
    // At this moment index 3 is the corner (20, 30). The flag belongs to the point and not to the
    // index, so after the notch goes in it is found at index 4, where CheckDocument looks for it.
    static_cast<CPointInfo*>(outer->GetPoint(3))->SetCurvePoint(1);
    CNotch notch;
    notch.x = 20;
    notch.y = 15;
    notch.SetDepth(0.6);
    // Goes between (20, 0) and (20, 30), halfway up the right edge. The outline then reads (0,0),
    // (10,0), (20,0), notch (20,15), (20,30), (0,30): six points.
    outer->InsertPoint(&notch, outer->GetP(2), outer->GetP(3));  // index 3
    // One step per size, in the order of the size list: S moves by (-1, 0), M keeps its place and
    // L moves by (1, 2). For the corner (20, 30) this gives (21, 32) in size L, the numbers that
    // CheckDocument and the base size test rely on.
    auto* grade = new CGradeArray(sizes);
    grade->Val(0)->Dx(-1.0);
    grade->Val(2)->Dx(1.0);
    grade->Val(2)->Dy(2.0);
    outer->GetPoint(4)->SetGradeArray(grade);  // (20, 30)
    AddContour(*a, OBJ_CONTOUR_INTERNAL, {{5, 5}, {8, 8}}, 0);
    auto* buttons = static_cast<CContour*>(a->CreateGeomArray(OBJ_CONTOUR_POINTGROUP));
    for (double y : {20.0, 25.0}) {
        CButtn b(3, y);
        b.SetRadius(0.75);
        buttons->AddPoint(&b);
    }
    auto* darts = static_cast<CDartArray*>(a->CreateGeomArray(OBJ_DARTARRAY));
    CDart dart;
    dart.x = 15;
    dart.y = 6;
    dart.SetDartName("Waist dart");
    // The legs are pointers into this outline, not copies of coordinates. That makes the dart a
    // good probe: after a load or a copy they must point at the new document's points 1 and 2.
    dart.SetLeg1(outer->GetPoint(1));
    dart.SetLeg2(outer->GetPoint(2));
    darts->AddDart(&dart);
    auto* lines = static_cast<CLineArray*>(a->CreateGeomArray(OBJ_LINEARRAY));
    CLine grain(CPointType(10, 2, 0), CPointType(10, 28, 0), 0, 0);
    lines->Add(lines->CreateNewLine(&grain));
    // Done after the piece has its contours, buttons, dart and line, since dimensions and stitches
    // below refer to these objects by id.
    doc.AddElementToMap(a);

    CElement* b = pieces->AddNewElem();
    b->SetText(1, "Back");
    CContour* backOuter = AddContour(*b, OBJ_CONTOUR_OUTER, {{30, 0}, {50, 0}, {50, 30}, {30, 30}});
    doc.AddElementToMap(b);

    auto* picture = new CImageFile;
    const std::vector<unsigned char> jpeg = SmallJpeg();
    // The picture gets the JPEG bytes themselves, so that a round trip can be checked byte for
    // byte, whatever happens to the decoded pixels.
    picture->SetCompressedData(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    picture->SetName("fabric.jpg");
    // A fixed time, neither zero nor the current one, so that the stored bytes do not change from
    // run to run and a lost time shows up as a difference.
    picture->Status().modifyTime = 1700000000;
    doc.GetImageArray()->Add(picture);
    doc.AddQRObjectToMap(picture);
    // The piece refers to the picture that the image array also holds. CheckDocument expects both
    // to give the same pointer after a load.
    a->SetImage(picture);

    CDimensionArray* dims = doc.GetDimensionArray();
    CDimension* width = dims->AddNewDimension(OBJ_DIMX);
    // From (0, 0) to (20, 0), so the horizontal distance and with it the variable "width" is 20.
    width->set_ends(outer->GetPoint(0), outer->GetPoint(2));
    width->SetGeomIds();
    width->ChangeExpression("width", dims->GetVariableArray());
    CDimension* height = dims->AddNewDimension(OBJ_DIMY);
    // From (50, 0) to (50, 30), a height of 30. The expression "width+10" gives 20 + 10 = 30, so
    // expression and geometry agree from the start. Both ends lie on the second piece, while
    // "width" is measured on the first.
    height->set_ends(backOuter->GetPoint(1), backOuter->GetPoint(2));
    height->SetGeomIds();
    height->ChangeExpression("width+10", dims->GetVariableArray());
    // A variable without a dimension of its own: "hip" follows from "width" and comes to 40. It
    // exercises the dependent variables, which are stored apart from the dimensions' expressions.
    dims->GetVariableArray()->AddDependancyVar("hip", "width*2");
    // The expressions are marked out of date before the variables are read, since "width" was
    // given its expression before "height" and "hip" existed.
    dims->InvalidateDimExpressions();
    dims->ReadAllVariables();

    CStitch* stitch = doc.GetStitchArr()->AddStitch();
    stitch->SetTitle("Side seam");
    // Run 4 to 5 is the top edge of the front, from (20, 30) to (0, 30). The indices already count
    // the notch.
    AddStitchedSegment(doc, stitch, outer, 4, 5);
    // Run 3 to 0 passes over the closing edge of the outline, from (30, 30) to (30, 0). A start
    // index above the end index is thus a normal case for a closed contour.
    AddStitchedSegment(doc, stitch, backOuter, 3, 0);

    // Tags 303 to 306 get the values 3 to 6. They differ from each other and from -1, the value of
    // a tag never set, so a swapped or lost tag is noticed.
    for (int tag = 303; tag <= 306; ++tag)
        doc.SetHeaderValue(tag, tag - 300);
    doc.SetPath("C:\\designs\\skirt.dsn");
    doc.SetText2("Spring");
    doc.GetSimParams().SetInt(1, 5);
    doc.GetSimParams().SetReal(14, -0.5);
    pieces->SetAbsVals();
}

// Every dimension kind over one piece, expressions that use every operator, brackets,
// a sign, decimals and a name with a blank, dependent variables, and two stitches.
void BuildDimensionDocument(CAllData& doc)
{
    doc.CreateObjects();
    CElement* piece = doc.GetElementArray()->AddNewElem();
    piece->SetText(1, "Bodice");
    CContour* outer =
        AddContour(*piece, OBJ_CONTOUR_OUTER, {{0, 0}, {12, 0}, {24, 0}, {24, 18}, {12, 22}, {0, 18}});
    static_cast<CPointInfo*>(outer->GetPoint(4))->SetCurvePoint(1);
    CContour* inner = AddContour(*piece, OBJ_CONTOUR_INTERNAL, {{6, 6}, {18, 6}, {18, 12}}, 0);
    CLine* line = piece->AddLine(nullptr);
    line->SetType(LINE_HORIZONTAL);
    doc.AddElementToMap(piece);
    // Ids must be in place before the dimensions are added, because SetGeomIds below records the
    // ids of the geometries at each end.
    doc.SetAllIDs();

    CDimensionArray* dims = doc.GetDimensionArray();
    CVariableArray* vars = dims->GetVariableArray();
    // The order matters: the ends first, then the data and ids taken from them, and the expression
    // last. The dimension is returned so that a caller can set what belongs to its own kind.
    auto add = [&](ObjectType type, CGeometry* a, CGeometry* b, const char* text) {
        CDimension* d = dims->AddNewDimension(type);
        d->set_ends(a, b);
        d->SetDimData(&doc);
        d->SetGeomIds();
        d->ChangeExpression(CGenString(text), vars);
        return d;
    };
    CDimension* x = add(OBJ_DIMX, outer->GetPoint(0), outer->GetPoint(2), "(Waist Girth + 2.5)/2");
    x->SetFactor(1.5);
    x->SetTakeMeasure(1);
    x->SetFromName(CGenString("CF"));
    x->SetToName(CGenString("Side"));
    add(OBJ_DIMY, outer->GetPoint(2), outer->GetPoint(3), "-seat*3 + 0.25");
    add(OBJ_DIMXY, inner->GetPoint(0), inner->GetPoint(2), "2^3^2 - seat%7");
    // The curve runs from (24, 18) over the curve point (12, 22) to (0, 18). The end point
    // distance of 24 set below is the straight distance between its two ends, 24 - 0.
    auto* curve = static_cast<CDimCurve*>(add(OBJ_DIMCURVE, outer->GetPoint(3), outer->GetPoint(5), "seat"));
    curve->SetBulgeMode(1);
    curve->SetEndPointDistance(24);
    // A coincidence has no measure to name, so its expression is the empty text. This makes it the
    // case of a dimension stored without a formula.
    add(OBJ_DIMCOINCIDENT, inner->GetPoint(1), outer->GetPoint(1), "");
    // Built without the helper because it compares two distances and needs four geometries. Points
    // 0 to 1 and 1 to 2 are both 12 apart, so the equality already holds; point 1 serves as the
    // end of one and the start of the other.
    auto* equal = static_cast<CDimEqualDist*>(dims->AddNewDimension(OBJ_DIMEQUALDIST));
    equal->set_ends(outer->GetPoint(0), outer->GetPoint(1));
    equal->SetThirdGeom(outer->GetPoint(1));
    equal->SetFourthGeom(outer->GetPoint(2));
    equal->SetGeomIds();
    // The seventh kind of dimension here, made from a construction line instead of two points. The
    // seed test counts on seven distinct kinds, so one taken away or added here changes the number
    // in its table.
    dims->AddParallelDim(line);
    // The two variables form a chain: "ease" uses "hip", which uses "seat", a name that appears in
    // the dimensions' expressions.
    vars->AddDependancyVar("hip", "seat*1.05");
    vars->AddDependancyVar("ease", "(hip - seat)/4");
    dims->InvalidateDimExpressions();
    dims->ReadAllVariables();

    for (const char* title : {"Side seam", "Shoulder"}) {
        CStitch* stitch = doc.GetStitchArr()->AddStitch();
        stitch->SetTitle(title);
        stitch->SetDesc("lock stitch");
    }
    AddStitchedSegment(doc, doc.GetStitchArr()->GetStitch(0), outer, 2, 3);
    // The second stitch gets two segments, on the outline and on the internal contour, and the
    // first stitch gets one, so segment counts of different size are stored.
    AddStitchedSegment(doc, doc.GetStitchArr()->GetStitch(1), outer, 4, 5);
    AddStitchedSegment(doc, doc.GetStitchArr()->GetStitch(1), inner, 0, 1);
    doc.GetElementArray()->SetAbsVals();
}

// The document stored into a file on disk in one format.
void StoreToFile(CAllData& doc, const std::string& path, bool compact)
{
    // The format is chosen before the file is opened, and mode 2 opens for writing. Failed is
    // asked after Close. The fatal asserts leave only this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    CGenFile f;
    f.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
    ASSERT_EQ(f.Open(path.c_str(), 2), 1);
    doc.Store(f);
    f.Close();
    ASSERT_EQ(f.Failed(), 0);
}

// Returns the whole stream, header included. It checks with EXPECT_EQ because GoogleTest's fatal
// ASSERT macros can only be used in functions that return void.
Bytes StoreToMemory(CAllData& doc, bool compact)
{
    CGenFileMem m;
    m.SetFrmt(compact ? CGenFile::kMagicCompact : CGenFile::kMagicFull);
    EXPECT_EQ(m.Open(nullptr, 2), 1);
    doc.Store(m);
    return Contents(m);
}

// Has three results: -1 when Open refuses the header, in which case Load is never called and the
// document keeps what it held; 0 when the load itself fails; 1 when the document is loaded.
int LoadFromMemory(CAllData& doc, const Bytes& bytes)
{
    CGenFileMem m;
    Fill(m, bytes);
    if (!m.Open(nullptr, 1))
        return -1;
    return doc.Load(m);
}

using platform::testing::SourceFolder;

// The cast is unchecked: the caller must know that object i of the piece is a contour. In
// BuildDocument's first piece this holds for 0 to 2, but not for the darts at 3 or the lines at 4.
CContour* Contour(CElement* piece, int i) { return static_cast<CContour*>(piece->GetObj(i)); }

// What a loaded document holds; the compact stream keeps pieces, stitches, pictures,
// the last id and the drape parameters only.
void CheckDocument(CAllData& doc, bool compact, int lastId, bool loaded = true)
{
    CElementArray* pieces = doc.GetElementArray();
    ASSERT_NE(pieces, nullptr);
    ASSERT_EQ(pieces->GetSize(), 2);
    CElement* a = pieces->GetAt(0);
    CElement* b = pieces->GetAt(1);
    EXPECT_EQ(std::string(a->GetText(1)), "Front");
    EXPECT_EQ(std::string(a->GetText(3)), "Cotton");
    EXPECT_EQ(a->GetValue(2), 7);
    EXPECT_EQ(a->GetPlacement(), 413);
    // The normal's geometry record has no z in a compact stream: the loaded piece
    // keeps a new piece's.
    EXPECT_EQ(a->GetNormal().z, compact ? 1 : -1);
    EXPECT_EQ(a->GetTrns()(1, 3), 50);
    EXPECT_EQ(a->GetSimParams().GetReal(11), 2.0);
    EXPECT_EQ(b->GetIndex(), 1);
    // The objects keep the order in which BuildDocument created them, and the lookups by index
    // further down depend on it.
    ASSERT_EQ(a->GetSize(), 5);
    const ObjectType kinds[] = {OBJ_CONTOUR_OUTER, OBJ_CONTOUR_INTERNAL, OBJ_CONTOUR_POINTGROUP,
                                OBJ_DARTARRAY, OBJ_LINEARRAY};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a->GetObj(i)->GetType(), kinds[i]) << i;

    CContour* outer = a->GetExtContour();
    ASSERT_EQ(outer->GetSize(), 6);
    EXPECT_EQ(outer->IsClosed(), 1);
    EXPECT_EQ(outer->GetPoint(2)->x, 20);
    EXPECT_EQ(outer->GetPoint(3)->y, 15);
    EXPECT_EQ(outer->GetP(4)->GetCurvePoint() != 0, true);
    EXPECT_EQ(std::string(outer->GetName()), compact ? std::string(outer->GetName()) : "Outline");
    // The map must lead from an id to the very object in the outline, since dimensions, segments
    // and stitches find their geometry this way.
    EXPECT_EQ(doc.GetQRObjectById(outer->GetPoint(4)->GetID()), outer->GetPoint(4));
    // A notch's own type and depth and the grading are only looked for in the full format. In a
    // compact stream the notch is checked above by its position alone.
    if (!compact) {
        EXPECT_EQ(outer->GetPoint(3)->GetType(), OBJ_NOTCH);
        EXPECT_EQ(static_cast<CNotch*>(outer->GetPoint(3))->GetDepth(), 0.6);
        CGradeArray* grade = outer->GetPoint(4)->GetGradeArray();
        ASSERT_NE(grade, nullptr);
        ASSERT_EQ(grade->GetSize(), 3);
        EXPECT_EQ(grade->Val(2)->Dy(), 2.0);
        EXPECT_EQ(grade->GetSizeList(), doc.GetSizeList());
        if (loaded) {
            // The corner's y of 30 plus the step of 2 for size L. The value is computed after the
            // load and not read from the stream, hence the comparison with a tolerance.
            EXPECT_DOUBLE_EQ(grade->Val(2)->AbsY(), 32.0);
        }
    }
    auto* buttons = Contour(a, 2);
    ASSERT_EQ(buttons->GetSize(), 2);
    EXPECT_EQ(buttons->GetPoint(1)->y, 25);
    auto* darts = static_cast<CDartArray*>(a->GetObj(3));
    ASSERT_EQ(darts->GetSize(), 1);
    // Compares pointers: the legs must be points of this document's outline and not merely points
    // at the same place.
    EXPECT_EQ(darts->GetDart(0)->GetLeg1(), outer->GetPoint(1));
    EXPECT_EQ(darts->GetDart(0)->GetLeg2(), outer->GetPoint(2));
    EXPECT_EQ(darts->GetDart(0)->x, 15);
    auto* lines = static_cast<CLineArray*>(a->GetObj(4));
    ASSERT_EQ(lines->GetSize(), 1);
    EXPECT_EQ(lines->GetLine(0)->GetEndPoint().y, 28);

    ASSERT_NE(a->GetImage(), nullptr);
    EXPECT_EQ(a->GetImage(), doc.GetImageArray()->GetAt(0));
    EXPECT_EQ(b->GetImage(), nullptr);
    const std::vector<unsigned char> jpeg = SmallJpeg();
    CImageFile* picture = a->GetImage();
    // The compressed bytes must be unchanged even after a load, although the picture's width and
    // height are changed then. Otherwise each load and store would alter the picture.
    EXPECT_EQ(std::vector<unsigned char>(picture->GetCompressedData(),
                                         picture->GetCompressedData() + picture->GetCompressedSize()),
              jpeg);
    EXPECT_EQ(std::string(picture->GetName()), "fabric.jpg");
    EXPECT_EQ(picture->GetStatus().modifyTime, 1700000000);
    // Rescaled for 3D use after the load: 12 x 10 becomes 8 x 8.
    if (loaded) {
        EXPECT_EQ(picture->GetWidth(), 8);
        EXPECT_EQ(picture->GetHeight(), 8);
        EXPECT_EQ(outer->GetBag0Ptr(), a);
    }

    CStitchArr* stitches = doc.GetStitchArr();
    ASSERT_EQ(stitches->GetSize(), 1);
    CStitch* stitch = stitches->GetStitch(0);
    EXPECT_EQ(std::string(stitch->GetTitle()), "Side seam");
    ASSERT_EQ(stitch->GetSize(), 2);
    CContour* backOuter = b->GetExtContour();
    // Indices 4 and 5 count the notch, as in BuildDocument. The pointers must be those of the
    // outline, so the ids in the segment have been resolved against this document.
    EXPECT_EQ(stitch->GetAt(0)->GetStart(), outer->GetPoint(4));
    EXPECT_EQ(stitch->GetAt(0)->GetEnd(), outer->GetPoint(5));
    EXPECT_EQ(stitch->GetAt(0)->GetContour(), outer);
    EXPECT_EQ(stitch->GetAt(1)->GetStart(), backOuter->GetPoint(3));
    EXPECT_EQ(stitch->GetAt(1)->GetEnd(), backOuter->GetPoint(0));
    EXPECT_EQ(stitch->GetAt(1)->GetStitch(), stitch);
    // The contour and the stitch list the same segment object. Only one of the two segments lies
    // on this outline; the other belongs to the second piece.
    EXPECT_EQ(outer->GetSegArr().GetSize(), 1);
    EXPECT_EQ(outer->GetSegArr().GetAt(0), stitch->GetAt(0));

    EXPECT_EQ(doc.GetLastId(), lastId);
    EXPECT_EQ(doc.GetSimParams().GetInt(1), 5);
    EXPECT_EQ(doc.GetSimParams().GetReal(14), -0.5);
    ASSERT_NE(doc.GetLineArray(), nullptr);
    // This is the document's own line array, apart from the piece's array that holds the grain
    // line.
    EXPECT_EQ(doc.GetLineArray()->GetSize(), 2);  // the main axes only

    CDimensionArray* dims = doc.GetDimensionArray();
    ASSERT_NE(dims, nullptr);
    // For the compact format the checks end here: what it does not store must have the state of a
    // new document, with empty lists and -1 for the header values. The checks below apply to the
    // full format only.
    if (compact) {
        EXPECT_EQ(dims->GetSize(), 0);
        EXPECT_EQ(doc.GetSizeList()->GetSize(), 0);
        EXPECT_EQ(doc.GetHeaderValue(303), -1);
        EXPECT_EQ(doc.GetHeaderValue(306), -1);
        EXPECT_TRUE(doc.GetText2().IsEmpty());
        return;
    }
    ASSERT_EQ(dims->GetSize(), 2);
    CDimension* width = dims->GetDimension(0);
    CDimension* height = dims->GetDimension(1);
    EXPECT_EQ(width->GetType(), OBJ_DIMX);
    EXPECT_EQ(height->GetType(), OBJ_DIMY);
    EXPECT_EQ(std::string(width->GetExpression().GetText()), "width");
    EXPECT_EQ(std::string(height->GetExpression().GetText()), "width+10");
    // The ends are checked as pointers. The second dimension's end lies on the other piece, which
    // shows that the ids are looked up in the whole document.
    EXPECT_EQ(width->GetFirstGeom(), outer->GetPoint(0));
    EXPECT_EQ(width->GetSecondGeom(), outer->GetPoint(2));
    EXPECT_EQ(height->GetSecondGeom(), backOuter->GetPoint(2));
    CVariableArray* vars = dims->GetVariableArray();
    // Looked up in capitals on purpose: the variable was stored as "width", and names are found
    // whatever their case.
    CVariable* w = vars->Find(CGenString("WIDTH"));
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->GetValue(), 20.0);
    CVariable* hip = vars->Find(CGenString("hip"));
    ASSERT_NE(hip, nullptr);
    EXPECT_EQ(hip->IsDependent(), 1);
    EXPECT_EQ(std::string(hip->GetExpression()), "width*2");

    CSizeList* sizes = doc.GetSizeList();
    ASSERT_EQ(sizes->GetSize(), 3);
    // The base size must be the object at index 1 of this list, not just a size with equal values.
    EXPECT_EQ(sizes->GetBaseSize(), sizes->GetAt(1));
    EXPECT_EQ(std::string(sizes->GetAt(2)->GetName()), "L");
    EXPECT_EQ(sizes->GetAt(0)->GetColor(), 0x112233u);
    for (int tag = 303; tag <= 306; ++tag)
        EXPECT_EQ(doc.GetHeaderValue(tag), tag - 300);
    EXPECT_EQ(std::string(doc.GetText2()), "Spring");
}

// Loading maps the picture list, whose id is not stored, and in a compact stream the
// size list too: each takes a new id.
int LoadedLastId(CAllData& src, bool compact) { return src.GetLastId() + (compact ? 2 : 1); }

// Makes the expected bytes for a document that was loaded and stored again, where only the last id
// differs. The stream is taken by value, so the caller's bytes stay as they were.
Bytes WithLastId(Bytes stored, int from, int to)
{
    // Tag and value are searched for together, because the id alone could just as well turn up
    // elsewhere in the stream. The first match is the one changed.
    const Bytes field = Cat({I32(300), I32(from)});
    auto at = std::search(stored.begin(), stored.end(), field.begin(), field.end());
    EXPECT_NE(at, stored.end());
    if (at != stored.end()) {
        const Bytes value = I32(to);
        // Skips the four bytes of the tag and overwrites the four of the value, so the length of
        // the stream does not change. If nothing was found, the bytes go back unchanged and the
        // failed expectation above reports it.
        std::copy(value.begin(), value.end(), at + 4);
    }
    return stored;
}

bool Contains(const Bytes& hay, const Bytes& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// The texts a load cut short may end with. They are compared exactly, case included, so "Stitch
// Array read error" and "Stitch array read error" are two entries. A new or reworded text in a
// reader has to be entered here, or the truncation test fails.
const std::set<std::string>& LoadErrorTexts()
{
    static const std::set<std::string> texts = {
        "Illegal file type",
        "End object missing in object type",
        "Geometry read error",
        "Image File Read Error",
        "Image Array read error",
        "Dimension Array read error",
        "Dimension read error",
        "Curve Dimension read error",
        "Equal Dist Dimension read error",
        "Dim Expression read error",
        "Variable Array read error",
        "Stitch read error",
        "Stitch Array read error",
        "Stitch array read error",
        "Segment id read error",
        "Segment read error",
        "Segment Array read error",
        "Size List read error",
        "Grade Array read error",
        "Matrix Read Error",
        "Line Read Error",
        "Contour read error",
        "Unexpected end of file",
    };
    return texts;
}

}  // namespace

TEST(Document, WholeDocumentRoundTripsThroughMemoryInBothFormats)
{
    CAllData doc;
    BuildDocument(doc);
    // Checks the document before it is stored. If this fails, the fault lies in BuildDocument or
    // the expectations and not in the reading or writing.
    CheckDocument(doc, false, doc.GetLastId(), false);
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        const Bytes stored = StoreToMemory(doc, compact);
        // A new document for each format, so nothing from the first pass can stand in for
        // something the second load did not read.
        CAllData back;
        ASSERT_EQ(LoadFromMemory(back, stored), 1) << back.GetLoadError();
        CheckDocument(back, compact, LoadedLastId(doc, compact));
        if (!compact) {
            EXPECT_EQ(std::string(back.GetPath()), "C:\\designs\\skirt.dsn");
        }
        // Stored again, the document gives the same bytes but for the last id.
        EXPECT_EQ(StoreToMemory(back, compact), WithLastId(stored, doc.GetLastId(), back.GetLastId()));
    }
}

TEST(Document, WholeDocumentRoundTripsThroughFilesInBothFormats)
{
    TempDir dir;
    CAllData doc;
    BuildDocument(doc);
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        const std::string path = dir.File(compact ? "skirt-compact.dsn" : "skirt.dsn");
        ASSERT_NO_FATAL_FAILURE(StoreToFile(doc, path, compact));
        // File and memory streams must give the same bytes, which lets the other tests work in
        // memory and still speak for files.
        EXPECT_EQ(ReadAll(path), StoreToMemory(doc, compact));
        CAllData back;
        double version = 0;
        ASSERT_EQ(back.Load(path.c_str(), version), 1) << back.GetLoadError();
        EXPECT_EQ(version, 1.3);
        // After a load from a file the path is that of the file, not the "C:\\designs\\skirt.dsn"
        // stored in the full stream. The memory test above expects the stored one instead.
        EXPECT_EQ(std::string(back.GetPath()), path);
        CheckDocument(back, compact, LoadedLastId(doc, compact));
    }
}

TEST(Document, StoreWritesTheHeaderValuesInTagOrder)
{
    CAllData doc;
    BuildDocument(doc);
    const Bytes stored = StoreToMemory(doc, false);
    // Each value follows its tag as a pair of integers, and the four pairs must stand side by side
    // in rising order of their tags.
    const Bytes headers = Cat({I32(303), I32(3), I32(304), I32(4), I32(305), I32(5), I32(306), I32(6)});
    EXPECT_TRUE(Contains(stored, headers));
    // The record starts with the document's type and the piece array; the empty
    // construction-line array follows the pieces.
    EXPECT_EQ(Bytes(stored.begin() + 12, stored.begin() + 24), Cat({I32(250), I32(160), I32(160)}));
    EXPECT_TRUE(Contains(stored, Cat({I32(240), I32(240), I32(-1), I16(0), I32(999), I32(180)})));
    // The number 999 closes the whole record as it closes the ones inside, so a reader can tell a
    // finished document from one that was cut off.
    EXPECT_EQ(Bytes(stored.end() - 4, stored.end()), I32(999));
    // The compact stream has neither dimensions, sizes nor the header values.
    const Bytes compact = StoreToMemory(doc, true);
    EXPECT_FALSE(Contains(compact, Cat({I32(303), I32(3)})));
    EXPECT_FALSE(Contains(compact, Cat({I32(999), I32(180), I32(180)})));
    EXPECT_FALSE(Contains(compact, Cat({I32(385), I32(385)})));
    EXPECT_LT(compact.size(), stored.size());
}

TEST(Document, HandBuiltStreamReadsBackToItsObjects)
{
    // A small document of version 1.3 written byte by byte: one piece (a triangle
    // outline placed on the left, with a picture), two sizes, the header values,
    // a path, empty dimensions and stitches, drape parameters.
    auto point = [](double x, double y, int id, int grade) {
        // The points built here differ only in place, id and the grade argument; the other fields
        // are constants. Each record carries its own closing 999, and so does the inner record at
        // its start.
        return Cat({I32(20), I32(0), I32(999),   F64(x), F64(y), F64(0),  Str(""),
                    I32(id), I32(0), I32(grade), I32(0), F64(0), F64(0),  I32(100),
                    I32(21), F64(0), I32(0),     I32(0), F64(0), I32(999)});
    };
    // The matrix is written as its tag, sixteen doubles row by row, and the closing 999.
    Bytes matrix = I32(418);
    // With the move in the last column, x becomes z + 18, y becomes y + 25.5 and z becomes -x. The
    // point (4, 6, 0) thus lands at (18, 31.5, -4).
    const double left[4][4] = {{0, 0, 1, 18}, {0, 1, 0, 25.5}, {-1, 0, 0, 0}, {0, 0, 0, 1}};
    for (const auto& row : left)
        for (double e : row)
            matrix = Cat({matrix, F64(e)});
    matrix = Cat({matrix, I32(999)});
    Bytes sim = Cat({I32(421), I32(-1), I32(2), I32(1), I32(1), I32(12)});
    // The fourteen values run from 0.5 to 13.5 and are all different, so the checks below can tell
    // which place in the record each parameter was read from: number 14 gives 1.5 and number 2
    // gives 2.5.
    for (int i = 0; i < 14; ++i)
        sim = Cat({sim, F64(i + 0.5)});
    sim = Cat({sim, I32(999)});
    const Bytes contour =
        Cat({I32(200), I32(200), I32(110), Str("Left"), I32(0), I32(1), I32(0), I32(0), I32(999), I16(3),
             point(0, 0, 111, 1), point(8, 0, 112, 0), point(4, 6, 113, 1), I32(999)});
    const std::vector<unsigned char> jpeg = SmallJpeg();
    // The number 130 in this record is the id of the picture, which stands much later in the
    // stream. The reference can therefore only be joined to its picture once the picture list has
    // been read.
    const Bytes piece =
        Cat({I32(105), I32(0),   Str("Sleeve"), Str(""), Str(""),  Str(""),  Str("note"), I32(1),
             I32(0),   I32(0),   I32(0),        I32(9),  I32(400), I32(130), I32(999),    I32(419),
             matrix,   I32(0),   I32(999),      F64(1),  F64(0),   F64(0),   I32(414),    sim,
             I32(999), I32(280), I32(280),      I16(1),  contour,  I32(999)});
    // The list and both sizes carry the id -1, meaning none, so they receive new ids during the
    // load.
    const Bytes sizes = Cat({I32(385),  I32(385), I32(-1),    I32(0), I32(999), I16(2),   I32(390), I32(-1),
                             Str("36"), I32(0),   I32(255),   I32(0), I32(1),   I32(999), I32(390), I32(-1),
                             Str("38"), I32(0),   I32(65280), I32(0), I32(1),   I32(999), I32(999)});
    const Bytes images = Cat({I32(410), I32(410), I32(999), I16(1), I32(400), Str("cloth.jpg"), I32(130),
                              I32(static_cast<int32_t>(jpeg.size())), Bytes(jpeg.begin(), jpeg.end()),
                              I32(411), I32(1), I32(2), I32(3), I32(999), I32(999)});
    const Bytes variables =
        Cat({I32(140), I32(140), I32(-1), I32(1), I32(2), I32(2), I32(0), I32(999), I16(0), I32(999)});
    // The stored last id is 140, and two sizes, the size list and the picture list take 141 to
    // 144. Tag 306 stands before 303 on purpose: the writer uses rising order, but the reader must
    // not need it.
    const Bytes body = Cat({I32(250),
                            I32(160),
                            I32(160),
                            I16(1),
                            piece,
                            I32(999),
                            I32(180),
                            I32(180),
                            I32(-1),
                            variables,
                            I32(999),
                            I16(0),
                            I32(999),
                            I32(300),
                            I32(140),
                            I32(301),
                            Str("D:\\left.dsn"),
                            I32(306),
                            I32(60),
                            I32(303),
                            I32(30),
                            sizes,
                            images,
                            I32(349),
                            I32(349),
                            I32(-1),
                            I32(999),
                            I16(0),
                            I32(999),
                            sim,
                            I32(999)});
    CAllData doc;
    ASSERT_EQ(LoadFromMemory(doc, Cat({Head(false, 1.3), body})), 1) << doc.GetLoadError();
    ASSERT_EQ(doc.GetElementArray()->GetSize(), 1);
    CElement* p = doc.GetElementArray()->GetAt(0);
    EXPECT_EQ(p->GetID(), 105);
    EXPECT_EQ(std::string(p->GetText(1)), "Sleeve");
    EXPECT_EQ(std::string(p->GetText(5)), "note");
    EXPECT_EQ(p->GetValue(1), 1);
    EXPECT_EQ(p->GetValue(5), 9);
    EXPECT_EQ(p->GetPlacement(), 414);
    EXPECT_EQ(p->GetTrns()(0, 3), 18);
    EXPECT_EQ(p->GetTrns()(2, 0), -1);
    EXPECT_EQ(p->GetNormal().x, 1);
    EXPECT_EQ(p->GetSimParams().GetInt(1), 2);
    EXPECT_EQ(p->GetSimParams().GetReal(1), 0.5);
    EXPECT_EQ(p->GetSimParams().GetReal(14), 1.5);  // second in the record
    EXPECT_EQ(p->GetSimParams().GetReal(2), 2.5);
    CContour* outer = p->GetExtContour();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetID(), 110);
    EXPECT_EQ(std::string(outer->GetName()), "Left");
    ASSERT_EQ(outer->GetSize(), 3);
    EXPECT_EQ(outer->GetPoint(2)->x, 4);
    EXPECT_EQ(outer->GetPoint(2)->y, 6);
    EXPECT_EQ(doc.GetQRObjectById(112), outer->GetPoint(1));
    // The piece gave only the id 130; it must now hold the picture object from the document's own
    // list.
    EXPECT_EQ(p->GetImage(), doc.GetImageArray()->GetAt(0));
    EXPECT_EQ(std::string(p->GetImage()->GetName()), "cloth.jpg");
    EXPECT_EQ(p->GetImage()->GetStatus().modifyTime, 3);
    EXPECT_EQ(doc.GetSizeList()->GetSize(), 2);
    EXPECT_EQ(doc.GetSizeList()->GetBaseSize(), doc.GetSizeList()->GetAt(0));
    EXPECT_EQ(doc.GetSizeList()->GetAt(1)->GetColor(), 65280u);
    // The sizes, the size list and the picture list had no ids: they take the next.
    EXPECT_EQ(doc.GetLastId(), 144);
    EXPECT_EQ(std::string(doc.GetPath()), "D:\\left.dsn");
    EXPECT_EQ(doc.GetHeaderValue(303), 30);
    // Tag 304 is not in the stream, so its value is -1, while its neighbours 303 and 306 were
    // read.
    EXPECT_EQ(doc.GetHeaderValue(304), -1);
    EXPECT_EQ(doc.GetHeaderValue(306), 60);
    EXPECT_EQ(doc.GetSimParams().GetReal(13), 13.5);
    EXPECT_EQ(doc.GetDimensionArray()->GetSize(), 0);
    EXPECT_EQ(doc.GetStitchArr()->GetSize(), 0);
    // Comes last because GetNextId uses up an id: it raises the last id from 144 to 145.
    EXPECT_EQ(doc.GetNextId(), 145);
}

TEST(Document, MinimalStreamsAndRepeatedTags)
{
    CAllData doc;
    // The smallest document: the header, the document's type and the closing 999. The arrays the
    // stream does not mention must still exist afterwards, empty, so that callers need not ask for
    // null.
    ASSERT_EQ(LoadFromMemory(doc, Cat({kHeadFull, I32(250), I32(999)})), 1);
    ASSERT_NE(doc.GetElementArray(), nullptr);
    EXPECT_EQ(doc.GetElementArray()->GetSize(), 0);
    EXPECT_NE(doc.GetDimensionArray(), nullptr);
    EXPECT_NE(doc.GetStitchArr(), nullptr);
    EXPECT_NE(doc.GetUnits(), nullptr);
    // Tags may repeat and come in any order; the last of each holds.
    ASSERT_EQ(LoadFromMemory(doc, Cat({kHeadFull, I32(304), I32(1), I32(300), I32(500), I32(304), I32(2),
                                       I32(250), I32(300), I32(400), I32(999)})),
              1);
    // Tag 304 came twice, with 1 and then 2, and the later value wins. Likewise the last id is
    // taken from the second entry, 400, and not from 500, although that is higher: 400 + 2 = 402.
    EXPECT_EQ(doc.GetHeaderValue(304), 2);
    EXPECT_EQ(doc.GetLastId(), 402);  // the size and picture lists took ids
    // A line array is read and thrown away.
    ASSERT_EQ(LoadFromMemory(doc, Cat({kHeadFull, I32(240), I32(240), I32(7), I16(0), I32(999), I32(999)})),
              1);
    // The two lines are the main axes, which are there whatever the stream's own line array held.
    EXPECT_EQ(doc.GetLineArray()->GetSize(), 2);
}

TEST(Document, AStreamOfADocumentWithoutArraysReadsBackWithoutThem)
{
    // CreateObjects is not called here, so the document has no arrays, and the stream holds little
    // more than the last id, a header value and the second text.
    CAllData doc;
    doc.SetLastId(150);
    doc.SetHeaderValue(304, 3);
    doc.SetText2(CGenString("second"));
    ASSERT_EQ(doc.GetElementArray(), nullptr);
    const Bytes bare = StoreToMemory(doc, false);
    CAllData back;
    CGenFileMem m;
    Fill(m, bare);
    ASSERT_EQ(m.Open(nullptr, 1), 1);
    // The caller opens the stream first, as for Load. This way of reading creates no arrays, so
    // nothing takes a new id and the last id stays at the stored 150.
    ASSERT_EQ(back.LoadWithoutArrays(m), 1);
    EXPECT_EQ(back.GetElementArray(), nullptr);
    EXPECT_EQ(back.GetDimensionArray(), nullptr);
    EXPECT_EQ(back.GetUnits(), nullptr);
    EXPECT_EQ(back.GetLastId(), 150);
    EXPECT_EQ(back.GetHeaderValue(304), 3);
    // Equal bytes also cover the second text, which has no check of its own here.
    EXPECT_EQ(StoreToMemory(back, false), bare);
    // Read with its arrays, the size list takes an id: another stream.
    CAllData full;
    ASSERT_EQ(LoadFromMemory(full, bare), 1);
    EXPECT_NE(StoreToMemory(full, false), bare);
    // A stream that does not read: 0, the document cleared, the reader's text told.
    CGenFileMem bad;
    Fill(bad, Cat({kHeadFull, I32(250), I32(500), I32(999)}));
    ASSERT_EQ(bad.Open(nullptr, 1), 1);
    // The document still holds what the first stream gave it, so this also shows that a failed
    // load does not leave old content behind.
    EXPECT_EQ(back.LoadWithoutArrays(bad), 0);
    EXPECT_EQ(back.GetElementArray(), nullptr);
    EXPECT_EQ(back.GetLoadError(), "Illegal file type");
}

TEST(Document, FailedLoadsClearTheDocumentAndTellWhy)
{
    CAllData src;
    BuildDocument(src);
    const Bytes good = StoreToMemory(src, false);
    // Drops the header of 12 bytes, a four-byte number and the version as an eight-byte double, so
    // that a sound body can be put behind a bad header.
    const Bytes body(good.begin() + 12, good.end());
    // One input with its expected end. The text is compared only when the result is 0, because
    // after a refused header no reader has run.
    struct Case {
        Bytes bytes;
        int result;  // -1: the header is refused
        const char* text;
    };
    // The first two rows pair the sound body with a wrong first number and with version 1.4, so
    // only the header can be the reason for refusal. The others have a good header and break off
    // or go wrong at different depths: an unknown tag, a piece cut short, a count of -3, a wrong
    // number in a record, and a stream that ends without its 999.
    const Case cases[] = {
        {Cat({I32(12345), F64(1.3), body}), -1, ""},
        {Cat({Head(false, 1.4), body}), -1, ""},
        {Cat({kHeadFull, I32(250), I32(500), I32(999)}), 0, "Illegal file type"},
        {Cat({kHeadFull, I32(160), I32(160), I16(1), I32(7)}), 0, "End object missing in object type"},
        {Cat({kHeadFull, I32(160), I32(160), I16(1), I32(7), I32(0), Str(""), Str(""), Str(""), Str(""),
              Str(""), I32(0), I32(0), I32(0), I32(0), I32(0), I32(500), Bytes(40, 0)}),
         0, "Geometry read error"},
        {Cat({kHeadFull, I32(160), I32(160), I16(-3), I32(999), I32(999)}), 0,
         "End object missing in object type"},
        {Cat({kHeadFull, I32(410), I32(410), I32(998), I16(0), I32(999), I32(999)}), 0,
         "Image Array read error"},
        {Cat({kHeadFull, I32(250)}), 0, "Illegal file type"},
    };
    for (const Case& c : cases) {
        CAllData doc;
        // Filled first, because a failed load into an empty document could not show that the old
        // content is removed.
        BuildDocument(doc);
        EXPECT_EQ(LoadFromMemory(doc, c.bytes), c.result);
        if (c.result < 0) {
            EXPECT_EQ(doc.GetElementArray()->GetSize(), 2);  // untouched
            continue;
        }
        EXPECT_EQ(doc.GetLoadError(), c.text);
        EXPECT_EQ(doc.GetElementArray(), nullptr);
        EXPECT_EQ(doc.GetDimensionArray(), nullptr);
        // The size list and the picture list still exist after the failure and are only emptied,
        // unlike the piece and dimension arrays, which are null.
        EXPECT_EQ(doc.GetSizeList()->GetSize(), 0);
        EXPECT_EQ(doc.GetImageArray()->GetSize(), 0);
        // The map must be empty too: an entry left in it would point to an object that was deleted
        // with its array.
        EXPECT_EQ(doc.GetMap().GetCount(), 0);
    }
    // Through files: a refused header leaves the document as it was.
    TempDir dir;
    const std::string path = dir.File("newer.dsn");
    WriteAll(path, Cat({Head(false, 1.5), body}));
    CAllData doc;
    BuildDocument(doc);
    double version = 0;
    // Load by path gives 0 for a refused header as well, so its result alone does not tell whether
    // the document was cleared. The -1 in the table above comes from the LoadFromMemory helper.
    EXPECT_EQ(doc.Load(path.c_str(), version), 0);
    EXPECT_EQ(doc.GetElementArray()->GetSize(), 2);
    // A path with no file behind it gives the same result, and the document stays as it was.
    EXPECT_EQ(doc.Load(dir.File("missing.dsn").c_str(), version), 0);
    EXPECT_EQ(doc.GetElementArray()->GetSize(), 2);
}

TEST(Document, EveryTruncationFailsCleanly)
{
    CAllData src;
    BuildDocument(src);
    for (bool compact : {false, true}) {
        const Bytes good = StoreToMemory(src, compact);
        // One document serves for the whole run of failures, so each load starts from what the
        // previous failure left. The complete stream is loaded into it at the end to show that it
        // still works.
        CAllData doc;
        // Starts at 12, just behind the header, since a shorter stream would be refused by Open
        // with -1. The last round leaves out a single byte, which cuts into the closing 999 and
        // must fail too.
        for (size_t n = 12; n < good.size(); ++n) {
            ASSERT_EQ(LoadFromMemory(doc, Bytes(good.begin(), good.begin() + n)), 0) << n;
            // Which text appears depends on the record the cut falls in, so any of the known ones
            // will do.
            ASSERT_EQ(LoadErrorTexts().count(doc.GetLoadError()), 1u) << n << " " << doc.GetLoadError();
            ASSERT_EQ(doc.GetElementArray(), nullptr) << n;
        }
        ASSERT_EQ(LoadFromMemory(doc, good), 1);
    }
}

TEST(Document, CopiesAreDeepAndConnectedToTheirOwnObjects)
{
    // Held by a pointer so that it can be destroyed in the middle of the test.
    auto src = std::make_unique<CAllData>();
    BuildDocument(*src);
    CAllData copy(src.get());
    CAllData assigned;
    assigned = src.get();
    // The copy made by construction and the one made by assignment must meet the same
    // expectations.
    for (CAllData* doc : {&copy, &assigned}) {
        CElement* a = doc->GetElementArray()->GetAt(0);
        CContour* outer = a->GetExtContour();
        EXPECT_NE(outer, src->GetElementArray()->GetAt(0)->GetExtContour());
        // From here on each check follows a reference from one part of the document to another and
        // expects it to end in the copy. One that still led to the source would have equal values,
        // so only comparing pointers shows the difference.
        EXPECT_EQ(doc->GetDimensionArray()->GetDimension(0)->GetFirstGeom(), outer->GetPoint(0));
        EXPECT_EQ(static_cast<CDartArray*>(a->GetObj(3))->GetDart(0)->GetLeg1(), outer->GetPoint(1));
        EXPECT_EQ(a->GetImage(), doc->GetImageArray()->GetAt(0));
        EXPECT_EQ(doc->GetStitchArr()->GetStitch(0)->GetAt(0)->GetStart(), outer->GetPoint(4));
        EXPECT_EQ(outer->GetPoint(4)->GetGradeArray()->GetSizeList(), doc->GetSizeList());
        EXPECT_GE(doc->GetLastId(), src->GetLastId());
        // Neither the path, the second text nor the header values travel.
        EXPECT_TRUE(doc->GetPath().IsEmpty());
        EXPECT_EQ(doc->GetHeaderValue(303), -1);
        EXPECT_EQ(doc->GetSimParams().GetInt(1), 5);
    }
    // Destroys the source before the copies are used again. Storing walks through the pieces,
    // dimensions and stitches, so a pointer left into the source would now lead to freed memory.
    src.reset();
    // The copy lives on without its source.
    CAllData back;
    ASSERT_EQ(LoadFromMemory(back, StoreToMemory(copy, false)), 1) << back.GetLoadError();
    EXPECT_EQ(back.GetElementArray()->GetSize(), 2);
    EXPECT_EQ(back.GetStitchArr()->GetStitch(0)->GetSize(), 2);
    // The copy holds all the source held but its path, second text and header values.
    CAllData restored;
    ASSERT_EQ(LoadFromMemory(restored, StoreToMemory(assigned, false)), 1);
    restored.SetText2("Spring");
    // A copied picture's times are cleared, so that its file is read again.
    ASSERT_EQ(restored.GetImageArray()->GetAt(0)->GetStatus().modifyTime, 0);
    restored.GetImageArray()->GetAt(0)->Status().modifyTime = 1700000000;
    // Puts back the last of what a copy leaves out, after the second text and the picture's time.
    // CheckDocument can then compare the rest with its usual expectations.
    for (int tag = 303; tag <= 306; ++tag)
        restored.SetHeaderValue(tag, tag - 300);
    CheckDocument(restored, false, restored.GetLastId());
}

TEST(Document, IdsRenumberAndKeepCounting)
{
    CAllData doc;
    BuildDocument(doc);
    doc.ResetIDs(500);
    CElement* a = doc.GetElementArray()->GetAt(0);
    // Numbering starts right after the given number, and the first piece receives the first id.
    EXPECT_EQ(a->GetID(), 501);
    EXPECT_EQ(doc.GetQRObjectById(501), a);
    // The main axes are exempt from renumbering: they keep their fixed ids and must still be found
    // under them.
    EXPECT_EQ(doc.GetQRObjectById(CLineArray::kMainHorizontalId), doc.GetLineArray()->GetHorizontal());
    EXPECT_GT(doc.GetLastId(), 501);
    // The renumbered document still round-trips with its references intact.
    CAllData back;
    ASSERT_EQ(LoadFromMemory(back, StoreToMemory(doc, false)), 1) << back.GetLoadError();
    CheckDocument(back, false, LoadedLastId(doc, false));

    const int last = doc.GetLastId();
    doc.Clear();
    // Clear keeps the id counter, so ids given later cannot repeat those used before. GetNextId
    // itself raises the counter by one, which is why the last check of this test expects last + 1
    // and neither 10 nor last.
    EXPECT_EQ(doc.GetNextId(), last + 1);
    EXPECT_EQ(doc.GetElementArray(), nullptr);
    doc.ResetIDs(10);  // nothing to number without pieces
    EXPECT_EQ(doc.GetLastId(), last + 1);
}

// A dimension added by its geometries' names joins the document as it would have been read:
// it keeps its geometries through a new connection, a curve with its contour.
TEST(Document, DimensionsAddedByNameStayConnected)
{
    CAllData doc;
    BuildDocument(doc);
    CElement* a = doc.GetElementArray()->GetAt(0);
    CContour* outer = a->GetExtContour();
    // The names start with capitals while some of the cases below use small letters, because
    // geometries are found by name whatever the case.
    outer->GetPoint(1)->SetName("Hem");
    outer->GetPoint(4)->SetName("Side");
    CDimensionArray* dims = doc.GetDimensionArray();
    struct Case {
        ObjectType type;
        const char* from;
        const char* to;
    };
    for (const Case& c :
         {Case{OBJ_DIMCURVE, "hem", "side"}, Case{OBJ_DIMX, "Hem", "Side"}, Case{OBJ_DIMXY, "side", "hem"}}) {
        SCOPED_TRACE(c.type);
        // AddDimByName puts a dimension of its own into the array. This one serves as a pattern
        // and still belongs to the test, so it is deleted at the end of the round.
        std::unique_ptr<CDimension> named(dims->CreateNewDimension(c.type, nullptr));
        named->SetFromName(c.from);
        named->SetToName(c.to);
        const int before = dims->GetSize();
        doc.AddDimByName(named.get());
        ASSERT_EQ(dims->GetSize(), before + 1);
        CDimension* made = dims->GetDimension(before);
        CGenString from(c.from), to(c.to);
        // The new dimension must carry the ids of the geometries and not just pointers, since the
        // connection made below starts again from the ids.
        EXPECT_EQ(made->GetFirstGeomId(), doc.GetElementArray()->GetGeomByName(from)->GetID());
        EXPECT_EQ(made->GetSecondGeomId(), doc.GetElementArray()->GetGeomByName(to)->GetID());
        // Numbers the document and connects the dimensions anew, as a load would. The count is
        // checked afterwards because a dimension whose geometries are not found does not stay in
        // the array.
        doc.SetAllIDs();
        dims->ConnectDimsToGeoms();
        ASSERT_EQ(dims->GetSize(), before + 1) << "the added dimension does not connect";
        if (c.type == OBJ_DIMCURVE) {
            // The length along the outline from point 1 to point 4, over (20, 0) and the notch.
            // The dimension can only know it if it found its contour again as well as its two end
            // points.
            EXPECT_EQ(static_cast<CDimCurve*>(made)->GetDimLength(), outer->Length(1, 4));
        }
    }
}

TEST(Document, DocumentWideOperations)
{
    CAllData doc;
    BuildDocument(doc);
    CElement* a = doc.GetElementArray()->GetAt(0);
    CElement* b = doc.GetElementArray()->GetAt(1);
    CDimensionArray* dims = doc.GetDimensionArray();
    EXPECT_EQ(doc.AnyDimOnElement(a), 1);
    EXPECT_EQ(doc.AnyDimOnElement(nullptr), 0);
    // Both ends of the first dimension lie on the front's outline, so that contour is the answer.
    // The dimension added below runs from one piece to the other and gives null.
    EXPECT_EQ(doc.IsDimOnOneContour(dims->GetDimension(0)), a->GetExtContour());

    // Adding a dimension by the names of its geometries.
    a->GetExtContour()->GetPoint(0)->SetName("P0");
    b->GetExtContour()->GetPoint(0)->SetName("Q0");
    CDimXY named;
    named.SetFromName("p0");
    named.SetToName("q0");
    named.SetOffset(1.5);
    doc.AddDimByName(&named);
    ASSERT_EQ(dims->GetSize(), 3);
    EXPECT_EQ(dims->GetDimension(2)->GetSecondGeom(), b->GetExtContour()->GetPoint(0));
    EXPECT_EQ(dims->GetDimension(2)->GetOffset(), 1.5);
    EXPECT_EQ(doc.IsDimOnOneContour(dims->GetDimension(2)), nullptr);

    b->SetSelected(1);
    // Two of the three dimensions go: "height", with both ends on the selected piece, and the new
    // one, with only its second end there. The result is 1 and not 2, so it tells that something
    // was removed and not how many.
    EXPECT_EQ(doc.RemoveDimsFromSelectedElements(0), 1);
    EXPECT_EQ(dims->GetSize(), 1);
    EXPECT_EQ(doc.RemoveDimsFromSelectedElements(0), 0);

    // A picture in use by another piece stays.
    CImageFile* picture = a->GetImage();
    EXPECT_EQ(doc.RemoveImageFile(b, picture), 0);
    // Called for the piece that uses the picture, it takes the picture from the piece and from the
    // document's list.
    EXPECT_EQ(doc.RemoveImageFile(a, picture), 1);
    EXPECT_EQ(a->GetImage(), nullptr);
    EXPECT_EQ(doc.GetImageArray()->GetSize(), 0);

    a->SetLocate(1);
    doc.ClearLocateMode();
    EXPECT_EQ(a->GetLocate(), 0);

    // A new base size moves the graded corner to its place in that size.
    CPointType* corner = a->GetExtContour()->GetPoint(4);
    doc.ChangeBaseSize(doc.GetSizeList()->GetAt(2));
    EXPECT_EQ(doc.GetSizeList()->GetBaseSize(), doc.GetSizeList()->GetAt(2));
    // The corner was (20, 30) in size M, and the step for size L is (1, 2), so it moves to (21,
    // 32). The outline's own coordinates change with the base size.
    EXPECT_DOUBLE_EQ(corner->x, 21);
    EXPECT_DOUBLE_EQ(corner->y, 32);

    doc.DeleteGrading();
    // The corner itself remains, and only its grading is gone. The pointer taken before the change
    // of size is still good because the point was changed in place.
    EXPECT_EQ(corner->GetGradeArray(), nullptr);
    EXPECT_EQ(doc.GetSizeList()->GetSize(), 0);

    CContour* seam = AddContour(*a, OBJ_CONTOUR_SEAM, {{-1, -1}, {21, -1}, {21, 31}});
    // The seam contour was added after the piece had been mapped, so the piece is mapped again to
    // make the seam known under its id.
    doc.AddElementToMap(a);
    // The id is kept in a variable because the seam must not be touched once DeleteSeams has
    // removed it.
    const int seamId = seam->GetID();
    doc.DeleteSeams();
    EXPECT_EQ(a->GetFirstObject(OBJ_CONTOUR_SEAM), nullptr);
    EXPECT_EQ(doc.GetQRObjectById(seamId), nullptr);
}

// Inputs found by the load fuzzer (fuzz/), one for each way a load ends: the name
// tells the reader's text, "ok" a stream that loads and "header" a refused header;
// anything after "--" tells inputs with the same ending apart.
TEST(Document, FuzzFindingsLoadOrFailCleanly)
{
    const std::filesystem::path dir = SourceFolder("datrix/tests/fixtures");
    int seen = 0;
    // The order of a directory listing is not specified, so each file is judged by its own name
    // and with a new document.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("fuzz-", 0) != 0)
            continue;
        ++seen;
        SCOPED_TRACE(name);
        // The text between "fuzz-" and "--". For "fuzz-ok--2" the mark is found at 7, so 7 - 5 = 2
        // characters are taken: "ok". Without a "--" the count becomes huge and substr stops at
        // the end of the name.
        const std::string expected = name.substr(5, name.find("--") - 5);
        CAllData doc;
        const int result = LoadFromMemory(doc, ReadAll(entry.path().string()));
        if (expected == "header") {
            EXPECT_EQ(result, -1);
            continue;
        }
        if (expected == "ok") {
            ASSERT_EQ(result, 1) << doc.GetLoadError();
            // A stream that loads must also give a document that can be stored and read again in
            // both formats, however odd its content.
            for (bool compact : {false, true}) {
                CAllData again;
                EXPECT_EQ(LoadFromMemory(again, StoreToMemory(doc, compact)), 1);
            }
            continue;
        }
        ASSERT_EQ(result, 0);
        // Turned into the form used in file names: "Geometry read error" becomes
        // "geometry-read-error". The cast to unsigned char in the loop is needed because tolower
        // is undefined for negative values other than EOF.
        std::string text = doc.GetLoadError();
        for (char& c : text)
            c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text, expected);
        EXPECT_EQ(doc.GetElementArray(), nullptr);
        EXPECT_EQ(doc.GetMap().GetCount(), 0);
    }
    // Without this check an empty folder, or one whose files no longer match the prefix, would let
    // the test pass without having loaded anything.
    EXPECT_GT(seen, 0);
}

// The seeds of the load fuzzer (fuzz/corpus/alldata_load/): real documents in both
// formats that hold dimensions with their expressions and variables, stitches and a
// JPEG picture, so that fuzzing starts from every record kind. To write them afresh:
//   cd build && VELMORA_WRITE_FUZZ_SEEDS=../fuzz/corpus/alldata_load
//       datrix/datrix_tests --gtest_filter=Document.FuzzSeedsLoadAndHoldEveryRecordKind
TEST(Document, FuzzSeedsLoadAndHoldEveryRecordKind)
{
    // What a seed is built from and what it must hold. The build function is used only when seeds
    // are written; the expectations apply to the stored file in any case.
    struct Seed {
        const char* name;
        void (*build)(CAllData&);
        bool compact;
        size_t dimensionKinds;  // the compact format stores no dimensions
        bool picture;
    };
    const Seed seeds[] = {
        {"document-full.dsn", BuildDocument, false, 2, true},
        {"document-compact.dsn", BuildDocument, true, 0, true},
        {"dimensions-full.dsn", BuildDimensionDocument, false, 7, false},
    };
    // Null when the variable is not set, and then the test only reads the seeds in the source
    // folder.
    const char* out = std::getenv("VELMORA_WRITE_FUZZ_SEEDS");
    const std::filesystem::path dir = SourceFolder("fuzz/corpus/alldata_load");
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        // Writes to the folder named by the variable, while the load below reads from the source
        // folder. Only when both are the same folder, as in the command above, are the new files
        // the ones tested.
        if (out) {
            CAllData doc;
            seed.build(doc);
            WriteAll((std::filesystem::path(out) / seed.name).string(), StoreToMemory(doc, seed.compact));
        }
        CAllData doc;
        ASSERT_EQ(LoadFromMemory(doc, ReadAll((dir / seed.name).string())), 1) << doc.GetLoadError();
        EXPECT_GT(doc.GetElementArray()->GetSize(), 0);
        EXPECT_GT(doc.GetStitchArr()->GetSize(), 0);
        EXPECT_EQ(doc.GetImageArray()->GetSize() > 0, seed.picture);
        // A set, because the number of distinct kinds is wanted and not the number of dimensions.
        std::set<ObjectType> kinds;
        if (CDimensionArray* dims = doc.GetDimensionArray()) {
            for (int i = 0; i < dims->GetSize(); ++i)
                kinds.insert(dims->GetDimension(i)->GetType());
            EXPECT_EQ(dims->GetVariableArray()->GetSize() > 0, seed.dimensionKinds > 0);
        }
        EXPECT_EQ(kinds.size(), seed.dimensionKinds);
    }
}

TEST(Document, PointsReadAlikeAcrossFileBlocksAndFromMemory)
{
    // Enough points for their records to straddle the file stream's blocks: a record
    // cut by a block boundary is read field by field, the others in one step, to the
    // same points, in both formats (named points too: a full record with a name is
    // read in two steps around it, one without in one), and in the full one their
    // grade arrays' steps.
    CAllData doc;
    doc.CreateObjects();
    constexpr int kSizes = 3;
    for (int s = 0; s < kSizes; ++s)
        doc.GetSizeList()->AddSize(CGenString("S"), 0, 0, 1);
    // The base size is fixed before the grade arrays are made from the list below.
    doc.GetSizeList()->SetBaseSize(doc.GetSizeList()->GetAt(1));
    CElement* piece = doc.GetElementArray()->AddNewElem();
    auto* outer = static_cast<CContour*>(piece->CreateGeomArray(OBJ_CONTOUR_OUTER));
    outer->SetClosed(1);
    constexpr int kPoints = 5000;
    for (int i = 0; i < kPoints; ++i) {
        // The fields repeat in cycles of different lengths (7, 3, 4, 8, 5, 11, 13 and so on), so
        // neighbouring points differ and a reader that swaps two fields or slips by one record is
        // caught. The coordinates are mostly values a float cannot hold exactly.
        CPointInfo p(0.37 * i, 1000.0 / (i + 1));
        p.z = 0.5 * (i % 7);
        p.SetCurvePoint(i % 3 != 0);
        p.SetGradePoint(i % 4 == 0);
        p.SetGrade(i % 8 == 0);
        p.SetFixed(i % 5);
        p.SetSeamValue(0.1 * (i % 11));
        p.SetSecondValue(-0.25 * (i % 13));
        p.SetSeamCode(100 + i % 3);
        p.SetNotchReal1(1.5 * (i % 17));
        p.SetNotchInt1(i % 19);
        p.SetNotchInt2(-(i % 23));
        p.SetNotchReal2(2.5 * (i % 29));
        // Names of one to five letters on every ninth point, for example four for point 18 (18 % 5
        // + 1). The varying lengths shift the records that follow, so block boundaries cut them at
        // different places.
        if (i % 9 == 0)
            p.SetName(CGenString(std::string(static_cast<size_t>(i % 5 + 1), 'n').c_str()));
        CPointType* q = outer->AddPoint(&p);
        // The same points that were marked as grade points above. For point 4 the step of the
        // third size is (0.04 + 2, -0.12 - 2) = (2.04, -2.12).
        if (i % 4 == 0) {
            auto* g = new CGradeArray(doc.GetSizeList());
            for (int s = 0; s < kSizes; ++s) {
                g->Val(s)->Dx(0.01 * i + s);
                g->Val(s)->Dy(-0.03 * i - s);
            }
            q->SetGradeArray(g);
        }
    }
    doc.AddElementToMap(piece);
    for (const bool compact : {true, false}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        // What a coordinate looks like after a round trip: the compact format keeps it as a float,
        // the full one as the whole double. Narrowing the expected value in the same way allows an
        // exact comparison in both.
        const auto stored = [&](double v) {
            return compact ? static_cast<double>(static_cast<float>(v)) : v;
        };
        // Turns a null name into an empty text, because building a std::string from a null pointer
        // is undefined. It also treats the two alike, so the difference gets a check of its own
        // below.
        const auto text = [](const CGenString& t) {
            const char* c = t;
            return std::string(c ? c : "");
        };
        TempDir dir;
        const std::string path = dir.File("many-points.dsn");
        ASSERT_NO_FATAL_FAILURE(StoreToFile(doc, path, compact));
        CAllData fromFile, fromMemory;
        double version = 0;
        ASSERT_EQ(fromFile.Load(path.c_str(), version), 1) << fromFile.GetLoadError();
        // Reads the bytes of the same file, so the two documents can only differ through the way
        // the stream hands out its data.
        ASSERT_EQ(LoadFromMemory(fromMemory, ReadAll(path)), 1) << fromMemory.GetLoadError();
        for (CAllData* back : {&fromFile, &fromMemory}) {
            CContour* c = Contour(back->GetElementArray()->GetAt(0), 0);
            ASSERT_EQ(c->GetSize(), kPoints);
            for (int i = 0; i < kPoints; ++i) {
                CPointInfo* src = outer->GetP(i);
                CPointInfo* p = c->GetP(i);
                ASSERT_EQ(p->x, stored(src->x)) << i;
                ASSERT_EQ(p->y, stored(src->y)) << i;
                ASSERT_EQ(p->GetID(), src->GetID()) << i;
                ASSERT_EQ(p->GetFixed(), src->GetFixed()) << i;
                // Flags are compared as true or false, since the stored form need not keep which
                // nonzero number was set.
                ASSERT_EQ(p->GetCurvePoint() != 0, src->GetCurvePoint() != 0) << i;
                ASSERT_EQ(p->GetGradePoint() != 0, src->GetGradePoint() != 0) << i;
                ASSERT_EQ(p->GetGradeOff() != 0, src->GetGradeOff() != 0) << i;
                ASSERT_EQ(p->GetContourIndex(), i);
                if (compact)
                    continue;  // the compact form keeps no grading
                // The load grades the other points from these.
                if (src->IsGrade()) {
                    const CGradeArray* g = p->GetGradeArray();
                    ASSERT_NE(g, nullptr) << i;
                    ASSERT_EQ(g->GetSize(), kSizes) << i;
                    for (int s = 0; s < kSizes; ++s) {
                        // The steps are compared exactly: they are read as stored and not
                        // computed.
                        ASSERT_EQ(g->Val(s)->Dx(), src->GetGradeArray()->Val(s)->Dx()) << i;
                        ASSERT_EQ(g->Val(s)->Dy(), src->GetGradeArray()->Val(s)->Dy()) << i;
                    }
                }
                ASSERT_EQ(p->z, src->z) << i;
                ASSERT_EQ(text(p->GetName()), text(src->GetName())) << i;
                // An unnamed point's name reads as an empty text, never as none.
                ASSERT_NE(static_cast<char*>(p->GetName()), nullptr) << i;
                ASSERT_EQ(p->GetSeamValue(), src->GetSeamValue()) << i;
                ASSERT_EQ(p->GetSecondValue(), src->GetSecondValue()) << i;
                ASSERT_EQ(p->GetSeamCode(), src->GetSeamCode()) << i;
                ASSERT_EQ(p->GetNotchReal1(), src->GetNotchReal1()) << i;
                ASSERT_EQ(p->GetNotchInt1(), src->GetNotchInt1()) << i;
                ASSERT_EQ(p->GetNotchInt2(), src->GetNotchInt2()) << i;
                ASSERT_EQ(p->GetNotchReal2(), src->GetNotchReal2()) << i;
            }
        }
    }
}

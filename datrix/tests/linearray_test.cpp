#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GeomTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "datrix/LineArray.h"

namespace {

CPointType P(double x, double y, double z = 0) { return CPointType(x, y, z); }

CLine* NewLine(double x1, double y1, double x2, double y2, int infinite = 0)
{
    return new CLine(P(x1, y1), P(x2, y2), infinite, 0);
}

void ExpectPoint(const CPointType& p, double x, double y, double tol = 1e-12)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// A point's geometry record: not fixed, no grade groups, end tag, body (compact drops z).
Bytes PointRec(bool compact, double x, double y, double z)
{
    Bytes b = Cat({I32(0), I32(999), Dbl(compact, x), Dbl(compact, y)});
    return compact ? b : Cat({b, F64(z)});
}

struct LineFields {
    int fixed;
    double bx, by, bz, dx, dy, dz;
    int infinite, type;
    std::string name;
    int id, aux;
};

// A line's geometry record: fixed flag, end of grade groups, then the line body.
Bytes LineRec(bool compact, const LineFields& l)
{
    return Cat({I32(l.fixed), I32(999), PointRec(compact, l.bx, l.by, l.bz),
                PointRec(compact, l.dx, l.dy, l.dz), I32(l.infinite), I32(l.type), Str(l.name), I32(l.id),
                I32(111), I32(l.aux), I32(999)});
}

const LineFields kHorizontalAxis = {1, 0, 0, 0, 1, 0, 0, 1, 10, "", 10, -1};
const LineFields kVerticalAxis = {1, 0, 0, 0, 0, 1, 0, 1, 20, "", 11, -1};
// Every value is exact in a float.
const LineFields kUserLine = {0, 2.5, -1, 0.5, 4, 3, 0, 0, 30, "L1", 105, 7};

// The array record: type, id, int16 count, each line's geometry record with no
// object type before it, end tag.
Bytes ArrayRec(bool compact)
{
    return Cat({I32(240), I32(104), I16(3), LineRec(compact, kHorizontalAxis),
                LineRec(compact, kVerticalAxis), LineRec(compact, kUserLine), I32(999)});
}

// The axes and the user line, as the fixture holds them.
void FillSample(CLineArray& lines)
{
    lines.CreateMainAxisLines();
    CLine* user = new CLine(P(2.5, -1, 0.5), P(6.5, 2, 0.5), 0, 0);
    user->SetName(CGenString("L1"));
    user->SetID(105);
    user->SetAuxValue(7);
    lines.Add(user);
    lines.SetID(104);
}

void ExpectSample(CLineArray& lines, bool compact)
{
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines.GetID(), 104);
    EXPECT_EQ(lines.GetHorizontal(), lines.GetLine(0));
    EXPECT_EQ(lines.GetVertical(), lines.GetLine(1));
    const int ids[] = {10, 11, 105};
    const LINE_TYPE types[] = {LINE_HORIZONTAL, LINE_VERTICAL, LINE_OBLIQUE};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        CLine* line = lines[i];
        EXPECT_EQ(line->GetID(), ids[i]);
        EXPECT_EQ(line->GetIndex(), i);
        EXPECT_EQ(line->GetLineType(), types[i]);
        EXPECT_EQ(line->GetFixed(), i < 2 ? 1 : 0);
        EXPECT_EQ(line->IsInfinite(), i < 2 ? 1 : 0);
    }
    CLine* user = lines[2];
    EXPECT_STREQ(user->GetName(), "L1");
    EXPECT_EQ(user->GetAuxValue(), 7);
    ExpectPoint(user->GetBasePoint(), 2.5, -1);
    ExpectPoint(user->GetEndPoint(), 6.5, 2);
    EXPECT_EQ(user->GetBasePoint().z, compact ? 0.0 : 0.5);
    EXPECT_DOUBLE_EQ(user->GetDerivative(), 0.75);
    EXPECT_EQ(lines.GetVertical()->GetDerivative(), 1e11);
}

std::string LoadError(const Bytes& record, CLineArray& lines, bool compact = false)
{
    ReadStream in(compact, record);
    return ErrorText([&] { *in >> lines; });
}

}  // namespace

TEST(LineArray, RecordBytesAndRoundTripInBothFormats)
{
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "full");
        CLineArray lines;
        FillSample(lines);
        EXPECT_EQ(lines.GetType(), OBJ_LINEARRAY);
        const Bytes record = ArrayRec(compact);
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << lines; }), record);

        ReadStream in(compact, record);
        CLineArray back;
        *in >> back;
        EXPECT_FALSE((*in).Failed());
        EXPECT_EQ(in.Left(), 0u);
        ExpectSample(back, compact);
        // What was read writes the same bytes again.
        EXPECT_EQ(Written(compact, [&](CGenFile& f) { f << back; }), record);
    }
}

TEST(LineArray, EmptyRecordTakesItsId)
{
    CLineArray lines;
    lines.CreateMainAxisLines();
    ReadStream in(false, Cat({I32(240), I32(77), I16(0), I32(999)}));
    *in >> lines;
    EXPECT_EQ(lines.GetSize(), 0);
    EXPECT_EQ(lines.GetID(), 77);
    EXPECT_EQ(lines.GetHorizontal(), nullptr);
    EXPECT_EQ(lines.GetVertical(), nullptr);
    EXPECT_EQ(Written(false, [&](CGenFile& f) { f << lines; }), Cat({I32(240), I32(77), I16(0), I32(999)}));
}

TEST(LineArray, DamagedRecordsFailWithTheirTexts)
{
    const Bytes good = ArrayRec(false);
    const size_t itemsAt = 10;  // type, id, count
    const size_t axisSize = LineRec(false, kHorizontalAxis).size();
    const size_t userAt = itemsAt + 2 * axisSize;
    const size_t userSize = LineRec(false, kUserLine).size();

    Bytes unknownTag = good;  // 111 after the user line's id becomes 112
    unknownTag[userAt + userSize - 12] = 112;
    Bytes noEnd = good;
    noEnd[good.size() - 4] = 0xE6;  // 999 -> 998
    // Items written as the other geometry arrays write them, with their type first.
    const Bytes typed = Cat({I32(240), I32(104), I16(1), I32(30), LineRec(false, kUserLine), I32(999)});
    struct Case {
        const char* name;
        Bytes record;
        const char* text;
    };
    const Case cases[] = {
        {"unknown tag after a line's id", unknownTag, "Line Read Error"},
        {"cut after the user line's id", Prefix(good, userAt + userSize - 12), "Line Read Error"},
        {"cut inside the user line's direction", Prefix(good, userAt + 8 + 32 + 10), "Geometry read error"},
        {"end tag missing", noEnd, "End object missing in object type"},
        {"cut before the end tag", Prefix(good, good.size() - 4), "End object missing in object type"},
        {"count beyond what is left", Prefix(good, itemsAt + axisSize), "End object missing in object type"},
        {"object type before the item", typed, "Geometry read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLineArray lines;
        EXPECT_EQ(LoadError(c.record, lines), c.text);
    }

    // Lines read before the failure stay in the array, the axes among them.
    CLineArray partial;
    EXPECT_EQ(LoadError(unknownTag, partial), "Line Read Error");
    ASSERT_EQ(partial.GetSize(), 3);
    EXPECT_EQ(partial.GetHorizontal(), partial.GetLine(0));
    EXPECT_EQ(partial.GetVertical(), partial.GetLine(1));

    // Every cut, in both formats, fails with a known text and never reads past the end.
    const std::set<std::string> texts = {"Line Read Error", "Geometry read error",
                                         "End object missing in object type", kStreamEndText};
    for (bool compact : {false, true}) {
        const Bytes record = ArrayRec(compact);
        for (size_t cut = 0; cut < record.size(); ++cut) {
            CLineArray lines;
            const std::string text = LoadError(Prefix(record, cut), lines, compact);
            EXPECT_EQ(texts.count(text), 1u) << "cut at " << cut << ": \"" << text << "\"";
        }
    }
}

TEST(LineArray, MainAxes)
{
    CAllData doc;
    CLineArray lines;
    lines.SetDataPtr(&doc);
    lines.Add(NewLine(0, 0, 1, 1));
    lines[0]->SetID(300);
    doc.AddQRObjectToMap(lines[0]);

    EXPECT_EQ(lines.CreateMainAxisLines(), 1);
    ASSERT_EQ(lines.GetSize(), 2);  // the earlier line is gone, and out of the map
    EXPECT_EQ(doc.GetQRObjectById(300), nullptr);
    CLine* h = lines.GetHorizontal();
    CLine* v = lines.GetVertical();
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h, lines[0]);
    EXPECT_EQ(v, lines[1]);

    struct Axis {
        CLine* line;
        int id, index;
        LINE_TYPE type;
        double dx, dy, slope;
    };
    const Axis axes[] = {{h, 10, 0, LINE_HORIZONTAL, 1, 0, 0}, {v, 11, 1, LINE_VERTICAL, 0, 1, 1e11}};
    for (const Axis& a : axes) {
        SCOPED_TRACE(a.id);
        EXPECT_EQ(a.line->GetID(), a.id);
        EXPECT_EQ(a.line->GetIndex(), a.index);
        EXPECT_EQ(a.line->GetLineType(), a.type);
        EXPECT_EQ(a.line->GetFixed(), 1);
        EXPECT_EQ(a.line->IsInfinite(), 1);
        ExpectPoint(a.line->GetBasePoint(), 0, 0);
        ExpectPoint(a.line->GetDirection(), a.dx, a.dy);
        EXPECT_EQ(a.line->GetDerivative(), a.slope);
        EXPECT_EQ(doc.GetQRObjectById(a.id), a.line);
        EXPECT_EQ(a.line->GetDataPtr(), &doc);
    }
    // They meet at the origin.
    CPointType at(9, 9, 0);
    EXPECT_EQ(h->IntersectLine(*v, at), 1);
    ExpectPoint(at, 0, 0);
    EXPECT_EQ(lines.IntersectLine(h, 0), v);

    // Made again, the new axes replace the old ones in the map.
    lines.CreateMainAxisLines();
    EXPECT_EQ(doc.GetQRObjectById(10), lines.GetHorizontal());
    EXPECT_EQ(doc.GetQRObjectById(11), lines.GetVertical());
    EXPECT_EQ(lines.GetSize(), 2);

    // Without a document the axes are made all the same.
    CLineArray loose;
    EXPECT_EQ(loose.CreateMainAxisLines(), 1);
    EXPECT_EQ(loose.GetVertical()->GetID(), 11);
}

TEST(LineArray, LoadReplacesTheAxesInTheMap)
{
    CAllData doc;
    CLineArray lines;
    lines.SetDataPtr(&doc);
    lines.CreateMainAxisLines();  // as a new document does before it loads
    ReadStream in(false, ArrayRec(false));
    *in >> lines;
    ExpectSample(lines, false);
    // The old axes left the map, so the loaded ones can take their ids.
    EXPECT_EQ(doc.GetQRObjectById(10), nullptr);
    lines.SetDataPtr(&doc);
    lines.SetAllIDs();
    EXPECT_EQ(doc.GetQRObjectById(10), lines.GetHorizontal());
    EXPECT_EQ(doc.GetQRObjectById(11), lines.GetVertical());
    EXPECT_EQ(doc.GetQRObjectById(105), lines[2]);
    EXPECT_EQ(doc.GetQRObjectById(104), &lines);
}

TEST(LineArray, HitSearch)
{
    CLineArray lines;
    lines.CreateMainAxisLines();          // 0: y = 0, 1: x = 0
    lines.Add(NewLine(0, 2, 10, 2));      // 2: limited, y = 2 for x in (0, 10]
    lines.Add(NewLine(5, 0, 5, 4));       // 3: limited, x = 5 for y in (0, 4]
    lines.Add(NewLine(20, 0, 24, 4, 1));  // 4: unbounded, y = x - 20
    struct Case {
        const char* name;
        CPointType p;
        double distance;
        int skip;  // index of the line to skip, or -1
        int hit;   // index of the line found, or -1
        double nearest, fx, fy;
    };
    const Case cases[] = {
        {"nearest of several", P(3, 1.5), 1, -1, 2, 0.5, 3, 2},
        {"vertical limited line", P(5.25, 3), 1, -1, 3, 0.25, 5, 3},
        {"outside the segment's limits", P(12, 2.25), 1, -1, -1, 1, 0, 0},
        {"the axis when the segment is skipped", P(3, 0.75), 1, 2, 0, 0.75, 3, 0},
        {"the segment beats the axis", P(3, 1.25), 2, -1, 2, 0.75, 3, 2},
        {"oblique line", P(22, 3), 2, -1, 4, 0.7071067811865476, 22.5, 2.5},
        {"nothing close enough", P(14, 7), 1, -1, -1, 1, 0, 0},
        {"a tie keeps the first", P(2.5, 1), 1.5, -1, 0, 1, 2.5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double distance = c.distance;
        CPointType foot(-7, -7, 0);
        CGeometry* skip = c.skip >= 0 ? lines[c.skip] : nullptr;
        CLine* hit = lines.TestHitLine(c.p, foot, distance, skip);
        EXPECT_EQ(hit, c.hit >= 0 ? lines[c.hit] : nullptr);
        EXPECT_NEAR(distance, c.nearest, 1e-12);
        if (c.hit >= 0)
            ExpectPoint(foot, c.fx, c.fy);
        else
            ExpectPoint(foot, -7, -7, 0);  // untouched
    }
}

TEST(LineArray, IntersectionSearch)
{
    CLineArray lines;
    lines.CreateMainAxisLines();          // 0: y = 0, 1: x = 0
    lines.Add(NewLine(0, 3, 10, 3, 1));   // 2: y = 3
    lines.Add(NewLine(4, 1, 4, 2));       // 3: limited, x = 4 for y in (1, 2]
    lines.Add(NewLine(-1, -1, 1, 1, 1));  // 4: y = x
    CLine horizontal(P(-5, 1.5), P(5, 1.5), 1, 0);
    CLine vertical(P(4, -9), P(4, 9), 0, 0);
    struct Case {
        const char* name;
        CLine* line;
        int from;
        int found;  // index, or -1
    };
    const Case cases[] = {
        {"from the start", &horizontal, 0, 1},          {"from past a hit", &horizontal, 2, 3},
        {"parallel lines skipped", &vertical, 1, 2},    {"a negative start counts from 0", &vertical, -3, 0},
        {"past the end", &horizontal, 5, -1},           {"no line given", nullptr, 0, -1},
        {"the limited line is missed", lines[2], 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines.IntersectLine(c.line, c.from), c.found >= 0 ? lines[c.found] : nullptr);
    }
}

TEST(LineArray, CopiesAreDeepAndKeepTheAxes)
{
    CAllData doc;
    auto source = std::make_unique<CLineArray>();
    source->SetDataPtr(&doc);
    FillSample(*source);
    source->SetAllIDs();

    CLineArray copy(source.get());
    CLineArray constructed(*source);
    CLineArray assigned;
    assigned.Add(NewLine(0, 0, 1, 0));
    assigned = *source;
    CLineArray viaBase;
    static_cast<CGeometryArray&>(viaBase) = *source;  // the base copy uses this array's factory
    for (CLineArray* c : {&copy, &constructed, &assigned}) {
        ExpectSample(*c, false);
        EXPECT_NE(c->GetLine(2), source->GetLine(2));
        EXPECT_NE(c->GetHorizontal(), source->GetHorizontal());
        EXPECT_EQ(c->GetDataPtr(), &doc);
    }
    ASSERT_EQ(viaBase.GetSize(), 3);
    EXPECT_STREQ(viaBase[2]->GetName(), "L1");
    EXPECT_EQ(viaBase[2]->GetID(), 105);
    EXPECT_EQ(viaBase.GetHorizontal(), nullptr);

    // The copies leave the source's lines in the map and outlive it.
    assigned = copy;
    EXPECT_EQ(doc.GetQRObjectById(105), source->GetLine(2));
    source.reset();
    ExpectSample(copy, false);
}

TEST(LineArray, DeletingLines)
{
    CAllData doc;
    CLineArray lines;
    lines.SetDataPtr(&doc);
    lines.CreateMainAxisLines();
    lines.Add(NewLine(0, 1, 5, 1));
    lines.Add(NewLine(0, 2, 5, 2));
    lines.SetAllIDs();
    const int id2 = lines[2]->GetID();
    const int id3 = lines[3]->GetID();

    // A selected axis goes with the selection, and its pointer with it.
    lines.GetHorizontal()->SetSelected(1);
    lines[2]->SetSelected(1);
    EXPECT_EQ(lines.DeleteSelection(&doc), 1);
    ASSERT_EQ(lines.GetSize(), 2);
    EXPECT_EQ(lines.GetHorizontal(), nullptr);
    EXPECT_EQ(lines.GetVertical(), lines[0]);
    EXPECT_EQ(lines[1]->GetIndex(), 1);
    EXPECT_EQ(doc.GetQRObjectById(id2), nullptr);
    EXPECT_EQ(lines.DeleteSelection(&doc), 0);

    // By id: the line leaves the array as well as the map.
    EXPECT_EQ(lines.DeleteGeometry(11, &doc), 1);
    EXPECT_EQ(lines.GetVertical(), nullptr);
    ASSERT_EQ(lines.GetSize(), 1);
    EXPECT_EQ(lines[0]->GetID(), id3);
    EXPECT_EQ(lines.DeleteGeometry(11, &doc), 0);
    EXPECT_EQ(lines.DeleteGeometry(lines.GetID(), &doc), 0);  // never the array itself

    // A view that does not own its lines leaves them alive and mapped.
    CLine* kept = lines[0];
    CLineArray view;
    view.SetDataPtr(&doc);
    view.SetAutoDelete(0);
    view.Add(kept);
    view.DeleteAll();
    EXPECT_EQ(view.GetSize(), 0);
    EXPECT_EQ(doc.GetQRObjectById(id3), kept);

    lines.DeleteAll();
    EXPECT_EQ(lines.GetSize(), 0);
    EXPECT_EQ(doc.GetQRObjectById(id3), nullptr);
}

TEST(LineArray, ExtentAndMovement)
{
    CLineArray lines;
    EXPECT_EQ(lines.GetMinMax().Width(), 0);
    lines.Add(NewLine(4, 3, 1, 1));  // drawn towards smaller x and y
    lines.Add(NewLine(2, 5, 3, 2));
    CDblRect r = lines.GetMinMax();
    EXPECT_EQ(r.xmin, 1);
    EXPECT_EQ(r.ymin, 1);
    EXPECT_EQ(r.xmax, 4);
    EXPECT_EQ(r.ymax, 5);

    CDblRect grown(0, 0, 2, 2);
    lines.InflateMinMaxRect(grown);
    EXPECT_EQ(grown.xmin, 0);
    EXPECT_EQ(grown.xmax, 4);
    EXPECT_EQ(grown.ymax, 5);

    lines.Move(P(10, -1));
    ExpectPoint(lines[0]->GetBasePoint(), 14, 2);
    ExpectPoint(lines[0]->GetEndPoint(), 11, 0);

    CTransformT t;
    t.Translate(CVectorT(-10, 1, 0, 0));
    lines.Transform(t);
    ExpectPoint(lines[1]->GetBasePoint(), 2, 5);
    ExpectPoint(lines[1]->GetEndPoint(), 3, 2);
    lines.MoveToDCM();
    ExpectPoint(lines[1]->GetBasePoint(), 2, 5);
}

TEST(LineArray, FactoryIdsAndSolverNodes)
{
    CAllData doc;  // outlives the array, whose lines leave its map
    CLineArray lines;
    // The factory makes lines whatever type it is asked for; a line source is copied.
    CGeometry* blank = lines.CreateNewGeometry(nullptr, OBJ_DART);
    EXPECT_EQ(blank->GetType(), OBJ_LINE);
    CLine source(P(1, 1), P(2, 3), 0, 1);
    source.SetID(500);
    CGeometry* copied = lines.CreateNewGeometry(&source, OBJ_BASE);
    EXPECT_EQ(copied->GetID(), 500);
    ExpectPoint(static_cast<CLine*>(copied)->GetEndPoint(), 2, 3);
    lines.Add(blank);
    lines.Add(copied);
    EXPECT_EQ(lines[1]->GetIndex(), 1);
    double within = 1;
    EXPECT_EQ(lines.FindGeometryByDist(P(1, 1), within, nullptr, 0), nullptr);

    auto* node = reinterpret_cast<g_node*>(&source);
    lines[0]->SetGNode(node);
    lines[1]->SetGNode(node);
    lines.ClearGnodePointers();
    EXPECT_EQ(lines[0]->GetGNode(), nullptr);
    EXPECT_EQ(lines[1]->GetGNode(), nullptr);

    // Unmapped lines and the array receive the document's next ids.
    lines.SetDataPtr(&doc);
    lines.SetAllIDs();
    EXPECT_EQ(lines[0]->GetID(), 101);
    EXPECT_EQ(lines.GetID(), 102);
    EXPECT_EQ(doc.GetQRObjectById(500), lines[1]);
    lines.ResetIDs();
    EXPECT_EQ(lines[1]->GetID(), -1);
}

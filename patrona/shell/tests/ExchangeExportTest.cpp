// The exchange export written through the plot library's export job and read back by
// ezdxf: one block per piece and size with its names, boundary, turn points and rule
// references; the grade rule table's rows give every size's position; a half piece is
// closed by its mirror line in every size's block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "patrona/commands/ExchangeExport.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/geomops/HalfPiece.h"
#include "patrona/grading/LengthUnits.h"
#include "patrona/internals/ButtonSpecial.h"
#include "patrona/internals/InternalLine.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/SeamBuilder.h"
#include "patrona/piece/EqualSegments.h"
#include "patrona/shell/ExchangeExportCommands.h"
#include "patrona/testing/CommandOutput.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "patrona/testing/RecordingOutput.h"
#include "platform/fileio.h"
#include "platform/profile.h"
#include "plotter/export/ExportJob.h"

namespace {

// Per block: its texts, polylines, lines and points with their layers, in file units.
// A polyline's vertices carry their flags (8: a curve point) and the polyline whether it is
// closed; a drawing without blocks gives its entities as one block. Then the drawing unit
// and the layers named by entities that the layer table lacks.
constexpr const char* kReadScript = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
tabled = set(l.dxf.name for l in doc.layers)
print("errors", len(doc.audit().errors))
def xy(p): return "%.3f,%.3f" % (p[0], p[1])
spaces = [b for b in doc.blocks if not b.name.startswith("*")]
if not spaces: spaces.append(doc.modelspace())
used = set()
for b in spaces:
    print("block", b.name)
    for e in b:
        t, layer = e.dxftype(), e.dxf.layer
        used.add(layer)
        if t == "TEXT": print("text", layer, xy(e.dxf.insert), e.dxf.text)
        elif t == "POLYLINE": print("poly", layer, ";".join(xy(v.dxf.location) + ",%d" % v.dxf.flags for v in e.vertices), "closed" if e.is_closed else "open")
        elif t == "LINE": print("line", layer, xy(e.dxf.start) + ";" + xy(e.dxf.end))
        elif t == "POINT": print("point", layer, xy(e.dxf.location))
print("units", doc.header.get("$INSUNITS", 0))
print("untabled", " ".join(sorted(used - tabled)) or "-")
)";

struct Drawn {
    std::string kind, layer, where, text;
};
struct Block {
    std::vector<Drawn> items;
    std::string Text(const std::string& title) const
    {
        for (const Drawn& d : items)
            if (d.kind == "text" && d.text.rfind(title + ": ", 0) == 0)
                return d.text.substr(title.size() + 2);
        return {};
    }
    std::vector<const Drawn*> Of(const std::string& kind, const std::string& layer) const
    {
        std::vector<const Drawn*> out;
        for (const Drawn& d : items)
            if (d.kind == kind && d.layer == layer)
                out.push_back(&d);
        return out;
    }
};
struct Drawing {
    int errors = -1;
    int units = -1;
    std::string untabled;
    std::vector<Block> blocks;
};

std::vector<std::pair<double, double>> Points(const std::string& where)
{
    std::vector<std::pair<double, double>> out;
    std::stringstream in(where);
    std::string item;
    while (std::getline(in, item, ';')) {
        double x = 0, y = 0;
        if (std::sscanf(item.c_str(), "%lf,%lf", &x, &y) == 2)
            out.emplace_back(x, y);
    }
    return out;
}

// A polyline's vertices with their flags.
struct Vertex {
    double x = 0, y = 0;
    int flags = 0;
};
std::vector<Vertex> Vertices(const std::string& where)
{
    std::vector<Vertex> out;
    std::stringstream in(where);
    std::string item;
    while (std::getline(in, item, ';')) {
        Vertex v;
        if (std::sscanf(item.c_str(), "%lf,%lf,%d", &v.x, &v.y, &v.flags) == 3)
            out.push_back(v);
    }
    return out;
}

bool Near(std::pair<double, double> a, double x, double y)
{
    return std::hypot(a.first - x, a.second - y) < 0.01;
}

// The rows of the side file: rule number -> (x, y) delta per size.
std::map<int, std::vector<std::pair<double, double>>> Rules(const std::string& table)
{
    std::map<int, std::vector<std::pair<double, double>>> rules;
    std::stringstream in(table);
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        int n = 0;
        if (std::sscanf(line.c_str(), "RULE: DELTA %d", &n) == 1) {
            current = n;
            continue;
        }
        if (current < 0 || line.rfind("END", 0) == 0)
            continue;
        // Numbers padded to 14 characters, x and y of a size joined by a comma.
        std::vector<double> numbers;
        for (const char* c = line.c_str(); *c;) {
            char* end = nullptr;
            const double v = std::strtod(c, &end);
            if (end == c) {
                ++c;
                continue;
            }
            numbers.push_back(v);
            c = end;
        }
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
            rules[current].emplace_back(numbers[i], numbers[i + 1]);
    }
    return rules;
}

class ExchangeExportTest : public PatronaTest {
protected:
    void SetUp() override
    {
        PatronaTest::SetUp();
        Design().SizeCount = 3;
        Design().BaseSizeIndex = 1;
        const char* names[] = {"S", "M", "L"};
        for (int i = 0; i < 3; ++i) {
            Design().SizeTable[i].SetName(names[i]);
            Design().SizeTable[i].enabled = 1;
        }
        LengthUnits().linear = 2;
        // As the export dialog sets it for AAMA and ASTM: each kind of entity on its layer.
        Setting("UseLayersTab", "1");
    }

    static void Setting(const char* key, const char* value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, "Export", key, value);
    }

    // Front, graded: its right side (points 2 and 3) is 1 cm narrower in S and wider in L.
    static Celement* AddFront(PieceBuilder& builder)
    {
        return builder.Grade(1)
            .SyncSizes()
            .XAt(2, 0, 19)
            .XAt(3, 0, 19)
            .XAt(2, 2, 21)
            .XAt(3, 2, 21)
            .Name("Front")
            .OnBoard()
            .Current()
            .Add();
    }

    // Front: a box whose right side is 1 cm narrower in S and wider in L. Back: a box
    // whose top is 1 cm lower in S and higher in L.
    void TwoGradedPieces()
    {
        AddFront(PieceBuilder().Box(0, 0, 20, 30));
        PieceBuilder()
            .Box(30, 0, 50, 25)
            .Grade(1)
            .SyncSizes()
            .At(1, 0, 30, 24)
            .At(2, 0, 50, 24)
            .At(1, 2, 30, 26)
            .At(2, 2, 50, 26)
            .Name("Back")
            .OnBoard()
            .Add();
    }

    // A sleeve whose cap is a curve over three curve points; its top stands 1 cm lower in
    // S and higher in L, and every point is a grade point.
    Celement* Sleeve()
    {
        return PieceBuilder()
            .Point(0, 0)
            .Point(30, 0)
            .Point(36, 30)
            .Curve(28, 38)
            .Curve(18, 44)
            .Curve(8, 38)
            .Point(0, 30)
            .Grade(1)
            .SyncSizes()
            .At(4, 0, 18, 43)
            .At(4, 2, 18, 45)
            .Name("Sleeve")
            .OnBoard()
            .Current()
            .Add();
    }

    bool Export(int format, const std::string& name)
    {
        ExchangeExportRequest request;
        request.path = env.Path(name);
        request.format = format;
        request.gradeTable = 1;
        request.scope = ExchangeScopeOnBoard;
        return WriteExchangeExport(request);
    }

    Drawing Read(const std::string& file)
    {
        env.Write("read.py", kReadScript);
        const std::string out =
            CommandOutput("/usr/bin/python3 '" + env.Path("read.py") + "' '" + file + "' 2>&1");
        Drawing d;
        std::stringstream in(out);
        std::string line;
        while (std::getline(in, line)) {
            std::stringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "errors")
                words >> d.errors;
            else if (kind == "units")
                words >> d.units;
            else if (kind == "untabled")
                words >> d.untabled;
            else if (kind == "block")
                d.blocks.emplace_back();
            else if (!d.blocks.empty()) {
                Drawn item{kind, "", "", ""};
                words >> item.layer >> item.where;
                std::getline(words, item.text);
                if (!item.text.empty() && item.text[0] == ' ')
                    item.text.erase(0, 1);
                d.blocks.back().items.push_back(item);
            }
        }
        EXPECT_GE(d.errors, 0) << out;
        return d;
    }

    static bool HaveEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") == 0; }

    // The piece mirrored about the line through its points a and b: two equal segments
    // between them in opposite directions.
    static void MirrorLink(Celement* piece, int a, int b)
    {
        auto* set = new CEqualSegmentSet("m" + std::to_string(piece->GetId()), EqualSegmentShape);
        auto* m1 = new CEqualSegment;
        m1->Init(piece->GetId(), 0, piece->GetPointAt(a)->GetId(), piece->GetPointAt(b)->GetId(), 4, 0, 0, 0,
                 -1.0);
        auto* m2 = new CEqualSegment;
        m2->Init(piece->GetId(), 0, piece->GetPointAt(b)->GetId(), piece->GetPointAt(a)->GetId(), 4, 1, 1, 0,
                 -1.0);
        set->AppendMember(m1);
        set->AppendMember(m2);
    }
    // A yoke on the board, symmetric about its vertical middle, 1 cm lower in S and higher in L.
    static Celement* SymmetricYoke(double x)
    {
        Celement* piece =
            PieceBuilder({{x + 10, 0}, {x, 5}, {x, 30}, {x + 10, 35}, {x + 20, 30}, {x + 20, 5}})
                .Grade(1)
                .SyncSizes()
                .At(3, 0, x + 10, 34)
                .At(3, 2, x + 10, 36)
                .Name("Yoke")
                .OnBoard()
                .Add();
        MirrorLink(piece, 0, 3);
        return piece;
    }
};

TEST_F(ExchangeExportTest, AamaDrawingHoldsEveryPieceInEverySizeWithItsGradingInTheRuleTable)
{
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
    TwoGradedPieces();
    ASSERT_TRUE(Export(ExportFormatAama, "style.aam"));
    const auto table = platform::ReadWholeFile(env.Path("style.txt"));
    ASSERT_TRUE(table);
    EXPECT_NE(table->find("ANSI/AAMA VERSION: 1.0.0"), std::string::npos);
    EXPECT_NE(table->find("UNITS: METRIC"), std::string::npos);
    EXPECT_NE(table->find("GRADE RULE TABLE: style"), std::string::npos);
    EXPECT_NE(table->find("NUMBER OF SIZES: 3\r\nSIZE LIST: S M L\r\nSAMPLE SIZE: M"), std::string::npos);
    EXPECT_EQ(table->substr(table->size() - 5), "\r\nEND");
    const auto rules = Rules(*table);

    const Drawing d = Read(env.Path("style.aam"));
    EXPECT_EQ(d.errors, 0);
    ASSERT_EQ(d.blocks.size(), 6u);
    std::map<std::string, int> seen;
    std::map<int, int> referred;
    for (const Block& b : d.blocks) {
        const std::string piece = b.Text("Piece Name"), size = b.Text("Size");
        SCOPED_TRACE(piece + " " + size);
        ++seen[piece + " " + size];
        const int s = size == "S" ? 0 : size == "M" ? 1 : 2;
        Celement* p = Design().PieceArray->GetAt(piece == "Front" ? 0 : 1);
        ASSERT_TRUE(p);
        // The boundary passes through every contour point at this size, in millimetres.
        const auto boundary = b.Of("poly", "1");
        ASSERT_EQ(boundary.size(), 1u);
        const auto vertices = Points(boundary[0]->where);
        const auto turns = b.Of("point", "2");
        ASSERT_EQ(turns.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            double x = 0, y = 0;
            p->GetPointAt(k)->GetXYAtSize(s, &x, &y);
            bool onBoundary = false;
            for (const auto& v : vertices)
                onBoundary = onBoundary || Near(v, 10 * x, 10 * y);
            EXPECT_TRUE(onBoundary) << "point " << k;
            EXPECT_TRUE(Near(Points(turns[size_t(k)]->where)[0], 10 * x, 10 * y)) << "point " << k;
        }
        // The sample size's block refers to one rule for each graded point, at the point's
        // position; the rule's row holds the point's steps from the sample size in every
        // size. The other sizes' blocks give their positions themselves.
        int references = 0;
        for (const Drawn* t : b.Of("text", "2")) {
            int rule = 0;
            ASSERT_EQ(std::sscanf(t->text.c_str(), "# %d", &rule), 1) << t->text;
            ++references;
            ++referred[rule];
            const auto at = Points(t->where)[0];
            const CContourPoint* point = nullptr;
            for (int k = 0; k < 4; ++k) {
                double x = 0, y = 0;
                p->GetPointAt(k)->GetXYAtSize(1, &x, &y);
                if (Near(at, 10 * x, 10 * y))
                    point = p->GetPointAt(k);
            }
            ASSERT_TRUE(point) << t->where;
            ASSERT_EQ(rules.count(rule), 1u) << rule;
            const auto& row = rules.at(rule);
            ASSERT_EQ(row.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                double x = 0, y = 0, bx = 0, by = 0;
                point->GetXYAtSize(i, &x, &y);
                point->GetXYAtSize(1, &bx, &by);
                EXPECT_TRUE(Near(row[size_t(i)], 10 * (x - bx), 10 * (y - by)))
                    << "rule " << rule << " size " << i;
            }
        }
        EXPECT_EQ(references, size == "M" ? 4 : 0);
    }
    for (const char* key : {"Front S", "Front M", "Front L", "Back S", "Back M", "Back L"})
        EXPECT_EQ(seen[key], 1) << key;
    // Eight graded points, eight rules, each referred to once.
    EXPECT_EQ(rules.size(), 8u);
    EXPECT_EQ(referred.size(), 8u);
    for (const auto& [rule, count] : referred)
        EXPECT_EQ(count, 1) << rule;
}

// The boundary is the whole outline: every point of the piece is a vertex, curve points
// flagged as such and the curve between them followed, with as many vertices in every
// size; the turn and curve points stand on the boundary's vertices.
TEST_F(ExchangeExportTest, AnAamaBoundaryCarriesTheCurvePointsWithTheTurnAndCurvePointsOnIt)
{
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
    Celement* sleeve = Sleeve();
    ASSERT_TRUE(Export(ExportFormatAama, "sleeve.aam"));
    const Drawing d = Read(env.Path("sleeve.aam"));
    EXPECT_EQ(d.errors, 0);
    ASSERT_EQ(d.blocks.size(), 3u);
    std::vector<size_t> counts;
    for (const Block& b : d.blocks) {
        const std::string size = b.Text("Size");
        SCOPED_TRACE(size);
        const int s = size == "S" ? 0 : size == "M" ? 1 : 2;
        const auto boundary = b.Of("poly", "1");
        ASSERT_EQ(boundary.size(), 1u);
        EXPECT_EQ(boundary[0]->text, "closed");
        const std::vector<Vertex> vertices = Vertices(boundary[0]->where);
        counts.push_back(vertices.size());
        auto vertexAt = [&](double x, double y) -> const Vertex* {
            for (const Vertex& v : vertices)
                if (std::hypot(v.x - x, v.y - y) < 0.01)
                    return &v;
            return nullptr;
        };
        double top = -1e9;
        for (const Vertex& v : vertices)
            top = std::max(top, v.y);
        EXPECT_NEAR(top, 10 * (43 + s), 0.01) << "the cap's top, in millimetres";
        for (int k = 0; k < sleeve->GetPointCount(); ++k) {
            double x = 0, y = 0;
            sleeve->GetPointAt(k)->GetXYAtSize(s, &x, &y);
            const Vertex* v = vertexAt(10 * x, 10 * y);
            ASSERT_TRUE(v) << "point " << k;
            if (sleeve->GetPointAt(k)->IsCurvePoint()) {
                EXPECT_EQ(v->flags & 8, 8) << "curve point " << k;
            }
        }
        for (const char* layer : {"2", "3"}) {
            const auto points = b.Of("point", layer);
            EXPECT_FALSE(points.empty()) << layer;
            for (const Drawn* p : points) {
                const auto at = Points(p->where)[0];
                const Vertex* v = vertexAt(at.first, at.second);
                ASSERT_TRUE(v) << "layer " << layer << " point at " << p->where;
                if (std::string(layer) == "3") {
                    EXPECT_EQ(v->flags & 8, 8) << p->where;
                }
            }
        }
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_EQ(counts[2], counts[1]);
}

// The plain DXF: a clean audit, the unit declared, every layer in the layer table and each
// size's outline closed round the sleeve cap.
TEST_F(ExchangeExportTest, APlainDxfHoldsTheWholeOutlineInItsUnitOnTabledLayers)
{
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
    Sleeve();
    for (const char* layers : {"0", "1"}) {
        SCOPED_TRACE(std::string("UseLayersTab ") + layers);
        Setting("UseLayersTab", layers);
        ASSERT_TRUE(Export(ExportFormatDxf, "sleeve.dxf"));
        const Drawing d = Read(env.Path("sleeve.dxf"));
        EXPECT_EQ(d.errors, 0);
        EXPECT_EQ(d.units, 4) << "millimetres";
        EXPECT_EQ(d.untabled, "-");
        ASSERT_EQ(d.blocks.size(), 1u) << "no blocks: the entities";
        std::vector<double> tops;
        for (const Drawn& item : d.blocks[0].items) {
            if (item.kind != "poly")
                continue;
            EXPECT_EQ(item.text, "closed");
            double top = -1e9;
            for (const Vertex& v : Vertices(item.where))
                top = std::max(top, v.y);
            tops.push_back(top);
        }
        ASSERT_EQ(tops.size(), 3u) << "one outline a size";
        std::sort(tops.begin(), tops.end());
        for (int s = 0; s < 3; ++s)
            EXPECT_NEAR(tops[size_t(s)], 10 * (43 + s), 0.01) << "the cap's top of size " << s;
    }
}

// The AAMA and the ASTM drawing of one name each keep a rule table of their own, the
// drawing's "Grade Rule Table" text naming it, and the sample size alone written.
TEST_F(ExchangeExportTest, AamaAndAstmDrawingsOfOneNameKeepTablesOfTheirOwn)
{
    TwoGradedPieces();
    struct Case {
        int format;
        const char* drawing;
        const char* table;
        const char* version;
    };
    const Case cases[] = {{ExportFormatAama, "style.aam", "style", "ANSI/AAMA VERSION: 1.0.0"},
                          {ExportFormatAstm, "style.d13", "style_d13", "ASTM/D13 : 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        ExportBlock* raw = export_start("Export", env.Path(c.drawing).c_str(), c.format, 1.0, 1.0, 0, 0, 10.0,
                                        0.0, 36, 0.015, 0.5, 0.0, 10000.0, 1);
        ASSERT_NE(raw, nullptr);
        CPlotterExportJob job(raw);
        ASSERT_TRUE(job.HasSideFile);
        WriteRuleTableHeader(job);
        ExportPatternPiecesInScope(job, c.format, ExchangeScopeOnBoard, 0, true);
        WriteRuleTableEnd(job);
        ASSERT_EQ(export_end(raw), 1);
        const auto drawing = platform::ReadWholeFile(env.Path(c.drawing));
        ASSERT_TRUE(drawing);
        EXPECT_NE(drawing->find(std::string("\r\nGrade Rule Table: ") + c.table + "\r\n"), std::string::npos);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const auto table = platform::ReadWholeFile(env.Path(std::string(c.table) + ".txt"));
        ASSERT_TRUE(table);
        EXPECT_NE(table->find(c.version), std::string::npos);
        EXPECT_NE(table->find(std::string("GRADE RULE TABLE: ") + c.table + "\r\n"), std::string::npos);
        // One rule for each of the eight graded points.
        EXPECT_EQ(Rules(*table).size(), 8u);
        EXPECT_EQ(table->find("RULE: DELTA 9\r\n"), std::string::npos);
    }
}

// The sample-size block alone carries the file-wide texts and the sample size's label.
TEST_F(ExchangeExportTest, FileWideTextsStandOnceInTheEntities)
{
    TwoGradedPieces();
    DesignRecords().DesignName = "Jacket";
    ASSERT_TRUE(Export(ExportFormatAstm, "style.d13"));
    const auto file = platform::ReadWholeFile(env.Path("style.d13"));
    ASSERT_TRUE(file);
    // The style name stands in the entities and in the sample size's label.
    EXPECT_NE(file->find("\r\nStyle Name: Jacket\r\n"), std::string::npos);
    for (const char* text : {"Grade Rule Table: *", "Sample Size: M", "Units: METRIC", "ASTM/D13: 1",
                             "Curve Tolerance: 0.3333"}) {
        const size_t at = file->find(std::string("\r\n") + text + "\r\n");
        EXPECT_NE(at, std::string::npos) << text;
        EXPECT_EQ(file->find(std::string("\r\n") + text + "\r\n", at + 1), std::string::npos) << text;
    }
}

// A symmetric piece exported as its half: the mirror line closes the half in the block
// of every size, from the half's first to its last point at that size.
TEST_F(ExchangeExportTest, MirrorLineOfAHalfPieceStandsInEverySizesBlock)
{
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
    SetCurrentPieceIndex(Design().PieceArray->IndexOfExact(SymmetricYoke(0)));
    Setting("AAMAMirror", "1");
    for (int format : {int(ExportFormatAama), int(ExportFormatAstm)}) {
        SCOPED_TRACE(format);
        ASSERT_TRUE(Export(format, "yoke.dxf"));
        const Drawing d = Read(env.Path("yoke.dxf"));
        EXPECT_EQ(d.errors, 0);
        ASSERT_EQ(d.blocks.size(), 3u);
        for (const Block& b : d.blocks) {
            SCOPED_TRACE(b.Text("Size"));
            const auto boundary = b.Of("poly", "1");
            ASSERT_EQ(boundary.size(), 1u);
            const auto vertices = Points(boundary[0]->where);
            ASSERT_GE(vertices.size(), 4u);
            const auto mirror = b.Of("line", "6");
            ASSERT_EQ(mirror.size(), 1u);
            const auto ends = Points(mirror[0]->where);
            ASSERT_EQ(ends.size(), 2u);
            EXPECT_TRUE(Near(ends[0], vertices.front().first, vertices.front().second));
            EXPECT_TRUE(Near(ends[1], vertices.back().first, vertices.back().second));
        }
    }
}

TEST_F(ExchangeExportTest, HalvingNeedsAMirrorLinkBetweenDistinctPointsAndNoSeamPartner)
{
    auto make = [](double sy) {
        return PieceBuilder({{10, 0}, {0, 5}, {0, 30}, {10, sy}, {20, 30}, {20, 5}})
            .Grade(1)
            .SyncSizes()
            .Add();
    };
    Celement* whole = make(35);
    EXPECT_EQ(HalveSymmetricPiece(*whole, 1), nullptr) << "no mirror link";
    MirrorLink(whole, 0, 3);
    EXPECT_EQ(HalveSymmetricPiece(*whole, 0), nullptr) << "mode 0";
    std::unique_ptr<Celement> half(HalveSymmetricPiece(*whole, 1));
    ASSERT_TRUE(half);
    ASSERT_EQ(half->GetPointCount(), 4);
    double x = 0, y = 0;
    half->GetLastPoint()->GetXYAtSize(1, &x, &y);
    EXPECT_DOUBLE_EQ(y, 35.0);
    Celement* flat = make(0.0);
    MirrorLink(flat, 0, 3);
    EXPECT_EQ(HalveSymmetricPiece(*flat, 1), nullptr) << "R and S coincide";
}

// The rule rows: 14 characters a number, two sizes to a line, in the table's unit.
TEST_F(ExchangeExportTest, RuleRowsTakeTheFormatsPrecisionInTheTablesUnit)
{
    class SideJob : public testing_output::RecordingExportJob {
    public:
        void write_exp_text_str(const char* text) override { side += text; }
        std::string side;
    };
    Design().SizeCount = 3;
    Design().BaseSizeIndex = 0;
    CContourPoint point(0.0, 0.0, 0, 0);
    point.SetSizeCount(3);
    point.SetXYAtSize(1, 1.0, 0.0);
    point.SetXYAtSize(2, 2.0, -1.0);
    struct Case {
        int format, unit;
        const char* form;
        double scale;
    };
    const Case cases[] = {{ExportFormatAama, 2, "%14.6f,%14.6f", 10.0},
                          {ExportFormatAstm, 2, "%14.2f,%14.2f", 10.0},
                          {ExportFormatAstm, 3, "%14.4f,%14.4f", 0.39370078740157477}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        LengthUnits().linear = c.unit;
        SideJob job;
        job.Format = c.format;
        job.HasSideFile = 1;
        job.OutputPath = "/tmp/my pattern (2).aam";
        WriteRuleTableHeader(job);
        EXPECT_NE(job.side.find("GRADE RULE TABLE: mypattern2\n"), std::string::npos);
        const size_t head = job.side.size();
        WritePointRule(job, point, "2", 0.0, 0.0);
        auto pair = [&](double x, double y) {
            char text[64];
            std::snprintf(text, sizeof text, c.form, x * c.scale, y * c.scale);
            return std::string(" ") + text;
        };
        EXPECT_EQ(job.side.substr(head),
                  "\nRULE: DELTA 1\n" + pair(0, 0) + pair(1, 0) + "\n" + pair(2, -1) + "\n");
        ASSERT_FALSE(job.calls.empty());
        EXPECT_EQ(job.calls.back(), "text 0 0 0 0 # 1 2");
        EXPECT_EQ(job.RuleCounter, 2);
    }
    const std::pair<std::string, std::string> names[] = {
        {"/a/front_and-back-piece.aam", "front_and-back-piece"},
        {"/a/skirt_aam.txt", "skirt_aam"},
        {"/a/" + std::string(40, 'a') + "-" + std::string(20, 'b') + ".aam",
         std::string(40, 'a') + "-bbbbbbb"}};
    for (const auto& [drawing, name] : names)
        EXPECT_EQ(RuleTableName(drawing), name) << drawing;
}

}  // namespace

namespace {

// Our own exports read back through the import and opened by the design reader.
class ExchangeRoundTrip : public ExchangeExportTest {
protected:
    void ImportAndOpen(int format, const std::string& drawing, double scale = 1.0)
    {
        ImportContext ctx;
        ctx.callerKind = 3;
        const std::string stream = env.Path("style.dsn");
        ASSERT_EQ(switch_read(scale, format, env.Path(drawing).c_str(), stream.c_str(), &ctx), 1)
            << ctx.failure;
        ClearDesign(0, 0, 0);
        ASSERT_EQ(OpenDesignFile(stream), DesignReadOk) << static_cast<int>(LastDesignOpenProblem());
        CloseHeldDesignFile();
    }
    // Front and Back, each graded into S, M and L as exported, the sizes in the order given
    // (the sample size M the base).
    void ExpectFrontAndBackInEverySize(const std::vector<std::string>& order)
    {
        ASSERT_EQ(Design().SizeCount, 3);
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i)
            names.push_back(Design().SizeTable[i].GetName());
        EXPECT_EQ(names, order);
        EXPECT_EQ(names[size_t(Design().BaseSizeIndex)], "M");
        ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
        std::map<std::string, Celement*> pieces;
        for (int i = 0; i < 2; ++i)
            pieces[Design().PieceArray->GetAt(i)->GetName()] = Design().PieceArray->GetAt(i);
        ASSERT_TRUE(pieces.count("Front") && pieces.count("Back"));
        auto most = [](Celement& piece, int size, bool x) {
            double m = -1e9;
            for (int k = 0; k < piece.GetPointCount(); ++k) {
                double px = 0, py = 0;
                piece.GetPointAt(k)->GetXYAtSize(size, &px, &py);
                m = std::max(m, x ? px : py);
            }
            return m;
        };
        // Front's right side lies at 19, 20 and 21 cm in S, M and L; Back's top at 24, 25, 26.
        const std::map<std::string, double> step{{"S", -1}, {"M", 0}, {"L", 1}};
        for (int size = 0; size < 3; ++size) {
            SCOPED_TRACE(names[size]);
            EXPECT_NEAR(most(*pieces["Front"], size, true), 20 + step.at(names[size]), 1e-3);
            EXPECT_NEAR(most(*pieces["Back"], size, false), 25 + step.at(names[size]), 1e-3);
        }
    }
};

// The ASTM export: every piece in every size. The drawing holds a block per size and names no rule table, so the
// sizes come from the blocks, in their order.
TEST_F(ExchangeRoundTrip, AstmExportComesBackThroughTheImportInEverySize)
{
    TwoGradedPieces();
    ASSERT_TRUE(Export(ExportFormatAstm, "style.d13"));
    ImportAndOpen(ImportFormatAstm, "style.d13");
    if (HasFatalFailure())
        return;
    ExpectFrontAndBackInEverySize({"S", "M", "L"});
}

// The DXF export of a graded design in blocks, every size drawn: each size gets its own
// outline back, and the block labelled as the sample size gives the base size.
TEST_F(ExchangeRoundTrip, DxfExportInBlocksComesBackInEverySizeWithItsBase)
{
    TwoGradedPieces();
    Setting("UseDXFBlocks", "1");
    ASSERT_TRUE(Export(ExportFormatDxf, "style.dxf"));
    ImportAndOpen(ImportFormatDxf, "style.dxf", 0.1);  // written in millimetres
    if (HasFatalFailure())
        return;
    ExpectFrontAndBackInEverySize({"S", "M", "L"});
}

// In blocks only the sample size's block carries the piece's code, material and quantity;
// they come back for the piece, and the pieces come back in the design's order.
TEST_F(ExchangeRoundTrip, DxfExportInBlocksBringsBackTheLabelsOfTheSampleSize)
{
    TwoGradedPieces();
    Celement* front = Design().PieceArray->GetAt(0);
    front->SetCode("F7");
    front->SetMaterial("Denim");
    front->SetQuantity(2);
    Setting("UseDXFBlocks", "1");
    ASSERT_TRUE(Export(ExportFormatDxf, "style.dxf"));
    ImportAndOpen(ImportFormatDxf, "style.dxf", 0.1);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    const Celement& first = *Design().PieceArray->GetAt(0);
    EXPECT_EQ(first.GetName(), "Front");
    EXPECT_EQ(Design().PieceArray->GetAt(1)->GetName(), "Back");
    EXPECT_EQ(first.GetCode(), "F7");
    EXPECT_EQ(first.GetMaterial(), "Denim");
    EXPECT_EQ(first.GetQuantity(), 2);
}

// The AAMA export: a block per piece and size, whose texts give each block its piece's name
// and size, so the pieces come back graded.
TEST_F(ExchangeRoundTrip, AamaExportComesBackThroughTheImportInEverySize)
{
    TwoGradedPieces();
    ASSERT_TRUE(Export(ExportFormatAama, "style.aam"));
    ImportAndOpen(ImportFormatAama, "style.aam", 0.1);  // written in millimetres
    if (HasFatalFailure())
        return;
    ExpectFrontAndBackInEverySize({"S", "M", "L"});
}

// A point that is no grade point: a corner on a straight side (as the middle of a dart's
// mouth) or a curve point. The AAMA drawing marks it as a turn point in every size, without
// a rule of its own, so that the reader keeps it a point of the outline (a curve point
// stays one, being on the curve-point layer as well); it comes back where it was, of its kind.
TEST_F(ExchangeRoundTrip, AnAamaPointThatIsNoGradePointIsATurnPointAndComesBack)
{
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
    for (const bool curve : {false, true}) {
        SCOPED_TRACE(curve ? "a curve point" : "a corner");
        SetUp();  // a fresh design for each
        PieceBuilder front({{0, 0}, {0, 30}, {20, 30}, {20, 0}});
        if (curve)
            front.Curve(10, -3);
        else
            front.Point(10, 0);
        AddFront(front.GradeAt(4, 0));
        std::vector<std::pair<double, double>> was;
        for (int size = 0; size < 3; ++size) {
            double x = 0, y = 0;
            Design().PieceArray->GetAt(0)->GetPointAt(4)->GetXYAtSize(size, &x, &y);
            was.emplace_back(x, y);
        }
        ASSERT_TRUE(Export(ExportFormatAama, "style.aam"));
        const Drawing d = Read(env.Path("style.aam"));
        ASSERT_EQ(d.blocks.size(), 3u);
        for (const Block& b : d.blocks) {
            SCOPED_TRACE(b.Text("Size"));
            const int size = b.Text("Size") == "S" ? 0 : b.Text("Size") == "M" ? 1 : 2;
            const double px = was[size_t(size)].first * 10, py = was[size_t(size)].second * 10;
            int turns = 0, rules = 0;
            for (const Drawn* p : b.Of("point", "2"))
                turns += Near(Points(p->where)[0], px, py) ? 1 : 0;
            for (const Drawn* t : b.Of("text", "2"))
                rules += Near(Points(t->where)[0], px, py) ? 1 : 0;
            EXPECT_EQ(turns, 1) << "a turn point at the point";
            EXPECT_EQ(rules, 0) << "no rule at the point";
        }
        ImportAndOpen(ImportFormatAama, "style.aam", 0.1);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        const Celement& piece = *Design().PieceArray->GetAt(0);
        for (int size = 0; size < 3; ++size) {
            bool found = false;
            for (int k = 0; k < piece.GetPointCount(); ++k) {
                double x = 0, y = 0;
                piece.GetPointAt(k)->GetXYAtSize(size, &x, &y);
                found =
                    found || (std::hypot(x - was[size_t(size)].first, y - was[size_t(size)].second) < 1e-3 &&
                              piece.GetPointAt(k)->IsCurvePoint() == curve);
            }
            EXPECT_TRUE(found) << "size " << size;
        }
    }
}

}  // namespace

namespace {

// A button (no drill hole) of a piece: our plain DXF and IGES drawings mark its circle as a
// button's, the exchange drawings put it on the drill-hole layer; each brings it back as a
// button where it was, and nothing else in its place.
TEST_F(ExchangeRoundTrip, AButtonComesBackAsAButton)
{
    const struct {
        int exportFormat, importFormat;
        const char* file;
        double scale;
        const char* layerTable;
    } cases[] = {{ExportFormatDxf, ImportFormatDxf, "style.dxf", 0.1, "0"},
                 {ExportFormatIges, ImportFormatIges, "style.igs", 1.0, "0"},
                 {ExportFormatIges, ImportFormatIges, "style.igs", 1.0, "1"},
                 {ExportFormatAama, ImportFormatAama, "style.aam", 0.1, "1"},
                 {ExportFormatAstm, ImportFormatAstm, "style.d13", 1.0, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with the layer table " + c.layerTable);
        SetUp();  // a fresh design for each
        Setting("UseLayersTab", c.layerTable);
        // One size: a plain drawing's sizes come back as pieces of their own, joined by the
        // order of their elements, which the sample size's label texts upset.
        Design().SizeCount = 1;
        Design().BaseSizeIndex = 0;
        TwoGradedPieces();
        auto* button = new CspButton(10, 15, 10000, nullptr, "", 0.5, -1, "");
        button->SetSizeCount(Design().SizeCount);
        Design().PieceArray->GetAt(0)->SetFirstSpecial(button);
        ASSERT_TRUE(Export(c.exportFormat, c.file));
        ImportAndOpen(c.importFormat, c.file, c.scale);
        if (HasFatalFailure())
            return;
        const Celement* front = nullptr;
        for (int i = 0; i < Design().PieceArray->GetCount(1); ++i)
            if (Design().PieceArray->GetAt(i)->GetName() == "Front")
                front = Design().PieceArray->GetAt(i);
        ASSERT_NE(front, nullptr);
        std::pair<double, double> low{1e9, 1e9};
        for (int k = 0; k < front->GetPointCount(); ++k) {
            double x = 0, y = 0;
            front->GetPointAt(k)->GetXYAtSize(Design().BaseSizeIndex, &x, &y);
            low = {std::min(low.first, x), std::min(low.second, y)};
        }
        int buttons = 0, others = 0;
        for (Cspecial_list* e = front->GetFirstSpecial(); e; e = e->GetNextSpecial()) {
            double x = 0, y = 0;
            if (e->GetSpecialKind() == SpecialKindBaseLine || !e->GetSortAnchor(1, x, y))
                continue;
            // A plain drawing's pieces come back placed anew: the outline's lowest corner
            // pairs the places up (the Front's is at the origin).
            if (std::hypot(x - low.first - 10, y - low.second - 15) > 1e-3)
                continue;
            (e->GetSpecialKind() == SpecialKindButton ? buttons : others) += 1;
        }
        EXPECT_EQ(buttons, 1);
        EXPECT_EQ(others, 0);
    }
}

}  // namespace

namespace {

// Every contour point of the piece in every size.
std::vector<std::vector<std::pair<double, double>>> Outline(const Celement& piece)
{
    std::vector<std::vector<std::pair<double, double>>> sizes(3);
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < piece.GetPointCount(); ++k) {
            double x = 0, y = 0;
            piece.GetPointAt(k)->GetXYAtSize(s, &x, &y);
            sizes[s].emplace_back(x, y);
        }
    return sizes;
}

// The same outline, whatever point it starts at and whichever way it runs.
bool SameOutline(const std::vector<std::pair<double, double>>& a,
                 const std::vector<std::pair<double, double>>& b)
{
    const size_t n = a.size();
    if (n != b.size() || n == 0)
        return false;
    for (size_t start = 0; start < n; ++start)
        for (int way : {1, -1}) {
            bool same = true;
            for (size_t k = 0; k < n && same; ++k) {
                const auto& q = b[(start + n + way * static_cast<long>(k) % static_cast<long>(n)) % n];
                same = std::hypot(a[k].first - q.first, a[k].second - q.second) < 0.001;
            }
            if (same)
                return true;
        }
    return false;
}

// A graded design through our own ASTM export and back: the sizes in their order with the
// same base size, every piece where it was in every size, its material kept, and a piece
// with a seam allowance back as its sew line with the cut line as its seam allowance.
TEST_F(ExchangeRoundTrip, AstmExportOfASeamedPieceComesBackWhereItWasWithItsMaterial)
{
    TwoGradedPieces();
    Celement* front = Design().PieceArray->GetAt(0);
    front->SetMaterial("DENIM");
    front->GetPointAt(2)->GetNotches().Add(new Cnotch());
    Celement* back = Design().PieceArray->GetAt(1);
    for (int k = 0; k < back->GetPointCount(); ++k)
        back->GetPointAt(k)->SetSeamWidth(1.0);
    ASSERT_TRUE(BuildSeamPiece(back));
    ASSERT_NE(back->GetSeamPiece(), nullptr);
    // A symmetric yoke, exported as its half against a mirror line.
    Celement* yoke = SymmetricYoke(60);
    Setting("AAMAMirror", "1");
    const auto frontWas = Outline(*front), backWas = Outline(*back), cutWas = Outline(*back->GetSeamPiece());
    const auto yokeWas = Outline(*yoke);
    const std::vector<std::pair<double, double>> notchWas = {frontWas[0][2], frontWas[1][2], frontWas[2][2]};
    ASSERT_TRUE(Export(ExportFormatAstm, "style.d13"));
    ImportAndOpen(ImportFormatAstm, "style.d13");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Design().SizeCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(Design().SizeTable[i].GetName()), std::string(i == 0   ? "S"
                                                                            : i == 1 ? "M"
                                                                                     : "L"));
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    ASSERT_EQ(Design().PieceArray->GetCount(1), 3);
    std::map<std::string, Celement*> pieces;
    for (int i = 0; i < 3; ++i)
        pieces[Design().PieceArray->GetAt(i)->GetName()] = Design().PieceArray->GetAt(i);
    ASSERT_TRUE(pieces.count("Front") && pieces.count("Back") && pieces.count("Yoke"));
    EXPECT_EQ(pieces["Front"]->GetMaterial(), "DENIM");
    int notches = 0;
    for (int k = 0; k < pieces["Front"]->GetPointCount(); ++k) {
        CContourPoint* point = pieces["Front"]->GetPointAt(k);
        notches += point->GetNotches().GetSize();
        if (point->GetNotches().GetSize())
            for (int s = 0; s < 3; ++s) {
                double x = 0, y = 0;
                point->GetXYAtSize(s, &x, &y);
                EXPECT_NEAR(std::hypot(x - notchWas[s].first, y - notchWas[s].second), 0, 0.001)
                    << "the notch's point in size " << s;
            }
    }
    EXPECT_EQ(notches, 1) << "the notch at its point";
    const auto frontIs = Outline(*pieces["Front"]), backIs = Outline(*pieces["Back"]);
    const auto yokeIs = Outline(*pieces["Yoke"]);
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(SameOutline(frontIs[s], frontWas[s])) << "Front in size " << s;
        EXPECT_TRUE(SameOutline(yokeIs[s], yokeWas[s])) << "Yoke unfolded in size " << s;
        EXPECT_TRUE(SameOutline(backIs[s], backWas[s])) << "Back's sew line in size " << s;
    }
    Celement* cut = pieces["Back"]->GetSeamPiece();
    ASSERT_NE(cut, nullptr) << "the seam allowance";
    EXPECT_TRUE(cut->IsSeamPiece());
    const auto cutIs = Outline(*cut);
    for (int s = 0; s < 3; ++s)
        EXPECT_TRUE(SameOutline(cutIs[s], cutWas[s])) << "Back's cut line in size " << s;
    for (int k = 0; k < pieces["Back"]->GetPointCount(); ++k)
        EXPECT_NEAR(pieces["Back"]->GetPointAt(k)->GetSeamWidth(), 1.0, 1e-4)
            << "the seam width of point " << k;
}

// Our AAMA export of a named style names it in its blocks: the drawing still comes back
// with every piece in every size, the style named once.
TEST_F(ExchangeRoundTrip, AamaExportOfANamedStyleComesBackWhole)
{
    TwoGradedPieces();
    DesignRecords().DesignName = "Jacket";
    ASSERT_TRUE(Export(ExportFormatAama, "style.aam"));
    ImportAndOpen(ImportFormatAama, "style.aam", 0.1);
    if (HasFatalFailure())
        return;
    ExpectFrontAndBackInEverySize({"S", "M", "L"});
    EXPECT_EQ(DesignRecords().DesignName, "Jacket");
}

// Our own IGES export, read back by the import: every piece with its outline in centimetres.
TEST_F(ExchangeRoundTrip, IgesExportComesBackThroughTheImport)
{
    Design().SizeCount = 1;
    Design().BaseSizeIndex = 0;
    TwoGradedPieces();
    ASSERT_TRUE(Export(ExportFormatIges, "style.igs"));
    ImportAndOpen(ImportFormatIges, "style.igs");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(Design().PieceArray->GetCount(1), 2);
    std::vector<std::vector<double>> boxes;
    for (int i = 0; i < 2; ++i) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Celement* piece = Design().PieceArray->GetAt(i);
        EXPECT_EQ(piece->GetPointCount(), 4);
        piece->GetExtents(0, x0, y0, x1, y1, 0, 0, 0, 0);
        boxes.push_back({x0, y0, x1, y1});
    }
    std::sort(boxes.begin(), boxes.end());
    // The sizes S of the two pieces: the style has that one size.
    const std::vector<std::vector<double>> expected{{0, 0, 19, 30}, {30, 0, 50, 24}};
    for (size_t i = 0; i < 2; ++i)
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(boxes[i][k], expected[i][k], 1e-6) << i << " " << k;
}

}  // namespace

namespace {

// A drawing of another system with an internal line (a hip line on layer 8) and a cut-out
// (a closed polyline on layer 11), read in through the AAMA and the ASTM import and written
// out again as AAMA: each keeps its layer, and nothing else lands on the cut-out layer.
TEST_F(ExchangeRoundTrip, InternalLinesAndCutOutsKeepTheirLayersThroughImportAndExport)
{
    ASSERT_TRUE(HaveEzdxf()) << "python3-ezdxf is not installed";
    env.Write(
        "make.py",
        "import sys, ezdxf\n"
        "doc = ezdxf.new('R12')\n"
        "for name in ['1', '2', '4', '8', '11']:\n"
        "    doc.layers.add(name)\n"
        "msp = doc.modelspace()\n"
        "for size, w in [('S', 190), ('M', 200), ('L', 210)]:\n"
        "    blk = doc.blocks.new(name='FRONT_' + size)\n"
        "    pts = [(0,0),(w,0),(w,300),(0,300)]\n"
        "    blk.add_polyline2d(pts, close=True, dxfattribs={'layer':'1'})\n"
        "    for p in pts:\n"
        "        blk.add_point(p, dxfattribs={'layer':'2'})\n"
        "    blk.add_line((w,100), (w-5,102), dxfattribs={'layer':'4'})\n"
        "    blk.add_line((w-5,102), (w,104), dxfattribs={'layer':'4'})\n"
        "    blk.add_line((20,150), (180,150), dxfattribs={'layer':'8'})\n"
        "    blk.add_polyline2d([(50,50),(80,50),(80,80),(50,80)], close=True, dxfattribs={'layer':'11'})\n"
        "    blk.add_text('Piece Name: FRONT', dxfattribs={'layer':'1','insert':(10,10)})\n"
        "    blk.add_text('Size: ' + size, dxfattribs={'layer':'1','insert':(10,20)})\n"
        "    msp.add_blockref('FRONT_' + size, (0,0), dxfattribs={'layer':'1'})\n"
        "msp.add_text('Sample Size: M', dxfattribs={'layer':'1','insert':(0,-10)})\n"
        "doc.saveas(sys.argv[1])\n");
    ASSERT_EQ(
        std::system(("/usr/bin/python3 '" + env.Path("make.py") + "' '" + env.Path("in.aam") + "'").c_str()),
        0);
    for (int format : {int(ImportFormatAama), int(ImportFormatAstm)}) {
        SCOPED_TRACE(format);
        ImportAndOpen(format, "in.aam", format == ImportFormatAama ? 0.1 : 1.0);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Design().PieceArray->GetCount(1), 1);
        Design().PieceArray->GetAt(0)->SetOnBoard(1);
        ASSERT_TRUE(Export(ExportFormatAama, "out.aam"));
        const Drawing d = Read(env.Path("out.aam"));
        EXPECT_EQ(d.errors, 0);
        ASSERT_EQ(d.blocks.size(), 3u);
        for (const Block& b : d.blocks) {
            SCOPED_TRACE(b.Text("Size"));
            std::vector<const Drawn*> internal, cut;
            for (const Drawn& item : b.items) {
                if (item.layer == "8")
                    internal.push_back(&item);
                if (item.layer == "11")
                    cut.push_back(&item);
            }
            ASSERT_EQ(internal.size(), 1u);
            const auto hip = Points(internal[0]->where);
            ASSERT_EQ(hip.size(), 2u);
            EXPECT_TRUE(Near(hip[0], 20, 150) || Near(hip[1], 20, 150)) << internal[0]->where;
            EXPECT_TRUE(Near(hip[0], 180, 150) || Near(hip[1], 180, 150)) << internal[0]->where;
            ASSERT_EQ(cut.size(), 1u);
            EXPECT_EQ(cut[0]->kind, "poly");
            double x0 = 1e9, x1 = -1e9;
            for (const auto& p : Points(cut[0]->where)) {
                x0 = std::min(x0, p.first);
                x1 = std::max(x1, p.first);
            }
            EXPECT_NEAR(x0, 50, 0.01);
            EXPECT_NEAR(x1, 80, 0.01);
        }
    }
}

}  // namespace

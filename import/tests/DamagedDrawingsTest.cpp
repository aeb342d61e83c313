// Damaged drawings through the whole import: each drawing of the reader tests cut short,
// a byte zeroed, NUL bytes put in and lines taken out, a few hundred times (the same damages
// on every run). Every import either fails with its reason, says what it left out, or
// brings in all that the whole drawing does: the same pieces with the same points. (A byte
// changed into another digit or letter makes another drawing, which no reader can tell: the
// changed bytes are ones no drawing text holds.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "import/pipeline/ImportContext.h"
#include "import/pipeline/ImportEntry.h"
#include "import/tests/AstmTesting.h"
#include "import/tests/ReaderTesting.h"

namespace {

using namespace importtest;

// MicroJet records: a mode record, then a line record per side of a frame and a square.
std::string MicroJetSquare()
{
    std::string out = ModeRecord(2);
    auto line = [&out](int32_t x1, int16_t y1, int32_t x2, int16_t y2) { out += LineRecord(x1, y1, x2, y2); };
    // Left to right, as the cutter draws its bands: the plot frame (its long edges in three
    // lines) about one square piece.
    line(0, 0, 0, 3300);
    line(0, 0, 1000, 0);
    line(0, 3300, 1000, 3300);
    line(1000, 0, 2000, 0);
    line(1000, 3300, 2000, 3300);
    line(1000, 1000, 1000, 1500);
    line(1000, 1000, 1500, 1000);
    line(1000, 1500, 1500, 1500);
    line(1500, 1000, 1500, 1500);
    line(2000, 0, 3000, 0);
    line(2000, 3300, 3000, 3300);
    line(3000, 0, 3000, 3300);
    return out;
}

std::string AstmTwoPieces()
{
    astmtest::Drawing d;
    d.Add(astmtest::Block("FRONT").Polyline(astmtest::Rect(0, 0, 40, 60)).Text(5, 5, "Piece Name: FRONT"));
    d.Add(astmtest::Block("BACK").Polyline(astmtest::Rect(0, 0, 50, 60)).Text(5, 5, "Piece Name: BACK"));
    return d.Str();
}

struct Drawing {
    const char* name;
    int format;
    std::string bytes;
    double scale;
};

std::vector<Drawing> Drawings()
{
    return {
        {"DXF", ImportFormatDxf, TwoPiecesInAFrame().Str(), 1.0},
        {"ASTM", ImportFormatAstm, AstmTwoPieces(), 0.1},
        {"HP-GL", ImportFormatHpgl,
         "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;PU6000,0;PD9000,0,9000,3000,6000,3000,6000,0;PU;",
         10},
        {"Gerber", ImportFormatGerber, "H1*M14*X1000Y0*X1000Y1000*X0Y1000*X0Y0*M15*M0*", 10},
        {"IGES", ImportFormatIges, IgesSquare(), 10},
        {"DMPL", ImportFormatDmpl, ";:H A D 4000,0 4000,4000 0,4000 0,0 U @", 10},
        {"MicroJet", ImportFormatMicroJet, MicroJetSquare(), 1.0},
    };
}

// One damage of the drawing, chosen by the random numbers.
std::string Damage(const std::string& whole, std::mt19937& random, int kind)
{
    std::string d = whole;
    const size_t at = random() % whole.size();
    switch (kind) {
    case 0: d.resize(at); break;                                       // cut short
    case 1: d[at] = 0; break;                                          // a byte zeroed
    case 2: d.insert(at, std::string(1 + random() % 3, '\0')); break;  // NUL bytes put in
    default: {                                                         // a line taken out
        const size_t start = d.rfind('\n', at);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const size_t end = d.find('\n', at);
        d.erase(from, end == std::string::npos ? std::string::npos : end - from + 1);
        break;
    }
    }
    return d;
}

// The points of each piece of a stream; ok when the stream read to its end.
struct Pieces {
    bool ok = false;
    std::vector<std::vector<std::pair<double, double>>> points;
};

struct Outcome {
    int result = 0;
    std::string failure;
    size_t notices = 0;
    int written = 0;
    Pieces stream;
};

// ASTM runs write the exchange records that their own reader decodes.
Pieces ReadPieces(const std::string& bytes, int format)
{
    Pieces out;
    if (format == ImportFormatAstm) {
        const astmtest::Design d = astmtest::Reader(bytes).Read();
        out.ok = d.ok;
        for (const astmtest::Piece& p : d.pieces) {
            out.points.emplace_back();
            for (const astmtest::Point& q : p.points)
                out.points.back().emplace_back(q.x, q.y);
        }
        return out;
    }
    const Stream s = StreamReader(bytes).Read();
    out.ok = s.ok;
    for (const StreamPiece& p : s.pieces)
        out.points.push_back(p.points);
    return out;
}

Outcome Import(platform::testing::TestEnv& env, const Drawing& drawing, const std::string& bytes)
{
    env.Write("in.drw", bytes);
    const std::string out = env.Path("out.dsn");
    std::remove(out.c_str());
    ImportContext ctx;
    ctx.callerKind = 3;
    ctx.keepNotices = 1;
    ctx.isAama = drawing.format == ImportFormatAama;
    Outcome o;
    o.result = switch_read(drawing.scale, drawing.format, env.Path("in.drw").c_str(), out.c_str(), &ctx);
    o.failure = ctx.failure;
    o.notices = ctx.notices.size();
    o.written = ctx.piecesWritten;
    if (o.result)
        o.stream = ReadPieces(ReadBytes(out), drawing.format);
    return o;
}

bool SamePieces(const Pieces& a, const Pieces& b)
{
    if (a.points.size() != b.points.size())
        return false;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const auto& p = a.points[i];
        const auto& q = b.points[i];
        if (p.size() != q.size())
            return false;
        for (size_t k = 0; k < p.size(); ++k)
            if (std::fabs(p[k].first - q[k].first) > 1e-3 || std::fabs(p[k].second - q[k].second) > 1e-3)
                return false;
    }
    return true;
}

// Formats without an end (HP-GL, MicroJet): a file cut right after an instruction or a
// record is a whole, shorter drawing, which nothing can tell from one drawn so.
bool EndsWhole(int format, const std::string& cut)
{
    if (format == ImportFormatHpgl)
        return !cut.empty() && cut.find_last_not_of(" \r\n") == cut.rfind(';');
    if (format != ImportFormatMicroJet)
        return false;
    size_t at = 0;
    while (at + 1 < cut.size())
        at += 2 + static_cast<unsigned char>(cut[at + 1]);
    return at == cut.size();
}

// The import failed with its reason, said what it left out, gave no piece (the program
// says so), or brought in the whole drawing's pieces with their points.
bool ToldOrWhole(const Outcome& o, const Outcome& whole)
{
    if ((!o.result && !o.failure.empty()) || o.notices > 0 || (o.result && !o.written))
        return true;
    return o.result && o.stream.ok && SamePieces(o.stream, whole.stream);
}

// Every cut of every drawing (every few bytes of the longer ones) is refused with its
// reason or leaves a whole drawing.
TEST(DamagedDrawings, ACutDrawingIsRefusedOrWhole)
{
    platform::testing::TestEnv env{"import-cut"};
    for (const Drawing& drawing : Drawings()) {
        SCOPED_TRACE(drawing.name);
        const Outcome whole = Import(env, drawing, drawing.bytes);
        ASSERT_EQ(whole.result, 1) << whole.failure;
        const size_t step = drawing.bytes.size() > 400 ? 3 : 1;
        for (size_t n = 0; n < drawing.bytes.size(); n += step) {
            const std::string cut = drawing.bytes.substr(0, n);
            if (EndsWhole(drawing.format, cut))
                continue;
            const Outcome o = Import(env, drawing, cut);
            EXPECT_TRUE(ToldOrWhole(o, whole))
                << "cut after " << n << " bytes: " << o.stream.points.size() << " pieces, no word";
        }
    }
}

TEST(DamagedDrawings, EveryImportFailsSaysWhatItLeftOutOrBringsInEverything)
{
    platform::testing::TestEnv env{"import-damaged"};
    std::mt19937 random(20261229);
    for (const Drawing& drawing : Drawings()) {
        SCOPED_TRACE(drawing.name);
        const Outcome whole = Import(env, drawing, drawing.bytes);
        ASSERT_EQ(whole.result, 1) << whole.failure;
        ASSERT_TRUE(whole.stream.ok);
        ASSERT_FALSE(whole.stream.points.empty());
        ASSERT_EQ(whole.notices, 0u);
        int quiet = 0;
        for (int i = 0; i < 200; ++i) {
            const int kind = i % 4;
            // MicroJet records carry no check bytes: a changed or added byte is another
            // drawing, which no reader can tell; only a cut shows.
            if (drawing.format == ImportFormatMicroJet && kind != 0)
                continue;
            const std::string damaged = Damage(drawing.bytes, random, kind);
            if (kind == 0 && EndsWhole(drawing.format, damaged))
                continue;
            if (!ToldOrWhole(Import(env, drawing, damaged), whole)) {
                ++quiet;
                ADD_FAILURE() << "damage " << i << " (kind " << kind << ", " << damaged.size() << " bytes)";
            }
        }
        EXPECT_EQ(quiet, 0);
    }
}

}  // namespace

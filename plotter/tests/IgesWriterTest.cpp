// The IGES form, checked by a strict reader of the fixed-column sections: every line
// 80 columns, sections in order and numbered from 1, directory entries and parameter
// records pointing at each other, and the terminate line's counts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/testing/TestEnv.h"
#include "plotter/export/IgesWriter.h"
#include "plotter/tests/ExportFixture.h"

namespace {

using platform::testing::TestEnv;

// One directory entry, which is a pair of 80-column lines, joined with the parameter record it
// points at. The directory member is the sequence number of the first line of the pair, so it runs
// 1, 3, 5 and so on. Composite curves name their members by this number and not by their index in
// entities.
struct IgesEntity {
    int type = 0, parameterLine = 0, level = 0, status = 0, lineCount = 0, directory = 0;
    std::string label;                // directory field 18, as written (8 columns)
    int subscript = 0;                // directory field 19
    // The first value repeats the entity type, so the entity's own values start at index 1.
    std::vector<std::string> params;  // free-format values; strings without their count
};

// An empty error means the whole file was read. Otherwise the members hold only what was read
// before the fault.
struct IgesFile {
    std::map<char, std::vector<std::string>> sections;  // data columns 1 to 72
    std::vector<std::string> global;
    std::vector<IgesEntity> entities;
    std::string error;
};

// Free-format values up to the record delimiter; Hollerith strings read by their count.
std::vector<std::string> SplitParams(const std::string& data, std::string& error)
{
    // A string has to be taken by its count because it may contain the delimiters. In "9HFRONT,
    // 1;" followed by a comma, h stops at the H, n is 9 and the next nine characters are the
    // value, so its own comma and semicolon do not end it.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < data.size()) {
        std::string value;
        while (i < data.size() && data[i] == ' ')
            ++i;
        // A plain number such as 116 also passes the digit scan, but h then stands on a delimiter
        // and not on an H, so the number is read by the other branch.
        size_t h = i;
        while (h < data.size() && std::isdigit(uint8_t(data[h])))
            ++h;
        if (h > i && h < data.size() && data[h] == 'H') {
            // A count that reaches past the end of the data gives a shortened value and moves i
            // beyond the size, which the delimiter check below reports.
            const size_t n = std::stoul(data.substr(i, h - i));
            value = data.substr(h + 1, n);
            i = h + 1 + n;
        } else {
            while (i < data.size() && data[i] != ',' && data[i] != ';')
                value += data[i++];
        }
        // Blanks may stand between a value and its delimiter (a delimiter that does not
        // fit the last column goes to the next line).
        while (i < data.size() && data[i] == ' ')
            ++i;
        // Strings keep their trailing blanks, since the count covers them; data[h] is still their
        // H here. The blanks that the loop above swept into a plain value are dropped.
        if (h == i || data[h] != 'H')
            while (!value.empty() && value.back() == ' ')
                value.pop_back();
        // A value left out between two delimiters is stored as an empty string, so the later
        // values keep their field positions.
        out.push_back(value);
        if (i >= data.size()) {
            error = "record without its delimiter";
            return out;
        }
        if (data[i] == ';')
            return out;
        if (data[i] != ',') {
            error = "no delimiter after " + value;
            return out;
        }
        ++i;
    }
    // Reached when the data is empty, as with a directory entry that claims no parameter lines, or
    // when it ends right after a comma.
    error = "record without ';'";
    return out;
}

IgesFile ReadIges(const std::string& bytes)
{
    IgesFile f;
    std::map<char, std::vector<std::string>> raw;
    // The place of a letter in this string is the rank of its section. The rank may stay or rise
    // from line to line but not fall; sections may be skipped, as an empty job has no D or P
    // lines.
    const std::string order = "SGDPT";
    size_t section = 0;
    for (size_t at = 0; at < bytes.size();) {
        // The search finds the line end first and then demands exactly 80 columns before it, so a
        // last line without CR LF is refused too.
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos || end - at != 80) {
            f.error = "line of other than 80 columns at byte " + std::to_string(at);
            return f;
        }
        const std::string line = bytes.substr(at, 80);
        at = end + 2;
        // Column 73 holds the section letter and columns 74 to 80 the sequence number.
        const char letter = line[72];
        const size_t s = order.find(letter);
        if (s == std::string::npos || s < section) {
            f.error = std::string("section out of order: ") + letter;
            return f;
        }
        section = s;
        auto& lines = raw[letter];
        // Numbering restarts at 1 in each section, so the expected number is one more than the
        // lines already stored under that letter.
        if (std::atoi(line.substr(73).c_str()) != int(lines.size()) + 1) {
            f.error = "sequence number " + line.substr(73) + " in " + letter;
            return f;
        }
        lines.push_back(line);
        f.sections[letter].push_back(line.substr(0, 72));
    }
    if (raw['T'].size() != 1 || raw['S'].empty()) {
        f.error = "no start or terminate line";
        return f;
    }
    const std::string t = raw['T'][0];
    const std::string counts[] = {"S", "G", "D", "P"};
    // The terminate line holds four groups of eight columns, a letter and a seven-digit count, at
    // offsets 0, 8, 16 and 24. The letter is compared first, so raw is only indexed with a known
    // one, and a section without lines must be counted as 0.
    for (int k = 0; k < 4; ++k)
        if (t[k * 8] != counts[k][0] ||
            std::atoi(t.substr(k * 8 + 1, 7).c_str()) != int(raw[t[k * 8]].size())) {
            f.error = "terminate count of " + counts[k];
            return f;
        }
    // The lines are joined at their full 72 columns, so a string that runs over a line end becomes
    // whole again before it is split.
    std::string global;
    for (const auto& line : f.sections['G'])
        global += line;
    if (!global.empty())
        f.global = SplitParams(global, f.error);
    // Indexing creates missing keys, so this is done on raw and not on f.sections. The tests can
    // then still see from sections that a file has no D or P lines.
    const auto& d = raw['D'];
    const auto& p = raw['P'];
    if (d.size() % 2) {
        f.error = "odd directory";
        return f;
    }
    for (size_t k = 0; k < d.size(); k += 2) {
        IgesEntity e;
        // Fields are eight columns wide and counted from 1 on either line. On the second line,
        // field n is directory field n + 10: field 4 there is field 14, the number of parameter
        // lines.
        auto field = [&](const std::string& line, int n) {
            return std::atoi(line.substr((n - 1) * 8, 8).c_str());
        };
        e.type = field(d[k], 1);
        e.parameterLine = field(d[k], 2);
        e.level = field(d[k], 5);
        e.status = field(d[k], 9);
        e.lineCount = field(d[k + 1], 4);
        e.label = d[k + 1].substr(56, 8);
        e.subscript = field(d[k + 1], 9);
        e.directory = int(k) + 1;
        if (field(d[k + 1], 1) != e.type) {
            f.error = "directory lines disagree";
            return f;
        }
        std::string data;
        for (int n = 0; n < e.lineCount; ++n) {
            // Parameter line numbers start at 1. A pointer of 0 becomes a huge size_t here and
            // fails the range check, so p is not indexed with it.
            const size_t line = size_t(e.parameterLine - 1 + n);
            if (line >= p.size() || std::atoi(p[line].substr(64, 8).c_str()) != e.directory ||
                p[line].substr(64, 1) != " ") {
                f.error = "parameter line without its directory pointer";
                return f;
            }
            // Only columns 1 to 64 are data; columns 65 to 72 hold the pointer back to the
            // directory entry, checked above.
            data += p[line].substr(0, 64);
        }
        // SplitParams sets the error but does not clear it, so a fault found in the global section
        // also stops the reading here.
        e.params = SplitParams(data, f.error);
        if (!f.error.empty())
            return f;
        if (e.params.empty() || std::atoi(e.params[0].c_str()) != e.type) {
            f.error = "record of another type";
            return f;
        }
        f.entities.push_back(e);
    }
    return f;
}

// IGES writes double precision exponents with a D, which atof does not understand.
// ".125000000000000D2" becomes ".125000000000000E2" and reads as 12.5.
double Real(const std::string& text)
{
    std::string s = text;
    for (char& c : s)
        if (c == 'D')
            c = 'E';
    return std::atof(s.c_str());
}

// A test calls Open, draws through job and then calls Finish, which closes the file and reads it
// back. The path in out may be changed before Open, and Open may be called again after Finish.
class IgesWriterTest : public ::testing::Test {
protected:
    TestEnv env{"velmora-iges"};
    std::string out = env.Path("out.igs");
    ExportBlock* job = nullptr;
    // The scale multiplies the coordinates: with 10, an x of 2.5 is read back as 25 millimetres.
    ExportBlock* Open(double unitScale = 10.0)
    {
        job = export_start("Export", out.c_str(), EXPORT_IGES, 1.0, 1.0, 0, 0, unitScale, 0.0, 36, 0.015, 0.5,
                           0.5, 5000.0, 0);
        return job;
    }
    IgesFile Finish()
    {
        EXPECT_EQ(export_end(job), 1);
        IgesFile f = ReadIges(TestEnv::ReadFile(out));
        // Checking the error here makes each test that calls Finish a check of the file's
        // structure as well.
        EXPECT_EQ(f.error, "");
        return f;
    }
};

TEST(IgesNumbers, FieldsAndReals)
{
    EXPECT_EQ(IgesNumberField(116), "    116");
    EXPECT_EQ(IgesNumberField(0), "      0");
    // The mantissa starts with the point and has fifteen digits, so 0.001 is .1 times ten to the
    // power of -2.
    EXPECT_EQ(IgesRealText(0.001), ".100000000000000D-2");
    EXPECT_EQ(IgesRealText(12.5), ".125000000000000D2");
    EXPECT_EQ(IgesRealText(-1.0), "-.100000000000000D1");
    EXPECT_EQ(IgesLevel("abc"), 0);
    EXPECT_EQ(IgesLevel("14"), 14);
}

TEST_F(IgesWriterTest, EmptyJobHasStartGlobalAndTerminate)
{
    Open();
    const IgesFile f = Finish();
    ASSERT_EQ(f.sections.at('S').size(), 1u);
    EXPECT_EQ(f.sections.at('S')[0].substr(8, 19), "Velmora IGES export");
    EXPECT_EQ(f.sections.count('D'), 0u);
    EXPECT_EQ(f.sections.count('P'), 0u);
    ASSERT_EQ(f.global.size(), 25u);
    // The two delimiters are declared as one-character strings, which the reader can only take by
    // their count. Index k holds global field k + 1.
    EXPECT_EQ(f.global[0], ",");
    EXPECT_EQ(f.global[1], ";");
    EXPECT_EQ(f.global[2], "Corvena, Torvik, Pellix");
    EXPECT_EQ(f.global[3], out);
    EXPECT_EQ(f.global[13], "2");
    EXPECT_EQ(f.global[14], "MM");
    // This is the date and time of the file, so only its length can be checked.
    EXPECT_EQ(f.global[17].size(), 13u);
    // Equal to the 5000.0 that Open passes, times its scale of 10.
    EXPECT_DOUBLE_EQ(Real(f.global[19]), 50000.0);
    EXPECT_EQ(f.global[22], "9");
}

TEST_F(IgesWriterTest, LongStringsContinueWithoutSplittingTheirCount)
{
    // A path long enough to cross the global lines at every offset of the count.
    for (int extra = 0; extra < 72; extra += 7) {
        SCOPED_TRACE(extra);
        out = env.Path(std::string(size_t(60 + extra), 'p') + ".igs");
        Open();
        const IgesFile f = Finish();
        ASSERT_EQ(f.global.size(), 25u);
        EXPECT_EQ(f.global[3], out);
        std::string global;
        for (const auto& line : f.sections.at('G'))
            global += line;
        const std::string count = std::to_string(out.size()) + "H";
        // The first character of the path is part of the search, so that the match is the count
        // standing before the path.
        const size_t at = global.find(count + out.substr(0, 1));
        ASSERT_NE(at, std::string::npos);
        // The first digit and the H must lie in the same 72-column line. A count "85H" starting at
        // offset 70 would give 70 / 72 = 0 and 72 / 72 = 1, and the test would fail.
        EXPECT_EQ(at / 72, (at + count.size() - 1) / 72);
    }
}

TEST_F(IgesWriterTest, UnitsMillimetresOrInches)
{
    Open(1.0 / 2.54);
    exp_line(job, 0, 0, 2.54, 1, "abc", 0);
    IgesFile f = Finish();
    EXPECT_EQ(f.global[13], "1");
    EXPECT_EQ(f.global[14], "INCH");
    ASSERT_EQ(f.entities.size(), 1u);
    EXPECT_EQ(f.entities[0].level, 0);  // a layer that is no number
    // In a line entity, values 1 to 3 are the start point and 4 to 6 the end point. With the scale
    // 1 / 2.54 the end x of 2.54 becomes 1 inch and the end y of 1 becomes 10 / 25.4.
    EXPECT_NEAR(Real(f.entities[0].params[4]), 1.0, 1e-12);
    EXPECT_NEAR(Real(f.entities[0].params[5]), 10.0 / 25.4, 1e-12);

    Open(10.0);
    exp_line(job, 0, 0, 2.5, 1, "8", 0);
    f = Finish();
    EXPECT_EQ(f.global[14], "MM");
    EXPECT_EQ(f.entities[0].level, 8);
    EXPECT_EQ(f.entities[0].status, kIgesIndependent);
    EXPECT_DOUBLE_EQ(Real(f.entities[0].params[4]), 25.0);
}

TEST_F(IgesWriterTest, PolylinesBecomeCompositeCurves)
{
    Open();
    // One line member: no composite curve.
    exp_polyline(job, "3", 0);
    exp_polyline_line(job, 0, 0, "3");
    exp_polyline_line(job, 1, 0, "3");
    exp_polyline_end(job);
    // A closed square: three members from the vertices, a fourth from the closing step.
    exp_polyline(job, "1", 1);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        exp_polyline_line(job, x, y, "1");
    exp_polyline_end(job);
    // An arc whose radius does not reach across its chord: a line member.
    exp_polyline(job, "2", 0);
    exp_polyline_line(job, 5, 0, "2");
    // The arc starts at x = 6 while the path stands at 5, so a line member first joins the two.
    // The chord from 6 to 7 is 1 long and needs a radius of at least 0.5; 0.4 falls short.
    exp_polyline_arc(job, 6, 0, 7, 0, 0.4, "2");
    exp_polyline_arc(job, 7, 0, 8, 0, -0.5, "2");  // a half circle: an arc member
    exp_polyline_end(job);
    const IgesFile f = Finish();
    std::vector<int> types;
    for (const auto& e : f.entities)
        types.push_back(e.type);
    // Members are written before the composite curve that refers to them. The lone line comes
    // first, then four sides and their composite, then two lines, the arc and their composite.
    EXPECT_EQ(types, (std::vector<int>{110, 110, 110, 110, 110, 102, 110, 110, 100, 102}));
    // The lone line has the status of a member even though no composite curve refers to it.
    EXPECT_EQ(f.entities[0].status, kIgesDependent);
    const IgesEntity& square = f.entities[5];
    EXPECT_EQ(square.status, kIgesIndependent);
    EXPECT_EQ(square.level, 1);
    EXPECT_EQ(square.params, (std::vector<std::string>{"102", "4", "3", "5", "7", "9", "0", "0"}));
    // The closing member runs from the last vertex (0, 1) back to the first, so its start is (0,
    // 10) and its end (0, 0) in millimetres.
    const IgesEntity& closing = f.entities[4];
    EXPECT_DOUBLE_EQ(Real(closing.params[1]), 0.0);
    EXPECT_DOUBLE_EQ(Real(closing.params[2]), 10.0);
    EXPECT_DOUBLE_EQ(Real(closing.params[4]), 0.0);
    EXPECT_DOUBLE_EQ(Real(closing.params[5]), 0.0);
    const IgesEntity& arc = f.entities[8];
    EXPECT_DOUBLE_EQ(Real(arc.params[2]), 75.0);  // the centre halfway along the chord
    EXPECT_EQ(f.entities[9].params[1], "3");
}

// The entities of a size's block carry the size in their label, right-justified; outside a
// block (the size -1) the label stays blank.
TEST_F(IgesWriterTest, EntitiesOfASizeCarryItInTheirLabel)
{
    Open();
    for (int size : {-1, 0, 3, 12}) {
        job->sizeTag = size;
        exp_line(job, 0, 0, 1, 0, "1", 0);
        exp_polyline(job, "1", 1);
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}})
            exp_polyline_line(job, x, y, "1");
        exp_polyline_end(job);
    }
    const IgesFile f = Finish();
    // Each size gives five entities: the single line, the three sides of the closed triangle and
    // their composite curve. Dividing the index by 5 below therefore picks the label of the size.
    ASSERT_EQ(f.entities.size(), 20u);
    const char* labels[] = {"        ", "   SIZE0", "   SIZE3", "  SIZE12"};
    for (size_t i = 0; i < f.entities.size(); ++i)
        EXPECT_EQ(f.entities[i].label, labels[i / 5]) << "entity " << i << " of type " << f.entities[i].type;
}

// A vertex's mark goes to the member that starts there, the closing one too; a member from
// an unmarked vertex keeps the polyline's own mark.
TEST_F(IgesWriterTest, MembersCarryTheMarkOfTheVertexTheyStartAt)
{
    Open();
    job->kindMark = 0;
    exp_polyline(job, "1", 1);
    const std::pair<std::pair<int, int>, int> vertices[] = {{{0, 0}, 253}, {{1, 0}, 0}, {{1, 1}, 254}};
    for (const auto& [at, mark] : vertices) {
        job->vertexMark = mark;
        exp_polyline_line(job, at.first, at.second, "1");
    }
    // The mark is cleared before the polyline ends, so the closing member can only get its 254
    // from what was kept with the third vertex.
    job->vertexMark = 0;
    exp_polyline_end(job);
    const IgesFile f = Finish();
    ASSERT_EQ(f.entities.size(), 4u);
    std::vector<int> subscripts;
    for (const auto& e : f.entities)
        subscripts.push_back(e.subscript);
    // Three sides and then the composite curve, whose subscript is the polyline's own mark of 0.
    EXPECT_EQ(subscripts, (std::vector<int>{253, 0, 254, 0}));
}

TEST_F(IgesWriterTest, PointsCirclesTextsAndNesterNotes)
{
    Open();
    exp_point(job, 1, 2, "2", 0);
    exp_circle(job, 3, 3, 1, "13", 1);
    exp_text(job, 1, 1, 0.5, std::numbers::pi / 2, 0, 0, "FRONT, 1;", "25", 0);
    export_block_nester_end(job, 90, 0, 1.5, 0, 0);
    const IgesFile f = Finish();
    // A point, a circle and a text, then six notes from the nester call.
    ASSERT_EQ(f.entities.size(), 9u);
    EXPECT_EQ(f.entities[0].type, 116);
    EXPECT_EQ(f.entities[0].params.size(), 7u);
    const IgesEntity& circle = f.entities[1];
    EXPECT_EQ(circle.type, 100);
    // Values 2 and 3 of an arc are its centre, 4 and 5 its start, 6 and 7 its end. Equal start and
    // end make a full circle; centre 30 less radius 10 gives 20.
    EXPECT_DOUBLE_EQ(Real(circle.params[4]), 20.0);  // start and end at the left of the centre
    EXPECT_DOUBLE_EQ(Real(circle.params[6]), 20.0);
    const IgesEntity& note = f.entities[2];
    EXPECT_EQ(note.type, 212);
    EXPECT_EQ(note.status, kIgesAnnotation);
    ASSERT_EQ(note.params.size(), 16u);
    // The character count of the text, its comma, blank and semicolon included. Value 4 is the
    // height, 0.5 times the scale, and value 7 the angle in radians.
    EXPECT_EQ(note.params[2], "9");
    EXPECT_NEAR(Real(note.params[4]), 5.0, 1e-12);
    EXPECT_NEAR(Real(note.params[7]), std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(note.params[13], "FRONT, 1;");
    EXPECT_EQ(f.entities[3].params[13], "ROT:90");
    EXPECT_EQ(f.entities[5].params[13], "LTILT:1.500000");
}

TEST_F(IgesWriterTest, TwoPiecePatternReadsBack)
{
    Open();
    export_fixture::WritePieces(job);
    const IgesFile f = Finish();
    int composites = 0;
    // The comparison adds 1 for a composite curve and 0 for another entity; the two pieces of the
    // pattern give one each.
    for (const auto& e : f.entities)
        composites += e.type == 102;
    EXPECT_EQ(composites, 2);
}

}  // namespace

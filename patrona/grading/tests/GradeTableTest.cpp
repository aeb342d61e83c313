// The grade table: its text file, moving its base and turning it into a rule library.

#include <gtest/gtest.h>

#include <string>

#include <cstdio>
#include <functional>

#include "patrona/designfile/records/DesignStream.h"
#include "patrona/grading/GradeTable.h"
#include "patrona/grading/RuleLibrary.h"
#include "patrona/testing/PatronaTest.h"

namespace {

using GradeTableFile = PatronaTest;

const std::string Mark(1, '\xFE');

// Table "skirt" of sizes S M L around M: a point record, a group of one point and a step.
void FillTable()
{
    ClearGradeTable();
    CGradeTable& t = GradeTable();
    t.name = "skirt";
    t.sizeNames = {"S", "M", "L"};
    // The base index counts from 0, so 1 is M. Base and size count are kept in RuleDataSizes(),
    // apart from the table, and have to be set along with it.
    RuleDataSizes().RuleBaseIndex = 1;
    RuleDataSizes().RuleSizeCount = 3;
    // The fields are the kind (0 point, 1 group, 2 step), the name, the group's points and the
    // record's own dx and dy. The value lists hold one entry per size; a group keeps them per
    // point and leaves its own empty.
    AppendGradeRecord({0, "front", {}, {-1.0, 0.0, 1.25}, {-0.5, 0.0, 0.5}});
    AppendGradeRecord({1, "side", {{{-2.0, 0.0, 2.0}, {0.0, 0.0, 0.25}}}, {}, {}});
    AppendGradeRecord({2, "", {}, {0.75, 0.75, 0.75}, {0.0, 0.0, 0.0}});
}

TEST_F(GradeTableFile, TextFormLayoutAndRoundTrip)
{
    FillTable();
    // The header holds name, base index and size count, and the size names follow on lines of
    // their own. A record is its kind and name, then one dx and dy line per size; a group puts its
    // point count in between, and its second column is one character narrower. An empty name is
    // written as NONAME.
    const std::string expected = Mark + " skirt 1 3\n S\n M\n L\n"
                                        "0 front\n   -1.00    -0.50\n    0.00     0.00\n    1.25     0.50\n"
                                        "1 side\n1\n   -2.00    0.00\n    0.00    0.00\n    2.00    0.25\n"
                                        "2 NONAME\n    0.75     0.00\n    0.75     0.00\n    0.75     0.00\n";
    EXPECT_EQ(GradeTableFileBytes(), expected);
    const std::string path = env.Path("table.rul");
    ASSERT_TRUE(WriteGradeTableFile(path));

    ClearGradeTable();
    std::string error;
    ASSERT_TRUE(ReadGradeTableFile(path, &error)) << error;
    const CGradeTable& t = GradeTable();
    EXPECT_EQ(t.name, "skirt");
    EXPECT_EQ(t.sizeNames, (std::vector<std::string>{"S", "M", "L"}));
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1);
    EXPECT_EQ(RuleDataSizes().RuleSizeCount, 3);
    ASSERT_EQ(t.records.size(), 3u);
    EXPECT_EQ(t.records[0].dx, (std::vector<double>{-1.0, 0.0, 1.25}));
    ASSERT_EQ(t.records[1].points.size(), 1u);
    EXPECT_EQ(t.records[1].points[0].y, (std::vector<double>{0.0, 0.0, 0.25}));
    EXPECT_EQ(t.records[2].name, "NONAME");
    EXPECT_EQ(GradeTableFileBytes(), expected);
}

TEST_F(GradeTableFile, HostileFilesAreRejectedWithAMessage)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each text breaks one rule, several of them just past the edge: 601 sizes for 600, base 3
    // where three sizes allow 0 to 2, a size name of 16 characters for 15, a record name of 12 for
    // 11.
    const Case cases[] = {
        {"no mark", " t 0 1\n S\n", "not a grade table"},
        {"empty", Mark, "the header is missing"},
        {"one space", Mark + " 3\n", "a header without"},
        {"long header", Mark + " " + std::string(120, 'n') + " 0 1\n S\n", "longer than 99"},
        {"huge size count", Mark + " t 0 2147483647\n S\n", "a size count"},
        {"size count over 600", Mark + " t 0 601\n S\n", "at most 600"},
        {"negative size count", Mark + " t 0 -4\n", "a size count"},
        {"base beyond the sizes", Mark + " t 3 3\n S\n M\n L\n", "a base index"},
        {"negative base", Mark + " t -1 3\n S\n M\n L\n", "a base index"},
        {"size line missing", Mark + " t 0 3\n S\n M\n", "the file ends before size 3"},
        {"long size name", Mark + " t 0 1\n " + std::string(16, 's') + "\n", "a size name longer than 15"},
        {"long record name", Mark + " t 0 1\n S\n0 " + std::string(12, 'r') + "\n 1 2\n",
         "a record name longer than 11"},
        {"negative point count", Mark + " t 0 1\n S\n1 g\n-5\n 1 2\n", "a point count"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadGradeTableBytes(c.text, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(GradeTableFile, ShortRecordsAtTheEndAreDropped)
{
    struct Case {
        const char* what;
        std::string tail;
        std::size_t records;
    };
    // A complete file for two sizes with one record, dx 0 and 1, dy 0 and 2; each tail is appended
    // to it.
    const std::string head = Mark + " t 0 2\n S\n M\n0 a\n 0 0\n 1 2\n";
    // The count includes record a of the head, so 1 means that the tail gave no record. Reading
    // stops at a line that is no record: the well-formed record c behind "end" is lost too, and
    // the read still succeeds.
    const Case cases[] = {
        {"point record cut", "0 b\n 0 0\n", 1},
        {"huge point count", "1 g\n2000000000\n 1 1\n", 1},
        {"group line with one number", "1 g\n1\n 0 0\n 5\n", 1},
        {"not a record line", "end\n0 c\n 0 0\n 1 1\n", 1},
        {"missing numbers read as 0", "2 f\n\n 3\n", 2},
        {"huge values read as 0", "0 h\n 0 0\n 200000 -3\n", 2},
    };
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(ReadGradeTableBytes(head + c.tail, &error)) << c.what << ": " << error;
        ASSERT_EQ(GradeTable().records.size(), c.records) << c.what;
        EXPECT_EQ(GradeTable().records[0].dy[1], 2.0) << c.what;
    }
    ASSERT_TRUE(ReadGradeTableBytes(head + "2 f\n\n 3\n"));
    EXPECT_EQ(GradeTable().records[1].dx, (std::vector<double>{0.0, 3.0}));
    ASSERT_TRUE(ReadGradeTableBytes(head + "0 h\n 0 0\n 200000 -3\n"));
    // Only the oversized 200000 becomes 0; the -3 beside it is kept.
    EXPECT_EQ(GradeTable().records[1].dx[1], 0.0);
    EXPECT_EQ(GradeTable().records[1].dy[1], -3.0);
}

TEST_F(GradeTableFile, LongTableNamesAreCutAndNamesMayHoldSpaces)
{
    // The last two words of the header are the base index and the size count; what stands before
    // them is the name, spaces included. It is cut to 19 characters without an error.
    ASSERT_TRUE(ReadGradeTableBytes(Mark + " a very long table name here 0 1\n S\n"));
    EXPECT_EQ(GradeTable().name, "a very long table n");
    EXPECT_EQ(GradeTable().name.size(), GradeTableNameMaxLength);
}

TEST_F(GradeTableFile, RebaseMovesPointAndGroupRecordsOnly)
{
    FillTable();
    // A delta is the difference to the neighbouring size, not to the base, so S keeps its -1.0
    // when the base moves from M to L. Only deltas between the old and the new base change.
    EXPECT_EQ(RebaseGradeTable(2), 2);
    const CGradeTable& t = GradeTable();
    // From M to L: M takes the negated delta of L, L becomes zero.
    EXPECT_EQ(t.records[0].dx, (std::vector<double>{-1.0, -1.25, 0.0}));
    EXPECT_EQ(t.records[1].points[0].x, (std::vector<double>{-2.0, -2.0, 0.0}));
    EXPECT_EQ(t.records[2].dx, (std::vector<double>{0.75, 0.75, 0.75}));
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 2);
    RebaseGradeTable(0);
    // Back over two sizes: M takes the negated -1.0 of S, L the negated -1.25 of M, and S becomes
    // zero.
    EXPECT_EQ(t.records[0].dx, (std::vector<double>{0.0, 1.0, 1.25}));
}

TEST_F(GradeTableFile, BuildsARuleLibrary)
{
    FillTable();
    CRuleLibrary library;
    // The build returns 1 on success and 0 on failure. Three sizes give two steps per row, 0 from
    // S to M and 1 from M to L.
    ASSERT_EQ(library.BuildFromGradeTable(), 1);
    EXPECT_EQ(library.SizeNames(), GradeTable().sizeNames);
    ASSERT_EQ(library.GetRuleCount(), 3);
    const CGradeRule& front = *library.GetRule(0);
    EXPECT_EQ(front.GetName(), "front");
    EXPECT_EQ(front.GetStep(0, 0)->x, 1.0);  // the delta -1 below the base is a step of 1
    EXPECT_EQ(front.GetStep(0, 1)->x, 1.25);
    EXPECT_EQ(library.GetRule(1)->GetRowCount(), 1);
    EXPECT_EQ(library.GetRule(1)->GetStep(0, 0)->x, 2.0);
    // A step record keeps its value on both sides of the base.
    EXPECT_EQ(library.GetRule(2)->GetStep(0, 0)->x, 0.75);
    EXPECT_EQ(library.GetRule(2)->GetStep(0, 1)->x, 0.75);

    // A group without points makes the build fail, and the count of 3 shows that the well-formed
    // record after it adds no rule.
    AppendGradeRecord({1, "empty", {}, {}, {}});
    AppendGradeRecord({0, "after", {}, {0, 0, 0}, {0, 0, 0}});
    EXPECT_EQ(library.BuildFromGradeTable(), 0);
    EXPECT_EQ(library.GetRuleCount(), 3);
}

TEST_F(GradeTableFile, ListLines)
{
    FillTable();
    const CGradeTable& t = GradeTable();
    // The line is a letter for the kind, an underscore, the name cut or padded with underscores to
    // seven characters, then dx and dy from the size given as second argument onwards. From size
    // 1, front shows M and L; from size 3 no values are left.
    EXPECT_EQ(FormatGradeRecordLine(t.records[0], 1), "P_front__0.00   0.00      1.25   0.50      ");
    EXPECT_EQ(FormatGradeRecordLine(t.records[1], 2), "G_side___2.00   0.25      ");
    EXPECT_EQ(FormatGradeRecordLine(t.records[2], 3), "F________");
    EXPECT_EQ(FormatGradeRecordLine({2, "averylongname", {}, {}, {}}, 3), "F_averylo");
    EXPECT_EQ(FormatGradeRecordLine({1, "g", {}, {}, {}}, 0), "G_g______");
    EXPECT_EQ(FormatGradeRecordLine({7, "x", {}, {}, {}}, 0), "");
}

TEST_F(GradeTableFile, TaggedBinaryForm)
{
    const std::string path = env.Path("tagged.rul");
    // Replaces the file for each body. It is opened as binary so that no byte is translated, and
    // closed before the reader opens it, so that buffered bytes are written out.
    const auto write = [&](const std::function<void(FILE*)>& body) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        body(f);
        std::fclose(f);
    };
    write([](FILE* f) {
        // A tag byte precedes each value: 1 table name, 2 base index, 3 a size name, 4 a record, 0
        // the end. No size count is written; the 3 checked below is the number of size names.
        WriteDesignByte(1, f);
        WriteDesignString("a table name longer than 19", f);
        WriteDesignByte(2, f);
        WriteDesignInt(1, f);
        for (const char* size : {"S", "M", "a size name over fifteen"}) {
            WriteDesignByte(3, f);
            WriteDesignString(size, f);
        }
        WriteDesignByte(4, f);
        // Inside a record the tags mean something else: 1 its name, 2 a dx, 3 a dy, 0 its end.
        WriteDesignByte(1, f);
        WriteDesignString("frontpanel", f);
        for (double v : {-1.0, -0.5, 0.0, 0.0, 1.5})
            WriteDesignByte(v == 0.0 ? 2 : (v == -0.5 ? 3 : 2), f), WriteDesignReal(v, f);
        WriteDesignByte(0, f);
        WriteDesignByte(0, f);
    });
    std::string error;
    ASSERT_TRUE(ReadGradeTableFile(path, &error)) << error;
    const CGradeTable& t = GradeTable();
    // Overlong names are cut here, to 19, 15 and 9 characters, whereas the text form refuses
    // overlong size and record names.
    EXPECT_EQ(t.name, "a table name longer");
    EXPECT_EQ(t.sizeNames, (std::vector<std::string>{"S", "M", "a size name ove"}));
    EXPECT_EQ(RuleDataSizes().RuleBaseIndex, 1);
    EXPECT_EQ(RuleDataSizes().RuleSizeCount, 3);
    ASSERT_EQ(t.records.size(), 1u);
    EXPECT_EQ(t.records[0].name, "frontpane");
    // dx -1 and dy -0.5 of S, then three dx values of M, the last one kept: the values go
    // to the current size until a dy moves on.
    EXPECT_EQ(t.records[0].dx, (std::vector<double>{-1.0, 1.5, 0.0}));
    EXPECT_EQ(t.records[0].dy, (std::vector<double>{-0.5, 0.0, 0.0}));

    struct Case {
        const char* what;
        std::function<void(FILE*)> body;
        const char* message;
    };
    const Case cases[] = {
        {"no end mark", [](FILE* f) { WriteDesignByte(3, f), WriteDesignString("S", f); },
         "without its end mark"},
        {"unknown field", [](FILE* f) { WriteDesignByte(9, f); }, "an unknown field 9"},
        {"unknown record field", [](FILE* f) { WriteDesignByte(4, f), WriteDesignByte(7, f); },
         "an unknown record field 7"},
        {"record cut", [](FILE* f) { WriteDesignByte(4, f), WriteDesignByte(2, f), WriteDesignReal(1, f); },
         "a record ends"},
        {"too many sizes",
         [](FILE* f) {
             for (int i = 0; i <= GradeTableMaxSizes; ++i)
                 WriteDesignByte(3, f), WriteDesignString("s", f);
             WriteDesignByte(0, f);
         },
         "more than 600 sizes"},
        {"too many values",
         [](FILE* f) {
             WriteDesignByte(4, f);
             // Each dy moves on to the next size, so 601 of them pass the limit without a single
             // size name.
             for (int i = 0; i <= GradeTableMaxSizes; ++i)
                 WriteDesignByte(3, f), WriteDesignReal(0, f);
             WriteDesignByte(0, f);
             WriteDesignByte(0, f);
         },
         "values of more than 600 sizes"},
    };
    for (const Case& c : cases) {
        write(c.body);
        // The string still holds the message of the case before; the expected fragments differ, so
        // an old message would not pass.
        EXPECT_FALSE(ReadGradeTableFile(path, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace

// Panel files: byte-exact records, the size bounds of the reader, a broken file that
// leaves the panel as it was, round trips, and the cell lookups by fraction.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "patrona/digitizer/PanelFile.h"
#include "platform/fileio.h"
#include "platform/testing/TestEnv.h"

namespace {

class PanelFileTest : public ::testing::Test {
protected:
    // Puts the given bytes in the test environment's folder and returns the path, so a call can be
    // handed straight to Load. The temporary stream is closed at the end of its statement, so the
    // bytes are on disk before the path is used.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = env.Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Both counts are two bytes, low byte first: 10001 is 0x2711 and becomes 11 27. The characters
    // come from a list, so zero bytes are kept.
    static std::string Header(int rows, int columns)
    {
        return {static_cast<char>(rows & 0xFF), static_cast<char>(rows >> 8),
                static_cast<char>(columns & 0xFF), static_cast<char>(columns >> 8)};
    }
    platform::testing::TestEnv env;
};

TEST_F(PanelFileTest, RecordsAreByteExact)
{
    CPanelGrid grid;
    ASSERT_TRUE(grid.Resize(3, 4));
    // 4 header bytes and 3 bytes for each empty text cell.
    std::string expected = Header(3, 4);
    // The explicit length 3 is needed because a plain literal would end at its leading zero byte.
    // The record is text length 0, then FF FF, the code of a cell that has none.
    for (int i = 0; i < 12; ++i)
        expected += std::string("\x00\xff\xff", 3);
    EXPECT_EQ(CPanelGrid::Encode(grid), expected);

    ASSERT_TRUE(grid.Resize(1, 4));
    grid.Cell(0, 0) = {"Notch", 7};
    grid.Cell(0, 1).text = std::string(255, 'a');
    grid.Cell(0, 2).text = std::string(65534, 'b');
    grid.Cell(0, 3) = {"", 0};
    const std::string bytes = CPanelGrid::Encode(grid);
    std::string want = Header(1, 4) + "\x05Notch" + std::string("\x07\x00", 2);
    // A length of 255 no longer fits the one-byte form, where FF announces a two-byte length: FF,
    // then FF 00.
    want += std::string("\xff\xff\x00", 3) + std::string(255, 'a') + "\xff\xff";
    // 65534 already takes the four-byte form: FF, then FF FF, then FE FF 00 00.
    want += std::string("\xff\xff\xff\xfe\xff\x00\x00", 7) + std::string(65534, 'b') + "\xff\xff";
    // Code 0 is a real code, written 00 00, and so differs from the FF FF of a cell without one.
    want += std::string("\x00\x00\x00", 3);
    EXPECT_EQ(bytes, want);

    // Read back, every cell as written.
    const std::string path = env.Path("round.pnl");
    ASSERT_TRUE(grid.Save(path));
    CPanelGrid back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.FileName(), path);
    ASSERT_EQ(back.Columns(), 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(back.Cell(0, c), grid.Cell(0, c)) << c;
    EXPECT_EQ(*platform::ReadWholeFile(path), bytes);
}

TEST_F(PanelFileTest, SizesTheReaderTakes)
{
    struct Case {
        int rows, columns;
        bool accepted;
    };
    // The limit shows in the product: 100 x 100 and 1 x 10000 both give 10000 cells and pass,
    // while 10001 x 1 is one too many.
    for (const Case& c : {Case{100, 100, true}, Case{101, 100, false}, Case{0, 5, false}, Case{5, 0, false},
                          Case{1, 10000, true}, Case{10001, 1, false}}) {
        std::string bytes = Header(c.rows, c.columns);
        for (long i = 0; i < static_cast<long>(c.rows) * c.columns; ++i)
            bytes += std::string("\x01x\xff\xff", 4);
        CPanelGrid grid;
        EXPECT_EQ(grid.Load(Write("size.pnl", bytes)), c.accepted) << c.rows << " x " << c.columns;
        // A new grid is 1 x 1, so a refused file must leave a product of 1.
        EXPECT_EQ(grid.Rows() * grid.Columns(), c.accepted ? c.rows * c.columns : 1);
        EXPECT_EQ(CPanelGrid::AcceptedSize(c.rows, c.columns), c.accepted);
    }
    // No panel the reader would refuse can be made to be saved.
    CPanelGrid grid;
    EXPECT_FALSE(grid.Resize(101, 100));
    EXPECT_EQ(grid.Rows(), 1);
}

TEST_F(PanelFileTest, ABrokenFileLeavesThePanelAsItWas)
{
    CPanelGrid grid;
    ASSERT_TRUE(grid.Resize(2, 2));
    grid.Cell(1, 1).text = "keep";
    const std::string good = env.Path("good.pnl");
    ASSERT_TRUE(grid.Save(good));
    // The literal is split after \x02 because a and b are hex digits and would be read into the
    // escape. The file promises nine cells, holds one whole record, and stops after one of the two
    // bytes of a long length.
    std::string bytes = Header(3, 3) +
                        std::string("\x02"
                                    "ab\xff\xff",
                                    5) +
                        std::string("\xff\x10", 2);
    // The other cases are a header with no cells, a text of length 5 with two characters, and half
    // a row count.
    for (const std::string& broken : {bytes, Header(2, 2),
                                      Header(2, 2) + std::string("\x05"
                                                                 "ab",
                                                                 3),
                                      std::string("\x02", 1)}) {
        EXPECT_FALSE(grid.Load(Write("broken.pnl", broken)));
        EXPECT_EQ(grid.Rows(), 2);
        EXPECT_EQ(grid.Cell(1, 1).text, "keep");
        EXPECT_EQ(grid.FileName(), good);
    }
    EXPECT_FALSE(grid.Load(env.Path("missing.pnl")));
    EXPECT_EQ(grid.FileName(), good);
}

TEST_F(PanelFileTest, CellsByFractionFromTheTopLeft)
{
    CPanelGrid grid;
    ASSERT_TRUE(grid.Resize(2, 3));
    grid.Cell(0, 0).text = "  Front";
    grid.Cell(1, 2).text = "Back";
    grid.Cell(1, 0).code = 12;
    std::string text;
    int code = 0;
    // The first fraction runs down the rows and the second across the columns; leading blanks are
    // dropped from the text.
    EXPECT_EQ(grid.GetCellText(0.1, 0.1, text), 1);
    EXPECT_EQ(text, "Front");
    // A fraction of exactly 1.0 still means the last cell, not one past it.
    EXPECT_EQ(grid.GetCellText(1.0, 1.0, text), 1);
    EXPECT_EQ(text, "Back");
    // Row 0.9 of 2 is row 1, whose first cell has a code but no text: the text lookup returns 0
    // and empties the string left from the call before.
    EXPECT_EQ(grid.GetCellText(0.9, 0.0, text), 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(grid.GetCellCode(0.9, 0.0, code), 1);
    EXPECT_EQ(code, 12);
    EXPECT_EQ(grid.GetCellCode(0.1, 0.1, code), 0);
    // A cell without a code overwrites the caller's value with -1, so the earlier 12 does not
    // linger.
    EXPECT_EQ(code, -1);
}

}  // namespace

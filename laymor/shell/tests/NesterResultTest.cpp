// The outside nester's result: the INSERTs of a DXF (written by hand and by ezdxf) replace
// the marker's items only when every piece is the marker's and none overlaps.
#include <cstdlib>
#include <fstream>

#include "laymor/marker/Counting.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/shell/NesterRun.h"
#include "laymor/testing/ClassicHostTest.h"
#include "platform/headless.h"
#include "platform/testing/Oracle.h"

namespace {

// Builds a small marker with one placed item, feeds DXF files to ImportNesterResult and looks at
// the marker and the message boxes afterwards. Hand-made text covers the accept and refuse rules,
// while ezdxf, run through Python, checks both directions against an independent DXF reader and
// writer. The tests share the state SetUp leaves, and its item at 70, 70 is how they tell a kept
// marker from a replaced one.
class NesterResultTest : public laymortest::ClassicHostTest {
protected:
    void SetUp() override
    {
        ClassicHostTest::SetUp();
        laymortest::SetSheet(100, 100);
        laymortest::AddStyle("S", 1, 1);
        // Both pieces are 20 x 10 with two copies each, so NESTER 1 and NESTER 2 are told apart by
        // number alone, not by shape.
        for (int i = 0; i < 2; ++i) {
            laymor::PieceRecord* p = laymortest::MakePiece(laymortest::Rect(0, 0, 20, 10));
            p->quantity = 2;
            laymor::AppendPiece(p);
        }
        laymor::PlacedItem item;
        item.piece = laymor::PieceAt(0);
        item.transform.dx = 70;
        item.transform.dy = 70;
        laymor::UpdateItemBounds(laymor::AppendPlacedItem(item), 0);
    }
    // The text has an ENTITIES section but no BLOCKS, so the import has to take each outline from
    // the marker's own pieces. The temporary stream closes at the end of its statement, so the
    // file is complete before its path is returned. Each call overwrites the same result.dxf.
    std::string Dxf(const std::string& inserts)
    {
        const std::string path = env.Path("result.dxf");
        std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n" << inserts << "0\nENDSEC\n0\nEOF\n";
        return path;
    }
    // `n` counts from 1, as the block names do: NESTER 2 is PieceAt(1).
    static std::string Insert(int n, double x, double y)
    {
        return "0\nINSERT\n8\n0\n2\nNESTER " + std::to_string(n) + "\n10\n" + std::to_string(x) + "\n20\n" +
               std::to_string(y) + "\n50\n0\n";
    }
    void ExpectOldItem()
    {
        // The count is asserted first because the next line reads items[0]; a failure here leaves
        // only this helper, not the calling test.
        ASSERT_EQ(laymor::Marker().Items.count, 1);
        EXPECT_DOUBLE_EQ(laymor::Marker().Items.items[0].transform.dx, 70);
    }
};

TEST_F(NesterResultTest, ASoundResultReplacesTheItems)
{
    // The rectangles lie clear of each other: x 10-30 and 40-60 at y 10-20, then x 10-30 at y
    // 40-50. A count of 3 rather than 4 shows the old item is gone.
    ASSERT_EQ(laymor::ImportNesterResult(Dxf(Insert(1, 10, 10) + Insert(2, 40, 10) + Insert(2, 10, 40))), 1);
    const laymor::MarkerState& m = laymor::Marker();
    ASSERT_EQ(m.Items.count, 3);
    EXPECT_EQ(m.Items.items[1].piece, laymor::PieceAt(1));
    EXPECT_DOUBLE_EQ(m.Items.items[1].transform.dx, 40);
    EXPECT_DOUBLE_EQ(m.Items.items[2].transform.dy, 40);
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

TEST_F(NesterResultTest, AResultNamingAMissingPieceOrOverlappingIsRefusedAndTheMarkerKept)
{
    // With 20 x 10 pieces, the second case shares x 15-30 and y 12-20, and the third reaches x =
    // 115 on a sheet of 100.
    const std::string cases[] = {
        Insert(1, 10, 10) + Insert(5, 40, 10),  // no piece 5
        Insert(1, 10, 10) + Insert(2, 15, 12),  // the second over the first
        Insert(1, 95, 10),                      // off the marker
        "",                                     // nothing placed
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        // Boxes add up over the loop, so each refusal is measured against the count just before
        // it: exactly one more.
        const std::size_t before = platform::headless::MessageBoxes().size();
        EXPECT_EQ(laymor::ImportNesterResult(Dxf(c)), 0);
        ExpectOldItem();
        EXPECT_EQ(platform::headless::MessageBoxes().size(), before + 1);
    }
    EXPECT_EQ(laymor::ImportNesterResult(env.Path("missing.dxf")), 0);
    ExpectOldItem();
}

TEST_F(NesterResultTest, ADxfWrittenByEzdxfIsRead)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        ORACLE_MISSING("ezdxf is missing");
    const std::string path = env.Path("ezdxf.dxf");
    const std::string script = env.Path("make.py");
    std::ofstream(script) << "import ezdxf, sys\n"
                             "doc = ezdxf.new()\n"
                             "for n in (1, 2):\n"
                             "    b = doc.blocks.new(name='NESTER %d' % n)\n"
                             "    b.add_lwpolyline([(0, 0), (20, 0), (20, 10), (0, 10)], close=True)\n"
                             "msp = doc.modelspace()\n"
                             "msp.add_blockref('NESTER 1', (10, 10))\n"
                             "msp.add_blockref('NESTER 2', (40, 30), dxfattribs={'rotation': 90})\n"
                             "doc.saveas(sys.argv[1])\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "'").c_str()), 0);
    ASSERT_EQ(laymor::ImportNesterResult(path), 1);
    ASSERT_EQ(laymor::Marker().Items.count, 2);
    // The file holds degrees and the item radians, so 90 becomes pi/2. Turned about (40, 30), the
    // piece covers x 30-40 and y 30-50, clear of the first, and dx stays the insertion point's 40.
    EXPECT_NEAR(laymor::Marker().Items.items[1].transform.angle, 1.5707963, 1e-5);
    EXPECT_DOUBLE_EQ(laymor::Marker().Items.items[1].transform.dx, 40);
}

TEST_F(NesterResultTest, TheInputDxfHoldsABlockPerPieceAndAnInsertPerCopyToPlace)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        ORACLE_MISSING("ezdxf is missing");
    const std::string path = env.Path("input.dxf");
    // SetUp placed its item directly, so the copies are counted before the export and before
    // GetRemainingCount is asked below.
    laymor::CountAllPlacedInstances(0);
    ASSERT_TRUE(laymor::WriteNesterInputDxf(path));
    const std::string script = env.Path("read.py");
    // The area list has one entry per POLYLINE in the block, so [200.0] also proves there is just
    // one outline; abs makes its winding irrelevant.
    std::ofstream(script) << "import ezdxf, sys\n"
                             "doc = ezdxf.readfile(sys.argv[1])\n"
                             "names = sorted(b.name for b in doc.blocks if b.name.startswith('NESTER'))\n"
                             "inserts = sorted(e.dxf.name for e in doc.modelspace().query('INSERT'))\n"
                             "area = [abs(ezdxf.math.area(v.dxf.location for v in e.vertices))\n"
                             "        for e in doc.blocks.get('NESTER 2').query('POLYLINE')]\n"
                             "print(names, inserts, area)\n";
    const std::string out = env.Path("read.txt");
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "'").c_str()), 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    // An insert for every copy the marker still has to place.
    std::string inserts;
    // Builds the text Python prints for a sorted list: with 1 and 2 copies left it is 'NESTER 1',
    // 'NESTER 2', 'NESTER 2'.
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < laymor::GetRemainingCount(laymor::PieceAt(i)); ++c)
            inserts += std::string(inserts.empty() ? "" : ", ") + "'NESTER " + std::to_string(i + 1) + "'";
    // Keeps the comparison from passing on two empty lists, since the expected inserts come from
    // the same counts.
    EXPECT_GE(laymor::GetRemainingCount(laymor::PieceAt(1)), 2);
    EXPECT_EQ(line, "['NESTER 1', 'NESTER 2'] [" + inserts + "] [200.0]");
}

}  // namespace

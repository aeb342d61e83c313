// Patrona's own design file read as a style, against what Patrona's model reads from the
// same file; and the same bytes as the pattern program's clipboard block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "laymor/marker/Internals.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerFileState.h"
#include "laymor/markerfile/MarkerStream.h"
#include "laymor/markerfile/StyleReadHooks.h"
#include "laymor/markerfile/StyleReader.h"
#include "laymor/testing/StyleReadTest.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/notches/Notch.h"
#include "patrona/testing/DesignDigest.h"
#include "platform/clipboard.h"
#include "platform/testing/TestEnv.h"

namespace fs = std::filesystem;
using namespace laymor;

namespace {

// Without the environment variable the path comes from this source file's own place: three steps
// up from laymor/markerfile/tests lead to the root. That holds only while the path the compiler
// recorded can be resolved from the working directory.
fs::path SampleDesign()
{
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    return (root != nullptr ? fs::path(root) : fs::path(__FILE__).parent_path() / ".." / ".." / "..") /
           "samples/designs/sample.dsn";
}

// What a read put into the marker, as lines to compare.
std::vector<std::string> MarkerDigest()
{
    std::vector<std::string> out;
    const MarkerState& m = Marker();
    // The heading describes style 0 alone, while the lines after it list the pieces of the whole
    // marker, so the digest suits a marker that holds one read.
    const StyleEntry& style = m.Styles.styles[0];
    std::string head = std::string(style.name) + " sizes";
    for (int i = 0; i < style.sizeCount; ++i)
        head += std::string(" ") + style.sizes[i].name;
    out.push_back(head);
    for (int i = 0; i < m.Pieces.count; ++i) {
        const PieceRecord* p = m.Pieces.handles[static_cast<std::size_t>(i)];
        std::string line = std::string(p->name) + "|" + p->code + "|" + p->material + "|size " +
                           std::to_string(p->sizeIndex) + "|" + std::to_string(p->internalCount) +
                           " internals";
        for (int k = 0; k < p->pointCount; ++k) {
            char text[64];
            // Four decimals make the comparison one of rounded text, and the size argument cuts an
            // overlong pair instead of writing past the buffer.
            std::snprintf(text, sizeof text, " %.4f,%.4f", p->points[static_cast<std::size_t>(k)].x,
                          p->points[static_cast<std::size_t>(k)].y);
            line += text;
        }
        // Internals go in by kind only, so two digests can be equal although an internal lies
        // elsewhere.
        if (HasEntries(p->internals))
            for (const InternalObject& o : *p->internals)
                line += " [" + std::to_string(o.kind) + "]";
        out.push_back(line);
    }
    return out;
}

class StyleSampleTest : public laymortest::StyleReadTest {};

// The notches a design file carries for the marker: a notch that repeats another at the
// same point (same kind and code) is written once.
int WrittenNotchCount(const Celement& piece)
{
    int count = 0;
    for (int k = 0; k < piece.GetPointCount(); ++k) {
        const CContourPoint* p = piece.GetPointAt(k);
        if (p == nullptr)
            continue;
        // The list starts empty at each point, so the same notch at two points counts twice. A
        // point with the pairs (1,0), (1,0) and (2,0) adds 2 to the count.
        std::vector<std::pair<int, int>> seen;
        for (int n = 0; n < p->GetNotches().GetSize(); ++n) {
            const Cnotch* notch = p->GetNotches().GetAt(n);
            if (notch == nullptr)
                continue;
            const std::pair<int, int> key{static_cast<int>(notch->Kind), static_cast<int>(notch->ModeCode)};
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
                seen.push_back(key);
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

TEST_F(StyleSampleTest, PatronasDesignFileReadsAsAStyleWithEveryPieceInEverySize)
{
    // The bundled sample and the design file reader's seed (an older save of it).
    for (const fs::path& sample :
         {SampleDesign(), SampleDesign().parent_path() / "../../fuzz/corpus/design_file/sample.dsn"}) {
        SCOPED_TRACE(sample.string());
        // Both sides start empty for each sample, since the checks below index style 0 and the
        // records from 0 and compare their total count.
        ResetMarkerState();
        ResetDesign();
        // The reads work on a copy in the test's own directory, which leaves the sample alone.
        // Both rounds use the same name, hence the permission to overwrite.
        const std::string copy = env.Path("sample.dsn");
        fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);
        ASSERT_EQ(OpenDesignFile(copy), DesignReadOk);
        // Lets go of the file before the marker's reader opens the same path. The design stays
        // loaded and is the reference for the comparisons that follow.
        CloseHeldDesignFile();
        const CDesignContext& d = Design();

        ASSERT_EQ(ReadStyleFile(copy.c_str(), SeamBoth, 1), 1);
        const MarkerState& m = Marker();
        const StyleEntry& style = m.Styles.styles[0];
        EXPECT_STREQ(style.name, "Sample top");
        ASSERT_EQ(style.sizeCount, d.SizeCount);
        for (int q = 0; q < d.SizeCount; ++q)
            EXPECT_STREQ(style.sizes[q].name, d.SizeTable[q].GetName());

        const int pieces = d.PieceArray->GetCount(1);
        // One record per piece and size. These two counts have to stop the test when they differ,
        // because the loops use them to index the handles.
        ASSERT_EQ(m.Pieces.count, pieces * d.SizeCount);
        for (int i = 0; i < pieces; ++i) {
            Celement& piece = *d.PieceArray->GetAt(i);
            for (int q = 0; q < d.SizeCount; ++q) {
                // Records run piece by piece, and within a piece size by size: with 3 sizes, piece
                // 2 in size 1 is record 7.
                const PieceRecord* r = m.Pieces.handles[static_cast<std::size_t>(i * d.SizeCount + q)];
                SCOPED_TRACE(piece.GetName() + " in size " + std::to_string(q));
                EXPECT_EQ(std::string(r->name), piece.GetName());
                EXPECT_EQ(std::string(r->code), piece.GetCode());
                EXPECT_EQ(std::string(r->material), piece.GetMaterial());
                EXPECT_EQ(r->sizeIndex, q);
                EXPECT_EQ(r->quantityPerGarment, piece.GetQuantity());
                EXPECT_EQ(r->styleIndex, 0);
                EXPECT_EQ(r->internalCount, WrittenNotchCount(piece) + SpecialCount(piece));
                // Curves come flattened: every vertex of the design is on the outline, in its
                // order round it (the outline may start at a curve's start).
                ASSERT_GE(r->pointCount, piece.GetPointCount());
                // The outline index of the last vertex found, or -1 before the first one.
                int at = -1;
                for (int k = 0; k < piece.GetPointCount(); ++k) {
                    double x = 0, y = 0;
                    piece.GetPointAt(k)->GetXYAtSize(q, &x, &y);
                    int found = -1;
                    for (int step = 0; step < r->pointCount && found < 0; ++step) {
                        // The search begins just behind the last match and wraps round, trying
                        // each outline point at most once. With 10 points and the last match at 8
                        // it tries 9, then 0, then 1.
                        const int j = ((at < 0 ? 0 : at + 1) + step) % r->pointCount;
                        const InterfacePoint& p = r->points[static_cast<std::size_t>(j)];
                        // A design file keeps coordinates in single precision.
                        if (std::fabs(p.x - x) < 1e-4 && std::fabs(p.y - y) < 1e-4)
                            found = j;
                    }
                    // A vertex that isn't found fails the test without ending it. The position
                    // then stays at the last match, so the later vertices are still searched from
                    // a sensible place.
                    EXPECT_GE(found, 0) << k;
                    if (found >= 0)
                        at = found;
                }
            }
        }
    }
}

TEST_F(StyleSampleTest, TheSameBytesOnTheClipboardGiveTheSameRecords)
{
    ASSERT_EQ(ReadStyleFile(SampleDesign().c_str(), SeamBoth, 1), 1);
    const std::vector<std::string> fromFile = MarkerDigest();
    // More than the heading line must be there, or two reads without pieces would compare as equal
    // further down.
    ASSERT_GT(fromFile.size(), 1u);

    // Clears the records of the file read, so the second digest can only come from the clipboard.
    ResetMarkerState();
    std::ifstream in(SampleDesign(), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const platform::ClipboardBytes bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_TRUE(platform::SetClipboardData("CLP_DSN", bytes, true));
    OpenClipboardSource("CLP_DSN");
    // No path is given here; with the source open, the bytes have to come from the clipboard.
    ASSERT_EQ(ReadStyleFile(nullptr, SeamBoth, 1), 1);
    CloseClipboardSource();
    EXPECT_EQ(MarkerDigest(), fromFile);

    // An open clipboard source without data of the format reads nothing.
    ResetMarkerState();
    platform::SetClipboardData("CLP_OTHER", bytes, true);
    OpenClipboardSource("CLP_DSN");
    // The path is a good one on purpose. The expected 0 shows that an open clipboard source takes
    // precedence and that the reader doesn't fall back to the file.
    EXPECT_EQ(ReadStyleFile(SampleDesign().c_str(), SeamBoth, 1), 0);
    CloseClipboardSource();
    EXPECT_EQ(Marker().Pieces.count, 0);
}

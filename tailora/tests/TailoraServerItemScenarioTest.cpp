// What Edit > Copy gives other programs beside the pieces: a PNG and an SVG picture of the
// copied pieces in the item's 30 mm box (each says its size: the PNG its resolution, the SVG
// its millimetres), read by outside programs, and the object stream that reads back into the
// same pieces.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "datrix/DblRect.h"
#include "datrix/ElementArray.h"
#include "platform/clipboard.h"
#include "platform/testing/CabTools.h"
#include "platform/testing/Oracle.h"
#include "renderix/testing/DocumentStream.h"
#include "tailora/exchange/ServerItem.h"
#include "tailora/testing/TailoraProgramTest.h"

namespace {

using platform::testing::Quoted;
using platform::testing::RunTool;
using renderix::testing::SameStream;
using tailoratest::TailoraProgramTest;

// Reads a PNG (8 bits, grey, RGB or RGBA) with nothing but Python's zlib and prints its size,
// its resolution in pixels per metre (0 without one) and the box of the pixels that are not
// white, or of those near the colour "r,g,b" given second: "width height dpmX dpmY left top
// right bottom inked".
constexpr const char* kPngReader = R"(import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
at, idat, dpm = 8, b'', (0, 0)
while at < len(data):
    n, kind = struct.unpack('>I4s', data[at:at + 8])
    body = data[at + 8:at + 8 + n]
    if kind == b'IHDR':
        w, h, depth, colour = struct.unpack('>IIBB', body[:10])
    elif kind == b'pHYs' and body[8] == 1:
        dpm = struct.unpack('>II', body[:8])
    elif kind == b'IDAT':
        idat += body
    at += 12 + n
assert depth == 8
bpp = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
raw, stride, prev, rows, pos = zlib.decompress(idat), w * bpp, bytearray(w * bpp), [], 0
for y in range(h):
    f, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
    pos += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
want = [int(v) for v in sys.argv[2].split(',')] if len(sys.argv) > 2 else None
box, inked = [w, h, -1, -1], 0
for y, line in enumerate(rows):
    for x in range(w):
        px = line[x * bpp:x * bpp + bpp]
        colour_part = px[:3] if bpp >= 3 else px[:1]
        if bpp in (2, 4) and px[-1] < 128:
            continue
        if (max(abs(p - q) for p, q in zip(colour_part, want)) < 40) if want else min(colour_part) < 200:
            inked += 1
            box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
print(w, h, dpm[0], dpm[1], *box, inked)
)";

struct PngFacts {
    int width = 0, height = 0, dpmX = 0, dpmY = 0;
    int left = 0, top = 0, right = 0, bottom = 0, inked = 0;
};

// The plain colour of a piece's cloth.
constexpr const char* kFill = "10,60,150";

class ServerItemScenarioTest : public TailoraProgramTest {
protected:
    bool ReadPng(const std::string& path, PngFacts& facts, const std::string& colour = "")
    {
        env.Write("png.py", kPngReader);
        const platform::testing::ToolRun run =
            RunTool("/usr/bin/python3 " + Quoted(env.Path("png.py")) + " " + Quoted(path) + " " + colour);
        std::istringstream in(run.output);
        in >> facts.width >> facts.height >> facts.dpmX >> facts.dpmY >> facts.left >> facts.top >>
            facts.right >> facts.bottom >> facts.inked;
        EXPECT_EQ(run.status, 0) << run.output;
        return run.status == 0 && !in.fail();
    }
    static std::string Text(const platform::ClipboardBytes& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(ServerItemScenarioTest, CopiedPiecesGoOutAsThirtyMillimetrePicturesAndAStreamThatReadsBack)
{
    if (RunTool("command -v rsvg-convert").status != 0)
        ORACLE_MISSING("rsvg-convert (librsvg2-bin) reads the copied SVG");
    platform::EmptyClipboard();
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    ASSERT_TRUE(Choose({"Edit", "Select All"}));
    ASSERT_TRUE(Choose({"Edit", "Copy"}));
    const auto stream = platform::GetClipboardData(tailora::kTailoraClipFormat);
    const auto png = platform::GetClipboardData(platform::kClipboardPictureFormat);
    const auto svg = platform::GetClipboardData(platform::kClipboardVectorFormat);
    ASSERT_TRUE(stream && png && svg);

    // The stream reads back into the copied pieces and stores as the same bytes.
    CAppData back;
    ASSERT_EQ(back.LoadStreamBytes(Text(*stream)), 1);
    ASSERT_NE(back.GetElementArray(), nullptr);
    EXPECT_EQ(back.GetElementArray()->GetSize(), ActiveDoc()->m_data.GetElementArray()->GetSize());
    EXPECT_TRUE(SameStream(back.StreamBytes(), Text(*stream)));

    // The SVG's own size is the box: 30 mm over its 300 units.
    const std::string vector = Text(*svg);
    EXPECT_NE(vector.find("width=\"30mm\" height=\"30mm\" viewBox=\"0 0 300 300\""), std::string::npos)
        << vector.substr(0, 400);
    env.Write("clip.svg", vector);
    env.Write("clip.png", Text(*png));
    // At a tenth of a millimetre a pixel the outside renderer draws it 300 pixels square.
    const platform::testing::ToolRun rendered =
        RunTool("rsvg-convert --dpi-x 254 --dpi-y 254 -b white -o " + Quoted(env.Path("svg.png")) + " " +
                Quoted(env.Path("clip.svg")));
    ASSERT_EQ(rendered.status, 0) << rendered.output;

    PngFacts raster, drawn;
    ASSERT_TRUE(ReadPng(env.Path("clip.png"), raster));
    ASSERT_TRUE(ReadPng(env.Path("svg.png"), drawn));
    EXPECT_EQ(raster.width, tailora::CTailoraSrvrItem::kPictureSide);
    EXPECT_EQ(raster.height, tailora::CTailoraSrvrItem::kPictureSide);
    EXPECT_EQ(raster.dpmX, 10000) << "a tenth of a millimetre a pixel";
    EXPECT_EQ(raster.dpmY, 10000);
    EXPECT_EQ(drawn.width, 300);
    EXPECT_EQ(drawn.height, 300);

    // The pieces' fill: everything of the copy with a centimetre around it fits the box,
    // kept in proportion, in its middle.
    PngFacts fill, drawnFill;
    ASSERT_TRUE(ReadPng(env.Path("clip.png"), fill, kFill));
    ASSERT_TRUE(ReadPng(env.Path("svg.png"), drawnFill, kFill));
    CDblRect all = back.GetMinMaxAll(), pieces;
    back.GetElements()->GetMinMax(pieces);
    const double w = all.xmax - all.xmin + 2, h = all.ymax - all.ymin + 2, scale = 300 / std::max(w, h);
    const double offX = (300 - w * scale) / 2, offY = (300 - h * scale) / 2;
    for (const PngFacts* f : {&fill, &drawnFill}) {
        SCOPED_TRACE(f == &fill ? "the PNG" : "the SVG");
        EXPECT_NEAR(f->left, offX + (pieces.xmin - all.xmin + 1) * scale, 3);
        EXPECT_NEAR(f->right, offX + (pieces.xmax - all.xmin + 1) * scale, 3);
        EXPECT_NEAR(f->top, offY + (all.ymax + 1 - pieces.ymax) * scale, 3);
        EXPECT_NEAR(f->bottom, offY + (all.ymax + 1 - pieces.ymin) * scale, 3);
        EXPECT_GT(f->inked, 0.4 * (f->right - f->left) * (f->bottom - f->top)) << "the pieces are filled";
    }
    EXPECT_GT(raster.inked, fill.inked) << "outlines, marks and labels beside the fill";
    // Selected pieces show without their marks, and the view's context keeps its bits.
    EXPECT_EQ(ActiveDoc()->m_data.GetWorldDC()->GetDrawBits() & kDrawPlain, 0u);
}

TEST_F(ServerItemScenarioTest, TheItemSaysItsBoxAndGivesNoPlainText)
{
    Start(CopyOfSource("samples/styles/skirt.cus", "skirt.cus"));
    tailora::CTailoraSrvrItem item(ActiveDoc()->m_data);
    EXPECT_EQ(item.OnGetExtent().cx, 3000);
    EXPECT_EQ(item.OnGetExtent().cy, 3000);
    EXPECT_FALSE(item.OnRenderFileData(platform::kClipboardTextFormat));
    EXPECT_TRUE(item.OnRenderFileData(platform::kClipboardVectorFormat));
    // The item draws with its own context: the document's view keeps its own.
    CQRWorldDC* shown = ActiveDoc()->m_data.GetWorldDC();
    ASSERT_TRUE(item.Picture().has_value());
    EXPECT_EQ(ActiveDoc()->m_data.GetWorldDC(), shown);
    EXPECT_EQ(item.Formats().front().first, tailora::kTailoraClipFormat);
}

}  // namespace

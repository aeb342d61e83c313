// Piece labels and cut-order marks: the label texts and flag letters, the readable angle
// and size of drawn labels, and the arrows, squares and numbers of cut chains.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/marker/Internals.h"
#include "laymor/output/MarkerFonts.h"
#include "laymor/output/PieceLabels.h"
#include "laymor/testing/MarkerTest.h"

using namespace laymor;
using Op = platform::RecordingDC::Op;

namespace {

// Each test builds a bare rectangular piece, sets marker and label settings, and checks either the
// returned label text or the calls a recording device context captured. The label tests pass -1
// when no placed item is involved, or an item index to bring in its position, fold or number.
// Expected pixels are computed with the board's own transform, so SetUp must fix the scale before
// anything is drawn. Records pile up in the shared context, so a test that draws more than once
// clears it before reading by index again.
class PieceLabelsTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        // 1000 pixels show 100 cm, so 1 cm is 10 pixels; the pixel sizes expected below rest on
        // this ratio.
        laymortest::ShowWorld(1000, 1000, 100, 100);
        MarkerFonts().BaseTextHeight = 12;
        Marker().MarkerLength = 100;
        Marker().MarkerWidth = 100;
    }
    platform::RecordingDC dc{1000, 1000};
};

}  // namespace

TEST_F(PieceLabelsTest, LabelLinesFromTheDisplayFlags)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    SetField(piece->name, "Front");
    SetField(piece->code, "F1");
    piece->description = new std::string("line one\r\n\r\nline two");
    // 0x20 alone yields just the name, as the drawing tests show; the two higher bits bring in the
    // code and the description.
    Marker().MarkerDisplayFlags = 0x20 | 0x1000000 | 0x2000000;
    std::vector<std::string> lines;
    // The description breaks into lines at its line ends, and the empty line between them is
    // dropped: name, code and two lines make 4.
    EXPECT_EQ(GetPieceLabelLines(piece, -1, lines), 4);
    EXPECT_EQ(lines, (std::vector<std::string>{"Front", "F1", "line one", "line two"}));
    std::string text;
    const int length = GetPieceLabelText(piece, -1, text);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    EXPECT_EQ(text, "Front-F1-line one-line two");
    // A right-to-left language changes the separator from a hyphen to a space; the order of the
    // parts stays the same.
    LabelSettings().RightToLeftLanguage = true;
    GetPieceLabelText(piece, -1, text);
    EXPECT_EQ(text, "Front F1 line one line two");
    FreePieceRecord(piece, 1);
}

TEST_F(PieceLabelsTest, ShortLabelTakesTheLongestTextWhenThereIsNoName)
{
    InternalObject a, b;
    a.kind = b.kind = InternalText;
    // The shorter text comes first, so taking simply the first text would fail here.
    a.text = new std::string("AB");
    b.text = new std::string("ABC");
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    piece->internals = new InternalBlock{a, b};
    piece->internalCount = 2;
    std::string text;
    GetShortPieceLabel(piece, -1, text);
    EXPECT_EQ(text, "ABC");
    // Once there is a code it wins over the internal texts, although "C7" is shorter than "ABC".
    SetField(piece->code, "C7");
    GetShortPieceLabel(piece, -1, text);
    EXPECT_EQ(text, "C7");
    FreePieceRecord(piece, 1);
}

TEST_F(PieceLabelsTest, FlagLetters)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*set)(PieceRecord*);
        const char* want;
    };
    // The closing sign follows the rotation allowance: - for 2, + for 3 and * for 15. The last
    // case sets 15 too, yet being a block suppresses every letter.
    const Case cases[] = {
        {"two-way with a flip",
         [](PieceRecord* p) {
             p->rotationAllowance = 2;
             p->flipAllowance = 1;
         },
         "M-"},
        {"any, buffered, locked",
         [](PieceRecord* p) {
             p->rotationAllowance = 15;
             p->bufferCode = 200;
             p->locked = 1;
         },
         "BL*"},
        {"four-way on stripes, folding both ways",
         [](PieceRecord* p) {
             p->rotationAllowance = 3;
             p->stripeMatchMode = 101;
             p->foldAllowance = 3;
         },
         "USP+"},
        {"a block has none",
         [](PieceRecord* p) {
             p->isBlock = 1;
             p->rotationAllowance = 15;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case changes its own copy, so fields set by one case do not leak into the next.
        PieceRecord fresh = *piece;
        c.set(&fresh);
        std::string letters;
        EXPECT_EQ(GetPieceFlagLetters(&fresh, letters), static_cast<int>(std::string(c.want).size()));
        EXPECT_EQ(letters, c.want);
    }
    FreePieceRecord(piece, 1);
}

TEST_F(PieceLabelsTest, LabelAnglesAreMadeReadableAndSmallLabelsGrow)
{
    LabelSettings().MultiLineDescription = 0;
    Marker().MarkerDisplayFlags = 0x20;
    Marker().DefTextSize = 0.5;  // 5 pixels: below the 12 of the base height
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    SetField(piece->name, "Back");
    piece->labelX = 5;
    piece->labelY = 5;
    struct Case {
        double degrees;
        int escapement;
    };
    // Escapement is in tenths of a degree. 90 is already turned by 180 to 270, while 80 stays;
    // -100 turns to 80. The first case pins the boundary: exactly 90 counts as unreadable.
    for (const Case& c : {Case{90, 2700}, Case{80, 800}, Case{-100, 800}}) {
        SCOPED_TRACE(c.degrees);
        dc.Clear();
        piece->labelAngle = c.degrees * M_PI / 180;
        DrawPieceLabel(dc, piece, -1, platform::RGB(0, 0, 0));
        ASSERT_EQ(dc.Records().size(), 1u);
        EXPECT_EQ(dc.Records()[0].text, "Back");
        EXPECT_EQ(dc.Records()[0].font.escapement, c.escapement);
        EXPECT_EQ(dc.Records()[0].font.height, -12);
    }
    // In real scale the label keeps its size; the cut/plot order mode shows the number.
    Marker().MarkerDisplayFlags |= 0x8000000;
    // The real-scale flag was added to the name flag, so the text is still "Back", now 0.5 cm * 10
    // = 5 pixels high without the minimum of 12.
    dc.Clear();
    piece->labelAngle = 0;
    DrawPieceLabel(dc, piece, -1, 0);
    EXPECT_EQ(dc.Records()[0].font.height, -5);
    // The last factor 0.5 is the text size and 4 the letters of "Back", which puts the text's
    // origin at (4.4, 5.3) in world units.
    const platform::Point realScale = dc.Records()[0].pts[0];
    // The label is centred on its point: half its width (0.3 cm a letter) left, and up.
    EXPECT_EQ(realScale, platform::Point(WorldToScreenX(5 - 0.3 * 4 * 0.5), WorldToScreenY(5 + 0.6 * 0.5)));
    // The number is the item index plus one, so 6 gives "7". The minimum height of 12 applies
    // again although the real-scale flag is still set.
    LabelSettings().CutPlotOrderMode = true;
    dc.Clear();
    DrawPieceLabel(dc, piece, 6, 0);
    EXPECT_EQ(dc.Records()[0].text, "7");
    EXPECT_EQ(dc.Records()[0].font.height, -12);
    FreePieceRecord(piece, 1);
}

TEST_F(PieceLabelsTest, FoldedLeftIsVerticalAndShiftedFromTheFold)
{
    LabelSettings().MultiLineDescription = 1;
    Marker().MarkerDisplayFlags = 0x20 | 0x8000000;
    Marker().DefTextSize = 2;
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
    SetField(piece->name, "Cuff");
    piece->labelX = 5;
    piece->labelY = 5;
    // With the item index passed in, the label point moves with the item: (5, 5) on the piece
    // becomes (25, 25) on the marker.
    int item = laymortest::PlacePiece(piece, 20, 20);
    ItemAt(item)->foldCode = DirLeft;
    DrawPieceLabel(dc, piece, item, 0);
    ASSERT_EQ(dc.Records().size(), 1u);
    EXPECT_EQ(dc.Records()[0].font.escapement, 2700);  // -90 degrees, made readable
    // The centring offset is rotated with the text. At 270 degrees the cosine is 0 and the sine
    // -1, so x = 25 + 0.6 * 2 = 26.2 and y = 25 + 0.3 * 4 * 2 = 27.4.
    const double a = 1.5 * M_PI, n = 4, h = 2;
    const double x = 25 - (0.3 * n * std::cos(a) + 0.6 * std::sin(a)) * h;
    const double y = 25 - (0.3 * n * std::sin(a) - 0.6 * std::cos(a)) * h;
    // The shift away from the fold is 20 screen pixels, added after the transform, so it is not a
    // world distance.
    EXPECT_EQ(dc.Records()[0].pts[0], platform::Point(WorldToScreenX(x) + 20, WorldToScreenY(y)));
}

TEST_F(PieceLabelsTest, CutChainArrowsSquaresAndNumbers)
{
    PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(10, 10, 30, 30));
    // Two steps from point 0 end at point 2, the opposite corner (30, 30).
    CutSegment first;
    first.start = 0;
    first.count = 2;
    DrawCutChain(dc, piece, nullptr, &first, 0);
    // A single segment numbered 0: the arrow and the two squares, no number.
    std::vector<Op> ops;
    for (const auto& r : dc.Records())
        ops.push_back(r.op);
    // The order matters to the checks by index below: three arrow lines, then the end square, then
    // the start square.
    EXPECT_EQ(ops, (std::vector<Op>{Op::Line, Op::Line, Op::Line, Op::Rectangle, Op::Rectangle}));
    EXPECT_EQ(dc.Records()[0].pen.width, 2);
    EXPECT_EQ(dc.Records()[0].pen.color, platform::RGB(0, 0, 0));
    // The arrow runs from the start point towards the next point: 6 times the world size of
    // 6 + 6 pixels (1.2 cm), but 5 cm at most.
    EXPECT_EQ(dc.Records()[0].pts[0], platform::Point(WorldToScreenX(10), WorldToScreenY(10)));
    // 12 pixels are 1.2 cm here, and 6 * 1.2 = 7.2 exceeds the limit, so the tip lies at x = 15.
    EXPECT_EQ(dc.Records()[0].pts[1], platform::Point(WorldToScreenX(10 + 5), WorldToScreenY(10)));
    // The end square at point 2, the start square at point 0.
    EXPECT_EQ(dc.Records()[3].rect, platform::Rect(WorldToScreenX(30) - 2, WorldToScreenY(30) - 2,
                                                   WorldToScreenX(30) + 3, WorldToScreenY(30) + 3));

    // A chain of two, the second with no points and a positive tool: numbers 1 and "(2)".
    dc.Clear();
    CutSegment second;
    // The complement marks the direction: ~2 is -3. Unlike a minus sign, it also gives point 0 a
    // distinct backward form, ~0 = -1.
    second.start = ~2;  // backwards from point 2
    second.count = 0;
    second.tool = 3;
    first.next = &second;
    DrawCutChain(dc, piece, nullptr, &first, 0);
    std::vector<std::string> texts;
    for (const auto& r : dc.Records())
        if (r.op == Op::TextOut)
            texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "(2)"}));
    EXPECT_EQ(dc.Records().back().color, platform::RGB(255, 0, 255));
    // Both segments are locals and second is destroyed before first, so the link is cut once the
    // chain is drawn.
    first.next = nullptr;

    // An outline whose points all coincide with the start: no arrow, no number.
    dc.Clear();
    PieceRecord* dot = laymortest::MakePiece({{5, 5}, {5, 5}, {5, 5}, {5, 5}});
    // With no point apart from the start, the arrow has no direction to follow, so nothing at all
    // may be recorded.
    DrawCutStartArrow(dc, dot, 0, 2, 4, 0);
    EXPECT_TRUE(dc.Records().empty());
    FreePieceRecord(dot, 1);
    FreePieceRecord(piece, 1);
}

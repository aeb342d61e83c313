// The design report's picture: the pieces on the board recorded by the plot and written as
// an enhanced metafile (read back record by record), the empty board, the
// clipboard when no file is named, and a file that cannot be saved.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "patrona/output/tests/BoardWorldFixture.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/output/ReportPicture.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/PatronaTest.h"
#include "patrona/testing/PieceBuilder.h"
#include "platform/clipboard.h"
#include "platform/metafile.h"
#include "platform/testing/Bytes.h"
#include "platform/testing/EmfReader.h"
#include "platform/testing/SaveFaults.h"

namespace {

using platform::testing::EmfPicture;
using platform::testing::EmfRecord;

class ReportPictureTest : public BoardWorldTest {
protected:
    void SetUp() override
    {
        BoardWorldTest::SetUp();
        Design().ShowModeInternal &= ~0x2;  // no notches: the outlines alone
        platform::SetClipboardBackend(nullptr);
        messages.clear();
        ModelHooks().AppMessageBox = [this](const std::string& text, int) {
            messages.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        platform::SetClipboardBackend(nullptr);
        BoardWorldTest::TearDown();
    }
    // A 10 by 5 cm box at (2, 3) and a 10 by 10 cm box at (20, 3), their bounds never computed.
    static void TwoPieces()
    {
        PieceBuilder().Box(2, 3, 12, 8).Name("Cuff").OnBoard().Current().Add();
        PieceBuilder().Box(20, 3, 30, 13).Name("Yoke").OnBoard().Add();
    }
    size_t Shown() const { return messages.size(); }
    std::string LastMessage() const { return messages.empty() ? "" : messages.back(); }
    std::vector<std::string> messages;
};

// Every move, line and text of the recording is one record, in order, at
// trunc(x * k), trunc((y - max y) * k) hundredths of a millimetre; the frame holds the
// whole drawing and the corners of both boxes are where the boxes are.
TEST_F(ReportPictureTest, TwoPiecesAreDrawnNodeByNode)
{
    TwoPieces();
    const std::string path = env.Path("pieces.emf");
    ASSERT_EQ(MakeReportPicture(path), 1);
    const platform::testing::Bytes bytes = platform::testing::ReadAll(path);
    const EmfPicture p = platform::testing::ReadEmf(bytes);
    ASSERT_EQ(p.fault, "");

    CPictureNodeList nodes;
    double w = 0, h = 0;
    BoardPiecesExtent(w, h);
    EXPECT_DOUBLE_EQ(w, 28);
    EXPECT_DOUBLE_EQ(h, 10);
    CapturePictureNodes(w, h, nodes);
    const std::array<double, 4> box = nodes.ComputeExtent();
    EXPECT_NEAR(box[0], 0, 1e-9);
    EXPECT_NEAR(box[1], 0, 1e-9);
    EXPECT_NEAR(box[2], 28, 1e-9);
    EXPECT_NEAR(box[3], 10, 1e-9);
    const double k = 3000 / 2.54;
    EXPECT_EQ(p.frame[0], 0);
    EXPECT_EQ(p.frame[1], 0);
    EXPECT_EQ(p.frame[2], int(box[2] * k + 1));
    EXPECT_EQ(p.frame[3], int(box[3] * k + 1));
    EXPECT_EQ(p.description, platform::EmfText("Velmora design report") + u'\0' + platform::EmfText(path) +
                                 std::u16string(2, u'\0'));

    // The set-up: black pen of width 1, white brush, transparent ground, black text, 0.01 mm.
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> setUp = {
        {platform::kEmrCreatePen, {1, 0, 1, 0, 0}},
        {platform::kEmrCreateBrushIndirect, {2, 0, 0xFFFFFF, 0}},
        {platform::kEmrSelectObject, {1}},
        {platform::kEmrSelectObject, {2}},
        {platform::kEmrSetBkMode, {1}},
        {platform::kEmrSetBkColor, {0xFFFFFF}},
        {platform::kEmrSetTextColor, {0}},
        {platform::kEmrSetMapMode, {3}},
    };
    ASSERT_EQ(p.records.size(), 1 + setUp.size() + nodes.size() + 1);
    for (size_t i = 0; i < setUp.size(); ++i) {
        EXPECT_EQ(p.records[1 + i].type, setUp[i].first) << i;
        EXPECT_EQ(p.records[1 + i].words, setUp[i].second) << i;
    }
    std::set<std::pair<int, int>> lineEnds;
    size_t i = 1 + setUp.size();
    for (const CMetaNode& node : nodes) {
        const EmfRecord& r = p.records[i++];
        const int x = int(node.GetX() * k), y = int((node.GetY() - box[3]) * k);
        const uint32_t type = node.GetOperation() == CMetaNode::Move   ? platform::kEmrMoveToEx
                              : node.GetOperation() == CMetaNode::Line ? platform::kEmrLineTo
                                                                       : platform::kEmrExtTextOutW;
        ASSERT_EQ(r.type, type);
        const size_t at = type == platform::kEmrExtTextOutW ? 7 : 0;
        EXPECT_EQ(r.Int(at), x);
        EXPECT_EQ(r.Int(at + 1), y);
        if (type == platform::kEmrLineTo)
            lineEnds.insert({x, y});
        if (type == platform::kEmrExtTextOutW) {
            EXPECT_EQ(EmfPicture::Text(bytes, r), platform::EmfText(node.GetText()));
        }
    }
    // The outlines, shifted to the drawing's origin: the cuff at (0, 0) to (10, 5), the yoke at
    // (18, 0) to (28, 10), with y counted up from the top edge.
    const auto at = [k](double x, double y) { return std::pair<int, int>{int(x * k), int((y - 10) * k)}; };
    for (const auto& corner :
         {at(0, 0), at(10, 0), at(10, 5), at(0, 5), at(18, 0), at(28, 0), at(28, 10), at(18, 10)})
        EXPECT_EQ(lineEnds.count(corner), 1u) << corner.first << "," << corner.second;
    EXPECT_EQ(p.records.back().type, platform::kEmrEof);
}

// No piece on the board: the message says so and no picture is made, neither in a file
// nor on the clipboard.
TEST_F(ReportPictureTest, AnEmptyBoardMakesNoPicture)
{
    struct Case {
        const char* name;
        bool pieces;
    };
    for (const Case c : {Case{"no pieces", false}, Case{"pieces off the board", true}}) {
        SCOPED_TRACE(c.name);
        ResetPatronaState();
        SetUp();
        if (c.pieces) {
            PieceBuilder().Box(2, 3, 12, 8).Current().Add();
            PieceBuilder().Box(20, 3, 30, 13).Add();
        }
        platform::SetClipboardText("kept");
        const size_t shown = Shown();
        EXPECT_EQ(MakeReportPicture(env.Path("none.emf")), 0);
        EXPECT_EQ(MakeReportPicture(""), 0);
        ASSERT_EQ(Shown(), shown + 2);
        EXPECT_EQ(LastMessage(), "There are no pieces on the board: no picture is made.");
        EXPECT_FALSE(std::filesystem::exists(env.Path("none.emf")));
        EXPECT_EQ(platform::GetClipboardText(), "kept");
    }
}

// Without a picture path the picture goes on the clipboard and nothing is written.
TEST_F(ReportPictureTest, NoPathPutsThePictureOnTheClipboard)
{
    TwoPieces();
    const auto before = platform::testing::FolderEntries(env.Path(""));
    platform::SetClipboardText("old");
    ASSERT_EQ(MakeReportPicture(""), 1);
    EXPECT_EQ(platform::testing::FolderEntries(env.Path("")), before);
    EXPECT_FALSE(platform::ClipboardHasText());
    const auto bytes = platform::GetClipboardData(platform::kClipboardMetafileFormat);
    ASSERT_TRUE(bytes);
    const EmfPicture p = platform::testing::ReadEmf(*bytes);
    EXPECT_EQ(p.fault, "");
    EXPECT_GT(p.records.size(), 10u);
    EXPECT_EQ(p.description, platform::EmfText("Velmora design report") + std::u16string(3, u'\0'));
}

// A picture file that cannot be saved is reported; a good file of that name stays.
TEST_F(ReportPictureTest, APictureThatCannotBeSavedIsReported)
{
    TwoPieces();
    std::filesystem::create_directory(env.Path("folder.emf"));
    const std::string good = env.Path("good.emf");
    std::ofstream(good) << "old picture";
    const size_t shown = Shown();
    EXPECT_EQ(MakeReportPicture(env.Path("folder.emf")), 0);
    ASSERT_EQ(Shown(), shown + 1);
    EXPECT_EQ(LastMessage(), "The picture " + env.Path("folder.emf") + " cannot be saved.");
    {
        platform::testing::FileSizeLimit full(100);
        EXPECT_EQ(MakeReportPicture(good), 0);
    }
    EXPECT_EQ(Shown(), shown + 2);
    std::ifstream in(good);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old picture");
}

// A recording with nothing drawn, or one too large for the format's 32-bit coordinates,
// gives no picture (the caller says it cannot be made).
TEST_F(ReportPictureTest, NoDrawingOrAnOversizedOneGivesNoMetafile)
{
    CPictureNodeList empty;
    EXPECT_FALSE(DrawReportPicture(empty, "a.emf"));
    CPictureNodeList huge;
    huge.emplace_back(0.0, 0.0, CMetaNode::Move);
    huge.emplace_back(3e6, 1.0, CMetaNode::Line);
    EXPECT_FALSE(DrawReportPicture(huge, "a.emf"));
    CPictureNodeList fine;
    fine.emplace_back(0.0, 0.0, CMetaNode::Move);
    fine.emplace_back(std::nan(""), 1.0, CMetaNode::Line);
    fine.emplace_back(1.0, 1.0, CMetaNode::Line);
    fine.emplace_back(1.0, 1.0, 7);  // no operation of the picture's
    const auto bytes = DrawReportPicture(fine, "a.emf");
    ASSERT_TRUE(bytes);
    const EmfPicture p = platform::testing::ReadEmf(*bytes);
    EXPECT_EQ(p.fault, "");
    EXPECT_EQ(p.records.size(), 1u + 8u + 2u + 1u);
}

}  // namespace

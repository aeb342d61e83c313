// A buffer given in Piece Information on the sample marker, saved and opened again.
#include <numbers>
#include <vector>

#include "laymor/dialogs/GlobalInfoDialog.h"
#include "laymor/dialogs/PieceInfoDialog.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/testing/LaymorProgramTest.h"
#include "platform/profile.h"
#include "platform/qt/QtBackend.h"

namespace {

struct Box {
    double minX, minY, maxX, maxY;
};

std::vector<Box> PlacedBoxes()
{
    std::vector<Box> boxes;
    const laymor::PlacedItemTable& items = laymor::Marker().Items;
    for (int i = 0; i < items.count; ++i) {
        const laymor::PlacedItem& item = items.items[static_cast<std::size_t>(i)];
        boxes.push_back({item.minX, item.minY, item.maxX, item.maxY});
    }
    return boxes;
}

using BufferedPieceProgramTest = laymortest::LaymorProgramTest;

// The copies of buffered pieces keep their buffers on the marker that is read back: the
// buffers were read as ones for the moving pieces only, and the copies lying still shrank to
// their cut outlines.
TEST_F(BufferedPieceProgramTest, PiecesBufferedAroundAndUpKeepTheirBuffersThroughSaveAsAndOpen)
{
    Start(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
    const struct {
        int record;
        int direction;  // its button
        int code;
    } cases[] = {{4, laymor::IdcInfoAround, laymor::DirAround}, {5, laymor::IdcInfoUp, laymor::DirUp}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        platform::Window* info = PieceInformation(c.record);
        ASSERT_NE(info, nullptr);
        info->SetDlgItemText(laymor::IdcInfoBuffer, "1");
        info->SendCommand(laymor::IdcInfoBuffer, platform::EN_CHANGE);
        for (int id = laymor::IdcInfoAround; id <= laymor::IdcInfoLeft; ++id)
            info->CheckDlgButton(id, id == c.direction ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        AnswerMessageBox(platform::IDYES);  // "Piece already on the Marker. Perform buffering ?"
        info->SendCommand(platform::IDOK);
        info->SendCommand(platform::IDCANCEL);
        ASSERT_EQ(laymor::Marker().Pieces.handles[c.record]->bufferCode, c.code);
    }
    const std::vector<Box> buffered = PlacedBoxes();
    // P4 is 16 by 18 and lies three times on the marker.
    int copies = 0;
    for (int i = 0; i < laymor::Marker().Items.count; ++i)
        if (laymor::Marker().Items.items[static_cast<std::size_t>(i)].piece ==
            laymor::Marker().Pieces.handles[4]) {
            ++copies;
            EXPECT_NEAR(buffered[static_cast<std::size_t>(i)].maxX -
                            buffered[static_cast<std::size_t>(i)].minX,
                        18, 1e-6);
        }
    ASSERT_EQ(copies, 3);

    ASSERT_TRUE(SaveAndReopenMarker(env.Path("buffered.dsp")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(laymor::Marker().Pieces.handles[c.record]->bufferCode, c.code);
        platform::Window* info = PieceInformation(c.record);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetDlgItemText(laymor::IdcInfoBuffer), "1");
        EXPECT_EQ(info->IsDlgButtonChecked(c.direction), platform::BST_CHECKED);
        info->SendCommand(platform::IDCANCEL);
    }
    const std::vector<Box> back = PlacedBoxes();
    ASSERT_EQ(back.size(), buffered.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(back[i].minX, buffered[i].minX, 1e-6);
        EXPECT_NEAR(back[i].minY, buffered[i].minY, 1e-6);
        EXPECT_NEAR(back[i].maxX, buffered[i].maxX, 1e-6);
        EXPECT_NEAR(back[i].maxY, buffered[i].maxY, 1e-6);
    }
}

// A buffer wider than any marker is refused in Global Info and in Piece Information, and the
// marker stays as it was: it was taken, the pieces grew a thousand kilometres, and the
// marker saved after it could not be opened again (a point beyond the reader's limit).
TEST_F(BufferedPieceProgramTest, ABufferWiderThanAnyMarkerIsRefused)
{
    Start(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
    const std::vector<Box> before = PlacedBoxes();
    const int items = laymor::Marker().Items.count;
    ASSERT_GT(items, 0);
    AnswerDialog([](platform::Dialog& d) {
        d.SetDlgItemText(laymor::IdcGlobalBuffer, "1e9");
        d.SendCommand(laymor::IdcGlobalBuffer, platform::EN_CHANGE);
        AnswerMessageBox(platform::IDYES);  // "Piece already on the Marker. Perform buffering ?"
        AnswerMessageBox(platform::IDOK);
        d.SendCommand(laymor::IdcGlobalBufferApply, platform::BN_CLICKED);
        d.SendCommand(platform::IDCANCEL);
    });
    ASSERT_TRUE(Choose({"Piece", "Global Info..."}));
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Cannot perform buffering");
    platform::Window* info = PieceInformation(4);
    ASSERT_NE(info, nullptr);
    info->SetDlgItemText(laymor::IdcInfoBuffer, "1e9");
    info->SendCommand(laymor::IdcInfoBuffer, platform::EN_CHANGE);
    AnswerMessageBox(platform::IDYES);
    AnswerMessageBox(platform::IDOK);
    info->SendCommand(platform::IDOK);
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "Cannot perform buffering");
    info->SendCommand(platform::IDCANCEL);
    Pump();
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("refused.dsp")));
    const std::vector<Box> back = PlacedBoxes();
    ASSERT_EQ(static_cast<int>(back.size()), items);
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(back[i].minX, before[i].minX, 1e-6);
        EXPECT_NEAR(back[i].maxY, before[i].maxY, 1e-6);
    }
}

// Piece Information confirmed with nothing typed leaves the piece as it was, in a unit whose
// four places are coarser than the piece's values: the buffer of 0.553 cm shows as 0.0055 m
// and the tilt of 0.123456 degrees as 0.1235, and OK stored those (buffering the placed
// piece anew, after asking) where the user had changed nothing.
TEST_F(BufferedPieceProgramTest, OkWithNothingTypedKeepsTheBufferAndTiltShownRounded)
{
    platform::WriteProfileString(platform::kVelmoraIni, "Units", "Linear", "meter");
    Start(CopyOfSource("laymor/shell/tests/data/garments.dsp", "garments.dsp"));
    platform::Window* info = PieceInformation(4);
    ASSERT_NE(info, nullptr);
    info->SetDlgItemText(laymor::IdcInfoBuffer, "0.00553");
    info->SendCommand(laymor::IdcInfoBuffer, platform::EN_CHANGE);
    info->SetDlgItemText(laymor::IdcInfoTilt, "0.123456");
    info->SendCommand(laymor::IdcInfoTilt, platform::EN_CHANGE);
    AnswerMessageBox(platform::IDYES);  // "Piece already on the Marker. Perform buffering ?"
    info->SendCommand(platform::IDOK);
    info->SendCommand(platform::IDCANCEL);
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("typed.dsp")));
    const laymor::PieceRecord* piece = laymor::Marker().Pieces.handles[4];
    const double buffer = piece->bufferSize, tilt = piece->maxTilt;
    ASSERT_NEAR(buffer, 0.553, 1e-9);
    ASSERT_NEAR(tilt, 0.123456 * std::numbers::pi / 180.0, 1e-12);
    const std::vector<Box> before = PlacedBoxes();

    info = PieceInformation(4);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetDlgItemText(laymor::IdcInfoBuffer), "0.0055");
    ASSERT_EQ(info->GetDlgItemText(laymor::IdcInfoTilt), "0.1235");
    info->SendCommand(platform::IDOK);  // no question: nothing is buffered anew
    info->SendCommand(platform::IDCANCEL);
    ASSERT_TRUE(SaveAndReopenMarker(env.Path("untouched.dsp")));
    piece = laymor::Marker().Pieces.handles[4];
    EXPECT_EQ(piece->bufferSize, buffer);
    EXPECT_EQ(piece->maxTilt, tilt);
    const std::vector<Box> back = PlacedBoxes();
    ASSERT_EQ(back.size(), before.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].minX, before[i].minX);
        EXPECT_EQ(back[i].minY, before[i].minY);
        EXPECT_EQ(back[i].maxX, before[i].maxX);
        EXPECT_EQ(back[i].maxY, before[i].maxY);
    }
}

}  // namespace

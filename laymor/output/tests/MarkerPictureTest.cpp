// The marker picture on the clipboard: an SVG drawing and a PNG picture of the marker up to
// its used length in the board's pixels, every item in it also when the board shows part of
// the marker; the picture is made before the clipboard is touched, so a copy that fails
// (no marker, no picture surface, the clipboard held elsewhere) leaves the clipboard as it was.
#include "laymor/output/MarkerPicture.h"

#include <gtest/gtest.h>

#include <string>

#include "laymor/canvas/BoardTransform.h"
#include "laymor/canvas/BoardWindow.h"
#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/output/DrawColors.h"
#include "laymor/output/MarkerPainting.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/clipboard.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "platform/testing/QtOffscreen.h"

using namespace laymor;

namespace {

// A clipboard that another program holds, or that refuses a format.
class StubbornClipboard : public platform::ClipboardBackend {
public:
    bool available = true;
    bool refusePictures = false;
    int clears = 0;
    std::map<std::string, platform::ClipboardBytes> held;
    bool IsAvailable() override { return available; }
    void Clear() override
    {
        ++clears;
        held.clear();
    }
    bool Put(const std::string& format, const platform::ClipboardBytes& bytes) override
    {
        if (refusePictures && format == platform::kClipboardPictureFormat)
            return false;
        held[format] = bytes;
        return true;
    }
    std::optional<platform::ClipboardBytes> Get(const std::string& format) override
    {
        auto it = held.find(format);
        return it == held.end() ? std::nullopt : std::optional<platform::ClipboardBytes>(it->second);
    }
    bool Has(const std::string& format) override { return held.count(format) != 0; }
};

class MarkerPictureTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        platform::testing::InstallQtOffscreen();
        platform::SetClipboardBackend(nullptr);
        // The board shows the whole marker at 2 pixels a centimetre.
        laymortest::ShowMarkerOnBoard(300, 100, 2);
        for (double x : {10.0, 80.0, 150.0}) {
            const int i =
                laymortest::PlacePiece(laymortest::MakePiece(laymortest::Rect(0, 0, 40, 30)), x, 20);
            UpdateItemBounds(i, 0);
        }
    }
    void TearDown() override
    {
        platform::SetClipboardBackend(nullptr);
        platform::headless::Install();
        MarkerTest::TearDown();
    }
    static platform::Bitmap ClipboardPng()
    {
        std::optional<platform::ClipboardBytes> png =
            platform::GetClipboardData(platform::kClipboardPictureFormat);
        EXPECT_TRUE(png.has_value());
        if (!png)
            return {};
        std::optional<platform::Bitmap> b = platform::LoadImageMemory(*png);
        EXPECT_TRUE(b.has_value());
        return b ? *b : platform::Bitmap{};
    }
    static bool Inked(const platform::Bitmap& b, int x, int y)
    {
        const uint32_t p = b.pixels[size_t(y) * size_t(b.width) + size_t(x)] & 0xFFFFFF;
        return p != (PictureBackground() & 0xFFFFFF);
    }
    static uint32_t PictureBackground()
    {
        const platform::Color c = GetDrawColor(ColorMarkerBackground);
        return (uint32_t(platform::GetRValue(c)) << 16) | (uint32_t(platform::GetGValue(c)) << 8) |
               uint32_t(platform::GetBValue(c));
    }
};

TEST_F(MarkerPictureTest, CopyMarkerPutsADrawingAndAPictureEndingAtTheUsedLength)
{
    platform::SetClipboardText("earlier");
    ASSERT_EQ(CopyMarkerPicture(0), 1);
    EXPECT_FALSE(platform::ClipboardHasText());
    std::optional<platform::ClipboardBytes> svg =
        platform::GetClipboardData(platform::kClipboardVectorFormat);
    ASSERT_TRUE(svg.has_value());
    const std::string text(svg->begin(), svg->end());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The used length is 190 cm: 380 pixels and one, by the marker's 200 and one.
    const platform::Bitmap png = ClipboardPng();
    EXPECT_EQ(png.width, 381);
    EXPECT_EQ(png.height, 201);
    // The last piece's right edge is drawn at the picture's right edge, the border there too.
    EXPECT_TRUE(Inked(png, 380, 100));
    EXPECT_TRUE(Inked(png, 20, 140));  // the first piece's left edge (x 10, y 20..50)
    EXPECT_DOUBLE_EQ(MarkerPaint().MetafileClipLength, 0.0);
}

TEST_F(MarkerPictureTest, AZoomedBoardGivesALargerPictureWithEveryItem)
{
    ASSERT_EQ(CopyMarkerPicture(0), 1);
    const platform::Bitmap whole = ClipboardPng();
    // Four times the zoom on the marker's start: the later pieces lie off the board.
    SetWorldWindow(0, 0, 75, 25, 0);
    ASSERT_EQ(CopyMarkerPicture(0), 1);
    const platform::Bitmap zoomed = ClipboardPng();
    EXPECT_EQ(zoomed.width, 4 * (whole.width - 1) + 1);
    EXPECT_TRUE(Inked(zoomed, zoomed.width - 1, zoomed.height / 2));  // the third piece
}

TEST_F(MarkerPictureTest, AFailedCopyLeavesTheClipboardAsItWas)
{
    // No marker.
    platform::SetClipboardText("kept");
    Marker().MarkerLength = 0;
    EXPECT_EQ(CopyMarkerPicture(0), 0);
    EXPECT_EQ(platform::GetClipboardText(), "kept");
    Marker().MarkerLength = 300;
    // No picture surface (the headless backend draws none).
    platform::headless::Install();
    platform::SetClipboardText("kept");
    EXPECT_EQ(CopyMarkerPicture(0), 0);
    EXPECT_EQ(platform::GetClipboardText(), "kept");
    EXPECT_FALSE(platform::ClipboardHasFormat(platform::kClipboardPictureFormat));
    platform::testing::InstallQtOffscreen();
}

TEST_F(MarkerPictureTest, AClipboardHeldElsewhereKeepsItsContentAndThePictureWaits)
{
    auto owned = std::make_unique<StubbornClipboard>();
    StubbornClipboard* clip = owned.get();
    platform::SetClipboardBackend(std::move(owned));
    clip->held[platform::kClipboardTextFormat] = {'o', 'l', 'd'};
    clip->available = false;
    EXPECT_EQ(CopyMarkerPicture(0), 0);
    EXPECT_EQ(clip->clears, 0);
    EXPECT_TRUE(clip->Has(platform::kClipboardTextFormat));
    EXPECT_TRUE(MarkerPictureKept());
    // The shutdown's call lets it go and touches nothing.
    EXPECT_EQ(CopyMarkerPicture(1), 1);
    EXPECT_FALSE(MarkerPictureKept());
    EXPECT_EQ(clip->clears, 0);
    // Available again: one copy replaces what was there with both formats.
    clip->available = true;
    EXPECT_EQ(CopyMarkerPicture(0), 1);
    EXPECT_FALSE(clip->Has(platform::kClipboardTextFormat));
    EXPECT_TRUE(clip->Has(platform::kClipboardVectorFormat));
    EXPECT_TRUE(clip->Has(platform::kClipboardPictureFormat));
    // A clipboard that refuses the picture: failure, the picture kept for the next call.
    clip->refusePictures = true;
    EXPECT_EQ(CopyMarkerPicture(0), 0);
    EXPECT_TRUE(MarkerPictureKept());
}

TEST_F(MarkerPictureTest, CopyingTwiceLeavesTheSecondPicture)
{
    ASSERT_EQ(CopyMarkerPicture(0), 1);
    const platform::Bitmap first = ClipboardPng();
    // The last piece goes: the used length shrinks to 120 cm.
    RemovePlacedItem(2, 0);
    ASSERT_EQ(CopyMarkerPicture(0), 1);
    EXPECT_EQ(ClipboardPng().width, 241);
    EXPECT_NE(first.width, 241);
}

}  // namespace

// The marker's version dialogs: the current marker stored as a version's data through the
// comment dialog and opened again from the storage (which keeps its position), a version
// that does not read reported, and a comment edited or left as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "laymor/dialogs/MarkerVersionDialogs.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/headless.h"
#include "resources/utility_res/utility_res.h"

using namespace laymor;

namespace {

class MarkerVersionDialogsTest : public laymortest::MarkerTest {
protected:
    void SetUp() override
    {
        MarkerTest::SetUp();
        LoadUtilityRes();  // the dialogs' templates
        MarkerReadWrite().CreateVersionsData();
        // A stand-in for the shell's new marker: the tables emptied, the history kept.
        VersionDialogSlots().NewMarker = [](int) {
            ResetMarkerState(Marker().GarmentEdition, Marker().MarkerDisplayFlags);
        };
    }
    static CVersionsData& History() { return *MarkerReadWrite().History(); }

    // A marker of n placed squares.
    static void MakeMarker(int n)
    {
        ResetMarkerState();
        Marker().MarkerLength = 300;
        Marker().MarkerWidth = 100;
        const int style = laymortest::AddStyle("Versions", 1, 1);
        for (int i = 0; i < n; ++i) {
            PieceRecord* piece = laymortest::MakePiece(laymortest::Rect(0, 0, 10, 10));
            piece->styleIndex = style;
            piece->sizeIndex = 0;
            laymortest::PlacePiece(piece, 12.0 * i, 0);
        }
    }

    // The current marker stored as a new version with its data, as the user confirms it.
    static void StoreVersion(const char* comment)
    {
        CCommentDlgLaymor dialog(nullptr);
        platform::headless::PushDialogHandler([comment](platform::Dialog& d) {
            d.SetDlgItemText(IDC_VER_COMMENT, comment);
            d.CheckDlgButton(IDC_VER_STORECOPY, 1);
            d.SendCommand(platform::IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    }
};

}  // namespace

TEST_F(MarkerVersionDialogsTest, AStoredVersionOpensAsTheMarkerAndTheStorageKeepsItsPlace)
{
    MakeMarker(2);
    StoreVersion("two");
    MakeMarker(5);
    StoreVersion("five");
    ASSERT_EQ(History().GetItemCount(), 2);
    MakeMarker(1);
    FILE* storage = History().GetTmpVersionsStorage();
    std::fseek(storage, 7, SEEK_SET);
    CVersionsDlgLaymor dialog(&History(), nullptr);
    for (int index = 0; index < 2; ++index) {
        const CVersionDetail* version = History().GetAt(index);
        ASSERT_TRUE(version->GetContaineFile());
        const int items = version->GetComments() == "two" ? 2 : 5;
        ASSERT_EQ(dialog.OpenFile(index), 1) << index;
        EXPECT_EQ(Marker().Items.count, items);
        EXPECT_EQ(std::ftell(storage), 7);
    }
    EXPECT_EQ(History().GetItemCount(), 2);  // the history stays
}

TEST_F(MarkerVersionDialogsTest, AVersionThatDoesNotReadLeavesAnEmptyMarkerAndSaysSo)
{
    MakeMarker(3);
    StoreVersion("three");
    // The version's data damaged: an item naming a piece its marker does not bring.
    CVersionDetail* version = History().GetAt(0);
    FILE* storage = History().GetTmpVersionsStorage();
    std::fseek(storage, version->GetPosInFile(), SEEK_SET);
    const unsigned char bad[] = {112, 113, 5, 1, 9, 0, 0, 0, 0, 0};
    std::fwrite(bad, 1, sizeof bad, storage);
    const std::size_t shown = platform::headless::MessageBoxes().size();
    CVersionsDlgLaymor dialog(&History(), nullptr);
    EXPECT_EQ(dialog.OpenFile(0), 0);
    EXPECT_EQ(Marker().Items.count, 0);
    EXPECT_EQ(Marker().Pieces.count, 0);
    ASSERT_EQ(platform::headless::MessageBoxes().size(), shown + 1);
    EXPECT_EQ(platform::headless::MessageBoxes().back().text, kCorruptedMarkerMessage);
}

TEST_F(MarkerVersionDialogsTest, ACommentChangesOnOkAndStaysOnCancel)
{
    MakeMarker(1);
    StoreVersion("first");
    CVersionsDlgLaymor dialog(&History(), nullptr);
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_VER_COMMENT, "never kept");
        d.SendCommand(platform::IDCANCEL);
    });
    EXPECT_EQ(dialog.ViewComments(0), 0);
    EXPECT_EQ(History().GetAt(0)->GetComments(), "first");
    platform::headless::PushDialogHandler([](platform::Dialog& d) {
        d.SetDlgItemText(IDC_VER_COMMENT, "sleeves longer");
        d.SendCommand(platform::IDOK);
    });
    EXPECT_EQ(dialog.ViewComments(0), 1);
    EXPECT_EQ(History().GetAt(0)->GetComments(), "sleeves longer");
}

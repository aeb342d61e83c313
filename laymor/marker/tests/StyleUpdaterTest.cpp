// Pieces found by text for the style updater: the "[N]" name of a nameless piece, case and
// blanks against underscores, every size a match of its own, removal in all sizes.
#include <gtest/gtest.h>

#include "laymor/marker/ItemGeometry.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/marker/PieceTable.h"
#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/StyleUpdater.h"
#include "laymor/testing/MarkerTest.h"
#include "platform/testing/SourceTree.h"

#include <filesystem>

using namespace laymor;
using laymortest::AddStyle;
using laymortest::MakePiece;
using laymortest::Rect;

namespace {

// Fixture with an updater and a helper that fills the piece table directly, so the matching rules
// can be tested without reading a style file.
class StyleUpdaterTest : public laymortest::MarkerTest {
protected:
    // Returns the record that was appended, so a test can ask about this very piece. The size
    // index matters as much as the name, because pieces of one name in several sizes are separate
    // records.
    PieceRecord* Add(int style, int size, int number, const char* name, const char* code = "")
    {
        PieceRecord* p = MakePiece(Rect(0, 0, 10, 10));
        p->styleIndex = style;
        p->sizeIndex = size;
        p->pieceNumber = number;
        SetField(p->name, name);
        SetField(p->code, code);
        AppendPiece(p);
        return p;
    }
    MarkerStyleUpdater updater{nullptr, 0};
};

TEST_F(StyleUpdaterTest, NamesMatchWithoutCaseAndWithBlanksAsUnderscores)
{
    const int style = AddStyle("Shirt", 1);
    SetField(Marker().Styles.styles[0].path, "/styles/Shirt.dsn");
    PieceRecord* front = Add(style, 0, 0, "Front Left", "F 1");
    // Piece numbers count from 0 and the name shown counts from 1, so number 2 answers to "[3]"
    // and not to "[2]". The brackets are needed too: a plain "3" does not match.
    PieceRecord* nameless = Add(style, 0, 2, "");
    PieceRecord* other = Add(style, 0, 3, "FRONT_LEFT", "f_1");
    // A null name, code or path is not compared at all. The path, like the name, is compared
    // without regard to case.
    struct Case {
        const PieceRecord* piece;
        const char* name;
        const char* code;
        const char* path;
        bool matches;
    } cases[] = {
        {front, "front_left", nullptr, nullptr, true},
        {front, "FRONT LEFT", "f_1", nullptr, true},
        {front, "Front Right", nullptr, nullptr, false},
        {front, nullptr, nullptr, "/STYLES/shirt.dsn", true},
        {front, nullptr, nullptr, "/styles/other.dsn", false},
        {nameless, "[3]", nullptr, nullptr, true},
        {nameless, "[2]", nullptr, nullptr, false},
        {nameless, "3", nullptr, nullptr, false},
        {front, "", "", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updater.PieceMatches(c.piece, c.name, c.code, nullptr, c.path), c.matches)
            << (c.name ? c.name : "-") << " " << (c.path ? c.path : "-");
    EXPECT_TRUE(updater.PieceMatches(other, "Front Left", "F 1", nullptr, nullptr));
    EXPECT_FALSE(MarkerStyleUpdater::SamePiece(front, other)) << "SamePiece does not normalise";
    // Blanks are replaced one for one and not merged, so two blanks give two underscores.
    EXPECT_EQ(MarkerStyleUpdater::NormalizeName("a b  c"), "a_b__c");
}

TEST_F(StyleUpdaterTest, EverySizeIsAMatchAndRemovalTakesAllSizes)
{
    const int style = AddStyle("Shirt", 3);
    // Two names in three sizes give six records, with the first "Front" at index 0.
    for (int size = 0; size < 3; ++size) {
        Add(style, size, 0, "Front");
        Add(style, size, 1, "Back");
    }
    // The fifth argument asks for a single match. If there is not exactly one, the result is
    // negative and tells how many were found: -1 for none, -4 for three. With false the first
    // match's index is returned.
    EXPECT_EQ(updater.FindMatchingPiece(nullptr, "front", nullptr, nullptr, true, 0), -4) << "three matches";
    EXPECT_EQ(updater.FindMatchingPiece(nullptr, "front", nullptr, nullptr, false, 0), 0);
    EXPECT_EQ(updater.FindMatchingPiece(nullptr, "Sleeve", nullptr, nullptr, true, 0), -1);
    EXPECT_TRUE(updater.RemoveMatchingPieces(nullptr, "Front", nullptr, nullptr));
    EXPECT_EQ(Marker().Pieces.count, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_STREQ(PieceAt(k)->name, "Back");
    EXPECT_FALSE(updater.RemoveMatchingPieces(nullptr, "Front", nullptr, nullptr));
    // The three "Back" records still use the style, so it stays. After they are removed the same
    // call takes it off and returns 1.
    EXPECT_EQ(updater.RemoveStyleIfUnused(style), 0);
    EXPECT_TRUE(updater.RemoveMatchingPieces(nullptr, "back", nullptr, nullptr));
    EXPECT_EQ(updater.RemoveStyleIfUnused(style), 1);
    EXPECT_EQ(Marker().Styles.count, 0);
}

TEST_F(StyleUpdaterTest, AddingOnePatternPieceFromAStyleFile)
{
    const std::filesystem::path design = platform::testing::SourceRoot() / "samples/designs/sample.dsn";
    // The style has to be read before its names can be searched, so a miss must also undo the
    // entry made for the reading.
    EXPECT_FALSE(updater.AddPiecesFromStyle(design.c_str(), "No such piece", nullptr, nullptr, false));
    EXPECT_EQ(Marker().Styles.count, 0) << "the new style entry is removed again";
    EXPECT_EQ(Marker().Pieces.count, 0);
    ASSERT_TRUE(updater.AddPiecesFromStyle(design.c_str(), "front", nullptr, nullptr, false));
    ASSERT_EQ(Marker().Styles.count, 1);
    EXPECT_EQ(Marker().Styles.styles[0].sizeCount, 3);
    EXPECT_EQ(Marker().Pieces.count, 3) << "one pattern piece in all its sizes";
    for (int k = 0; k < Marker().Pieces.count; ++k)
        EXPECT_STREQ(PieceAt(k)->name, "Front");
    EXPECT_EQ(Marker().Styles.styles[0].sizes[1].bundles, 1);
    EXPECT_STREQ(Marker().Styles.styles[0].path, design.c_str());
    // A file that cannot be read, and nobody to locate it: nothing.
    EXPECT_FALSE(updater.LoadStyleFile("/nowhere/style.dsn", nullptr));
    int asked = 0;
    // Stands in for a user who picks a file: it rewrites the path and returns true. The chosen
    // file is readable but is not the one named in the second argument, so loading fails, and the
    // question is not repeated.
    updater.locate = [&](std::string& path) {
        ++asked;
        path = design.string();
        return true;
    };
    EXPECT_FALSE(updater.LoadStyleFile("/nowhere/style.dsn", "/elsewhere.dsn")) << "not the file expected";
    EXPECT_EQ(asked, 1);
}

TEST_F(StyleUpdaterTest, OnlyAFileChangedAMinuteLaterIsReadAgainAndItsPiecesTakeThePlacements)
{
    // Works on a copy in the test's own directory, so the sample itself is not the file the marker
    // refers to.
    const std::string design = env.Path("sample.dsn");
    std::filesystem::copy_file(platform::testing::SourceRoot() / "samples/designs/sample.dsn", design);
    ASSERT_TRUE(updater.LoadStyleFile(design.c_str(), nullptr));
    const int pieces = Marker().Pieces.count;
    ASSERT_GT(pieces, 0);
    // A recognisable quantity, set in the marker and not in the file, so that finding 7 after the
    // update proves it was carried over.
    for (int k = 0; k < pieces; ++k)
        PieceAt(k)->quantity = 7;
    laymortest::SetSheet(500, 150);
    PlacedItem item;
    item.piece = PieceAt(0);
    item.transform.dx = 30;
    item.transform.dy = 20;
    UpdateItemBounds(AppendPlacedItem(item), 0);
    const double cx = (ItemAt(0)->minX + ItemAt(0)->maxX) / 2;
    // Name and size are copied out now, because the update replaces the piece records and pointers
    // taken before it cannot be relied on.
    const std::string name = PieceAt(0)->name;
    const int size = PieceAt(0)->sizeIndex;
    const std::int32_t mtime = Marker().Styles.styles[0].fileTime;
    // The recorded time is shifted instead of the file's own. A file 59 seconds newer is left
    // alone and returns 0; at 60 seconds it is read again, and the result is the number of pieces
    // updated.
    Marker().Styles.styles[0].fileTime = mtime - 59;
    EXPECT_EQ(updater.UpdateFromStyleFiles(nullptr, nullptr, nullptr, nullptr, true, true), 0);
    EXPECT_EQ(Marker().Pieces.count, pieces);
    Marker().Styles.styles[0].fileTime = mtime - 60;
    EXPECT_EQ(updater.UpdateFromStyleFiles(nullptr, nullptr, nullptr, nullptr, true, true), pieces);
    EXPECT_EQ(Marker().Styles.count, 1) << "the old entry gave way to the new one";
    EXPECT_EQ(Marker().Pieces.count, pieces);
    ASSERT_EQ(Marker().Items.count, 1);
    const PieceRecord* now = ItemAt(0)->piece;
    // The item must point to a record that is in the table now, not to one that went with the old
    // style entry.
    EXPECT_EQ(FindPieceIndex(now) >= 0, true);
    EXPECT_EQ(now->name, name);
    EXPECT_EQ(now->sizeIndex, size);
    EXPECT_EQ(now->quantity, 7) << "the marker's quantities kept";
    EXPECT_NEAR((ItemAt(0)->minX + ItemAt(0)->maxX) / 2, cx, 1e-9) << "the placement stays where it was";
}

}  // namespace

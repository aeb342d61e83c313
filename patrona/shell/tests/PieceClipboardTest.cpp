// Copy, cut, paste and delete of pieces through the clipboard: the clipboard stream's
// growth and seeking, the formats one copy offers, pastes that match sizes by name or ask,
// hostile clipboard data, the board's keys, and the system clipboard under Qt.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ToolDispatch.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/commands/EditCommands.h"
#include "patrona/designfile/records/DesignMemoryStream.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/grading/SizeMatching.h"
#include "patrona/grading/tests/GradingTestEnv.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/Element.h"
#include "patrona/piece/ModelHooks.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/shell/PieceClipboard.h"
#include "platform/clipboard.h"
#include "platform/headless.h"
#include "platform/messagebox.h"
#include "platform/text.h"
#include "platform/testing/QtOffscreen.h"

namespace {

using Names = std::vector<std::string>;

// Fixture for tests that copy in one design and paste in another. The hooks set by HookUp record
// what a paste does: how often it asks about sizes, which mode was preset and which indices it
// places on the board. The tests read these from the fields below.
class PieceClipboardTest : public GradingTestBase {
protected:
    void SetUp() override
    {
        GradingTestBase::SetUp();
        HookUp();
    }
    // Each hook is a plain assignment, so this can run again after a reset without recording
    // anything twice.
    void HookUp()
    {
        // Stands in for the user's answer to the size question: it notes the mode as preset before
        // the answer, then answers through choice.accepted.
        SizeMatchHooks().AskSizeMatch = [this](CSizeMatchChoice& choice) {
            ++asked;
            presetMode = choice.mode;
            choice.accepted = accept;
        };
        // Records the index and does no more, so no real board placement takes part in these
        // tests.
        ModelHooks().PlacePieceOnBoard = [this](int index) { placed.push_back(index); };
        // As the program connects the model's undo records.
        ModelHooks().SavePieceForUndo = [](int index, int kind, Celement* piece) {
            GetUndoManager()->SavePiece(index, kind, piece);
        };
    }
    // A new document with the named sizes, keeping the clipboard.
    void NewDesign(const Names& names, int base)
    {
        // Design state goes but the clipboard stays, so a test can copy, call this and paste into
        // another design. The hooks are set again after the reset, so they are in place whatever
        // it did to them.
        ResetPatronaState();
        HookUp();
        // Of the recorded values only this list is cleared here. asked, presetMode and accept keep
        // what they had, so a test that loops over cases has to set them itself.
        placed.clear();
        // The size count must be set before AddGradedPiece runs, because that reads it to decide
        // how many positions each point gets.
        Design().SizeCount = static_cast<int>(names.size());
        Design().BaseSizeIndex = base;
        for (size_t i = 0; i < names.size(); ++i)
            Design().SizeTable[i].SetName(names[i].c_str());
    }
    // A piece of three points; point 0 stands at x = 10 * (size index + 1) in each size.
    static Celement* AddGradedPiece(const std::string& name, int quantity = 1)
    {
        auto* piece = new Celement();
        // The piece goes into the array before it has any points; the index returned is needed
        // below to make it the current piece.
        const int index = Design().PieceArray->AddPiece(piece);
        const int n = Design().SizeCount;
        for (int j = 0; j < 3; ++j) {
            // The corners are (0, 0), (0, 20) and (20, 0) for j = 0, 1 and 2. The x of the first
            // is replaced size by size below.
            CContourPoint* p = piece->AppendNewPoint(j == 2 ? 20.0 : 0.0, j == 1 ? 20.0 : 0.0);
            p->SetGradePoint(1);
            p->SetSizeCount(n);
            std::vector<double> xs, ys;
            for (int i = 0; i < n; ++i) {
                // Only point 0 moves between sizes: with three sizes its x is 10, 20 and 30, so a
                // value read after a paste tells which copied size it came from.
                xs.push_back(j == 0 ? 10.0 * (i + 1) : p->GetX());
                ys.push_back(p->GetY());
            }
            SetAbs(*p, xs, ys);
        }
        piece->SetName(name);
        piece->SetQuantity(quantity);
        piece->SetOnBoard(1);
        // The piece added last becomes the current one, which is what a copy with
        // PieceScopeCurrent takes. A test that needs another piece sets the index after adding
        // them all.
        SetCurrentPieceIndex(index);
        return piece;
    }
    // A piece whose design stream outgrows the clipboard stream's first block.
    static void AddLongPiece()
    {
        // The 200 further points run along y = -1 from x = 20 to 39.9. The failed copy test
        // depends on this bulk: with fewer points the stream might fit its first block and need no
        // growth.
        Celement* piece = AddGradedPiece("Front");
        for (int j = 0; j < 200; ++j)
            piece->AppendNewPoint(20.0 + j * 0.1, -1.0)->SetSizeCount(Design().SizeCount);
    }
    // Reads point 0 because it is the one point whose x differs between sizes. A piece from
    // AddGradedPiece in a three-size design gives {10, 20, 30}.
    static std::vector<double> Xs(const Celement& piece)
    {
        std::vector<double> xs;
        for (int i = 0; i < Design().SizeCount; ++i)
            xs.push_back(piece.GetPointAt(0)->GetXAtSize(i));
        return xs;
    }
    // Checks that involve a template piece use the array's GetSize instead of this count.
    static int Pieces() { return Design().PieceArray->GetCount(1); }
    static Celement* Piece(int i) { return Design().PieceArray->GetAt(i); }

    int asked = 0;
    // -1 means no question has been asked yet; after that it holds the mode of the latest
    // question.
    int presetMode = -1;
    int accept = 1;
    std::vector<int> placed;
};

TEST_F(PieceClipboardTest, ClipboardStreamGrowsByStepsAndSeeksWithinItsData)
{
    BeginClipboardWrite("probe");
    EXPECT_EQ(ClipboardStream().GetCapacity(), 3024);
    const std::vector<unsigned char> bytes(3024, 7);
    // Filling the buffer to its last byte must not make it grow. The single byte written next is
    // the first that does not fit, and it adds one step of 1024: 3024 + 1024 = 4048.
    EXPECT_EQ(WriteClipboardBytes(bytes.data(), 3024), 3024);
    EXPECT_EQ(ClipboardStream().GetCapacity(), 3024);
    EXPECT_EQ(WriteClipboardBytes(bytes.data(), 1), 1);
    EXPECT_EQ(ClipboardStream().GetCapacity(), 4048);
    EndClipboardWrite();
    EXPECT_FALSE(IsClipboardStreamActive());
    // The whole buffer goes to the clipboard, zero bytes after the written data.
    const auto data = platform::GetClipboardData("probe");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->size(), 4048u);
    EXPECT_EQ((*data)[3024], 7);
    EXPECT_EQ((*data)[3025], 0);
    EXPECT_EQ(ClipboardStream().HeldBytes(), 0u);  // the clipboard holds its own copy
    // One write of 5000 bytes into a fresh stream grows it by two steps.
    BeginClipboardWrite("probe");
    // The new stream starts at 3024 again. One step gives 4048, still short of 5000, and the
    // second gives 5072.
    const std::vector<unsigned char> large(5000, 3);
    EXPECT_EQ(WriteClipboardBytes(large.data(), 5000), 5000);
    EXPECT_EQ(ClipboardStream().GetCapacity(), 5072);
    EndClipboardWrite();

    platform::SetClipboardData("probe", platform::ClipboardBytes(100, 1), true);
    EXPECT_EQ(OpenClipboardRead("probe"), 100);
    // With 100 bytes of data: origin 2 counts back from the end, so 10 gives 90. From 2, a move of
    // -5 would land at -3, so it stops at 0 with result 3. An offset of 200 stops at 100 with
    // result 2. The unknown origin 7 gives result 1 and stays at 9. An offset of exactly 100 is
    // valid.
    const struct {
        long offset;
        int origin;
        long start;
        int result;
        int position;
    } seeks[] = {
        {10, 2, 0, 0, 90}, {-5, 1, 2, 3, 0}, {200, 0, 0, 2, 100}, {4, 7, 9, 1, 9}, {100, 0, 0, 0, 100}};
    for (const auto& s : seeks) {
        // Each row first moves to its own start, so no row depends on where the one before it
        // ended.
        SeekClipboard(s.start, 0);
        EXPECT_EQ(SeekClipboard(s.offset, s.origin), s.result) << s.offset << " " << s.origin;
        EXPECT_EQ(TellClipboard(), s.position);
    }
    // Relies on the last row of the table, which leaves the position at 100, the end of the data.
    EXPECT_TRUE(IsClipboardEnd());
    // The nines show which bytes the read touches. From 98 two data bytes are left, so tail[0] and
    // tail[1] become 1, and tail[2] is set to zero instead of keeping its 9.
    unsigned char tail[4] = {9, 9, 9, 9};
    SeekClipboard(98, 0);
    ReadClipboardBytes(tail, 4);  // never past the data
    EXPECT_EQ(tail[1], 1);
    EXPECT_EQ(tail[2], 0);
    EXPECT_EQ(TellClipboard(), 100);
    CloseClipboardRead();
    EXPECT_EQ(DesignStreamState().ClipboardStream, nullptr);
}

TEST_F(PieceClipboardTest, CopyOffersBothStreamsAndPasteAddsAFreshPieceAsOneStep)
{
    NewDesign({"S", "M", "L"}, 1);
    Celement* original = AddGradedPiece("Front");
    const std::vector<double> xs = Xs(*original);
    const int originalId = original->GetId();
    const double label[4] = {1.5, 2.0, 3.0, 0.5};
    original->SetExtraValues(label);
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    EXPECT_TRUE(platform::ClipboardHasFormat(ClipFormatDesign));
    ASSERT_TRUE(ClipboardHasPieces());
    // The piece stream is written in whole blocks, so its size is a multiple of BlockSize however
    // little the piece needs.
    EXPECT_EQ(platform::GetClipboardData(ClipFormatPieces)->size() % CDesignMemoryStream::BlockSize, 0u);
    EXPECT_EQ(LastCopiedPiece().name, "Front");
    EXPECT_EQ(LastCopiedPiece().outline.size(), 6u);

    // Taken just before the paste: an id at or above it must have been given out during the paste
    // and not read from the clipboard.
    const int counter = GetObjectIdCounter();
    ASSERT_TRUE(PastePiecesFromClipboard());
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(Pieces(), 2);
    const Celement* pasted = Piece(1);
    EXPECT_EQ(pasted->GetName(), "Front");
    EXPECT_EQ(Xs(*pasted), xs);
    EXPECT_EQ(pasted->GetExtraValues()[0], 1.5);  // the stored label placement came along
    EXPECT_EQ(pasted->GetExtraValues()[3], 0.5);
    EXPECT_NE(pasted->GetId(), originalId);
    EXPECT_GE(pasted->GetId(), counter);
    EXPECT_EQ(placed, std::vector<int>{1});
    EXPECT_EQ(Design().DocumentModified, 1);
    // One Undo removes the pasted piece and one Redo brings it back, so the whole paste has to be
    // a single undo step.
    GetUndoManager()->Undo();
    EXPECT_EQ(Pieces(), 1);
    GetUndoManager()->Redo();
    EXPECT_EQ(Pieces(), 2);
}

// Of the five pieces three are written: the two copies with quantity 0 are left out because their
// head stands for them. With the piece already in the target design the array ends at four.
TEST_F(PieceClipboardTest, CopyOfAllPiecesWritesGroupHeadsWithTheirCountAndTheTemplate)
{
    NewDesign({"M"}, 0);
    AddGradedPiece("Single", -1);
    AddGradedPiece("Head", -3);
    AddGradedPiece("Copy", 0);
    AddGradedPiece("Copy", 0);
    Celement* templ = AddGradedPiece("Template");
    templ->SetTemplate(1);
    CopyPiecesToClipboard(PieceScopeAll, 0);
    // The copy must leave its source as it was: the template keeps its mark and the head its -3,
    // although the head is written with quantity 3.
    EXPECT_EQ(templ->IsTemplate(), 1);
    EXPECT_EQ(Piece(1)->GetQuantity(), -3);

    NewDesign({"M"}, 0);
    AddGradedPiece("Mine");
    ASSERT_TRUE(PastePiecesFromClipboard());
    ASSERT_EQ(Design().PieceArray->GetSize(), 4);
    // The head's -3 arrives as 3, since its copies do not come along, while the single piece keeps
    // its -1.
    const struct {
        const char* name;
        int quantity;
    } expected[] = {{"Mine", 1}, {"Single", -1}, {"Head", 3}, {"Template", 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Piece(i)->GetName(), expected[i].name);
        EXPECT_EQ(Piece(i)->GetQuantity(), expected[i].quantity) << expected[i].name;
    }
}

TEST_F(PieceClipboardTest, PasteMatchesSizesByNameOrAsks)
{
    const struct {
        Names current;
        int base;
        bool asks;
        int mode;  // preset when asked, or -1
    } cases[] = {
        // Same names in another case and order: matched by name without a question.
        {{"l", "m", "s"}, 1, false, -1},
        // A longer table holding them all with the same base name: no question.
        {{"S", "M", "L", "XL"}, 1, false, -1},
        // Names the incoming lacks and it lacks: the user decides, with no mode preset.
        {{"S", "M", "XL"}, 1, true, SizeMatchReorder},
        // The same names with another base size: the user decides.
        {{"S", "M", "L"}, 0, true, SizeMatchMergeNames},
        // Several sizes into a one-size design.
        {{"One"}, 0, true, SizeMatchKeepCurrent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current.size() + c.base * 10);
        // Each case starts from the same copied piece with sizes S, M and L, then switches to the
        // design under test while the clipboard keeps the copy.
        NewDesign({"S", "M", "L"}, 1);
        AddGradedPiece("Back");
        CopyPiecesToClipboard(PieceScopeCurrent, 0);
        NewDesign(c.current, c.base);
        // The target needs a piece of its own. A design without pieces takes over the copied sizes
        // and would not ask.
        AddGradedPiece("Mine");
        asked = 0;
        accept = 1;
        ASSERT_TRUE(PastePiecesFromClipboard());
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        // Checked only when a question was asked, because presetMode otherwise still holds a value
        // from an earlier case.
        if (c.asks) {
            EXPECT_EQ(presetMode, c.mode);
        }
        if (!c.asks) {
            // Each size of the pasted piece is the copied piece's size of that name.
            const std::map<std::string, double> copied{{"S", 10}, {"M", 20}, {"L", 30}};
            const Celement* pasted = Piece(1);
            // For the table l, m, s the pasted x values must be 30, 20 and 10. XL has no entry in
            // the map, so nothing is checked for that size.
            for (int i = 0; i < Design().SizeCount; ++i) {
                const std::string name = Design().SizeTable[i].GetName();
                for (const auto& [n, x] : copied) {
                    if (platform::EqualNoCase(n, name)) {
                        EXPECT_DOUBLE_EQ(pasted->GetPointAt(0)->GetXAtSize(i), x) << name;
                    }
                }
            }
        }
    }
}

TEST_F(PieceClipboardTest, CancelledSizeMatchPastesNothing)
{
    NewDesign({"S", "M", "L"}, 1);
    AddGradedPiece("Back");
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    NewDesign({"S", "M", "XL"}, 1);
    AddGradedPiece("Mine");
    // The hook now refuses, so the paste must stop after its one question with the pieces, the
    // size table and the undo list unchanged.
    accept = 0;
    EXPECT_FALSE(PastePiecesFromClipboard());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Design().SizeCount, 3);
    EXPECT_STREQ(Design().SizeTable[2].GetName(), "XL");
    EXPECT_EQ(GetUndoManager()->CanUndo(), 0);
}

TEST_F(PieceClipboardTest, PasteIntoAnEmptyDesignTakesTheCopiedSizes)
{
    NewDesign({"36", "38", "40"}, 1);
    AddGradedPiece("Yoke");
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    // No piece is added here, and that makes the difference: the copied size table and its base
    // index 1 replace this design's own without a question.
    NewDesign({"1"}, 0);
    ASSERT_TRUE(PastePiecesFromClipboard());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Design().SizeCount, 3);
    EXPECT_EQ(Design().BaseSizeIndex, 1);
    EXPECT_STREQ(Design().SizeTable[2].GetName(), "40");
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(Xs(*Piece(0)), (std::vector<double>{10, 20, 30}));
}

TEST_F(PieceClipboardTest, HostileClipboardDataPastesNothingAndLeavesTheDesign)
{
    NewDesign({"S", "M"}, 0);
    AddGradedPiece("Mine");
    // Real pieces first, then damaged copies of their bytes.
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    // Kept as separate copies, so each damaged version below starts from the good bytes and not
    // from the previous case.
    const platform::ClipboardBytes design = *platform::GetClipboardData(ClipFormatDesign);
    const platform::ClipboardBytes pieces = *platform::GetClipboardData(ClipFormatPieces);
    auto cut = [](platform::ClipboardBytes b, size_t n) {
        // The min keeps this from lengthening the data; resize would otherwise fill up with zeros.
        b.resize(std::min(n, b.size()));
        return b;
    };
    // Leaves the first bytes as they are and overwrites the rest with 0xFF, so the length still
    // looks right while the content does not.
    auto flood = [](platform::ClipboardBytes b, size_t from) {
        for (size_t i = from; i < b.size(); ++i)
            b[i] = 0xFF;
        return b;
    };
    // 5000 size names: more than any design may hold.
    platform::ClipboardBytes manySizes;
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "S" + std::to_string(i);
        // Each entry is this byte, the name and a closing zero; S0 becomes 3, 'S', '0', 0.
        manySizes.push_back(3);
        manySizes.insert(manySizes.end(), name.begin(), name.end());
        manySizes.push_back(0);
    }
    const struct {
        const char* what;
        platform::ClipboardBytes design, pieces;
    } cases[] = {
        {"thousands of sizes", manySizes, pieces},
        {"pieces cut short", design, cut(pieces, 60)},
        {"pieces overwritten", design, flood(pieces, 20)},
        {"size names cut short", cut(design, 9), pieces},
        {"size names overwritten", flood(design, 3), flood(pieces, 3)},
        {"nothing but noise", platform::ClipboardBytes(5000, 0xA5), platform::ClipboardBytes(5000, 0x5A)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetClipboardData(ClipFormatDesign, c.design, true);
        platform::SetClipboardData(ClipFormatPieces, c.pieces, false);
        // Taken anew for each case, since all cases run on the same design and an earlier one may
        // have added a piece.
        const int before = Pieces();
        const bool pasted = PastePiecesFromClipboard();
        // The test does not fix which damaged data may still be pasted. It demands that the result
        // and the piece count agree: one more piece on success, none on failure.
        EXPECT_EQ(Pieces(), before + (pasted ? 1 : 0));
        EXPECT_GE(Design().SizeCount, 1);
        EXPECT_LE(Design().SizeCount, MaxSizeCount);
        EXPECT_FALSE(IsClipboardStreamActive());
        // A paste that gives up halfway must still close its undo step, or later edits would end
        // up in it.
        EXPECT_EQ(GetUndoManager()->IsStepOpen(), 0);
    }
}

TEST_F(PieceClipboardTest, DeleteTakesTheWholeGroupOfAMaterialisedCopy)
{
    NewDesign({"M"}, 0);
    AddGradedPiece("Left");
    AddGradedPiece("Head", -3);
    AddGradedPiece("Head", 0);
    AddGradedPiece("Head", 0);
    AddGradedPiece("Right");
    // Index 3 is the second of the two copies, not the head at 1, so the deletion has to find the
    // group from one of its members.
    SetCurrentPieceIndex(3);
    CUndoManager* undo = GetUndoManager();
    // The step is opened and closed here around DeleteCurrentPiece, so that the single Undo below
    // restores all five pieces.
    undo->BeginStep(DeletePieceStepStringId, 1);
    DeleteCurrentPiece(0);
    undo->EndStep();
    Names names;
    for (int i = 0; i < Pieces(); ++i)
        names.push_back(Piece(i)->GetName());
    // The group is dissolved (its copies go) and its head is deleted.
    EXPECT_EQ(names, (Names{"Left", "Right"}));
    EXPECT_EQ(Design().DocumentModified, 1);
    undo->Undo();
    EXPECT_EQ(Pieces(), 5);
    EXPECT_EQ(Piece(1)->GetQuantity(), -3);

    // The template piece as current: nothing is deleted.
    NewDesign({"M"}, 0);
    AddGradedPiece("Only");
    // AddGradedPiece has just made this piece current, so the deletion below is aimed at the
    // template.
    AddGradedPiece("Template")->SetTemplate(1);
    DeleteCurrentPiece(0);
    EXPECT_EQ(Design().PieceArray->GetSize(), 2);
}

// A clipboard that can be busy, or refuse one format.
class FailingClipboard final : public platform::ClipboardBackend {
public:
    explicit FailingClipboard(std::string refused) : refused(std::move(refused)) {}
    bool IsAvailable() override { return available; }
    void Clear() override { formats.clear(); }
    bool Put(const std::string& format, const platform::ClipboardBytes& bytes) override
    {
        // A refused format leaves the formats stored so far as they are; the caller learns of it
        // from the result alone.
        if (format == refused)
            return false;
        formats[format] = bytes;
        return true;
    }
    std::optional<platform::ClipboardBytes> Get(const std::string& format) override
    {
        const auto it = formats.find(format);
        return it == formats.end() ? std::nullopt : std::optional(it->second);
    }
    bool Has(const std::string& format) override { return formats.count(format) != 0; }

    // Public so that a test can make the clipboard busy after it has been installed and filled.
    bool available = true;

private:
    std::string refused;
    std::map<std::string, platform::ClipboardBytes> formats;
};

TEST_F(PieceClipboardTest, StreamThatCannotGrowFreesItsBufferAndWritesNoMore)
{
    // With the limit at the first capacity of 3024 the stream cannot take a single step. 3000
    // bytes fit, and the next 100 would need 3100.
    ClipboardStream().SetCapacityLimit(ClipboardStreamFirstCapacity);
    platform::SetClipboardData("probe", {1, 2}, true);
    BeginClipboardWrite("probe");
    const std::vector<unsigned char> bytes(3000, 5);
    EXPECT_EQ(WriteClipboardBytes(bytes.data(), 3000), 3000);
    EXPECT_EQ(WriteClipboardBytes(bytes.data(), 100), 0);  // beyond the limit: the buffer is lost
    EXPECT_EQ(ClipboardStream().HeldBytes(), 0u);
    EXPECT_EQ(WriteClipboardBytes(bytes.data(), 1), 0);  // later writes are ignored
    EXPECT_EQ(ClipboardStream().HeldBytes(), 0u);
    // A result of 0 reports the failure, and nothing is sent to the clipboard, so the two bytes
    // put there earlier remain.
    EXPECT_EQ(EndClipboardWrite(), 0);
    EXPECT_FALSE(IsClipboardStreamActive());
    EXPECT_EQ(platform::GetClipboardData("probe")->size(), 2u);  // the clipboard keeps what it had
}

TEST_F(PieceClipboardTest, FailedCopyIsReportedFreedAndKeepsTheCutPiece)
{
    // The older text survives only where the stream fails to grow, because that happens before the
    // clipboard is touched. In the refused cases it is gone and no pieces may be offered either,
    // even if one of the two formats was accepted.
    const struct {
        const char* name;
        long limit;
        bool available;
        const char* refused;
        bool keepsOldData;
    } cases[] = {
        {"the stream cannot grow", ClipboardStreamFirstCapacity, true, "", true},
        {"the clipboard is busy", ClipboardStreamMaxCapacity, false, "", false},
        {"the clipboard refuses the design stream", ClipboardStreamMaxCapacity, true, ClipFormatDesign,
         false},
        {"the clipboard refuses the piece stream", ClipboardStreamMaxCapacity, true, ClipFormatPieces, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewDesign({"S", "M", "L"}, 1);
        InstallPieceClipboard();
        AddLongPiece();
        auto backend = std::make_unique<FailingClipboard>(c.refused);
        // Taken before the move, because the pointer is empty afterwards and the test still has to
        // switch availability.
        FailingClipboard& clipboard = *backend;
        platform::SetClipboardBackend(std::move(backend));
        // Must come before availability is set, so that the busy clipboard also starts with older
        // data in it.
        platform::SetClipboardText("older copy");
        clipboard.available = c.available;
        ClipboardStream().SetCapacityLimit(c.limit);
        // Message boxes add up over the cases, so each case compares with the count before its own
        // cut.
        const size_t boxes = platform::headless::MessageBoxes().size();
        const int steps = GetUndoManager()->GetStepCount();
        EditCommandHooks().CopyPieces(true);  // a cut
        ASSERT_EQ(platform::headless::MessageBoxes().size(), boxes + 1);
        EXPECT_EQ(platform::headless::MessageBoxes().back().text,
                  "The pieces could not be put on the clipboard: nothing was copied.");
        EXPECT_EQ(platform::headless::MessageBoxes().back().type & platform::MB_ICONMASK,
                  platform::MB_ICONEXCLAMATION);
        // A cut deletes its piece only after the copy has succeeded; otherwise a failure here
        // would lose the piece.
        EXPECT_EQ(Pieces(), 1);  // the cut deleted nothing
        EXPECT_EQ(GetUndoManager()->GetStepCount(), steps);
        EXPECT_FALSE(IsClipboardStreamActive());
        EXPECT_EQ(ClipboardStream().HeldBytes(), 0u);
        EXPECT_FALSE(ClipboardHasPieces());
        EXPECT_EQ(platform::ClipboardHasText(), c.keepsOldData);
        // Removes the failing clipboard before the next case, whose set-up should not run against
        // it.
        platform::SetClipboardBackend(nullptr);
    }
    // With the clipboard back the same cut works; its design stream needs growth.
    NewDesign({"S", "M", "L"}, 1);
    InstallPieceClipboard();
    AddLongPiece();
    EditCommandHooks().CopyPieces(true);
    EXPECT_EQ(Pieces(), 0);
    EXPECT_TRUE(ClipboardHasPieces());
    // Shows that this copy really had to grow its stream, so the success covers the path that
    // failed in the first case.
    EXPECT_GT(platform::GetClipboardData(ClipFormatDesign)->size(), size_t{ClipboardStreamFirstCapacity});
}

// Adds a board whose keys reach the clipboard: Key calls OnKey, the board's Command hook passes
// the id to RunEditCommand, and that runs the copy or paste.
class PieceClipboardBoardTest : public PieceClipboardTest {
protected:
    void SetUp() override
    {
        PieceClipboardTest::SetUp();
        InstallBoardHooks();
        InstallPieceClipboard();
        BoardHooks().Command = [](int id) { RunEditCommand(id); };
        board = std::make_unique<CBoard>();
        ASSERT_TRUE(board->Create({0, 0, 240, 240}, nullptr));
        BoardViewState().ViewTransform.SetWorldWindow(0, 0, 100, 100, 1);
    }
    void TearDown() override
    {
        // The board goes first, while the state that the base class tears down still exists. Left
        // to the member's destructor it would outlive that state.
        board.reset();
        PieceClipboardTest::TearDown();
    }
    void Key(int vk, unsigned flags)
    {
        platform::KeyEvent e;
        e.vk = vk;
        e.flags = flags;
        board->OnKey(e);
    }
    std::unique_ptr<CBoard> board;
};

TEST_F(PieceClipboardBoardTest, CtrlCAndCtrlVOnTheBoardCopyAndPaste)
{
    AddGradedPiece("Collar");
    // Starts at neither 0 nor 1, so both checks below prove that UpdateEditCommand wrote a value.
    int enabled = -1;
    std::string text;
    UpdateEditCommand(EditCmdPaste, enabled, text);
    EXPECT_EQ(enabled, 0);
    Key('C', platform::MK_CONTROL);
    UpdateEditCommand(EditCmdPaste, enabled, text);
    EXPECT_EQ(enabled, 1);
    Key('V', platform::MK_CONTROL);
    // A second paste through the other key combination: one original and two pastes make three
    // pieces.
    Key(VkInsert, platform::MK_SHIFT);
    ASSERT_EQ(Pieces(), 3);
    EXPECT_EQ(Piece(2)->GetName(), "Collar");
    // Cut and Delete piece are undoable steps of their own.
    SetCurrentPieceIndex(0);
    EXPECT_TRUE(RunEditCommand(EditCmdCut));
    EXPECT_EQ(Pieces(), 2);
    // The cut removed the piece at this index, so the current piece is chosen again before the
    // next deletion.
    SetCurrentPieceIndex(0);
    EXPECT_TRUE(RunEditCommand(EditCmdDeletePiece));
    EXPECT_EQ(Pieces(), 1);
    // Cut and delete took the count from 3 to 1. Two undos must bring back exactly those two
    // pieces, which also shows that the steps were not merged.
    GetUndoManager()->Undo();
    GetUndoManager()->Undo();
    EXPECT_EQ(Pieces(), 3);
}

TEST_F(PieceClipboardTest, CopyAndPasteGoThroughTheSystemClipboardUnderQt)
{
    // Comes before the copy so that both copy and paste go through Qt's clipboard.
    platform::testing::InstallQtOffscreen();
    NewDesign({"S", "M"}, 0);
    AddGradedPiece("Sleeve");
    CopyPiecesToClipboard(PieceScopeCurrent, 0);
    // What another program would see: one MIME type per format.
    EXPECT_EQ(platform::ClipboardMimeType(ClipFormatPieces), "application/x-velmora-clp-dsn-for-dsn");
    EXPECT_TRUE(platform::ClipboardHasFormat(ClipFormatDesign));
    ASSERT_TRUE(PastePiecesFromClipboard());
    EXPECT_EQ(Pieces(), 2);
    EXPECT_EQ(Xs(*Piece(1)), (std::vector<double>{10, 20}));
    // Plain text replaces the whole clipboard content, so the pieces copied before must no longer
    // be offered.
    platform::SetClipboardText("plain");
    EXPECT_EQ(platform::GetClipboardText(), "plain");
    EXPECT_FALSE(ClipboardHasPieces());
}

}  // namespace

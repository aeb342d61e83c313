// The template library commands (147 open, 148 load, 149 add, 151 new), stepping through
// the pieces (233, 234), the exchange with the seam partner (201) and the text filters the
// bar titles are made with, in the program as it starts on the headless backend.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "patrona/designfile/TemplateLibrary.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/dialogs/PieceScopeDlg.h"
#include "patrona/dialogs/TextDlg.h"
#include "patrona/notches/Notch.h"
#include "patrona/notches/NotchPlacement.h"
#include "patrona/piece/ContourPoint.h"
#include "patrona/shell/PieceStepping.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/TemplateBars.h"
#include "patrona/shell/TemplateLibraryDlg.h"
#include "patrona/shell/TextFilters.h"
#include "patrona/testing/DialogInput.h"
#include "patrona/testing/ProgramTest.h"
#include "resources/patrona_res/patrona_res.h"

namespace {

using platform::headless::MessageBoxes;

// Drives the template library commands through DispatchShellCommand on a program started with a
// sample design of four pieces. A test first queues the answers to the dialogs a command will
// open, then dispatches it, then reads the outcome from the piece array, the library file, the
// message boxes or the undo manager. The queueing has to come first, because the dialogs are
// answered while the command runs. The tests share the program's global state: the design, the
// current piece index and the current library path. The text filter test at the end needs no
// program and works on plain strings.
class TemplateCommandsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Start("\"" + SamplePath() + "\"");
        ASSERT_NE(main, nullptr);
        // The tests count on this number: indices 0 to 3 are the design's own pieces, so a loaded
        // template piece lands at index 4.
        ASSERT_EQ(Pieces().GetCount(1), 4);
    }
    static CPieceArray& Pieces() { return *Design().PieceArray; }
    static Celement* TemplatePiece()
    {
        // Looks at the last slot alone. Null therefore means that the last piece is no template
        // piece, not that the array holds none; TemplatePieces() answers that.
        const int last = Pieces().GetSize() - 1;
        Celement* p = Pieces().GetAt(last);
        return p && p->IsTemplate() ? p : nullptr;
    }
    static int TemplatePieces()
    {
        // Goes through the whole array, so a template piece left behind in an earlier slot is
        // counted too, which TemplatePiece() would not see.
        int n = 0;
        for (int i = 0; i < Pieces().GetSize(); ++i)
            n += Pieces().GetAt(i)->IsTemplate() ? 1 : 0;
        return n;
    }
    // A library of the design's pieces (every piece, the base size), written as 151 writes
    // it: the scope, the library's name.
    std::string StoreAllPieces(const std::string& name)
    {
        const std::string path = env.Path(name);
        // Three answers stand ready before the dispatch below: the file name, then the scope
        // dialog, then the name dialog. The two AnswerDialog calls must keep the order in which
        // the command opens its dialogs.
        AnswerFileDialog(path);
        AnswerDialog([](platform::Dialog& d) {
            // The other three scopes are cleared one by one, so that exactly one of the four is
            // set whatever the dialog starts with.
            for (int id : {PieceScopeCurrentPiece, PieceScopeOnBoard, PieceScopeListSelected})
                d.CheckDlgButton(id, platform::BST_UNCHECKED);
            d.CheckDlgButton(PieceScopeAllPieces, platform::BST_CHECKED);
            d.SendCommand(platform::IDOK);
        });
        AnswerDialog([](platform::Dialog& d) {
            d.SetDlgItemText(CTextDlg::TextEdit, "Sample parts");
            d.SendCommand(platform::IDOK);
        });
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns a string. The path comes back even when the command fails.
        EXPECT_TRUE(DispatchShellCommand(NewTemplateLibraryCommand));
        return path;
    }
    static std::vector<std::string> EntryNames(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        int count = 0;
        std::vector<std::string> names;
        // A file that cannot be opened gives an empty list and no failure here; the caller's
        // comparison with the expected names then fails.
        if (file) {
            // Asks for the count and the names and passes null for the other outputs. As EXPECT
            // does not leave the function, the file is closed also after a failed read.
            EXPECT_EQ(ReadTemplateIndex(file, &count, nullptr, &names, nullptr, nullptr, nullptr, 0), 1);
            std::fclose(file);
        }
        return names;
    }
    // 148 with the library dialog answered: the entry at index taken, or cancelled (-1).
    static std::shared_ptr<bool> AnswerLibraryDialog(int index)
    {
        // The index is captured by value because the handler runs later, when this function has
        // already returned. The flag handed back becomes true once the handler has run; callers
        // that don't need it drop it.
        return AnswerDialog([index](platform::Dialog& d) {
            // A negative index leaves by Cancel before the list is touched.
            if (index < 0) {
                d.SendCommand(platform::IDCANCEL);
                return;
            }
            DlgSelect(d, CTemplateLibraryDlg::EntryList, index);
            d.SendCommand(platform::IDOK);
        });
    }
    static bool Enabled(int id) { return ProgramWindows().MainWindow->QueryCommand(id).enabled; }
    static size_t Messages() { return MessageBoxes().size(); }
    // The empty case is tested first, since back() on an empty list is undefined.
    static std::string LastMessage() { return MessageBoxes().empty() ? "" : MessageBoxes().back().text; }
};

TEST_F(TemplateCommandsTest, ANewLibraryBecomesCurrentAndItsEntryTheTemplatePieceOffTheBoard)
{
    EXPECT_FALSE(Enabled(LoadTemplatePieceCommand)) << "no library chosen yet";
    EXPECT_FALSE(Enabled(AddToTemplateLibraryCommand));
    EXPECT_TRUE(Enabled(NewTemplateLibraryCommand));
    const std::string path = StoreAllPieces("parts.tpl");
    // Read back from the file itself, so this checks what was written and in which order: that of
    // the piece array.
    EXPECT_EQ(EntryNames(path), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar"}));
    EXPECT_EQ(TemplateLibraryPath(), path);
    EXPECT_TRUE(Enabled(LoadTemplatePieceCommand));

    // The index counts from 0, so 2 takes the third entry, Sleeve.
    auto ran = AnswerLibraryDialog(2);
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    EXPECT_TRUE(*ran);
    ASSERT_NE(TemplatePiece(), nullptr);
    EXPECT_EQ(TemplatePiece()->GetName(), "Sleeve");
    EXPECT_FALSE(TemplatePiece()->IsOnBoard()) << "the template piece shows in the template window only";
    // GetCount(1) leaves the template piece out: it still gives 4 with the template piece added
    // behind the design's pieces.
    EXPECT_EQ(Pieces().GetCount(1), 4);

    // A second load replaces it: never two template pieces.
    AnswerLibraryDialog(3);
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    // Counted over the whole array, so the first template piece must really be gone and not just
    // pushed out of the last slot.
    EXPECT_EQ(TemplatePieces(), 1);
    EXPECT_EQ(TemplatePiece()->GetName(), "Collar");
    // Cancelled, the template piece stays.
    AnswerLibraryDialog(-1);
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    EXPECT_EQ(TemplatePiece()->GetName(), "Collar");

    // 149 appends the current piece to the current library.
    SetCurrentPieceIndex(0);
    AnswerDialog([](platform::Dialog& d) {
        for (int id : {PieceScopeAllPieces, PieceScopeOnBoard, PieceScopeListSelected})
            d.CheckDlgButton(id, platform::BST_UNCHECKED);
        d.CheckDlgButton(PieceScopeCurrentPiece, platform::BST_CHECKED);
        d.SendCommand(platform::IDOK);
    });
    ASSERT_TRUE(DispatchShellCommand(AddToTemplateLibraryCommand));
    EXPECT_EQ(EntryNames(path), (std::vector<std::string>{"Front", "Back", "Sleeve", "Collar", "Front"}));
}

TEST_F(TemplateCommandsTest, APipeOrAMissingLibraryIsRefusedAndTheCurrentOneStays)
{
    // A working library is made current first; otherwise a refusal that keeps the old path could
    // not be told from one that clears it.
    const std::string good = StoreAllPieces("good.tpl");
    const std::string pipe = env.Path("pipe.tpl");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe would hold the program up waiting for a writer: refused at once.
    const size_t before = Messages();
    AnswerFileDialog(pipe);
    ASSERT_TRUE(DispatchShellCommand(OpenTemplateLibraryCommand));
    // Message boxes add up over the test, so the checks compare with the number taken before the
    // command.
    ASSERT_EQ(Messages(), before + 1);
    EXPECT_EQ(LastMessage(), platform::ResText(MsgTemplateFileUnreadable));
    EXPECT_EQ(TemplateLibraryPath(), good);
    EXPECT_EQ(TemplatePiece(), nullptr);

    // The current library gone from the disk: 148 tells so and nothing changes.
    AnswerLibraryDialog(0);
    // This load succeeds and puts a template piece in place, which the failing load below must
    // leave alone.
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    ASSERT_NE(TemplatePiece(), nullptr);
    // The name is copied into a string, so the later comparison does not depend on the piece
    // object still being the same one.
    const std::string name = TemplatePiece()->GetName();
    std::filesystem::remove(good);
    // No dialog answer is queued for this run: the message is expected before there is a list to
    // choose from.
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    // One message for the pipe and one for the missing file; the successful load in between showed
    // none.
    ASSERT_EQ(Messages(), before + 2);
    EXPECT_EQ(LastMessage(), platform::ResText(MsgTemplateLibraryDamaged));
    ASSERT_NE(TemplatePiece(), nullptr);
    EXPECT_EQ(TemplatePiece()->GetName(), name);
    EXPECT_EQ(TemplateLibraryPath(), good);
}

TEST_F(TemplateCommandsTest, OnAnEmptyDocumentOpeningALibraryClearsTheOldTemplatePieceFirst)
{
    const std::string path = StoreAllPieces("parts.tpl");
    AnswerLibraryDialog(1);
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    ASSERT_NE(TemplatePiece(), nullptr);
    // Slot 0 is a design piece for as long as GetCount(1) is above 0, because the template piece
    // stands last. RemoveAt gives the pointer back and the test deletes the piece. The loop ends
    // with the template piece alone in the array.
    while (Pieces().GetCount(1) > 0)
        delete Pieces().RemoveAt(0);
    // The old index belonged to a deleted piece; -1 stands for no current piece.
    SetCurrentPieceIndex(-1);
    // Only the template piece: the commands that count pieces stay off.
    EXPECT_FALSE(Enabled(AddToTemplateLibraryCommand));
    EXPECT_FALSE(Enabled(NewTemplateLibraryCommand));

    AnswerFileDialog(path);
    // The library dialog is cancelled so that no new template piece comes in. The size of 0 below
    // can then only come from clearing the old one.
    AnswerLibraryDialog(-1);
    ASSERT_TRUE(DispatchShellCommand(OpenTemplateLibraryCommand));
    EXPECT_EQ(Pieces().GetSize(), 0) << "the old template piece went with the design";
    // Cancelling the choice of an entry does not undo the choice of the library.
    EXPECT_EQ(TemplateLibraryPath(), path);
}

TEST_F(TemplateCommandsTest, AddingToAFileThatIsNoLibraryIsReportedAndLeavesTheFile)
{
    const std::string path = env.Path("notes.tpl");
    // The unnamed stream is destroyed at the end of this statement, which writes the text out and
    // closes the file before the command opens it.
    std::ofstream(path) << "not a library";
    // The path is set directly through the returned reference, past command 147, so the file
    // reaches the add command without having been checked on opening.
    TemplateLibraryPath() = path;
    SetCurrentPieceIndex(0);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    const size_t before = Messages();
    ASSERT_TRUE(DispatchShellCommand(AddToTemplateLibraryCommand));
    ASSERT_EQ(Messages(), before + 1);
    EXPECT_NE(LastMessage().find(path), std::string::npos) << LastMessage();
    std::ifstream in(path);
    // The stream buffer iterators read each character, spaces included, so the comparison covers
    // the whole file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a library");
}

TEST_F(TemplateCommandsTest, StepsWrapAroundStartWithoutACurrentPieceAndNeverReachTheTemplate)
{
    StoreAllPieces("parts.tpl");
    AnswerLibraryDialog(0);
    ASSERT_TRUE(DispatchShellCommand(LoadTemplatePieceCommand));
    ASSERT_NE(TemplatePiece(), nullptr);
    // Index 4 is the template piece. Next from 3 would reach it and goes to 0 instead; Previous
    // from 0 goes to 3, not 4. Without a current piece (-1), Next begins at the first piece and
    // Previous at the last design piece. Starting on the template piece itself leads back among
    // the design's pieces.
    const struct {
        int from, command, to;
    } cases[] = {
        {0, NextPieceCommand, 1},     {3, NextPieceCommand, 0},     {-1, NextPieceCommand, 0},
        {2, PreviousPieceCommand, 1}, {0, PreviousPieceCommand, 3}, {-1, PreviousPieceCommand, 3},
        {4, NextPieceCommand, 0},     {4, PreviousPieceCommand, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.command));
        SetCurrentPieceIndex(c.from);
        ASSERT_TRUE(DispatchShellCommand(c.command));
        EXPECT_EQ(GetCurrentPieceIndex(), c.to);
    }

    // A piece only in the pieces bar comes onto the board, in a step of its own.
    Celement* back = Pieces().GetAt(1);
    // Off the board the piece keeps its place in the array, so stepping on from 0 still arrives at
    // it.
    back->SetOnBoard(0);
    SetCurrentPieceIndex(0);
    ASSERT_TRUE(DispatchShellCommand(NextPieceCommand));
    EXPECT_EQ(GetCurrentPieceIndex(), 1);
    EXPECT_TRUE(Pieces().GetAt(1)->IsOnBoard());
    EXPECT_EQ(GetUndoManager()->GetUndoName(), platform::ResText(StepPlacePiece));
}

TEST_F(TemplateCommandsTest, WithoutPiecesSteppingDoesNothing)
{
    // Runs on the full size rather than GetCount(1), so the array ends up truly empty.
    while (Pieces().GetSize() > 0)
        delete Pieces().RemoveAt(0);
    SetCurrentPieceIndex(-1);
    for (int command : {NextPieceCommand, PreviousPieceCommand}) {
        // The command still counts as handled and returns true; that nothing happened shows in the
        // index staying -1.
        ASSERT_TRUE(DispatchShellCommand(command));
        EXPECT_EQ(GetCurrentPieceIndex(), -1);
    }
}

TEST_F(TemplateCommandsTest, TheExchangeWithTheSeamPartnerIsOneUndoStepAndWithoutAPartnerNone)
{
    SetCurrentPieceIndex(0);
    Celement* piece = Pieces().GetAt(0);
    // The piece as it came onto the board is its seam partner; then the piece moves.
    piece->CopySeamPartner(piece, 0);
    // Taken before the move, so the two shapes can be told apart: the partner's first point stays
    // at x0, the edited piece's goes to x0 + 3.
    const double x0 = piece->GetPointAt(0)->GetX();
    piece->Move(3.0, 0.0, 1);
    // Counted after the move, so the difference below belongs to the exchange alone.
    const int steps = GetUndoManager()->GetStepCount();
    ASSERT_TRUE(Enabled(SwapSeamPartnerCommand));
    ASSERT_TRUE(DispatchShellCommand(SwapSeamPartnerCommand));
    Celement* now = Pieces().GetAt(0);
    // The exchange puts another object into slot 0, and the former piece becomes the partner of
    // the new one.
    ASSERT_NE(now, piece);
    EXPECT_EQ(now->GetSeamPartner(), piece);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), steps + 1);
    EXPECT_EQ(GetUndoManager()->GetUndoName(), platform::ResText(StepSwapSeamPartner));
    EXPECT_EQ(Design().DocumentModified, 1);
    ASSERT_TRUE(DispatchShellCommand(8212));
    EXPECT_NEAR(Pieces().GetAt(0)->GetPointAt(0)->GetX(), x0 + 3.0, 1e-9)
        << "undo gives the edited piece back";

    // No partner: nothing changes, no step stays.
    SetCurrentPieceIndex(0);
    // Passing null takes the partner away. The piece pointer and the step count are read after
    // that, so they show just what the command does.
    Pieces().GetAt(0)->CopySeamPartner(nullptr, 0);
    Celement* alone = Pieces().GetAt(0);
    const int count = GetUndoManager()->GetStepCount();
    ASSERT_TRUE(DispatchShellCommand(SwapSeamPartnerCommand));
    EXPECT_EQ(Pieces().GetAt(0), alone);
    EXPECT_EQ(GetUndoManager()->GetStepCount(), count);

    SetCurrentPieceIndex(-1);
    EXPECT_FALSE(Enabled(SwapSeamPartnerCommand));
}

TEST_F(TemplateCommandsTest, TheExchangedPartnersNotchesAreWhereItsOutlineIs)
{
    // The sleeve comes onto the board by a step: its partner is the sleeve as it came.
    SetCurrentPieceIndex(1);
    ASSERT_TRUE(DispatchShellCommand(NextPieceCommand));
    ASSERT_EQ(GetCurrentPieceIndex(), 2);
    ASSERT_TRUE(DispatchShellCommand(SwapSeamPartnerCommand));
    // Fetched after the exchange, so this is the former partner, now standing in the sleeve's
    // slot.
    Celement& partner = *Pieces().GetAt(2);
    auto notchBases = [&partner] {
        // Lists the base point of each notch in a fixed order: by outline point, notch and size, x
        // before y. A notch in a design of three sizes gives six numbers. The same index thus
        // means the same coordinate in both lists compared below.
        std::vector<double> at;
        for (int i = 0; i < partner.GetPointCount(); ++i) {
            const CNotchArray& notches = partner.GetPointAt(i)->GetNotches();
            for (int k = 0; k < notches.GetSize(); ++k)
                for (int size = 0; size < Design().SizeCount; ++size)
                    at.insert(at.end(), {notches.GetAt(k)->FirstSetShape.BaseX.GetAt(size),
                                         notches.GetAt(k)->FirstSetShape.BaseY.GetAt(size)});
        }
        return at;
    };
    const std::vector<double> shown = notchBases();
    // With no notches the loop at the end would compare nothing and pass.
    ASSERT_FALSE(shown.empty());
    // Places the notches anew from the outline. If the exchange had left them at old positions,
    // the second list would differ from the first.
    ReplacePieceNotches(partner, 0, 0);
    const std::vector<double> placed = notchBases();
    ASSERT_EQ(shown.size(), placed.size());
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_NEAR(shown[i], placed[i], 1e-9) << i;
}

TEST(TextFilters, DropKeepAndTruncate)
{
    // With keep 0 the characters of the set are dropped, with keep 1 they alone remain: "a1b2"
    // with the digits gives "12". An empty set therefore drops nothing in the first case and
    // leaves nothing in the second.
    const struct {
        const char* text;
        const char* set;
        int keep;
        const char* filtered;
    } filters[] = {
        {"C&urve bar", "&", 0, "Curve bar"}, {"&&a&", "&", 0, "a"}, {"a1b2", "0123456789", 1, "12"},
        {"keep all", "", 0, "keep all"},     {"gone", "", 1, ""},   {"", "&", 0, ""},
    };
    for (const auto& f : filters) {
        std::string text = f.text;
        FilterChars(text, f.set, f.keep);
        EXPECT_EQ(text, f.filtered) << f.text;
    }
    // The result is the index of the first stop character, and the text is cut there; -1 means
    // none was found and the text is unchanged. In "Bar\bx\ty" the backspace at 3 comes before the
    // tab at 5, so "Bar" is left.
    const struct {
        const char* text;
        const char* set;
        int result;
        const char* left;
    } cuts[] = {
        {"Grading\tF8", "\b\a\t", 7, "Grading"},
        {"Bar\bx\ty", "\b\a\t", 3, "Bar"},
        {"\tall", "\b\a\t", 0, ""},
        {"no stop here", "\b\a\t", -1, "no stop here"},
    };
    for (const auto& c : cuts) {
        std::string text = c.text;
        EXPECT_EQ(TruncateAtAny(text, c.set), c.result) << c.text;
        EXPECT_EQ(text, c.left);
    }
}

}  // namespace

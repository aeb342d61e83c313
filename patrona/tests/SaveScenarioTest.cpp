// A pattern maker saves a design under a new name and then saves it again and again from
// the File menu, as one does while working. Judged by the file on disk (it reads back as
// the design that was saved, its text summary inside) and by the program letting go of
// every copy the saves replaced.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "patrona/designfile/DesignFile.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/testing/DesignDigest.h"
#include "patrona/testing/ProgramTest.h"

namespace {

class ProgramScenarioSave : public ProgramScreenTest {
protected:
    // The descriptors of this process that lead to a file no longer at any path.
    static int DescriptorsOfRemovedFiles()
    {
        int removed = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.ends_with(" (deleted)"))
                ++removed;
        }
        return removed;
    }
    // The file's identity on its disk: a save that replaces it gives a new one.
    static ino_t FileNumber(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ProgramScenarioSave, RepeatedSavesKeepTheDesignAndLetTheReplacedFilesGo)
{
    Start(SamplePath());
    const int pieces = Design().PieceArray->GetCount(1);
    ASSERT_GT(pieces, 0);
    const int before = DescriptorsOfRemovedFiles();
    const std::string path = env.Path("saved again.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_EQ(HeldDesignPath(), path);
    const std::string first = Contents(path);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("@ Begin"), std::string::npos) << "the text summary is in the file";
    for (int round = 0; round < 3; ++round) {
        const ino_t replaced = FileNumber(path);
        ASSERT_TRUE(Choose({"File", "Save"}));
        EXPECT_NE(FileNumber(path), replaced) << "a new file took the old one's place";
        EXPECT_EQ(HeldDesignPath(), path);
    }
    EXPECT_EQ(Contents(path), first) << "the unchanged design saves to the same bytes";
    WaitForReplacedDesignFiles();
    EXPECT_EQ(DescriptorsOfRemovedFiles(), before) << "no handle of a replaced file is left";
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Design().PieceArray->GetCount(1), pieces);
}

// A design marked read-only (mode 444) opens with the warning that it can only be read; Save
// then asks for another file (Save as) and never replaces the marked one, not even when the
// user picks it in the file box: only a file the user names elsewhere takes the design.
TEST_F(ProgramScenarioSave, ADesignThatCanOnlyBeReadIsNeverSavedOver)
{
    const std::string path = env.Path("marked.dsn");
    std::filesystem::copy_file(SamplePath(), path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = Contents(path);
    AnswerMessageBox(platform::IDOK);
    Start(path);
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("can only be read"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    ASSERT_GT(Design().PieceArray->GetCount(1), 0);

    // Save opens the file box; cancelled, nothing is written.
    bool asked = false;
    AnswerDialog([&asked](platform::Dialog& d) {
        asked = true;
        dynamic_cast<platform::FileDialog&>(d).UserCancel();
    });
    Choose({"File", "Save"});
    EXPECT_TRUE(asked) << "Save turned into Save as";
    EXPECT_EQ(Contents(path), before);

    // The marked file chosen in the box (its replacement confirmed) is refused with a word.
    AnswerFileDialog(path);
    AnswerMessageBox(platform::IDYES);
    AnswerMessageBox(platform::IDOK);
    Choose({"File", "Save"});
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("can not be written"), std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);

    // Another name takes the design, and Save goes there from then on.
    const std::string copy = env.Path("copy.dsn");
    AnswerFileDialog(copy);
    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_EQ(HeldDesignPath(), copy);
    EXPECT_FALSE(Contents(copy).empty());
    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(Contents(path), before);
}

// The folder of the open design taken away (a stick pulled out, a share gone): File > Save
// says that the design cannot be written and why after the path, and nothing passes for
// saved; with the folder back, Save writes the design there.
TEST_F(ProgramScenarioSave, ASaveIntoAFolderThatIsGoneSaysWhy)
{
    std::filesystem::create_directory(env.Path("stick"));
    const std::string path = env.Path("stick/design.dsn");
    std::filesystem::copy_file(SamplePath(), path);
    Start(path);
    std::filesystem::remove_all(env.Path("stick"));
    Design().DocumentModified = 1;
    AnswerMessageBox(platform::IDOK);
    Choose({"File", "Save"});
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(), "The design " + path +
                                                          " cannot be written.\nits folder " +
                                                          env.Path("stick") + " does not exist");
    EXPECT_FALSE(std::filesystem::exists(env.Path("stick")));
    EXPECT_EQ(Design().DocumentModified, 1);
    std::filesystem::create_directory(env.Path("stick"));
    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_EQ(Design().DocumentModified, 0);
    EXPECT_EQ(Contents(path).substr(0, 16), Contents(SamplePath()).substr(0, 16));
}

// A save that runs out of room (here the file-size limit of ulimit -f, which the program
// hears of as a failed write, as of a full disk) says why, keeps the old file as it was and
// leaves the design to save.
TEST_F(ProgramScenarioSave, ASaveThatRunsOutOfRoomSaysWhyAndKeepsTheOldFile)
{
    Start(SamplePath());
    const std::string path = env.Path("design.dsn");
    ASSERT_TRUE(SaveAs(path));
    const std::string before = Contents(path);
    ASSERT_GT(before.size(), 4096u);
    Design().DocumentModified = 1;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // as the program's start does
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit limit = kept;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    AnswerMessageBox(platform::IDOK);
    Choose({"File", "Save"});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &kept), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(platform::qt::AnsweredMessageBoxText(),
              "The design could not be saved completely.\nthe file would be larger than the file-size limit");
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(Design().DocumentModified, 1);
}

// A point moved and saved, then the move undone: the design on the board is no longer the
// one in the file, so it is a change to save; saved, and the move redone, it is one again,
// and File > New asks to save it and writes it on Yes.
TEST_F(ProgramScenarioSave, AStepUndoneOrRedoneAfterASaveIsAChangeToSave)
{
    Start(SamplePath());
    ClickCell(1);
    ASSERT_TRUE(Choose({"View", "Fit all pieces"}));
    const std::vector<std::string> before = DesignDigest(3);
    const CContourPoint* corner = GetCurrentPiece()->GetPointAt(2);
    const double x = corner->GetX(), y = corner->GetY();
    ASSERT_TRUE(Choose({"Tools", "Move point"}));
    Click(x, y);
    AnswerDialog([](platform::Dialog& d) { d.SendCommand(platform::IDOK); });
    Click(x - 2.0, y);
    ASSERT_TRUE(Key(VkEscape));
    const std::vector<std::string> moved = DesignDigest(3);
    ASSERT_NE(moved, before);
    const std::string path = env.Path("moved.dsn");
    ASSERT_TRUE(SaveAs(path));
    ASSERT_EQ(Design().DocumentModified, 0);

    ASSERT_TRUE(Choose({"Edit", UndoItem()}));
    ASSERT_EQ(DesignDigest(3), before);
    EXPECT_EQ(Design().DocumentModified, 1) << "the undone move is a change to save";
    ASSERT_TRUE(Choose({"File", "Save"}));
    ASSERT_EQ(Design().DocumentModified, 0);

    ASSERT_TRUE(Choose({"Edit", EditItem(8249)}));
    ASSERT_EQ(DesignDigest(3), moved);
    EXPECT_EQ(Design().DocumentModified, 1) << "the redone move is a change to save";
    AnswerMessageBox(platform::IDYES);
    ASSERT_TRUE(NewEmptyDesign());
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("Save changes"), std::string::npos)
        << "File > New did not offer the redone move for saving";
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(DesignDigest(3), moved) << "the file holds the design as it was after the redo";
}

// The save itself refuses to replace a marked file, whoever asks it to.
TEST_F(ProgramScenarioSave, TheSaveRefusesAMarkedFile)
{
    Start(SamplePath());
    const std::string path = env.Path("marked.dsn");
    std::filesystem::copy_file(SamplePath(), path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string before = Contents(path);
    AnswerMessageBox(platform::IDOK);
    EXPECT_EQ(SaveDesignFile(path, SaveScopeDesign, 0, 0), 0);
    EXPECT_NE(platform::qt::AnsweredMessageBoxText().find("can only be read"), std::string::npos);
    EXPECT_EQ(Contents(path), before);
}

// A design opened from the command line (as a double click on it starts the program) and
// saved, then opened again with File > Open and saved with nothing changed, is the same
// file byte for byte.
TEST_F(ProgramScenarioSave, ADesignOpenedAtStartAndSavedAgainUnchangedKeepsItsBytes)
{
    const std::string path = env.Path("kept as it was.dsn");
    std::filesystem::copy_file(SamplePath(), path);
    Start("\"" + path + "\"");
    ASSERT_EQ(HeldDesignPath(), path);
    ASSERT_TRUE(Choose({"File", "Save"}));
    const std::string saved = Contents(path);
    ASSERT_FALSE(saved.empty());

    ASSERT_TRUE(NewEmptyDesign());
    ASSERT_TRUE(Open(path));
    ASSERT_TRUE(Choose({"File", "Save"}));
    const std::string again = Contents(path);
    ASSERT_EQ(again.size(), saved.size());
    EXPECT_TRUE(again == saved) << "the bytes differ first at "
                                << std::mismatch(again.begin(), again.end(), saved.begin()).first -
                                       again.begin();
}

// The open design stays locked against another program while its own file is looked at
// in the program's file boxes (picked in the list, its picture shown) and the box is
// cancelled: the other program is told the design is in use and cannot save over it.
TEST_F(ProgramScenarioSave, TheOpenDesignStaysLockedWhileItsFileIsLookedAtInAFileBox)
{
    const std::string path = SamplePath();
    Start(path);
    ASSERT_EQ(HeldDesignPath(), path);
    const auto anotherProgramCanLock = [&path] {
        const pid_t child = fork();
        if (child == 0) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            _exit(fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_FALSE(anotherProgramCanLock());
    for (const char* item : {"Save as...", "Open..."}) {
        SCOPED_TRACE(item);
        AnswerDialog([&path](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(path).parent_path().string());
            fd.UserSelect(path);
            fd.UserCancel();
        });
        ASSERT_TRUE(Choose({"File", item}));
        EXPECT_FALSE(anotherProgramCanLock());
    }
}

// Save as with the made-to-measure type (.cus) chosen in the file box: the program writes
// design files only, so it says so and writes nothing under the .cus name; the design keeps
// its own file. A .dsn name typed with that type chosen is saved as a design.
TEST_F(ProgramScenarioSave, SaveAsAMadeToMeasureDocumentIsRefused)
{
    const std::string own = env.Path("own.dsn");
    std::filesystem::copy_file(SamplePath(), own);
    Start(own);
    auto saveWithType = [this](const std::string& path, bool refused) {
        AnswerDialog([path](platform::Dialog& d) {
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(std::filesystem::path(path).parent_path().string());
            fd.UserSelectFilter(2);
            fd.UserSelect(path);
            fd.UserConfirm();
        });
        if (refused)
            AnswerMessageBox(platform::IDOK);
        return Choose({"File", "Save as..."});
    };
    const std::string cus = env.Path("coat.cus");
    saveWithType(cus, true);
    EXPECT_NE(
        platform::qt::AnsweredMessageBoxText().find("made-to-measure document (.cus) cannot be written"),
        std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_FALSE(std::filesystem::exists(cus));
    EXPECT_EQ(HeldDesignPath(), own);
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);

    const std::string dsn = env.Path("coat.dsn");
    ASSERT_TRUE(saveWithType(dsn, false));
    EXPECT_EQ(HeldDesignPath(), dsn);
    ASSERT_TRUE(Open(dsn));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
}

// A design that an earlier Save as wrote under a made-to-measure name (.cus), opened again:
// File > Save says, as Save as does, that a made-to-measure document cannot be written from
// a design, and leaves the file as it was; the design stays to be saved under a .dsn name
// (Save wrote the design back under the .cus name).
TEST_F(ProgramScenarioSave, SaveOfADesignHeldUnderAMadeToMeasureNameIsRefused)
{
    const std::string cus = env.Path("coat.cus");
    std::filesystem::copy_file(SamplePath(), cus);
    const std::string before = Contents(cus);
    const ino_t number = FileNumber(cus);
    Start(cus);
    ASSERT_EQ(HeldDesignPath(), cus);
    ASSERT_GT(Design().PieceArray->GetCount(1), 0);

    AnswerMessageBox(platform::IDOK);
    ASSERT_TRUE(Choose({"File", "Save"}));
    EXPECT_NE(
        platform::qt::AnsweredMessageBoxText().find("made-to-measure document (.cus) cannot be written"),
        std::string::npos)
        << platform::qt::AnsweredMessageBoxText();
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_EQ(FileNumber(cus), number) << "the file was replaced";
    EXPECT_EQ(Contents(cus), before);
    EXPECT_EQ(HeldDesignPath(), cus);

    const std::string dsn = env.Path("coat.dsn");
    ASSERT_TRUE(SaveAs(dsn));
    EXPECT_EQ(HeldDesignPath(), dsn);
    ASSERT_TRUE(Open(dsn));
    EXPECT_EQ(Design().PieceArray->GetCount(1), 4);
}

}  // namespace

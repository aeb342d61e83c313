// The movie list dialog on Qt's off-screen platform, as a person uses it: movies added through
// the file dialog, a batch file saved and opened, the list kept in the settings folder across
// runs, and the player started with one argument per movie by a stand-in script that records
// what it was given.
#include <signal.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "capturo/dialog/MovieListDlg.h"
#include "platform/help.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/LabelFit.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/SystemPython.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/testing/TestEnv.h"
#include "resources/capturo_res/capturo_res.h"

namespace capturo {
namespace {

namespace fs = std::filesystem;
constexpr int kF1 = 0x70;

// Binary mode keeps the bytes unchanged for comparison with ShortArray. A file that cannot be
// opened reads as an empty string, so a missing file shows as a mismatch in the calling test.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A string array as the framework writes short ones: a 16-bit count, then each string's
// 8-bit length and its bytes.
std::string ShortArray(const std::vector<std::string>& strings)
{
    // Built by hand instead of with WriteStringArray, so the writer is not checked against itself.
    // {"ab"} gives 01 00 02 61 62. The single length byte is right only for strings under 255
    // bytes, which the temporary folder's path has to respect as well.
    std::string s{char(strings.size() & 0xFF), char(strings.size() >> 8)};
    for (const std::string& t : strings)
        s += char(t.size()) + t;
    return s;
}

// The strings of an array file as an independent reader (the system's Python) reads them,
// one a line; empty when no Python could be run.
std::string ReadByPython(const fs::path& file)
{
    // The script decodes the long forms of count and length by itself, so a mistake shared by the
    // C++ writer and reader would still show. Its closing assert makes the script fail when bytes
    // are left over.
    return platform::testing::RunSystemPython(
        "import struct, sys\n"
        "b = open(sys.argv[1], 'rb').read()\n"
        "n, = struct.unpack_from('<H', b, 0); i = 2\n"
        "if n == 0xFFFF: n, = struct.unpack_from('<I', b, i); i += 4\n"
        "for _ in range(n):\n"
        "    l = b[i]; i += 1\n"
        "    if l == 0xFF: l, = struct.unpack_from('<H', b, i); i += 2\n"
        "    if l == 0xFFFF: l, = struct.unpack_from('<I', b, i); i += 4\n"
        "    sys.stdout.write(b[i:i + l].decode('cp1252') + '\\n'); i += l\n"
        "assert i == len(b), 'bytes left'\n",
        file.string());
}

// The script has come as far as writing its record.
bool Appears(const fs::path& file)
{
    for (int i = 0; i < 2000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fs::exists(file);
}

// A final newline adds no empty line: "a\nb\n" gives a and b. A name with a newline in it would
// come out as two lines, so the tests use none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class MovieListProgramTest : public ::testing::Test, protected platform::testing::ScreenDriver {
protected:
    void SetUp() override
    {
        SetUpScreen();
        fs::create_directories(movies);
        fs::create_directories(records);
        // The stand-in player: where it runs and its arguments, one a line, then it stays
        // running under the same process id.
        std::ofstream script(player);
        // $$ is the shell's process id, which exec hands on to sleep, so run-123.txt belongs to
        // the player whose Pid() is 123. The first line of a record is the working folder, then
        // come the arguments. Writing to ".part" and renaming keeps Appears from seeing half a
        // record.
        script << "#!/bin/sh\nout='" << records.string() << "/run-'$$\n"
               << "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.part\"\n"
               << "mv \"$out.part\" \"$out.txt\"\nexec sleep 30\n";
        // Closing writes out the buffered text, so the script is complete before a test can start
        // it.
        script.close();
        fs::permissions(player, fs::perms::owner_all);
        // The dialog's player comes from this setting; a test that needs another player, or none,
        // writes over it.
        ASSERT_TRUE(platform::WriteProfileString("velmora.ini", "Capturo", "Player", player.string()));
    }
    void TearDown() override
    {
        CheckScreenAnswers();
        TearDownScreen();
        // The help test's handler refers to a vector local to that test, so it must not stay
        // installed afterwards.
        platform::SetShellOpenHandler(nullptr);
    }

    // Creates the file, or rewrites it when it is there already: two calls for "a.scm" give the
    // same path twice. Without a folder the movie goes into the common movie folder.
    fs::path Movie(const std::string& name, const fs::path& folder = {})
    {
        const fs::path path = (folder.empty() ? movies : folder) / name;
        std::ofstream(path) << "movie";
        return path;
    }
    fs::path ListFile() const { return fs::path(env.Path("")) / kListFileName; }

    // A click on a button: nothing while it is disabled.
    static void Click(platform::Dialog& d, int id)
    {
        platform::Window* button = d.GetDlgItem(id);
        // A failed ASSERT leaves this helper only. The missing button is reported and the calling
        // test goes on.
        ASSERT_TRUE(button);
        if (button->IsWindowEnabled())
            button->NotifyParent(platform::BN_CLICKED);
        Pump();
    }
    static platform::Window& List(platform::Dialog& d) { return *d.GetDlgItem(IDC_MOVIE_LIST); }
    static void SelectAll(platform::Dialog& d)
    {
        std::vector<int> rows(std::size_t(List(d).GetCount()));
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        List(d).UserSelectRows(rows, 0);
        Pump();
    }
    static void AnswerFiles(const std::vector<fs::path>& paths)
    {
        // The paths are copied into the answer because it runs later, when the caller's list may
        // be gone. They must not be empty and should share one folder, since the dialog is taken
        // to the folder of the first.
        AnswerDialog([paths](platform::Dialog& d) {
            // A cast to a reference throws when some other dialog came up, so an answer cannot
            // silently go to the wrong one.
            auto& fd = dynamic_cast<platform::FileDialog&>(d);
            fd.UserSetFolder(paths.front().parent_path().string());
            std::vector<std::string> chosen;
            for (const fs::path& p : paths)
                chosen.push_back(p.string());
            EXPECT_TRUE(fd.UserConfirmMany(chosen));
        });
    }
    // Runs the dialog with what a person does in it; returns what it held when it ended.
    std::vector<std::string> RunDialog(const std::function<void(CMovieListDlg&)>& hands,
                                       std::vector<int>* players = nullptr, bool close = true)
    {
        CMovieListDlg dialog;
        std::vector<std::string> shown;
        // Runs inside DoModal, so capturing the locals by reference is sound. The names are read
        // after `hands` and before the close, which gives the list as it stood at the end.
        AnswerDialog([&](platform::Dialog& d) {
            hands(dynamic_cast<CMovieListDlg&>(d));
            shown = dynamic_cast<CMovieListDlg&>(d).Movies();
            // A test that ends the dialog within `hands` passes false, so that Close is not
            // clicked a second time.
            if (close)
                Click(d, platform::IDCANCEL);
        });
        dialog.DoModal();
        // Taken before the player is ended, so the test can still find the record by its process
        // id.
        if (players)
            players->push_back(dialog.Player().Pid());
        // The stand-in would outlive the test.
        dialog.Player().Terminate();
        return shown;
    }

    // Has to stay above the paths below: members are initialised in the order they are declared,
    // and the paths are built from env.
    platform::testing::TestEnv env{"capturo-test"};
    // A blank, a dollar sign and parentheses: a shell reading this path would split or expand it,
    // and the recorded arguments would no longer match.
    const fs::path movies = fs::path(env.Path("")) / "movies $(dir)";
    const fs::path records = fs::path(env.Path("")) / "records";
    const fs::path player = fs::path(env.Path("")) / "stand-in player";
};

// Two runs of the dialog: the first adds movies, saves a batch and closes; the second starts from
// the stored list, empties it, opens the batch and plays. Batch and list file must hold the same
// bytes, since both are the movie folder followed by the names.
TEST_F(MovieListProgramTest, MoviesAddedSavedAsABatchReopenedAndPlayedEachAsOneArgument)
{
    // Names that break when arguments are joined into one command line: blanks, both kinds of
    // quotes, a semicolon with a command that would create the file "pwned", and a leading dash
    // that looks like an option.
    const std::vector<std::string> names = {"intro part 1.scm", "it's \"quoted\".scm",
                                            "a;b $(touch pwned).scm", "-r.scm"};
    std::vector<fs::path> paths;
    for (const std::string& n : names)
        paths.push_back(Movie(n));
    const fs::path batch = fs::path(env.Path("")) / "batches" / "my batch.bsc";
    fs::create_directories(batch.parent_path());
    int inkBefore = 0, inkAfter = 0;
    std::vector<std::string> listed = RunDialog([&](CMovieListDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Corvena Movies");
        EXPECT_EQ(List(d).GetCount(), 0);
        // Dark pixels counted before and after the adding show that the names are painted, not
        // merely held by the control.
        inkBefore = InkPixels(GrabWidgetOf(List(d)));
        AnswerFiles(paths);
        Click(d, IDC_ADD_MOVIES);
        inkAfter = InkPixels(GrabWidgetOf(List(d)));
        ShotOf(d, "capturo-movie-list");
        // Adding movies leaves the caption as it is; it names a batch once one has been opened, as
        // the second run checks.
        EXPECT_EQ(d.GetDlgItemText(IDC_MOVIE_CAPTION), "&Screen Cam Movie:");
        // Saved in the folder the user chose, whatever folder the process is in.
        AnswerDialog([&](platform::Dialog& f) {
            auto& fd = dynamic_cast<platform::FileDialog&>(f);
            fd.UserSetFolder(batch.parent_path().string());
            fd.SetControlText(platform::kFileNameField, batch.string());
            EXPECT_TRUE(fd.UserConfirm());
        });
        Click(d, IDC_SAVE_BATCH);
    });
    EXPECT_GT(inkAfter, inkBefore + 100) << "the names were not drawn in the list";
    ASSERT_EQ(listed.size(), names.size());
    // The order in which the file dialog hands over several files is left open here; from now on
    // `listed` gives the order expected. The size is asserted first because this form of
    // is_permutation needs a second range no shorter than the first.
    EXPECT_TRUE(std::is_permutation(listed.begin(), listed.end(), names.begin()));
    std::vector<std::string> stored{movies.string()};
    stored.insert(stored.end(), listed.begin(), listed.end());
    EXPECT_EQ(FileText(batch), ShortArray(stored));
    EXPECT_EQ(FileText(ListFile()), ShortArray(stored));
    // An independent reader agrees (under CI its absence is a failure, else the check is left out).
    std::string lines;
    for (const std::string& t : stored)
        lines += t + "\n";
    if (fs::exists("/usr/bin/python3"))
        EXPECT_EQ(ReadByPython(batch), lines);
    else
        EXPECT_FALSE(platform::testing::UnderCi()) << "python3 is needed to read the batch file back";

    // The next run shows the list again; New empties it, the batch brings it back, and Run
    // plays the chosen movies; the second Run ends the player the first started.
    std::vector<int> players;
    std::vector<std::string> played;
    int firstPlayer = -1;
    bool firstGone = false;
    listed = RunDialog(
        [&](CMovieListDlg& d) {
            // `listed` still holds the first run's names here, as it is assigned only when
            // RunDialog returns.
            EXPECT_EQ(d.Movies(), listed);
            Click(d, IDC_NEW_LIST);
            EXPECT_EQ(List(d).GetCount(), 0);
            AnswerFileDialog(batch.string());
            Click(d, IDC_OPEN_BATCH);
            EXPECT_EQ(d.Movies(), listed);
            EXPECT_EQ(d.GetDlgItemText(IDC_MOVIE_CAPTION), "Batch Movies my batch.bsc");
            // The folder is the first string of the batch, so it has to come back together with
            // the names.
            EXPECT_EQ(d.MovieFolder(), movies.string());
            SelectAll(d);
            d.CheckDlgButton(IDC_REPEAT, 1);
            Click(d, IDC_RUN);
            firstPlayer = d.Player().Pid();
            ASSERT_GT(firstPlayer, 0);
            // The second Run ends this player. Without waiting for its record, it could be gone
            // before it had written its arguments.
            ASSERT_TRUE(Appears(records / ("run-" + std::to_string(firstPlayer) + ".txt")));
            d.CheckDlgButton(IDC_REPEAT, 0);
            List(d).UserSelectRows({1}, 1);
            Click(d, IDC_RUN);
            // Signal 0 delivers nothing and only asks whether the process exists. A process that
            // has ended but was not waited for still answers, so this also shows that the player
            // was reaped.
            firstGone = ::kill(firstPlayer, 0) != 0;
            ASSERT_TRUE(Appears(records / ("run-" + std::to_string(d.Player().Pid()) + ".txt")));
            // Row 1 is the row just played; its name is kept for comparison with the record after
            // the dialog has closed.
            played.push_back(List(d).GetItemText(1));
        },
        &players);
    EXPECT_TRUE(firstGone) << "the first player is still running";
    // Only the second run was given the vector, so it holds one process id, that of the last
    // player.
    ASSERT_EQ(players.size(), 1u);
    ASSERT_GT(players[0], 0);
    EXPECT_NE(players[0], firstPlayer);

    std::vector<std::string> first{movies.string()};
    for (const std::string& n : listed)
        first.push_back((movies / n).string());
    first.push_back("/sc");
    first.push_back("/r");
    EXPECT_EQ(Lines(FileText(records / ("run-" + std::to_string(firstPlayer) + ".txt"))), first);
    EXPECT_EQ(Lines(FileText(records / ("run-" + std::to_string(players[0]) + ".txt"))),
              (std::vector<std::string>{movies.string(), (movies / played[0]).string(), "/sc"}));
    // No shell read the names.
    EXPECT_FALSE(fs::exists(movies / "pwned"));
    // The check above finds a shell that ran in the movie folder, this one a shell that ran in the
    // test's own working folder.
    EXPECT_FALSE(fs::exists("pwned"));
}

// With nothing chosen, Run works as a stop: the running player is ended and Pid() goes back to -1.
TEST_F(MovieListProgramTest, RunWithoutAChoiceEndsThePlayerAndStartsNone)
{
    Movie("one.scm");
    RunDialog([&](CMovieListDlg& d) {
        AnswerFiles({movies / "one.scm"});
        Click(d, IDC_ADD_MOVIES);
        SelectAll(d);
        Click(d, IDC_RUN);
        const int pid = d.Player().Pid();
        // A failed ASSERT in here leaves the lambda only; RunDialog still closes the dialog and
        // ends the player.
        ASSERT_GT(pid, 0);
        List(d).UserSelectRows({}, -1);
        Click(d, IDC_RUN);
        EXPECT_NE(::kill(pid, 0), 0);
        EXPECT_EQ(d.Player().Pid(), -1);
    });
}

// However long the movies' paths together, the player starts with all of them.
TEST_F(MovieListProgramTest, ALongListOfMoviesStarts)
{
    // Each name has 124 bytes, 120 letters and ".scm", so the three names alone come to 372 bytes
    // before their folder is added to each.
    std::vector<fs::path> paths;
    std::vector<std::string> expected{movies.string()};
    for (const char c : {'a', 'b', 'c'}) {
        paths.push_back(Movie(std::string(120, c) + ".scm"));
        expected.push_back(paths.back().string());
    }
    expected.push_back("/sc");
    int pid = -1;
    RunDialog([&](CMovieListDlg& d) {
        AnswerFiles(paths);
        Click(d, IDC_ADD_MOVIES);
        SelectAll(d);
        Click(d, IDC_RUN);
        pid = d.Player().Pid();
        EXPECT_TRUE(Appears(records / ("run-" + std::to_string(pid) + ".txt")));
    });
    ASSERT_GT(pid, 0);
    const fs::path record = records / ("run-" + std::to_string(pid) + ".txt");
    EXPECT_EQ(Lines(FileText(record)), expected);
}

TEST_F(MovieListProgramTest, APlayerNotSetOrNotThereOrAMovieFolderGoneIsSaidAndTheListStays)
{
    Movie("one.scm");
    struct Case {
        std::string setting;
        std::string said;
        bool folderGone = false;
    };
    const fs::path moved = movies.string() + " moved";
    // The order of the cases counts. The last one renames the movie folder away and does not bring
    // it back, so a case that needs the folder has to stand before it.
    for (const Case& c :
         {Case{"", "[Capturo] section of " + platform::SettingsFilePath("velmora.ini")},
          Case{env.Path("no such player"), "Could not locate Scplayer.exe\n(" + env.Path("no such player")},
          // The player is there, the movies' folder is not.
          Case{player.string(), "The movie folder " + movies.string() + " does not exist", true}}) {
        ASSERT_TRUE(platform::WriteProfileString("velmora.ini", "Capturo", "Player", c.setting));
        if (c.folderGone)
            fs::rename(movies, moved);
        RunDialog([&](CMovieListDlg& d) {
            // The first case adds the movie and Close stores it, so the later runs find it in the
            // list. In the last case it could not be added any more, as its folder is gone.
            if (List(d).GetCount() == 0) {
                AnswerFiles({movies / "one.scm"});
                Click(d, IDC_ADD_MOVIES);
            }
            SelectAll(d);
            AnswerMessageBox(platform::IDOK);
            Click(d, IDC_RUN);
            EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(c.said), std::string::npos)
                << platform::qt::AnsweredMessageBoxText();
            EXPECT_EQ(d.Player().Pid(), -1);
            EXPECT_EQ(d.Movies(), std::vector<std::string>{"one.scm"});
        });
    }
    // No record in any of the three cases: the refusal came before a player was started.
    EXPECT_TRUE(fs::is_empty(records));
}

// A batch named without its extension is saved with ".bsc" (the file dialog's default
// extension is given as the pattern "*.bsc"), and opened again under that name.
TEST_F(MovieListProgramTest, ABatchNamedWithoutItsExtensionGetsBsc)
{
    const fs::path folder = fs::path(env.Path("")) / "batches";
    fs::create_directories(folder);
    struct Case {
        const char* typed;
        const char* saved;
    };
    // ".bsc" is added only to a name that has no extension: "week" and "week two" get it,
    // "old.bsc" does not get it twice, and "notes.txt" keeps its own.
    for (const Case& c : {Case{"week", "week.bsc"}, Case{"week two", "week two.bsc"},
                          Case{"old.bsc", "old.bsc"}, Case{"notes.txt", "notes.txt"}}) {
        SCOPED_TRACE(c.typed);
        std::vector<std::string> reopened;
        RunDialog([&](CMovieListDlg& d) {
            // Each pass ends with the reopened batch in the list, which is stored and shown again
            // by the next, so only the first pass has to add the movies.
            if (List(d).GetCount() == 0) {
                AnswerFiles({Movie("a.scm"), Movie("b.scm")});
                Click(d, IDC_ADD_MOVIES);
            }
            AnswerDialog([&](platform::Dialog& f) {
                auto& fd = dynamic_cast<platform::FileDialog&>(f);
                fd.UserSetFolder(folder.string());
                fd.SetControlText(platform::kFileNameField, c.typed);
                EXPECT_TRUE(fd.UserConfirm());
            });
            Click(d, IDC_SAVE_BATCH);
            // Emptied before the batch is opened, so the names read afterwards can only have come
            // from the file.
            Click(d, IDC_NEW_LIST);
            AnswerFileDialog((folder / c.saved).string());
            Click(d, IDC_OPEN_BATCH);
            reopened = d.Movies();
        });
        EXPECT_TRUE(fs::is_regular_file(folder / c.saved));
        EXPECT_EQ(reopened, (std::vector<std::string>{"a.scm", "b.scm"}));
    }
    std::vector<std::string> made;
    for (const auto& e : fs::directory_iterator(folder))
        made.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. Sorted, "week two.bsc" stands before "week.bsc",
    // because the blank comes before the dot.
    std::sort(made.begin(), made.end());
    // Comparing the whole folder also shows that no bare "week" was left beside "week.bsc".
    EXPECT_EQ(made, (std::vector<std::string>{"notes.txt", "old.bsc", "week two.bsc", "week.bsc"}));
}

// A list stores one folder for all its names. If b.scm of the other folder were taken in, its name
// would later be joined to the first folder and point to a file that is not there.
TEST_F(MovieListProgramTest, MoviesOfASecondFolderAreRefusedWhileTheListHoldsAnother)
{
    const fs::path other = fs::path(env.Path("")) / "other";
    fs::create_directories(other);
    const std::vector<fs::path> mine = {Movie("a.scm"), Movie("a.scm")}, theirs = {Movie("b.scm", other)};
    const std::vector<std::string> listed = RunDialog([&](CMovieListDlg& d) {
        AnswerFiles({mine[0]});
        Click(d, IDC_ADD_MOVIES);
        // The same movie twice is listed twice.
        AnswerFiles({mine[1]});
        Click(d, IDC_ADD_MOVIES);
        AnswerFiles(theirs);
        AnswerMessageBox(platform::IDOK);
        Click(d, IDC_ADD_MOVIES);
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(theirs[0].string()), std::string::npos);
        EXPECT_EQ(d.MovieFolder(), movies.string());
    });
    EXPECT_EQ(listed, (std::vector<std::string>{"a.scm", "a.scm"}));
    EXPECT_EQ(FileText(ListFile()), ShortArray({movies.string(), "a.scm", "a.scm"}));
}

TEST_F(MovieListProgramTest, ADamagedListIsSaidKeptAsideAndReplacedOnClose)
{
    struct Case {
        const char* what;
        std::string bytes;  // none: a folder
        bool folder;
        std::string said;
    };
    // 03 00 announces three strings with two bytes left, so the count is refused before a string
    // is read. 02 00 01 x passes that check, as two bytes are left, but the first string uses both
    // and the second finds none. In the third case a length of 9 meets three bytes. The explicit
    // sizes keep the zero bytes, and "abc" is a literal of its own because the hex escape would
    // otherwise take its letters as digits.
    const Case cases[] = {
        {"count past the end", std::string("\x03\x00\x01x", 4), false, "the count is larger than the file"},
        {"string past the end", std::string("\x02\x00\x01x", 4), false, "string 2 runs past the end"},
        {"length past the end",
         std::string("\x01\x00\x09"
                     "abc",
                     6),
         false, "string 1 runs past the end"},
        {"empty", "", false, "it is empty"},
        {"folder", "", true, "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with neither a list file nor one set aside by the case before. Either
        // can be a folder, which remove_all handles as well.
        fs::remove_all(ListFile());
        fs::remove_all(ListFile().string() + ".damaged");
        if (c.folder)
            fs::create_directory(ListFile());
        else
            std::ofstream(ListFile(), std::ios::binary) << c.bytes;
        Movie("new.scm");
        // The damage is told while the dialog opens, before `hands` runs, so this answer has to be
        // waiting already.
        AnswerMessageBox(platform::IDOK);
        std::string atStart;
        const std::vector<std::string> listed = RunDialog([&](CMovieListDlg& d) {
            atStart = platform::qt::AnsweredMessageBoxText();
            EXPECT_EQ(List(d).GetCount(), 0);
            AnswerFiles({movies / "new.scm"});
            Click(d, IDC_ADD_MOVIES);
            // For the question asked at closing: RunDialog clicks Close after this lambda has
            // returned.
            AnswerMessageBox(platform::IDYES);
        });
        EXPECT_NE(atStart.find(c.said), std::string::npos) << atStart;
        EXPECT_NE(atStart.find(ListFile().string()), std::string::npos) << atStart;
        // The text is now that of the closing question, which has to name the file the old list is
        // moved to.
        EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(ListFile().string() + ".damaged"),
                  std::string::npos);
        const fs::path aside = ListFile().string() + ".damaged";
        if (c.folder)
            EXPECT_TRUE(fs::is_directory(aside));
        else
            EXPECT_EQ(FileText(aside), c.bytes);
        EXPECT_EQ(FileText(ListFile()), ShortArray({movies.string(), "new.scm"}));
    }
    // Answered No, the damaged file stays as it was and nothing is stored.
    std::ofstream(ListFile(), std::ios::binary) << std::string("\x05\x00", 2);
    // 05 00 announces five strings with nothing after them, so the list counts as damaged and the
    // message at the start comes up again.
    AnswerMessageBox(platform::IDOK);
    RunDialog([&](CMovieListDlg&) { AnswerMessageBox(platform::IDNO); });
    EXPECT_EQ(FileText(ListFile()), std::string("\x05\x00", 2));
}

TEST_F(MovieListProgramTest, ADamagedBatchIsSaidAndLeavesTheListAsItWas)
{
    Movie("kept.scm");
    const fs::path batch = fs::path(env.Path("")) / "bad.bsc";
    // The count of 2 passes, as three bytes are left after it. Then string 1 announces four bytes
    // and only "ab" follows, which is why the message names string 1.
    std::ofstream(batch, std::ios::binary) << std::string("\x02\x00\x04"
                                                          "ab",
                                                          5);
    for (const int button : {IDC_OPEN_BATCH, IDC_MERGE_BATCH}) {
        const std::vector<std::string> listed = RunDialog([&](CMovieListDlg& d) {
            // The second pass finds the movie in the list stored by the first, so it is not added
            // again.
            if (List(d).GetCount() == 0) {
                AnswerFiles({movies / "kept.scm"});
                Click(d, IDC_ADD_MOVIES);
            }
            AnswerFileDialog(batch.string());
            AnswerMessageBox(platform::IDOK);
            Click(d, button);
            EXPECT_NE(platform::qt::AnsweredMessageBoxText().find(batch.string() +
                                                                  " cannot be read: string 1 runs"),
                      std::string::npos)
                << platform::qt::AnsweredMessageBoxText();
            // The caption must not name a batch that was never taken into the list.
            EXPECT_EQ(d.GetDlgItemText(IDC_MOVIE_CAPTION).find("Batch"), std::string::npos);
        });
        EXPECT_EQ(listed, std::vector<std::string>{"kept.scm"});
    }
}

TEST_F(MovieListProgramTest, AListThatCannotBeStoredIsSaidWithRetryAndTheOldFileKept)
{
    Movie("a long movie name to pass the size limit.scm");
    // A valid list with a folder and no names: it opens without a message, and its bytes differ
    // from what Close would store once a movie was added.
    const std::string old = ShortArray({movies.string()});
    std::ofstream(ListFile(), std::ios::binary) << old;
    std::vector<std::string> said;
    bool ended = false;
    RunDialog(
        [&](CMovieListDlg& d) {
            AnswerFiles({movies / "a long movie name to pass the size limit.scm"});
            Click(d, IDC_ADD_MOVIES);
            {
                // Writes past a few bytes fail as on a full disk.
                const platform::testing::FileSizeLimit limit(8);
                // Close fails to store and asks; Retry tries again under the same limit and fails
                // again; Cancel then ends the dialog. PendingAnswers is 0 afterwards only if both
                // questions were really asked.
                AnswerMessageBox(platform::IDRETRY);
                AnswerMessageBox(platform::IDCANCEL);
                Click(d, platform::IDCANCEL);
            }
            said.push_back(platform::qt::AnsweredMessageBoxText());
            // The dialog was closed in here, under the size limit, so RunDialog is called with
            // `close` false and this is the proof that it ended.
            ended = d.ModalEnded();
        },
        nullptr, false);
    // Retry asked again; Cancel then closed without storing.
    EXPECT_EQ(platform::qt::PendingAnswers(), 0);
    EXPECT_TRUE(ended);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("could not be stored in " + ListFile().string()), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("Retry"), std::string::npos);
    EXPECT_EQ(FileText(ListFile()), old);
    // A name that contains the list file's name without being equal to it counts as a leftover of
    // the failed write.
    for (const std::string& name : platform::testing::FolderEntries(env.Path("")))
        EXPECT_TRUE(name == kListFileName || name.find(kListFileName) == std::string::npos)
            << "left behind: " << name;
}

TEST_F(MovieListProgramTest, TheEditorDeletesAndMovesEntriesAndTheListKeepsTheirOrder)
{
    std::vector<fs::path> paths;
    for (const char* n : {"a.scm", "b.scm", "c.scm", "d.scm"})
        paths.push_back(Movie(n));
    struct Step {
        std::vector<int> rows;
        int button;
        std::vector<std::string> after;
    };
    // Each step starts from the order the one before left. Moving row 0 down swaps a and b, moving
    // row 3 up swaps d and c. Deleting rows 1 and 3 of b, a, d, c takes out a and c: both rows are
    // counted in the list as it was before the deletion.
    const Step steps[] = {
        {{0}, IDC_EDITOR_DOWN, {"b.scm", "a.scm", "c.scm", "d.scm"}},
        {{3}, IDC_EDITOR_UP, {"b.scm", "a.scm", "d.scm", "c.scm"}},
        // Past either end, or with several chosen, nothing moves.
        {{0}, IDC_EDITOR_UP, {"b.scm", "a.scm", "d.scm", "c.scm"}},
        {{3}, IDC_EDITOR_DOWN, {"b.scm", "a.scm", "d.scm", "c.scm"}},
        {{0, 1}, IDC_EDITOR_DOWN, {"b.scm", "a.scm", "d.scm", "c.scm"}},
        {{1, 3}, IDC_EDITOR_DELETE, {"b.scm", "d.scm"}},
        {{}, IDC_EDITOR_DELETE, {"b.scm", "d.scm"}},
    };
    RunDialog([&](CMovieListDlg& d) {
        AnswerFiles(paths);
        Click(d, IDC_ADD_MOVIES);
        for (const Step& s : steps) {
            List(d).UserSelectRows(s.rows, s.rows.empty() ? -1 : s.rows[0]);
            Click(d, s.button);
            EXPECT_EQ(d.Movies(), s.after) << "button " << s.button;
        }
    });
    // Close stores the order made with the buttons, not the order in which the movies were added.
    EXPECT_EQ(FileText(ListFile()), ShortArray({movies.string(), "b.scm", "d.scm"}));
}

// A person types movies into the list in place: on its new row (a double click, the Ins
// button, the Insert key), over an entry (a double click), takes them with Enter and drops
// them with Escape; a name with a folder is refused with the edit left open. What was typed
// is stored on Close and played by Run.
TEST_F(MovieListProgramTest, MoviesAreTypedIntoTheListInPlaceStoredAndPlayed)
{
    const std::vector<fs::path> paths{Movie("a.scm"), Movie("c.scm")};
    constexpr int kEnter = 0x0D, kEscape = 0x1B, kInsert = 0x2D, kDelete = 0x2E;
    const int row = platform::ListEditor::kRowHeight;
    // The middle of row r, with row 0 at the top edge of the list. It holds only while the list is
    // not scrolled, which these few rows do not need.
    const auto rowPoint = [row](int r) { return platform::Point{30, r * row + row / 2}; };
    int emptyInk = -1, typedInk = -1, playerPid = -1;
    std::string refusal;
    const std::vector<std::string> listed = RunDialog([&](CMovieListDlg& d) {
        AnswerFiles(paths);
        Click(d, IDC_ADD_MOVIES);
        auto& list = dynamic_cast<platform::ListEditor&>(List(d));
        platform::Window& field = *list.EditField();
        // Counts the dark pixels in the band of one row, those with red, green and blue all under
        // 100. The band is cut off at the bottom of the bitmap.
        const auto inkOfRow = [&](int r) {
            const platform::Bitmap b = GrabWidgetOf(list);
            int n = 0;
            for (int y = r * row; y < (r + 1) * row && y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const uint32_t p = b.pixels[std::size_t(y) * std::size_t(b.width) + std::size_t(x)];
                    n += ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
                }
            return n;
        };
        // Rows 0 and 1 hold a.scm and c.scm, so row 2 is the blank new row and gives the count for
        // a row without text.
        emptyInk = inkOfRow(2);
        // The new row, double-clicked: the name typed goes in, in order.
        ASSERT_TRUE(
            platform::qt::SendMouse(list, platform::MouseEvent::LDblClk, rowPoint(2), platform::MK_LBUTTON));
        Pump();
        ASSERT_EQ(list.EditingRow(), 2);
        field.SetWindowText("b movie.scm");
        EXPECT_TRUE(KeyTo(field, kEnter));
        EXPECT_EQ(d.Movies(), (std::vector<std::string>{"a.scm", "b movie.scm", "c.scm"}));
        // The name was typed on row 2 but went in between a.scm and c.scm, so its ink is looked
        // for on row 1.
        typedInk = inkOfRow(1);
        ShotOf(d, "capturo-typed-movie");
        // The Ins button and the Insert key open it too; Escape drops what was typed.
        Click(d, IDC_EDITOR_NEW);
        // Three names fill rows 0 to 2 by now, which makes 3 the new row.
        ASSERT_EQ(list.EditingRow(), 3);
        field.SetWindowText("x.scm");
        EXPECT_TRUE(KeyTo(field, kEscape));
        EXPECT_FALSE(list.IsEditing());
        EXPECT_TRUE(d.IsWindowVisible()) << "Escape in the edit closed the dialog";
        EXPECT_TRUE(KeyTo(list, kInsert));
        ASSERT_TRUE(list.IsEditing());
        // A list entry is a bare name that gets joined to the movie folder; this one would lead
        // out of it into another.
        field.SetWindowText("../other/e.scm");
        AnswerMessageBox(platform::IDOK);
        EXPECT_TRUE(KeyTo(field, kEnter));
        refusal = platform::qt::AnsweredMessageBoxText();
        EXPECT_TRUE(list.IsEditing()) << "a refused name closed the edit";
        // The refused edit is still open and has to be left before another row can be edited.
        EXPECT_TRUE(KeyTo(field, kEscape));
        // An entry double-clicked is retyped; Delete removes the chosen one.
        ASSERT_TRUE(
            platform::qt::SendMouse(list, platform::MouseEvent::LDblClk, rowPoint(2), platform::MK_LBUTTON));
        Pump();
        ASSERT_EQ(list.EditingRow(), 2);
        EXPECT_EQ(field.GetWindowText(), "c.scm");
        field.SetWindowText("d.scm");
        EXPECT_TRUE(KeyTo(field, kEnter));
        // A press and a release on row 0 choose a.scm, which the Delete key then removes; no edit
        // is opened by a single click.
        ASSERT_TRUE(
            platform::qt::SendMouse(list, platform::MouseEvent::LDown, rowPoint(0), platform::MK_LBUTTON));
        ASSERT_TRUE(platform::qt::SendMouse(list, platform::MouseEvent::LUp, rowPoint(0)));
        EXPECT_TRUE(KeyTo(list, kDelete));
        EXPECT_EQ(d.Movies(), (std::vector<std::string>{"b movie.scm", "d.scm"}));
        // The typed movie plays.
        List(d).UserSelectRows({0}, 0);
        Click(d, IDC_RUN);
        playerPid = d.Player().Pid();
        ASSERT_GT(playerPid, 0);
        ASSERT_TRUE(Appears(records / ("run-" + std::to_string(playerPid) + ".txt")));
    });
    EXPECT_GT(typedInk, emptyInk + 20) << "the typed name was not drawn on its row";
    EXPECT_NE(refusal.find("without its folder"), std::string::npos) << refusal;
    EXPECT_EQ(listed, (std::vector<std::string>{"b movie.scm", "d.scm"}));
    EXPECT_EQ(FileText(ListFile()), ShortArray({movies.string(), "b movie.scm", "d.scm"}));
    EXPECT_EQ(Lines(FileText(records / ("run-" + std::to_string(playerPid) + ".txt"))),
              (std::vector<std::string>{movies.string(), (movies / "b movie.scm").string(), "/sc"}));
}

// The list editor's buttons tell their commands and keys; the window menu (a right click on
// the dialog's face, Alt+Space) opens the about box with the program's icon, which is also
// the icon the desktop shows for the window and the program.
TEST_F(MovieListProgramTest, TipsTheWindowMenuTheAboutBoxAndTheIcons)
{
    constexpr int kSpace = 0x20;
    // A colour of the icon's picture; counting its pixels tells whether the icon was drawn.
    const uint32_t kFilmWindow = 0x70A8E0u;
    // The rectangle is clipped to the bitmap, so parts outside count nothing. The top byte of each
    // pixel is masked off, leaving only the colour to compare.
    const auto filmPixels = [&](const platform::Bitmap& b, const platform::Rect& r) {
        int n = 0;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, b.height); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, b.width); ++x)
                n += (b.pixels[std::size_t(y) * std::size_t(b.width) + std::size_t(x)] & 0xFFFFFFu) ==
                     kFilmWindow;
        return n;
    };
    std::vector<std::string> aboutTexts;
    std::vector<int> iconPixels;
    const auto answerAbout = [&] {
        AnswerDialog([&](platform::Dialog& about) {
            aboutTexts.push_back(about.GetWindowText() + " / " + about.GetDlgItemText(IDC_ABOUT_VERSION));
            iconPixels.push_back(
                filmPixels(GrabOf(about), about.GetDlgItem(IDC_ABOUT_ICON)->GetWindowRect()));
            ShotOf(about, "capturo-about");
            Click(about, platform::IDOK);
        });
    };
    int windowIcon = 0, programIcon = 0;
    RunDialog([&](CMovieListDlg& d) {
        const struct {
            int id;
            const char* tip;
        } tips[] = {{IDC_EDITOR_NEW, "New (Insert)"},
                    {IDC_EDITOR_DELETE, "Delete (Delete)"},
                    {IDC_EDITOR_UP, "Move Up (Alt+Up Arrow)"},
                    {IDC_EDITOR_DOWN, "Move Down (Alt+Down Arrow)"}};
        for (const auto& t : tips) {
            EXPECT_EQ(platform::qt::ShownToolTip(*d.GetDlgItem(t.id)), t.tip);
            // The tip's string id is worked out from the button's: its distance from
            // IDC_EDITOR_NEW is added to IDS_EDITOR_NEW_TIP. Both groups of ids therefore have to
            // keep the same order and spacing.
            EXPECT_EQ(platform::LoadResString(t.id - IDC_EDITOR_NEW + IDS_EDITOR_NEW_TIP).value_or(""),
                      t.tip);
        }
        ASSERT_EQ(d.GetSystemMenu().size(), 2u);
        EXPECT_EQ(d.GetSystemMenu()[1].text, "&About Capturo...");
        // The menu comes up first and the about box after it, so the menu's answer is queued
        // before the box's.
        AnswerContextMenu(IDM_ABOUTBOX);
        answerAbout();
        EXPECT_TRUE(platform::qt::RequestContextMenu(d, {300, 258}));
        Pump();
        // An id five above the menu item's own must open the box too, since the dialog takes a
        // range of commands for it and not a single number.
        AnswerContextMenu(IDM_ABOUTBOX + 5);
        answerAbout();
        EXPECT_TRUE(KeyTo(List(d), kSpace, platform::MK_ALT));
        // A window without an icon counts as 0 pixels, so it fails the comparison below instead of
        // stopping the test. A null window asks for the program's icon.
        const auto shown = [&](platform::Window* w) {
            const std::optional<platform::Bitmap> icon = platform::qt::ShownWindowIcon(w, 32);
            return icon ? filmPixels(*icon, {0, 0, 32, 32}) : 0;
        };
        windowIcon = shown(&d);
        programIcon = shown(nullptr);
    });
    // The program's icon is not tied to the dialog, so it is taken back here and does not reach
    // the tests that follow.
    platform::SetProgramIcon(nullptr);
    EXPECT_EQ(aboutTexts, (std::vector<std::string>{"About Vidora / Vidora Version 1.0",
                                                    "About Vidora / Vidora Version 1.0"}));
    ASSERT_EQ(iconPixels.size(), 2u);
    EXPECT_GT(iconPixels[0], 200) << "the about box shows no icon";
    EXPECT_GT(windowIcon, 200);
    EXPECT_GT(programIcon, 200);
}

// The list's and the about box's labels and buttons show whole in the window system's font.
TEST_F(MovieListProgramTest, NoDialogCutsALabel)
{
    int dialogs = 0;
    for (const std::string& cut : platform::testing::CutLabelsOfModule(LoadCapturoRes(), nullptr, dialogs))
        ADD_FAILURE() << cut;
    // Without this count the test would pass when no dialog was looked at, as there would be no
    // cut label to report.
    EXPECT_EQ(dialogs, 2);
}

// The program itself, with nobody at the screen: its dialog opens and is closed at once, and
// the list file stays as it was.
TEST_F(MovieListProgramTest, TheProgramOpensItsDialog)
{
    const std::string list = ShortArray({movies.string(), "a.scm"});
    std::ofstream(ListFile(), std::ios::binary) << list;
    const std::string err = env.Path("err.txt");
    // The command goes through a shell, so the paths stand in single quotes. VELMORA_HOME leads
    // the program to this test's settings folder, and the offscreen platform makes it treat its
    // windows as unattended.
    const std::string command = "QT_QPA_PLATFORM=offscreen VELMORA_HOME='" + env.Path("") + "' '" +
                                CAPTURO_PROGRAM + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS means something only for a process that exited normally, hence the check before
    // it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(FileText(err).find("capturo: a window nobody can answer was cancelled"), std::string::npos)
        << FileText(err);
    // Contents are compared, not file times, so a list that was read and stored again unchanged
    // passes as well.
    EXPECT_EQ(FileText(ListFile()), list);
}

TEST_F(MovieListProgramTest, F1AndHelpOpenTheHelpFileBesideTheProgram)
{
    std::vector<std::string> opened;
    // Records the target and reports success, so no help viewer is started.
    platform::SetShellOpenHandler([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    RunDialog([&](CMovieListDlg& d) {
        Click(d, IDC_MOVIE_HELP);
        // The key goes to the list and not to the dialog: F1 has to work from the control a person
        // is in.
        EXPECT_TRUE(KeyTo(List(d), kF1));
    });
    // The help file is named after the running program, which here is the test itself, so its file
    // name is read from /proc/self/exe. ".hlp" is appended to the whole name and replaces no
    // extension.
    const std::string expected =
        (fs::path(platform::ProgramDirectory()) / fs::read_symlink("/proc/self/exe").filename()).string() +
        ".hlp";
    EXPECT_EQ(opened, (std::vector<std::string>{expected, expected}));
}

}  // namespace
}  // namespace capturo

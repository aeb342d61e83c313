// The default body and scene fetched from a server of the test's own on 127.0.0.1 as
// cabinets made by gcab: kept in the drape folder, their paths in drapix.ini, and a later
// start that loads from disk without a request; every broken answer or cabinet refused
// with nothing written and the stored path as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "drapix/scene/DrapeFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/MessageLog.h"
#include "drapix/testing/TestBody.h"
#include "drapix/view/Download.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/testing/CabTools.h"
#include "platform/testing/HttpServer.h"
#include "platform/testing/Oracle.h"
#include "platform/testing/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::HttpRoute;
using platform::testing::Quoted;
using platform::testing::RunTool;

using Files = std::vector<std::pair<std::string, std::string>>;

// The generated body saved as a drape file.
std::string BodyFileBytes(int segments)
{
    CSceneGraph scene;
    drapix_testing::MakeBody(scene, segments);
    // Declared before the save, so whatever message a failing save leaves is at hand for the
    // assertion text.
    drapix_testing::Messages quiet;
    const std::string path = platform::TempDirectory() + "/made-body.pleq";
    EXPECT_EQ(SaveDrapeFile(scene, path.c_str(), 0), 1) << quiet.Last();
    std::string bytes = platform::testing::TestEnv::ReadFile(path);
    // Read whole and removed at once, because each call uses the same fixed name.
    fs::remove(path);
    return bytes;
}

// Creates the file or replaces its contents; the folder must exist already, since ofstream makes
// none. Binary mode keeps cabinet and drape bytes unchanged, and the temporary stream closes at
// the end of the statement, so a caller can read the file straight away.
void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything in a folder, names relative to it.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code form a folder that is missing gives an end iterator, so the result is an
    // empty list and not an exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        out.push_back(fs::relative(it->path(), folder).string());
    // The order of a directory walk is unspecified; sorted lists can be compared with == before
    // and after a fetch.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test its own home folder, settings file and local HTTP server, so a stored path or
// request count starts from nothing. Tests pack files with Cabinet, serve the bytes by a route,
// run the download code against the server and then look at the disk, the settings file and the
// request list. SetUp must have started the server before its address is used.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (RunTool("command -v gcab").status != 0)
            ORACLE_MISSING("gcab (Debian gcab) is not installed: no cabinet can be made");
        ASSERT_EQ(server.Start(), "");
        settings.server = server.Address();
        settings.timeoutMs = 20000;
    }

    // A cabinet made by gcab -c -z of files written under a work folder by the names given
    // (a name with folders is packed with them, as gcab stores it).
    std::string Cabinet(const Files& files, const std::string& options = "")
    {
        // The counter gives each cabinet its own folder. The extra level "deeper" leaves room for
        // a name that climbs: "sub/../../up.pleq" lands in cab-work-1/up.pleq, still inside the
        // folder removed at the end, and the cabinet itself lies beside the packed files, not
        // among them.
        const fs::path work = fs::path(env.Home()) / ("cab-work-" + std::to_string(++made)) / "deeper";
        // "sub" must really exist, or the system could not resolve "sub/../../up.pleq" when gcab
        // opens it.
        fs::create_directories(work / "sub");
        std::string args;
        for (const auto& [name, bytes] : files) {
            const fs::path p = fs::weakly_canonical(work / name);
            fs::create_directories(p.parent_path());
            Put(p.string(), bytes);
            // The order of the files is kept, which matters where the first one is the download. A
            // name with a colon, such as C:evil.pleq, is passed as ./C:evil.pleq so that it reads
            // as a file in the work folder; its case adds -n, which makes gcab store the name
            // without the path.
            args += " " + Quoted(name.find(':') != std::string::npos ? "./" + name : name);
        }
        const fs::path cabinet = work.parent_path() / "made.cab";
        const auto run = RunTool("cd " + Quoted(work.string()) + " && gcab -c -z " + options + " " +
                                 Quoted(cabinet.string()) + args);
        EXPECT_EQ(run.status, 0) << run.output;
        std::string bytes = platform::testing::TestEnv::ReadFile(cabinet.string());
        // Removed before returning, so later listings of the home folder show only what the
        // download code left there.
        fs::remove_all(work.parent_path());
        return bytes;
    }

    std::string Ini() const { return platform::RegistryKeySettingsFile("LUM Velvex"); }
    std::string StoredBody() const { return platform::GetProfileString(Ini(), "Avatar", "Path"); }
    // The drapix.ini value as Python's own reader of such files sees it.
    std::string IniValueByPython(const std::string& section, const std::string& key) const
    {
        // Path, section and key go in as arguments, not as part of the script, so they need no
        // escaping for Python. Interpolation is off because a % in a path would otherwise be
        // expanded, and end='' drops the newline that would spoil an exact comparison.
        const auto run =
            RunTool("python3 -c " +
                    Quoted("import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                           "c.read(sys.argv[1])\nprint(c[sys.argv[2]][sys.argv[3]],end='')") +
                    " " + Quoted(Ini()) + " " + Quoted(section) + " " + Quoted(key));
        // A failed run gives a text that equals no path, so the comparison fails and shows
        // Python's own error.
        return run.status == 0 ? run.output : "<python: " + run.output + ">";
    }

    platform::testing::TestEnv env{"velmora-drapix-download"};
    // Keeps requests to the local server from going through a proxy set in the environment.
    platform::testing::ScopedEnvVar noProxy{"no_proxy", "127.0.0.1"};
    platform::testing::HttpServer server;
    drapix::DownloadSettings settings;
    int made = 0;
};

TEST_F(DownloadTest, TheBodyIsFetchedOnceAndTheNextStartLoadsItFromDisk)
{
    // The 10 segments must match the MakeBody call below, whose object count is compared with the
    // loaded scene.
    const std::string body = BodyFileBytes(10);
    server.Route("/client/DefaultBody.cab", {200, Cabinet({{"DefaultBody.pleq", body}})});
    // The address comes from the settings file, as the installation writes it.
    ASSERT_TRUE(platform::WriteProfileString(Ini(), "Download", "Server", server.Address() + "/"));
    // Made after the address is written and given no server by hand. The stored address ends in a
    // slash, yet the request expected below has a single one before "client".
    drapix::DownloadSettings fromIni;

    std::string path, error;
    bool fetched = false;
    ASSERT_TRUE(drapix::StartupBodyPath(fromIni, &path, &fetched, &error)) << error;
    EXPECT_TRUE(fetched);
    EXPECT_EQ(path, env.Home() + "/Drape/DefaultBody.pleq");
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary files.
    EXPECT_TRUE(platform::testing::TestEnv::ReadFile(path) == body);
    EXPECT_EQ(StoredBody(), path);
    EXPECT_EQ(IniValueByPython("Avatar", "Path"), path);
    EXPECT_EQ(server.Requests(), std::vector<std::string>{"/client/DefaultBody.cab"});

    // The next start: the stored file, read from disk, no request.
    std::string again;
    // The flag still holds true from the first call, so the check below also shows that the
    // function clears it.
    ASSERT_TRUE(drapix::StartupBodyPath(fromIni, &again, &fetched, &error)) << error;
    EXPECT_FALSE(fetched);
    EXPECT_EQ(again, path);
    EXPECT_EQ(server.Requests().size(), 1u);
    CSceneGraph fresh, made;
    drapix_testing::MakeBody(made, 10);
    drapix_testing::Messages messages;
    ASSERT_EQ(LoadDrapeFile(fresh, again.c_str(), 0), 1) << messages.Last();
    EXPECT_EQ(fresh.GetSize(), made.GetSize());
    // Nothing of the download is left in the temporary folder.
    for (const std::string& e : Entries(env.Home()))
        EXPECT_EQ(e.find("drapix-download"), std::string::npos) << e;
}

TEST_F(DownloadTest, TheSceneIsKeptUnderItsOwnNameAndACabinetGivesItsFirstFileWhateverTheCase)
{
    const std::string scene = BodyFileBytes(6);
    server.Route("/client/DefaultScene.cab", {200, Cabinet({{"DefaultScene.pleq", scene}})});
    std::string path, error;
    ASSERT_TRUE(drapix::FetchDefaultFile(drapix::DefaultFile::Scene, settings, &path, &error)) << error;
    EXPECT_EQ(path, env.Home() + "/Drape/DefaultScene.pleq");
    EXPECT_TRUE(platform::testing::TestEnv::ReadFile(path) == scene);
    EXPECT_EQ(platform::GetProfileString(Ini(), "Scene", "Path"), path);
    // Fetching the scene must leave the body's stored path unset.
    EXPECT_EQ(StoredBody(), "");

    // Three files: the first is the download; the address's ending is read without case.
    server.Route(
        "/styles/THREE.CAB",
        {200, Cabinet({{"first.cus", "first bytes"}, {"second.txt", "second"}, {"third.txt", "third"}})});
    server.Route("/styles/plain.cus", {200, "not packed"});
    struct Case {
        std::string path, bytes;
    } const cases[] = {{"/styles/THREE.CAB", "first bytes"}, {"/styles/plain.cus", "not packed"}};
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_TRUE(drapix::DownloadUrl(server.Url(c.path), 20000, &bytes, &error)) << error;
        EXPECT_EQ(bytes, c.bytes);
    }
    for (const std::string& e : Entries(env.Home()))
        EXPECT_EQ(e.find("drapix-download"), std::string::npos) << e;
}

// A member name written into the cabinet's bytes as it stands (gcab stores no '/').
std::string WithName(std::string cabinet, const std::string& from, const std::string& to)
{
    // The new name must be as long as the old one, as aXb.pleq and a/b.pleq are with 8 characters
    // each, or the offsets in the cabinet would no longer fit. Names stand uncompressed in a
    // cabinet's file entries, and its checksums cover only the data blocks, so the cabinet stays
    // readable.
    const std::size_t at = cabinet.find(from);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        cabinet.replace(at, from.size(), to);
    return cabinet;
}

TEST_F(DownloadTest, ABrokenAnswerOrCabinetWritesNothingAndKeepsTheStoredPath)
{
    const std::string body = BodyFileBytes(6);
    const std::string good = Cabinet({{"DefaultBody.pleq", body}});
    Files many;
    // The <= makes one file more than the limit: 101 where 100 are allowed.
    for (int i = 0; i <= drapix::kMaxCabinetFiles; ++i)
        many.push_back({"part" + std::to_string(i) + ".pleq", body.substr(0, 64)});
    struct Case {
        const char* what;
        HttpRoute route;
        std::string inError;
        long timeoutMs = 20000;
    } const cases[] = {
        {"404", {404, good}, "answered 404"},
        {"500", {500, good}, "answered 500"},
        {"no cabinet", {200, body}, "is no cabinet"},
        {"a cabinet cut short", {200, good.substr(0, good.size() / 2)}, "cannot be unpacked"},
        {"a connection cut short", {200, good, 0, good.size() / 2}, "failed"},
        {"an empty answer", {200, ""}, "is no cabinet"},
        {"no drape file inside",
         {200, Cabinet({{"DefaultBody.pleq", "plain words, no drape file"}})},
         "is no drape file"},
        {"an empty file inside", {200, Cabinet({{"DefaultBody.pleq", ""}})}, "is no drape file"},
        {"a name climbing out",
         {200, Cabinet({{"ok.txt", "x"}, {"sub/../../up.pleq", body}})},
         "sub\\..\\..\\up.pleq"},
        {"a name with a backslash", {200, Cabinet({{"sub/inner.pleq", body}})}, "sub\\inner.pleq"},
        {"a name with a drive", {200, Cabinet({{"C:evil.pleq", body}}, "-n")}, "C:evil.pleq"},
        {"a name with a slash",
         {200, WithName(Cabinet({{"aXb.pleq", body}}), "aXb.pleq", "a/b.pleq")},
         "a/b.pleq"},
        {"more than 100 files", {200, Cabinet(many)}, "holds 101 files, more than 100"},
        {"no answer in time", {200, good, 3000}, "within 300 ms", 300},
    };
    const std::string drape = env.Home() + "/Drape";
    fs::create_directories(drape);
    // The earlier file bears the name the download would take, so a fetch that wrote before
    // checking would overwrite it.
    const std::string earlier = drape + "/DefaultBody.pleq";
    Put(earlier, "the body kept before");
    ASSERT_TRUE(platform::WriteProfileString(Ini(), "Avatar", "Path", earlier));
    const std::string iniBefore = platform::testing::TestEnv::ReadFile(Ini());
    // Taken after the cabinets and the settings file are made, so any difference later comes from
    // a fetch.
    const std::vector<std::string> before = Entries(env.Home());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.Route("/client/DefaultBody.cab", c.route);
        // A copy, so the 300 ms limit of the last case stays out of the shared settings.
        drapix::DownloadSettings s = settings;
        s.timeoutMs = c.timeoutMs;
        // A marker value shows that a refused fetch does not even assign the output path.
        std::string path = "untouched", error;
        EXPECT_FALSE(drapix::FetchDefaultBody(s, &path, &error));
        EXPECT_EQ(path, "untouched");
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(earlier), "the body kept before");
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(Ini()), iniBefore);
        EXPECT_EQ(Entries(env.Home()), before);
    }
}

// The drape folder and the file name are joined as a path whether or not the folder ends in
// a separator; a relative folder lies in the settings folder, never in the current one.
TEST_F(DownloadTest, TheDrapeFolderIsJoinedAsAPath)
{
    server.Route("/client/DefaultBody.cab", {200, Cabinet({{"DefaultBody.pleq", BodyFileBytes(6)}})});
    const std::string home = env.Home();
    struct Case {
        std::string stored, expected;
    } const cases[] = {
        {"", home + "/Drape/DefaultBody.pleq"},
        {home + "/bodies", home + "/bodies/DefaultBody.pleq"},
        {home + "/slashed/", home + "/slashed/DefaultBody.pleq"},
        {"rel\\inner", home + "/rel/inner/DefaultBody.pleq"},
        {home + "\\back\\", home + "/back/DefaultBody.pleq"},
    };
    const fs::path here = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(platform::WriteProfileString(Ini(), "Dirs", "DrapeDir", c.stored));
        // The folder must come back without a trailing separator: for a stored "/slashed/" a kept
        // slash would give two before the file name.
        EXPECT_EQ(drapix::DrapeFolder(settings) + "/DefaultBody.pleq", c.expected);
        std::string path, error;
        ASSERT_TRUE(drapix::FetchDefaultBody(settings, &path, &error)) << error;
        EXPECT_EQ(path, c.expected);
        EXPECT_TRUE(fs::is_regular_file(c.expected));
        EXPECT_EQ(StoredBody(), c.expected);
    }
    EXPECT_FALSE(fs::exists(here / "DefaultBody.pleq"));
    // This is the name that plain string joining of "/bodies" and the file name would give.
    EXPECT_FALSE(fs::exists(home + "/bodiesDefaultBody.pleq"));
}

TEST_F(DownloadTest, WithoutAServerAddressNothingIsAsked)
{
    drapix::DownloadSettings none;
    std::string path, error;
    // Starts as true, so the false expected below has to be written by the call.
    bool fetched = true;
    EXPECT_FALSE(drapix::StartupBodyPath(none, &path, &fetched, &error));
    EXPECT_FALSE(fetched);
    EXPECT_NE(error.find("No download server is set"), std::string::npos) << error;
    // The server is running, so an empty list means no request was sent to it.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(StoredBody(), "");
}

}  // namespace

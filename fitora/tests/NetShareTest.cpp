// Local paths turned into the network paths under which styles are recorded, and the
// stored network paths read back on the machine that mounts them.
#include <gtest/gtest.h>

#include "fitora/database/NetShare.h"
#include "platform/StateReset.h"
#include "platform/headless.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/testing/TestEnv.h"

namespace {

// A mount table as the kernel writes it: a root file system, a Samba share, an NFS export
// and a Samba share whose mount point holds a space (written \040).
const char* const kMountInfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                               "40 22 0:50 / /mnt/styles rw,relatime shared:30 - cifs //pc1/STY rw,vers=3.0\n"
                               "41 22 0:51 / /net/export rw,relatime - nfs4 files:/export/patterns rw\n"
                               "42 22 0:52 / /mnt/work\\040shop rw - cifs //server/data/ rw\n"
                               "43 40 0:53 / /mnt/styles/local rw - tmpfs tmpfs rw\n"
                               "garbage line\n";

class NetShareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::ResetRegisteredState();
        env.Write("mountinfo", kMountInfo);
        platform::SetMountTableFile(env.Path("mountinfo"));
        // No share of this machine unless a test gives its configuration.
        platform::SetSambaConfigFile(env.Path("none.conf"));
    }
    void TearDown() override { platform::ResetRegisteredState(); }
    platform::testing::TestEnv env{"fitora-test"};
};

TEST_F(NetShareTest, LocalPathsBecomeTheNetworkPathsOfTheSharesThatServeThem)
{
    const struct {
        const char* local;
        const char* network;
    } cases[] = {
        {"/mnt/styles/skirt.cus", "\\\\pc1\\STY\\skirt.cus"},
        {"/mnt/styles/old/2001/skirt.cus", "\\\\pc1\\STY\\old\\2001\\skirt.cus"},
        {"/mnt/styles/../styles/a.cus", "\\\\pc1\\STY\\a.cus"},
        {"/net/export/men/shirt.cus", "files:/export/patterns/men/shirt.cus"},
        {"/mnt/work shop/a b.cus", "\\\\server\\data\\a b.cus"},
        {"\\\\server\\share\\dir\\a.cus", "\\\\server\\share\\dir\\a.cus"},
        {"files:/export/patterns/a.cus", "files:/export/patterns/a.cus"},
        // Not on a share: no network form.
        {"/home/anna/skirt.cus", ""},
        {"/mnt/styles/local/a.cus", ""},
        {"/mnt/stylesheet/a.cus", ""},
    };
    CNetShare share;
    ASSERT_EQ(share.Init(), 1);
    for (const auto& c : cases)
        EXPECT_EQ(share.GetNetworkPath(c.local), c.network) << c.local;
    EXPECT_TRUE(platform::headless::MessageBoxes().empty());
}

// Folders this machine shares through Samba: only the root folder and the file's own folder
// count.
TEST_F(NetShareTest, PathsInFoldersThisMachineSharesGetItsNetworkName)
{
    const char* const ownFolder =
        "[global]\n  workgroup = SHOP\n[printers]\n  path = /var/spool/samba\n  printable = yes\n"
        "; a comment\n[STY]\n  Path = /srv/styles/\n[off]\n  path = /srv/off\n  available = no\n"
        "[homes]\n  browseable = no\n";
    const std::string withRoot = std::string(ownFolder) + "[c]\n  path = /\n";
    const struct {
        const char* what;
        std::string config;
        const char* local;
        std::string network;  // after \\computer
    } cases[] = {
        {"its own folder shared", ownFolder, "/srv/styles/a.cus", "\\STY\\a.cus"},
        {"a folder above shared", ownFolder, "/srv/styles/old/a.cus", ""},
        {"an unavailable share", ownFolder, "/srv/off/a.cus", ""},
        {"a printer", ownFolder, "/var/spool/samba/a.cus", ""},
        {"the root shared", withRoot, "/srv/styles/old/a.cus", "\\c\\srv\\styles\\old\\a.cus"},
        {"the first share that matches", withRoot, "/srv/styles/a.cus", "\\STY\\a.cus"},
        {"a file in the root folder", withRoot, "/a.cus", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.Write("smb.conf", c.config);
        platform::SetSambaConfigFile(env.Path("smb.conf"));
        CNetShare share;
        ASSERT_EQ(share.Init(), 1);
        ASSERT_FALSE(share.GetComputerName().empty());
        const std::string computer = "\\\\" + share.GetComputerName();
        EXPECT_EQ(share.GetNetworkPath(c.local), c.network.empty() ? "" : computer + c.network);
        // Read back on this machine, the network path names the same file.
        if (!c.network.empty()) {
            EXPECT_EQ(platform::MapNetworkPath(computer + c.network), c.local);
        }
    }
}

TEST_F(NetShareTest, StoredNetworkPathsMapToTheLocalMountThatServesThem)
{
    const struct {
        const char* stored;
        const char* local;
    } cases[] = {
        {"\\\\pc1\\STY\\skirt.cus", "/mnt/styles/skirt.cus"},
        {"\\\\PC1\\sty\\old\\a.cus", "/mnt/styles/old/a.cus"},
        {"//server/data/a b.cus", "/mnt/work shop/a b.cus"},
        {"files:/export/patterns/men/shirt.cus", "/net/export/men/shirt.cus"},
        // Not mounted here: mapped as any stored path.
        {"\\\\other\\share\\a.cus", "//other/share/a.cus"},
        {"C:\\STYLES\\A.CUS", "/STYLES/A.CUS"},
        {"files:/export/patternsX/a.cus", "files:/export/patternsX/a.cus"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MapNetworkPath(c.stored), c.local) << c.stored;
    // The two ways meet.
    for (const char* local : {"/mnt/styles/old/a.cus", "/net/export/x/y.cus", "/mnt/work shop/q.cus"})
        EXPECT_EQ(platform::MapNetworkPath(platform::NetworkPathOf(local, platform::MountTable())), local);
}

}  // namespace

// drape-view run as a user runs it: the generated body saved once, a style draped on
// it from that file by the simulation thread, the picture and the saved scene judged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <string>

#include "datrix/AllData.h"
#include "datrix/GenFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/DrapeDocuments.h"
#include "drapix/testing/TestBody.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/testing/TestEnv.h"

namespace {

struct Outcome {
    int status;
    std::string out;
};

Outcome DrapeView(const std::string& arguments)
{
    const std::string command = std::string(DRAPE_VIEW_PATH) + " " + arguments + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p))
        r.out += buffer;
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(DrapeViewProgramTest, AStyleDrapedOnASavedBodyWritesItsPictureAndScene)
{
    platform::testing::TestEnv env;
    // The style: the tube of a front and a back joined at the sides, as a .cus file.
    {
        std::unique_ptr<CAllData> tube = drapix_testing::MakeTubeDocument();
        CGenFile f;
        ASSERT_EQ(f.Open(env.Path("tube.cus").c_str(), 2), 1);
        tube->Store(f);
        f.Close();
        ASSERT_EQ(f.Failed(), 0);
    }
    const std::string body = env.Path("body.pleq");
    Outcome saved = DrapeView("--save " + body);
    ASSERT_EQ(saved.status, 0) << saved.out;

    const std::string shot = env.Path("out.png"), scene = env.Path("draped.pleq"),
                      wrl = env.Path("draped.wrl");
    Outcome draped =
        DrapeView("--body " + body + " --cloth " + env.Path("tube.cus") + " --simulate 2 --screenshot " +
                  shot + " --save " + scene + " --export " + wrl);
    ASSERT_EQ(draped.status, 0) << draped.out;
    // Two runs of 50 frames: a message every third frame of each.
    EXPECT_EQ(draped.out, "2 runs, 32 frame messages\n");

    // The picture: the body and the cloth on a white ground.
    std::optional<platform::Bitmap> picture = platform::LoadImageFile(shot);
    ASSERT_TRUE(picture);
    size_t drawn = 0;
    for (uint32_t c : picture->pixels)
        drawn += (c & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, picture->pixels.size() / 20);
    EXPECT_LT(drawn, picture->pixels.size());

    // The saved scene: the body and the draped cloth, no cloth node inside the body.
    CSceneGraph back;
    platform::SetMessageSink([](const std::string&, const std::string&, unsigned) { return 1; });
    ASSERT_EQ(back.LoadDrapeFile(scene.c_str(), 0), 1);
    platform::SetMessageSink(nullptr);
    CCloth3d* cloth = back.FindCloth();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->pieces.GetSize(), 2);
    EXPECT_LE(drapix_testing::DeepestInside(back, *cloth), float(back.simParams.GetReal(2)));

    // Bad requests: a clear message and a failed exit, nothing written.
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* says;
    };
    env.Write("broken.pleq", "\x07\x01");
    const Case cases[] = {
        {"a damaged body", "--body " + env.Path("broken.pleq") + " --save " + env.Path("no.pleq"), 1,
         "Error during reading"},
        {"a body of another kind", "--body " + env.Path("tube.cus"), 2, "the body is a .wrl or a .pleq file"},
        {"runs without cloth", "--body " + body + " --simulate 1", 1, "--simulate needs a cloth"},
        {"an unknown option", "--fast 1", 2, "unknown option --fast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = DrapeView(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(env.Path("no.pleq")));
}

}  // namespace

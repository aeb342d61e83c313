// drape-view run as a user runs it: the generated body saved once, a style draped on
// it from that file by the simulation thread, the picture and the saved scene judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <set>
#include <string>
#include <vector>

#include "datrix/AllData.h"
#include "datrix/Contour.h"
#include "datrix/Element.h"
#include "datrix/ElementArray.h"
#include "datrix/Segment.h"
#include "datrix/Stitch.h"
#include "datrix/GenFile.h"
#include "drapix/scene/DrapeFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/testing/DrapeDocuments.h"
#include "drapix/testing/TestBody.h"
#include "platform/fileio.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "platform/testing/SourceTree.h"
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

    // The picture: the body and the cloth on the view's ground, as the control paints them.
    std::optional<platform::Bitmap> picture = platform::LoadImageFile(shot);
    ASSERT_TRUE(picture);
    size_t drawn = 0;
    for (uint32_t c : picture->pixels)
        drawn += (c & 0xFFFFFF) != 0xF3E9D9;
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

// The sample skirt on the sample body: placed, each piece lies where its placement code
// puts it (a front before the body, a back behind it); draped, the pieces sewn into the
// skirt hang on the hips on their sides, no node is inside the body, and the picture shows
// the cloth over the body.
TEST(DrapeViewProgramTest, TheSampleSkirtDrapesOnTheSampleBody)
{
    platform::testing::TestEnv env;
    const std::string body = platform::testing::SourceFolder("samples/bodies/body.pleq").string(),
                      style = platform::testing::SourceFolder("samples/styles/skirt.cus").string();
    // The style's pieces, in the cloth's order: each one's placement code and whether a
    // stitch sews it to another.
    struct Piece {
        int code;
        bool sewn;
    };
    std::vector<Piece> expected;
    {
        CAllData skirt;
        double version = 0;
        ASSERT_EQ(skirt.Load(style.c_str(), version), 1);
        std::set<int> sewnContours;
        CStitchArr* stitches = skirt.GetStitchArr();
        for (int i = 0; stitches && i < stitches->GetSize(); ++i)
            for (int k = 0; k < stitches->GetStitch(i)->GetSize(); ++k)
                sewnContours.insert(static_cast<CSegment*>(stitches->GetStitch(i)->GetAt(k))->GetIdContour());
        for (int i = 0; i < skirt.GetElementArray()->GetSize(); ++i) {
            CElement* e = skirt.GetElementArray()->GetAt(i);
            expected.push_back({e->GetPlacement(), e->GetExtContour() != nullptr &&
                                                       sewnContours.count(e->GetExtContour()->GetID()) > 0});
        }
    }
    const auto has = [&](int code) {
        return std::any_of(expected.begin(), expected.end(),
                           [code](const Piece& p) { return p.code == code && p.sewn; });
    };
    ASSERT_TRUE(has(PLACE_FRONT) && has(PLACE_BACK)) << "a front and a back sewn together";
    const std::string shot = env.Path("skirt.png"), before = env.Path("placed.pleq"),
                      after = env.Path("draped.pleq");
    Outcome placed = DrapeView("--body " + body + " --cloth " + style + " --save " + before);
    ASSERT_EQ(placed.status, 0) << placed.out;
    Outcome draped = DrapeView("--body " + body + " --cloth " + style + " --simulate 2 --save " + after +
                               " --screenshot " + shot);
    ASSERT_EQ(draped.status, 0) << draped.out;
    EXPECT_EQ(draped.out, "2 runs, 32 frame messages\n");

    struct Case {
        std::string file;
        bool draped;
    };
    for (const Case& c : {Case{before, false}, Case{after, true}}) {
        SCOPED_TRACE(c.file);
        CSceneGraph scene;
        const std::optional<std::string> bytes = platform::ReadWholeFile(c.file);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(ReadDrapeStreamQuietly(scene, reinterpret_cast<const unsigned char*>(bytes->data()),
                                         bytes->size(), 0),
                  "");
        CCloth3d* cloth = scene.FindCloth();
        ASSERT_NE(cloth, nullptr);
        ASSERT_EQ(cloth->pieces.GetSize(), int(expected.size()));
        // The body's middle, from the torso alone.
        double middle = 0.0;
        int count = 0;
        for (CObject3d* o : scene.objects)
            if (o->GetType() == KIND_MESH && static_cast<CMesh3d*>(o)->name == "Torso")
                for (CVertex3d* v : static_cast<CMesh3d*>(o)->vertices) {
                    middle += v->z;
                    ++count;
                }
        ASSERT_GT(count, 0);
        middle /= count;
        CVector3d low, high;
        scene.GetBodyBounds(low, high);
        for (int piece = 0; piece < cloth->pieces.GetSize(); ++piece) {
            const Piece& e = expected[size_t(piece)];
            // Only a front and a back have a side of the body to lie on.
            if (e.code != PLACE_FRONT && e.code != PLACE_BACK)
                continue;
            SCOPED_TRACE(std::string(e.code == PLACE_FRONT ? "front" : "back") + " piece " +
                         std::to_string(piece));
            const CMesh3d* p = cloth->pieces[piece];
            // How far before the body's middle (behind it for the back) each node lies.
            float nearest = 1e30f, mean = 0.0f, lowest = 1e30f;
            for (const CVertex3d* v : p->vertices) {
                const float side = e.code == PLACE_FRONT ? float(v->z - middle) : float(middle - v->z);
                nearest = std::min(nearest, side);
                mean += side / float(p->vertices.GetSize());
                lowest = std::min(lowest, v->y);
            }
            if (!c.draped) {
                EXPECT_GT(nearest, 10.0f);
                continue;
            }
            // A piece that no stitch holds falls free; the sewn ones make the skirt.
            if (!e.sewn)
                continue;
            // Sewn at the sides, each piece still covers its own side and is held by the
            // body instead of falling past it. (Where on the body it comes to rest follows
            // the placement: each piece's transform about the middle of the body's height.)
            EXPECT_GT(mean, 0.0f);
            EXPECT_GT(lowest, low.y + 5.0f);
        }
        EXPECT_LE(drapix_testing::DeepestInside(scene, *cloth), float(scene.simParams.GetReal(2)));
    }

    // The picture: the body's blue-grey and the cloth's grey over it.
    std::optional<platform::Bitmap> picture = platform::LoadImageFile(shot);
    ASSERT_TRUE(picture);
    size_t cloth = 0, bodyColour = 0;
    for (int y = 0; y < picture->height; ++y)
        for (int x = picture->width / 4; x < picture->width * 3 / 4; ++x) {
            const uint32_t c = picture->pixels[size_t(y) * picture->width + size_t(x)];
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (std::abs(r - g) < 8 && std::abs(g - b) < 8 && r > 120 && r < 250)
                ++cloth;
            else if (b > r + 10)
                ++bodyColour;
        }
    // The skirt over the hips covers about a twentieth of the picture's middle, drawn where
    // its nodes are (the body shows through it between them).
    const size_t middleArea = size_t(picture->width / 2) * size_t(picture->height);
    EXPECT_GT(cloth, middleArea / 40) << bodyColour;
    EXPECT_GT(bodyColour, middleArea / 20) << cloth;
}

}  // namespace

namespace {

// The bundled sample body is what body-sample writes: a change to the body's generator
// shows as a difference here until the file is written again
// (build/drapix/body-sample samples/bodies/body.pleq).
TEST(BodySampleProgramTest, TheBundledBodyIsTheToolsOutput)
{
    platform::testing::TestEnv env;
    const std::string made = env.Path("body.pleq");
    const std::string command = std::string(BODY_SAMPLE_PATH) + " " + made;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::optional<std::string>
        written = platform::ReadWholeFile(made),
        bundled =
            platform::ReadWholeFile(platform::testing::SourceFolder("samples/bodies/body.pleq").string());
    ASSERT_TRUE(written && bundled);
    EXPECT_TRUE(*written == *bundled) << "samples/bodies/body.pleq differs from body-sample's output";
    // A place it cannot write is a failure, told.
    EXPECT_NE(std::system((std::string(BODY_SAMPLE_PATH) + " " + env.Path("no/such/folder/body.pleq") +
                           " 2>/dev/null")
                              .c_str()),
              0);
}

}  // namespace

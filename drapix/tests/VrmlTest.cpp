// VRML: hand-written 1.0 and 2.0 files read into meshes, lights, textures and position
// points; the test body written and read back; damaged files refused with the scene as
// it was; exports that cannot be written leave the old file and the scene in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "datrix/ImageFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/scene/VrmlReader.h"
#include "drapix/scene/VrmlWriter.h"
#include "drapix/testing/MessageLog.h"
#include "drapix/testing/TestBody.h"
#include "platform/messagebox.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/Xvfb.h"

namespace {

using namespace drapix_testing;

void Write(const std::string& path, const std::string& text)
{
    // Replaces what the file held, and closes it at the end of the statement. The folder must
    // exist: a stream does not create one.
    std::ofstream(path, std::ios::binary) << text;
}

CMesh3d* MeshNamed(const CSceneGraph& scene, const std::string& name)
{
    // The kind is tested before the cast, as a scene holds other objects too. The first mesh of
    // that name is returned, or null when there is none.
    for (CObject3d* o : scene.objects)
        if (o->GetType() == KIND_MESH && static_cast<CMesh3d*>(o)->name == name)
            return static_cast<CMesh3d*>(o);
    return nullptr;
}

// The name Torso stands on both the Transform and its face set, which together make one mesh. The
// quad comes before the triangle, so that the order of the split faces can be told, and colorIndex
// gives the quad entry 1 (green) and the triangle entry 0 (red).
const char* const kVersion2 = R"(#VRML V2.0 utf8
# a light, a nested node, a textured quad, a missing texture and the position points
PointLight {
  intensity 0.5
  color 1 0.5 0.25
  location 1 2 3
  on TRUE
  radius 40
}
DEF Outer Transform {
  translation 10 0 0
  children [
    DEF Torso Transform {
      scale 2 2 2
      children [
        Shape {
          appearance Appearance {
            material Material {
              diffuseColor 0.5 0.25 1
              ambientIntensity 0.5
              shininess 0.3
            }
            texture ImageTexture {
              url "skin.jpg"
            }
          }
          geometry DEF Torso IndexedFaceSet {
            colorPerVertex FALSE
            color Color { color [ 1 0 0, 0 1 0 ] }
            coord Coordinate { point [
              0 0 0, 1 0 0, 1 1 0, 0 1 0,
              0 0 1 ]
            }
            coordIndex [ 0, 1, 2, 3, -1, 0, 1, 4, -1 ]
            colorIndex [ 1, 0 ]
            texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] }
            texCoordIndex [ 0, 1, 2, -1, 0, 1, 3, -1 ]
          }
        }
      ]
    }
  ]
}
DEF Cap Transform {
  children [
    Shape {
      appearance Appearance {
        material Material {
          diffuseColor 1 1 1
        }
        texture ImageTexture {
          url "missing.jpg"
        }
      }
      geometry DEF Cap IndexedFaceSet {
        coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
        coordIndex [ 0, 1, 2, -1]
      }
    }
  ]
}
DEF POSITION_POINTS Transform {
  translation 100 100 100
  children [
    Shape {
      geometry IndexedFaceSet {
        coord Coordinate { point [ 1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0 ] }
      }
    }
  ]
}
)";

// The damaged files further down are made from this text by searching for "0, 1, 2, -1" and "2 2
// 0" and by cutting its last three characters. A change to those places or to the ending has to be
// carried over there.
const char* const kVersion1 = R"(#VRML V1.0 ascii
DEF Hips Separator {
  Material {
    diffuseColor 0.2 0.4 0.6
  }
  Coordinate3 {
    point [ 0 0 0, 2 0 0, 2 2 0 ]
  }
  IndexedFaceSet {
    coordIndex [ 0, 1, 2, -1 ]
  }
}
)";

// The two hand-written files: meshes with their names, their transforms applied, the
// quad split with its second triangle last, colours per face, the texture beside the
// file (read from another current folder), a texture that does not load (one message,
// the mesh untextured), the light and the five position points.
TEST(VrmlTest, HandWrittenFilesOfBothVersionsLoad)
{
    platform::testing::TestEnv env;
    Messages messages;
    // The picture goes beside the VRML file and not into the current folder, so it is found only
    // when its url is taken relative to the file.
    std::filesystem::create_directory(env.Path("body"));
    std::vector<unsigned char> rgb(8 * 8 * 3, 120);
    ASSERT_EQ(WriteJpegFile(env.Path("body/skin.jpg").c_str(), rgb.data(), 8, 8, 1, 90), 1);
    Write(env.Path("body/two.wrl"), kVersion2);
    Write(env.Path("body/one.wrl"), kVersion1);
    const std::filesystem::path before = std::filesystem::current_path();

    CSceneGraph scene;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(env.Path("body/two.wrl").c_str(), &scene, 1, 1.0), 1) << reader.GetFailure();
    EXPECT_EQ(std::filesystem::current_path(), before);
    // Torso and Cap: the position points are read as points and add no mesh.
    ASSERT_EQ(scene.GetSize(), 2);
    CMesh3d* torso = MeshNamed(scene, "Torso");
    ASSERT_NE(torso, nullptr);
    ASSERT_EQ(torso->vertices.GetSize(), 5);
    // Scaled by 2 inside, moved by 10 outside.
    EXPECT_FLOAT_EQ(torso->vertices[2]->x, 12.0f);
    // The outer move is along x alone, so y shows the scale by itself: 1 x 2 = 2.
    EXPECT_FLOAT_EQ(torso->vertices[2]->y, 2.0f);
    EXPECT_FLOAT_EQ(torso->vertices[4]->z, 2.0f);
    // Two triangles from the quad and the one triangle of the file.
    ASSERT_EQ(torso->faces.GetSize(), 3);
    // The quad's first triangle (1, 3, 0), the triangle, then the quad's second (1, 2, 3).
    EXPECT_EQ(torso->faces[0]->v[0], torso->vertices[1]);
    EXPECT_EQ(torso->faces[0]->v[1], torso->vertices[3]);
    EXPECT_EQ(torso->faces[1]->v[2], torso->vertices[4]);
    EXPECT_EQ(torso->faces[2]->v[1], torso->vertices[2]);
    // Colours are given per face of the file, so both halves of the quad must carry its green,
    // although the second half now stands behind the red triangle.
    EXPECT_EQ(torso->faces[0]->colour.green, 1.0f);
    EXPECT_EQ(torso->faces[2]->colour.green, 1.0f);  // the twin's colour
    EXPECT_EQ(torso->faces[1]->colour.red, 1.0f);
    EXPECT_EQ(torso->colourMode, 1);
    EXPECT_FLOAT_EQ(torso->material.diffuse[1], 0.25f);
    // The file's ambientIntensity of 0.5 with a diffuse blue of 1 gives 0.5.
    EXPECT_FLOAT_EQ(torso->material.ambient[2], 0.5f);
    ASSERT_NE(torso->texture, nullptr);
    EXPECT_EQ(torso->texture->fileName, "skin.jpg");
    EXPECT_EQ(torso->texCoordCount, 4);
    // Texture indices have to stay with their face after the split: faces[1] is the file's
    // triangle, whose indices are 0, 1, 3.
    EXPECT_EQ(torso->faces[1]->texIndex[2], 3);
    EXPECT_EQ(torso->collidable, 1);  // a body part
    CMesh3d* cap = MeshNamed(scene, "Cap");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->texture, nullptr);
    EXPECT_EQ(messages.texts.size(), 1u);
    // The picture that did not load leaves no entry in the scene's list.
    EXPECT_EQ(scene.textures.GetSize(), 1);
    ASSERT_EQ(scene.lights.GetSize(), 1);
    EXPECT_FLOAT_EQ(float(scene.lights[0]->intensity), 0.5f);
    EXPECT_FLOAT_EQ(scene.lights[0]->location.z, 3.0f);
    EXPECT_FLOAT_EQ(float(scene.lights[0]->radius), 40.0f);
    ASSERT_EQ(scene.positionPointsSet, 1);
    EXPECT_DOUBLE_EQ(scene.positionPoints[4].x, 5.0);  // a translation does not move them

    // Loads into the same scene, which still holds the first file's meshes, and with a scale of 10
    // in place of 1: the point at y = 2 comes out at 20.
    ASSERT_EQ(reader.Load(env.Path("body/one.wrl").c_str(), &scene, 1, 10.0), 1) << reader.GetFailure();
    CMesh3d* hips = MeshNamed(scene, "Hips");
    ASSERT_NE(hips, nullptr);
    ASSERT_EQ(hips->faces.GetSize(), 1);
    EXPECT_FLOAT_EQ(hips->vertices[2]->y, 20.0f);
    EXPECT_FLOAT_EQ(hips->material.diffuse[2], 0.6f);
}

// The generated body and a textured mesh written and read back: the same meshes, names,
// faces and (relative) positions; the scene where it was before the export.
TEST(VrmlTest, TheTestBodyWrittenReadsBackToTheSameMeshes)
{
    platform::testing::TestEnv env;
    Messages messages;
    CSceneGraph scene;
    MakeBody(scene, 16);
    // The first mesh gets the two things the writer has to translate: a name with a space, and a
    // rotation in degrees.
    CMesh3d* first = static_cast<CMesh3d*>(scene.GetAt(0));
    first->name = "Left Arm";
    first->transform.rotation.Set(0, 1, 0);
    first->transform.rotationAngle = 90.0f;
    // Kept from before the export, to show that writing leaves the scene's own vertices where they
    // were.
    const float x0 = first->vertices[0]->x;
    const std::string path = env.Path("body.wrl");
    ASSERT_EQ(scene.ExportVrml(path.c_str()), 1) << messages.Last();
    EXPECT_EQ(first->vertices[0]->x, x0);
    const std::string text = platform::testing::TestEnv::ReadFile(path);
    // A VRML node name cannot contain a space, so it is written as an underscore, in both places
    // where the name stands.
    EXPECT_NE(text.find("DEF Left_Arm Transform {"), std::string::npos);
    EXPECT_NE(text.find("geometry DEF Left_Arm IndexedFaceSet {"), std::string::npos);
    // VRML angles are in radians: 90 degrees are 1.5708.
    EXPECT_NE(text.find("  rotation 0 1 0 1.5708\n"), std::string::npos);

    CSceneGraph back;
    CVrmlReader reader;
    ASSERT_EQ(reader.Load(path.c_str(), &back, 1, 1.0), 1) << reader.GetFailure();
    ASSERT_EQ(back.GetSize(), scene.GetSize());
    for (int i = 0; i < scene.GetSize(); ++i) {
        auto* a = static_cast<CMesh3d*>(scene.GetAt(i));
        auto* b = static_cast<CMesh3d*>(back.GetAt(i));
        SCOPED_TRACE(a->name);
        // The expected name follows the writer's rule for spaces, so meshes without one are
        // compared unchanged.
        std::string name = a->name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        EXPECT_EQ(b->name, name);
        ASSERT_EQ(b->vertices.GetSize(), a->vertices.GetSize());
        ASSERT_EQ(b->faces.GetSize(), a->faces.GetSize());
        EXPECT_EQ(b->collidable, a->collidable);
        // The reader bakes a node's transform into its vertices; the first mesh has one.
        for (int v = 1; i > 0 && v < a->vertices.GetSize(); v += 7) {
            // Distances from the mesh's own vertex 0 are compared, so a shift of the whole mesh
            // does not count, while a change of its shape or size does.
            EXPECT_NEAR(b->vertices[v]->x - b->vertices[0]->x, a->vertices[v]->x - a->vertices[0]->x, 0.02);
            EXPECT_NEAR(b->vertices[v]->y - b->vertices[0]->y, a->vertices[v]->y - a->vertices[0]->y, 0.02);
        }
        // The two scenes own different vertices, so corners are compared by their place in the
        // mesh's list and not by pointer. A sample of every 11th face keeps the searches with Find
        // few.
        for (int f = 0; f < a->faces.GetSize(); f += 11)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(b->faces[f]->v[k]->index, a->vertices.Find(a->faces[f]->v[k]));
    }

    // Another program's reading of the file, when there is one.
    if (std::system("command -v view3dscene >/dev/null 2>&1") != 0) {
        // On a build server a missing viewer is a failure, so this check cannot drop out
        // unnoticed; elsewhere a printed note is enough and the test ends here.
        if (std::getenv("CI"))
            ADD_FAILURE() << "view3dscene (Debian view3dscene) is missing";
        else
            std::printf("view3dscene not found: the export is not opened by it\n");
        return;
    }
    const std::string shot = env.Path("shot.png");
    // It draws through OpenGL on a display: without one, on a virtual X server of its own.
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, since a program cannot open a display without a name.
    const std::string viewer = display != nullptr && *display != '\0'
                                   ? "view3dscene"
                                   : platform::testing::XvfbRunCommand() + " view3dscene";
    // A viewer that hangs is stopped after 60 seconds, and timeout then returns a status other
    // than 0, which fails the check below. The quotes keep paths with spaces in one piece.
    const std::string command =
        "timeout 60 " + viewer + " \"" + path + "\" --screenshot 0 \"" + shot + "\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// Damaged files: refused with "Error during reading" (or, naming no version, without a
// message), the scene as it was.
TEST(VrmlTest, ADamagedFileIsRefusedAndTheSceneStaysAsItWas)
{
    platform::testing::TestEnv env;
    Messages messages;
    const std::string good = kVersion1;
    // Each round opens one more Transform inside the children of the last, to take the reader
    // deeper than it accepts.
    std::string nested = "#VRML V2.0 utf8\n";
    for (int i = 0; i < 300; ++i)
        nested += "DEF N" + std::to_string(i) + " Transform { children [\n";
    // A sound file whose 2,000 points stand on one line of well over 20,000 characters. The face
    // uses point 1999, the last, so a line cut short anywhere would leave that index past the
    // points and the file refused.
    std::string longPoints = "#VRML V1.0 ascii\nDEF Long Separator {\n Material {\n }\n point [ ";
    for (int i = 0; i < 2000; ++i)
        longPoints += std::to_string(i) + ".5 1 2, ";
    longPoints += "]\n IndexedFaceSet {\n coordIndex [ 0, 1, 1999, -1 ]\n }\n}\n";
    struct Case {
        const char* name;
        std::string text;
        bool message;
        int meshes;  // added when it loads (-1: refused)
    };
    // The file has three points, 0 to 2, so 3 is the first index past them.
    std::string badIndex = good;
    badIndex.replace(badIndex.find("0, 1, 2, -1"), 11, "0, 1, 3, -1");
    std::string token = good;
    // One digit of a coordinate gives way to 1,000 digits, which make a single token.
    token.replace(token.find("2 2 0"), 1, std::string(1000, '7'));
    // The version is looked for on the first line, so a blank line before it counts as no version.
    // Cutting three characters takes away the brace that closes the Separator and leaves the inner
    // ones.
    const Case cases[] = {
        {"no version", "#VRML V3.0\n" + good.substr(good.find('\n')), false, -1},
        {"a blank first line", "\n" + good, false, -1},
        {"a face index past the points", badIndex, true, -1},
        {"a token of 1,000 characters", token, true, -1},
        {"no closing brace", good.substr(0, good.size() - 3), true, -1},
        {"nodes nested 300 deep", nested, true, -1},
        {"a line of 30,000 characters", longPoints, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSceneGraph scene;
        // The sheet is in the scene before the load, so a refused file that cleared the scene or
        // left part of itself there would change the count.
        MakeSheet(scene, CVector3d(), 4, 2.0f, 10.0f);
        const int objects = scene.GetSize();
        Write(env.Path("bad.wrl"), c.text);
        // One log serves all the cases, so it is emptied for each; otherwise a silent refusal
        // would show the message of the case before.
        messages.texts.clear();
        CVrmlReader reader;
        const int loaded = reader.Load(env.Path("bad.wrl").c_str(), &scene, 1, 1.0);
        EXPECT_EQ(loaded, c.meshes >= 0 ? 1 : 0) << reader.GetFailure();
        // A refused case has -1 meshes, which counts as none added.
        EXPECT_EQ(scene.GetSize(), objects + std::max(c.meshes, 0));
        EXPECT_EQ(messages.Last(), c.message ? "Error during reading" : "");
    }
}

// An export that cannot be written leaves the old file whole, no temporary file, and the
// scene where it was.
TEST(VrmlTest, AnExportThatCannotBeWrittenLeavesTheOldFile)
{
    platform::testing::TestEnv env;
    Messages messages;
    std::filesystem::create_directory(env.Path("out"));
    const std::string path = env.Path("out/body.wrl");
    Write(path, "old contents");
    // A diskBytes of 0 sets no limit. The target is not the old file in every case, but the old
    // file is checked after each one.
    struct Case {
        const char* name;
        bool empty;
        long diskBytes;
        std::string target;
        std::vector<std::string> messages;
    };
    std::filesystem::create_directory(env.Path("locked"));
    // The owner may list and enter the folder but not create a file in it.
    std::filesystem::permissions(env.Path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Permission bits do not hold root back, so the read-only case would succeed in writing there
    // and is left out.
    const bool root = ::geteuid() == 0;
    const Case cases[] = {
        {"an empty scene", true, 0, path, {"This scene does not contain meshes"}},
        {"a full disk",
         false,
         4096,
         path,
         {"The VRML file " + path +
          " could not be written: the file would be larger than the file-size limit."}},
        {"no such folder",
         false,
         0,
         env.Path("none/body.wrl"),
         {"The VRML file " + env.Path("none/body.wrl") + " could not be written: its folder " +
          env.Path("none") + " does not exist."}},
        {"a read-only folder",
         false,
         0,
         env.Path("locked/body.wrl"),
         {"The VRML file " + env.Path("locked/body.wrl") + " could not be written: its folder " +
          env.Path("locked") + " may not be written."}},
        {"a folder for the file",
         false,
         0,
         env.Path("out"),
         {"The VRML file " + env.Path("out") + " could not be written: it is a folder, not a file."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (root && std::string(c.name) == "a read-only folder")
            continue;  // root writes anywhere
        CSceneGraph scene;
        if (!c.empty)
            MakeBody(scene, 16);
        // An empty scene has no object 0 to read from; its 0 is a filler and is not compared
        // later.
        const float x = c.empty ? 0.0f : static_cast<CMesh3d*>(scene.GetAt(0))->vertices[0]->x;
        messages.texts.clear();
        int written;
        {
            // The limit belongs to this inner block, so it covers the export and is gone before
            // the checks. It stays null, and nothing is limited, where diskBytes is 0.
            std::unique_ptr<platform::testing::FileSizeLimit> limit;
            if (c.diskBytes)
                limit = std::make_unique<platform::testing::FileSizeLimit>(rlim_t(c.diskBytes));
            written = scene.ExportVrml(c.target.c_str());
        }
        EXPECT_EQ(written, 0);
        // The whole list is compared, so a second message would fail as well as a wrong one.
        EXPECT_EQ(messages.texts, c.messages);
        EXPECT_EQ(platform::testing::TestEnv::ReadFile(path), "old contents");
        // The folder has to hold the old file and nothing else: a temporary file left behind would
        // show here and not in the contents read above.
        EXPECT_EQ(platform::testing::FolderEntries(env.Path("out")), std::vector<std::string>{"body.wrl"});
        if (!c.empty) {
            EXPECT_EQ(static_cast<CMesh3d*>(scene.GetAt(0))->vertices[0]->x, x);
        }
    }
    EXPECT_TRUE(platform::testing::FolderEntries(env.Path("locked")).empty());
    // The folder gets its full rights back before env goes, as entries cannot be removed from a
    // folder that may not be written.
    std::filesystem::permissions(env.Path("locked"), std::filesystem::perms::owner_all);
}

}  // namespace

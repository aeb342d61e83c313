// The drape file: a draped, textured scene saved and loaded back to the same bytes;
// damaged files refused with the scene as it was; saves that cannot be made leave the
// old file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datrix/ImageFile.h"
#include "drapix/cloth/ClothSolver.h"
#include "drapix/scene/DrapeFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/testing/MessageLog.h"
#include "drapix/testing/TestBody.h"
#include "platform/messagebox.h"
#include "platform/testing/SaveFaults.h"
#include "platform/testing/TestEnv.h"

namespace {

using namespace drapix_testing;

// The body, the tube draped for a few frames, and the first body mesh textured from a
// document's picture with a colour per face.
struct DrapedScene {
    CSceneGraph scene;
    CImageFile image;
    DrapedScene()
    {
        const CVector3d shift = MakeBody(scene, 16);
        MakeTube(scene, shift);
        std::string why;
        EXPECT_EQ(scene.RunClothFrames(3, &why), 1) << why;
        std::vector<unsigned char> rgb(16 * 8 * 3, 140);
        std::vector<unsigned char> jpeg = WriteJpegMemory(rgb.data(), 16, 8, 1, 90);
        image.SetCompressedData(jpeg.data(), uint32_t(jpeg.size()));
        image.SetName("check.jpg");
        CMesh3d* m = FirstMesh();
        m->texture = scene.GetTextureForImage(&image);
        m->texCoords = {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f};
        m->texCoordCount = 3;
        for (int i = 0; i < m->faces.GetSize(); ++i) {
            m->faces[i]->texIndex[0] = 0;
            m->faces[i]->texIndex[1] = 1;
            m->faces[i]->texIndex[2] = i % 3;
        }
        auto* red = new CColor3d;
        red->Set(200, 10, 10);
        m->colours.Add(red);
        for (int i = 0; i < m->faces.GetSize(); i += 2)
            m->faces[i]->colour.Copy(*red);
    }
    CMesh3d* FirstMesh() const
    {
        for (CObject3d* o : scene.objects)
            if (o->GetType() == KIND_MESH)
                return static_cast<CMesh3d*>(o);
        return nullptr;
    }
};

std::string Bytes(const std::string& path) { return platform::testing::TestEnv::ReadFile(path); }

// A body whose picture was read from a file, a JPEG or a BMP (which keep no encoded bytes of
// their own once read), is saved and read back with its picture: the file's own bytes for a
// JPEG, the pixels encoded for a BMP. The record was written with no bytes, and the whole
// drape file could not be read back.
TEST(DrapeFileTest, APictureReadFromAFileReadsBack)
{
    platform::testing::TestEnv env;
    Messages messages;
    std::vector<unsigned char> rgb(16 * 8 * 3, 140);
    const std::string jpeg = env.Path("skin.jpg");
    ASSERT_EQ(WriteJpegFile(jpeg.c_str(), rgb.data(), 16, 8, 1, 90), 1);
    // A 24-bit BMP of 16 x 8, rows of 48 bytes, every pixel (B, G, R) = (10, 20, 200).
    std::string bmp = "BM";
    auto put = [&](uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            bmp += char((v >> (8 * k)) & 0xFF);
    };
    put(54 + 48 * 8, 4), put(0, 4), put(54, 4), put(40, 4), put(16, 4), put(8, 4), put(1, 2), put(24, 2);
    put(0, 4), put(48 * 8, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int i = 0; i < 16 * 8; ++i)
        bmp += std::string{char(10), char(20), char(200)};
    env.Write("skin.bmp", bmp);

    const struct {
        const char* file;
        bool jpegFile;
    } cases[] = {{"skin.jpg", true}, {"skin.bmp", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CSceneGraph scene;
        MakeBody(scene, 16);
        auto* picture = new CTexture;
        ASSERT_EQ(c.jpegFile ? picture->ReadJPG(env.Path(c.file).c_str())
                             : picture->ReadBMP(env.Path(c.file).c_str()),
                  1)
            << messages.Last();
        scene.textures.Add(picture);
        for (CObject3d* o : scene.objects)
            if (o->GetType() == KIND_MESH)
                static_cast<CMesh3d*>(o)->texture = picture;
        const std::string path = env.Path(std::string(c.file) + ".pleq");
        ASSERT_EQ(scene.SaveDrapeFile(path.c_str(), 0), 1) << messages.Last();
        CSceneGraph back;
        ASSERT_EQ(back.LoadDrapeFile(path.c_str(), 0), 1) << messages.Last();
        ASSERT_EQ(back.textures.GetSize(), 1);
        const CTexture* read = back.textures[0];
        EXPECT_EQ(read->width, 16);
        EXPECT_EQ(read->height, 8);
        if (c.jpegFile)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(read->sourceBytes), read->sourceByteCount),
                      Bytes(jpeg));
        else
            EXPECT_NEAR(read->pixels[0], picture->pixels[0], 3) << "the pixels as read";
    }
}

// Saved, loaded into an empty scene and saved again: the same bytes; the loaded
// scene has the meshes, the cloth with its pieces on the cloth's own vertices, the
// texture and the texture coordinates, and a record length that spans its record.
TEST(DrapeFileTest, ADrapedTexturedSceneReadsBackToTheSameFile)
{
    platform::testing::TestEnv env;
    Messages messages;
    DrapedScene a;
    const std::string first = env.Path("a.pleq"), second = env.Path("b.pleq");
    ASSERT_EQ(a.scene.SaveDrapeFile(first.c_str(), 0), 1) << messages.Last();
    CSceneGraph b;
    ASSERT_EQ(b.LoadDrapeFile(first.c_str(), 0), 1) << messages.Last();
    ASSERT_EQ(b.SaveDrapeFile(second.c_str(), 0), 1) << messages.Last();
    EXPECT_EQ(Bytes(first), Bytes(second));
    EXPECT_TRUE(messages.texts.empty()) << messages.Last();

    ASSERT_EQ(b.GetSize(), a.scene.GetSize());
    ASSERT_EQ(b.textures.GetSize(), 1);
    CCloth3d* cloth = b.FindCloth();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->pieces.GetSize(), a.scene.FindCloth()->pieces.GetSize());
    for (CMesh3d* piece : cloth->pieces)
        for (CVertex3d* v : piece->vertices)
            ASSERT_GE(cloth->vertices.Find(v), 0) << piece->name;
    EXPECT_NE(cloth->solver->nodes.GetSize(), 0);  // ready to simulate
    EXPECT_NE(b.savedCloth, nullptr);
    const CMesh3d* m = nullptr;
    for (CObject3d* o : b.objects)
        if (!m && o->GetType() == KIND_MESH)
            m = static_cast<CMesh3d*>(o);
    EXPECT_EQ(m->texture, b.textures[0]);
    EXPECT_EQ(m->texCoordCount, 3);
    EXPECT_EQ(m->faces[2]->texIndex[2], 2);
    EXPECT_EQ(m->faces[0]->colour.red, 200.0f);
    EXPECT_EQ(m->name, a.FirstMesh()->name);

    // The first record's length: from its int to its closing tag.
    const std::string bytes = Bytes(first);
    int32_t length;
    std::memcpy(&length, bytes.data() + 56, 4);
    EXPECT_EQ(uint8_t(bytes[size_t(56 + length)]), 254);
}

// Welded stitch ends hand their faces to the vertex of the other piece: saved, every piece
// reads back with all its faces on the cloth's own vertices, and saves to the same bytes.
TEST(DrapeFileTest, AClothWithWeldedStitchEndsReadsBack)
{
    platform::testing::TestEnv env;
    Messages messages;
    CSceneGraph scene;
    const CVector3d shift = MakeBody(scene, 16);
    CCloth3d* tube = MakeTube(scene, shift);
    int welded = 0;
    for (CSpring* s : tube->solver->springs)
        if (s->kind == SPRING_STITCH && welded < 5)
            welded += tube->solver->TryWeldStitch(s, 0.0);
    ASSERT_EQ(welded, 5);
    const std::string first = env.Path("a.pleq"), second = env.Path("b.pleq");
    ASSERT_EQ(scene.SaveDrapeFile(first.c_str(), 0), 1) << messages.Last();
    CSceneGraph b;
    ASSERT_EQ(b.LoadDrapeFile(first.c_str(), 0), 1) << messages.Last();
    CCloth3d* cloth = b.FindCloth();
    ASSERT_NE(cloth, nullptr);
    ASSERT_EQ(cloth->pieces.GetSize(), tube->pieces.GetSize());
    for (int i = 0; i < cloth->pieces.GetSize(); ++i) {
        const CMesh3d* piece = cloth->pieces[i];
        EXPECT_EQ(piece->faces.GetSize(), tube->pieces[i]->faces.GetSize());
        for (const CFace3d* f : piece->faces)
            for (const CVertex3d* v : f->v)
                ASSERT_GE(cloth->vertices.Find(const_cast<CVertex3d*>(v)), 0) << piece->name;
    }
    ASSERT_EQ(b.SaveDrapeFile(second.c_str(), 0), 1) << messages.Last();
    EXPECT_EQ(Bytes(first), Bytes(second));
}

// Damaged files: each refused with "Error during reading", the scene as it was.
TEST(DrapeFileTest, ADamagedFileIsRefusedAndTheSceneStaysAsItWas)
{
    platform::testing::TestEnv env;
    Messages messages;
    DrapedScene a;
    const std::string good = env.Path("good.pleq");
    ASSERT_EQ(a.scene.SaveDrapeFile(good.c_str(), 0), 1);
    const std::string bytes = Bytes(good);
    // The first mesh record: its name at 60, its vertex list after the material.
    const CMesh3d* first = a.FirstMesh();
    const size_t nameLength = first->name.size();
    const size_t vertexCount = size_t(first->vertices.GetSize());
    const size_t vertexTag = 178 + nameLength, faceTag = vertexTag + 5 + 12 * vertexCount;
    ASSERT_EQ(uint8_t(bytes[vertexTag]), 2);
    ASSERT_EQ(uint8_t(bytes[faceTag]), 3);
    auto put32 = [](std::string s, size_t at, int32_t v) {
        std::memcpy(s.data() + at, &v, 4);
        return s;
    };
    auto put8 = [](std::string s, size_t at, unsigned char v) {
        s[at] = char(v);
        return s;
    };
    auto put16 = [](std::string s, size_t at, uint16_t v) {
        std::memcpy(s.data() + at, &v, 2);
        return s;
    };
    int32_t length;
    std::memcpy(&length, bytes.data() + 56, 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated in the header", bytes.substr(0, 10)},
        {"truncated in a vertex list", bytes.substr(0, vertexTag + 40)},
        {"truncated before its end tag", bytes.substr(0, bytes.size() - 1)},
        {"a face index past the vertices", put16(bytes, faceTag + 5, uint16_t(vertexCount))},
        {"a negative vertex count", put32(bytes, vertexTag + 1, -1)},
        {"a huge vertex count", put32(bytes, vertexTag + 1, 0x7FFFFFFF)},
        {"a huge object count", put32(bytes, 47, 0x7FFFFFF0)},
        {"an unknown tag in a record", put8(bytes, 60, 99)},
        {"a record length that misses its end", put32(bytes, 56, length + 1)},
        {"an unknown object kind", put32(bytes, 51, 3)},
        {"bytes after the end", bytes + "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = env.Path("bad.pleq");
        {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        CSceneGraph scene;
        MakeSheet(scene, CVector3d(), 4, 2.0f, 10.0f);
        const int objects = scene.GetSize(), vertices = scene.FindCloth()->vertices.GetSize();
        messages.texts.clear();
        EXPECT_EQ(scene.LoadDrapeFile(path.c_str(), 1), 0);
        EXPECT_EQ(messages.Last(), "Error during reading");
        EXPECT_EQ(scene.GetSize(), objects);
        EXPECT_EQ(scene.FindCloth()->vertices.GetSize(), vertices);
        EXPECT_EQ(scene.textures.GetSize(), 0);
        std::string why = ReadDrapeStreamQuietly(
            scene, reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), 1);
        EXPECT_FALSE(why.empty());
    }
}

// A save that cannot be made leaves the old file whole and no temporary file beside
// it: a mesh whose vertices a face index cannot reach, a disk that fills up, an empty
// scene.
TEST(DrapeFileTest, ASaveThatCannotBeMadeLeavesTheOldFile)
{
    platform::testing::TestEnv env;
    Messages messages;
    std::filesystem::create_directory(env.Path("out"));
    const std::string path = env.Path("out/scene.pleq");
    {
        std::ofstream(path, std::ios::binary) << "old contents";
    }
    struct Case {
        const char* name;
        int vertices;         // of the one mesh (0: an empty scene)
        long diskBytes;       // 0: no limit
        const char* message;  // its start
    };
    const Case cases[] = {
        {"65,536 vertices fit", 65536, 0, nullptr},
        {"65,537 vertices", 65537, 0, "The mesh \"Mesh\" has more than 65535 vertices"},
        {"a full disk", 2000, 4096, "Error during writing"},
        {"an empty scene", 0, 0, "This scene does not contain meshes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSceneGraph scene;
        if (c.vertices) {
            auto* m = new CMesh3d;
            for (int i = 0; i < c.vertices; ++i)
                m->vertices.Add(new CVertex3d(float(i), 0.0f, 0.0f));
            scene.AddObject(m);
        }
        messages.texts.clear();
        int saved;
        {
            std::unique_ptr<platform::testing::FileSizeLimit> limit;
            if (c.diskBytes)
                limit = std::make_unique<platform::testing::FileSizeLimit>(rlim_t(c.diskBytes));
            saved = scene.SaveDrapeFile(path.c_str(), 0);
        }
        EXPECT_EQ(platform::testing::FolderEntries(env.Path("out")), std::vector<std::string>{"scene.pleq"});
        if (!c.message) {
            EXPECT_EQ(saved, 1) << messages.Last();
            CSceneGraph back;
            ASSERT_EQ(back.LoadDrapeFile(path.c_str(), 0), 1);
            EXPECT_EQ(static_cast<CMesh3d*>(back.GetAt(0))->vertices.GetSize(), c.vertices);
            std::ofstream(path, std::ios::binary) << "old contents";
            continue;
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(messages.Last().rfind(c.message, 0), 0u) << messages.Last();
        EXPECT_EQ(Bytes(path), "old contents");
    }
}

}  // namespace

namespace {

// The cloth alone saved after a run (as the view saves a pending cloth when the run ends),
// before any run, and from a scene whose body is textured: each file reads back into an
// empty scene as that one cloth with its pieces, and saves again to the same bytes.
TEST(DrapeFileTest, TheClothAloneReadsBackAfterARun)
{
    struct Case {
        const char* name;
        int frames;
        bool texturedBody;
    } const cases[] = {
        {"after a run", 20, false},
        {"before a run", 0, false},
        {"beside a textured body", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TestEnv env;
        Messages messages;
        CSceneGraph plain;
        DrapedScene textured;
        CSceneGraph& scene = c.texturedBody ? textured.scene : plain;
        if (!c.texturedBody) {
            const CVector3d shift = MakeBody(scene, 16);
            MakeTube(scene, shift);
            std::string why;
            if (c.frames) {
                ASSERT_EQ(scene.RunClothFrames(c.frames, &why), 1) << why;
            }
        }
        const std::string first = env.Path("cloth.pleq"), second = env.Path("again.pleq");
        ASSERT_EQ(scene.SaveDrapeFile(first.c_str(), 1), 1) << messages.Last();
        const std::string bytes = Bytes(first);
        CSceneGraph back;
        EXPECT_EQ(ReadDrapeStreamQuietly(back, reinterpret_cast<const unsigned char*>(bytes.data()),
                                         bytes.size(), 0),
                  "");
        ASSERT_EQ(back.GetSize(), 1);
        CCloth3d* cloth = back.FindCloth();
        ASSERT_NE(cloth, nullptr);
        EXPECT_EQ(cloth->pieces.GetSize(), scene.FindCloth()->pieces.GetSize());
        EXPECT_EQ(cloth->vertices.GetSize(), scene.FindCloth()->vertices.GetSize());
        ASSERT_EQ(back.SaveDrapeFile(second.c_str(), 1), 1) << messages.Last();
        EXPECT_EQ(Bytes(second), bytes);
        EXPECT_TRUE(messages.texts.empty()) << messages.Last();
    }
}

}  // namespace

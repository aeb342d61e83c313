// Textures from BMP, RAW and JPEG files and from a document's picture, and their record.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "datrix/GenFile.h"
#include "datrix/ImageFile.h"
#include "drapix/scene/SceneGraph.h"
#include "drapix/scene/Texture.h"
#include "drapix/testing/MessageLog.h"
#include "platform/messagebox.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/TestEnv.h"

namespace {

using drapix_testing::Messages;

// Appends v in four bytes, lowest first, as BMP headers store their numbers. The unsigned cast
// lets a negative v, the height of a top-down file, go out in two's complement: -2 becomes FE FF
// FF FF.
void Put32(std::string& s, int v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((unsigned(v) >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, int v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}

// A BMP of w x h pixels; pixel (x, y) of the picture (row 0 at the top) is
// (blue = x, green = y, red = 200) as the file stores it.
std::string Bmp(int w, int h, int bits, bool topDown)
{
    // BMP rows fill up to a multiple of 4 bytes: 3 pixels of 24 bits are 9 bytes, stored as 12.
    const int row = ((w * bits / 8) + 3) & ~3;
    std::string s = "BM";
    // 54 is the 14-byte file header plus the 40-byte info header, so it is also where the pixels
    // start.
    Put32(s, 54 + row * h);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, w);
    // A negative height is the format's mark for rows stored from the top down.
    Put32(s, topDown ? -h : h);
    Put16(s, 1);
    Put16(s, bits);
    Put32(s, 0);
    Put32(s, row * h);
    for (int i = 0; i < 4; ++i)
        Put32(s, 0);
    for (int r = 0; r < h; ++r) {
        // The picture row that file row r holds: for h = 2 stored bottom up, r = 0 is y = 1.
        const int y = topDown ? r : h - 1 - r;
        std::string line;
        for (int x = 0; x < w; ++x) {
            line.push_back(char(x));
            line.push_back(char(y));
            line.push_back(char(200));
            for (int k = 3; k < bits / 8; ++k)
                line.push_back(0);
        }
        // Pads a short line with zeros and cuts a long one. At 8 bits and w = 4 the loop has
        // pushed 12 bytes and 4 remain, enough for a file that is refused for its depth.
        line.resize(size_t(row), 0);
        s += line;
    }
    return s;
}

// The members are built in the order written: home takes its value from folder, so folder has to
// stay above it.
struct TextureTest : ::testing::Test {
    platform::testing::TempFolder folder{"drapix-texture"};
    platform::testing::ScopedEnvVar home{"VELMORA_HOME", folder.Path().string()};
    Messages messages;
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.File(name);
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a test opens it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// The same picture stored in either order has to give the same pixels, so one set of expectations
// serves both.
TEST_F(TextureTest, BmpFilesOfBothRowOrdersReadIntoRgbBottomRowFirst)
{
    for (bool topDown : {false, true}) {
        CTexture t;
        // The extension is in capitals and has to be recognised too. The zeros give no size, so 3
        // x 2 comes from the header.
        ASSERT_EQ(t.ReadFile(Write("a.BMP", Bmp(3, 2, 24, topDown)).c_str(), 0, 0, 0), 1) << messages.Last();
        EXPECT_EQ(t.rowSize, 12);
        EXPECT_EQ(t.width, 3);
        EXPECT_EQ(t.height, 2);
        // Bottom row first; red, green, blue after the swap.
        const unsigned char* p = t.pixels + 0 * t.rowSize + 2 * 3;
        EXPECT_EQ(p[0], 200);
        EXPECT_EQ(p[1], 1);  // the picture's bottom row is y = 1
        EXPECT_EQ(p[2], 2);
        EXPECT_EQ(t.pixels[t.rowSize + 1], 0);  // next row up: y = 0
    }
}

TEST_F(TextureTest, FilesTheTextureCannotTakeAreRefusedWithTheirMessage)
{
    // An empty message stands for the one that names the file's path, which is put together in the
    // loop once the path is known.
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"deep.bmp", Bmp(2, 2, 32, false), "Texture file must have 24 bits depth"},
        {"grey.bmp", Bmp(4, 2, 8, false), "Texture file must have 24 bits depth"},
        {"short.bmp", "BM12", "Error during reading file header"},
        {"other.bmp", std::string(54, 'x'), "Invalid BMP file"},
        {"cut.bmp", Bmp(3, 2, 24, false).substr(0, 60), "Error during reading image"},
        {"picture.png", "\x89PNG", ""},
        {"cut.raw", "abc", "Error during reading image"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        CTexture t;
        // The RAW case needs the size passed in, as its file has no header: 2 x 2 x 3 = 12 bytes
        // are wanted and 3 are there.
        EXPECT_EQ(t.ReadFile(path.c_str(), 2, 2, 24), 0) << c.name;
        const std::string expected =
            c.message.empty() ? "CTexture::ReadFile : invalid file redirection : " + path + "\n" : c.message;
        EXPECT_EQ(messages.Last(), expected) << c.name;
        EXPECT_EQ(t.pixels, nullptr) << c.name;
    }
    CTexture missing;
    EXPECT_EQ(missing.ReadFile(folder.File("none.bmp").c_str(), 0, 0, 0), 0);
    EXPECT_EQ(messages.Last(), "Unable to open file for reading");
}

TEST_F(TextureTest, RawAndJpegFilesAndPowerOfTwoSizes)
{
    std::string raw;
    // Byte i holds i, so a value read back tells its place in the file.
    for (int i = 0; i < 3 * 2 * 3; ++i)
        raw.push_back(char(i));
    CTexture r;
    ASSERT_EQ(r.ReadFile(Write("p.raw", raw).c_str(), 3, 2, 24), 1);
    EXPECT_EQ(r.rowSize, 12);
    EXPECT_EQ(r.pixels[9 - 1], 8);  // no row padding in the file
    EXPECT_EQ(r.sourceByteCount, 0u);

    // A 300 x 200 JPEG becomes a 256 x 128 texture.
    std::vector<unsigned char> rgb(300 * 200 * 3, 90);
    const std::string jpg = folder.File("p.jpg");
    ASSERT_EQ(WriteJpegFile(jpg.c_str(), rgb.data(), 300, 200, 1, 90), 1);
    CTexture j;
    ASSERT_EQ(j.ReadFile(jpg.c_str(), 0, 0, 0), 1) << messages.Last();
    // Each side goes down to a power of two by itself, 300 to 256 and 200 to 128, while the source
    // size stays as it was.
    EXPECT_EQ(j.width, 256);
    EXPECT_EQ(j.height, 128);
    EXPECT_EQ(j.sourceWidth, 300);
    EXPECT_EQ(j.sourceHeight, 200);
    EXPECT_EQ(j.sourceByteCount, std::filesystem::file_size(jpg)) << "the file's own bytes are kept";
    // One even colour survives the scaling unchanged; the tolerance is for JPEG's loss.
    EXPECT_NEAR(j.pixels[3 * 1000], 90, 3);
}

// A texture of a document's picture keeps the picture's file bytes, and its record reads
// back into the same pixels; a record whose bytes do not decode is a failed read.
TEST_F(TextureTest, ARecordKeepsTheDocumentPictureAndRefusesOneThatDoesNotDecode)
{
    std::vector<unsigned char> rgb(40 * 20 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (i % 3 == 2) ? 220 : 20;
    std::vector<unsigned char> jpeg = WriteJpegMemory(rgb.data(), 40, 20, 1, 90);
    ASSERT_FALSE(jpeg.empty());
    CImageFile image;
    image.SetCompressedData(jpeg.data(), uint32_t(jpeg.size()));
    image.SetName("blue.jpg");
    CSceneGraph scene;
    CTexture* t = scene.GetTextureForImage(&image);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(scene.GetTextureForImage(&image), t);  // found again by its file name
    EXPECT_EQ(t->width, 32);
    EXPECT_EQ(t->height, 16);
    EXPECT_EQ(t->sourceByteCount, jpeg.size());

    CGenFileMem out;
    ASSERT_EQ(t->SaveFileRAW(out), 1);
    out.SeekBeg(0);
    unsigned char tag = 0;
    // The tag is taken off first because ReadRecord starts behind it, as the records made by hand
    // below show.
    out >> tag;
    EXPECT_EQ(tag, kTextureRecordTag);
    CTexture back;
    ASSERT_EQ(back.ReadRecord(out), 1) << messages.Last();
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.sourceWidth, 40);
    // 32 pixels take 96 bytes, a multiple of 4, so the rows have no padding and this length covers
    // the whole picture.
    EXPECT_EQ(std::memcmp(back.pixels, t->pixels, 32 * 16 * 3), 0);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {{"no bytes", {}}, {"not a JPEG", {1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Case& c : cases) {
        // A record without its tag: width, height, the count of JPEG bytes, then the bytes.
        CGenFileMem rec;
        int w = 8, h = 8;
        unsigned n = unsigned(c.bytes.size());
        rec.WriteBytes(&w, 4);
        rec.WriteBytes(&h, 4);
        rec.WriteBytes(&n, 4);
        // An empty vector may give a null pointer, so nothing is written for it.
        if (n)
            rec.WriteBytes(c.bytes.data(), n);
        rec.SeekBeg(0);
        CTexture bad;
        EXPECT_EQ(bad.ReadRecord(rec), 0) << c.name;
        EXPECT_EQ(bad.pixels, nullptr);
        EXPECT_EQ(messages.Last(), "Error during reading image");
    }
    CTexture empty;
    CGenFileMem none;
    EXPECT_EQ(empty.SaveFileRAW(none), 0);
    EXPECT_EQ(messages.Last(), "CTexture::SaveFileRAW : invalid image");
}

}  // namespace

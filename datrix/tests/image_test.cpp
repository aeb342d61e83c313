// Pictures: JPEG reading and writing, power-of-two rescaling, the picture record and
// the document's picture list.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GeomTestUtil.h"
#include "StreamTestUtil.h"
#include "datrix/AllData.h"
#include "datrix/ImageFile.h"
#include "platform/testing/SaveFaults.h"

namespace {

// A smooth picture (JPEG keeps it close): red across, green down, blue constant.
std::vector<unsigned char> Gradient(int w, int h)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<unsigned char>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 128;
        }
    return rgb;
}

std::vector<unsigned char> Jpeg(int w, int h, int colour = 1)
{
    std::vector<unsigned char> rgb = Gradient(w, h);
    return WriteJpegMemory(rgb.data(), w, h, colour, 90);
}

// A picture of w x h pixels whose pixel i holds (i, i >> 8, 7): every pixel differs.
CImageFile Numbered(int w, int h)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int i = 0; i < w * h; ++i) {
        rgb[3 * i] = static_cast<unsigned char>(i);
        rgb[3 * i + 1] = static_cast<unsigned char>(i >> 8);
        rgb[3 * i + 2] = 7;
    }
    CImageFile p;
    EXPECT_EQ(p.SetRGBData(rgb.data(), w, h), 1);
    return p;
}

int PixelNumber(const unsigned char* p) { return p[0] | (p[1] << 8); }

}  // namespace

TEST(ImageJpeg, ColourAndGreyRoundTripThroughFileAndMemory)
{
    TempDir dir;
    const std::vector<unsigned char> rgb = Gradient(24, 16);
    for (int colour : {1, 0}) {
        SCOPED_TRACE(colour);
        const std::string path = dir.File(colour ? "c.jpg" : "g.jpg");
        ASSERT_EQ(WriteJpegFile(path.c_str(), rgb.data(), 24, 16, colour, 95), 1);
        int w = 0, h = 0;
        std::vector<unsigned char> back = ReadJpegFile(path.c_str(), w, h);
        ASSERT_EQ(back.size(), rgb.size());
        EXPECT_EQ(w, 24);
        EXPECT_EQ(h, 16);
        const Bytes file = ReadAll(path);
        int mw = 0, mh = 0;
        EXPECT_EQ(ReadJpegMemory(file.data(), file.size(), mw, mh), back);
        for (size_t i = 0; i < rgb.size(); i += 3) {
            if (colour) {
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(back[i + c], rgb[i + c], 12) << i;
            } else {
                // A grey file reads as three equal bytes of the weighted sum.
                EXPECT_EQ(back[i], back[i + 1]);
                EXPECT_EQ(back[i], back[i + 2]);
                const int grey = static_cast<int>(0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2]);
                EXPECT_NEAR(back[i], grey, 8) << i;
            }
        }
    }
    // Quality is kept in range rather than refused.
    EXPECT_FALSE(WriteJpegMemory(rgb.data(), 24, 16, 1, 0).empty());
    EXPECT_FALSE(WriteJpegMemory(rgb.data(), 24, 16, 1, 500).empty());
    EXPECT_TRUE(WriteJpegMemory(nullptr, 24, 16, 1, 75).empty());
    EXPECT_EQ(WriteJpegFile(dir.File("x.jpg").c_str(), rgb.data(), 0, 16, 1, 75), 0);
}

// A picture that cannot be written whole keeps the old file and leaves no temporary
// file; a temporary file a killed writer left goes with the next save of the picture.
TEST(ImageJpeg, FailedOrKilledSavesLeaveNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.File("p.jpg");
    const Bytes old = {1, 2, 3};
    WriteAll(path, old);
    const std::vector<unsigned char> rgb = Gradient(24, 16);
    {
        platform::testing::FileSizeLimit full(16);
        EXPECT_EQ(WriteJpegFile(path.c_str(), rgb.data(), 24, 16, 1, 95), 0);
    }
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(platform::testing::FolderEntries(dir.Path()), std::vector<std::string>{"p.jpg"});

    platform::testing::SaveInChild killed(path);
    ASSERT_TRUE(killed.Kill());
    ASSERT_TRUE(std::filesystem::exists(killed.TempPath()));
    EXPECT_EQ(WriteJpegFile(path.c_str(), rgb.data(), 24, 16, 1, 95), 1);
    EXPECT_EQ(platform::testing::FolderEntries(dir.Path()), std::vector<std::string>{"p.jpg"});
}

TEST(ImageJpeg, CorruptStreamsFailTheCallAndTheProgramGoesOn)
{
    const std::vector<unsigned char> good = Jpeg(32, 32);
    const std::vector<unsigned char> head(good.begin(), good.begin() + 2);
    std::vector<unsigned char> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<unsigned char> garbage(200, 0x5A);
    std::vector<unsigned char> badMarker = good;
    badMarker[3] ^= 0xFF;  // the first segment's marker
    // A frame of 4000 x 4000 over the 32 x 32 picture's data, which ends at the closing
    // marker: no grey picture of 16 megapixels.
    std::vector<unsigned char> claimsMore = good;
    for (size_t i = 0; i + 9 < claimsMore.size(); ++i)
        if (claimsMore[i] == 0xFF && claimsMore[i + 1] == 0xC0) {
            claimsMore[i + 5] = claimsMore[i + 7] = 4000 >> 8;
            claimsMore[i + 6] = claimsMore[i + 8] = 4000 & 0xFF;
            break;
        }
    for (const auto& bytes : {head, truncated, garbage, badMarker, claimsMore}) {
        int w = -1, h = -1;
        EXPECT_TRUE(ReadJpegMemory(bytes.data(), bytes.size(), w, h).empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_FALSE(GetJpegError().empty());
        CImageFile p;
        p.SetCompressedData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(p.Extract(), 0);
        EXPECT_EQ(p.GetData(), nullptr);
    }
    int w = 0, h = 0;
    EXPECT_TRUE(ReadJpegMemory(nullptr, 0, w, h).empty());
    EXPECT_TRUE(ReadJpegFile("/nonexistent/picture.jpg", w, h).empty());
    // After all that, a good stream still decodes.
    EXPECT_EQ(ReadJpegMemory(good.data(), good.size(), w, h).size(), 32u * 32u * 3u);
}

TEST(ImageJpeg, PicturesAboveThePixelLimitAreRefusedBeforeDecoding)
{
    const std::vector<unsigned char> big = Jpeg(64, 64);
    const long long old = GetJpegPixelLimit();
    SetJpegPixelLimit(64 * 63);
    int w = 0, h = 0;
    EXPECT_TRUE(ReadJpegMemory(big.data(), big.size(), w, h).empty());
    SetJpegPixelLimit(old);
    EXPECT_FALSE(ReadJpegMemory(big.data(), big.size(), w, h).empty());
}

TEST(ImageJpeg, FlipRowsExchangesMirroredRows)
{
    unsigned char rows[] = {1, 1, 2, 2, 3, 3};
    EXPECT_EQ(FlipRows(rows, 2, 3), 1);
    EXPECT_EQ(std::vector<unsigned char>(rows, rows + 6), (std::vector<unsigned char>{3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(FlipRows(rows, 2, 0), 1);
    EXPECT_EQ(FlipRows(rows, 2, -1), 1);
    EXPECT_EQ(std::vector<unsigned char>(rows, rows + 6), (std::vector<unsigned char>{3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(FlipRows(nullptr, 2, 3), 0);
}

TEST(ImageFile, PowerOfTwoSizesPickTheNearerSize)
{
    EXPECT_EQ(CImageFile::HigherPowerOfTwo(1), 2);
    EXPECT_EQ(CImageFile::HigherPowerOfTwo(300), 512);
    EXPECT_EQ(CImageFile::HigherPowerOfTwo(0), 0);
    EXPECT_EQ(CImageFile::LowerPowerOfTwo(300), 256);
    EXPECT_EQ(CImageFile::LowerPowerOfTwo(1), 1);
    EXPECT_EQ(CImageFile::LowerPowerOfTwo(-3), -3);
    // width, height -> result, new width, new height
    const std::tuple<int, int, int, int, int> cases[] = {
        {256, 300, 1, 256, 256}, {256, 400, 1, 256, 512}, {300, 300, 1, 256, 256},
        {512, 512, 0, 512, 512}, {1, 1, 1, 1, 1},         {3, 2, 1, 2, 2},
    };
    for (auto [w, h, result, nw, nh] : cases) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        CImageFile p = Numbered(w, h);
        int rw = 0, rh = 0;
        EXPECT_EQ(p.SetPowerOf2(rw, rh), result);
        EXPECT_EQ(rw, nw);
        EXPECT_EQ(rh, nh);
    }
}

TEST(ImageFile, ScaleFillsEveryPixelFromInsideThePictureOnce)
{
    // old width, old height, new width, new height: enlarging, keeping and reducing
    // each axis in every combination.
    const int cases[][4] = {{4, 3, 8, 6}, {4, 3, 4, 3}, {4, 3, 2, 2}, {3, 5, 6, 2},
                            {5, 2, 2, 7}, {7, 7, 7, 3}, {1, 1, 2, 2}, {6, 4, 6, 9}};
    for (const auto& c : cases) {
        const int w = c[0], h = c[1], nw = c[2], nh = c[3];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + "->" + std::to_string(nw) + "x" +
                     std::to_string(nh));
        CImageFile p = Numbered(w, h);
        ASSERT_EQ(p.Scale(nw, nh), 1);
        EXPECT_EQ(p.GetWidth(), nw);
        EXPECT_EQ(p.GetHeight(), nh);
        EXPECT_EQ(p.GetRGBSize(), static_cast<uint32_t>(nw * nh * 3));
        const unsigned char* d = p.GetData();
        int prevCol = -1;
        for (int y = 0; y < nh; ++y) {
            for (int x = 0; x < nw; ++x) {
                const unsigned char* px = d + (static_cast<size_t>(y) * nw + x) * 3;
                ASSERT_EQ(px[2], 7);  // a real source pixel, not an unfilled one
                const int n = PixelNumber(px);
                const int sx = n % w, sy = n / w;
                ASSERT_LT(sy, h);
                if (y == 0) {
                    EXPECT_GE(sx, prevCol);  // columns never step back
                    prevCol = sx;
                }
                // The last column and row come from the picture's last ones; an
                // axis that is not reduced starts at its first.
                if (x == nw - 1) {
                    EXPECT_EQ(sx, w - 1);
                }
                if (y == nh - 1) {
                    EXPECT_EQ(sy, h - 1);
                }
                if (x == 0 && nw >= w) {
                    EXPECT_EQ(sx, 0);
                }
                if (y == 0 && nh >= h) {
                    EXPECT_EQ(sy, 0);
                }
            }
        }
        // The same scale applies once only.
        EXPECT_EQ(p.Scale(nw * 2, nh * 2), 0);
        EXPECT_EQ(p.IsScaled(), 1);
    }
    // Keeping both axes copies the picture as it is.
    CImageFile same = Numbered(5, 3);
    std::vector<unsigned char> before(same.GetData(), same.GetData() + same.GetRGBSize());
    ASSERT_EQ(same.Scale(5, 3), 1);
    EXPECT_EQ(std::vector<unsigned char>(same.GetData(), same.GetData() + same.GetRGBSize()), before);
    CImageFile empty;
    EXPECT_EQ(empty.Scale(4, 4), 0);
}

TEST(ImageFile, DiskDataIsReadOnceAndServesWhenTheFileIsGone)
{
    TempDir dir;
    const std::string path = dir.File("fabric.jpg");
    WriteAll(path, Jpeg(40, 20));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    CImageFile p;
    ASSERT_EQ(p.LoadDiskData(path.c_str()), 1);
    EXPECT_EQ(p.GetCompressedSize(), static_cast<uint32_t>(st.st_size));
    EXPECT_EQ(p.GetWidth(), 40);
    EXPECT_EQ(p.GetHeight(), 20);
    EXPECT_EQ(std::string(p.GetName()), path);
    EXPECT_EQ(p.GetStatus().modifyTime, static_cast<int32_t>(st.st_mtime));

    // A newer file replaces the picture's bytes; an older one does not.
    WriteAll(path, Jpeg(8, 8));
    utimbuf older{st.st_atime, st.st_mtime - 100};
    ASSERT_EQ(utime(path.c_str(), &older), 0);
    ASSERT_EQ(p.LoadDiskData(path.c_str()), 1);
    EXPECT_EQ(p.GetWidth(), 40);
    utimbuf newer{st.st_atime, st.st_mtime + 100};
    ASSERT_EQ(utime(path.c_str(), &newer), 0);
    ASSERT_EQ(p.LoadDiskData(path.c_str()), 1);
    EXPECT_EQ(p.GetWidth(), 8);

    std::remove(path.c_str());
    EXPECT_EQ(p.LoadDiskData(path.c_str()), 1);  // the document's copy serves
    CImageFile none;
    EXPECT_EQ(none.LoadDiskData(path.c_str()), 0);

    // A file that is not a JPEG is refused and leaves the picture alone.
    const std::string text = dir.File("notes.jpg");
    WriteAll(text, Bytes{'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(p.LoadDiskData(text.c_str()), 0);
    EXPECT_EQ(p.GetWidth(), 8);
    WriteAll(text, Bytes{});
    EXPECT_EQ(none.LoadDiskData(text.c_str()), 0);
}

TEST(ImageFile, LoadImageMyAndRGBToJpegKeepThePictureUpright)
{
    TempDir dir;
    // Top half red, bottom half blue in the file.
    const int w = 16, h = 16;
    std::vector<unsigned char> rgb(w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(y * w + x) * 3];
            p[0] = y < h / 2 ? 255 : 0;
            p[2] = y < h / 2 ? 0 : 255;
        }
    const std::string path = dir.File("upright.jpg");
    ASSERT_EQ(WriteJpegFile(path.c_str(), rgb.data(), w, h, 1, 95), 1);
    CImageFile p;
    ASSERT_EQ(p.LoadImageMy(path.c_str()), 1);
    EXPECT_EQ(p.GetCompressedSize(), 0u);  // the bytes are not kept
    // Bottom row first in memory: row 0 is blue.
    EXPECT_GT(p.GetData()[2], 200);
    EXPECT_LT(p.GetData()[0], 50);
    const std::string out = dir.File("again.jpg");
    ASSERT_EQ(p.RGBToJpeg(out.c_str()), 1);
    EXPECT_GT(p.GetData()[2], 200);  // the block is left as it was
    int rw = 0, rh = 0;
    std::vector<unsigned char> back = ReadJpegFile(out.c_str(), rw, rh);
    ASSERT_EQ(back.size(), rgb.size());
    EXPECT_GT(back[0], 200);  // the file's top row is red again
    EXPECT_LT(back[2], 50);
    EXPECT_EQ(p.LoadImageMy(dir.File("missing.jpg").c_str()), 0);
    CImageFile empty;
    EXPECT_EQ(empty.RGBToJpeg(out.c_str()), 0);
}

TEST(ImageFile, CopyFromASourceTakesTheBlockAndClearsTheTimes)
{
    const std::vector<unsigned char> jpeg = Jpeg(10, 6);
    CImageFile src;
    src.SetCompressedData(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    ASSERT_EQ(src.Extract(), 1);
    src.SetID(321);
    src.SetIndex(4);
    src.SetReserved(9);
    src.SetName("a.jpg");
    src.Status().modifyTime = 1000;
    src.Status().accessTime = 1001;
    src.Status().createTime = 1002;
    src.Status().size = 77;
    CImageFile copy(&src);
    EXPECT_EQ(copy.GetCompressedSize(), src.GetCompressedSize());
    EXPECT_NE(copy.GetCompressedData(), src.GetCompressedData());
    EXPECT_EQ(copy.GetID(), 321);
    EXPECT_EQ(copy.GetIndex(), 4);
    EXPECT_EQ(copy.GetReserved(), 9);
    EXPECT_EQ(copy.GetWidth(), 10);
    EXPECT_EQ(copy.GetStatus().size, 77);
    EXPECT_EQ(copy.GetStatus().modifyTime, 0);
    EXPECT_EQ(copy.GetStatus().accessTime, 0);
    EXPECT_EQ(copy.HasRGB(), 0);  // decoded again on demand
    ASSERT_NE(copy.GetData(), nullptr);
    // A source without a compressed block gives an empty picture.
    CImageFile bare = Numbered(2, 2);
    bare.SetID(5);
    CImageFile fromBare(&bare);
    EXPECT_EQ(fromBare.GetID(), -1);
    EXPECT_EQ(fromBare.GetData(), nullptr);
    // Value copies own their buffers.
    auto owned = std::make_unique<CImageFile>(src);
    CImageFile value = *owned;
    owned.reset();
    EXPECT_EQ(value.GetCompressedSize(), static_cast<uint32_t>(jpeg.size()));
    EXPECT_NE(value.GetData(), nullptr);
}

TEST(ImageFile, RecordRoundTripsAndRejectsDamage)
{
    const std::vector<unsigned char> jpeg = Jpeg(6, 6);
    CImageFile p;
    p.SetCompressedData(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
    p.SetName("cloth.jpg");
    p.SetID(222);
    p.Status().accessTime = 11;
    p.Status().createTime = 22;
    p.Status().modifyTime = 33;
    const Bytes rec = Written(false, [&](CGenFile& f) { p.Store(f); });
    const Bytes expected =
        Cat({I32(400), Str("cloth.jpg"), I32(222), I32(static_cast<int32_t>(jpeg.size())),
             Bytes(jpeg.begin(), jpeg.end()), I32(411), I32(11), I32(22), I32(33), I32(999)});
    EXPECT_EQ(rec, expected);

    ReadStream in(false, Bytes(rec.begin() + 4, rec.end()));
    CImageFile back;
    back.Load(in.f());
    EXPECT_EQ(std::string(back.GetName()), "cloth.jpg");
    EXPECT_EQ(back.GetID(), 222);
    EXPECT_EQ(back.GetStatus().createTime, 22);
    EXPECT_EQ(back.GetStatus().modifyTime, 33);
    EXPECT_EQ(back.GetCompressedSize(), jpeg.size());
    EXPECT_EQ(back.GetWidth(), 0);  // decoded on demand
    ASSERT_NE(back.GetData(), nullptr);
    EXPECT_EQ(back.GetWidth(), 6);
    EXPECT_EQ(in.Left(), 0u);

    // Another tag after the block, a size beyond the stream, and a cut-off record.
    const Bytes badTag = Cat({Str("x"), I32(1), I32(0), I32(412), I32(999)});
    const Bytes tooLong = Cat({Str("x"), I32(1), I32(1000), I32(999)});
    const Bytes cut = Cat({Str("x"), I32(1), I32(0), I32(411), I32(5)});
    for (const Bytes& body : {badTag, tooLong, cut}) {
        ReadStream bad(false, body);
        CImageFile q;
        EXPECT_EQ(ErrorText([&] { q.Load(bad.f()); }), "Image File Read Error");
    }
    // Several 411 blocks: the last one holds.
    ReadStream twice(false, Cat({Str("x"), I32(1), I32(0), I32(411), I32(1), I32(2), I32(3), I32(411), I32(4),
                                 I32(5), I32(6), I32(999)}));
    CImageFile q;
    q.Load(twice.f());
    EXPECT_EQ(q.GetStatus().modifyTime, 6);
}

TEST(ImageArray, AddImageKeysByNameAndMapsNewPictures)
{
    TempDir dir;
    const std::string a = dir.File("a.jpg");
    WriteAll(a, Jpeg(8, 4));
    CAllData doc;
    CImageArray& images = *doc.GetImageArray();
    CGenString missing(dir.File("missing.jpg").c_str());
    EXPECT_EQ(images.AddImage(missing), -1);
    EXPECT_EQ(images.GetSize(), 0);

    CGenString name(a.c_str());
    const int id = images.AddImage(name);
    ASSERT_GT(id, 100);
    EXPECT_EQ(images.AddImage(name), id);
    EXPECT_EQ(images.GetSize(), 1);
    EXPECT_EQ(doc.GetQRObjectById(id), images.GetAt(0));
    EXPECT_EQ(images.GetAt(0)->GetIndex(), 0);

    // A source picture of a known name takes the id of the one kept here.
    CImageFile other;
    other.SetName(name);
    other.SetID(5000);
    EXPECT_EQ(images.AddImage(missing, &other), id);
    EXPECT_EQ(other.GetID(), id);
    // A new one whose id the document has taken gets a fresh id, and so does its source.
    CImageFile taken;
    taken.SetName(CGenString(dir.File("missing-too.jpg").c_str()));
    const std::vector<unsigned char> bytes = Jpeg(4, 4);
    taken.SetCompressedData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    taken.SetID(id);
    const int fresh = images.AddImage(missing, &taken);
    EXPECT_NE(fresh, id);
    EXPECT_EQ(taken.GetID(), fresh);
    EXPECT_EQ(images.Remove(images.FindByName(taken.GetName())), 1);

    // Merging brings in the other list's pictures by their own names.
    CImageArray more;
    const std::string b = dir.File("b.jpg");
    WriteAll(b, Jpeg(4, 4));
    CGenString bname(b.c_str());
    more.AddImage(bname);
    more.AddImage(name);
    images.Merge(more);
    EXPECT_EQ(images.GetSize(), 2);
    EXPECT_EQ(images.GetImageIndex(images.FindByName(bname)), 1);

    // A deep copy outlives its source.
    auto copy = std::make_unique<CImageArray>(images);
    ASSERT_EQ(copy->GetSize(), 2);
    EXPECT_NE(copy->GetAt(0), images.GetAt(0));

    CImageFile* first = images.GetAt(0);
    EXPECT_EQ(images.Remove(first), 1);
    EXPECT_EQ(doc.GetQRObjectById(id), nullptr);
    EXPECT_EQ(images.GetSize(), 1);
    EXPECT_EQ(images.GetAt(0)->GetIndex(), 0);
    EXPECT_EQ(images.Remove(copy->GetAt(0)), 0);
    EXPECT_NE(copy->GetAt(1)->GetData(), nullptr);
}

TEST(ImageArray, RecordRoundTripsAndScalesToPowersOfTwo)
{
    CImageArray images;
    for (auto [w, h] : {std::pair{30, 20}, std::pair{16, 8}}) {
        auto* p = new CImageFile;
        const std::vector<unsigned char> jpeg = Jpeg(w, h);
        p->SetCompressedData(jpeg.data(), static_cast<uint32_t>(jpeg.size()));
        p->SetName(("p" + std::to_string(w)).c_str());
        images.Add(p);
    }
    const Bytes rec = Written(false, [&](CGenFile& f) { f << images; });
    EXPECT_EQ(Bytes(rec.begin(), rec.begin() + 10), Cat({I32(410), I32(999), I16(2)}));
    ReadStream in(false, rec);
    CImageArray back;
    in.f() >> back;
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(std::string(back.GetAt(1)->GetName()), "p16");
    EXPECT_EQ(back.GetAt(1)->GetIndex(), 1);
    EXPECT_EQ(back.ScaleImagesP2(), 1);
    EXPECT_EQ(back.GetAt(0)->GetWidth(), 32);
    EXPECT_EQ(back.GetAt(0)->GetHeight(), 32);
    EXPECT_EQ(back.GetAt(1)->IsScaled(), 0);  // already powers of two
    EXPECT_EQ(back.ScaleImagesP2(), 0);

    ReadStream bad(false, Cat({I32(410), I32(998), I16(0), I32(999)}));
    EXPECT_EQ(ErrorText([&] { bad.f() >> back; }), "Image Array read error");
    ReadStream wrongType(
        false, Cat({I32(410), I32(999), I16(1), I32(401), Str(""), I32(1), I32(0), I32(999), I32(999)}));
    EXPECT_EQ(ErrorText([&] { wrongType.f() >> back; }), "Image File Read Error");
}

/*
 * Keeps a picture in two forms: the JPEG bytes, which are what the stream carries, and an RGB
 * block of three bytes a pixel, bottom row first, made from them on demand. LoadDiskData fills
 * both from a file, while Load restores only the bytes and leaves width and height zero until
 * GetData decodes through Extract and TakeRGB. Scale replaces the RGB block alone, so a resized
 * picture is still stored with its old bytes.
 */
#include "datrix/ImageFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "datrix/GenFile.h"

const char* const kImageFileReadError = "Image File Read Error";
const char* const kImageArrayReadError = "Image Array read error";

namespace {

int32_t Seconds32(time_t t) { return static_cast<int32_t>(t); }

// The whole file, or nothing.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and out stays untouched on an error.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok)
        out = std::move(data);
    return ok;
}

}  // namespace

CImageFile::CImageFile(CImageFile* source)
{
    // A source without compressed bytes gives an empty picture. The decoded block is not copied;
    // GetData makes it again from the bytes.
    if (!source || source->m_compressed.empty())
        return;
    m_compressed = source->m_compressed;
    m_width = source->m_width;
    m_height = source->m_height;
    m_id = source->m_id;
    m_index = source->m_index;
    m_reserved = source->m_reserved;
    m_name = source->m_name;
    m_status = source->m_status;
    // With the times at zero the copy counts as older than a file with a later time, so
    // LoadDiskData reads that file again instead of keeping the copied bytes.
    m_status.accessTime = m_status.modifyTime = m_status.createTime = 0;
}

unsigned char* CImageFile::Allocate(unsigned size) { return new unsigned char[size ? size : 1]; }

int CImageFile::Free(unsigned char*& buffer)
{
    delete[] buffer;
    buffer = nullptr;
    return 1;
}

void CImageFile::Clear()
{
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<unsigned char>().swap(m_rgb);
    std::vector<unsigned char>().swap(m_compressed);
}

int CImageFile::StatFile(const char* path, CImageFileStatus& out)
{
    struct stat st;
    // Directories and devices are refused too, and out is written only on success.
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    out.size = static_cast<int64_t>(st.st_size);
    out.accessTime = Seconds32(st.st_atime);
    out.modifyTime = Seconds32(st.st_mtime);
    out.createTime = Seconds32(st.st_ctime);
    return 1;
}

int CImageFile::TakeRGB(std::vector<unsigned char>&& rgb, int w, int h)
{
    // An empty block is how a failed decode arrives; the picture then keeps its pixels and size.
    if (rgb.empty())
        return 0;
    FlipRows(rgb.data(), w * 3, h);
    m_rgb = std::move(rgb);
    m_width = w;
    m_height = h;
    m_scaled = 0;
    return 1;
}

int CImageFile::LoadImageMy(const char* path)
{
    int w = 0, h = 0;
    std::vector<unsigned char> rgb = ReadJpegFile(path, w, h);
    if (rgb.empty())
        return 0;
    TakeRGB(std::move(rgb), w, h);
    m_name = path;
    StatFile(path, m_status);
    return 1;
}

// Returns 1 when the picture has usable bytes afterwards. A missing or unreadable file falls back
// on the bytes already held, but an empty or undecodable one returns 0 even when there are some.
int CImageFile::LoadDiskData(CGenString path)
{
    const char* p = path;
    CImageFileStatus st;
    if (!p || !StatFile(p, st))
        return m_compressed.empty() ? 0 : 1;  // the document's copy serves
    if (st.size == 0)
        return 0;
    // Held time 1000 against 1000 on disk keeps the bytes; 1001 on disk, or another name, reads
    // the file.
    if (!m_compressed.empty() && m_name == path && m_status.modifyTime >= st.modifyTime)
        return 1;
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(p, bytes))
        return m_compressed.empty() ? 0 : 1;
    if (bytes.empty() || bytes.size() > UINT32_MAX)
        return 0;
    // A file that is not a readable JPEG leaves the picture as it was.
    int w = 0, h = 0;
    std::vector<unsigned char> rgb = ReadJpegMemory(bytes.data(), bytes.size(), w, h);
    if (rgb.empty())
        return 0;
    m_compressed = std::move(bytes);
    TakeRGB(std::move(rgb), w, h);
    m_name = path;
    m_status = st;
    return 1;
}

int CImageFile::Extract()
{
    if (m_compressed.empty())
        return 0;
    if (!m_rgb.empty())
        return 1;
    int w = 0, h = 0;
    std::vector<unsigned char> rgb = ReadJpegMemory(m_compressed.data(), m_compressed.size(), w, h);
    return TakeRGB(std::move(rgb), w, h);
}

unsigned char* CImageFile::GetData()
{
    // The pixels are tested first because a block from SetRGBData or LoadImageMy may have no
    // compressed bytes, and Extract would then return 0. The pointer holds until the block is
    // replaced or cleared.
    if (m_rgb.empty() && !Extract())
        return nullptr;
    return m_rgb.data();
}

void CImageFile::SetCompressedData(const unsigned char* p, uint32_t n)
{
    // The old bytes are freed before the new ones are copied, so p must not point into this
    // picture's own data.
    Clear();
    if (p && n)
        m_compressed.assign(p, p + n);
    m_width = m_height = 0;
    m_scaled = 0;
}

int CImageFile::SetRGBData(const unsigned char* rgb, int w, int h)
{
    // The product is taken in long long because w * h may overflow an int. Rows are taken as they
    // come, without a flip.
    if (!rgb || w <= 0 || h <= 0 || static_cast<long long>(w) * h > GetJpegPixelLimit())
        return 0;
    m_rgb.assign(rgb, rgb + static_cast<size_t>(w) * h * 3);
    m_width = w;
    m_height = h;
    m_scaled = 0;
    return 1;
}

int CImageFile::RGBToJpeg(const char* path)
{
    if (m_rgb.empty())
        return 0;
    // The block is bottom row first; the file is upright.
    std::vector<unsigned char> upright = m_rgb;
    FlipRows(upright.data(), m_width * 3, m_height);
    return WriteJpegFile(path, upright.data(), m_width, m_height, 1, 75);
}

// The smallest power of two not below n, but at least 2: 1 gives 2, 5 gives 8, 8 gives 8. Doubling
// stops at 2^30, since the next step would overflow int.
int CImageFile::HigherPowerOfTwo(int n)
{
    if (n < 1)
        return n;
    int p = 2;
    while (p < n && p <= INT_MAX / 2)
        p *= 2;
    return p;
}

int CImageFile::LowerPowerOfTwo(int n)
{
    if (n < 1)
        return n;
    // For an exact power this is the one below it (8 gives 4), so SetPowerOf2 tests for that case
    // before calling.
    return HigherPowerOfTwo(n) / 2;
}

int CImageFile::SetPowerOf2(int& w, int& h)
{
    const int W = m_width, H = m_height;
    w = W;
    h = H;
    const int hw = HigherPowerOfTwo(W);
    const int lw = hw == W ? hw : LowerPowerOfTwo(W);
    const int hh = HigherPowerOfTwo(H);
    const int lh = hh == H ? hh : LowerPowerOfTwo(H);
    if (hw == W && hh == H)
        return 0;
    // Both sides move the same way, whichever changes the sum of the sides less; a tie shrinks.
    // For 300 x 250 growth is 212 + 6 = 218 and shrink is 44 + 122 = 166, so the result is 256 x
    // 128 although 250 is nearer 256.
    const long long growth = static_cast<long long>(hw - W) + (hh - H);
    const long long shrink = static_cast<long long>(W - lw) + (H - lh);
    if (growth >= shrink) {
        w = lw;
        h = lh;
    } else {
        w = hw;
        h = hh;
    }
    return 1;
}

namespace {

// Destination-to-source map of one axis by the integer error accumulator: enlarging
// repeats source positions, reducing lets the last source of each run win.
std::vector<int> AxisMap(int oldSize, int newSize)
{
    // From 2 to 4 the map is 0, 0, 1, 1; from 4 to 2 it is 1, 3. Equal sizes take the second
    // branch and map each position to itself. The tests against the last index keep s and d inside
    // their axes.
    std::vector<int> map(static_cast<size_t>(newSize), 0);
    long long acc = 0;
    if (newSize > oldSize) {
        int s = 0;
        for (int d = 0; d < newSize; ++d) {
            acc += oldSize;
            while (acc > newSize) {
                acc -= newSize;
                if (s < oldSize - 1)
                    ++s;
            }
            map[d] = s;
        }
    } else {
        int d = 0;
        for (int s = 0; s < oldSize; ++s) {
            acc += newSize;
            while (acc > oldSize) {
                acc -= oldSize;
                if (d < newSize - 1)
                    ++d;
            }
            map[d] = s;
        }
    }
    return map;
}

}  // namespace

int CImageFile::Scale(int newWidth, int newHeight)
{
    // A block is scaled once, until new pixels reset the flag. GetData must run before AxisMap, as
    // decoding sets m_width and m_height.
    if (m_scaled || !GetData())
        return 0;
    if (newWidth <= 0 || newHeight <= 0)
        return 0;
    // Rounding both sides up to a power of two at most doubles each, so a picture within the limit
    // stays within four times it.
    if (static_cast<long long>(newWidth) * newHeight > GetJpegPixelLimit() * 4)
        return 0;
    const std::vector<int> cols = AxisMap(m_width, newWidth);
    const std::vector<int> rows = AxisMap(m_height, newHeight);
    std::vector<unsigned char> out(static_cast<size_t>(newWidth) * newHeight * 3);
    for (int dy = 0; dy < newHeight; ++dy)
        for (int dx = 0; dx < newWidth; ++dx)
            CopyRGB(cols[dx], rows[dy], dx, dy, newWidth, out.data());
    // The old block and m_width serve CopyRGB as source and row length, so they change only after
    // the last pixel is copied.
    m_rgb = std::move(out);
    m_width = newWidth;
    m_height = newHeight;
    m_scaled = 1;
    return 1;
}

void CImageFile::CopyRGB(int sx, int sy, int dx, int dy, int destWidth, unsigned char* dest)
{
    const unsigned char* s = m_rgb.data() + (static_cast<size_t>(sy) * m_width + sx) * 3;
    unsigned char* d = dest + (static_cast<size_t>(dy) * destWidth + dx) * 3;
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Record: 400, name, id, compressed size, the bytes, then tagged blocks (411: access,
// creation and modification times) and 999.

int CImageFile::Store(CGenFile& f)
{
    // The type tag is written here but read by CImageArray::LoadItem, so Load starts at the name.
    f << OBJ_IMAGEFILE;
    f << m_name;
    f << m_id;
    f << GetCompressedSize();
    // One transfer through the stream's own writer, which records a failed write.
    if (!m_compressed.empty())
        f.WriteBytes(m_compressed.data(), GetCompressedSize());
    f << 411;
    f << m_status.accessTime;
    f << m_status.createTime;
    f << m_status.modifyTime;
    f << OBJ_END;
    return 0;
}

int CImageFile::Load(CGenFile& f)
{
    f >> m_name;
    f >> m_id;
    uint32_t n = 0;
    f >> n;
    // The count is checked before a buffer of that size is made.
    if (f.Failed() || !f.CountFits(n))
        ThrowStreamError(kImageFileReadError);
    Clear();
    m_width = m_height = 0;
    m_scaled = 0;
    if (n) {
        // The bytes go into a local buffer first, so a short read leaves the picture empty, not
        // half filled. They are not decoded here: a bad JPEG shows later, when GetData returns
        // null.
        std::vector<unsigned char> bytes(n);
        if (!f.ReadBytes(bytes.data(), n))
            ThrowStreamError(kImageFileReadError);
        m_compressed = std::move(bytes);
    }
    for (int tag; ReadBlockTag(f, tag, kImageFileReadError);) {
        if (tag != 411)
            ThrowStreamError(kImageFileReadError);
        // The order must match Store: access, creation, modification. A record without this block
        // leaves the times as they were.
        f >> m_status.accessTime >> m_status.createTime >> m_status.modifyTime;
    }
    return 0;
}

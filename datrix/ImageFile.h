#pragma once
// Pictures laid on pieces as fabric textures. A CImageFile keeps the JPEG file's
// bytes (so the document carries the picture with it) and decodes them on demand into
// RGB pixels, bottom row first, rescaled to power-of-two sizes for 3D textures.
// CImageArray is the document's list of pictures, keyed by file name.
//
// JPEG errors never end the program: the reader and writer return "no result" and
// release what they allocated. Decoding works from memory; a stream that ends early
// counts as corrupt, and a picture larger than GetJpegPixelLimit() is refused before
// its pixels are allocated.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datrix/GenString.h"
#include "datrix/PointrArray.h"
#include "datrix/QRObject.h"

class CGenFile;

// Text of the stream errors of the picture and picture-array records.
extern const char* const kImageFileReadError;   // "Image File Read Error"
extern const char* const kImageArrayReadError;  // "Image Array read error"

// The parts of a file's status that a picture uses (times in 32-bit seconds).
struct CImageFileStatus {
    int64_t size = 0;
    int32_t accessTime = 0;
    int32_t modifyTime = 0;
    int32_t createTime = 0;  // the status change time on this platform
};

class CImageFile : public CQRObject {
public:
    // With a source that holds a compressed block: a copy of that block, the size,
    // id, index, reserved value, name and status, with the three times cleared so the
    // next LoadDiskData reads the file again. The pixels are decoded again on demand.
    explicit CImageFile(CImageFile* source = nullptr);
    // Value copies duplicate both blocks: two pictures never share a buffer.
    CImageFile(const CImageFile&) = default;
    CImageFile& operator=(const CImageFile&) = default;
    ~CImageFile() override = default;

    ObjectType GetType() override { return OBJ_IMAGEFILE; }

    static unsigned char* Allocate(unsigned size);
    // Releases a buffer of Allocate (null is fine) and clears the pointer; 1.
    static int Free(unsigned char*& buffer);
    // Drops the pixels and the compressed block.
    void Clear();

    // Decodes the file at path (its bytes are not kept); 1, or 0 when it cannot be
    // opened or decoded (the picture is then unchanged).
    int LoadImageMy(const char* path);
    // Takes the file's bytes when the file is newer than what the picture holds;
    // works from the compressed block when the file is gone. 0 when there is neither
    // a readable JPEG file nor a compressed block.
    int LoadDiskData(CGenString path);
    // Decodes the compressed block (once); 0 without one or when it is not a JPEG.
    int Extract();
    // The pixels, decoding first; null when there is nothing to decode.
    unsigned char* GetData();
    // Writes the pixels as an upright colour JPEG of quality 75; 0 without pixels or
    // when the file cannot be written.
    int RGBToJpeg(const char* path);

    static int HigherPowerOfTwo(int n);
    static int LowerPowerOfTwo(int n);
    // The nearer power-of-two size (ties to the smaller); 0 when already powers of two.
    int SetPowerOf2(int& w, int& h);
    // Nearest-neighbour resampling; once only, 0 without pixels or after a scale.
    int Scale(int newWidth, int newHeight);
    void CopyRGB(int sx, int sy, int dx, int dy, int destWidth, unsigned char* dest);

    // The picture record (Load starts after the object type).
    int Store(CGenFile& f);
    int Load(CGenFile& f);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint32_t GetCompressedSize() const { return static_cast<uint32_t>(m_compressed.size()); }
    const unsigned char* GetCompressedData() const
    {
        return m_compressed.empty() ? nullptr : m_compressed.data();
    }
    // Takes a JPEG stream as the picture's compressed block (pixels dropped).
    void SetCompressedData(const unsigned char* p, uint32_t n);
    // Takes w x h pixels (rows bottom first) as the picture's pixels; the compressed
    // block stays. 0 for no data or a size outside the reader's limit.
    int SetRGBData(const unsigned char* rgb, int w, int h);
    uint32_t GetRGBSize() const { return static_cast<uint32_t>(m_rgb.size()); }
    int HasRGB() const { return m_rgb.empty() ? 0 : 1; }
    const CGenString& GetName() const { return m_name; }
    void SetName(const CGenString& name) { m_name = name; }
    const CImageFileStatus& GetStatus() const { return m_status; }
    CImageFileStatus& Status() { return m_status; }
    int GetIndex() const { return m_index; }
    void SetIndex(int i) { m_index = i; }
    int GetReserved() const { return m_reserved; }
    void SetReserved(int v) { m_reserved = v; }
    int IsScaled() const { return m_scaled; }

private:
    int TakeRGB(std::vector<unsigned char>&& rgb, int w, int h);
    static int StatFile(const char* path, CImageFileStatus& st);

    int m_width = 0;
    int m_height = 0;
    CGenString m_name;
    CImageFileStatus m_status;
    int m_index = -1;
    int m_reserved = -1;
    int m_scaled = 0;
    std::vector<unsigned char> m_rgb;         // rows bottom first; empty: not decoded
    std::vector<unsigned char> m_compressed;  // the JPEG stream; empty: none
};

class CImageArray : public CPointrArray {
public:
    CImageArray();
    // Deep: two arrays never share their pictures.
    CImageArray(const CImageArray& source) : CImageArray() { *this = source; }
    CImageArray& operator=(const CImageArray& source);
    ~CImageArray() override;

    ObjectType GetType() override { return OBJ_IMAGEARRAY; }
    void ResetItemIndex(int i) override;
    void LoadItem(int i, CGenFile& f) override;
    void StoreItem(int i, CGenFile& f) override;
    void StoreData(CGenFile& f) override;
    void LoadData(CGenFile& f) override;
    // Object type, empty name, id, size 0, end tag.
    int MinStoredItemSize() const override { return 17; }

    CImageFile* GetAt(int i) const { return static_cast<CImageFile*>(CPointrArray::GetAt(i)); }
    void DeleteAll();
    // Finds the picture of the key (name, or the source's name) or adds one read from
    // disk (a copy of source when given); its id, or -1 when nothing could be read.
    int AddImage(CGenString& name, CImageFile* source = nullptr);
    void Merge(CImageArray& other);
    int GetImageIndex(CImageFile* p) const;
    CImageFile* FindByName(const CGenString& name) const;
    int Remove(CImageFile* p);
    void SetAllIDs();
    void ResetIDs();
    int ScaleImagesP2();
};

// JPEG functions: RGB blocks are 3 bytes a pixel, rows as the file has them (top row
// first). An empty result means failure.
std::vector<unsigned char> ReadJpegFile(const char* path, int& width, int& height);
// Reads from an open file; the file stays open for the caller.
std::vector<unsigned char> ReadJpegStream(FILE* file, int& width, int& height);
std::vector<unsigned char> ReadJpegMemory(const unsigned char* data, size_t size, int& width, int& height);
// colour 0 writes a grey file (0.299 R + 0.587 G + 0.114 B, truncated); the quality is
// forced into 1..100. The file is written beside the target and renamed over it.
int WriteJpegFile(const char* path, const unsigned char* data, int width, int height, int colour,
                  int quality);
std::vector<unsigned char> WriteJpegMemory(const unsigned char* data, int width, int height, int colour,
                                           int quality);
// Exchanges row i with row rows - 1 - i; 0 for null data.
int FlipRows(unsigned char* data, int rowBytes, int rows);
// The library's message for the last failed JPEG call of this thread.
const std::string& GetJpegError();
// Largest picture (in pixels) the reader decodes.
long long GetJpegPixelLimit();
void SetJpegPixelLimit(long long pixels);

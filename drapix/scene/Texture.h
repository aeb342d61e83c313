#pragma once
// A texture of the drape scene: RGB pixels for OpenGL, read from BMP, RAW and JPEG
// files or taken from a document's picture, with the bytes of the picture's file kept
// so that a drape file can store the texture.

#include <atomic>
#include <cstdint>
#include <string>

#include "drapix/scene/Object3d.h"

class CImageFile;

constexpr unsigned char kTextureRecordTag = 12;

class CTexture : public CObject3d {
public:
    CTexture() { ++live; }
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;
    ~CTexture() override
    {
        Free();
        --live;
    }
    // How many textures there are now (in the code that counts them: a library built
    // with its own copy of this code counts its own).
    static int LiveCount() { return live.load(); }

    int ReadFile(const char* path, int width, int height, int bitsPerPixel);
    int ReadBMP(const char* path);
    int ReadRAW(const char* path, int width, int height, int bitsPerPixel);
    int ReadJPG(const char* path);
    int FromImage(CImageFile& image);
    // The record after its tag; 0 when it cannot be read or its picture does not decode.
    int ReadRecord(CGenFile& f);
    int SaveFileRAW(CGenFile& f);
    int Alloc(int w, int h, int bpp);
    void Free();
    void InitHeader();
    void UpdateRowSize() { rowSize = RowBytes(width, bitsPerPixel); }
    static int RowBytes(int w, int bpp);
    int IsValid() const;
    int SwapRB();

    unsigned char* pixels = nullptr;
    unsigned char* sourceBytes = nullptr;
    uint32_t sourceByteCount = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::string fileName;
    // The picture's file as an absolute path when it was read from a file a scene file
    // names (fileName is then the name as that file gives it); empty otherwise.
    std::string filePath;
    unsigned char header[40] = {};
    int rowSize = 0;
    unsigned textureName = 0;

private:
    static inline std::atomic<int> live{0};
    int TakeImagePixels(CImageFile& image);
};

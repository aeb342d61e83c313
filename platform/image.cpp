#include "platform/image.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/fileio.h"
#include "platform/image_codecs.h"

namespace platform {

namespace {

// A picture file larger than this is not read at all.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;

struct CodecList {
    std::mutex mutex;
    std::vector<std::unique_ptr<ImageCodec>> codecs;
};

CodecList& Codecs()
{
    static CodecList list;
    return list;
}

std::string LowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A decoder's answer is only taken when it is a whole picture.
bool Sound(const std::optional<Bitmap>& b)
{
    return b && !b->IsNull() && b->pixels.size() == size_t(b->width) * size_t(b->height);
}

}  // namespace

std::optional<Bitmap> LoadImageFile(const std::string& path)
{
    std::optional<std::string> data = ReadWholeFile(path, kMaxFileBytes);
    if (!data)
        return std::nullopt;
    return LoadImageMemory(std::span(reinterpret_cast<const uint8_t*>(data->data()), data->size()));
}

std::optional<Bitmap> LoadImageMemory(std::span<const uint8_t> bytes)
{
    using namespace imagecodec;
    try {
        std::optional<Bitmap> bmp;
        if (LooksLikeBmp(bytes))
            bmp = DecodeBmp(bytes);
        else if (LooksLikePng(bytes))
            bmp = DecodePng(bytes);
        else if (LooksLikeJpeg(bytes))
            bmp = DecodeJpeg(bytes);
        if (Sound(bmp))
            return bmp;

        // Codecs are never removed, so the pointers stay good without the lock;
        // a codec may then load pictures itself.
        std::vector<ImageCodec*> codecs;
        {
            CodecList& list = Codecs();
            std::lock_guard lock(list.mutex);
            for (const auto& codec : list.codecs)
                codecs.push_back(codec.get());
        }
        for (ImageCodec* codec : codecs) {
            try {
                bmp = codec->Decode(bytes);
                if (Sound(bmp))
                    return bmp;
            } catch (...) {
                // A failing codec is as good as one that does not know the format.
            }
        }
    } catch (...) {
        // Out of memory: no picture.
    }
    return std::nullopt;
}

bool SaveImageFile(const Bitmap& bmp, const std::string& path, int jpegQuality)
{
    using namespace imagecodec;
    const std::string ext = LowerExtension(path);
    try {
        std::optional<std::vector<uint8_t>> data;
        if (ext == ".png")
            data = EncodePng(bmp);
        else if (ext == ".jpg" || ext == ".jpeg")
            data = EncodeJpeg(bmp, jpegQuality);
        return data && WriteFileAtomically(
                           path, std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (...) {
        return false;
    }
}

void AddImageCodec(std::unique_ptr<ImageCodec> codec)
{
    if (!codec)
        return;
    CodecList& list = Codecs();
    std::lock_guard lock(list.mutex);
    list.codecs.push_back(std::move(codec));
}

std::optional<std::vector<uint8_t>> EncodePngImage(const Bitmap& bmp) { return imagecodec::EncodePng(bmp); }

}  // namespace platform

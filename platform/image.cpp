#include "platform/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/image_codecs.h"

namespace platform {

namespace {

// A picture file larger than this is not read at all.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;

struct CodecList {
    std::mutex mutex;
    std::vector<std::unique_ptr<ImageCodec>> codecs;
};

CodecList& Codecs() {
    static CodecList list;
    return list;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    data.reserve(size_t(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || data.size() + size_t(n) > kMaxFileBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    return data;
}

bool WriteAll(int fd, const std::vector<uint8_t>& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// The new file is complete on disk before it takes the old one's name.
bool SaveAtomically(const std::string& path, const std::vector<uint8_t>& data) {
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    }
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// A decoder's answer is only taken when it is a whole picture.
bool Sound(const std::optional<Bitmap>& b) {
    return b && !b->IsNull() && b->pixels.size() == size_t(b->width) * size_t(b->height);
}

}  // namespace

std::optional<Bitmap> LoadImageFile(const std::string& path) {
    std::optional<std::vector<uint8_t>> data = ReadWholeFile(path);
    if (!data) return std::nullopt;
    return LoadImageMemory(*data);
}

std::optional<Bitmap> LoadImageMemory(std::span<const uint8_t> bytes) {
    using namespace imagecodec;
    try {
        std::optional<Bitmap> bmp;
        if (LooksLikeBmp(bytes)) bmp = DecodeBmp(bytes);
        else if (LooksLikePng(bytes)) bmp = DecodePng(bytes);
        else if (LooksLikeJpeg(bytes)) bmp = DecodeJpeg(bytes);
        if (Sound(bmp)) return bmp;

        // Codecs are never removed, so the pointers stay good without the lock;
        // a codec may then load pictures itself.
        std::vector<ImageCodec*> codecs;
        {
            CodecList& list = Codecs();
            std::lock_guard lock(list.mutex);
            for (const auto& codec : list.codecs) codecs.push_back(codec.get());
        }
        for (ImageCodec* codec : codecs) {
            try {
                bmp = codec->Decode(bytes);
                if (Sound(bmp)) return bmp;
            } catch (...) {
                // A failing codec is as good as one that does not know the format.
            }
        }
    } catch (...) {
        // Out of memory: no picture.
    }
    return std::nullopt;
}

bool SaveImageFile(const Bitmap& bmp, const std::string& path, int jpegQuality) {
    using namespace imagecodec;
    const std::string ext = LowerExtension(path);
    try {
        std::optional<std::vector<uint8_t>> data;
        if (ext == ".png")
            data = EncodePng(bmp);
        else if (ext == ".jpg" || ext == ".jpeg")
            data = EncodeJpeg(bmp, jpegQuality);
        return data && SaveAtomically(path, *data);
    } catch (...) {
        return false;
    }
}

void AddImageCodec(std::unique_ptr<ImageCodec> codec) {
    if (!codec) return;
    CodecList& list = Codecs();
    std::lock_guard lock(list.mutex);
    list.codecs.push_back(std::move(codec));
}

}  // namespace platform

#include "platform/image.h"

namespace platform {
std::optional<Bitmap> LoadImageFile(const std::string&) { return std::nullopt; }
std::optional<Bitmap> LoadImageMemory(std::span<const uint8_t>) { return std::nullopt; }
bool SaveImageFile(const Bitmap&, const std::string&, int) { return false; }
void AddImageCodec(std::unique_ptr<ImageCodec>) {}
}  // namespace platform

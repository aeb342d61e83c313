/*
 * Puts a picture of the marker into a marker file and gets it out again without reading the
 * marker's records. Writing takes the bytes from a display hook and wraps them as a blob; without
 * a hook or a picture it writes nothing. Reading passes an opening sync record if there is one,
 * then insists on a blob whose length the file can hold.
 */
#include "laymor/markerfile/MarkerPreview.h"

#include <cstdio>
#include <memory>

#include "laymor/markerfile/MarkerStream.h"
#include "platform/HookSlots.h"

namespace laymor {

MarkerPreviewHooks& PreviewSlots()
{
    static MarkerPreviewHooks hooks;
    return hooks;
}

int WritePreviewBlock(std::FILE* file)
{
    const MarkerPreviewHooks& hooks = PreviewSlots();
    if (!hooks.PreviewPictureBytes)
        return 0;
    const std::vector<unsigned char> picture = hooks.PreviewPictureBytes();
    // The blob's length is a signed 32-bit number, which a larger picture would overflow.
    if (picture.empty() || picture.size() > 0x7FFFFFFFu)
        return 0;
    WriteMarkerBlob(file, picture.data(), static_cast<std::int32_t>(picture.size()));
    return 1;
}

std::optional<std::vector<unsigned char>> ReadPreviewPicture(const std::string& path, bool large)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::FILE* f = file.get();
    // An active clipboard source would be read in place of the file, so it is cleared first.
    MarkerStream().clipboard = ClipboardSource{};
    int tag = ReadMarkerByte(f);
    if (tag == TagSync) {
        if (!SyncMarkerStream(f, TagSync))
            return std::nullopt;
        tag = ReadMarkerByte(f);
    }
    if (tag != TagBlob)
        return std::nullopt;
    const std::int32_t n = ReadMarkerLong(f);
    // A length is believed only as far as the file holds it.
    if (n < 1 || n > MarkerBytesLeft(f))
        return std::nullopt;
    std::vector<unsigned char> picture(static_cast<std::size_t>(n));
    if (ReadMarkerBytes(picture.data(), 1, picture.size(), f) != picture.size())
        return std::nullopt;
    picture.reserve(picture.size() + (large ? 262144 : 10240));
    return picture;
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::MarkerPreviewHooks, MarkerPreview, laymor::PreviewSlots, PreviewPictureBytes);

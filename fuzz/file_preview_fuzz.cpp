// Reads arbitrary bytes as the file dialog's preview does: the picture block at the head
// of a design or marker file (and the picture in it), the names of a rule library and
// of a fabric pattern file, each laid out in a preview frame.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "lumdialogs/FilePreview.h"
#include "platform/image.h"

namespace {

const platform::Rect kFrame{0, 0, 160, 200};
const PreviewFontMetrics kFont{7, 14};

int Measure(const std::string& text) { return int(text.size()) * 7; }

void PictureOf(const std::string& path)
{
    const auto block = ReadPictureBlockFile(path);
    if (!block)
        return;
    if (block->pictureBytes <= 0 || size_t(block->pictureBytes) > block->buffer.size() ||
        block->pictureKind == 0)
        __builtin_trap();
    if (auto picture = platform::LoadImageMemory(block->Picture()))
        (void)FitPreviewPicture(kFrame, picture->width, picture->height, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    for (const char* name : {"input.dsn", "input.dsp"})
        if (const std::string path = fuzz::WriteInput(name, data, size); !path.empty())
            PictureOf(path);
    if (const std::string path = fuzz::WriteInput("input.rul", data, size); !path.empty()) {
        const RuleLibraryPreview rules = ReadRuleLibraryPreviewFile(path);
        if (rules.sizeCount < 0 || rules.ruleCount < 0)
            __builtin_trap();
        (void)LayoutRulePreview(kFrame, kFont, rules, false, "%d sizes", "%d rules", Measure);
        (void)LayoutRulePreview(kFrame, kFont, rules, true, "%d sizes", "%d rules", Measure);
    }
    if (const std::string path = fuzz::WriteInput("input.fpf", data, size); !path.empty()) {
        const MaterialPreview names = ReadFabricPatternPreviewFile(path);
        if (names.count < 0 || names.count > kPreviewNameCount)
            __builtin_trap();
        for (int i = 0; i < names.count; ++i)
            if (names.names[size_t(i)].empty() || names.names[size_t(i)].size() > kMaxFabricLineChars)
                __builtin_trap();
        (void)LayoutMaterialPreview(kFrame, kFont, names, false, Measure);
        (void)LayoutMaterialPreview(kFrame, kFont, names, true, Measure);
    }
    return 0;
}

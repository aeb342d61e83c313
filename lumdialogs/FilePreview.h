// What the file dialog's preview reads from a file and where it draws it.
//
// The readers take a byte stream and its size, so they are tested on fixtures in
// memory and used on files alike. They never fail loudly: a damaged or unexpected
// file gives "no block" or the names read before the damage. Every length and count
// read from a file is checked against what remains of it before anything is
// allocated or looped over.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// Names a preview keeps of a rule library or a fabric pattern file.
constexpr int kPreviewNameCount = 10;
using PreviewNames = std::array<std::string, kPreviewNameCount>;

// ---------------------------------------------------------------------------
// Picture block embedded near the start of design (.DSN) and marker (.DSP) files:
// first tag, [sync skip when that tag is 11], tag 124, int32 L, L picture bytes,
// int16 picture kind (not 0).

enum class PictureFileType { None, Design, Marker };

// Design or marker file by the name's ending (any case); None for other names.
PictureFileType PictureFileTypeOf(std::string_view path);

// The room the pattern and marker programs reserve behind the picture.
constexpr long kDesignBlockPadding = 262144;
constexpr long kMarkerBlockPadding = 10240;
// No preview picture is anywhere near this; a larger length is damage.
constexpr int32_t kMaxPictureBlockBytes = 64 * 1024 * 1024;

struct PictureBlock {
    std::vector<uint8_t> buffer;  // the picture bytes, then zeroed padding
    int32_t pictureBytes = 0;     // L
    int16_t pictureKind = 0;
    std::span<const uint8_t> Picture() const { return {buffer.data(), size_t(pictureBytes)}; }
    long BufferSize() const { return long(buffer.size()); }
};

std::optional<PictureBlock> ReadPictureBlock(std::istream& in, uint64_t streamSize, PictureFileType type);
std::optional<PictureBlock> ReadPictureBlock(std::span<const uint8_t> bytes, PictureFileType type);
// By the file's name; None for names that are neither design nor marker files.
std::optional<PictureBlock> ReadPictureBlockFile(const std::string& path);

// ---------------------------------------------------------------------------
// Rule library (.rul): int32 magic 0x12345678, version 0, size records, tag 3,
// rule count and rule records. Only the first ten size and rule names are kept.

constexpr int32_t kRuleLibraryMagic = 0x12345678;
// Names are cut to this many characters (the rest of the name is skipped).
constexpr size_t kMaxRuleNameChars = 127;

struct RuleLibraryPreview {
    int sizeCount = 0;  // as the file states it (0 when it states a negative count)
    int ruleCount = 0;
    PreviewNames sizeNames;  // the first ten
    PreviewNames ruleNames;  // the first ten rules read; empty where the reading stopped
};

RuleLibraryPreview ReadRuleLibraryPreview(std::istream& in, uint64_t streamSize);
RuleLibraryPreview ReadRuleLibraryPreview(std::span<const uint8_t> bytes);
RuleLibraryPreview ReadRuleLibraryPreviewFile(const std::string& path);

// ---------------------------------------------------------------------------
// Fabric pattern file (.fpf), text: lines "Material <name>" until a line whose
// first word is "End" or ten names.

constexpr size_t kMaxFabricLineChars = 279;

struct MaterialPreview {
    int count = 0;
    PreviewNames names;
};

MaterialPreview ReadFabricPatternPreview(std::istream& in);
MaterialPreview ReadFabricPatternPreview(std::string_view text);
MaterialPreview ReadFabricPatternPreviewFile(const std::string& path);

// ---------------------------------------------------------------------------
// Painting geometry.

// The rectangle a picture of width x height is drawn into: scaled to fit the frame
// keeping its proportions (each side at least 1), centred, then shrunk by inset on
// every side. An empty rectangle when the picture or the frame has no area.
platform::Rect FitPreviewPicture(const platform::Rect& frame, int width, int height, int inset);

// One text of a name preview: its left end and the column it is clipped to.
struct PreviewText {
    platform::Point pt;
    std::string text;
    int column = 0;
};
struct PreviewTextLayout {
    std::vector<platform::Rect> columns;  // clip rectangles
    std::vector<PreviewText> texts;
};

// Measures a text in pixels; a negative answer means it could not be measured.
using PreviewTextWidth = std::function<int(const std::string&)>;

// Character metrics of the preview font: average width and line height
// (character height plus external leading).
struct PreviewFontMetrics {
    int charWidth = 0;
    int lineHeight = 0;
};

// Number of name lines that fit a frame: height / lineHeight - 1, at most ten.
int PreviewLineCount(const platform::Rect& frame, int lineHeight);

PreviewTextLayout LayoutMaterialPreview(const platform::Rect& frame, PreviewFontMetrics font,
                                        const MaterialPreview& names, bool rightAligned,
                                        const PreviewTextWidth& measure);

// headerSizes / headerRules are formats holding one "%d" for the count.
PreviewTextLayout LayoutRulePreview(const platform::Rect& frame, PreviewFontMetrics font,
                                    const RuleLibraryPreview& names, bool rightAligned,
                                    const std::string& headerSizes, const std::string& headerRules,
                                    const PreviewTextWidth& measure);

// Replaces the first "%d" of a format by n (a resource text is never handed to printf).
std::string FormatCount(const std::string& format, int n);

// Owner-drawn entry of the size list: the colour swatch and where the name starts.
struct SizeItemLayout {
    platform::Rect swatch;
    int textLeft = 0;
};
SizeItemLayout LayoutSizeItem(const platform::Rect& item);

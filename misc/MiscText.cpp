// Text layers kept in [Layers] and the right-to-left reordering of plot texts.
#include "misc/MiscDLL.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr const char* kLayers = "Layers";
constexpr const char* kLastLayerNum = "LastLayerNum";
constexpr int kFirstNamedLayer = 100;
constexpr int kMaxLayerNum = 32767;
constexpr std::size_t kLayerTextMax = 31;

// The decimal integer a text starts with (blanks before it allowed).
std::optional<int> LeadingInteger(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
        return std::nullopt;
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative)
        v = -v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A key written as a plain decimal number, as the layers are stored.
std::optional<int> LayerKeyNumber(const std::string& key)
{
    if (key.empty() || key.size() > 5 || (key.size() > 1 && key[0] == '0'))
        return std::nullopt;
    if (!std::all_of(key.begin(), key.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return std::atoi(key.c_str());
}

std::string LayerText(int layer, int mode)
{
    const long long n = layer < 0 ? -static_cast<long long>(layer) : layer;
    std::string text;
    switch (mode) {
    case 0:
    case 1:
        text = platform::GetProfileString(platform::kVelmoraIni, kLayers, std::to_string(n),
                                          std::to_string(n), kLayerTextMax);
        break;
    case 2: text = std::to_string(n % 256 + 1); break;
    default: text = std::to_string(n); break;
    }
    if (text.size() > kLayerTextMax)
        text.resize(kLayerTextMax);
    return text;
}

bool RightToLeft(unsigned char c) { return c >= 128; }

char MirrorBracket(char c)
{
    switch (c) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    default: return c;
    }
}

// Works on the bytes in place; the text's own order is the visual order wanted
// by a plotter that writes left to right.
void FilterBytes(char* text, std::size_t len, int force)
{
    // A text without right-to-left letters stays as it is: the setting is read only for one
    // that has them.
    if (std::none_of(text, text + len, [](char c) { return RightToLeft(static_cast<unsigned char>(c)); }))
        return;
    if (!force && platform::GetProfileInt(platform::kVelmoraIni, "Hebrew", "BDPlot", 0) == 0)
        return;
    std::reverse(text, text + len);
    std::size_t i = 0;
    while (i < len) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (RightToLeft(c) || c == ' ') {
            ++i;
            continue;
        }
        // A left-to-right run: its spaces belong to it, its trailing ones do not.
        std::size_t end = i;
        while (end < len && !RightToLeft(static_cast<unsigned char>(text[end])))
            ++end;
        while (end > i && text[end - 1] == ' ')
            --end;
        if (end - i >= 2)
            std::reverse(text + i, text + end);
        else
            text[i] = MirrorBracket(text[i]);
        i = end;
    }
}

}  // namespace

int check_text_layer(const char* name)
{
    if (!name || !*name)
        return -1;
    if (auto n = LeadingInteger(name))
        return *n;

    const std::string_view wanted = platform::TrimView(name, platform::kLineBlanks);
    const int last =
        std::min(platform::GetProfileInt(platform::kVelmoraIni, kLayers, kLastLayerNum, 0), kMaxLayerNum);

    // Only the stored numbered keys can match: look at those rather than at every
    // number up to the last one.
    std::optional<int> found;
    for (const std::string& key : platform::GetProfileKeys(platform::kVelmoraIni, kLayers)) {
        const auto n = LayerKeyNumber(key);
        if (!n || *n < kFirstNamedLayer || *n > last || (found && *n >= *found))
            continue;
        const std::string value =
            platform::GetProfileString(platform::kVelmoraIni, kLayers, key, "", kLayerTextMax);
        if (platform::EqualNoCase(platform::TrimView(value, platform::kLineBlanks), wanted))
            found = *n;
    }
    if (found)
        return *found;

    const int n = last < kFirstNamedLayer ? kFirstNamedLayer : last + 1;
    platform::WriteProfileString(platform::kVelmoraIni, kLayers, std::to_string(n), name);
    platform::WriteProfileInt(platform::kVelmoraIni, kLayers, kLastLayerNum, n);
    return n;
}

char* get_text_layer(char* buffer, int layer, int mode)
{
    if (!buffer)
        return buffer;
    const std::string text = LayerText(layer, mode);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

std::string& get_text_layer(std::string& out, int layer, int mode)
{
    out = LayerText(layer, mode);
    return out;
}

char* filter_text(char* text, int force)
{
    if (text)
        FilterBytes(text, std::strlen(text), force);
    return text;
}

std::string& filter_text(std::string& text, int force)
{
    FilterBytes(text.data(), text.size(), force);
    return text;
}

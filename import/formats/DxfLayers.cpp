// Layer numbers of named DXF layers, shared through the settings file.
#include "import/formats/DxfLayers.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "import/pipeline/ImportEntry.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr size_t LayerNameChars = 31;
constexpr int FirstLayerNumber = 100;

std::string UpperKey(const std::string& name)
{
    std::string k = name.substr(0, LayerNameChars);
    for (char& c : k)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

// Equal in their first 31 characters, case aside.
bool SameName(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), LayerNameChars);
    if (n != std::min(b.size(), LayerNameChars))
        return false;
    return strncasecmp(a.c_str(), b.c_str(), n) == 0;
}

bool IsCut(const char* p)
{
    return std::toupper(static_cast<unsigned char>(p[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(p[1])) == 'U' &&
           std::toupper(static_cast<unsigned char>(p[2])) == 'T';
}

// The number a name begins with (an optional sign and digits), as its absolute value.
bool LeadingNumber(const std::string& name, int* number)
{
    size_t i = 0;
    if (i < name.size() && (name[i] == '-' || name[i] == '+'))
        ++i;
    if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        return false;
    long long n = 0;
    for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        n = std::min<long long>(n * 10 + (name[i] - '0'), INT_MAX);
    *number = static_cast<int>(n);
    return true;
}

// Looks the name up in [Layers] and appends it when it is new, with the settings file
// locked against other programs doing the same, so that two of them never give two names
// one number. The counter is a full int: numbers do not run out at 32768.
int NumberFromTable(const ImportContext& ctx, const std::string& name)
{
    const std::string settings = platform::SettingsFilePath(ImportSettingsFile);
    const std::string section = ctx.layerSection.empty() ? "Import" : ctx.layerSection;
    const platform::FileLock lock(settings);
    const int last = platform::GetProfileInt(settings, section, "LastLayerNum", 0);
    std::unordered_map<std::string, std::string> table;
    for (auto& [key, value] : platform::GetProfileSectionValues(settings, "Layers"))
        table.emplace(key, value.substr(0, LayerNameChars));
    const std::string key = UpperKey(name);
    auto nameAt = [&](int i) {
        const auto it = table.find(std::to_string(i));
        return it == table.end() ? std::string() : it->second;
    };
    int i = FirstLayerNumber;
    for (; i <= last && i < INT_MAX; ++i)
        if (UpperKey(nameAt(i)) == key)
            return i;
    // A new name: the next number past the counter whose key no other name holds (the
    // utility library numbers its text layers in the same section).
    for (; i < INT_MAX; ++i) {
        const std::string held = nameAt(i);
        if (held.empty())
            break;
        if (UpperKey(held) == key)
            break;
    }
    platform::WriteProfileString(settings, "Layers", std::to_string(i), name.substr(0, LayerNameChars));
    platform::WriteProfileInt(settings, section, "LastLayerNum", i);
    return i;
}

}  // namespace

bool starts_with_cut(const char* text) { return text && std::strlen(text) >= 3 && IsCut(text); }

bool has_cut_word(const std::string& text)
{
    const size_t n = text.size();
    if (n > 3 && IsCut(text.c_str() + n - 3))
        return true;
    size_t i = 0;
    while (i < n) {
        while (i < n && text[i] == ' ')
            ++i;
        const size_t b = i;
        while (i < n && text[i] != ' ')
            ++i;
        const size_t len = i - b;
        if (len == 0)
            continue;
        if (n - b >= 3 && IsCut(text.c_str() + b))
            return true;
        if (len >= 3 && IsCut(text.c_str() + i - 3))
            return true;
    }
    return false;
}

int layer_code_for_name(ImportContext& ctx, const std::string& name)
{
    if (name.empty())
        return -1;
    const bool cut = has_cut_word(name);
    auto coded = [cut](int n) { return cut ? ~n : n; };
    if (ctx.lastLayerNumber != 0 && SameName(ctx.lastLayerName, name))
        return coded(ctx.lastLayerNumber);
    int number = 0;
    if (LeadingNumber(name, &number))
        return number;
    const std::string key = UpperKey(name);
    ImportStore* s = ctx.store;
    if (s) {
        const auto it = s->layerNumbers.find(key);
        if (it != s->layerNumbers.end())
            number = it->second;
    }
    if (number == 0) {
        number = NumberFromTable(ctx, name);
        if (s)
            s->layerNumbers.emplace(key, number);
    }
    ctx.lastLayerNumber = number;
    ctx.lastLayerName = name.substr(0, LayerNameChars);
    return coded(number);
}

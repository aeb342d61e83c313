#include "laymor/marker/Styles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace laymor {

char* TrimNumberText(char* text, int keep)
{
    if (text == nullptr)
        return text;
    std::size_t length = std::strlen(text);
    std::size_t begin = 0;
    while (begin < length && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    std::size_t end = length;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::memmove(text, text + begin, end - begin);
    text[end - begin] = '\0';
    if (!keep && std::strcmp(text, "0") == 0)
        text[0] = '\0';
    return text;
}

char* NormalizeSizeEntry(SizeEntry& entry)
{
    if (entry.bundles <= 0) {
        entry.bundles = 0;
        entry.rotatedBundles = 0;
    } else if (entry.rotatedBundles > entry.bundles) {
        entry.rotatedBundles = entry.bundles;
    } else if (entry.rotatedBundles < -entry.bundles) {
        entry.rotatedBundles = -entry.bundles;
    }
    entry.name[sizeof entry.name - 1] = '\0';
    return TrimNumberText(entry.name, 1);
}

std::int32_t QuantityForBundles(std::int32_t quantityPerGarment, std::int32_t bundles)
{
    if (quantityPerGarment < 0)
        return ~quantityPerGarment;
    // A product no int holds (a damaged file) is the largest quantity there is.
    const std::int64_t quantity = std::int64_t{quantityPerGarment} * (bundles > 0 ? bundles : 0);
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(quantity, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace laymor

#include "patrona/canvas/BubbleInfo.h"

#include <cctype>
#include <string>

#include "platform/profile.h"
#include "platform/StateReset.h"

CBubbleSettings& BubbleSettings()
{
    static CBubbleSettings settings;
    return settings;
}
VELMORA_STATE_STRUCT(Tools, BubbleSettings);

int ParseBubbleInfoFlags(const char* text)
{
    // Unsigned decimal digits, wrapping at 2^32 as an unsigned long of 32 bits would.
    uint32_t word = 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        word = word * 10u + static_cast<uint32_t>(*p - '0');
    return static_cast<int>(word);
}

void ReadBubbleInfoFlags()
{
    const std::string value = platform::GetProfileString(platform::kVelmoraIni, "BubbleInfo", "Flags", "0");
    BubbleSettings().BubbleInfoFlags = ParseBubbleInfoFlags(value.c_str());
    BubbleSettings().BubblesEnabled = BubbleSettings().BubbleInfoFlags >= 0 ? 1 : 0;
}

void WriteBubbleInfoFlags(int word)
{
    platform::WriteProfileString(platform::kVelmoraIni, "BubbleInfo", "Flags",
                                 std::to_string(static_cast<uint32_t>(word)));
}

// Reads arbitrary bytes as velmora.ini through the settings calls: every section and
// key reads, and a change of one key leaves every other value as it was.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "FuzzFiles.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

using Values = std::map<std::pair<std::string, std::string>, std::string>;

// Every value the file holds, by section and key as listed.
Values ReadAll()
{
    using namespace platform;
    Values values;
    for (const std::string& section : GetProfileSections(kVelmoraIni))
        for (const std::string& key : GetProfileKeys(kVelmoraIni, section))
            values.emplace(std::make_pair(section, key), GetProfileString(kVelmoraIni, section, key));
    return values;
}

// Drops the values of section/key (names match without regard to case).
void Forget(Values& values, const std::string& section, const std::string& key)
{
    std::erase_if(values, [&](const auto& v) {
        return platform::EqualNoCase(v.first.first, section) && platform::EqualNoCase(v.first.second, key);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform;
    if (size > (1u << 16) || fuzz::WriteInput(kVelmoraIni, data, size).empty())
        return 0;
    Values before = ReadAll();
    for (const auto& [name, value] : before) {
        (void)GetProfileInt(kVelmoraIni, name.first, name.second, 7);
        unsigned char block[4];
        (void)GetProfileStruct(kVelmoraIni, name.first, name.second, block, sizeof block);
    }
    // A key the file may or may not have, in a section it may or may not have (one
    // the file names, unless its name is one a program cannot write).
    std::string section = "Fuzz";
    if (!before.empty()) {
        const std::string& first = before.begin()->first.first;
        if (!first.empty() && first.find_first_of("\r\n") == std::string::npos &&
            first == platform::Trim(first))
            section = first;
    }
    const std::string key = "FuzzKey";
    if (!WriteProfileString(kVelmoraIni, section, key, " a value "))
        __builtin_trap();
    if (GetProfileString(kVelmoraIni, section, key) != " a value ")
        __builtin_trap();
    Values after = ReadAll();
    Forget(before, section, key);
    Forget(after, section, key);
    if (before != after)
        __builtin_trap();  // the change touched another value
    DeleteProfileKey(kVelmoraIni, section, key);
    DeleteProfileSection(kVelmoraIni, section);
    return 0;
}

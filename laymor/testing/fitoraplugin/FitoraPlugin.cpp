// A stand-in for the style database's library in the style selection's tests:
// "GetMultiDimSet" hands back the files named in VELMORA_TEST_SIZE_SET (separated by ';')
// as the picked set, or nothing picked when the variable is empty. It takes the data
// model's code from the test program that loads it.
#include <cstdlib>
#include <string>
#include <type_traits>

#include "datrix/GenString.h"
#include "fitora/entry/FitoraExports.h"

extern "C" {

__attribute__((visibility("default"))) int GetMultiDimSet(CGenStrArray* list, platform::Window*)
{
    const char* set = std::getenv("VELMORA_TEST_SIZE_SET");
    if (list == nullptr || set == nullptr || *set == '\0')
        return 0;
    std::string files = set;
    for (std::size_t from = 0; from <= files.size();) {
        const std::size_t end = files.find(';', from);
        const std::string path =
            files.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (!path.empty())
            list->AddString(CGenString(path.c_str()));
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return 1;
}
}

static_assert(std::is_same_v<decltype(&GetMultiDimSet), GetMultiDimSetFunction>);

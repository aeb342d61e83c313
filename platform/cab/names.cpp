/*
 * Judges a member name by its text alone, without touching the file system.
 */
#include "platform/cab/cabinet.h"

namespace platform::cab {

bool IsSafeMemberName(std::string_view name)
{
    if (name.empty() || name == ".")
        return false;
    if (name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    // Reading name[0] relies on the empty check above. "C:a" is refused, "a.txt" passes.
    const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    return !(name.size() >= 2 && letter && name[1] == ':');
}

}  // namespace platform::cab

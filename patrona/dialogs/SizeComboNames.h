#pragma once
// The texts of a size choice in a dialog: the first size set's names in order, the base
// size's marked with "* ".

#include <string>
#include <vector>

#include "patrona/piece/DesignContext.h"

inline std::vector<std::string> SizeComboNames()
{
    const CDesignContext& d = Design();
    std::vector<std::string> names;
    for (int s = 0; s < d.SizeCount; ++s)
        names.push_back(std::string(s == d.BaseSizeIndex ? "* " : "") + d.SizeTable[s].GetName());
    return names;
}

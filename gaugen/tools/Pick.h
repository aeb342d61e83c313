// What gaugen-pick does for its command line: runs the Measure Server on a database as the
// lookup's callers do and gives the nine values the dialog handed back.
#pragma once
#include <string>
#include <vector>

namespace gaugen {

struct PickResult {
    int status = 0;      // 0 chosen, 1 cancelled or failed, 2 a wrong command line
    std::string output;  // the nine values, one "name=value" line each (chosen only)
    std::string error;   // for stderr
};

PickResult RunPick(const std::vector<std::string>& arguments);

}  // namespace gaugen

#pragma once
// The hook slots that the running program leaves empty, each with the subsystem that will
// install it. The list only ever shrinks: a subsystem that installs its slot removes its
// line here (the start-up test fails on a listed slot that is installed or gone).
#include <map>
#include <string>

inline const std::map<std::string, std::string>& UnwiredHookSlots()
{
    static const std::map<std::string, std::string> slots = {
        {"ModelHooks.UpdateFixedDimension", "parametric rules: the fixed dimensions' update"},
    };
    return slots;
}

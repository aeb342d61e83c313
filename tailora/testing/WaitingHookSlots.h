#pragma once
// Tailora's hook slots that wait for the subsystem that fills them, with that subsystem.
// Tailora's start-up installs every other slot; the list only shrinks.

#include <map>
#include <string>

namespace tailoratest {

inline const std::map<std::string, std::string>& WaitingHookSlots()
{
    static const std::map<std::string, std::string> waiting = {};
    return waiting;
}

}  // namespace tailoratest

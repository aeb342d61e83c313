#pragma once
// The keys of the marker program's accelerator table as the window system sends them.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace laymortest {

// A key as accelerator table 128 writes it, as virtual key and modifier flags.
inline bool ParseKey(const std::string& text, int* vk, unsigned* flags)
{
    *flags = 0;
    std::stringstream in(text);
    std::string part, key;
    std::vector<std::string> parts;
    while (std::getline(in, part, '+'))
        parts.push_back(part);
    if (parts.empty())
        return false;
    key = parts.back();
    bool pad = false;  // "Num": the numeric pad's key
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "Num")
            pad = true;
        else if (parts[i] == "Shift")
            *flags |= platform::MK_SHIFT;
        else if (parts[i] == "Ctrl")
            *flags |= platform::MK_CONTROL;
        else if (parts[i] == "Alt")
            *flags |= platform::MK_ALT;
        else
            return false;
    }
    static const std::pair<const char*, int> named[] = {
        {"PgUp", 0x21}, {"PgDown", 0x22}, {"End", 0x23},       {"Home", 0x24}, {"Left", 0x25},
        {"Up", 0x26},   {"Right", 0x27},  {"Down", 0x28},      {"Ins", 0x2D},  {"Del", 0x2E},
        {"Esc", 0x1B},  {"Return", 0x0D}, {"Backspace", 0x08},
    };
    for (const auto& [name, code] : named)
        if (key == name) {
            *vk = code;
            return true;
        }
    if (pad)
        return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? (*vk = 0x60 + (key[0] - '0'), true)
                                                                 : false;
    if (key.size() == 1) {
        *vk = key[0];
        return true;
    }
    if (key[0] == 'F' && key.size() <= 3) {
        *vk = 0x70 + std::stoi(key.substr(1)) - 1;
        return true;
    }
    return false;
}

}  // namespace laymortest

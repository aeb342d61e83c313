#pragma once
// The board's keys offered to the current tool before the board's own handling (the
// walking tool's steps and turns).

#include <functional>

struct CBoardKeyHooks {
    // 1 when the tool used the key.
    std::function<int(int vk, unsigned flags)> ToolKey;
};
CBoardKeyHooks& BoardKeyHooks();
void ResetBoardKeyHooks();

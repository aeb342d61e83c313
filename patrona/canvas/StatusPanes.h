#pragma once
// The prompts of the tools and commands in the main window's status bar. The texts are
// kept here, so a tool can read a pane back to restore it later; the main window shows
// each one at once through StatusPaneHooks().
//
// Panes: 1 the current tool's prompt, 2 the piece lock.

#include <functional>
#include <string>

struct CStatusPaneHooks {
    // Shows the pane's new text and repaints the bar before returning, so a prompt
    // appears even while the caller goes on working.
    std::function<void(int pane, const std::string& text)> ShowPaneText;
};
CStatusPaneHooks& StatusPaneHooks();

// The string of the piece lock in pane 2.
constexpr int StringPieceLockOn = 28803;

void SetStatusPaneText(int pane, const std::string& text);
// An id the resources do not hold gives an empty text: the pane is cleared.
void SetStatusPaneTextId(int pane, int id);
std::string GetStatusPaneText(int pane);
// No texts, no hooks.
void ResetStatusPanes();

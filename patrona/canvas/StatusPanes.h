#pragma once
// The prompts of the tools and commands in the main window's status bar. The texts are
// kept here, so a tool can read a pane back to restore it later; the main window shows
// each one at once through StatusPaneHooks().
//
// Panes: 0 the seam side of the current piece, 1 the current tool's prompt, 2 the piece
// lock (shown only while it is on).

#include <functional>
#include <string>

struct CStatusPaneHooks {
    // Shows the pane's new text and repaints the bar before returning, so a prompt
    // appears even while the caller goes on working.
    std::function<void(int pane, const std::string& text)> ShowPaneText;
    // A pane's width in pixels; 0 hides it.
    std::function<void(int pane, int width)> SetPaneWidth;
};
CStatusPaneHooks& StatusPaneHooks();

// The string of the piece lock in pane 2, and the pane's width while the lock is on.
constexpr int StringPieceLockOn = 28803;
constexpr int PieceLockPaneWidth = 60;
// The seam side of the selected piece in pane 0: the allowance on the negative or the
// positive side of its outline.
constexpr int StringSeamSideNegative = 60190, StringSeamSidePositive = 60191;

void SetStatusPaneText(int pane, const std::string& text);
// An id the resources do not hold gives an empty text: the pane is cleared.
void SetStatusPaneTextId(int pane, int id);
std::string GetStatusPaneText(int pane);
void SetStatusPaneWidth(int pane, int width);
// Pane 0 for a piece framed as the current one: its seam side, a blank without one.
void ShowSeamSidePane(int seamSide);
// The piece lock switched on or off: pane 2 shows it, and hides with its text put back.
void ShowPieceLockPane(bool on);
// No texts, no hooks.
void ResetStatusPanes();

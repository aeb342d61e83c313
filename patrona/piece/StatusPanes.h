#pragma once
// The prompts of the tools and commands in the main window's status bar. The texts are
// kept here, so a tool can read a pane back to restore it later; each change is told on
// the change channel (kStatusPaneChanged, the pane) and the main window shows the pane
// at the pass.
//
// Panes: 0 the seam side of the current piece, 1 the current tool's prompt, 2 the piece
// lock (shown only while it is on).

#include <optional>
#include <string>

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
// The text told for a pane, none when nothing was (the bar's own text stays).
std::optional<std::string> ToldStatusPaneText(int pane);
void SetStatusPaneWidth(int pane, int width);
// The width told for a pane, none when nothing was (the bar lays it out).
std::optional<int> ToldStatusPaneWidth(int pane);
// Pane 0 for a piece framed as the current one: its seam side, a blank without one.
void ShowSeamSidePane(int seamSide);
// The piece lock switched on or off: pane 2 shows it, and hides with its text put back.
void ShowPieceLockPane(bool on);
// No texts.
void ResetStatusPanes();

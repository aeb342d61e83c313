#pragma once
// The equal segments dialog's window beside the board (one, made on first use and kept
// while hidden) and the modal settings window of the automatic sets.

class CEqualSegmentsDlg;
class CFormPanel;

constexpr int ShowEqualSegmentsCommandId = 678;
constexpr int EqualSegmentSettingsCommandId = 679;

// Makes the dialog when there is none, fills it from the sets and shows its window.
void ShowEqualSegmentsWindow();
// Null until first shown.
CEqualSegmentsDlg* EqualSegmentsDialog();
CFormPanel* EqualSegmentsPanel();
void DestroyEqualSegmentsWindow();
// The settings of the automatic sets, modally; true when OK wrote them.
bool RunEqualSegmentSettingsWindow();

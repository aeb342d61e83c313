#pragma once
// The notch dialog's window beside the board: the selected notches' values and, for one
// notch, its place at every size. It shows the one notch dialog (NotchDialog()) and hands
// every edit and click to it; Apply and Close are the dialog's own commands.

class CFormPanel;

// Refills the dialog from the selection and shows the window; hidden when no notch is
// selected.
void ShowNotchWindow(int creationMode = 0, int reseamOnCancel = 0);
// Shows the dialog again after the notches changed elsewhere (only while shown).
void RefreshNotchWindow();
void CloseNotchWindow();
// Null until first shown.
CFormPanel* NotchWindow();
// Answers the hooks that open, refresh and close the notch window.
void InstallNotchWindow();
void DestroyNotchWindow();

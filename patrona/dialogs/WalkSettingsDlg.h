#pragma once
// The walking settings dialog: the direction, the ratio as a fraction, both distances (tied
// by the ratio while the partners are valid), the key step and whether darts are walked
// round. The class holds what the controls show and the rules between them; its window ends
// with OnOK or OnCancel.

#include <functional>
#include <string>

class CWalkSettingsDlg {
public:
    enum : int {
        Opposite = 1306,
        Same = 1307,
        RatioNumerator = 1309,
        WalkingDistance = 1310,
        Step = 1311,
        PartnerDistance = 1312,
        SkipDarts = 1313,
        RatioDenominator = 1314,
    };

    void OnInitDialog();
    // The user typed into an edit: the tied values follow.
    void SetText(int id, const std::string& text);
    const std::string& Text(int id) const;
    int IsEnabled(int id) const;
    // Stores the settings and, with valid partners, walks to the distances.
    void OnOK();

    int valid = 0;
    int sameDirection = 0;
    int skipDarts = 0;
    double ratio = 1.0;
    double walkingDistance = 0.0;
    double partnerDistance = 0.0;

private:
    void Show(int id, const std::string& text);
    void Changed(int id);
    std::string m_texts[9];  // by id - 1306
    int m_writing = 0;
};

// Command 246: the dialog, modal.
void ShowWalkSettingsDialog();
// The dialog's window (template built in code); true on OK.
bool RunWalkSettingsWindow(CWalkSettingsDlg& dlg);

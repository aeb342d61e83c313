#pragma once
// The share of a dart that a transfer moves, as a percent or as the matching arc length at
// the pivot's radius; each field follows the other. Its window is in DartWindows.h.

#include <string>

class CDartTransferDlg {
public:
    enum : int { PercentEdit = 1390, LengthEdit = 1391 };

    // range: the transfer's angle range; radius: the pivot's distance from the centre;
    // angle: the moving dart's opening (limited to the range).
    CDartTransferDlg(double percent, double range, double radius, double angle);

    void OnInitDialog();
    // The user's typing into either field.
    void SetText(int id, const std::string& text);
    void OnOK();
    void OnCancel() { accepted = 0; }
    const std::string& Text(int id) const { return id == PercentEdit ? m_percentText : m_lengthText; }

    double percent;
    double range;
    double radius;
    double angle;
    double length;
    int accepted = 0;

private:
    void ShowPercent();
    void ShowLength();
    std::string m_percentText, m_lengthText;
    bool m_guard = false;
};

// Runs the dialog; true when the user closed it with OK (dlg.percent holds the share).
bool RunDartTransferDialog(CDartTransferDlg& dlg);

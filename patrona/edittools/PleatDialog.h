#pragma once
// Pleats on a range of a piece's outline (its selected point to its selection end): the
// pleat dialog reads the kind (box or knife), the count, the depths and spacings of both
// sides, previews where the pleats go and on OK folds them into the outline; command 657
// opens it on the current selection or on a selected axis. The dialog holds what its
// controls show and the rules between them; its window is RunPleatWindow.

#include <functional>
#include <string>

class Celement;
class CContourPoint;

class CPleatDlg {
public:
    enum : int {
        Template = 186,
        BoxPleat = 1524,
        KnifePleat = 1525,
        KnifeDirection = 1526,
        Depth1 = 1522,
        OwnSecondSide = 1529,
        Depth2 = 1531,
        Depth2Label = 1146,
        Count = 1523,
        Spacing1 = 1528,
        Spacing2 = 1532,
        Spacing2Label = 1533,
        ReverseSpacing = 1527,
        SpacingLabel = 1530,
        SideLabel = 1147,
        Picture = 1536,
    };
    explicit CPleatDlg(Celement& piece);
    // Box pleat, one pleat, every field empty; the preview cleared.
    void OnInitDialog();
    // A radio button or check box clicked; a field's text changed.
    void Click(int id);
    void SetText(int id, const std::string& text);
    const std::string& Text(int id) const;
    bool Checked(int id) const;
    bool Enabled(int id) const;
    // The string shown by the side label; the picture's bitmap (0 box, 1 knife).
    int SideLabelText() const { return m_own ? 28801 : 28802; }
    int PictureIndex() const { return m_knife ? 1 : 0; }
    // The markers where the pleats of the series start (nothing while the spacing is not
    // set).
    void PreviewPleats();
    // OK: false keeps the dialog open (a field that cannot be read, or a warned overlap
    // the user goes back to); true closes it with Result() IDOK (pleats inserted) or
    // IDCANCEL (one could not be made).
    bool OnOK();
    int Result() const { return m_result; }
    // Runs the dialog's window; IDOK 1 or IDCANCEL 2.
    int DoModal();

private:
    int PleatCount() const;
    bool Read(int id, double& value) const;
    bool InsertPleats(double d1, double d2, double s1, double s2, int n);

    Celement& m_piece;
    bool m_knife = false, m_direction = false, m_own = false, m_reverse = false;
    std::string m_depth1, m_depth2, m_count = "1", m_spacing1, m_spacing2;
    int m_result = 2;
};

// Command 657 and its update handler.
void OnPleatCommand();
bool CanRunPleatCommand();

// Makes the Add Pleat tool run the dialog.
void InstallPleatCommand();

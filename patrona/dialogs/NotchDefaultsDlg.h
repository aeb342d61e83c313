#pragma once
// The notch defaults dialog: for each of the six notch kinds its length, width and angle,
// the kind digit and cut time that new notches of the kind get; the kind new notches take,
// the default grading of new notches and the direction in which notch angles are measured.
// Apply (and OK) stores the kind shown; the factory values are written at once.

#include <array>

#include "patrona/dialogs/InMemoryDialog.h"

class CNotchDefaultsDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 241;
    static constexpr int KindList = 483;
    static constexpr int Grading1 = 490, Grading2 = 491, Grading3 = 492;
    static constexpr int Mode0 = 443, Mode1 = 442, Mode4 = 446, Mode9 = 447;
    static constexpr int CutTime1 = 1267, CutTime2 = 1269, CutTime3 = 1268;
    static constexpr int LengthEdit = 23982, WidthEdit = 23983, AngleEdit = 23984;
    static constexpr int AngleDirectionCheck = 1712;
    static constexpr int DefaultsButton = 3, ApplyButton = 1711;

    struct Row {
        double length = 1.0;
        double width = 1.0;
        double angle = 0.0;
    };

    explicit CNotchDefaultsDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code) override;

    // Stores the kind shown and the choices of the dialog; 1 when the values were taken,
    // 0 when the question about the angle direction was cancelled (nothing changed then).
    virtual int Apply();
    // The factory values, written at once.
    void OnDefaults();
    // The kind selected in the list is shown; values typed for the kind shown before and
    // not applied are dropped.
    void OnKindChange();

    // An angle as the dialog keeps it: rounded to a tenth (halves away from zero) and
    // brought into (-180, 180].
    static double NormaliseAngle(double degrees);

    int SelectedIndex() const { return m_selected; }
    const Row& RowOf(int index) const { return m_rows[static_cast<size_t>(index)]; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void LoadKind();
    void StoreKind();
    void CheckGrading(int grading);
    void CheckMode(int mode);
    void CheckCutTime(int cutTime);

    // List entries in kind order T, V, I, L, U, P.
    std::array<Row, 6> m_rows{};
    Row m_edited;
    int m_selected = -1;
    char m_letter = 'T';
    int m_grading = 1;
};

// Opens the dialog modally; 1 when it ended with OK.
int RunNotchDefaultsDialog(platform::Window* parent);

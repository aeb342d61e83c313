#pragma once
// The align dialog: through the first or the last of the selection, horizontal, vertical,
// at a typed angle, or (for a range that is not straight) along the chord of the range.

#include <string>

#include "lumdialogs/ShownNumbers.h"
#include "patrona/commands/AlignOnLine.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/InMemoryDialog.h"

class CAlignDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 169;
    static constexpr int FromFirstRadio = 1662, FromLastRadio = 1663;
    static constexpr int AngleEdit = 464;
    static constexpr int HorizontalButton = 1074, VerticalButton = 1073, AngleButton = 1075;
    static constexpr int StraightenButton = 3;

    explicit CAlignDlg(const CAlignSetup& setup, platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

    // After IDOK: the line's angle (radians) and whether it passes through the first.
    double Angle() const { return m_angle; }
    int FromFirst() const { return m_fromFirst; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void ShowAngle(double radians);
    void Choose(double angle, int fromFirst);

    CAlignSetup m_setup;
    double m_angle = 0.0;
    int m_fromFirst = 1;
    // The angle shown (radians): while the field keeps its text, the Angle button takes the
    // angle itself.
    CShownNumbers m_shown;
};

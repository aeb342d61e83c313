#pragma once
// The label dialog: where a piece's label block stands (text height, centre, angle), offered
// for a proposed centre. "From base line" takes centre and angle from the piece's base line
// and confirms; OK with Ctrl held, while the label frame is being dragged, only shows the
// entered placement on the frame and keeps the dialog open.

#include "patrona/dialogs/InMemoryDialog.h"

class Celement;

class CLabelPlacementDlg : public CInMemoryDialog {
public:
    enum : int {
        FromBaseLineButton = 3,
        NameText = 1430,
        HeightEdit = 1511,
        CentreXEdit = 1512,
        CentreYEdit = 1513,
        AngleEdit = 1663,
    };

    // The stored height times the scale and the stored angle in [-pi, pi] when the piece has
    // a stored placement; 0 and 0 otherwise.
    CLabelPlacementDlg(Celement& piece, double centreX, double centreY, double labelScale,
                       platform::Window* parent = nullptr);

    // The values; after OK the angle is in radians of [0, 2 pi].
    double Height = 0.0;
    double Angle = 0.0;
    double CentreX = 0.0;
    double CentreY = 0.0;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    // Centre and angle from the base line at the base size (else the middle of the piece's
    // outline and angle 0), a quarter turn more while labels stand across the base line;
    // the fields are refilled and OK runs.
    void TakeFromBaseLine();

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    // The four fields; false (after telling which) when one cannot be read.
    bool ReadFields(double& height, double& x, double& y, double& degrees);
    void PreviewOnFrame();

    Celement& m_piece;
};

#pragma once
// The scale dialog of command 8230: percentages per axis, or the new width and height, or
// their change, of the thing being scaled (the current piece, its selected internal
// element), kept in step while typing; the choice of what to scale, and whether grading
// and seam widths scale too (both remembered in the settings).

#include <string>

#include "lumdialogs/ShownNumbers.h"
#include "patrona/dialogs/DialogLength.h"
#include "patrona/dialogs/InMemoryDialog.h"

class CScalePartDlg : public CInMemoryDialog {
public:
    enum : int {
        PercentX = 23589,
        PercentY = 23590,
        NewWidth = 23591,
        NewHeight = 23592,
        ChangeWidth = 23593,
        ChangeHeight = 23594,
        WidthLabel = 1441,
        HeightLabel = 1442,
        ChoiceAll = 1512,
        ChoiceCurrent = 1513,
        ChoiceOnBoard = 1514,
        ChoiceInternal = 1515,
        ChoiceStretch = 1516,
        ChoiceSelected = 1517,
        WithGrading = 1525,
        WithSeam = 1526,
    };

    explicit CScalePartDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // Whether OK scaled anything.
    int Scaled() const { return m_scaled; }
    double ReferenceWidth() const { return m_refWidth; }
    double ReferenceHeight() const { return m_refHeight; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void OnChoice(int id);
    void EnableLengths(bool on);
    void WriteLengths(int axis, double percent);
    void OnPercent(int axis);
    void OnNewSize(int axis);
    void OnChange(int axis);
    void Write(int id, double value, int unit);
    void WritePercent(int axis, double percent);
    bool ReadPercent(int axis, double& percent) const;
    int Choice() const;
    // Whether what the choice scales stays within the lengths a design file keeps when
    // scaled by the percentages.
    bool WithinDesignLengths(int choice, double px, double py) const;

    double m_refWidth = 0.0, m_refHeight = 0.0;
    int m_updating = 0;
    int m_internalUsable = 0;
    double m_internalWidth = 0.0, m_internalHeight = 0.0;
    double m_segmentWidth = 0.0, m_segmentHeight = 0.0;
    int m_scaled = 0;
    // The percentage of each axis as worked out from a typed size or change, and the text
    // the field shows for it (rounded to the unit's places): while the field keeps that
    // text, OK scales by the percentage itself.
    CShownNumbers m_percents;
};

constexpr int ScaleCommand = 8230;
// Command 8230: one undo step round the dialog (none when it is cancelled or scales nothing).
void OnScaleCommand();

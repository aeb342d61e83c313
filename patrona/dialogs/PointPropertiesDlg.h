#pragma once
// The point properties dialog (main-window command 8684): name, grade-point and curve
// flags of the selected contour points of the current piece (or of the selected point or
// range of an internal contour), the seam allowance of a single piece point (widths,
// option, corner kind and parameter) and the point's corner angle in every size.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/PointProperties.h"

constexpr int PointPropertiesCommand = 8684;
constexpr int SeamSideMismatchStringId = 60193;
constexpr int PointPropertiesUndoStringId = 60076;
constexpr int CloseButtonStringId = 60336;

class CPointPropertiesDlg : public CInMemoryDialog {
public:
    static constexpr int NameBox = 1430, GradeCheck = 403, CurveCheck = 400, SeamCheck = 406;
    static constexpr int SeamWidth = 415, CornerParam = 416, SecondWidth = 417;
    static constexpr int OptionCheck = 1639, SecondWidthCheck = 1640;
    static constexpr int OneSideList = 435, BothList = 436, AngleList = 1578, MarkedMark = 1646;
    static constexpr int ApplyButton = 1711;

    explicit CPointPropertiesDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    // 1 when applied (or nothing to apply), 0 when refused.
    int Apply();

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void EnableSeamControls(bool on);
    void OnSeamCheck();
    void OnOptionCheck();
    void OnSecondWidthCheck();
    void OnSeamWidthChanged();
    void OnCornerListChanged(int list);
    double ReadLength(int id, double fallback) const;
    int ActiveList() const;
    // Apply on the selected point or range of an internal contour.
    void ApplyToContour(const std::string& name, int curve, int grade);

    int m_flags = 0;
    // The internal contour whose selection the dialog shows (null: the piece's points).
    CspContour* m_contour = nullptr;
    CPointSeamValues m_values;
    int m_seamChanged = 0;
    bool m_filling = false;
};

// Runs the dialog on the current piece; nothing without a current piece.
void RunPointPropertiesDialog(platform::Window* parent);

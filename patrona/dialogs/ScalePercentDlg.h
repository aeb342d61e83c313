#pragma once
// The scale percentage dialog of the template placement: horizontal and vertical changes
// in percent, as new overall sizes or as size differences, kept in step, with a preview of
// the outline at the new scale.

#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"

class CContourPath;
namespace platform {
class DC;
}

class CScalePercentDlg : public CInMemoryDialog {
public:
    enum : int {
        PercentX = 1593,
        PercentY = 1594,
        Preview = 1595,
        NewHeight = 1596,
        NewWidth = 1597,
        ChangeHeight = 1598,
        ChangeWidth = 1599,
    };
    static constexpr int TemplateId = 494;
    // Refusal of a shrink that leaves no shape.
    static constexpr int NoSizeLeftStringId = 4940;

    // The outline stays the caller's (null: no preview, no sizes).
    CScalePercentDlg(platform::Window* parent, CContourPath* outline, double xPercent, double yPercent);

    double XPercent() const { return m_xPercent; }
    double YPercent() const { return m_yPercent; }
    double NewWidthValue() const { return m_newWidth; }
    double NewHeightValue() const { return m_newHeight; }

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnPaint(platform::DC& dc) override;
    // The preview: the scaled outline fitted into a frame (device pixels).
    void DrawPreview(platform::DC& dc, const platform::Rect& frame) const;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void Derive();
    void Write(int id, double value, int unit);
    void Rewrite(int axis, int exceptId);

    CContourPath* m_outline;
    double m_xPercent, m_yPercent;
    double m_width = 0.0, m_height = 0.0;
    double m_newWidth = 0.0, m_newHeight = 0.0, m_changeWidth = 0.0, m_changeHeight = 0.0;
    int m_updating = 0;
};

// Asks for the percentages with the dialog (a preview of the outline, which may be null);
// false when cancelled, the percentages then unchanged.
bool AskScalePercent(CContourPath* outline, double& xPercent, double& yPercent, platform::Window* parent);

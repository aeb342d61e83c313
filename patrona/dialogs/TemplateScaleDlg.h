#pragma once
// The scale dialog of the template placement tool (template 494): the percentages by
// which the placed shape grows (or, negative, shrinks) in x and in y.

#include <string>

#include "patrona/dialogs/SizeMatchDlg.h"

class CTemplateScaleDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 494;
    static constexpr int XPercentEdit = 1000, YPercentEdit = 1001;

    CTemplateScaleDlg(double xPercent, double yPercent, platform::Window* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    double XPercent() const { return m_x; }
    double YPercent() const { return m_y; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    double m_x;
    double m_y;
};

// Asks for the percentages (shown as they are); false when cancelled. A text that is no
// number keeps the dialog open.
bool AskTemplateScale(double& xPercent, double& yPercent, platform::Window* parent);

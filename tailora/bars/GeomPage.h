// The properties bar's geometry page (7006): the current point, notch, button or line, its
// name and position and, for points and notches, the grade-point, curve-point and fixed
// flags and the seam width. A change goes to every selected geometry of every piece as
// one undo step: Apply takes the name, position, move and seam width typed since the page
// showed the object (a field left alone is not written, so chosen points keep their own
// places and names); the three check boxes apply their flag at once.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "tailora/bars/ScrollPage.h"

namespace tailora {

class CGeomPropDlg : public CScrollPageDlg {
public:
    CGeomPropDlg();

    bool SetDocument(CTailoraDoc* doc) override;
    void EnableControls(bool enable) override;
    void DoDataExchange(platform::DataExchange& dx) override;
    bool OnCommand(int id, int code) override;
    void OnOK() override { Apply(platform::IDOK); }
    void OnCancel() override {}
    // Called after the page changed the document.
    std::function<void()> changed;

private:
    void Apply(int command);

    CTailoraDoc* m_doc = nullptr;
    int m_gradePoint = 0, m_curvePoint = 0, m_fixed = 0;
    std::string m_name, m_x, m_y, m_dx, m_dy;
    double m_seamWidth = 0.0;
    std::set<int> m_edited;
};

}  // namespace tailora

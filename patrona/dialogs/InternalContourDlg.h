#pragma once
// The properties dialog of a whole internal contour: element type, output pass, closed,
// layer, name, and further copies at an offset.

#include <functional>
#include <string>

#include "patrona/dialogs/SizeMatchDlg.h"
#include "patrona/internals/InternalContourProperties.h"

class CInternalContourDlg : public CInMemoryDialog {
public:
    static constexpr int TypeRadios[5] = {21988, 21989, 21990, 21991, 21992};
    static constexpr int TypeDigits[5] = {1, 0, 8, 6, 9};
    static constexpr int Pass1Radio = 1267, Pass3Radio = 1268, ClosedCheck = 1378;
    static constexpr int LayerCombo = 1491, NameEdit = 1430, CopiesButton = 1271;

    CInternalContourDlg(platform::Window* parent, int pointCount, const CInternalContourValues& values,
                        bool templatePiece);

    const CInternalContourValues& Values() const { return m_values; }
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    // The point-entry dialog for the copy count and offset (true when confirmed).
    std::function<bool(int& count, Cpoint_type& offset)> askCopies;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void ShowCode();

    int m_pointCount;
    bool m_template;
    CInternalContourValues m_values;
};

// Runs the dialog on an internal contour of a piece and applies it; nothing on Cancel.
void EditInternalContour(Celement* piece, CspContour* contour);

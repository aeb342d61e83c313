#pragma once
// The paper layout's dialog: the paper width and the gap between pieces in the working
// unit, whether copies are spread as pieces of their own, and which pieces take part.
// Kept in the program's section of velmora.ini (PlotterWidth, Gap in cm, Scattered).

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

class CPaperLayoutDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24295;
    enum : int {
        PaperWidthEdit = 1099,
        GapEdit = 1100,
        ScatteredCheck = 1564,
        AllPiecesRadio = 1512,
        OnBoardRadio = 1514,
        SelectedRadio = 1517,
        ScopeLabel = 1357,
    };

    // pageWidth: the plotter's page width (cm), taken when no paper width was kept.
    explicit CPaperLayoutDlg(double pageWidth, platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    double GetPaperWidth() const { return m_width; }
    double GetGap() const { return m_gap; }
    // 0 all pieces, 1 those on the board, 2 the selected ones.
    int GetScope() const { return m_scope; }
    int GetScattered() const { return m_scattered; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    double m_width = 0.0;
    double m_gap = 0.0;
    int m_scope = 0;
    int m_scattered = 1;
};

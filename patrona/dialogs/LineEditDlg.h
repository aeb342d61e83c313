#pragma once
// The internal line's dialog: the kind of line (drawn, cut, quality mark), its end as an
// offset from its start, and further copies of it at a repeated offset. The start and the
// end of the line and of every copy are marked on the board while it is open.

#include <functional>

#include "misc/Point.h"
#include "patrona/dialogs/CoordinateEntryDlg.h"

// What the dialog edits. The end offset is end minus start at the base size; a copy count
// n makes n - 1 further lines, the i-th moved by i times the copy offset.
struct CInternalLineParams {
    int code = 0;
    int copies = 1;
    Cpoint_type endOffset{0.0, 0.0};
    Cpoint_type copyOffset{0.0, 0.0};
    Cpoint_type start{0.0, 0.0};
};

class CLineEditDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 310;
    static constexpr int DrawRadio = 530, CutRadio = 531, CopiesButton = 532, QualityRadio = 535;
    // The end offset across and up (named X and Y when they cannot be read).
    static constexpr int EndXEdit = CCoordinateEntryDlg::XField, EndYEdit = CCoordinateEntryDlg::YField;
    static constexpr int MaxCopies = 999;

    // The parameters stay the caller's: OK writes the kind and the end offset back, the
    // copies button the count and offset. Copies start at 1 and (0, 0).
    CLineEditDlg(CInternalLineParams& params, platform::Window* parent);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // The count and offset of the copies (the point-entry dialog unless replaced); true when
    // confirmed.
    std::function<bool(int& count, Cpoint_type& offset)> askCopies;

    // The element-type digit each kind radio stands for.
    static int DigitOf(int radio);

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void ShowKind();
    void MarkLines() const;

    CInternalLineParams& m_params;
    int m_code;
};

#pragma once
// The circle dialog: a circle's kind and class (digits of its code), name, radius, layer
// and a row of equally spaced copies.

#include <memory>
#include <string>

#include "misc/Point.h"
#include "patrona/dialogs/InMemoryDialog.h"

class CLumCombo;

// What the circle dialog edits.
struct CircleParams {
    double radius = 0.0;
    int code = 0;
    // Circles in the row, the edited one included.
    int count = 1;
    int layer = -1;
    // From one circle of the row to the next (cm).
    Cpoint_type offset{0.0, 0.0};
    Cpoint_type centre{0.0, 0.0};
    std::string name;
};

class CCircleDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 308;
    enum : int {
        RadiusEdit = 520,
        Kind1 = 521,
        Kind0 = 522,
        Kind8 = 524,
        Kind9 = 525,
        Class1 = 1267,
        Class3 = 1268,
        NameCombo = 1430,
        LayerCombo = 1492,
        CopiesButton = 523,
    };
    static constexpr int NameListType = 210, LayerListType = 120;

    // The record stays the caller's and changes on OK only (the copies on their own OK).
    // Read only: OK and the copies button are disabled.
    CCircleDlg(CircleParams* params, platform::Window* parent, int readOnly);
    ~CCircleDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

    // The copies: the point-entry dialog edits the count and the offset; on OK a marker
    // shows each circle of the row.
    void OnCopies();

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    void CheckOneOf(std::initializer_list<int> group, int id);

    CircleParams* m_params;
    int m_readOnly;
    std::string m_shownRadius;
    std::unique_ptr<CLumCombo> m_nameCombo, m_layerCombo;
};

// The longest row the copies make.
constexpr int MaxRowCount = 1000;
// The point-entry dialog on a row's count and offset; on OK the point markers show the
// row (base + i x offset for i = 0 to count - 1) and both are stored (a count above
// MaxRowCount becomes MaxRowCount). False on Cancel, nothing changed.
bool AskRowCopies(int& count, Cpoint_type& offset, const Cpoint_type& base, platform::Window* parent);

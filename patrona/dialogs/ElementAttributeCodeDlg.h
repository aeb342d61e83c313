#pragma once
// The attribute code of a button or a notch, digit by digit: the number (units digit) and
// its style (thousands), the output pass (ten-thousands), the kind (tens) and the
// hundreds digit, with the element's output layer and, for a button, its name and size.
// With several notches at once each digit may be kept as every notch has it: such a
// code carries 0 in the ten-thousands, 7 in the tens and 5 in the hundreds digit.

#include <functional>
#include <memory>
#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

class CLumCombo;

class ElementAttributeCodeDialog : public CInMemoryDialog {
public:
    static constexpr int ButtonTemplateId = 302, NotchTemplateId = 303;
    enum : int {
        NumberEdit = 440,
        Style0 = 1560,
        Style5 = 1561,
        Style6 = 1004,
        Style7 = 1005,
        StyleGroup = 1562,
        Pass1 = 1267,
        Pass3 = 1268,
        Pass2 = 1269,
        PassKeep = 1270,
        Kind0 = 443,
        Kind1 = 442,
        Kind2 = 444,
        Kind3 = 445,
        Kind4 = 446,
        Kind7 = 448,
        Kind9 = 447,
        Hundreds5 = 455,
        Hundreds0 = 450,
        Hundreds9 = 1484,
        Hundreds8 = 1485,
        HalfSizeEdit = 1056,
        NameCombo = 1430,
        LayerCombo = 1492,
        LayerLabel = 1493,
        NameListNote = 1646,
        ApplyButton = 454,
    };
    static constexpr int NameListType = 210, LayerListType = 120;
    static constexpr int UsedNumberStringId = 58461;

    // form 1 the button form, 0 the notch form. code, size and layer stay the caller's
    // and change on OK only (size and layer may be null). used: the pair bits of the
    // numbers other elements hold (1 for 1 or 9, 2 for 2 or 8, 4 for 3 or 7, 8 for 4 or
    // 6, 16 for 5). apply runs on command 454 (may be empty).
    ElementAttributeCodeDialog(int form, int* code, int used, platform::Window* parent,
                               std::function<void(ElementAttributeCodeDialog&)> apply, double* size,
                               int several, int* layer, int templatePiece, const std::string& name,
                               int nameList);
    ~ElementAttributeCodeDialog() override;

    // The name as OK left it (button form), at most 128 characters.
    const std::string& Name() const { return m_name; }

    // The pair bit of a number (0 for 0 and anything else).
    static int NumberPairBit(int digit);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    bool Checked(int id) const;
    void Check(int id);
    void CheckOneOf(std::initializer_list<int> group, int id);

    int m_form;
    int* m_code;
    int m_used;
    std::function<void(ElementAttributeCodeDialog&)> m_apply;
    double* m_size;
    int m_several;
    int* m_layer;
    int m_template;
    std::string m_name;
    std::string m_shownHalfSize;
    int m_nameList;
    std::unique_ptr<CLumCombo> m_nameCombo, m_layerCombo;
};

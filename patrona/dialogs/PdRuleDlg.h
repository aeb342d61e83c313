#pragma once
// The rule dialog of a fixed dimension: its formula, name and kind, whether it is measured
// or relative, with the measure catalogue at hand (groups of named body measures, each
// with its description and picture). A formula that is a plain length is held in
// centimetres and shown in the working unit; any other formula is held as typed.

#include <optional>
#include <string>
#include <vector>

#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/rules/ParamRules.h"
#include "platform/gdi.h"

class CPdRuleDlg : public CInMemoryDialog {
public:
    enum : int {
        TemplateId = 2214,
        FormulaEdit = 1256,
        NameEdit = 1430,
        UseMeasureCheck = 1275,
        KindList = 1272,
        GroupList = 1375,
        MeasureList = 1171,
        PictureFrame = 1274,
        MeasuredCheck = 1325,
        RelativeCheck = 1326,
        DifferenceEdit = 1257,
    };
    // The kind entries' texts, kinds 1 to 6 in order.
    static constexpr int FirstKindStringId = 60091;
    // OK refuses a formula that does not read, naming it.
    static constexpr int FormulaUnreadableStringId = 60098;

    explicit CPdRuleDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDrawItem(platform::DrawItem& item) override;

    // In and out.
    std::string formula, name;
    int kind = 3;
    int measured = 0;
    int relative = 0;
    // In: the two points at the base size and the length along the contour between them.
    CPdPoint first, second;
    double contourLength = 0.0;

    // The length the points give the kind (cm): across for 1, up for 2, straight for 3,
    // along the contour for the others.
    double CurrentValue(int forKind) const;
    // The formula's value against the standard measures of the configured country and size.
    static double StandardValue(const std::string& formula);

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    int SelectedKind() const;
    void FillMeasures();
    void RefreshDifference();
    void RefreshMeasureSelection();
    void TakeSelectedMeasure();
    bool SelectMeasureOfFormula();

    std::string m_group;
    std::vector<std::string> m_measures;
    std::optional<platform::Bitmap> m_picture;
};

// The dialog on a rule's values, the formula shown in the working unit and given back in
// centimetres when it is a plain length; 1 on OK with the values taken back, 0 on Cancel
// with nothing changed.
int EditFixedRuleDialog(platform::Window* parent, CFixedRuleValues& values);

// A formula that reads as a plain length in one unit rewritten in the other: shown in the
// working unit (decimal form), stored in centimetres. Any other formula comes back as it
// is.
std::string FormulaShownText(const std::string& stored);
std::string FormulaStoredText(const std::string& shown);
// 1 when the rules can read the stored formula (a variable not yet in the table is no fault).
bool FormulaReads(const std::string& stored);

// The fixed dimensions' rule dialog becomes this one.
void InstallFixedRuleDialog();

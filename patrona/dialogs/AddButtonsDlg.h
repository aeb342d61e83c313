#pragma once
// The dialog of the add-buttons tool: how many buttons go between the two clicked ends,
// beyond either end and on the ends themselves, with the buttons' size, kind and class,
// layer and name. While it is open the board marks where the buttons would go.

#include <string>
#include <vector>

#include "misc/Point.h"
#include "patrona/dialogs/InMemoryDialog.h"
#include "patrona/grading/PointPosition.h"

class CAddButtonsDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 24320;
    static constexpr int BetweenEdit = 1657, BeyondFirstEdit = 1658, BeyondSecondEdit = 1659;
    static constexpr int OnFirstCheck = 1660, OnSecondCheck = 1661;
    static constexpr int DistanceList = 463, SizeEdit = 1056;
    // The kind radios by the tens digit of the code they stand for.
    static constexpr int KindRadios[5] = {442, 443, 444, 445, 447};
    static constexpr int KindDigits[5] = {1, 0, 2, 3, 9};
    static constexpr int Class1Radio = 1267, Class3Radio = 1268;
    static constexpr int NameCombo = 1430, LayerCombo = 1492;

    // The ends at the base size and in every size (one entry per size of the first set).
    CAddButtonsDlg(const Cpoint_type& first, const Cpoint_type& second, const std::vector<double>& firstXs,
                   const std::vector<double>& firstYs, const std::vector<double>& secondXs,
                   const std::vector<double>& secondYs, platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    double distance = 0.0;
    double size = 0.0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    int countBetween = 1, countBeyondFirst = 0, countBeyondSecond = 0;
    int code = 0;
    int layer = -1;
    int onFirst = 0, onSecond = 0;
    std::string name;
    CPointPosition firstPosition, secondPosition;

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    // The counts and checks as they stand; false when a count cannot be read.
    bool ReadCounts();
    void UpdateMarkers();
};

// A count as the dialog reads it: a signed whole number; -1 when the text is none.
int ReadButtonCount(const std::string& text);
// The [Import] ButtonSize the dialog opens with: 1 when absent, not a number, or outside
// 0.01 .. 100.
double InitialButtonSize();
// Whether OK may close: no count below 0, and at least one button between or beyond.
bool ButtonCountsValid(int between, int beyondFirst, int beyondSecond);

#pragma once
// Hold point (command 8231): the selected point of the current piece, or the anchor of its
// selected internal element, keeps its base-size position in every size; the grading of
// that point, in x, in y or both, is taken off the whole piece and its internal elements.

#include <memory>

#include "patrona/dialogs/InMemoryDialog.h"

class CContourPoint;
class Celement;

constexpr int HoldPointCommandId = 8231;
constexpr int HoldPointStepStringId = 60168;

// The two axes to hold; closes at once (result 0) when the current piece has nothing
// selected to hold.
class CHoldPointDlg : public CInMemoryDialog {
public:
    static constexpr int TemplateId = 190;
    enum : int {
        HoldXCheck = 24282,
        HoldYCheck = 24283,
    };

    explicit CHoldPointDlg(platform::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

protected:
    platform::DialogTemplate BuildTemplate() const override;
};

// The point whose grading is held: a copy of the piece's first selected point, else a
// point standing at the anchor of its first selected internal element in every size (with
// that element's grade angle). Null when nothing is selected.
std::unique_ptr<CContourPoint> HoldReferenceOfSelection(const Celement& piece);
// Holds the reference's grading on the chosen axes over the current piece and its
// internal elements as one undo step; false when nothing changed (no step is left).
bool HoldPointGradingOfSelection(int holdX, int holdY);
// Enabled with a current piece, two sizes or more and a selected point or element.
bool HoldPointCommandEnabled();
// Command 8231.
void OnHoldPointCommand();

#pragma once
// Two questions the piece model asks while the user works: what becomes of a piece's seam
// partner when the piece leaves the board (template 180), and which kind an axis is
// (template 24317). Both are installed into the model's hooks at start-up.

#include <string>

#include "lumdialogs/LumDialog.h"
#include "resources/patrona_res/patrona_res.h"

// Ends with the button's own id: 6 discard the partner, 7 the partner replaces the piece,
// 3 the partner becomes a piece of its own; Cancel (2) takes nothing off.
class CSeamPartnerQuestionDlg : public CLumDialog {
public:
    static constexpr int TemplateId = IddSeamPartnerQuestion;

    // A suffix that is not empty follows the caption (the question for all pieces).
    CSeamPartnerQuestionDlg(platform::Window* parent, std::string captionSuffix = {});
    bool OnInitDialog() override;

private:
    std::string m_captionSuffix;
};

// The kind of an axis: 1 drawn, 9 none. Result() is the kind last clicked, -1 after Cancel
// or when OK came without a click (the axis keeps its kind).
class CAxisKindDlg : public CLumDialog {
public:
    static constexpr int TemplateId = IddAxisKind;
    static constexpr int DrawButton = IdcAxisKindDraw, NoneButton = IdcAxisKindNone;

    CAxisKindDlg(int kind, platform::Window* parent);
    bool OnInitDialog() override;
    void OnCancel() override;
    int Result() const { return m_result; }

private:
    int m_kind;
    int m_result = -1;
};

// ModelHooks().AskSeamPartnerQuestion and ModelHooks().AxisKindDialog.
void InstallPieceQuestionDialogs();

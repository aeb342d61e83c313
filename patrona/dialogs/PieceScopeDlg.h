#pragma once
// The piece scope question every operation on several pieces asks first: all pieces, the
// current piece, the pieces on the board, the pieces selected in the piece list, or one
// choice whose meaning belongs to the caller. The dialog answers at once, without showing
// itself, when only one answer makes sense.

#include <string>

#include "patrona/dialogs/InMemoryDialog.h"

enum PieceScopeAnswer : int {
    PieceScopeAllPieces = 1512,
    PieceScopeCurrentPiece = 1513,
    PieceScopeOnBoard = 1514,
    PieceScopeExtraChoice = 1515,
    PieceScopeListSelected = 1517,
};

// DoModal answers one of the choices above, or IDCANCEL.
class CPieceScopeDlg : public CInMemoryDialog {
public:
    static constexpr int PerSizeCheck = 1719;

    CPieceScopeDlg(const std::string& title, platform::Window* parent, int excludeTemplate,
                   int hideExtraChoice, int offerPerSize);

    bool OnInitDialog() override;
    void OnOK() override;

    // The caller's words for its own choice (shown when the choice is offered).
    void SetExtraChoiceText(const std::string& text) { m_extraText = text; }

    int PerSizeOffered() const { return m_perSizeOffered; }
    // The check box's state after OK (meaningful only when it was offered).
    int PerSizeAnswer() const { return m_perSize; }

protected:
    platform::DialogTemplate BuildTemplate() const override;

private:
    std::string m_title;
    int m_excludeTemplate;
    int m_hideExtra;
    std::string m_extraText;
    int m_perSize = 0;
    int m_perSizeOffered = 0;
};

// Whether the piece at index takes part under the answer: group copies (quantity 0) never
// do; the current piece, the pieces on the board or in the list selection, or any piece.
bool PieceInScope(int answer, int index);
// The number of sizes of the size table whose shown flag is set.
int CountShownSizes();
// The pieces of the whole array selected in the piece list (template included).
int CountListSelectedPieces();

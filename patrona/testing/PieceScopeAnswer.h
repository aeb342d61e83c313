#pragma once
// The piece scope question of a program test answered as a person answers it: one choice
// checked, the others cleared, OK.

#include "patrona/dialogs/PieceScopeDlg.h"
#include "platform/qt/QtBackend.h"

inline void AnswerPieceScope(int choice = PieceScopeAllPieces)
{
    platform::qt::PushDialogAnswer([choice](platform::Dialog& d) {
        for (int id :
             {PieceScopeAllPieces, PieceScopeOnBoard, PieceScopeListSelected, PieceScopeCurrentPiece})
            d.CheckDlgButton(id, id == choice ? platform::BST_CHECKED : platform::BST_UNCHECKED);
        d.SendCommand(platform::IDOK);
    });
}

#include "patrona/commands/CommandTable.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PleatDialog.h"

namespace {

constexpr int PleatCommand = 657;
constexpr int MoveDialogCommand = 618;

}  // namespace

void AddPieceToolCommandRows(platform::CommandTable& table)
{
    table.AddAction(PleatCommand, OnPleatCommand, [] { return CanRunPleatCommand() ? 1 : 0; });
    // The moving tools' coordinate dialog on and off; checked while it is shown.
    table.AddAction(
        MoveDialogCommand, [] { PieceToolState().SkipMoveDialog = !PieceToolState().SkipMoveDialog; },
        [](platform::CommandUI& ui) { ui.checked = PieceToolState().SkipMoveDialog == 0; });
}

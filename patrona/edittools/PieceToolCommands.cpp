/*
 * Registers three piece tool commands in the command table, each with the action it runs and the
 * callback that gives its enabled or checked state.
 */
#include "patrona/commands/CommandTable.h"
#include "patrona/edittools/ButtonTool.h"
#include "patrona/edittools/EditTools.h"
#include "patrona/edittools/PieceToolSupport.h"
#include "patrona/edittools/PleatDialog.h"

namespace {

constexpr int PleatCommand = 657;
constexpr int MoveDialogCommand = 618;
constexpr int ButtonAtPointCommand = 105;

}  // namespace

void AddPieceToolCommandRows(platform::CommandTable& table)
{
    table.AddAction(PleatCommand, OnPleatCommand, [] { return CanRunPleatCommand() ? 1 : 0; });
    table.AddAction(
        ButtonAtPointCommand, [] { PlaceButtonAtSelectedPoint(); }, CanPlaceButtonAtSelectedPoint);
    // The moving tools' coordinate dialog on and off; checked while it is shown.
    table.AddAction(
        MoveDialogCommand, [] { PieceToolState().SkipMoveDialog = !PieceToolState().SkipMoveDialog; },
        [](platform::CommandUI& ui) { ui.checked = PieceToolState().SkipMoveDialog == 0; });
}

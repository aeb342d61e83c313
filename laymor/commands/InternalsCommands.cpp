#include "laymor/commands/InternalsCommands.h"

#include "laymor/dialogs/HolesDialog.h"
#include "laymor/dialogs/InternalsDialog.h"
#include "laymor/dialogs/TextDialog.h"
#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"

namespace laymor {

namespace {

PieceRecord* RowPiece(int row)
{
    const MarkerState& m = Marker();
    return row >= 0 && row < m.Pieces.count ? m.Pieces.handles[static_cast<std::size_t>(row)] : nullptr;
}

}  // namespace

int CmdEditPieceInternals(const CommandCall& call)
{
    EditPieceInternals(RowPiece(call.row));
    return -1;
}

int CmdEditHolesAndContours(const CommandCall& call)
{
    EditHolesAndContours(RowPiece(call.row));
    NoteMarkerChanged(kMarkerPieceEntryChanged, call.row);
    return -1;
}

int CmdEditPieceTexts(const CommandCall& call)
{
    EditPieceTexts(call.row);
    return -1;
}

}  // namespace laymor

// The base of dialogs built in code.

#include "patrona/dialogs/InMemoryDialog.h"

#include <string>

#include "lumdialogs/LumDialog.h"
#include "platform/ui.h"

// Creates the window from the built template, moves it to its saved position, then runs the modal
// loop or returns to the caller. DestroyWindow stores the position while the window still exists.
// An empty position key skips both steps, and a failed creation gives -1 or false.
int CInMemoryDialog::DoModal()
{
    if (!CreateIndirect(BuildTemplate(), m_owner))
        return -1;
    if (const std::string key = PositionKey(); !key.empty())
        RestoreDialogPosition(*this, SavedDialogPosition(key), true);
    return RunCreatedModal();
}

bool CInMemoryDialog::CreateModeless(platform::Window* parent)
{
    if (!CreateIndirect(BuildTemplate(), parent))
        return false;
    if (const std::string key = PositionKey(); !key.empty())
        RestoreDialogPosition(*this, SavedDialogPosition(key), true);
    return true;
}

bool CInMemoryDialog::DestroyWindow()
{
    if (const std::string key = PositionKey(); !key.empty())
        SaveDialogPosition(*this, key);
    return platform::Dialog::DestroyWindow();
}

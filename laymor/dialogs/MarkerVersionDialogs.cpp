#include "laymor/dialogs/MarkerVersionDialogs.h"

#include <stdexcept>

#include "laymor/marker/MarkerHooks.h"
#include "laymor/marker/MarkerState.h"
#include "laymor/markerfile/MarkerFile.h"
#include "laymor/markerfile/MarkerVersions.h"
#include "platform/HookSlots.h"
#include "platform/messagebox.h"

namespace laymor {

VersionDialogHooks& VersionDialogSlots()
{
    static VersionDialogHooks hooks;
    return hooks;
}

CVersionsDlgLaymor::CVersionsDlgLaymor(CVersionsData* history, platform::Window* parent)
    : CVersionsDlg(history, parent)
{}

int CVersionsDlgLaymor::OpenFile(int index)
{
    CVersionsData* history = Versions();
    const CVersionDetail* version = history != nullptr ? history->GetAt(index) : nullptr;
    CUniversalReadWrite* rw = history != nullptr ? history->GetReadWrite() : nullptr;
    FILE* storage = history != nullptr ? history->GetTmpVersionsStorage() : nullptr;
    if (version == nullptr || rw == nullptr || storage == nullptr)
        return 0;
    VersionDialogHooks& hooks = VersionDialogSlots();
    const long kept = rw->ftellData(storage);
    rw->fseekData(storage, version->GetPosInFile(), SEEK_SET);
    if (hooks.NewMarker)
        hooks.NewMarker(0);
    const int result = ReadMarkerStream(storage, 0);
    if (result) {
        if (hooks.UpdateMainTitle)
            hooks.UpdateMainTitle();
        NoteMarkerWindowsStale(-1, -1, 1);
    } else {
        if (hooks.NewMarker)
            hooks.NewMarker(0);
        platform::ShowMessage(kCorruptedMarkerMessage, kMarkerSettingsSection,
                              platform::MB_OK | platform::MB_ICONWARNING);
    }
    rw->fseekData(storage, kept, SEEK_SET);
    return result;
}

int CVersionsDlgLaymor::ViewComments(int index)
{
    CVersionsData* history = Versions();
    CVersionDetail* version = history != nullptr ? history->GetAt(index) : nullptr;
    if (version == nullptr)
        return 0;
    CCommentDlgLaymor dialog(version, nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    version->SetComments(CCommentDlg::GetComments());
    RefreshAsList();
    return 1;
}

CCommentDlgLaymor::CCommentDlgLaymor(CVersionDetail* version, platform::Window* parent)
    : CCommentDlg(MarkerReadWrite().History(), version, parent)
{}

CCommentDlgLaymor::CCommentDlgLaymor(platform::Window* parent)
    : CCommentDlg(MarkerReadWrite().History(), parent)
{}

void CCommentDlgLaymor::SaveFileCopy(FILE* file)
{
    if (file == nullptr || !WriteMarkerStream(file, 0))
        throw std::runtime_error("the version's data was not written");
}

}  // namespace laymor

VELMORA_HOOK_TABLE_AS(laymor::VersionDialogHooks, VersionDialogs, laymor::VersionDialogSlots, NewMarker,
                      UpdateMainTitle);

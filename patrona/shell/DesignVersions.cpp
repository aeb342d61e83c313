/*
 * Keeps whole designs as versions in the design's history and puts a chosen one in place of the
 * open design. SaveFileCopy writes a version and ReadStoredCopy reads it back, both by way of a
 * temporary file, since the storage holds many copies one after another. Opening a version also
 * records its index and date in OpenedVersion; StoredVersionTitle checks that record against the
 * history each time before it names the version. The dialogs work on the history owned by
 * DesignReadWrite(), not on a copy.
 */
#include "patrona/shell/DesignVersions.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "patrona/canvas/Board.h"
#include "patrona/canvas/ViewTransform.h"
#include "patrona/designfile/DesignFile.h"
#include "patrona/designfile/DesignReadWrite.h"
#include "patrona/designfile/DesignState.h"
#include "patrona/designfile/UndoManager.h"
#include "patrona/designfile/records/DesignStream.h"
#include "patrona/designfile/records/PieceRecords.h"
#include "patrona/dialogs/GradeDialog.h"
#include "patrona/output/PieceDrawing.h"
#include "patrona/piece/DesignContext.h"
#include "patrona/piece/PieceArray.h"
#include "patrona/rulebar/RuleLibraryBarFile.h"
#include "patrona/shell/FileCommands.h"
#include "patrona/shell/MainWindow.h"
#include "patrona/shell/PieceListBar.h"
#include "patrona/shell/PiecesBar.h"
#include "patrona/shell/ShellCommands.h"
#include "patrona/shell/ShellServices.h"
#include "resources/patrona_res/patrona_res.h"
#include "platform/StateReset.h"

namespace {

// The stored version that stands as the design: its index and date. The title names it
// only while the history still holds that version there.
struct COpenedVersion {
    int index = -1;
    time_t when = 0;
};
// Empty when the open design is not known to be a stored version.
std::optional<COpenedVersion>& OpenedVersion()
{
    static std::optional<COpenedVersion> opened;
    return opened;
}
VELMORA_STATE_STRUCT(Shell, OpenedVersion);

CVersionsData& History() { return DesignReadWrite().GetVersions(); }

int PieceCountWithoutTemplate() { return Design().PieceArray ? Design().PieceArray->GetCount(1) : 0; }

void RepaintDesign()
{
    if (ProgramWindows().PieceListBar)
        ProgramWindows().PieceListBar->Refresh();
    RefreshPiecesBar();
    InvalidateBoard();
    if (ProgramWindows().MainWindow) {
        ProgramWindows().MainWindow->Invalidate(false);
        ProgramWindows().MainWindow->UpdateCommandUI();
    }
}

using CTempFile = std::unique_ptr<FILE, int (*)(FILE*)>;

// The file closes itself on every way out, exceptions included, and a temporary file vanishes when
// closed. If none can be created the pointer is null, which callers test before use.
CTempFile NewTempFile() { return CTempFile(std::tmpfile(), std::fclose); }

// length bytes from one file's position to another's; false when a chunk went short.
bool CopyBytes(FILE* from, FILE* to, long length)
{
    std::vector<char> chunk(CVersionsData::kCopyChunk);
    for (long left = length; left > 0;) {
        // The last chunk is only as long as what is left, so the reading never runs into the copy
        // stored behind this one. Both files end up just past the copied bytes.
        const size_t n = size_t(std::min<long>(left, long(chunk.size())));
        if (std::fread(chunk.data(), 1, n, from) != n || std::fwrite(chunk.data(), 1, n, to) != n)
            return false;
        left -= long(n);
    }
    return true;
}

// A design stream holds offsets from its own start, and the storage moves the copies at
// every save: a copy is written and read as a file of its own, from offset 0.
int ReadStoredCopy(FILE* storage, long length)
{
    CTempFile copy = NewTempFile();
    // The length is tested first: CopyBytes would call an empty copy a success, and the reader
    // would then get an empty file.
    if (length <= 0 || !copy || !CopyBytes(storage, copy.get(), length))
        return DesignReadFailed;
    // Besides returning to offset 0, this is required by C streams between writing and reading the
    // same file.
    std::rewind(copy.get());
    return ReadDesignStream(copy.get());
}

}  // namespace

CDesignVersionsDlg::CDesignVersionsDlg(CVersionsData* history, platform::Window* parent)
    : CVersionsDlg(history, parent)
{}

int CDesignVersionsDlg::OpenFile(int index)
{
    // The dialog is the utility library's; the design's messages and windows are ours.
    const platform::ResourceScope resources(LoadPatronaRes());
    CVersionsData* history = Versions();
    // 1 is returned when nothing was opened as well as after a good opening; 0 means that the
    // stored copy could not be read.
    if (!history || !history->GetAt(index) || !history->GetAt(index)->GetContaineFile())
        return 1;
    // Asked while the open design is still whole, so a refusal leaves it untouched.
    if (!QuerySaveModified())
        return 1;
    // A save rebuilds the storage: the version's place in it is taken afterwards.
    const CVersionDetail* version = history->GetAt(index);
    CUniversalReadWrite* rw = history->GetReadWrite();
    FILE* storage = history->GetTmpVersionsStorage();
    if (!version || !rw || !storage)
        return 1;

    // From here on the open design is being torn down, so the checks that can refuse the opening
    // have to stand above this line.
    ResetDesignState();
    const CBoardWaitCursor wait;
    // The steps of the design that goes cannot be undone into the version.
    CreateUndoManager();
    ClearDesign(1, 0, 1);
    // The storage is shared with the history, so its position is noted here and put back before
    // returning.
    const long kept = rw->ftellData(storage);
    rw->fseekData(storage, version->GetPosInFile(), SEEK_SET);
    // Both are program-wide state and would otherwise carry values of the previously read design
    // into this reading.
    DesignStreamState().DesignKey = 0;
    PieceRecordVersion() = 0.0;
    // The length is the distance between the version's two positions: 1000 and 5200 give 4200
    // bytes.
    const int read = ReadStoredCopy(storage, version->GetPosInFileEnd() - version->GetPosInFile());
    // Cleared whatever the result, because the design named before is gone; only a good reading
    // sets it again.
    OpenedVersion().reset();
    int result = 1;
    if (read != DesignReadOk) {
        // Pieces that were read before the damage are kept; the design is cleared only when there
        // are none.
        if (PieceCountWithoutTemplate() == 0)
            ClearDesign(1, 0, 1);
        RefreshPiecesBar();
        AppMessageBox(platform::ResText(MsgOpenDamaged), platform::MB_OK | platform::MB_ICONEXCLAMATION);
        result = 0;
    } else {
        // The active version and the record must be set as a pair, since the title appears only
        // while they agree.
        history->SetActiveVer(index);
        OpenedVersion() = COpenedVersion{index, version->GetDateAndTime()};
        ComputeLargestPieceSize(0);
        RefreshGradeDialogBar();
        DesignRuleLibraryOpen();
    }
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateMainTitle(DesignPath());
    RepaintDesign();
    rw->fseekData(storage, kept, SEEK_SET);
    return result;
}

int CDesignVersionsDlg::ViewComments(int index)
{
    CVersionsData* history = Versions();
    CVersionDetail* version = history ? history->GetAt(index) : nullptr;
    if (!version)
        return 0;
    CDesignCommentDlg dialog(history, version, nullptr);
    if (dialog.DoModal() != platform::IDOK)
        return 0;
    // The texts are fetched through the dialog class after it has closed with OK; on Cancel the
    // version keeps its old comments.
    version->SetComments(CCommentDlg::GetComments());
    RefreshAsList();
    return 1;
}

CDesignCommentDlg::CDesignCommentDlg(CVersionsData* history, CVersionDetail* version,
                                     platform::Window* parent)
    : CCommentDlg(history, version, parent)
{}

CDesignCommentDlg::CDesignCommentDlg(CVersionsData* history, platform::Window* parent)
    : CCommentDlg(history, parent)
{}

// Writes the open design at the file's current position. Failure is reported by throwing, as there
// is no result to return.
void CDesignCommentDlg::SaveFileCopy(FILE* file)
{
    CTempFile copy = NewTempFile();
    if (!copy || !file)
        throw std::runtime_error("no room for the version's copy");
    // The writer reports trouble through this shared flag, so it is set before the call and tested
    // after it; a stale 0 would make a good copy look failed.
    DesignStreamState().DesignWriteOk = 1;
    WriteDesignStream(copy.get(), SaveScopeDesign, 1, 0, 0, 0);
    if (!DesignStreamState().DesignWriteOk)
        throw std::runtime_error("the version's copy was not written");
    // The position after writing is the copy's length, so it has to be taken before the rewind.
    const long length = std::ftell(copy.get());
    std::rewind(copy.get());
    if (length < 0 || !CopyBytes(copy.get(), file, length))
        throw std::runtime_error("the version's copy was not written");
}

// True at once when automatic versions are off; otherwise only if the comment dialog is closed
// with OK.
bool StoreVersionBeforeSave()
{
    if (!History().GetAutomaticSaveVersion())
        return true;
    CDesignCommentDlg dialog(&History(), ProgramWindows().MainWindow);
    return dialog.DoModal() == platform::IDOK;
}

bool CanShowStoredVersions() { return PieceCountWithoutTemplate() > 0; }

void OnStoredVersions()
{
    CDesignVersionsDlg dialog(&History(), nullptr);
    if (dialog.DoModal())
        Design().DocumentModified = 1;
    if (ProgramWindows().MainWindow)
        ProgramWindows().MainWindow->UpdateCommandUI();
}

std::string StoredVersionTitle()
{
    if (!OpenedVersion())
        return {};
    const CVersionsData& history = History();
    const CVersionDetail* version = history.GetAt(OpenedVersion()->index);
    // The index alone is not enough: if another version has moved to the opened one's place, its
    // date differs and the title stays empty.
    if (history.GetActiveVer() != OpenedVersion()->index || !version ||
        version->GetDateAndTime() != OpenedVersion()->when)
        return {};
    const platform::ResourceScope resources(LoadPatronaRes());
    return platform::ResText(MsgStoredVersionTitle) + FormatVersionTime(version->GetDateAndTime());
}

void RegisterVersionCommands()
{
    RegisterShellCommand(FileCmdVersions, OnStoredVersions,
                         [](platform::CommandUI& ui) { ui.enabled = CanShowStoredVersions(); });
}

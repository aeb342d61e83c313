// The marker program's versions dialog (a stored version opened as the marker, a
// version's comment edited) and its comment dialog (the current marker written as a
// version's data), over the utility library's dialogs.
#pragma once

#include <cstdio>
#include <functional>

#include "misc/VersionDlg.h"

namespace laymor {

// What opening a stored version asks of the application shell.
struct VersionDialogHooks {
    // Empties the marker; with 1 its history is replaced too, with 0 it stays.
    std::function<void(int withHistory)> NewMarker;
    // The main window's title from the current marker path.
    std::function<void()> UpdateMainTitle;
};

VersionDialogHooks& VersionDialogSlots();

// "Corrupted or Missed Marker file"
inline constexpr const char* kCorruptedMarkerMessage = "Corrupted or Missed Marker file";

class CVersionsDlgLaymor : public CVersionsDlg {
public:
    CVersionsDlgLaymor(CVersionsData* history, platform::Window* parent);

    // Reads the stored version as the marker (the history stays); a version that does not
    // read leaves an empty marker and message 10027. The storage keeps its position.
    int OpenFile(int index) override;
    // 1 when the comment was changed and confirmed.
    int ViewComments(int index) override;
};

class CCommentDlgLaymor : public CCommentDlg {
public:
    // The comment of an existing version.
    CCommentDlgLaymor(CVersionDetail* version, platform::Window* parent);
    // A new version of the current marker.
    explicit CCommentDlgLaymor(platform::Window* parent);

    // The current marker as a stored version's data; throws when it was not written whole.
    void SaveFileCopy(FILE* file) override;
};

}  // namespace laymor

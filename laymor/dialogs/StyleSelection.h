// The marker's style list (File > Open Style files, FILESEL "Select Style files"): styles
// added from style files or from pieces Patrona copied to the clipboard ("CLP_DSN"),
// removed, and committed on OK (quantities from the bundles, pieces of sizes without
// bundles or of other materials set aside); and the material match of a piece.
#pragma once

#include <array>
#include <string>

#include "laymor/marker/PieceRecord.h"
#include "laymor/marker/Styles.h"
#include "platform/ui.h"

namespace laymor {

enum StyleSelectionItem : int {
    IdcStyleBrowse = 3,
    IdcStylePath = 120,
    IdcStyleList = 123,
    IdcStyleLoad = 124,
    IdcStylePlies = 125,
    IdcStyleDelete = 126,
    IdcStylePaste = 127,
    IdcSeamCutting = 4437,
    IdcSeamSewing = 4438,
    IdcSeamInternal = 4439,
    IdcSeamExternal = 4440,
    IdcSeamBoth = 4441,
    IdcStyleImportDatabase = 4771,
    IdcStyleListHeader = 20005,
    // What a style file is and what loading one leads to.
    IdcStyleHint = 20006,
};

// The clipboard format of pieces Patrona copies.
inline constexpr const char* kStyleClipboardFormat = "CLP_DSN";

// 1 when the piece's materials and the list (null: its style's materials) share a token
// (case ignored), or either has none.
int PieceMatchesMaterial(const PieceRecord* piece, const char* list);

// The style whose order is edited.
int& OrderStyleIndex();

// What loading a style does besides reading it: a style read without a name takes the
// name of its first named piece (else its file's).
struct StyleLoadOptions {
    int PieceToStyleName = 1;
};
StyleLoadOptions& StyleLoading();

class CSelectStyleFilesDlg : public platform::Dialog {
public:
    // garmentMode: styles, sizes and materials shown; appName captions the messages.
    CSelectStyleFilesDlg(platform::Window* owner, bool garmentMode, std::string appName);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

    // The seam choice of the radio buttons (0 cutting, 1 sewing, 2 both, 3 internal, 4
    // external).
    int SeamReadModeFromButtons() const;
    // The path of the edit, completed by the default extension when only that finds the
    // file (the edit then shows it); empty when no readable file is named.
    std::string CompleteStylePath(int edit, const char* defaultExtension);
    // Reads a style from the path (empty: the clipboard) into the next row; true when it
    // was added and listed.
    bool AddStyleFromFile(const std::string& path, int seamMode);

private:
    std::string ListLine(int row) const;
    void FillList();
    int RowOfLine(int line) const;
    void DeleteStyleKeepingStates(int row, int refresh);
    void EnableLoad();

    bool m_garmentMode;
    std::string m_appName;
    // Per row: 1 listed, -1 not listed ("###"), 0 free, 2 added now, 3 listed and to be
    // deleted, 4 added now and to be deleted.
    std::array<int, kMaxStyles> m_state{};
};

}  // namespace laymor

#pragma once
// The template library dialog (template 205): the entries of the current library listed
// as "n name", the selected one drawn in the preview, OK taking it as a piece for the
// design and Delete removing it from the file. And the saving of pieces into a library,
// with its piece-scope and name questions.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"

class Celement;

constexpr int TemplateLibraryDialogId = 205;
constexpr int MsgTemplateLibraryDamaged = 28689;
constexpr int MsgDeleteTemplateEntry = 60463;
constexpr int LibraryNamePrompt = 8257;
constexpr int TemplateScopeTitle = 28814;
constexpr int TemplateOpenTitle = 28813;
constexpr int TemplateNewTitle = 28816;
constexpr int TemplateFilterTail = 60451;
constexpr int MsgTemplateFileUnreadable = 4365;
constexpr int MsgTemplateNotWritten = 28815;
// The result when the library file went away under the dialog (it is closed then).
constexpr int TemplateLibraryClosed = 3;

class CTemplateLibraryDlg : public CLumDialog {
public:
    static constexpr int EntryList = 1171, Preview = 1173, LibraryName = 1186, LibraryPath = 1187;
    static constexpr int DeleteButton = 3;

    // The file is the caller's, open for reading at TemplateLibraryPath(); after a result
    // of 3 it has been closed.
    CTemplateLibraryDlg(FILE* file, platform::Window* parent);
    ~CTemplateLibraryDlg() override;

    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDrawItem(platform::DrawItem& item) override;

    // Reads the entry into the preview: false (the preview empty) when it cannot be read.
    bool ShowEntry(int index);
    void OnDeleteEntry();

    // After IDOK: the chosen piece, now the caller's.
    std::unique_ptr<Celement> TakePreviewPiece();
    const Celement* PreviewPiece() const { return m_preview.get(); }
    int EntryCount() const { return m_count; }
    FILE* File() const { return m_file; }

private:
    void Initialize();
    void EnableButtons(bool on);

    std::vector<int> m_offsets;
    std::vector<std::string> m_names;
    FILE* m_file;
    std::unique_ptr<Celement> m_preview;
    int m_count = 0;
};

// Saves pieces of the design into the library at path: asks for the piece scope (and
// whether to write every shown size), for a new library also its name; 1 when saved, 0
// when a question was cancelled, TemplateSaveFailed when the library could not be
// written (an existing one then stays as it was).
constexpr int TemplateSaveFailed = -1;
int SaveTemplateFile(const std::string& path, int append, platform::Window* parent);

// The pieces of another system's CAD or plot file brought into a style. The import library
// is not linked: it is bound by name for each import (its dialog "import_dialog", its
// conversion "switch_read"), builds the pieces into a document of its own through the model
// target, and that document is pasted into the style as one undo step.
#pragma once

#include <string>
#include <vector>

#include "import/dialogs/ImportDlg.h"
#include "import/pipeline/ImportContext.h"
#include "platform/module.h"
#include "renderix/document/AppData.h"

namespace tailora {

// The library bound for an import: "libimport.so" in the program's folder, else the one the
// system finds by that name, unless another path is named (empty: that search again).
inline constexpr const char* kImportLibrary = "libimport.so";
void SetImportLibrary(std::string path);
std::string ImportLibrary();

// What one import came to.
enum class ImportOutcome {
    Pasted,            // pieces pasted into the document
    LibraryMissing,    // the library did not load (Problem names it)
    Cancelled,         // the dialog was cancelled or is missing
    ConversionFailed,  // the conversion refused the file or is missing (Problem says why)
    NoPieces,          // the conversion ran and found no piece
};

// The request and the context kept for the whole run of the program, so that the dialog
// offers the previous file again.
struct ImportRecords {
    ImportRequest request;
    ImportContext context;
};
ImportRecords& ImportRecordsKept();

// What became of one file of an import.
struct ImportedFile {
    std::string path;
    ImportOutcome outcome = ImportOutcome::Cancelled;
    std::string problem;
    std::vector<std::string> notices;
};

class CImportBridge {
public:
    CImportBridge() = default;
    CImportBridge(const CImportBridge&) = delete;
    CImportBridge& operator=(const CImportBridge&) = delete;

    // The dialog, the conversion and the paste into target of every file chosen; 0 when the
    // library is missing or the dialog was cancelled, 1 otherwise (Outcome tells whether
    // pieces came: Pasted when any file brought some, else what became of the last file;
    // Files what became of each).
    int Import(CAppData* target);
    // The library bound by name; 0 when it does not load (Problem names it).
    int BindLibrary();
    // The conversion of the file into the bridge's own document (the library bound); 1 when
    // it ran.
    int Convert(const std::string& path, int detectUnits, int format);
    // The converted pieces pasted into target where the file placed them, unselected, as
    // one undo step (joined to the step before: the pieces of an earlier file of the import).
    void Merge(CAppData* target, bool joined = false);

    ImportOutcome Outcome() const { return m_outcome; }
    const std::string& Problem() const { return m_problem; }
    const std::string& FileName() const { return m_path; }
    const std::vector<ImportedFile>& Files() const { return m_files; }
    int PastedPieces() const { return m_pasted; }
    // What the conversion whose pieces were taken had to say (parts of the drawing left out,
    // a grade rule table missing, layers not known), each text once.
    const std::vector<std::string>& Notices() const { return ImportRecordsKept().context.notices; }

private:
    int RunConversion(double scale, int format, const std::string& path, const std::string& output);

    platform::Module m_library;
    CAppData m_tempData;
    ImportOutcome m_outcome = ImportOutcome::Cancelled;
    std::string m_problem;
    std::string m_path;
    std::vector<ImportedFile> m_files;
    int m_pasted = 0;
};

}  // namespace tailora

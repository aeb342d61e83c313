// The made-to-measure document: one style held in one editor document data object for the
// document's whole life, its path and title, and its own modified flag. Opening reads the
// file whole before anything of the document changes; saving writes the object stream
// atomically and keeps the old file when that fails.
#pragma once

#include <functional>
#include <string>

#include "renderix/document/AppData.h"

namespace tailora {

class CTailoraDoc {
public:
    CTailoraDoc();
    CTailoraDoc(const CTailoraDoc&) = delete;
    CTailoraDoc& operator=(const CTailoraDoc&) = delete;

    // Reads the file into the document; false with the reader's reason (and the offset it
    // gives) in `error`, the document then untouched. A file of any extension is tried; an
    // empty file gives an empty style.
    bool OpenDocument(const std::string& path, std::string& error);
    // Writes the document to the path and reads the written file back; false with the
    // reason, the file on disk then as it was. The document's path follows only on success.
    bool SaveDocument(const std::string& path, std::string& error);

    // Whether the file at the document's path changed on disk since this document read or
    // wrote it (another window on the same file saved it, say).
    bool FileChangedOnDisk() const;

    const std::string& PathName() const { return m_path; }
    void SetPathName(const std::string& path) { m_path = path; }
    // "skirt.cus", "skirt.cus:2" for a second window on one file, "Untitled" when new.
    std::string Title() const;
    void SetCopyNumber(int n) { m_copy = n; }
    int CopyNumber() const { return m_copy; }

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // Runs an edit of the style; true, and the document marked modified, when it made an
    // undo step (an edit of the selection with nothing selected makes none).
    bool EditStep(const std::function<void()>& edit);
    // The status of the style as a step gave it back, without a solve: told to the program
    // as a failure naming the first length it does not hold, or as nothing to tell.
    void TellHeldStatus();
    // Whether the document holds a piece (the commands that need one ask).
    bool IsValid() const { return m_data.IsValid() != 0; }

    CAppData m_data;

private:
    void NoteFileStamp();
    // The document now stands for the file read at the path.
    void Opened(const std::string& path);

    std::string m_path;
    std::string m_fileStamp;
    int m_copy = 1;
    bool m_modified = false;
};

// What the document asks of the program: told after a document read, so the bars and the
// remembered folder follow it; and the hand-over of a saved file to the outside 3D program.
struct TailoraDocHooks {
    std::function<void(CTailoraDoc&)> DocumentLoaded;
    std::function<void(const std::string& path)> HandOff;
    // The solver's status after a solve of the document, with the first dimension it left
    // unheld named when it failed.
    std::function<void(CTailoraDoc&, const std::string& status)> SolveStatus;
};
TailoraDocHooks& DocHooks();

// "W pieces, N dimensions over V variables" and whether every dimension set solves.
std::string DocumentSummary(CTailoraDoc& doc);

}  // namespace tailora

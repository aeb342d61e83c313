// Styles from size files of the shared data model: one document per size, as the style
// database hands them over. The seam plug-in, when present, recomputes each document's
// seams first; every piece of every size becomes a piece record with its notches,
// buttons and internal contours, and its runs of arc points as arc sections.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "laymor/marker/MarkerRecords.h"

class CAllData;
class CContour;
class CElement;

namespace laymor {

// The seam plug-in's entry: recomputes the seam lines of the document in place.
using ReseamFunction = int (*)(CAllData* document);

struct SeamPlugin {
    // The shared library that exports "Reseam" (the program folder's libSeam.so).
    std::string library;
    ReseamFunction reseam = nullptr;
    int loadAttempts = 0;
};

SeamPlugin& SeamPluginState();

// Loads the seam plug-in and returns its "Reseam", or null when the library or the
// entry is missing (a missing plug-in leaves the seams as the files have them).
ReseamFunction GetReseamFunction();

class StyleLoader {
public:
    StyleLoader(std::vector<std::string> sizeFiles, int seamChoice);
    ~StyleLoader();
    StyleLoader(const StyleLoader&) = delete;
    StyleLoader& operator=(const StyleLoader&) = delete;

    // Fills the style entry at the style count (the caller counts it) and appends one
    // record per piece and size. 0 when the list is empty, or (nothing added then) when
    // a size file cannot be read, a piece has more points than a record holds, or the
    // piece table is full; Problem() tells which.
    int LoadStyle();
    const std::string& Problem() const { return m_problem; }

    // A record of the element's contour (its outline, with the element's notches,
    // buttons and internal contours when asked); null when it cannot be made.
    PieceRecord* MakePieceRecord(CElement& element, int elementIndex, int sizeIndex, CContour& contour,
                                 bool withInternals);
    // The contour's points, notches and arc runs into the record (which it may replace).
    int ReadOutline(CContour& contour, PieceRecord*& record);

private:
    std::vector<std::string> m_sizeFiles;
    int m_seamChoice = 2;
    std::unique_ptr<CAllData> m_document;
    std::string m_problem;
};

}  // namespace laymor

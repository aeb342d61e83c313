#pragma once
// Shared-data-model documents (CAllData: the made-to-measure programs' styles) turned into
// pieces of the design: each element becomes a new piece with its contour points, notches,
// internal contours, buttons, base line, construction lines and darts; the document's
// dimensions, images and stitches replace the design's own three blocks, and the design
// is marked as carrying shared-model data, so that the writer keeps them in the file.
// A document comes from a drop on the board, from the clipboard ("Tailora Clip Format")
// or from a file chosen in the Open command.
//
// A conversion is one undo step. A document that does not load, or that the design
// cannot take whole (no elements, an element without an outer contour of three finite
// points), is refused before anything changes; GetError() then tells why.
//
// The element's texts 1 to 5 are its name, code, annotation, material and quality; its
// values 1 to 4 the rotation code, quantity, orientation flags and layer. A contour point's
// seam code is its seam-corner type, its seam value the seam width, the four values of
// its notch-and-seam record the corner parameter, the seam option, the has-second-width
// flag and the second seam width. A notch's value, width and depth are its angle (degrees),
// width and length; its kind and third attribute its kind and code, the second attribute
// its flag. A dart's value and code become the dart's drill mode and size index, its two
// measures its drill distance and radius.

#include <functional>
#include <string>

#include "misc/Point.h"
#include "platform/clipboard.h"
#include "platform/types.h"

class CAllData;
class CContour;
class CDartArray;
class CElement;
class CPointInfo;
class CNotch;
class CSegment;
class CStitchArr;
class Ccont;
class Celement;
class CContourPoint;

// The clipboard and drag format of a shared-model document.
inline constexpr const char* AllDataClipFormat = "Tailora Clip Format";

class CAllDataImporter {
public:
    // sourceFile: empty for the clipboard and a drop; sizeIndex -1 for the base size
    // (kept for the callers; the conversion itself does not use it).
    CAllDataImporter(std::string sourceFile, int sizeIndex);
    virtual ~CAllDataImporter();
    CAllDataImporter(const CAllDataImporter&) = delete;
    CAllDataImporter& operator=(const CAllDataImporter&) = delete;

    // The source file brought in as ImportAllDataFile does; an importer made without a
    // file has nothing to read and answers 0 with GetError() saying so.
    int ImportFile();
    // The document of "Tailora Clip Format" in the data (null: the clipboard, taken only
    // when no piece stream of this program is offered before it) converted, centred on
    // the drop point (board device coordinates) when one is given. 1 when converted.
    int PasteAllData(const platform::DropData* data, const platform::Point* dropPoint);
    // The source file loaded and converted where the document put it; 0 when it does not load.
    int ImportAllDataFile();
    // The document converted (centred on the world point when one is given); 1, or 0 when
    // the design cannot take it.
    int ConvertAllData(CAllData& document, const Cpoint_type* dropPoint);

    // The parts of a conversion (the piece is already in the design).
    Celement* ConvertElement(CElement& element);
    int ConvertContour(Celement& piece, CContour& contour, int internal);
    int ConvertPointGroup(Celement& piece, CContour& contour);
    int ConvertDarts(Celement& piece, CElement& element, CDartArray& darts);
    // The notch on the point, then every notch of the owner placed again on it (at its
    // point, square to the owner there and turned by its angle, in every size of both
    // sets): an outline's notches are converted once all its points are there.
    void ConvertNotch(Ccont& owner, CContourPoint& point, CNotch& notch);

    const std::string& GetSourceFile() const { return m_sourceFile; }
    int GetSizeIndex() const { return m_sizeIndex; }
    // Why the last call converted nothing; empty after a conversion.
    const std::string& GetError() const { return m_error; }

private:
    // The bytes as a shared-model document (header and object stream), or 0.
    int LoadDocument(const platform::ClipboardBytes& bytes, CAllData& document, double& version);
    // Why the design cannot take the document; empty when it can.
    std::string Refusal(CAllData& document) const;

    std::string m_sourceFile;
    int m_sizeIndex = -1;
    std::string m_error;
    double m_version = 0.0;   // of the object stream read
    int m_textureImage = -1;  // of the element being converted
};

// Services of the board that a conversion calls; the program installs them. Unset: nothing.
struct CAllDataImportHooks {
    // Erases the tools' temporary point markers (the buttons made may lie under them).
    std::function<void()> ClearPointMarkers;
};
CAllDataImportHooks& AllDataImportHooks();
void ResetAllDataImportHooks();

// Every stitch's segment list rebuilt from its ids: the segments the pieces hold under
// those ids, in id order (ids no piece holds are left out).
void RelinkStitches(CStitchArr& stitches);
// The first segment with the id among the segment arrays of the pieces (the template piece
// included), in piece order; null when none has it.
CSegment* FindSegmentById(int id);

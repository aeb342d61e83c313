// The marker file (.DSP): one marker with its name and description, geometry, the styles
// it is cut from (their pieces as style data), the placed pieces, display, nesting and
// fabric settings, the material file, its version history and a preview picture. It
// opens with the marker's summary block (its job-log entry), which the nesting queue and
// the finder read as text.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "geomcore/shared/InterfacePoint.h"

namespace laymor {

struct PieceRecord;

// The file version this program writes.
inline constexpr double kMarkerFileVersion = 9.0;
// How far from the origin a piece's point or a placed piece may lie in a marker file (cm),
// the longest marker: the reader refuses a file beyond it as damaged, the writer writes none.
inline constexpr double kMaxMarkerFileReach = 960000.0;

// What the marker file asks of the layers above the marker data: the colour settings
// reloaded after a read.
struct MarkerFileHooks {
    std::function<void()> LoadColorSettings;
};

MarkerFileHooks& MarkerFileSlots();

// Opens (mode 0) or merges a marker file: to the right of the current marker (mode > 0,
// along the length) or above it (mode < 0, across the width). 1 on success. A caller that
// fits the pieces to a defined marker afterwards (FitItemsToMarker) says so with fitted:
// a placed piece the fit would take off the marker then fails the read as damage.
int ReadMarkerFile(const char* path, int mode, bool fitted = false);
// Reads one marker from an open stream (a marker file or a stored version).
int ReadMarkerStream(std::FILE* file, int mode);
// Why the last read gave 0, as the messages name it ("the file does not exist", "it is not a
// regular file", "the file is empty", "damaged at offset 812: the file ends inside a
// record"); empty after a read that succeeded. A file that is cut short, holds anything
// after its end record, a number beyond the reader limit or a marker beyond the size
// limit is damaged: nothing of it is opened.
const std::string& LastMarkerReadProblem();

struct MarkerSaveFlags {
    // The older file format the save dialog offers (see the piece writers).
    bool olderFormat = false;
    bool withPreview = true;
    // The version history and its stored versions.
    bool withHistory = true;
    // The summary block (the marker's job-log entry) at the head of the file.
    bool withSummary = true;
};

// Writes the current marker to the path; nonzero on success. The file is replaced only
// once all of it was written: a failed save leaves the old file as it was. A marker with a
// point or a placed piece beyond kMaxMarkerFileReach is not written.
int SaveMarkerFile(const char* path, const MarkerSaveFlags& flags = {});
// Why the last SaveMarkerFile or BuildMarkerFromLayout gave 0 ("the disk is full", "the file
// is read-only", "6000 placed pieces: a marker holds at most 5,999 placed pieces"...).
const std::string& LastMarkerWriteProblem();
// Writes the current marker's records into an open stream (a stored version has no
// summary block, no preview and no history); returns the stream's write-OK flag.
int WriteMarkerStream(std::FILE* file, int flag);

// A marker described by its pieces and their placements, as a nesting run leaves it: one
// style of one size, every piece an outline with its quantity, every placement naming
// its piece by position.
struct MarkerLayoutPiece {
    std::string name;
    std::vector<InterfacePoint> outline;  // closed implicitly, cm
    int quantity = 1;
    int rotationAllowance = 1;  // 1 one way, 2 half turns, 3 quarter turns, 15 any angle
};
struct MarkerLayoutPlacement {
    int piece = 0;
    double dx = 0.0;
    double dy = 0.0;
    double angle = 0.0;  // radians, about the piece's origin, before the offset
    bool flipped = false;
};
struct MarkerLayout {
    std::string name;
    std::string styleName;
    std::string stylePath = "*";
    std::string sizeName;
    double length = 0.0;  // cm
    double width = 0.0;   // cm
    int plies = 1;
    std::vector<MarkerLayoutPiece> pieces;
    std::vector<MarkerLayoutPlacement> placements;
};

// Replaces the current marker by the layout; 0 (the marker left empty) when a piece
// cannot be stored or a placement names no piece.
int BuildMarkerFromLayout(const MarkerLayout& layout);
// BuildMarkerFromLayout, then SaveMarkerFile.
int SaveMarkerLayout(const char* path, const MarkerLayout& layout, const MarkerSaveFlags& flags = {});

}  // namespace laymor

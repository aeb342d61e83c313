// CAD import into the marker: a foreign file (DXF, AAMA, ASTM, CADL, DFT, Gerber, HP-GL,
// DMPL, IGES, MicroJet) converted by the import library into a design stream in a private
// temporary file, read as a new style whose pieces are placed where they lay in the
// drawing or right of the pieces already placed (pieces drawn over one another arrive to
// be placed instead), copies joined, large cut-outs made holes; a DXF nest file's inserts
// place pieces already loaded. File > Import (18) runs the import dialog and imports every
// chosen file.
#pragma once

#include <string>

#include "platform/ui.h"

namespace laymor {

// Messages of the import.
enum CadImportMessage : int {
    kImportNoMoreStyles = 10013,
    kImportReplaceFile = 10015,
    kImportInvalidCad = 10020,
    kImportReadAsDxf = 10054,
    kImportTooManyPieces = 10066,
    kImportNoContours = 10084,
    kImportEntitiesOutside = 10122,
};

// Imports one file (unit factor: cm per file unit). 1 when the file was handled (also when
// the user declined to overwrite the design file or stopped the reading), 0 when it failed;
// `failure`, when given, then gets what the reading said was wrong (empty when it said
// nothing).
int ImportCadFile(const std::string& path, int format, double unitFactor, platform::Window* owner,
                  int writeDesignFile, const std::string& material, int quantity, int sizes, int callerValue,
                  int unitDetection, double scale, std::string* failure = nullptr);

// File > Import: the import dialog until a file came in or it is cancelled, every chosen
// file imported; a file that cannot be read or imported is said (10020, its path as the
// caption).
int ImportCadFilesCommand(platform::Window* owner);

struct CadImportState {
    // The path the import dialog starts with: the last one chosen, cleared once a single
    // file brought pieces or several files were imported.
    std::string LastImportPath;
    // Why the last ImportCadFile gave 0, as the import library says it (empty: no reason).
    std::string lastProblem;
};
CadImportState& CadImport();

// The import set-up dialog of the import library; the marker's import settings read again.
void ImportSetupDialog(platform::Window* owner);

}  // namespace laymor

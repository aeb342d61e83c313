#pragma once
// The CAD import (File > Import, command 8207): the import library's dialog chooses the
// format, the files, the unit and the options; each file is converted by the library into a
// design stream in a private temporary file, whose pieces come into the design, each made
// clockwise with a corner first and smoothed. The pieces of one command are one undo step.
// The first file that gives pieces replaces the open design (which is kept while nothing
// could be read).

#include <string>

constexpr int CadImportCommand = 8207;

// Messages.
constexpr int MsgImportReadAsDxf = 28688;
constexpr int MsgImportConversionFailed = 61700;
constexpr int MsgImportFileUnreadable = 58524;
constexpr int MsgImportNoTemporaryFile = 61701;
constexpr int MsgImportStreamUnreadable = 61702;

// What the program keeps between imports: the path the dialog shows next time; and while
// a file is imported, that it is (the rule table asks no questions then). How its converted
// stream is read is the design reader's ImportReadMode.
struct CCadImportState {
    std::string lastPath;
    bool running = false;
};
CCadImportState& CadImportState();
void ResetCadImportState();

// Converts one file and adds its pieces to the design in the open undo step (one is begun
// when none is open; the caller ends it). first: the file replaces the design once its pieces were read. 1 when
// pieces were added; 0 when the conversion failed or was cancelled, gave no piece, or its
// stream could not be read: the design then stays as it was, and the user was told (a
// cancelled run says nothing). ImportKeptOpenDesign when the user, asked whether to save
// the changed open design, cancelled: it stays open and nothing came in. No temporary file
// stays behind either way.
constexpr int ImportKeptOpenDesign = -1;
int ImportForeignFile(const std::string& path, int format, double scale, const std::string& material,
                      int quantity, int noSizes, int ignoreFlags, int first, int detectUnits,
                      double userScale);

// The command: the dialog, then every chosen file; a single file that failed opens the
// dialog again. True when pieces were added.
bool OnImportCadFiles();
void RegisterCadImportCommand();

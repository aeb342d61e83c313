// The made-to-measure program's texts: its messages, the file filter, and each command's
// "prompt\nname" (the status line's sentence and the button's tip).
#include <utility>

#include "resources/tailora_res/tailora_res.h"

namespace {

// clang-format off
const std::pair<int, const char*> kCommandTexts[] = {
    {57600, "Create a new style\nNew"},
    {57601, "Open an existing style\nOpen"},
    {57602, "Close the active style\nClose"},
    {57603, "Save the active style\nSave"},
    {57604, "Save the active style with a new name\nSave As"},
    {57606, "Change the printer and printing options\nPrint Setup"},
    {57607, "Print the active style\nPrint"},
    {57609, "Display full pages\nPrint Preview"},
    {57616, "Open this style\nRecent File"},
    {57617, "Open this style\nRecent File"},
    {57618, "Open this style\nRecent File"},
    {57619, "Open this style\nRecent File"},
    {57634, "Copy the selected pieces to the clipboard\nCopy"},
    {57635, "Cut the selected pieces to the clipboard\nCut"},
    {57637, "Insert the clipboard's pieces\nPaste"},
    {57643, "Undo the last action\nUndo"},
    {57644, "Redo the previously undone action\nRedo"},
    {57664, "Display program information, version number and copyright\nAbout"},
    {57665, "Quit the application; prompts to save styles\nExit"},
    {59392, "Show or hide the main toolbar\nMain Toolbar"},
    {59393, "Show or hide the status bar\nStatus Bar"},
    {59397, "Show or hide the dimension toolbar\nDimension Toolbar"},
    {59398, "Show or hide the 3D toolbar\n3D Toolbar"},
    {256, "Add horizontal dimensions\nHorizontal Dimension"},
    {257, "Add vertical dimensions\nVertical Dimension"},
    {258, "Add aligned dimensions\nAligned Dimension"},
    {2222, "Show the whole 3D scene\nZoom All 3D"},
    {32772, "Fit the drawing into the window\nZoom All"},
    {32773, "Reset the drape simulation\nReset"},
    {32774, "Zoom into a rectangle\nZoom Window"},
    {32776, "Zoom out\nZoom Out"},
    {32777, "Rotate the selected pieces a quarter turn to the left\nRotate Left"},
    {32779, "Rotate the selected pieces a quarter turn to the right\nRotate Right"},
    {32780, "Flip the selected pieces horizontally\nFlip Horizontal"},
    {32782, "Flip the selected pieces vertically\nFlip Vertical"},
    {32783, "Add a horizontal construction line\nHorizontal Line"},
    {32785, "Add a vertical construction line\nVertical Line"},
    {32787, "Delete the selection\nDelete"},
    {32788, "Remove the dimensions of the selected pieces\nRemove All Dimensions"},
    {32792, "Remove the axis lines of the selected pieces\nRemove Axis Lines"},
    {32793, "Show or hide the dimension bar\nDimension Bar"},
    {32794, "Change the drawing font\nFont"},
    {32795, "Change the working units\nUnits"},
    {32796, "Add curve length dimensions\nCurve Length"},
    {32797, "Draw the pieces' curves\nCurves"},
    {32798, "Zoom to the next piece\nNext Piece"},
    {32799, "Zoom to the previous piece\nPrevious Piece"},
    {32801, "Select pieces, points, lines and dimensions\nSelect"},
    {32802, "Open styles made from the style database for persons' measurements\nOpen from Database"},
    {32804, "Customize the toolbars\nCustomize"},
    {32805, "Add equal distance dimensions on a dart\nEqual Distance"},
    {32832, "List the help topics\nHelp Topics"},
    {32830, "Enter the typed value\nEnter"},
    {32837, "Add horizontal axis lines to the selected pieces\nAdd Horizontal Axis"},
    {32838, "Add vertical axis lines to the selected pieces\nAdd Vertical Axis"},
    {32839, "Make a point coincide with a line or a point\nCoincidence"},
    {32840, "Show or hide the construction lines\nConstruction Lines"},
    {32841, "Select every piece\nSelect All"},
    {32842, "Import the pieces of a CAD file\nImport CAD File"},
    {32843, "Show or hide the properties bar\nProperties Bar"},
    {32844, "Move, fix and insert contour points\nPoint Tool"},
    {32845, "Show or hide the stitch bar\nStitch Bar"},
    {32846, "Add lines to the selected pieces automatically\nAutomatic Lines"},
    {32847, "Save the style and send it to the 3D program\nSave and Send to 3D"},
    {32850, "Show or hide the seam allowances\nSeam Allowances"},
    {32853, "Keep dimensions and lines in a rule library\nRule Library"},
    {32854, "Show or hide the drape bar\nDrape Bar"},
    {32855, "Show or hide the dimensions\nDimensions"},
    {32856, "Draw the 3D scene as a wire frame\nWire Frame"},
    {32857, "Draw the 3D scene smooth\nSmooth"},
    {32858, "Draw the cloth's springs\nSprings"},
    {32860, "Choose and set up the plotter\nPlotter Setup"},
    {32862, "Edit the selected pieces' properties\nPiece Properties"},
    {32863, "Show all sizes or the base size only\nAll Sizes"},
    {32865, "Show the pieces located on the body\nLocate on Body"},
    {32866, "Show or hide the textures\nTextures"},
    {32867, "Move a piece's texture\nTexture Tool"},
    {32868, "Edit the drape simulation's parameters\nProperties"},
    {32872, "Rotate the selected pieces by two picked points\nAlign by Points"},
    {32875, "Load an avatar or a 3D object\nLoad Avatar"},
    {32877, "Rotate the 3D scene on and on\nAuto Rotate"},
    {32878, "Clear the cloth from the 3D scene\nClear Cloth"},
    {32880, "Set the measurement variables from a body scanner's file\nImport Scanned Measurements"},
    {32881, "Write the 3D scene as a VRML file\nExport VRML"},
    {32775, "Drape the style on the avatar\nDrape"},
    {32806, "Paste into the selected cells\nPaste"},
    {32807, "Copy the selected cells\nCopy"},
    {32808, "Add an expression variable\nAdd Expression"},
    {32809, "Cut the selected cells\nCut"},
    {32831, "Delete the current variable\nDelete Variable"},
};
// clang-format on

}  // namespace

// Adds the program's messages one by one, then the command texts from the table above.
// Placeholders are filled in the order they stand in, so a caller must pass as many arguments as
// the text has %s, in that order. Messages and commands go through the same AddString and
// therefore share one range of numbers.
void AddTailoraStrings(platform::ResourceModule& m)
{
    m.AddString(IdsOleInitFailed, "The program's start-up failed.");
    m.AddString(IdsOpenTitle, "Open Style");
    // A file filter is a run of pairs, the label shown and the pattern applied, parted by | and
    // closed by ||. Leaving out one bar would shift the pairs, so that a label would be taken for
    // a pattern.
    m.AddString(IdsCusFilter, "Made-to-measure styles (*.cus)|*.cus|All files (*.*)|*.*||");
    // Seven fields parted by line feeds and told apart only by their position. The leading line
    // feed makes the first one empty; without it Style would become the first field and .cus would
    // move from fifth to fourth place. A field that is not wanted must stay as an empty one.
    m.AddString(
        IdsTailoraDocString,
        "\nStyle\nTailora Style\nMade-to-measure styles (*.cus)\n.cus\nTailora.Document\nTailora Style");
    m.AddString(IdsHelpMissing, "The help file tailora.chm could not be shown.");
    m.AddString(IdsCommandsPage, "Commands");
    m.AddString(IdsCustomizeCaption, "Customize");
    m.AddString(IdsAppName, "Tailora");
    m.AddString(IdsSaveChanges, "Save changes to %s?");
    // Takes the file first and the reason second: with coat.cus and a reason, the first line names
    // the file and the reason follows on a line of its own.
    m.AddString(IdsOpenFailed, "%s could not be opened:\n%s");
    // The last sentence is a promise, so this text fits only a save that left the old file whole.
    // IdsRuleSaveFailed makes no such promise for rule libraries.
    m.AddString(IdsSaveFailed, "%s could not be saved:\n%s\nThe file on disk is unchanged.");
    m.AddString(IdsUntitled, "Untitled");
    m.AddString(IdsFitoraMissing, "Load library of Fitora.dll failed.");
    // Worded as a question about overwriting: a yes loses what was written to disk since the
    // window read the file, so it needs an answer before the save goes on.
    m.AddString(IdsChangedOnDisk,
                "%s was changed on disk since this window read it.\nReplace it with this window's style?");
    m.AddString(IdsLineHasDimension, "The Line you are removing is attached to a dimension.\n\tContinue?");
    m.AddString(IdsSegmentInStitch, "There is a Segment on the Segment you are trying to add\nContinue?");
    // Unlike IdsOpenFailed, this one says that the program goes on, so it belongs to a file named
    // at start-up.
    m.AddString(IdsStartFileFailed, "%s could not be opened:\n%s\nTailora starts without it.");
    m.AddString(IdsImportLibraryMissing, "Failed to load Import.dll\n%s");
    // Holds only if a failed import leaves no pieces behind in the style. IdsImportNoPieces says
    // the same for a file that could be read but has nothing to import.
    m.AddString(IdsImportFailed, "%s could not be imported:\n%s\nThe style is unchanged.");
    m.AddString(IdsImportNoPieces, "%s holds no pieces to import.\nThe style is unchanged.");
    // The caption for a named library; the dialog template itself carries the bare caption Rule
    // Library.
    m.AddString(IdsRuleLibraryTitle, "Rule Library: %s");
    // One label with two patterns, parted by a semicolon: dimensions and lines can be taken from a
    // style as well as from a rule file. Saving offers *.rul alone, so the two filters are not
    // interchangeable.
    m.AddString(IdsRuleOpenFilter, "Tailora Files (*.cus;*.rul)|*.cus;*.rul||");
    m.AddString(IdsRuleSaveFilter, "Rule Files (*.rul)|*.rul||");
    m.AddString(IdsRuleOpenFailed, "%s could not be read as a rule library:\n%s\nThe library is unchanged.");
    m.AddString(IdsRuleSaveFailed, "%s could not be saved:\n%s");
    m.AddString(IdsOrdFilter, "Scaned Measures Files (*.ord)|*.ord|All Files (*.*)|*.*||");
    // The text ends with a colon and its single %s is the file, so the list of bad lines has to be
    // joined on behind it. It also states that nothing was changed, which means the whole file
    // must be checked before the first measure is stored.
    m.AddString(IdsOrdBadLines, "The scanned measures of %s were not taken; nothing was changed:");
    m.AddString(IdsOrdUnmatched, "%s match no variable of this style: %s");
    // Has no placeholder and makes sense only together with IdsOrdUnmatched, which tells what
    // found no variable.
    m.AddString(IdsOrdTakeRest, "Take the measures that match?");
    m.AddString(IdsOrdUnreadable, "%s could not be read as a scanned measures file.");
    // For a file that was read but has no MEASURE line; one that cannot be read at all gets
    // IdsOrdUnreadable.
    m.AddString(IdsOrdNothing, "%s holds no MEASURE line; nothing was changed.");
    // Other failure texts here say that nothing changed, but this one says that the pieces have
    // lost their texture. It is true only once the old texture has been taken off.
    m.AddString(IdsTextureUnread, "The picture %s could not be read; the pieces have no texture now.");
    m.AddString(IdsDrapeUnavailable, "3D drape not available: %s");
    m.AddString(IdsVrmlFilter, "VRML Files(*.wrl)|*.wrl|All files (*.*)|*.*||");
    m.AddString(IdsVrmlNotWritten, "The VRML file %s was not written.");
    m.AddString(IdsSnapshotNotWritten, "The picture %s could not be written.");
    m.AddString(IdsNoPrinter, "No printer is set up. Choose Print Setup to set one up.");
    m.AddString(IdsPrintFailed, "The style could not be printed.");
    // The library's name comes first, the detail of the failure second, on its own line.
    m.AddString(IdsPlotterLibraryMissing,
                "The plotter cannot be set up: the plot library %s could not be loaded.\n%s");
    // Each text is stored under its command's own number, so a menu entry or button finds its
    // prompt without a further table: 57600 leads to "Create a new style" for the status line and
    // "New" for the tip. The order of the rows carries no meaning, but a new command needs a row
    // with both halves and the line feed between them.
    for (const auto& [id, text] : kCommandTexts)
        m.AddString(id, text);
}

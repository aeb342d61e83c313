#include "resources/patrona_res/patrona_res.h"

void AddPatronaShellStrings(platform::ResourceModule& m)
{
    static const std::pair<int, const char*> strings[] = {
        {1999, "ENG"},
        {28718, "Untitled"},
        {28719, "Patrona"},
        {28762, "Ready"},
        {28803, "Piece lock"},
        {61394, ""},
        {57520, "Read-only"},
        {57623, "Size of the menu panel"},
        {60434, " - stored version of "},
        // The design finder's texts.
        {60405, "Piece name"},
        {60406, "Piece code"},
        {60407, "Description"},
        {60408, "Changed"},
        {60421, "Design file"},
        {60423, "Find designs and pieces"},
        {60441, "Style name"},
        {60445, "Style name"},
        {60446, "Material"},
        // Undo steps of the bars.
        {60037, "Put piece on board"},
        {60038, "Change piece order"},
        {60490, "Add piece copy"},
        {60510, "Place template"},
        {60511, "Template into piece"},
        {60463, "Delete the selected template from the library?"},
        {8257, "Name of the template library"},
        {28814, "Pieces for the template library"},
        {20674, "Template bar %d"},
        {60491, "Remove piece copy"},
        // Turning pieces and axes.
        {60010, "Rotate"},
        {60071, "Rotate left"},
        {60072, "Rotate right"},
        {28795, "Rotate"},
        {28793, "Length and Angle"},
        {60034, "Add axis"},
        {60035, "Axes at an angle"},
        // Contour commands.
        {60032, "Round corners"},
        {60033, "Align on a line"},
        {60590, "Offset contour section"},
        {60070, "Align base line to selection"},
        {28679, "Align pieces to &base line%s"},
        {28680, " or grain line"},
        {60036, "Delete axes"},
        {8233, "Axes at an angle"},
        {60323, "Axes added"},
        // What Properties opens.
        {58542, "Properties"},
        {58543, "Point properties"},
        {58544, "Notch properties"},
        {58545, "Element properties "},
        {58546, "Dart properties"},
        {58549, "Axis properties"},
        // Undo steps of the dart commands.
        {60039, "Dart"},
        {60339, "No selected dart has legs of different lengths."},
        {60340, "Equal dart legs"},
        {60489, "Rebuild darts"},
        // Piece list columns.
        {61406, "Code"},
        {61407, "Name"},
        {61408, "Material"},
        {61409, "Quantity"},
        // Tool bar titles.
        {61410, "Views"},
        {61411, "Edit"},
        {61412, "Grading"},
        {61413, "Pieces"},
        {61414, "Measuring"},
        {61415, "Points"},
        {61416, "Internals"},
        {61417, "Construction"},
        {61418, "File"},
        {61419, "Tools"},
        // File commands.
        {4365, "The design file could not be read."},
        {28689, "The design file is damaged: what could be read is shown."},
        {60425, "The file holds no pieces."},
        {60426, "It was written by a newer version of the program."},
        {60569, "This is the backup design. Save it under another name?"},
        {60575, "The design was read from its first sections only."},
        {60312, "Replace the design file %s?"},
        {61442, "Save changes to %s?"},
        {61443, "The program after saving could not be started: %s"},
        {61405, "Open first sections"},
        {61444, "The design could not be copied for mailing: %s"},
        // Why a design file did not open (a line under its path), and what was recovered.
        {61520, "The file does not exist."},
        {61521, "This is a folder, not a design file."},
        {61522, "The file cannot be read: permission denied."},
        {61523, "This is not a regular file (a pipe, socket or device): it was not read."},
        {61524, "The file is empty."},
        {61525, "The design file is damaged at offset %s."},
        {61526, "The file could not be opened."},
        {61527, "It was read from its first sections: %s pieces."},
        {61528, "What could be read up to the damage is shown: %s pieces."},
        {61529, "Nothing could be recovered."},
        {61531, "It was read from its second sections: %s pieces."},
        {61530, "%s was read from a damaged file: saving writes only what was recovered over it.\n"
                "Overwrite the file? No saves the design under another name."},
        // Help.
        {40001, "No help viewer is available."},
        {61430, "Patrona's help is not installed on this computer, so the help page %s cannot be shown.\n"
                "Later help requests pass without this message until Patrona starts again."},
        {4152, "Patrona version%s, built %s"},
        // The sizes page's Ctrl insert.
        {61432, "How many sizes shall be inserted?"},
    };
    for (const auto& [id, text] : strings)
        m.AddString(id, text);
}

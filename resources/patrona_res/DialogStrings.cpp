// The texts of the grade dialog and its grids, the sizes sheet and the size lists, the
// curve bar, the seam and point dialogs, the text commands and a few messages of the
// editing commands: ids that the code keeps in named constants.
#include "resources/patrona_res/patrona_res.h"

void AddPatronaDialogStrings(platform::ResourceModule& m)
{
    static const platform::StringRow strings[] = {
        // Grid headings: the grade dialog's deltas and lengths, the rule grid's labels.
        {4369, "dx"},
        {138, "dy"},
        {4370, "Length"},
        // The grade dialog's undo steps.
        {60060, "Paste grading"},
        {60061, "Mirror grading"},
        {60062, "Equal grade steps in x"},
        {60063, "Equal grade steps in y"},
        {60100, "Zero grading in y"},
        {60101, "Zero grading in x"},
        {60111, "Zero grading"},
        {60413, "The selected point is not a grade point: its grading cannot be edited."},
        // Proportional grading.
        {60374, "Click the second reference point."},
        {60375, "Click the points to grade proportionally."},
        {60377, "No selected grade point could be graded."},
        // The sizes sheet and the size lists.
        {60378, "Sizes"},
        {274, "Every size needs a name."},
        {253, "A size name is given twice."},
        {2, "This size name is already in a list."},
        {276, "Enter a name for the set of lists."},
        {60335, "Both size sets need a name."},
        {60383, "The two size sets need different names."},
        {60342, "Exchange size sets"},
        {60403, "Second size set"},
        {28725, "1"},
        {28724, "Delete size %s.\nShould the other sizes keep their positions?\n"
                "(No: the sizes beyond it move one step towards the base size.)"},
        // A rule library whose sizes differ from the design's.
        {351, "The sizes of the design do not match the sizes of the rule library."},
        {353, "Use the rules with the sizes of the design anyway?"},
        {354, "Adapt the rules to the sizes of the design (Yes), or keep them as they are (No)?"},
        {4366, "The rule library has been changed. Save it?"},
        {4371, "Fewer points are selected than the rule has rows. Go on?"},
        {142, "More points are selected than the rule has rows. Go on?"},
        // The curve bar's columns.
        {60180, "Sum +"},
        {60386, "Sum -"},
        {60181, "Difference"},
        {60427, "Ratio"},
        // Line styles of the colours dialog.
        {60435, "Solid"},
        {60436, "Dash"},
        {60437, "Dot"},
        {60438, "Dash dot"},
        {60439, "Dash dot dot"},
        // The display settings sheet.
        {40002, "Display"},
        // Seams, notches and lengths.
        {58527, "Make the ends of the run corners?"},
        {60193, "The seam width is on the wrong side of the piece."},
        {60361, "*"},
        {60179, "The length could not be reached with this method."},
        {60332, "The distance between the cut lines is too small."},
        {61490, "A part of the stretch could not be brought to its length; it keeps its shape."},
        // Texts of a piece.
        {60045, "Delete text"},
        {60046, "Change text"},
        {60047, "New text"},
        // Editing commands.
        {28806, "Merge design"},
        {60570, "Make a contour grade point at this place of the outline?"},
        {28739, "Remove points"},
        {28799, "Keep the notches of the removed point?"},
    };
    m.AddStrings(strings);
}

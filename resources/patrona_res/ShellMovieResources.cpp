// The help movies' list 449 and titles, the movie note dialog 454 with its play bar's
// tips, and their messages.
#include "resources/patrona_res/patrona_res.h"

using platform::ControlKind;
using platform::DialogTemplate;

void AddPatronaMovieResources(platform::ResourceModule& m)
{
    DialogTemplate list;
    list.caption = "Help movies";
    list.rect = {0, 0, 360, 260};
    list.controls = {
        {0, ControlKind::Static, "&Movies of the tool in use:", {16, 12, 250, 30}},
        {IdcHelpMovieList, ControlKind::ListBox, "", {16, 34, 250, 244}},
        {IdcHelpMoviePlay, ControlKind::Button, "&Play", {264, 34, 344, 60}},
        {platform::IDOK, ControlKind::DefButton, "OK", {264, 218, 344, 244}},
    };
    m.AddDialog(IddHelpMovieList, std::move(list));

    DialogTemplate note;
    note.caption = "Movie note";
    note.rect = {0, 0, 540, 420};
    note.controls = {
        {0, ControlKind::Static, "&Movie file:", {10, 12, 120, 30}},
        {IdcMovieNoteName, ControlKind::Edit, "", {10, 34, 340, 56}},
        {IdcMovieNoteBrowse, ControlKind::Button, "&Browse...", {350, 32, 430, 58}},
        {IdcMovieNoteKeep, ControlKind::DefButton, "&Keep", {440, 6, 530, 32}},
        {IdcMovieNoteCancel, ControlKind::Button, "Cancel", {440, 36, 530, 62}},
        {IdcMovieNoteVideo, ControlKind::Frame, "", {10, 70, 530, 370}, platform::kStyleOwnerDraw},
    };
    m.AddDialog(IddMovieNote, std::move(note));

    const platform::StringRow strings[] = {
        // The help movies' titles.
        {60266, "Dart: placing a dart"},
        {60267, "Dart: a dart with its own grading"},
        {60268, "Dart: moving a dart"},
        {60269, "Dart: closing a dart"},
        {60270, "Pleat: adding a pleat"},
        {60271, "Fullness: spreading a piece"},
        {60272, "Moving points proportionally"},
        {60273, "Moving points parallel"},
        {60274, "Folding out along a line"},
        {60275, "Flipping along a line"},
        {60276, "Rotating a segment"},
        {60277, "Pleat: a graded pleat"},
        {60278, "Adding a point"},
        {60279, "Adding a point on a segment"},
        {60280, "Cutting with the scissors"},
        {60281, "Cutting a piece in two"},
        {60282, "Deleting points and elements"},
        {60283, "Measuring with the dimension tool"},
        {60284, "Adding a button"},
        {60285, "Adding a circle"},
        {60286, "Adding an internal line"},
        {60287, "Joining two pieces"},
        {60288, "Moving a point"},
        {60289, "Moving a piece"},
        {60290, "Moving an internal element"},
        {60291, "Selecting points and pieces"},
        {60292, "Adding a seam allowance"},
        {60293, "Adding a text"},
        {60294, "Zooming in"},
        {60295, "Drafting a piece"},
        {60296, "Drafting with exact lengths"},
        {60297, "Tracing pieces"},
        {60298, "Tracing segments"},
        {60299, "Made-to-measure grading"},
        {60376, "Grading proportionally"},
        // One string for the help movie of the notch tool and the kind line of a notch's bubble.
        {28727, "Notch"},
        // Messages of the help movies.
        {61433,
         "ScreenCam Movie directory could not be found.\nDo you wish to locate the *.scm movie directory?"},
        {61434, "ScreenCam movie not found"},
        {61435, "SCPlayer.exe was not found.\nPlease copy it to the Patrona program folder or a folder on "
                "the PATH."},
        {61436, "SCPlayer.exe not found"},
        // The movie note dialog.
        {60206, "The movie name has changed. Keep the new name?"},
        {60207, "Stop"},
        {60208, "Faster"},
        {60209, "Pause"},
        {60210, "Play"},
        {60265, "Video clips (*.avi)|*.avi|All files (*.*)|*.*||"},
    };
    m.AddStrings(strings);
}

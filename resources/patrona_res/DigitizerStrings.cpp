// Texts of digitizing (the tablet's port, the panel file) and the panel editor's menu.
#include "resources/patrona_res/patrona_res.h"

void AddPatronaDigitizerStrings(platform::ResourceModule& m)
{
    // The model names run without a gap from 28843 to 28851 in code order, so a name put in the
    // middle would shift those after it. 28673 and 28674 each carry one %s for the panel, which a
    // new wording has to keep.
    static const platform::StringRow strings[] = {
        {28712, "The digitizer could not be opened. Check its port and the digitizer settings."},
        {28714, "The pieces to digitize into could not be made."},
        {28715, "The traced outline has its points on one line: no piece is made of it."},
        // The models' display names, in the order of their codes.
        {28843, "SummaSketch Pro"},
        {28844, "Summagraphics"},
        {28845, "GTCO"},
        {28846, "Kurta 1212"},
        {28847, "SummaGrid"},
        {28848, "Numonics"},
        {28849, "Digipad"},
        {28850, "Calcomp Digipad"},
        {28851, "Altek"},
        {58500, "T notch"},
        {58501, "V notch"},
        {58502, "I notch (slit)"},
        {58503, "L notch"},
        {58504, "U notch"},
        {58505, "Box notch"},
        {60466, "Outline"},
        {60467, "Ready"},
        {60468, "Waiting for the second click"},
        {60469, "Internal contour begun"},
        {60471, "Default"},
        {60472, "Second, before the contour"},
        {60473, "First, before the contour"},
        {60474, "After the contour"},
        {57622, "Panel file"},
        {28673, "The panel %s has changed. Save the changes?"},
        {28674, "The panel file %s could not be written."},
        {57620, "Save the panel as"},
        {57621, "Panel editor:"},
        {60336, "Close"},
    };
    m.AddStrings(strings);
}

namespace {

// The empty third member is the list of sub-items, so this makes a plain command; the pop-ups
// below are written out with id 0 and their own entries.
platform::MenuItem Item(int id, const char* text) { return {id, text, {}}; }
// An item with nothing set serves as the separator.
platform::MenuItem Sep() { return {}; }

}  // namespace

// The letter after & is the access key and differs within each pop-up: the row commands take b and
// a, so the column commands use e and f.
void AddPatronaDigitizerMenus(platform::ResourceModule& m)
{
    // The panel editor's menu bar; its second pop-up holds the cell commands.
    m.AddMenu(216, {{0,
                     "&Panel",
                     {Item(165, "&New panel..."), Item(168, "&Open..."), Item(167, "&Save"),
                      Item(171, "Save &as..."), Sep(), Item(166, "&Print..."), Sep(), Item(170, "&Close")}},
                    {0,
                     "&Cell",
                     {Item(173, "&Text cell"), Item(174, "&Code..."), Sep(), Item(793, "Insert row &before"),
                      Item(794, "Insert row &after"), Item(795, "Insert column b&efore"),
                      Item(796, "Insert column a&fter"), Sep(), Item(797, "&Delete row"),
                      Item(798, "Delete co&lumn")}}});
}

// The texts of the add-buttons and dimension tools: their step prompts, the undo name of a
// row of buttons and the headings of the dimension result.
#include "resources/patrona_res/patrona_res.h"

void AddPatronaMeasureToolStrings(platform::ResourceModule& m)
{
    static const platform::StringRow strings[] = {
        {60572, "Click the last button position"},
        {60183, "Offset from the point"},
        {60052, "Add buttons"},
        {60237, "Click the second point of the dimension"},
        {60238, "Click the second point of the dimension (the first is not on the piece)"},
        {60239, "Measuring"},
        {60579, "Lengths"},
        {60580, "Offsets"},
        {60581, "Change"},
        {60582, "Length"},
        {60583, "dx change"},
        {60584, "dy change"},
        {60487, "Size"},
        {60486, "Distance"},
        {60488, "Angle"},
    };
    m.AddStrings(strings);
}

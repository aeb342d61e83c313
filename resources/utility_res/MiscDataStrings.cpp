// Texts of Misc's data services: the labels of the text report of a file (its
// separator and line end among them).
#include "resources/utility_res/utility_res.h"

void AddUtilityMiscDataStrings(platform::ResourceModule& m)
{
    static constexpr platform::StringRow kTexts[] = {
        {60348, "Cannot open the report file %s."},
        {60349, "Marker file"},
        {60350, "Date"},
        {60351, "Marker length"},
        {60352, "Fabric width"},
        {60353, "Efficiency (%)"},
        {60362, "Length"},
        {60355, "Number of markers"},
        {60356, "Plies"},
        {60357, "Spreading"},
        {60361, "Quantity"},
        {60370, "Face up"},
        {60371, "Face to face"},
        {60372, "Tubular"},
        {60373, "Folded"},
        {60374, "Other"},
        {60358, "Section"},
        {60364, "File"},
        {60342, "Piece"},
        {60343, "Description"},
        {60344, "Fabric"},
        {60335, "Material"},
        {60337, "Order"},
        {60346, "Customer"},
        {60363, "Article"},
        {60359, "Size"},
        {60366, "Count"},
        {60365, "Area"},
        {58424, "Statistics"},
        {60376, "Item"},
        {58425, "Value"},
        {28727, "Variant "},
        {60367, "\n"},  // line end of the reports
        {60368, "\t"},  // field separator of the reports
    };
    m.AddStrings(kTexts);
}

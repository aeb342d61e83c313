// The text report of a file: the description records of a design file (between
// "@ Begin" and "@ End") or the entries of a marker job log, written as labelled
// lines and tables with a configurable separator, in the user's units.
#pragma once

// Writes the report of inputPath into outputPath (added after an existing report
// when append is not 0). 1 when the report was written; 0 when the input cannot
// be read or the report cannot be written (after a message).
int ExportToAscii(char* inputPath, char* outputPath, int append);
// The field separator of the reports (at most 9 characters) into buffer; a tab
// when utility_res has none.
char* GetTab(char* buffer);
// The line end of the reports, the same way; a line feed when none.
char* GetCr(char* buffer);
// Removes the double quotes around a text of at least two characters.
void CheckString(char* text);

// Factors from the [Units] settings: a length in centimetres is divided by
// linear; an area in square metres is divided by square and multiplied by 10000.
struct ReportUnitFactors {
    double linear = 1.0;
    double square = 1.0;
};
ReportUnitFactors ReadReportUnitFactors();

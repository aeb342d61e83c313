// Size sets from the style database: "Import from Tailora..." of the style selection asks
// the database's own selection window (Fitora's GetMultiDimSet, bound by name at run time)
// for a set of style files, one per size, and takes them in as one new style.
#pragma once

#include <string>

#include "fitora/entry/FitoraExports.h"
#include "platform/ui.h"

namespace laymor {

// Where the style database library is looked for: the program folder's libFitora.so, or
// the path set here (tests).
struct StyleDatabaseBinding {
    std::string library;
};
StyleDatabaseBinding& StyleDatabase();

// Fitora's entry (its type in FitoraExports.h), or null when the library or the entry is
// missing.
GetMultiDimSetFunction BindGetMultiDimSet();

// The set picked in the database as a new style of one size per file (1 bundle each); 1
// when a style was added and counted. A missing database or a full style table is said.
int ImportStyleFromDatabase(platform::Window* parent, int seamMode);

}  // namespace laymor

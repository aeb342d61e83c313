// Load Style's files: the chosen styles written beside their style files, one per person
// with the person's values applied and the constraints solved, or the style as it is.
#pragma once
#include <string>
#include <vector>

#include "fitora/manager/DBSelection.h"

class CDBDatabase;
class CGenStrArray;

namespace fitora {

// A person's name as part of a file name. Characters that name folders or that file
// systems refuse (/ \ : * ? " < > | and control characters) become '_'; blanks and points
// at either end go; what is left empty, or a device name of the original's system (con,
// prn, aux, nul, com1-com9, lpt1-lpt9, in any case), gets a '_' after it (an empty name
// becomes "_"). The result never leaves the style's folder.
std::string PersonFilePart(const std::string& personName);

// The style file's path up to its last '.' (its folder's points do not count), then
// "-", the part, and ".cus".
std::string StyleOutputPath(const std::string& stylePath, const std::string& part);

// Writes a file for each chosen set and appends the paths in order; 1 when every set was
// written or skipped for its reason, 0 when a write failed (the paths so far stay). A
// style file that no longer loads is said and skipped. Names used twice for one style
// (or a person's part "org", the style's own copy) take the person's position in the set.
int WriteSelectedStyles(CDBDatabase& database, const std::vector<CDBSelection::Set>& sets,
                        CGenStrArray& paths);

}  // namespace fitora

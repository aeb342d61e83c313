/*
 * Turns a choice of styles and persons into .cus files beside each style's own file. A style's
 * stored path is mapped to one that opens here, then a freshly loaded document is saved for each
 * person, or once with the part "org" when the set names no person. Person names are made fit for
 * file names before they are compared with the parts already used for that style. A style that
 * does not load is passed over, while a failed save ends the whole run.
 */
#include "fitora/manager/StyleOutput.h"

#include <algorithm>
#include <cctype>

#include "datrix/GenString.h"
#include "fitora/database/DBDatabase.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "renderix/document/AppData.h"

namespace fitora {

namespace {

// Matches the whole part, so "com1" is a device name but "com0", "com10" and "com1a" are not.
bool IsDeviceName(const std::string& part)
{
    std::string lower;
    for (char c : part)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul")
        return true;
    return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) && lower[3] >= '1' &&
           lower[3] <= '9';
}

}  // namespace

std::string PersonFilePart(const std::string& personName)
{
    std::string part;
    for (char c : personName) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so a name in UTF-8 keeps its letters.
        const bool refused =
            u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        part += refused ? '_' : c;
    }
    const auto edge = [](char c) { return c == ' ' || c == '.'; };
    while (!part.empty() && edge(part.front()))
        part.erase(part.begin());
    while (!part.empty() && edge(part.back()))
        part.pop_back();
    // Tested after trimming: " con. " is caught as "con" and becomes "con_", and "..." is trimmed
    // to nothing and becomes "_".
    if (part.empty() || IsDeviceName(part))
        part += '_';
    return part;
}

std::string StyleOutputPath(const std::string& stylePath, const std::string& part)
{
    const std::size_t slash = stylePath.find_last_of("/\\");
    const std::size_t dot = stylePath.find_last_of('.');
    // "/lib.v2/skirt" keeps its whole path because its last '.' stands before the last separator;
    // "/lib.v2/skirt.cus" is cut to "/lib.v2/skirt".
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? stylePath
                                 : stylePath.substr(0, dot);
    return stem + "-" + part + ".cus";
}

int WriteSelectedStyles(CDBDatabase& database, const std::vector<CDBSelection::Set>& sets,
                        CGenStrArray& paths)
{
    for (const CDBSelection::Set& set : sets) {
        const std::string name = database.GetFileName(set.fileId);
        const std::string stored = database.GetFilePath(set.fileId);
        if (stored.empty())
            continue;
        // A style recorded under its network name is read, and its files written, through
        // the mount or share that serves it here.
        const std::string path = platform::MapNetworkPath(stored);
        // Each file from the style as stored: a solve starts from the stored geometry, not
        // from the previous person's, so a person's file is the same whoever else is chosen.
        const auto load = [&](CAppData& document) {
            double version = 0;
            // A style that no longer loads is said by the document itself.
            if (!document.Load(path.c_str(), version))
                return false;
            document.GetDCM().Build();
            document.SetPath(CGenString(name.c_str()));
            return true;
        };
        const auto store = [&](CAppData& document, const std::string& out) {
            if (!document.Save(out.c_str())) {
                platform::ShowMessage(document.GetStoreMessage(), "Fitora",
                                      platform::MB_OK | platform::MB_ICONSTOP);
                return false;
            }
            paths.AddString(CGenString(out.c_str()));
            return true;
        };
        if (set.personIds.empty()) {
            CAppData document;
            if (!load(document))
                continue;
            if (!store(document, StyleOutputPath(path, "org")))
                return 0;
            continue;
        }
        // Starting with "org" makes a person of that name at position 0 become "org0".
        std::vector<std::string> used{"org"};
        for (std::size_t at = 0; at < set.personIds.size(); ++at) {
            const long personId = set.personIds[at];
            CAppData document;
            // -1 names no person but keeps its place in the numbering. A set holding only -1
            // writes nothing, not even the "org" file.
            if (personId == -1)
                continue;
            // The remaining persons would load the same file, so the loop leaves this style, and
            // its failure is said once.
            if (!load(document))
                break;
            if (!database.LoadPersonValues(set.fileId, personId, document.GetDimensionArray()))
                continue;
            const std::string person = database.GetPersonName(personId);
            std::string part = PersonFilePart(person);
            // Compared after cleaning: "A/B" and "A:B" both give "A_B", so the second, at position
            // 1, becomes "A_B1".
            if (std::find(used.begin(), used.end(), part) != used.end())
                part += std::to_string(at);
            used.push_back(part);
            // The constraints are solved once the person's values are in and before the save, so
            // the file holds the geometry for those values.
            document.GetDCM().Re_Eval();
            document.SetText2(CGenString(person.c_str()));
            if (!store(document, StyleOutputPath(path, part)))
                return 0;
        }
    }
    return 1;
}

}  // namespace fitora

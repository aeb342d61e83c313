// The style database the programs' tests start from: an empty database made by the tool,
// kept as the library's database in its settings, and a style recorded in it through the
// library's exported StoreData, as a program records one.
#pragma once
#include <string>

#include "datrix/AllData.h"
#include "fitora/entry/FitoraExports.h"
#include "platform/module.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"

namespace fitora::testing {

// `fitora-db create database` run from `tool`, the database kept in the library's settings
// and the style file recorded by the library at `library` (a question it asks is answered
// from the caller's queue). The style's id, or 0 with the reason in `why`.
inline long RecordSampleStyle(const std::string& tool, const std::string& database,
                              const std::string& library, const std::string& style, std::string& why)
{
    if (platform::RunAndWait({tool, "create", database}) != 0)
        return why = "fitora-db create failed", 0;
    if (!platform::WriteProfileString(platform::RegistryKeySettingsFile("LUM Quorra Server dll"), "QRDB",
                                      "FILE_NAME", database))
        return why = "the library's settings were not written", 0;
    platform::Module module(library);
    if (!module.IsLoaded())
        return why = module.Error(), 0;
    auto store = module.Function<StoreDataFunction>("StoreData");
    if (!store)
        return why = "no StoreData in " + library, 0;
    CAllData doc;
    double version = 0;
    if (doc.Load(style.c_str(), version) != 1)
        return why = style + " does not load", 0;
    const int id = store(style.c_str(), &doc);
    if (id <= 0)
        why = "StoreData gave " + std::to_string(id);
    return id > 0 ? id : 0;
}

}  // namespace fitora::testing

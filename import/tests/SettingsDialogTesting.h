#pragma once
// What the tests of the settings dialogs share: a fresh settings file, the dialogs answered
// headless, and the settings as they stand (but the dialogs' remembered positions).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/headless.h"
#include "platform/profile.h"
#include "platform/testing/TestEnv.h"
#include "platform/text.h"
#include "resources/utility_res/utility_res.h"

namespace importtest {

using Settings = std::map<std::string, std::string>;

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { LoadUtilityRes(); }

    static std::string Get(const char* section, const char* key)
    {
        return platform::GetProfileString(platform::kVelmoraIni, section, key, "-");
    }
    static void Put(const char* section, const char* key, const std::string& value)
    {
        platform::WriteProfileString(platform::kVelmoraIni, section, key, value);
    }
    // Every "[section] key" with its value.
    static Settings All()
    {
        Settings all;
        for (const std::string& section : platform::GetProfileSections(platform::kVelmoraIni)) {
            if (platform::EqualNoCase(section, "Dialog Position"))
                continue;
            for (const std::string& key : platform::GetProfileKeys(platform::kVelmoraIni, section))
                all["[" + section + "] " + key] = Get(section.c_str(), key.c_str());
        }
        return all;
    }
    // The next dialog is driven by `drive`, which ends it (or it is cancelled).
    static void Answer(std::function<void(platform::Dialog&)> drive)
    {
        platform::headless::PushDialogHandler(std::move(drive));
    }
    static void Ok(platform::Dialog& d) { d.SendCommand(platform::IDOK); }
    static void Cancel(platform::Dialog& d) { d.SendCommand(platform::IDCANCEL); }

    platform::testing::TestEnv env{"import-dialogs"};
};

}  // namespace importtest

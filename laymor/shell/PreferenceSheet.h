// Options > Preferences (92): the sheet of four pages (Status Line 143, Options 144,
// General 145, Log Files 142) over the program's settings of its section, [Import] and
// [MailLogFile]. Each page shows the current values and writes its keys on OK; Restore
// Default resets a page's controls only.
#pragma once

#include <cstdint>
#include <string>

#include "lumdialogs/LumPropSheet.h"
#include "lumdialogs/ShownNumbers.h"

namespace laymor {

// The paths of the Log Files page and the write-reports flag (memory only).
struct PreferencePaths {
    std::string LogFile, MailLogFile, PostSave, PathBackup;
    int WriteReports = 0;
};
PreferencePaths& Preferences();

class CStatusPage : public platform::PropertyPage {
public:
    explicit CStatusPage(std::uint32_t word);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    std::uint32_t Word() const { return m_word; }

private:
    std::uint32_t m_word;
};

class COptionsPage : public platform::PropertyPage {
public:
    COptionsPage();
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // The length fields: the text each was filled with and the cm it stands for.
    CShownNumbers m_shown;
};

class CSettingPage : public platform::PropertyPage {
public:
    CSettingPage();
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // The length fields: the text each was filled with and the cm it stands for.
    CShownNumbers m_shown;
};

class CLogPage : public platform::PropertyPage {
public:
    CLogPage();
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Show();
};

class CPrefenceSheet : public CLumPropSheet {
public:
    explicit CPrefenceSheet(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    int OnOk() override;

private:
    CStatusPage m_status;
    COptionsPage m_options;
    CSettingPage m_general;
    CLogPage m_log;
};

// Command 92.
int PreferencesCommand(platform::Window* owner);

}  // namespace laymor

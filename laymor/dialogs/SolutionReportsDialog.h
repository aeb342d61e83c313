// The "Solution reports" dialog (command 5147): the entries of the job log listed, the
// total of the chosen ones, another log chosen or made the default, the list printed.
#pragma once

#include <string>
#include <vector>

#include "platform/ui.h"

namespace laymor {

enum SolutionReportsItem : int {
    IdcLogList = 4202,
    IdcLogSetDefault = 4207,
    IdcLogBrowse = 4206,
    IdcLogTotal = 4200,
    IdcLogPrint = 3,
    IdcLogEfficiency = 4204,
    IdcLogPlies = 4205,
    IdcLogDetails = 4244,
    IdcLogUnit = 4211,
    IdcLogGroup = 4576,
};

class CSolutionReportsDlg : public platform::Dialog {
public:
    explicit CSolutionReportsDlg(platform::Window* parent);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    const std::string& LogPath() const { return m_path; }

private:
    void Load();
    std::vector<std::string> ChosenLines() const;
    void PrintList();
    std::string m_path;
    std::string m_title;
    std::vector<std::string> m_lines;
};

}  // namespace laymor

// The "Solution reports" dialog (command 5147): the entries of the job log listed, the
// total of the chosen ones, another log chosen or made the default, the list printed.
#pragma once

#include <string>
#include <vector>

#include "laymor/orders/JobLogList.h"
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

enum ReportDetailItem : int {
    IdcDetailStyle = 4246,
    IdcDetailMaterial = 4247,
    IdcDetailSizes = 4248,
    IdcDetailPieces = 4249,
    IdcDetailAreaUnit = 4253,
    IdcDetailPerimeterUnit = 4257,
    IdcDetailValues = 4255,
    IdcDetailPrintAll = 3,
    IdcDetailPrint = 4245,
};

// LOG_DETAILS "Report Detail": one entry's sizes and pieces, style by style, in the
// working units; the labels and values of its list line above them.
class CReportDetailDlg : public platform::Dialog {
public:
    CReportDetailDlg(platform::Window* parent, std::string logPath, int entry,
                     std::vector<std::string> labels, std::string line);
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void ShowStyle(int index);
    // The details of the styles (indices into the combo), one after the other in one job.
    void PrintStyles(const std::vector<int>& styles);
    std::string m_path;
    int m_entry;
    std::vector<std::string> m_labels;
    std::string m_line;
    std::vector<JobLogStyleDetails> m_styles;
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
    void ShowDetails();
    int m_dropped = 0;
    std::string m_path;
    std::string m_title;
    std::vector<std::string> m_lines;
};

}  // namespace laymor

#pragma once
// The mailing of a design report: the workbook, a copy of the design file and the
// picture go to the mail system as one new message. The design copy, named after the
// design with "_mail" added, is made in a private temporary folder of its own, so that
// no file beside the design is overwritten, and it is removed with its folder once the
// message has been handed over.

#include <functional>
#include <string>
#include <vector>

struct CReportMail {
    std::string sheetPath, picturePath;
    std::string designPath;  // the design file (empty: the held one)
    int mailSheet = 0, mailDesign = 0, mailPicture = 0;
};

// Hands the chosen files (workbook, design copy, picture, in that order) to send, or to
// the mail support when send is empty; nothing is sent when no file is chosen. A design
// file that is missing or cannot be copied shows a message and clears mailDesign; the
// others still go. The files handed over.
std::vector<std::string> MailReportFiles(
    CReportMail& report, const std::function<void(const std::vector<std::string>&)>& send = {});

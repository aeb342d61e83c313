#pragma once
// A person at the version dialogs: a new version confirmed with its comment and a copy of
// the design, and the comments the version list shows, newest first.

#include <string>
#include <vector>

#include "misc/VersionDlg.h"

inline void ConfirmNewVersionWithCopy(platform::Dialog& d, const std::string& comment)
{
    d.SetDlgItemText(IDC_VER_COMMENT, comment);
    d.CheckDlgButton(IDC_VER_STORECOPY, platform::BST_CHECKED);
    d.SendCommand(IDC_VER_STORECOPY);
    d.SendCommand(platform::IDOK);
}

inline std::vector<std::string> ListedComments(platform::Dialog& d)
{
    auto& list = dynamic_cast<CVersionsDlgWnd&>(d);
    std::vector<std::string> comments;
    for (int i = 0; list.m_pVersions && i < list.m_pVersions->GetItemCount(); ++i)
        comments.push_back(list.RowTexts(i).back());
    return comments;
}

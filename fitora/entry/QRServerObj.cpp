/*
 * Opens the database when it is first needed, then either runs the manager window over it and
 * copies the written style paths to the caller, or stores one document in it. Both functions give
 * 0 when the database does not open.
 */
#include "fitora/entry/QRServerObj.h"

#include "fitora/database/DBDatabase.h"
#include "fitora/database/NetShare.h"
#include "fitora/entry/QRServerApp.h"
#include "fitora/manager/DBFrameWnd.h"
#include "platform/messagebox.h"
#include "platform/paths.h"

CQRServerObj::CQRServerObj() : m_database(std::make_unique<CDBDatabase>()) {}

CQRServerObj::~CQRServerObj() = default;

int CQRServerObj::CheckPath(const std::string& path) { return platform::FileExists(path) ? 1 : 0; }

int CQRServerObj::GetMultiDimSet(CGenStrArray& paths, platform::Window* parent)
{
    if (!m_database->IsOpen() && !m_database->Open(1))
        return 0;
    // The frame borrows the database; as a local it is gone before the owning object lets the
    // database go.
    CDBFrameWnd frame(parent, m_database.get());
    if (frame.RunModalLoop() != 1)
        return 0;
    CGenStrArray& written = frame.GetPaths();
    for (int i = 0; i < written.GetSize(); ++i)
        paths.AddString(written.GetStr(i));
    return written.GetSize() > 0 ? 1 : 0;
}

int CQRServerObj::StoreData(const char* path, CAllData* document)
{
    if (!document || !path)
        return 0;
    if (!m_database->IsOpen() && !m_database->Open(1)) {
        platform::ShowMessage("Failed Open Database", QRServerApp().GetAppName(), platform::MB_OK);
        return 0;
    }
    CNetShare share;
    share.Init();
    // An empty result means there is no network form, and the path is stored as given only if the
    // user agrees.
    std::string stored = share.GetNetworkPath(path);
    if (stored.empty()) {
        const int answer = platform::ShowMessage("The path to this file is not shared,\nOther users will not "
                                                 "be able to use this file,\ncotinue saving?",
                                                 QRServerApp().GetAppName(),
                                                 platform::MB_OKCANCEL | platform::MB_ICONQUESTION);
        if (answer != platform::IDOK)
            return 0;
        stored = path;
    }
    // StoreFile's id is narrowed to int here.
    return static_cast<int>(m_database->StoreFile(stored, document));
}

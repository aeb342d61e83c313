#include "plotter/output/FtpUpload.h"

#include <algorithm>
#include <chrono>

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/protect.h"
#include "platform/ui.h"
#include "plotter/output/FtpFolderDlg.h"
#include "resources/plotter_res/plotter_res.h"

namespace {
constexpr const char* kSection = "LUMFTP";

std::string Key(const char* key)
{
    return platform::GetProfileString(platform::kVelmoraIni, kSection, key, "", 255);
}
// The address without the user and password it may carry ("ftp://user:password@host"):
// the connection takes them from their own fields, and the address is stored as it is.
std::string AddressWithoutCredentials(const std::string& address)
{
    const std::size_t scheme = address.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = std::min(address.find('/', start), address.size());
    const std::size_t at = address.rfind('@', end - 1);
    if (end == start || at == std::string::npos || at < start)
        return address;
    return address.substr(0, start) + address.substr(at + 1);
}
}  // namespace

FtpSettings ReadFtpSettings()
{
    FtpSettings s;
    s.user = Key("USER");
    const std::string stored = Key("PASSWORD");
    if (platform::IsProtectedForUser(stored))
        s.password = platform::UnprotectForUser(stored).value_or("");
    else
        s.password = stored;
    s.path = Key("PATH");
    s.address = Key("ADDRESS");
    s.sourcePath = Key("SOURCE_PATH");
    return s;
}

bool WriteFtpSettings(const FtpSettings& s)
{
    using platform::kVelmoraIni;
    std::string sealed;
    bool protectedOk = true;
    if (!s.password.empty()) {
        sealed = platform::ProtectForUser(s.password);
        protectedOk = !sealed.empty();
    }
    bool ok = platform::WriteProfileString(kVelmoraIni, kSection, "USER", s.user);
    ok = platform::WriteProfileString(kVelmoraIni, kSection, "PASSWORD", sealed) && ok;
    ok = platform::WriteProfileString(kVelmoraIni, kSection, "PATH", s.path) && ok;
    ok = platform::WriteProfileString(kVelmoraIni, kSection, "ADDRESS",
                                      AddressWithoutCredentials(s.address)) &&
         ok;
    ok = platform::WriteProfileString(kVelmoraIni, kSection, "SOURCE_PATH", s.sourcePath) && ok;
    return ok && protectedOk;
}

void ShowFtpMessage(int id)
{
    platform::ShowMessage(platform::LoadResString(LoadPlotterRes(), id).value_or(""), "", platform::MB_OK);
}

void ShowConnectFailure(const platform::FtpSession& session)
{
    if (session.LastError().empty())
        ShowFtpMessage(10112);
    else
        platform::ShowMessage(session.LastError().substr(0, 1023), "", platform::MB_OK);
}

bool ParseFtpAddressText(const std::string& text, platform::FtpAddress& out)
{
    return platform::ParseFtpAddress(text, out) || platform::ParseFtpAddress("ftp://" + text, out);
}

std::string RemotePlotName(const std::string& folder, const std::string& localFile)
{
    const platform::PathParts parts = platform::SplitPath(localFile);
    return folder + "/" + parts.fname + parts.ext;
}

int PutFileInto(platform::FtpSession& session, const std::string& folder, const std::string& localFile)
{
    if (session.PutFile(localFile, RemotePlotName(folder, localFile)))
        return 1;
    platform::ShowMessage("put file failed with error num:" + std::to_string(session.LastReply()), "",
                          platform::MB_OK);
    return 0;
}

CFtpUpload::CFtpUpload() : m_connection(nullptr) {}

CFtpUpload::~CFtpUpload() = default;

void CFtpUpload::SetUp(const std::string& address, const std::string& user, const std::string& password,
                       const std::string& localFile, const std::string& remoteFolder)
{
    m_address = address;
    m_user = user;
    m_password = password;
    m_file = localFile;
    m_folder = remoteFolder;
    m_connection.reset();
}

int CFtpUpload::ParseAddress()
{
    m_parsedOk = ParseFtpAddressText(m_address, m_parsed);
    if (!m_parsedOk)
        ShowFtpMessage(105);
    return m_parsedOk ? 1 : 0;
}

int CFtpUpload::Connect()
{
    m_connection.reset();
    if (!m_parsedOk || !m_parsed.IsFtp() || m_address.empty()) {
        ShowFtpMessage(105);
        return 0;
    }
    auto session = std::make_unique<platform::FtpSession>();
    if (!session->Connect(m_parsed, m_user, m_password)) {
        ShowConnectFailure(*session);
        return 0;
    }
    m_connection = std::move(session);
    return 1;
}

int CFtpUpload::PutPlotFile() { return PutPlotFile(m_file); }

int CFtpUpload::PutPlotFile(const std::string& localFile)
{
    if (!m_connection)
        return 0;
    return PutFileInto(*m_connection, m_folder, localFile);
}

int CFtpUpload::Upload() { return ParseAddress() && Connect() && PutPlotFile() ? 1 : 0; }

CFtpThread::CFtpThread() : CFtpThread(std::string()) {}

CFtpThread::CFtpThread(const std::string& file) : m_file(file)
{
    m_savedResources = platform::CurrentResourceModule();
    platform::SetCurrentResourceModule(LoadPlotterRes());
}

CFtpThread::~CFtpThread()
{
    Wait();
    platform::SetCurrentResourceModule(m_savedResources);
    m_upload.reset();
    m_dialog.reset();
}

void CFtpThread::Wait()
{
    if (!m_worker.joinable() || m_worker.get_id() == std::this_thread::get_id())
        return;
    // The worker's questions are answered by the windows' thread: it keeps its events
    // going while it waits, so that a question never waits on a wait.
    while (!m_finished) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_worker.join();
}

int CFtpThread::ReadIni()
{
    const FtpSettings s = ReadFtpSettings();
    m_user = s.user;
    m_password = s.password;
    m_folder = s.path;
    m_address = s.address;
    return int(m_user.size() + m_password.size() + m_folder.size() + m_address.size());
}

void CFtpThread::SendFile(const std::string& file)
{
    m_file = file;
    if (m_ready) {
        if (m_dialogMode) {
            if (m_dialog)
                m_dialog->SendSourceFile(file);
        } else if (m_upload)
            m_upload->PutPlotFile(file);
        return;
    }
    if (ReadIni() == 0) {
        // Without stored settings the user picks the server in a dialog, and dialogs live
        // on the caller's (the windows') thread: only an upload from settings runs apart.
        Run();
        return;
    }
    // A kept object's earlier worker ends before the next starts.
    Wait();
    m_finished = false;
    try {
        // A worker that deletes its object must not be touched once it runs.
        std::thread worker([this] { Run(); });
        if (m_bAutoDelete)
            worker.detach();
        else
            m_worker = std::move(worker);
    } catch (const std::system_error&) {
        ShowFtpMessage(10213);
    }
}

void CFtpThread::Run()
{
    InitInstance();
    m_finished = true;
    // The worker has no message loop: it ends after its start, and takes the object
    // with it unless the owner keeps it.
    if (m_bAutoDelete)
        delete this;
}

int CFtpThread::InitInstance()
{
    const int total = ReadIni();
    if (m_user.empty() && m_password.empty() && m_folder.empty()) {
        ShowFtpMessage(10214);
        if (m_address.empty())
            ShowFtpMessage(10215);
    }
    if (total != 0) {
        m_upload = std::make_unique<CFtpUpload>();
        m_upload->SetUp(m_address, m_user, m_password, m_file, m_folder);
        if (m_upload->Upload())
            m_ready = true;
        return 0;
    }
    if (!platform::FileExists(m_file)) {
        ShowFtpMessage(10212);
        return 0;
    }
    m_dialog = std::make_unique<CFtpFolderDlg>(m_file);
    if (m_dialog->DoModal() == platform::IDOK) {
        m_dialogMode = true;
        m_ready = true;
    }
    return 0;
}

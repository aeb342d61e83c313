// Uploading a finished plot file to an FTP server: the settings of [LUMFTP], the upload
// object of the settings road, and the worker thread that runs the first upload.
#pragma once
#include <memory>
#include <string>
#include <atomic>
#include <thread>

#include "platform/net.h"
#include "platform/resources.h"

class CFtpFolderDlg;

// [LUMFTP] of velmora.ini. The password is kept in the user's protected form; a plain
// value (written before) is read as it stands and protected at the next write.
struct FtpSettings {
    std::string user, password, path, address, sourcePath;
};
FtpSettings ReadFtpSettings();
// False when velmora.ini could not be written or the password could not be protected
// (nothing is then written for it: a password never lands in clear).
bool WriteFtpSettings(const FtpSettings& s);

// The address as the upload takes it: URL form, else "ftp://" and the text. False
// (after message 105 when show is set) when neither parses.
bool ParseFtpAddressText(const std::string& text, platform::FtpAddress& out);
// The remote name of a local file: folder, "/", the file's name with its extension.
std::string RemotePlotName(const std::string& folder, const std::string& localFile);
// Puts localFile over a session into folder; on failure shows "put file failed with
// error num:" and the server's reply code. 1 or 0.
int PutFileInto(platform::FtpSession& session, const std::string& folder, const std::string& localFile);
// A plotter_res message with an OK button.
void ShowFtpMessage(int id);
// Why a connection failed: the network's own text, or message 10112 without one.
void ShowConnectFailure(const platform::FtpSession& session);

class CFtpUpload {
public:
    CFtpUpload();
    ~CFtpUpload();
    void SetUp(const std::string& address, const std::string& user, const std::string& password,
               const std::string& localFile, const std::string& remoteFolder);
    int ParseAddress();
    int Connect();
    int PutPlotFile();
    int PutPlotFile(const std::string& localFile);  // another file over the open connection
    int Upload();
    platform::FtpSession* Connection() const { return m_connection.get(); }
    const platform::FtpAddress& Parsed() const { return m_parsed; }

private:
    platform::FtpAddress m_parsed;
    bool m_parsedOk = false;
    std::unique_ptr<platform::FtpSession> m_connection;
    std::string m_folder, m_file, m_address, m_password, m_user;
};

class CFtpThread {
public:
    CFtpThread();
    explicit CFtpThread(const std::string& file);
    virtual ~CFtpThread();
    CFtpThread(const CFtpThread&) = delete;
    CFtpThread& operator=(const CFtpThread&) = delete;

    virtual int InitInstance();
    int ReadIni();
    void SendFile(const std::string& file);

    // Off: the owner keeps the object after the worker ends (and may send further files
    // through its connection); on (the default): the object deletes itself.
    bool m_bAutoDelete = true;
    // Waits for the worker of an object the owner keeps.
    void Wait();

    bool Ready() const { return m_ready; }
    bool DialogMode() const { return m_dialogMode; }
    CFtpFolderDlg* Dialog() const { return m_dialog.get(); }
    CFtpUpload* UploadObject() const { return m_upload.get(); }

private:
    void Run();

    platform::ResModule m_savedResources = nullptr;
    bool m_dialogMode = false;
    std::unique_ptr<CFtpFolderDlg> m_dialog;
    std::unique_ptr<CFtpUpload> m_upload;
    bool m_ready = false;
    std::string m_address, m_folder, m_password, m_user;
    std::string m_file;
    std::thread m_worker;
    std::atomic<bool> m_finished{false};
};

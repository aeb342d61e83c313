// E-mail with attached files. A program creates one CEmailSupportApi for each
// mail command, calls one NewMessage form and lets the object go.
//
// Mail leaves over SMTP (libcurl) for the server named in velmora.ini:
//
//   [MailServer]
//   Server=smtp://127.0.0.1:25      smtp:// (STARTTLS when offered) or smtps://
//   From=designer@example.com       envelope and From: address (default user@host)
//   RequireTLS=0                    1: refuse to talk to a server without TLS
//   ConnectTimeout=10               seconds
//   Timeout=120                     seconds for the whole conversation
//   NetrcFile=                      where the login lies (default ~/.netrc)
//
// No password is ever kept in velmora.ini: when the server asks for a login it
// comes from the user's netrc file. Every message that was submitted, sent or
// not, gets an entry in the mail log ([MailLogFile] LogFilePath).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

// Resource ids of the compose dialog in utility_res.
enum : int {
    IDD_EMAIL_COMPOSE = 468,
    IDC_EMAIL_ADDRESS = 1459,
    IDC_EMAIL_SUBJECT = 1460,
    IDC_EMAIL_TEXT = 1461,
    IDC_EMAIL_ADD_FILES = 1462,
    IDC_EMAIL_OFFERED_FILE = 1463,
    IDC_EMAIL_ADD_RECIPIENT = 1464,
    IDC_EMAIL_REMOVE_RECIPIENTS = 1466,
    IDC_EMAIL_FILES = 1468,
    IDC_EMAIL_RECIPIENTS = 1469,
    IDC_EMAIL_REMOVE_FILES = 1470,
    IDB_EMAIL_ADD = 810,
    IDB_EMAIL_ADD_FOCUS = 811,
    IDB_EMAIL_ADD_DOWN = 812,
    IDB_EMAIL_REMOVE = 820,
    IDB_EMAIL_REMOVE_FOCUS = 821,
    IDB_EMAIL_REMOVE_DOWN = 822,
};

class CEmailSupportImpl;

class CEmailSupportApi {
public:
    explicit CEmailSupportApi(platform::Window* application = nullptr);
    ~CEmailSupportApi();
    CEmailSupportApi(const CEmailSupportApi&) = delete;
    CEmailSupportApi& operator=(const CEmailSupportApi&) = delete;

    // Connects; with showDialog the compose dialog opens and the message is sent
    // from it. Without, the message waits for the calls below and Send.
    void NewMessage(int showDialog);
    // One file, offered in the compose dialog with a check box.
    void NewMessage(const std::string& fileName, const std::string& filePath, int fileKind);
    // Several files; each full path is also the name the file is attached under.
    void NewMessage(std::vector<std::string>& filePaths);
    // One file given by its path; nothing happens when it cannot be read.
    void NewMessage(const std::string& filePath, int fileKind);
    void NewMessage(const std::string& subject, const std::string& recipient, const std::string& text,
                    const std::string& fileName, const std::string& filePath, int showDialog, int fileKind);
    void NewMessage(const std::string& subject, const std::string& recipient, const std::string& text,
                    const std::string& filePath, int showDialog, int fileKind);
    void NewMessage(const std::string& subject, const std::string& recipient, const std::string& text,
                    int showDialog);

    // These act only while a message is open.
    void AddRecipient(const std::string& recipient);
    void AddAttachment(const std::string& fileName, const std::string& filePath, int fileKind);
    void AddAttachment(const std::string& filePath, int fileKind);
    void SetSubject(const std::string& subject);
    void SetMessageText(const std::string& text);
    // Sends once a recipient was given.
    void Send(int showDialog);

    bool IsMessageOpen() const { return m_messageOpen != 0; }
    bool IsRecipientGiven() const { return m_recipientGiven != 0; }
    CEmailSupportImpl& Impl() { return *m_impl; }

private:
    std::unique_ptr<CEmailSupportImpl> m_impl;
    platform::Window* m_application = nullptr;
    int m_messageOpen = 0;
    int m_recipientGiven = 0;
};

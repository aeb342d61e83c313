// What stands behind CEmailSupportApi: the message being prepared, the compose
// dialog, the SMTP transfer and the mail log. Misc's own; programs use
// EmailSupport.h.
#pragma once
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumdialogs/LumDialog.h"
#include "misc/EmailSupport.h"

class CLumCombo;

// ---- The mail server ([MailServer] of velmora.ini) ----

struct MailServerSettings {
    std::string url = "smtp://127.0.0.1:25";
    std::string from;       // a bare address
    std::string netrcFile;  // empty: libcurl's default
    bool requireTls = false;
    int connectTimeout = 10;  // seconds
    int timeout = 120;        // seconds

    // Reads the settings; a missing From becomes user@host.
    static MailServerSettings Read();
    // Why these settings cannot be used, or nothing when they can.
    std::optional<std::string> Problem() const;
};

struct MailAttachment {
    std::string name;  // the name the file is attached under
    std::string path;  // where its bytes are
};

// The message in preparation (what the mail system's message object held).
struct MailMessage {
    std::string subject;  // texts are Windows-1252 bytes
    std::string text;
    std::vector<MailAttachment> attachments;
};

struct MailOutcome {
    bool sent = false;
    std::string reason;  // why not, when not sent
};

// The address of a recipient given as "addr" or "Name <addr>"; nothing, and the
// reason, when it is none (a line break in it is refused: no header may be smuggled
// into the message).
std::optional<std::string> MailAddressOf(const std::string& recipient, std::string* reason = nullptr);
// A text for one header line: line breaks and other control characters become blanks.
std::string MailHeaderText(const std::string& text);
// A header value as RFC 2047 words (UTF-8) when the Windows-1252 text is not plain ASCII.
std::string MailEncodeHeader(const std::string& ansiText);

// Sends the message over SMTP to the given addresses. Never throws: every failure
// comes back as a reason.
MailOutcome SendSmtpMail(const MailServerSettings& server, const MailMessage& message,
                         const std::vector<std::string>& addresses);

// ---- The mail log ([MailLogFile] LogFilePath) ----

// The log file: a bare name or an empty setting lies in the log folder of CLogFile.
std::string MailLogPath();
// One entry of the log, every line ended by '\n'.
std::string FormatMailLogEntry(const std::tm& localTime, const MailMessage& message,
                               const std::vector<std::string>& recipients,
                               const std::vector<MailAttachment>& files, const MailOutcome& outcome);

// Labels of the log entry.
inline constexpr const char* kMailLogDate = "On the: ";
inline constexpr const char* kMailLogSubject = "Subject: ";
inline constexpr const char* kMailLogBody = "Message body: ";
inline constexpr const char* kMailLogRecipients = "Recipients: ";
inline constexpr const char* kMailLogFiles = "With these files: ";
inline constexpr const char* kMailLogFileName = "File Name: ";
inline constexpr const char* kMailLogFilePath = "File path: ";
inline constexpr const char* kMailLogFileSize = "File size: ";
inline constexpr const char* kMailLogBytes = " Bytes";
inline constexpr const char* kMailLogStatus = "Status: ";
inline constexpr const char* kMailLogSent = "Sent";
inline constexpr const char* kMailLogNotSent = "Not sent: ";
inline constexpr const char* kMailLogEnd = "End log entry!";
inline constexpr const char* kMailLogRule = "**************************************";

// Messages to the user.
inline constexpr const char* kMailConnectError =
    "An error has occured while trying to connect to your mail program.\n [error LUM01008].";
inline constexpr const char* kMailNoRecipient = "No recipient yet, or press the Add>> button.";
inline constexpr const char* kMailNotSent = "The message was not sent.\n";

// ---- The message in preparation ----

class CEmailSupportImpl {
public:
    CEmailSupportImpl() = default;
    CEmailSupportImpl(const CEmailSupportImpl&) = delete;
    CEmailSupportImpl& operator=(const CEmailSupportImpl&) = delete;

    // Reads the server settings and starts an empty message; 0 (and the user is
    // told) when there is no usable server setting.
    int Connect();
    void AddRecipient(const std::string& recipient);
    void AddAttachment(const std::string& fileName, const std::string& filePath, int fileKind);
    // Sets the offered file name from the path; 1 when the file can be read.
    int CheckAttachmentPath(const std::string& path);
    void SetSubject(const std::string& subject);
    void SetMessageText(const std::string& text);
    // With showDialog the user completes the message in the compose dialog first.
    void Send(int showDialog);

    bool Connected() const { return m_message.has_value(); }
    const MailMessage* Message() const { return m_message ? &*m_message : nullptr; }
    // The outcome of the last submission, when there was one.
    const std::optional<MailOutcome>& LastOutcome() const { return m_lastOutcome; }

    int m_attachAtOnce = 0;
    std::vector<std::string> m_recipients;
    std::vector<std::string> m_attachmentNames;
    std::vector<std::string> m_attachmentPaths;
    std::vector<std::string> m_confirmedPaths;
    std::vector<std::string> m_confirmedNames;
    std::string m_offeredPath;
    std::string m_offeredName;
    int m_offeredFile = 0;

private:
    // The recipients' addresses, or the reason one of them is no address.
    std::optional<std::vector<std::string>> ResolveRecipients(std::string& reason) const;
    void SubmitMessage();
    void WriteMailLog(const MailOutcome& outcome) const;
    void LogOff();

    std::optional<MailServerSettings> m_session;
    std::optional<MailMessage> m_message;
    std::optional<MailOutcome> m_lastOutcome;
};

// ---- The compose dialog (template 468) ----

class CEmailComposeDlg : public CLumDialog {
public:
    CEmailComposeDlg();
    ~CEmailComposeDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;

    // Shows the files to be attached and places the offered file when its box is checked.
    void UpdateFileList();
    void OnAddRecipient();
    void OnRemoveRecipients();
    void OnAddFiles();
    void OnRemoveFiles();

    // The files that go with the message when the dialog ends with OK.
    std::vector<MailAttachment> ChosenFiles() const;
    CLumCombo& AddressCombo() { return *m_addressCombo; }

    std::vector<std::string> m_recipients;
    std::string m_messageText;
    std::string m_subject;
    std::vector<std::string> m_filePaths;
    std::vector<std::string> m_fileNames;
    std::string m_offeredName;
    std::string m_offeredPath;
    int m_offeredPlaced = 0;
    int m_offerBox = 0;

private:
    std::unique_ptr<CLumCombo> m_addressCombo;
    void ShowRecipients(const char* separator, bool afterEach);
    // The first entry of the file arrays that goes with the message.
    size_t FirstFile() const;
};

/*
 * Collects a message, lets the compose dialog change it if asked, sends it and logs the outcome.
 * CEmailSupportApi passes calls on to CEmailSupportImpl, using two flags to decide whether
 * follow-up calls count. Connect must come first: it checks the server settings, empties the lists
 * and creates m_message, without which Send returns at once. Send fixes the final file list;
 * SubmitMessage then resolves the recipients, calls SendSmtpMail, writes the log entry and shows a
 * failure. LogOff finally drops settings and message.
 */
#include "misc/EmailSupport.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>

#include "misc/EmailSupportImpl.h"
#include "misc/LogFile.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr const char* kLogSection = "MailLogFile";
constexpr const char* kLogKey = "LogFilePath";
// Used in the log directory when the ini file names no log file.
constexpr const char* kLogDefaultName = "lummail.log";
constexpr const char* kMailCaption = "E-mail";

// Log entries are built of lines, so a line break in a subject, name or reason would look like a
// further line of the entry.
std::string OneLine(const std::string& text) { return MailHeaderText(text); }

// Line ends of this system: a text from a Windows edit field holds CR LF.
std::string LogLines(const std::string& text)
{
    // CR LF and a lone CR each become one LF, and an LF stays: "a\r\nb" is logged as "a\nb".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The date and time as the user's locale writes them.
std::string LocalDateTime(const std::tm& t)
{
    char buf[128] = {};
    // Only the time category is taken from the user's environment, into an object of its own, so
    // the locale of the process stays untouched. newlocale fails when the environment names a
    // locale that is not installed; "C" then stands in.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (!user)
        user = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    if (user) {
        strftime_l(buf, sizeof buf, "%x %X", &t, user);
        freelocale(user);
    }
    return buf;
}

bool AppendToFile(const std::string& path, const std::string& text)
{
    // Called before the file is opened, so that the descriptor below belongs to the file as this
    // call leaves it.
    CLogFile::MakeRoomFor(path, text.size());
    // The log holds addresses and message texts: readable by its owner only.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    // write may take only part of the text or be interrupted by a signal, so the loop goes on with
    // the rest. Any other error ends it, and what was already written stays in the file.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    // close stands first in the condition so that it runs even after a failed write; its own
    // failure counts as well, since some file systems report write errors only then.
    return ::close(fd) == 0 && ok;
}

// Exceptions end here, so a failing message box cannot disturb the caller after a message was
// already handled.
void TellUser(const std::string& text)
{
    try {
        platform::MessageBox(nullptr, text, kMailCaption, platform::MB_OK | platform::MB_ICONERROR);
    } catch (...) {
        // Nothing more can be done about a message box that fails.
    }
}

}  // namespace

// ---- The mail log ----

std::string MailLogPath()
{
    // Three cases: no entry gives the default name in the log directory, a bare name such as
    // "mail.txt" is put in that directory, and a path with a directory is mapped and used as it
    // is.
    const std::string stored =
        platform::GetProfileString(platform::kVelmoraIni, kLogSection, kLogKey, "", 255);
    const platform::PathParts parts = platform::SplitPath(stored);
    if (stored.empty())
        return CLogFile::LogDirectory() + "/" + kLogDefaultName;
    if (parts.dir.empty())
        return CLogFile::LogDirectory() + "/" + parts.fname + parts.ext;
    return platform::MapPath(stored);
}

// Builds one whole entry as text, so that AppendToFile gets it in one piece. Only the body keeps
// its line breaks; the subject, recipients, file names and reason are each forced onto one line.
std::string FormatMailLogEntry(const std::tm& localTime, const MailMessage& message,
                               const std::vector<std::string>& recipients,
                               const std::vector<MailAttachment>& files, const MailOutcome& outcome)
{
    std::string e;
    e += kMailLogDate + LocalDateTime(localTime) + "\n";
    e += kMailLogSubject + OneLine(message.subject) + "\n";
    e += kMailLogBody + LogLines(message.text) + "\n";
    e += std::string(kMailLogRecipients) + "\n";
    for (const std::string& r : recipients)
        e += OneLine(r) + "\n";
    if (!files.empty()) {
        e += std::string(kMailLogFiles) + "\n";
        for (const MailAttachment& f : files) {
            e += kMailLogFileName + OneLine(f.name) + "\n";
            e += kMailLogFilePath + OneLine(f.path) + "\n";
            std::error_code ec;
            // The error_code form does not throw: a file that has vanished since is logged with
            // size "unknown". The size is that at the time of logging, not of sending.
            const auto size = std::filesystem::file_size(platform::MapPath(f.path), ec);
            e += kMailLogFileSize + (ec ? std::string("unknown") : std::to_string(size) + kMailLogBytes) +
                 "\n";
            e += "\n";
        }
    }
    e += kMailLogStatus +
         (outcome.sent ? std::string(kMailLogSent) : kMailLogNotSent + OneLine(outcome.reason)) + "\n";
    e += std::string(kMailLogEnd) + "\n";
    e += std::string(kMailLogRule) + "\n";
    return e;
}

// ---- CEmailSupportImpl ----

int CEmailSupportImpl::Connect()
{
    // No connection is made here: the settings are only read and checked. A problem returns 0
    // before any state is changed, and the user has then been told.
    MailServerSettings server = MailServerSettings::Read();
    if (auto problem = server.Problem()) {
        TellUser(std::string(kMailConnectError) + "\n" + *problem);
        return 0;
    }
    // A new message starts empty: nothing of an earlier one rides along.
    m_recipients.clear();
    m_attachmentNames.clear();
    m_attachmentPaths.clear();
    m_confirmedNames.clear();
    m_confirmedPaths.clear();
    // Both switches belong to one message; the NewMessage forms that need them set them after
    // Connect, or they would be lost here.
    m_attachAtOnce = 0;
    m_offeredFile = 0;
    // m_session and m_message are set together here and dropped together in LogOff. Send tests
    // only m_message, and SubmitMessage then uses both.
    m_session = std::move(server);
    m_message.emplace();
    return 1;
}

// The text is taken as typed; whether it is an address is decided only in ResolveRecipients, when
// the message is sent.
void CEmailSupportImpl::AddRecipient(const std::string& recipient) { m_recipients.push_back(recipient); }

void CEmailSupportImpl::AddAttachment(const std::string& fileName, const std::string& filePath, int fileKind)
{
    (void)fileKind;  // the kind does not change the message
    // The two lists run in parallel: equal positions describe one file, so both must grow
    // together.
    m_attachmentNames.push_back(fileName);
    m_attachmentPaths.push_back(filePath);
    // A file added here is not sent twice, since Send replaces the attachments in both of its
    // branches.
    if (m_attachAtOnce && m_message)
        m_message->attachments.push_back({fileName, filePath});
}

// Returns 1 for a regular file that can be read. As a side effect m_offeredName gets the last part
// of the path, even when the check fails; callers take the attachment name from there.
int CEmailSupportImpl::CheckAttachmentPath(const std::string& path)
{
    const platform::PathParts parts = platform::SplitPath(path);
    m_offeredName = parts.fname + parts.ext;
    const std::string mapped = platform::MapPath(path);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(mapped, ec))
        return 0;
    return ::access(mapped.c_str(), R_OK) == 0 ? 1 : 0;
}

void CEmailSupportImpl::SetSubject(const std::string& subject)
{
    if (m_message)
        m_message->subject = subject;
}

void CEmailSupportImpl::SetMessageText(const std::string& text)
{
    if (m_message)
        m_message->text = text;
}

void CEmailSupportImpl::Send(int showDialog)
{
    // Nothing to send before a successful Connect, or after LogOff.
    if (!m_message)
        return;
    if (!showDialog) {
        // Every recorded file goes, each once, whatever was attached already.
        m_message->attachments.clear();
        for (std::size_t i = 0; i < m_attachmentNames.size() && i < m_attachmentPaths.size(); ++i)
            m_message->attachments.push_back({m_attachmentNames[i], m_attachmentPaths[i]});
        // The log takes its files from the confirmed lists, so they must match what is attached in
        // either branch.
        m_confirmedNames = m_attachmentNames;
        m_confirmedPaths = m_attachmentPaths;
    } else {
        // The dialog works on copies. They are taken over only after OK, so a cancelled dialog
        // changes nothing here.
        CEmailComposeDlg dlg;
        dlg.m_recipients = m_recipients;
        dlg.m_subject = m_message->subject;
        dlg.m_messageText = m_message->text;
        // The dialog lists every recorded file; the offered one comes with its box.
        for (std::size_t i = 0; i < m_attachmentNames.size() && i < m_attachmentPaths.size(); ++i) {
            // The offered file is in the recorded lists as well; without this skip the dialog
            // would show it in the list and again beside its check box.
            if (m_offeredFile && m_attachmentPaths[i] == m_offeredPath)
                continue;
            dlg.m_fileNames.push_back(m_attachmentNames[i]);
            dlg.m_filePaths.push_back(m_attachmentPaths[i]);
        }
        if (m_offeredFile) {
            dlg.m_offerBox = 1;
            dlg.m_offeredName = m_offeredName;
            dlg.m_offeredPath = m_offeredPath;
        }
        // Leaves before SubmitMessage: nothing is sent or logged, and the message stays as it was.
        if (dlg.DoModal() != platform::IDOK)
            return;
        m_recipients = dlg.m_recipients;
        m_message->subject = dlg.m_subject;
        m_message->text = dlg.m_messageText;
        // What the user confirmed replaces whatever was attached before.
        m_message->attachments = dlg.ChosenFiles();
        // Rebuilt from the chosen files, so that a file the user took out is not logged as part of
        // the message.
        m_confirmedNames.clear();
        m_confirmedPaths.clear();
        for (const MailAttachment& a : m_message->attachments) {
            m_confirmedNames.push_back(a.name);
            m_confirmedPaths.push_back(a.path);
        }
    }
    // The order matters: SubmitMessage reads the session and the message that LogOff destroys.
    SubmitMessage();
    LogOff();
}

// All or nothing: the first recipient that is no address stops the whole message, with reason
// saying why. An empty list gives an empty result, which Transfer refuses.
std::optional<std::vector<std::string>> CEmailSupportImpl::ResolveRecipients(std::string& reason) const
{
    std::vector<std::string> addresses;
    for (const std::string& r : m_recipients) {
        auto a = MailAddressOf(r, &reason);
        if (!a)
            return std::nullopt;
        addresses.push_back(*a);
    }
    return addresses;
}

void CEmailSupportImpl::SubmitMessage()
{
    // Send first, then log what really happened.
    MailOutcome outcome;
    // SendSmtpMail already turns its own exceptions into outcomes; these handlers also cover the
    // resolving of the recipients, so a log entry is still attempted after a failure there.
    try {
        std::string reason;
        if (auto addresses = ResolveRecipients(reason))
            outcome = SendSmtpMail(*m_session, *m_message, *addresses);
        else
            outcome = {false, reason};
    } catch (const std::exception& e) {
        outcome = {false, std::string("Unexpected error while sending: ") + e.what()};
    } catch (...) {
        outcome = {false, "Unexpected error while sending."};
    }
    m_lastOutcome = outcome;
    try {
        WriteMailLog(outcome);
    } catch (...) {
        // A log that cannot be written does not change what happened to the message.
    }
    // Comes last, so the entry is already written while the message box waits for the user.
    if (!outcome.sent)
        TellUser(kMailNotSent + outcome.reason);
}

// Logs the recipients as they were entered, not the bare addresses made from them. The time is
// taken after the sending, so a slow server shows in it.
void CEmailSupportImpl::WriteMailLog(const MailOutcome& outcome) const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::vector<MailAttachment> files;
    for (std::size_t i = 0; i < m_confirmedNames.size() && i < m_confirmedPaths.size(); ++i)
        files.push_back({m_confirmedNames[i], m_confirmedPaths[i]});
    // An entry that cannot be written is skipped.
    AppendToFile(MailLogPath(), FormatMailLogEntry(local, *m_message, m_recipients, files, outcome));
}

// The lists of recipients and files stay filled until the next Connect clears them.
void CEmailSupportImpl::LogOff()
{
    // The message is done; later calls reach no message until the next Connect.
    m_session.reset();
    m_message.reset();
}

// ---- CEmailSupportApi ----

CEmailSupportApi::CEmailSupportApi(platform::Window* application)
    : m_impl(std::make_unique<CEmailSupportImpl>()), m_application(application)
{}

// Defined here and not in the header, where CEmailSupportImpl is only declared: unique_ptr needs
// the complete type to delete it.
CEmailSupportApi::~CEmailSupportApi() = default;

void CEmailSupportApi::NewMessage(int showDialog)
{
    // Connect runs in either case; the dialog opens only if the settings can be used.
    if (m_impl->Connect() && showDialog)
        m_impl->Send(1);
    m_messageOpen = 1;
    // No recipient came with this form, so the outer Send does nothing until AddRecipient is
    // called.
    m_recipientGiven = 0;
}

void CEmailSupportApi::NewMessage(const std::string& fileName, const std::string& filePath, int fileKind)
{
    if (m_impl->Connect()) {
        // Must come after Connect, which clears m_offeredFile, and before Send, which reads it to
        // give the file its check box. AddAttachment records the file too, so that it is among the
        // message's files.
        m_impl->m_offeredFile = 1;
        m_impl->m_offeredName = fileName;
        m_impl->m_offeredPath = filePath;
        m_impl->AddAttachment(fileName, filePath, fileKind);
        m_impl->Send(1);
    }
    m_messageOpen = 1;
    m_recipientGiven = 0;
}

void CEmailSupportApi::NewMessage(std::vector<std::string>& filePaths)
{
    if (m_impl->Connect()) {
        m_impl->m_offeredFile = 0;
        // From here AddAttachment also puts each file straight into the message. With
        // m_offeredFile at 0 the dialog shows all of them in its list and none with a check box.
        m_impl->m_attachAtOnce = 1;
        for (const std::string& path : filePaths) {
            m_impl->m_offeredName = path;
            m_impl->m_offeredPath = path;
            m_impl->AddAttachment(path, path, 0);
        }
        m_impl->Send(1);
    }
    m_messageOpen = 1;
    m_recipientGiven = 0;
}

void CEmailSupportApi::NewMessage(const std::string& filePath, int fileKind)
{
    // The file is checked before Connect: with an unreadable one no settings are read and no
    // dialog opens.
    if (m_impl->CheckAttachmentPath(filePath)) {
        // A copy, because the form called next writes m_offeredName while it still uses the name
        // it was given.
        const std::string name = m_impl->m_offeredName;
        NewMessage(name, filePath, fileKind);
    }
    m_messageOpen = 1;
    m_recipientGiven = 0;
}

void CEmailSupportApi::NewMessage(const std::string& subject, const std::string& recipient,
                                  const std::string& text, const std::string& fileName,
                                  const std::string& filePath, int showDialog, int fileKind)
{
    // Connect goes first because it empties the lists and creates the message; SetSubject and
    // SetMessageText would have no effect without one.
    if (m_impl->Connect()) {
        m_impl->AddRecipient(recipient);
        m_impl->AddAttachment(fileName, filePath, fileKind);
        m_impl->SetSubject(subject);
        m_impl->SetMessageText(text);
        m_impl->Send(showDialog);
    }
    m_messageOpen = 1;
    m_recipientGiven = 1;
}

void CEmailSupportApi::NewMessage(const std::string& subject, const std::string& recipient,
                                  const std::string& text, const std::string& filePath, int showDialog,
                                  int fileKind)
{
    // Derives the name from the path and hands over to the form above, which connects and sends.
    if (m_impl->CheckAttachmentPath(filePath)) {
        const std::string name = m_impl->m_offeredName;
        NewMessage(subject, recipient, text, name, filePath, showDialog, fileKind);
    }
    m_messageOpen = 1;
    m_recipientGiven = 1;
}

void CEmailSupportApi::NewMessage(const std::string& subject, const std::string& recipient,
                                  const std::string& text, int showDialog)
{
    // The same sequence without a file: the file lists are empty after Connect, so without the
    // dialog the message goes out as text alone.
    if (m_impl->Connect()) {
        m_impl->AddRecipient(recipient);
        m_impl->SetSubject(subject);
        m_impl->SetMessageText(text);
        m_impl->Send(showDialog);
    }
    m_messageOpen = 1;
    m_recipientGiven = 1;
}

void CEmailSupportApi::AddRecipient(const std::string& recipient)
{
    if (!m_messageOpen)
        return;
    m_impl->AddRecipient(recipient);
    // Any text sets the flag, even one that is no address; that is found out when the message is
    // sent.
    m_recipientGiven = 1;
}

void CEmailSupportApi::AddAttachment(const std::string& fileName, const std::string& filePath, int fileKind)
{
    if (m_messageOpen)
        m_impl->AddAttachment(fileName, filePath, fileKind);
}

void CEmailSupportApi::AddAttachment(const std::string& filePath, int fileKind)
{
    // The order of the tests matters: while no message is open the path is not looked at and
    // m_offeredName keeps its value. A file that cannot be read is left out without a message.
    if (m_messageOpen && m_impl->CheckAttachmentPath(filePath))
        m_impl->AddAttachment(m_impl->m_offeredName, filePath, fileKind);
}

void CEmailSupportApi::SetSubject(const std::string& subject)
{
    if (m_messageOpen)
        m_impl->SetSubject(subject);
}

void CEmailSupportApi::SetMessageText(const std::string& text)
{
    if (m_messageOpen)
        m_impl->SetMessageText(text);
}

void CEmailSupportApi::Send(int showDialog)
{
    if (!m_messageOpen || !m_recipientGiven)
        return;
    m_impl->Send(showDialog);
    // Both flags are cleared, so a second Send does nothing until a NewMessage form is called
    // again.
    m_messageOpen = 0;
    m_recipientGiven = 0;
}

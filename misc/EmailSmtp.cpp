// The SMTP side of e-mail: server settings, addresses and header texts, and the
// transfer through libcurl with the files as MIME parts.
#include <curl/curl.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <random>

#include "misc/EmailSupportImpl.h"
#include "misc/LogFile.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

// Section of the ini file from which MailServerSettings::Read takes its values.
constexpr const char* kServerSection = "MailServer";
// Larger files are refused before anything is sent: mail servers take far less.
constexpr std::size_t kMaxAttachmentBytes = std::size_t(256) << 20;

// Bytes from 0x80 up do not count as control characters, so accented ANSI letters pass.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// Mail's white space is blank and tab: a line break is refused, never trimmed away.
std::string Trim(const std::string& s) { return platform::Trim(s, platform::kLineBlanks); }

// local@domain, printable ASCII without the characters that end or quote an address.
bool IsBareAddress(const std::string& a)
{
    // Exactly one @ with text on both sides: "a@" has at = 1 and size 2, so at + 1 >= size refuses
    // it.
    const auto at = a.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= a.size() || a.find('@', at + 1) != std::string::npos)
        return false;
    // Bytes outside ASCII fail too, so an accepted address can go into the envelope and the
    // headers without encoding.
    for (unsigned char c : a)
        if (c <= 0x20 || c >= 0x7F ||
            std::string_view("<>()[],;:\"\\").find(char(c)) != std::string_view::npos)
            return false;
    // The first check left at least one character after the @, so front() and back() have
    // something to read.
    const std::string domain = a.substr(at + 1);
    return domain.front() != '.' && domain.back() != '.' && domain.find("..") == std::string::npos;
}

std::string Base64(std::string_view bytes)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four digits for each group of three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts keep bytes from 0x80 up from being sign-extended over the other bits
        // of the group.
        const unsigned v =
            unsigned(uint8_t(bytes[i])) << 16 | unsigned(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int s : {18, 12, 6, 0})
            out += kDigits[(v >> s) & 63];
    }
    // One or two bytes are left over; missing digits become '='. "M" gives "TQ==" and "Ma" gives
    // "TWE=".
    if (i < bytes.size()) {
        unsigned v = unsigned(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= unsigned(uint8_t(bytes[i + 1])) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Header dates are in English whatever the user's locale.
std::string RfcDate(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64] = {};
    if (locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))) {
        strftime_l(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &local, c);
        freelocale(c);
    }
    return buf;
}

// The name ends up in the Message-ID and in the default sender, so whatever could not stand after
// an @ is replaced by "localhost".
std::string HostName()
{
    // The array starts zeroed and gethostname gets one byte less than its size, so the name is
    // terminated even when it was cut.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0 || !host[0])
        return "localhost";
    std::string h(host.data());
    return IsBareAddress("x@" + h) ? h : std::string("localhost");
}

// Time, process id and 64 random bits make the id distinct, even for two messages sent by one
// process in the same second.
std::string MessageId()
{
    std::random_device rd;
    char buf[96];
    std::snprintf(buf, sizeof buf, "<%lld.%d.%08x%08x@", static_cast<long long>(std::time(nullptr)),
                  int(getpid()), unsigned(rd()), unsigned(rd()));
    return buf + HostName() + ">";
}

// Line ends as mail wants them.
std::string CrLf(const std::string& text)
{
    // CR LF, a lone CR and a lone LF each become one CR LF: "a\nb\rc" turns into "a\r\nb\r\nc".
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Skips the LF of a pair, which would otherwise come out as a second line break.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The name a file goes under in the message: its last path part, safe in a header.
std::string AttachmentFileName(const std::string& name)
{
    // Callers may give a whole path as the name, with either kind of slash. "C:\docs\a.txt" and
    // "/docs/a.txt" both become "a.txt".
    std::string base = name;
    if (const auto slash = base.find_last_of("/\\"); slash != std::string::npos)
        base = base.substr(slash + 1);
    base = Trim(MailHeaderText(base));
    // The name stands between double quotes in the part's header, so a quote inside it would end
    // it early.
    std::replace(base.begin(), base.end(), '"', '\'');
    return base.empty() ? std::string("attachment") : MailEncodeHeader(base);
}

// libcurl wants its global setup done before any handle is used; call_once keeps this to a single
// run even when several threads send their first mail together.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One deleter for the three libcurl handle types; the overload is chosen by the pointer that the
// unique_ptr holds.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Appends to a list; a failed append leaves the list as it was and says so.
bool Append(std::unique_ptr<curl_slist, CurlDeleter>& list, const std::string& line)
{
    // On failure curl_slist_append returns null and the old list still belongs to the caller, so
    // the unique_ptr keeps it.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown)
        return false;
    // For a list that is not empty, grown is the same head pointer as before. Without the release,
    // reset would free the very list it is about to hold.
    list.release();
    list.reset(grown);
    return true;
}

// Turns a libcurl result into a sentence for the user and the log. The text from the error buffer
// is preferred, being more exact than the general one for the code.
std::string FailureReason(CURLcode code, const char* detail, long reply, const MailServerSettings& server)
{
    std::string why = detail && *detail ? detail : curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_CONNECT: return "Cannot connect to the mail server " + server.url + " (" + why + ").";
    case CURLE_COULDNT_RESOLVE_HOST: return "The mail server " + server.url + " is unknown (" + why + ").";
    case CURLE_OPERATION_TIMEDOUT:
        return "The mail server " + server.url + " did not answer in time (" + why + ").";
    case CURLE_LOGIN_DENIED: return "The mail server refused the login of your netrc file (" + why + ").";
    case CURLE_USE_SSL_FAILED:
        return "The mail server offers no encrypted connection, and RequireTLS is set.";
    default: break;
    }
    // Every code without its own case ends here, with the server's last reply code added when
    // there was one, such as "(reply 550)".
    std::string reason = "The mail server " + server.url + " refused the message: " + why;
    if (reply > 0)
        reason += " (reply " + std::to_string(reply) + ")";
    return reason + ".";
}

// Checks come first and the network last: settings, recipients and files can each end the send
// before a connection is opened. Returning early is enough to clean up, since the unique_ptrs own
// the libcurl objects.
MailOutcome Transfer(const MailServerSettings& server, const MailMessage& message,
                     const std::vector<std::string>& addresses)
{
    if (auto problem = server.Problem())
        return {false, *problem};
    if (addresses.empty())
        return {false, "The message has no recipient."};

    // Every file is read before the server hears of the message: a file that
    // cannot be read stops the send instead of leaving with a hole.
    std::vector<std::string> contents;
    // contents[i] belongs to message.attachments[i]; the loop that builds the MIME parts relies on
    // this equal order. All files are held in memory at once.
    for (const MailAttachment& a : message.attachments) {
        auto bytes = platform::ReadWholeFile(platform::MapPath(a.path), kMaxAttachmentBytes);
        if (!bytes)
            return {false, "Cannot read the file " + a.path + "."};
        contents.push_back(std::move(*bytes));
    }

    InitCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return {false, "The mail library cannot start."};

    // rcpt is the envelope, which decides who gets the mail; the To header built below is only
    // what readers see. Both come from the same addresses.
    std::unique_ptr<curl_slist, CurlDeleter> rcpt, headers;
    for (const std::string& a : addresses)
        if (!Append(rcpt, "<" + a + ">"))
            return {false, "Out of memory."};
    std::string to;
    for (const std::string& a : addresses)
        to += (to.empty() ? "" : ", ") + a;
    // MailHeaderText runs before the encoding, so a line break in the subject becomes a blank and
    // cannot start another header. The other values need no such step: the addresses were checked
    // by IsBareAddress and the rest is built here.
    for (const std::string& h : {"Date: " + RfcDate(std::time(nullptr)), "From: " + server.from, "To: " + to,
                                 "Subject: " + MailEncodeHeader(MailHeaderText(message.subject)),
                                 "Message-ID: " + MessageId(), std::string("X-Mailer: Velmora")})
        if (!Append(headers, h))
            return {false, "Out of memory."};

    std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(curl.get()));
    if (!mime)
        return {false, "Out of memory."};
    // The text is converted first, so that the bytes match the charset declared for the part.
    // curl_mime_data copies them.
    const std::string body = CrLf(platform::AnsiToUtf8(message.text));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    if (!part || curl_mime_data(part, body.data(), body.size()) != CURLE_OK ||
        curl_mime_type(part, "text/plain; charset=UTF-8") != CURLE_OK ||
        curl_mime_encoder(part, "quoted-printable") != CURLE_OK)
        return {false, "Out of memory."};
    // The text part was added first, so readers show it ahead of the files. Base64 carries any
    // bytes unchanged through mail servers that expect short text lines.
    for (std::size_t i = 0; i < contents.size(); ++i) {
        part = curl_mime_addpart(mime.get());
        if (!part || curl_mime_data(part, contents[i].data(), contents[i].size()) != CURLE_OK ||
            curl_mime_filename(part, AttachmentFileName(message.attachments[i].name).c_str()) != CURLE_OK ||
            curl_mime_type(part, "application/octet-stream") != CURLE_OK ||
            curl_mime_encoder(part, "base64") != CURLE_OK)
            return {false, "Out of memory."};
    }

    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    const std::string from = "<" + server.from + ">";
    CURLcode set = CURLE_OK;
    // Remembers the first failure and skips the options after it, so a single test at the end is
    // enough. The value keeps its own type on its way into the variadic curl_easy_setopt, which
    // reads numbers as long; hence the long casts and 1L below.
    auto opt = [&](CURLoption o, auto value) {
        if (set == CURLE_OK)
            set = curl_easy_setopt(c, o, value);
    };
    opt(CURLOPT_ERRORBUFFER, error);
    opt(CURLOPT_URL, server.url.c_str());
    opt(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    opt(CURLOPT_NOSIGNAL, 1L);
    // The workstation's own mail port is never reached through a proxy.
    opt(CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    opt(CURLOPT_CONNECTTIMEOUT, long(server.connectTimeout));
    opt(CURLOPT_TIMEOUT, long(server.timeout));
    // CURLUSESSL_ALL ends the transfer with CURLE_USE_SSL_FAILED when TLS cannot be had;
    // CURLUSESSL_TRY goes on without it.
    opt(CURLOPT_USE_SSL, long(server.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // Lets libcurl look up the login in a netrc file. When no file is named below, it takes the
    // one in the home directory.
    opt(CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    if (!server.netrcFile.empty())
        opt(CURLOPT_NETRC_FILE, server.netrcFile.c_str());
    opt(CURLOPT_MAIL_FROM, from.c_str());
    // libcurl keeps only the pointers to these lists and the MIME tree, so they must live until
    // curl_easy_perform has returned.
    opt(CURLOPT_MAIL_RCPT, rcpt.get());
    opt(CURLOPT_HTTPHEADER, headers.get());
    opt(CURLOPT_MIMEPOST, mime.get());
    if (set != CURLE_OK)
        return {false, std::string("The mail library refused a setting: ") + curl_easy_strerror(set) + "."};

    // Blocks until the conversation is over or a timeout ends it.
    const CURLcode res = curl_easy_perform(c);
    if (res == CURLE_OK)
        return {true, {}};
    // Stays 0 when the server never replied, and FailureReason then leaves the reply out.
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    return {false, FailureReason(res, error, reply, server)};
}

}  // namespace

MailServerSettings MailServerSettings::Read()
{
    const std::string ini = platform::kVelmoraIni;
    MailServerSettings s;
    // The url that a new MailServerSettings starts with is passed as the default for a missing
    // Server entry.
    s.url = Trim(platform::GetProfileString(ini, kServerSection, "Server", s.url, 255));
    s.from = Trim(platform::GetProfileString(ini, kServerSection, "From", "", 255));
    s.netrcFile = Trim(platform::GetProfileString(ini, kServerSection, "NetrcFile", "", 255));
    if (!s.netrcFile.empty())
        s.netrcFile = platform::MapPath(s.netrcFile);
    s.requireTls = platform::GetProfileInt(ini, kServerSection, "RequireTLS", 0) != 0;
    // The lower bound matters: libcurl takes a Timeout of 0 as no limit at all. Here 0 becomes 1,
    // and a ConnectTimeout of 9999 becomes 300.
    s.connectTimeout = std::clamp(platform::GetProfileInt(ini, kServerSection, "ConnectTimeout", 10), 1, 300);
    s.timeout = std::clamp(platform::GetProfileInt(ini, kServerSection, "Timeout", 120), 1, 3600);
    // Without a From entry the sender is user@host. The user name is tested in front of a dummy
    // domain, so one with a blank, for example, gives way to "velmora".
    if (s.from.empty()) {
        std::string user = CLogFile::CurrentUserName();
        if (!IsBareAddress(user + "@x"))
            user = "velmora";
        s.from = user + "@" + HostName();
    }
    return s;
}

// Returns nothing when the settings can be used, else a sentence for the user. Connect asks before
// a message is begun, and Transfer asks again before sending.
std::optional<std::string> MailServerSettings::Problem() const
{
    const bool smtp = StartsWithNoCase(url, "smtp://"), smtps = StartsWithNoCase(url, "smtps://");
    if (!smtp && !smtps)
        return "The mail server setting \"" + MailHeaderText(url) + "\" is no smtp:// or smtps:// address.";
    if (std::any_of(url.begin(), url.end(), [](char ch) { return IsControl(uint8_t(ch)) || ch == ' '; }))
        return std::string("The mail server setting holds blanks or control characters.");
    // A login in the address would be a password in velmora.ini: it belongs in netrc.
    const std::string rest = url.substr(smtp ? 7 : 8);
    if (rest.substr(0, rest.find('/')).find('@') != std::string::npos)
        return std::string("The mail server setting must not hold a login: put it in your netrc file.");
    if (!IsBareAddress(from))
        return "The sender address \"" + MailHeaderText(from) + "\" is no mail address.";
    return std::nullopt;
}

std::optional<std::string> MailAddressOf(const std::string& recipient, std::string* reason)
{
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (std::any_of(recipient.begin(), recipient.end(),
                    [](char c) { return IsControl(uint8_t(c)) && c != '\t'; }))
        return fail("The recipient \"" + MailHeaderText(recipient) +
                    "\" holds a line break or a control character.");
    std::string address = Trim(recipient);
    if (const auto open = address.rfind('<'); open != std::string::npos) {
        const auto close = address.find('>', open);
        // Text after the '>' or an angle bracket before the last '<' is refused, so "<a@b> <c@d>"
        // does not quietly lose its first address.
        if (close == std::string::npos || Trim(address.substr(close + 1)) != "" ||
            address.find_first_of("<>") < open)
            return fail("The recipient \"" + recipient + "\" is no mail address.");
        address = Trim(address.substr(open + 1, close - open - 1));
    }
    if (!IsBareAddress(address))
        return fail("The recipient \"" + recipient + "\" is no mail address.");
    return address;
}

// Each control byte becomes one blank, so the length stays the same and CR LF gives two blanks.
std::string MailHeaderText(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (IsControl(uint8_t(c)))
            c = ' ';
    return out;
}

std::string MailEncodeHeader(const std::string& ansiText)
{
    if (std::all_of(ansiText.begin(), ansiText.end(),
                    [](char c) { return uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F; }))
        return ansiText;
    // Words of at most 45 bytes of UTF-8 (60 in base64), never splitting a character.
    const std::string utf8 = platform::AnsiToUtf8(ansiText);
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // 45 is a multiple of 3, so full words need no '=' padding. With the 12 characters around
        // the digits a word has 72, within the 75 that mail headers allow.
        std::size_t end = std::min(utf8.size(), i + 45);
        // A byte of the form 10xxxxxx at end means the cut lies inside a character. With 44 ASCII
        // letters followed by a two-byte letter, end moves from 45 back to 44. The bound i + 1
        // makes each round take at least one byte.
        while (end < utf8.size() && end > i + 1 && (uint8_t(utf8[end]) & 0xC0) == 0x80)
            --end;
        // Mail readers drop the blank between two neighbouring encoded words, so the pieces join
        // again without a gap.
        if (!out.empty())
            out += ' ';
        out += "=?UTF-8?B?" + Base64(std::string_view(utf8).substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

// Turns exceptions from Transfer, such as failed allocations, into an unsent outcome, so callers
// find failures of both kinds in one place.
MailOutcome SendSmtpMail(const MailServerSettings& server, const MailMessage& message,
                         const std::vector<std::string>& addresses)
{
    try {
        return Transfer(server, message, addresses);
    } catch (const std::exception& e) {
        return {false, std::string("Unexpected error while sending: ") + e.what()};
    } catch (...) {
        return {false, "Unexpected error while sending."};
    }
}

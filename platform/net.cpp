#include "platform/net.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A path segment as it goes into a URL: everything but the unreserved characters and
// "/" escaped, so a blank or a '#' in a file name cannot change the request.
std::string EscapePath(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            out += char(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t Collect(char* data, size_t size, size_t count, void* to)
{
    static_cast<std::string*>(to)->append(data, size * count);
    return size * count;
}

}  // namespace

bool ParseFtpAddress(const std::string& text, FtpAddress& out)
{
    const std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    FtpAddress a;
    a.scheme = Lower(text.substr(0, colon));
    for (char c : a.scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    std::string rest = text.substr(colon + 3);
    const std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    a.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // Credentials in the address are not taken: they belong in the user and password.
    if (authority.find('@') != std::string::npos)
        authority = authority.substr(authority.rfind('@') + 1);
    const std::size_t portAt = authority.rfind(':');
    if (portAt != std::string::npos) {
        const std::string digits = authority.substr(portAt + 1);
        if (digits.empty() || digits.size() > 5)
            return false;
        for (char c : digits)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        a.port = std::atoi(digits.c_str());
        if (a.port < 1 || a.port > 65535)
            return false;
        authority.resize(portAt);
    }
    if (authority.empty())
        return false;
    for (char c : authority)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '?' || c == '#')
            return false;
    a.host = authority;
    out = a;
    return true;
}

struct FtpSession::Impl {
    CURL* curl = nullptr;
    std::string user, password;
    char errorText[CURL_ERROR_SIZE] = {};
    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

FtpSession::FtpSession() : m_impl(std::make_unique<Impl>()) { GlobalInit(); }

FtpSession::~FtpSession() = default;

void FtpSession::Close()
{
    if (m_impl->curl)
        curl_easy_cleanup(m_impl->curl);
    m_impl->curl = nullptr;
    m_connected = false;
}

bool FtpSession::Connect(const FtpAddress& address, const std::string& user, const std::string& password)
{
    Close();
    m_address = address;
    if (!address.IsFtp() || address.host.empty()) {
        m_error = "The address is not an FTP address.";
        return false;
    }
    m_impl->curl = curl_easy_init();
    if (!m_impl->curl) {
        m_error = "The network library could not start.";
        return false;
    }
    m_impl->user = user;
    m_impl->password = password;
    curl_easy_setopt(m_impl->curl, CURLOPT_WRITEFUNCTION, Discard);
    // Logging in and changing to the root is all: no listing is fetched.
    curl_easy_setopt(m_impl->curl, CURLOPT_NOBODY, 1L);
    m_connected = Perform("/");
    if (!m_connected)
        Close();
    return m_connected;
}

// One request on the session's handle, which keeps the logged-in connection between
// requests. The options every request shares are set here.
bool FtpSession::Perform(const std::string& path)
{
    CURL* c = m_impl->curl;
    std::string url = "ftp://" + m_address.host;
    if (m_address.port)
        url += ":" + std::to_string(m_address.port);
    url += EscapePath(path.empty() || path[0] != '/' ? "/" + path : path);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USERNAME, m_impl->user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_impl->password.c_str());
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);  // passive
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);  // binary: a plot file arrives byte for byte
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_impl->errorText);
    if (m_address.Secure()) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        if (const char* ca = std::getenv("SSL_CERT_FILE"); ca && *ca)
            curl_easy_setopt(c, CURLOPT_CAINFO, ca);
    } else
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
    m_impl->errorText[0] = 0;
    const CURLcode res = curl_easy_perform(c);
    m_reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &m_reply);
    // Reset the request's own options for the next one on this handle.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    if (res != CURLE_OK) {
        m_error = m_impl->errorText[0] ? m_impl->errorText : curl_easy_strerror(res);
        return false;
    }
    m_error.clear();
    return true;
}

bool FtpSession::PutFile(const std::string& localPath, const std::string& remotePath)
{
    if (!m_connected) {
        m_error = "There is no FTP connection.";
        return false;
    }
    FILE* in = std::fopen(localPath.c_str(), "rb");
    if (!in) {
        m_error = "The file " + localPath + " cannot be read.";
        m_reply = 0;
        return false;
    }
    CURL* c = m_impl->curl;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READDATA, in);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, nullptr);  // fread on READDATA
    if (size >= 0)
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    const bool ok = Perform(remotePath);
    std::fclose(in);
    return ok;
}

bool FtpSession::List(const std::string& remoteFolder, std::vector<FtpEntry>& entries)
{
    entries.clear();
    if (!m_connected)
        return false;
    std::string folder = remoteFolder.empty() ? "/" : remoteFolder;
    if (folder.back() != '/')
        folder += '/';
    std::string listing;
    CURL* c = m_impl->curl;
    // MLSD: the machine form of a listing, with each entry's type.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &listing);
    const bool ok = Perform(folder);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    if (!ok)
        return false;
    std::size_t at = 0;
    while (at < listing.size()) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string::npos)
            end = listing.size();
        std::string line = listing.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        const std::string facts = Lower(line.substr(0, blank));
        const std::string name = line.substr(blank + 1);
        if (name.empty() || facts.find("type=cdir") != std::string::npos ||
            facts.find("type=pdir") != std::string::npos)
            continue;
        entries.push_back({name, facts.find("type=dir") != std::string::npos});
    }
    return true;
}

namespace {

struct Collected {
    std::string* body;
    std::size_t max;
    bool overflow = false;
};

size_t CollectBounded(char* data, size_t size, size_t count, void* to)
{
    auto* c = static_cast<Collected*>(to);
    const size_t n = size * count;
    if (c->body->size() + n > c->max) {
        c->overflow = true;
        return 0;  // breaks the transfer off
    }
    c->body->append(data, n);
    return n;
}

}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options)
{
    GlobalInit();
    HttpResponse r;
    const std::string scheme = Lower(url.substr(0, url.find("://")));
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        r.error = "\"" + url + "\" is no http or https address.";
        return r;
    }
    CURL* c = curl_easy_init();
    if (!c) {
        r.error = "The network library could not start.";
        return r;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    Collected sink{&r.body, options.maxBytes};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.timeoutMs > 0 ? options.timeoutMs : 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBounded);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    if (const char* ca = std::getenv("SSL_CERT_FILE"); ca && *ca)
        curl_easy_setopt(c, CURLOPT_CAINFO, ca);
    const CURLcode res = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(c);
    if (res != CURLE_OK) {
        r.body.clear();
        r.timedOut = res == CURLE_OPERATION_TIMEDOUT;
        if (sink.overflow)
            r.error =
                "The answer from " + url + " is longer than " + std::to_string(options.maxBytes) + " bytes.";
        else if (r.timedOut)
            r.error = "No answer came from " + url + " within " + std::to_string(options.timeoutMs) + " ms.";
        else
            r.error =
                "The download of " + url + " failed: " + (errorText[0] ? errorText : curl_easy_strerror(res));
        return r;
    }
    if (r.status != 200) {
        r.body.clear();
        r.error = "The server answered " + std::to_string(r.status) + " for " + url + ".";
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace platform

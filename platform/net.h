// File transfer over the network (FTP, and FTP over TLS, and plain HTTP downloads), built
// on libcurl.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An address as a person types it: "ftp://host:21/plots", "ftps://host/in" or a bare
// host. Only ftp and ftps are file-transfer services; ftps means the control and data
// connections are encrypted (explicit TLS, "AUTH TLS") and the login never travels in
// clear.
struct FtpAddress {
    std::string scheme;  // "ftp" or "ftps"; other schemes parse but are no FTP service
    std::string host;
    int port = 0;      // 0: the service's default port
    std::string path;  // the object path, "/" when none was given
    bool IsFtp() const { return scheme == "ftp" || scheme == "ftps"; }
    bool Secure() const { return scheme == "ftps"; }
};

// Parses "scheme://host[:port][/path]"; false when the text is no such address (no
// scheme, no host, a port that is not a number from 1 to 65535, a blank in the host).
bool ParseFtpAddress(const std::string& text, FtpAddress& out);

// One entry of a remote folder.
struct FtpEntry {
    std::string name;
    bool folder = false;
};

// A logged-in FTP session: the connection is opened by Connect and reused by every
// later call until Close. Transfers are binary and passive. For ftps the server's
// certificate is checked against the system's authorities (or the file named by the
// SSL_CERT_FILE environment variable). No call writes the password anywhere.
class FtpSession {
public:
    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Logs in; false with LastError() when the server cannot be reached or refuses.
    bool Connect(const FtpAddress& address, const std::string& user, const std::string& password);
    bool IsConnected() const { return m_connected; }
    void Close();

    // Puts a local file under remotePath (an absolute path on the server), byte for
    // byte. False with LastError() and LastReply() on failure.
    bool PutFile(const std::string& localPath, const std::string& remotePath);
    // The entries of a remote folder in the server's order; false when it cannot be
    // listed.
    bool List(const std::string& remoteFolder, std::vector<FtpEntry>& entries);

    const std::string& LastError() const { return m_error; }
    // The server's last reply code (550 for a refused put, say), 0 when none.
    long LastReply() const { return m_reply; }

private:
    struct Impl;
    bool Perform(const std::string& path);
    std::unique_ptr<Impl> m_impl;
    FtpAddress m_address;
    bool m_connected = false;
    std::string m_error;
    long m_reply = 0;
};

// One HTTP (or HTTPS) GET. The transfer is bounded in time and in size, so that a server
// that stops answering or sends without end cannot hold the caller.
struct HttpGetOptions {
    long timeoutMs = 30000;           // the whole request, connection included
    std::size_t maxBytes = 1u << 28;  // a longer answer is broken off as a failure
};

struct HttpResponse {
    // The answer came whole with status 200; every other outcome is a failure with error.
    bool ok = false;
    long status = 0;  // the server's status, 0 when none came
    bool timedOut = false;
    std::string body;  // the bytes of a 200 answer; empty otherwise
    std::string error;
};

// Follows up to five redirections, to http and https only. Proxies as the environment
// names them (http_proxy, https_proxy, no_proxy).
HttpResponse HttpGet(const std::string& url, const HttpGetOptions& options = {});

}  // namespace platform

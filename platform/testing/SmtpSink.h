#pragma once
// A local SMTP sink for tests: python3 (with aiosmtpd where installed, else a small sink of
// the standard library) listening on 127.0.0.1, writing every message it accepts into a
// folder, where the test reads it back.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TestEnv.h"

extern char** environ;

namespace platform::testing {

// The sink: writes its port to <dir>/port, and each message it accepts to
// <dir>/msg-N/ (raw bytes, envelope, login, and what Python's own mail parser
// reads from it) before it answers 250. Stops by itself after two minutes.
inline constexpr const char* kSinkScript = R"PY(
import asyncio, base64, email, email.policy, os, sys, threading

out, mode = sys.argv[1], sys.argv[2]
auth = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
LIFETIME = 120
lock = threading.Lock()
count = [0]

def put(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))

def atomic(path, data):
    put(path + ".tmp", data)
    os.rename(path + ".tmp", path)

def store(mail_from, rcpts, data, login):
    with lock:
        count[0] += 1
        n = count[0]
    d = os.path.join(out, "msg-%d" % n)
    tmp = d + ".tmp"
    os.mkdir(tmp)
    put(os.path.join(tmp, "raw.eml"), data)
    put(os.path.join(tmp, "envelope.txt"), "\n".join([mail_from] + list(rcpts)) + "\n")
    put(os.path.join(tmp, "login.txt"), login or "")
    m = email.message_from_bytes(data, policy=email.policy.default)
    for h in ("subject", "from", "to"):
        put(os.path.join(tmp, h + ".txt"), str(m.get(h, "")))
    body = m.get_body(preferencelist=("plain",))
    put(os.path.join(tmp, "body.txt"), body.get_content() if body is not None else "")
    names = []
    for i, part in enumerate(m.iter_attachments()):
        names.append(part.get_filename() or "")
        put(os.path.join(tmp, "att-%d.bin" % i), part.get_payload(decode=True) or b"")
    put(os.path.join(tmp, "attachments.txt"), "".join(x + "\n" for x in names))
    os.rename(tmp, d)

def ready(port, flavour):
    atomic(os.path.join(out, "flavour"), flavour)
    atomic(os.path.join(out, "port"), str(port))

def run_aiosmtpd():
    from aiosmtpd.smtp import SMTP, AuthResult

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            login = session.login_data.decode() if isinstance(session.login_data, bytes) else ""
            store(envelope.mail_from, envelope.rcpt_tos, envelope.original_content or envelope.content, login)
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, data):
        user, password = auth.split(":", 1)
        ok = data.login.decode() == user and data.password.decode() == password
        return AuthResult(success=ok, handled=False, auth_data=data)

    async def main():
        args = dict(hostname="sink.test")
        if auth:
            args.update(authenticator=authenticator, auth_required=True, auth_require_tls=False)
        loop = asyncio.get_running_loop()
        server = await loop.create_server(lambda: SMTP(Handler(), **args), "127.0.0.1", 0)
        ready(server.sockets[0].getsockname()[1], "aiosmtpd")
        await asyncio.sleep(LIFETIME)

    asyncio.run(main())

def run_plain():
    import socketserver

    def address(arg):
        v = arg.split(":", 1)[1].strip() if ":" in arg else arg
        return v.split(" ")[0].strip("<>")

    class Session(socketserver.StreamRequestHandler):
        def reply(self, line):
            self.wfile.write((line + "\r\n").encode())
            self.wfile.flush()

        def handle(self):
            self.request.settimeout(30)
            self.reply("220 sink.test ESMTP")
            mail_from, rcpts, login = "", [], None
            while True:
                raw = self.rfile.readline(65536)
                if not raw:
                    return
                line = raw.decode("latin-1").rstrip("\r\n")
                verb = line.split(" ", 1)[0].upper()
                arg = line[len(verb):].strip()
                if verb == "EHLO":
                    self.wfile.write(b"250-sink.test\r\n")
                    if auth:
                        self.wfile.write(b"250-AUTH PLAIN\r\n")
                    self.reply("250 8BITMIME")
                elif verb == "HELO":
                    self.reply("250 sink.test")
                elif verb == "AUTH" and auth:
                    words = arg.split(" ", 1)
                    if words[0].upper() != "PLAIN":
                        self.reply("504 PLAIN only")
                        continue
                    data = words[1] if len(words) > 1 else None
                    if data is None:
                        self.reply("334 ")
                        data = self.rfile.readline(65536).decode("latin-1").strip()
                    try:
                        _, user, password = base64.b64decode(data).decode().split("\0")
                    except Exception:
                        self.reply("501 broken")
                        continue
                    if auth == user + ":" + password:
                        login = user
                        self.reply("235 accepted")
                    else:
                        self.reply("535 denied")
                elif verb == "MAIL":
                    if auth and login is None:
                        self.reply("530 login first")
                        continue
                    mail_from, rcpts = address(arg), []
                    self.reply("250 OK")
                elif verb == "RCPT":
                    rcpts.append(address(arg))
                    self.reply("250 OK")
                elif verb == "DATA":
                    self.reply("354 go on")
                    lines = []
                    while True:
                        l = self.rfile.readline(1 << 20)
                        if not l:
                            return
                        if l in (b".\r\n", b".\n"):
                            break
                        lines.append(l[1:] if l.startswith(b".") else l)
                    store(mail_from, rcpts, b"".join(lines), login)
                    self.reply("250 OK")
                elif verb in ("RSET", "NOOP"):
                    self.reply("250 OK")
                elif verb == "QUIT":
                    self.reply("221 bye")
                    return
                else:
                    self.reply("500 unknown")

    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True

    server = Server(("127.0.0.1", 0), Session)
    ready(server.server_address[1], "plain")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    threading.Event().wait(LIFETIME)

if mode == "auto":
    try:
        import aiosmtpd.smtp
        mode = "aiosmtpd"
    except ImportError:
        mode = "plain"
run_aiosmtpd() if mode == "aiosmtpd" else run_plain()
)PY";

inline std::string FindPython()
{
    // Debian's own interpreter first: python3-aiosmtpd is installed for it.
    std::vector<std::string> candidates = {"/usr/bin/python3"};
    if (const char* path = std::getenv("PATH")) {
        std::stringstream ss(path);
        for (std::string dir; std::getline(ss, dir, ':');)
            if (!dir.empty())
                candidates.push_back(dir + "/python3");
    }
    for (const std::string& c : candidates)
        if (::access(c.c_str(), X_OK) == 0)
            return c;
    return {};
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string l; std::getline(ss, l);)
        lines.push_back(l);
    return lines;
}

struct ArrivedMail {
    std::string raw, envelope, login, subject, from, to, body;
    std::vector<std::string> names, files;
    // The raw header block, up to the first empty line.
    std::string RawHeaders() const { return raw.substr(0, raw.find("\r\n\r\n")); }
};

class SmtpSink {
public:
    SmtpSink() = default;
    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;
    ~SmtpSink() { Stop(); }

    // Empty when it runs; otherwise why not.
    std::string Start(const std::string& dir, const std::string& mode, const std::string& auth)
    {
        m_dir = dir;
        std::filesystem::create_directories(dir);
        const std::string script = dir + "/sink.py";
        std::ofstream(script) << kSinkScript;
        const std::string python = FindPython();
        const std::string log = dir + "/sink.log";
        std::vector<std::string> args = {python, script, dir, mode, auth};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
        const int rc = ::posix_spawn(&m_pid, python.c_str(), &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            m_pid = -1;
            return "cannot start " + python;
        }
        // Python starts within a second; fifteen are plenty.
        for (int i = 0; i < 750; ++i) {
            const std::string port = TestEnv::ReadFile(dir + "/port");
            if (!port.empty()) {
                m_port = std::atoi(port.c_str());
                return {};
            }
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return "the mail sink ended: " + TestEnv::ReadFile(log);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "the mail sink did not start: " + TestEnv::ReadFile(log);
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 150 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

    int Port() const { return m_port; }
    std::string Flavour() const { return TestEnv::ReadFile(m_dir + "/flavour"); }
    int Count() const
    {
        int n = 0;
        while (std::filesystem::is_directory(m_dir + "/msg-" + std::to_string(n + 1)))
            ++n;
        return n;
    }
    std::optional<ArrivedMail> Arrived(int n) const
    {
        const std::string d = m_dir + "/msg-" + std::to_string(n) + "/";
        if (!std::filesystem::is_directory(d))
            return std::nullopt;
        ArrivedMail m;
        m.raw = TestEnv::ReadFile(d + "raw.eml");
        m.envelope = TestEnv::ReadFile(d + "envelope.txt");
        m.login = TestEnv::ReadFile(d + "login.txt");
        m.subject = TestEnv::ReadFile(d + "subject.txt");
        m.from = TestEnv::ReadFile(d + "from.txt");
        m.to = TestEnv::ReadFile(d + "to.txt");
        m.body = TestEnv::ReadFile(d + "body.txt");
        m.names = Lines(TestEnv::ReadFile(d + "attachments.txt"));
        for (std::size_t i = 0; i < m.names.size(); ++i)
            m.files.push_back(TestEnv::ReadFile(d + "att-" + std::to_string(i) + ".bin"));
        return m;
    }

private:
    std::string m_dir;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace platform::testing

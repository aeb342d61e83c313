// HTTP GET against a server of the test's own on 127.0.0.1: the answer's status and bytes,
// and every way a download can fail (a status other than 200, silence past the time-out, an
// answer cut short or too long, no server at all, an address of another kind).
#include <gtest/gtest.h>

#include <string>

#include "platform/net.h"
#include "platform/testing/HttpServer.h"
#include "platform/testing/TestEnv.h"

namespace {

using platform::testing::HttpRoute;
using platform::testing::HttpServer;

// Bytes of every value, a zero among them, so that nothing on the way may treat them as text.
std::string EveryByteValue(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char((i * 7 + 3) & 0xFF);
    return s;
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(server.Start(), ""); }
    platform::testing::TestEnv env{"velmora-http"};
    // The test's own server is reached directly whatever proxy the machine names.
    platform::testing::ScopedEnvVar noProxy{"no_proxy", "127.0.0.1"};
    HttpServer server;
};

TEST_F(HttpTest, AnAnswerOf200BringsItsBytesAndAnyOtherIsAFailureWithoutBytes)
{
    const std::string big = EveryByteValue(300000);
    server.Route("/client/DefaultBody.cab", {200, big});
    server.Route("/empty", {200, ""});
    server.Route("/missing", {404, "no such file"});
    server.Route("/broken", {500, "server fault"});
    struct Case {
        std::string path;
        bool ok;
        long status;
        std::string body;
        std::string inError;
    } const cases[] = {
        {"/client/DefaultBody.cab", true, 200, big, ""},   {"/empty", true, 200, "", ""},
        {"/missing", false, 404, "", "answered 404"},      {"/broken", false, 500, "", "answered 500"},
        {"/never/routed", false, 404, "", "answered 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const platform::HttpResponse r = platform::HttpGet(server.Url(c.path));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.body.size(), c.body.size());
        EXPECT_TRUE(r.body == c.body);
        if (c.inError.empty())
            EXPECT_EQ(r.error, "");
        else
            EXPECT_NE(r.error.find(c.inError), std::string::npos) << r.error;
    }
    const std::vector<std::string> asked = server.Requests();
    ASSERT_EQ(asked.size(), std::size(cases));
    EXPECT_EQ(asked[0], "/client/DefaultBody.cab");
}

TEST_F(HttpTest, ASilentServerACutAnswerATooLongOneAndNoServerAreFailures)
{
    server.Route("/slow", HttpRoute{200, "late", 3000});
    server.Route("/cut", HttpRoute{200, EveryByteValue(5000), 0, 1000});
    server.Route("/long", HttpRoute{200, EveryByteValue(5000)});
    HttpServer gone;
    ASSERT_EQ(gone.Start(), "");
    const std::string goneUrl = gone.Url("/x");
    gone.Stop();
    struct Case {
        std::string url;
        platform::HttpGetOptions options;
        bool timedOut;
        std::string inError;
    } const cases[] = {
        {server.Url("/slow"), {300, 1u << 20}, true, "within 300 ms"},
        {server.Url("/cut"), {}, false, "failed"},
        {server.Url("/long"), {30000, 4096}, false, "longer than 4096 bytes"},
        {goneUrl, {}, false, "failed"},
        {"ftp://127.0.0.1/x", {}, false, "no http or https address"},
        {"file:///etc/passwd", {}, false, "no http or https address"},
        {"127.0.0.1/x", {}, false, "no http or https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const platform::HttpResponse r = platform::HttpGet(c.url, c.options);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.timedOut, c.timedOut);
        EXPECT_TRUE(r.body.empty());
        EXPECT_NE(r.error.find(c.inError), std::string::npos) << r.error;
    }
}

}  // namespace

/*
 * Sends HTTP requests from DbConnection to a small server on the same machine and checks the bytes
 * in both directions. Each server gives one prepared response and records what it receives, so a
 * test builds the response, posts, and then looks at the answer or at the recorded request.
 * Failures of any kind tested here come back as an empty string. The last test covers the calls
 * that answer at once with nothing, and what they do to the last error.
 */
#include "data/dbconnection.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/loopbackserver.h"

namespace {

// The same scripted response to every request on 127.0.0.1, the first request recorded.
class LoopbackServer : public testsupport::LoopbackServer {
public:
    // The response is copied into the handler, which outlives this parameter. The request itself
    // is ignored.
    explicit LoopbackServer(std::string response)
        : testsupport::LoopbackServer([response](const std::string&) { return response; })
    {
    }
    std::string url(const std::string& path = "/api") const { return testsupport::LoopbackServer::url(path); }
    std::string request() const
    {
        // Taken once into a local copy. If no request has arrived, the result is an empty string,
        // since front() needs at least one element.
        const std::vector<std::string> all = requests();
        return all.empty() ? std::string() : all.front();
    }
};

// A proxy named in the environment must not see these requests: everything stays on loopback.
class HttpPost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "*", 1);
        ::setenv("NO_PROXY", "*", 1);
    }
};

// The length comes from the string's size, so a body with zero bytes is announced in full. Extra
// headers are pasted in as they are, and each must bring its own line end.
std::string okResponse(const std::string& body, const std::string& extraHeaders = "")
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "Connection: close\r\n\r\n" + body;
}

}  // namespace

TEST_F(HttpPost, SendsTheBodyWithTheFixedHeadersAndAnswersTheResponseBytes)
{
    // The JSON has 14 characters, then come one zero byte and the 4 of "tail", which makes 19.
    // Without the length the string would stop at the zero and the test would not notice a cut
    // answer.
    std::string answer("{\"code\":\"200\"}\0tail", 19);
    LoopbackServer server(okResponse(answer));
    DbConnection connection;
    std::string body = "sign=getupdate&ver=5.02&name=维修";
    EXPECT_EQ(answer, connection.httpPost(body, server.url(), 1));

    std::string request = server.request();
    std::size_t headEnd = request.find("\r\n\r\n");
    ASSERT_NE(std::string::npos, headEnd);
    // The body begins after the blank line, four characters past the match, and goes out as given,
    // with the Chinese text not percent-encoded.
    EXPECT_EQ(body, request.substr(headEnd + 4));
    // Two characters are added to keep the line end of the last header, which the searches below
    // include.
    std::string head = request.substr(0, headEnd + 2);
    EXPECT_EQ(0u, head.find("POST /api HTTP/1.1\r\n"));
    const char* const expected[] = {
        "Accept: */*\r\n",
        "Accept-Language: zh-CN\r\n",
        "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n",
        "Content-Type: application/x-www-form-urlencoded\r\n",
        "Accept-Encoding: deflate\r\n",
        "Connection: Keep-Alive\r\n",
        "Cache-Control: no-cache\r\n",
    };
    // Holds the position of the header found last; each following one must lie further on. The
    // request line comes first, so the first header is already beyond 0.
    std::size_t at = 0;
    for (const char* h : expected) {
        std::size_t found = head.find(h);
        ASSERT_NE(std::string::npos, found) << h;
        EXPECT_LT(at, found) << h << " out of order";
        at = found;
        // The first and the last place found are the same only if the header occurs once.
        EXPECT_EQ(found, head.rfind(h)) << h << " sent twice";
    }
    // Such a header would ask the server for an interim answer before the body is sent.
    EXPECT_EQ(std::string::npos, head.find("Expect:"));
}

TEST_F(HttpPost, DeflatedAnswerArrivesPlain)
{
    std::string plain(2000, 'k');
    // This is the upper limit for the packed size. compress then writes the real size into the
    // same variable, and without the resize below the unused zero bytes would be sent too.
    uLongf size = compressBound(plain.size());
    std::string packed(size, '\0');
    ASSERT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size()));
    packed.resize(size);
    LoopbackServer server(okResponse(packed, "Content-Encoding: deflate\r\n"));
    EXPECT_EQ(plain, DbConnection().httpPost("a=1", server.url(), 1));
}

TEST_F(HttpPost, FailuresAnswerNothing)
{
    DbConnection connection;
    // No address and no server address: nothing is sent.
    EXPECT_EQ("", connection.httpPost("a=1", "", 1));
    {
        // The body of an error response is dropped as well: "oops" does not reach the caller.
        LoopbackServer server("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\noops");
        EXPECT_EQ("", connection.httpPost("a=1", server.url(), 1));
    }
    {
        // The server closes without an answer.
        LoopbackServer server("");
        EXPECT_EQ("", connection.httpPost("a=1", server.url(), 1));
    }
    // A port where nothing listens any more.
    int port;
    {
        LoopbackServer server(okResponse("x"));
        // The address up to and including the colon before the port has 17 characters, so the rest
        // is the port number. It is kept for use after the server has gone.
        port = std::stoi(server.url("").substr(17));
        // Shows that the port did answer while the server was running, and that an empty body may
        // be posted.
        EXPECT_EQ("x", connection.httpPost("", server.url(), 1));
    }
    EXPECT_EQ("", connection.httpPost("a=1", "http://127.0.0.1:" + std::to_string(port) + "/", 1));
    // Only HTTP is spoken.
    EXPECT_EQ("", connection.httpPost("a=1", "file:///etc/hostname", 1));
}

TEST(RemoteHooks, AnswerEmptyAtOnce)
{
    DbConnection connection;
    // The last error of a failed batch is cleared by a web-service request, as by any request.
    EXPECT_EQ("没有sql语句", connection.executeBatch({}));
    EXPECT_EQ("", connection.remoteCall("sign=tuisong&dep=,12&type=app&content=x"));
    EXPECT_EQ("", connection.getLastError());

    // The request above cleared the last error, so it is set again for the picture calls to leave
    // in place.
    connection.executeBatch({});
    EXPECT_EQ("", connection.downloadFile("a.jpg"));
    EXPECT_EQ("", connection.uploadFile("\xFF\xD8", "a.jpg", "12", "1"));
    EXPECT_EQ("", connection.deleteFile("a.jpg", 1));
    // The picture hooks leave the last error alone.
    EXPECT_EQ("没有sql语句", connection.getLastError());
}

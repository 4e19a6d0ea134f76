// The connection's reach beyond the database: the HTTP POST of the upgrade request, and the hooks
// of the maker's web service and picture store, which this edition does not reach.
#include "data/dbconnection.h"

#include "platform/libcurl.h"

namespace {

// The headers of the request, in the order the web service has always received them. "Expect:"
// keeps the client from holding a larger body back for a 100-continue answer.
const char* const kHeaders[] = {
    "Accept: */*",
    "Accept-Language: zh-CN",
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
    "Content-Type: application/x-www-form-urlencoded",
    "Accept-Encoding: deflate",
    "Connection: Keep-Alive",
    "Cache-Control: no-cache",
    "Expect:",
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string DbConnection::httpPost(std::string_view body, std::string_view address, int /*mode*/)
{
    std::string url(address.empty() ? std::string_view(serverUrl_) : address);
    if (url.empty()) return {};
    const platform::LibCurl* api = platform::libCurl();
    if (!api) return {};
    CURL* curl = api->easy_init();
    if (!curl) return {};
    curl_slist* headers = nullptr;
    for (const char* h : kHeaders) headers = api->slist_append(headers, h);
    std::string response;
    api->easy_setopt(curl, CURLOPT_URL, url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    api->easy_setopt(curl, CURLOPT_POST, 1L);
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // A deflated answer arrives as its plain bytes.
    api->easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "deflate");
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The window waits for the answer: give up on a server that does not answer rather than hang.
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    CURLcode rc = api->easy_perform(curl);
    long status = 0;
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->slist_free_all(headers);
    api->easy_cleanup(curl);
    if (rc != CURLE_OK || status >= 400) return {};
    return response;
}

std::string DbConnection::remoteCall(std::string_view request)
{
    // No request leaves the program: the reply is empty, and an empty reply carries no message.
    setLastError("");
    if (remoteCallHandler_) return remoteCallHandler_(std::string(request));
    return {};
}

void DbConnection::setRemoteCallHandlerForTesting(RemoteCallHandler handler) { remoteCallHandler_ = std::move(handler); }

std::string DbConnection::uploadFile(std::string_view, std::string_view, std::string_view, std::string_view) { return {}; }

std::string DbConnection::deleteFile(std::string_view, int) { return {}; }

std::string DbConnection::downloadFile(std::string_view) { return {}; }

/*
 * Joins a path to the server address from sys.ini, read anew on each call, unless no address is
 * set.
 */
#include "common/updateserver.h"

#include "common/session.h"
#include "platform/ini.h"

std::string updateServerUrl(const std::string& path)
{
    std::string server = platform::getPrivateProfileString("更新", "服务器", "", sysIniPath);
    while (!server.empty() && (server.back() == '/' || server.back() == ' ')) server.pop_back();
    return server.empty() ? std::string() : server + path;
}

#pragma once
// The maker's update server, as the workstation's sys.ini [更新] 服务器 names it.
#include <string>

// The server's address (e.g. "http://host:port", trailing "/" and spaces dropped) followed by the
// path; "" when no server is set, and then nothing is asked of it.
std::string updateServerUrl(const std::string& path);

#pragma once
// What a list's pager bar says, read from the HTML it was given.
#include <string>

namespace testsupport {

// The count the bar shows, as "共[n]"; "" when it shows none.
inline std::string pagerCountText(const std::string& pagerHtml)
{
    const std::size_t at = pagerHtml.find("共[");
    const std::size_t end = at == std::string::npos ? at : pagerHtml.find(']', at);
    return end == std::string::npos ? std::string() : pagerHtml.substr(at, end - at + 1);
}

}  // namespace testsupport

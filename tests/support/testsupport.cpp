#include "support/testsupport.h"

#include "platform/codepage.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    fs::path base = fs::path(KORVEL_TEST_TMP) / ("t" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(base);
    fs::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::gbkPath() const
{
    std::string p = platform::utf8ToGbk(path_);
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string readFile(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& nativePath, const std::string& bytes)
{
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testsupport

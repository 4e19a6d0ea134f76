#include "support/testsupport.h"

#include "platform/codepage.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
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

std::string runWorkbookTool(const std::string& command, const std::string& nativePath)
{
    const std::string line = "/usr/bin/python3 '" KORVEL_SOURCE_DIR "/tests/support/workbooks.py' " + command + " '" + nativePath + "'";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    return ::pclose(pipe) == 0 ? out : std::string();
}

std::vector<ReadSheet> readWorkbookIndependently(const std::string& nativePath)
{
    std::vector<ReadSheet> sheets;
    const std::string out = runWorkbookTool("dump", nativePath);
    if (out.empty()) return sheets;
    const auto doc = nlohmann::json::parse(out);
    for (const auto& s : doc["sheets"]) {
        ReadSheet sheet;
        sheet.name = platform::utf8ToGbk(s["name"].get<std::string>());
        for (const auto& r : s["rows"]) {
            std::vector<ReadCell> row;
            for (const auto& c : r) {
                ReadCell cell;
                cell.type = c[0].get<std::string>();
                cell.null = c[1].is_null();
                if (c[1].is_string())
                    cell.text = platform::utf8ToGbk(c[1].get<std::string>());
                else if (!cell.null)
                    cell.text = c[1].dump();
                row.push_back(cell);
            }
            sheet.rows.push_back(row);
        }
        sheets.push_back(sheet);
    }
    return sheets;
}

}  // namespace testsupport

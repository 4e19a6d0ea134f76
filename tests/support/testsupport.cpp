/*
 * Gives tests throwaway folders and processes, raw file access, and readings of the program's
 * files by outside programs. A TempDir supplies the folder, NamedProcess starts a copy of sleep
 * inside one, and both clean up in their destructors. The outside readers share one pattern: build
 * a shell command around a quoted path, collect its output through a pipe, and return it as text.
 * Where a command yields nothing the caller gets an empty result, so a test has to check for
 * content itself.
 */
#include "support/testsupport.h"

#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir()
{
    // The counter separates folders within one test program, the process id separates programs
    // running side by side: process 4321 makes t4321_0, then t4321_1.
    static std::atomic<int> counter{0};
    fs::path base = fs::path(KORVEL_TEST_TMP) / ("t" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    // Process ids come round again, so a folder left by a killed run may already bear this name.
    fs::remove_all(base);
    fs::create_directories(base);
    path_ = base.string();
}

TempDir::~TempDir()
{
    // With an error code the removal does not throw on a file system error, which in a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::gbkPath() const
{
    // Replacing after the conversion cannot split a character: a GBK trail byte is 0x40 or higher,
    // while "/" is 0x2F.
    std::string p = platform::utf8ToGbk(path_);
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

NamedProcess::NamedProcess(const TempDir& dir, const std::string& executableName)
{
    const std::string program = dir.file(executableName);
    std::error_code ec;
    // A copy, not a symbolic link, because /proc shows the resolved program file and a link would
    // appear as sleep.
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing, ec);
    if (ec) return;
    // Should the destructor not run, the process still ends by itself after 60 seconds.
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("60"), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0) pid_ = pid;
    // The process is in the list once its program file shows.
    for (int i = 0; running() && i < 200; ++i) {
        // Waits at most 200 times 5 ms, about a second, then carries on without reporting a
        // failure.
        std::error_code linkError;
        fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", linkError);
        if (!linkError && exe.filename() == executableName) break;
        usleep(5000);
    }
}

NamedProcess::~NamedProcess()
{
    // Without this check kill would get -1, which signals every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaps the child; otherwise it would stay in the process list as a zombie.
    waitpid(pid_, nullptr, 0);
}

std::string binaryDir() { return KORVEL_BINARY_DIR; }

std::string sourceDir() { return KORVEL_SOURCE_DIR; }

std::string renderingPath(const std::string& folder, const std::string& name)
{
    const fs::path dir = fs::path(binaryDir()) / "renderings" / folder;
    fs::create_directories(dir);
    return (dir / (name + ".png")).string();
}

std::string ownExecutableFileName()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).filename().string();
}

std::string readFile(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string gbkFileAsUtf8(const std::string& nativePath)
{
    std::string out;
    if (FILE* p = ::popen(("iconv -f GBK -t UTF-8 '" + nativePath + "'").c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

std::string sqlite3Says(const std::string& nativePath, const std::string& sql)
{
    std::string out;
    // The SQL stands in double quotes so that it can hold '...' literals; it must not contain
    // double quotes itself.
    if (FILE* p = ::popen(("sqlite3 '" + nativePath + "' \"" + sql + "\" 2>&1").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

void addRowHeavyTable(const std::string& nativePath, int rows)
{
    std::string columns, zeros;
    // One loop builds both lists, so columns and values match in number: "c0 INTEGER NOT NULL, c1
    // ..." beside "0, 0 ...".
    for (int i = 0; i < 200; ++i) {
        columns += (i ? ", c" : "c") + std::to_string(i) + " INTEGER NOT NULL";
        zeros += i ? ", 0" : "0";
    }
    sqlite3* db = nullptr;
    sqlite3_open(nativePath.c_str(), &db);
    // The recursion counts v from 1 up to rows, one row each; the starting select is
    // unconditional, so rows = 0 still inserts one.
    const std::string sql = "create table rowheavy (" + columns + "); insert into rowheavy with recursive n(v) as (select 1 union all "
                            "select v + 1 from n where v < " + std::to_string(rows) + ") select " + zeros + " from n";
    char* error = nullptr;
    // A failure is recorded without leaving the function, so the message and the connection are
    // still released.
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

void writeFile(const std::string& nativePath, const std::string& bytes)
{
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string runWorkbookTool(const std::string& command, const std::string& nativePath)
{
    const std::string line = "/usr/bin/python3 '" + sourceDir() + "/tests/support/workbooks.py' " + command + " '" + nativePath + "'";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // A non-zero exit discards what was already printed, so a half-written dump never reaches the
    // JSON parser.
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
                // A cell arrives as [type, value]. Text is taken as a string because dump() would
                // add quotes; a number such as 12.5 becomes "12.5". A null leaves the text empty,
                // and only the flag tells it from an empty string.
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

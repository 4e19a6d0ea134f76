#pragma once
// Helpers shared by every test folder.
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the build tree, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder as a native (UTF-8) path.
    const std::string& path() const { return path_; }
    // The folder as GBK text with "\" separators, as the program's own routines take paths.
    std::string gbkPath() const;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A real running process with the executable file name given: a copy of the system's sleep program
// under that name in the folder, ended when the object goes.
class NamedProcess {
public:
    NamedProcess(const TempDir& dir, const std::string& executableName);
    ~NamedProcess();
    NamedProcess(const NamedProcess&) = delete;
    NamedProcess& operator=(const NamedProcess&) = delete;
    bool running() const { return pid_ > 0; }

private:
    int pid_ = -1;
};

// The build folder and the source folder (native paths); only the support library is compiled with
// them, so the test files compile alike in every clone.
std::string binaryDir();
std::string sourceDir();

// Where a test leaves a picture of what it shows: <build>/renderings/<folder>/<name>.png (the folder is
// made).
std::string renderingPath(const std::string& folder, const std::string& name);

// The file name (without folder) of the running test program.
std::string ownExecutableFileName();

std::string readFile(const std::string& nativePath);
// A GBK file as the iconv program converts it to UTF-8 (empty when it cannot run), the reader
// that checks sys.ini and other files the program writes without our own code.
std::string gbkFileAsUtf8(const std::string& nativePath);

// What the sqlite3 command-line program, a reader that shares no code with ours, prints for one
// statement on a database file (errors included), without the last line break.
std::string sqlite3Says(const std::string& nativePath, const std::string& sql);
void writeFile(const std::string& nativePath, const std::string& bytes);

// Adds to a database file a table of many short rows, each of 200 NOT NULL columns: the engine's
// quick check of the file then spends most of its time on its pass over the rows, after it has
// read the whole file once (some 43 MB with 200,000 rows).
void addRowHeavyTable(const std::string& nativePath, int rows = 200000);

// Runs tests/support/workbooks.py (the independent spreadsheet reader and fixture maker) with the
// Debian python3 and its openpyxl and xlwt; gives its standard output, or "" when it failed.
std::string runWorkbookTool(const std::string& command, const std::string& nativePath);

// A cell as openpyxl reads it: its data type ("s" text, "n" number, "b" boolean, "d" date) and its
// value as GBK text (a number in JSON form); null for an empty cell.
struct ReadCell {
    std::string type;
    std::string text;
    bool null = true;
};
struct ReadSheet {
    std::string name;
    std::vector<std::vector<ReadCell>> rows;
};
// Every sheet of an .xlsx as openpyxl reads it; empty when it could not be read.
std::vector<ReadSheet> readWorkbookIndependently(const std::string& nativePath);

}  // namespace testsupport

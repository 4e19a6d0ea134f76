#pragma once
// Helpers shared by every test folder.
#include <string>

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

std::string readFile(const std::string& nativePath);
void writeFile(const std::string& nativePath, const std::string& bytes);

}  // namespace testsupport

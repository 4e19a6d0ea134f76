#include "support/testdb.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace testsupport {

std::string freshDatabase(const TempDir& dir)
{
    fs::path source = fs::path(binaryDir()) / "run" / "kv_data.wdb";
    std::string target = dir.file("kv_data.wdb");
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot copy the built database " << source.string() << ": " << ec.message();
    return target;
}

}  // namespace testsupport

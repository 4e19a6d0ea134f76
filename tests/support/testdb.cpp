#include "support/testdb.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace testsupport {

std::string freshDatabase(const TempDir& dir)
{
    // The build's own blank copy, which no program opens: never the run folder's, where an operator works.
    fs::path source = fs::path(binaryDir()) / "db" / "kv_data.wdb";
    std::string target = dir.file("kv_data.wdb");
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot copy the built database " << source.string() << ": " << ec.message();
    return target;
}

}  // namespace testsupport

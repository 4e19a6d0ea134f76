#pragma once
// A private copy of the blank database that the build makes, for tests that read or write a real kv_data.wdb.
#include "support/testsupport.h"

#include <string>

namespace testsupport {

// Copies the built kv_data.wdb into the folder and answers the copy's native path.
std::string freshDatabase(const TempDir& dir);

}  // namespace testsupport

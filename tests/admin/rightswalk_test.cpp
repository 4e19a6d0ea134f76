// Every right the program checks can be granted: each code that the sources test (their checks,
// the module codes that menus and the navigation open) and each right of every document kind that
// a window opens is a node of the rights tree of a new database.
#include "admin/permissions.h"
#include "data/core/dbfixture.h"
#include "data/documenttables.h"
#include "platform/forms/app.h"
#include "support/testdb.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

class RightsWalkTest : public DbTest {
protected:
    void SetUp() override
    {
        forms::ensureApplication();
        testsupport::freshDatabase(dir);
        DbTest::SetUp();
    }

    // code -> the first source file that tests it.
    static std::map<std::string, std::string> checkedCodes()
    {
        // A code tested by the rights check, named as a right, opened as a module or a menu entry,
        // a navigation entry ("c" + code), or answered as a staff button's right.
        static const std::regex patterns[] = {
            std::regex(R"re(checkModuleRight\(\s*"(\d+)")re"),
            std::regex(R"re(Right\s*=\s*"(\d+)")re"),
            std::regex(R"re(openModule\(\s*"(\d+)")re"),
            std::regex(R"re(Act::Code,\s*"(\d+)")re"),
            std::regex(R"re("c(\d+)":\{)re"),
            std::regex(R"re(case \d+: return "(\d+)";)re"),
        };
        std::map<std::string, std::string> codes;
        const std::filesystem::path src = std::filesystem::path(testsupport::sourceDir()) / "src";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string body = text.str();
            for (const std::regex& pattern : patterns)
                for (std::sregex_iterator it(body.begin(), body.end(), pattern), end; it != end; ++it)
                    codes.emplace((*it)[1].str(), entry.path().lexically_relative(src).string());
        }
        return codes;
    }
};

TEST_F(RightsWalkTest, EveryCodeTheProgramChecksIsANodeOfTheTree)
{
    std::set<int> tree;
    for (const RightsNode& node : permissionTreeNodes()) tree.insert(node.code);

    const std::map<std::string, std::string> codes = checkedCodes();
    // The walk reads what it should: the order's audit, the staff editor's own constant, a menu entry.
    for (const char* known : {"913104", "5102", "5224", "913801"}) EXPECT_TRUE(codes.count(known)) << known;
    for (const auto& [code, file] : codes) EXPECT_TRUE(tree.count(std::stoi(code))) << code << " checked in " << file;

    // Each kind whose documents open in a window: the kinds of the generic window and the
    // settlement's; the rights their windows test are the kind's and its actions'.
    const RecordList kinds = documentTables.queryList("select ID, MC from klb where XT = '1' or KMC = 'cjjs'");
    ASSERT_GT(kinds.count(), 0);
    for (const RecordRow& kind : kinds) {
        const std::string id = kind.get("ID");
        EXPECT_TRUE(tree.count(std::stoi("913" + id))) << kind.get("MC");
        for (const char* action : {"01", "02", "03", "04", "06", "07"})
            EXPECT_TRUE(tree.count(std::stoi("913" + id + action))) << kind.get("MC") << " " << action;
    }
}

}  // namespace

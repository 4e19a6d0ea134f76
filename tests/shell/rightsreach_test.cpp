// Every right the program tests can be given in the rights tree: the codes the sources pass to the
// rights test, the work-order pages' rights, the staff list's buttons, every module that opens a
// window, and the per-row rights of the warehouses, accounts and goods kinds a filled list tests.
#include "shellfixture.h"

#include "admin/permissions.h"
#include "data/documenttables.h"
#include "shell/modules.h"
#include "staff/staffrules.h"
#include "workorders/workorderloading.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace rightsreach {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void collect(const std::string& text, const std::regex& pattern, std::set<std::string>& codes)
{
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        codes.insert((*it)[1].str());
}

// Codes written in the sources: every number of four digits or more on a line that calls the rights
// test, every code a work order's access asks for, and every named right constant.
std::set<std::string> codesTestedInTheSources()
{
    static const std::regex quotedCode("\"(\\d{4,})\"");
    static const std::regex held(R"re(holds\("(\d+)"\))re");
    static const std::regex constant(R"re(Right\w*\s*=\s*"(\d+)")re");
    std::set<std::string> codes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::sourceDir() + "/src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::istringstream text(fileText(entry.path()));
        for (std::string line; std::getline(text, line);) {
            if (line.find("checkModuleRight(") != std::string::npos) collect(line, quotedCode, codes);
            if (line.find("holds(\"") != std::string::npos) collect(line, held, codes);
            if (line.find("Right") != std::string::npos) collect(line, constant, codes);
        }
    }
    return codes;
}

class RightsReach : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openDatabase();
    }
    std::set<int> treeCodes()
    {
        std::set<int> codes;
        for (const RightsNode& node : permissionTreeNodes()) codes.insert(node.code);
        return codes;
    }
};

TEST_F(RightsReach, EveryCodeTheProgramTestsHasANodeInTheTree)
{
    std::set<std::string> tested = codesTestedInTheSources();
    // The scan itself is checked on rights it must find.
    for (const char* known : {"90012", "899104", "21010", "913108", "5102"})
        EXPECT_TRUE(tested.count(known)) << known;
    for (const char* page : kFeedbackPageRights)
        if (*page) tested.insert(page);
    for (int button = 1; button <= 6; ++button)
        if (*staffButtonRight(button)) tested.insert(staffButtonRight(button));
    for (const ModuleRoute& route : moduleRoutes())
        if (route.how != ModuleOpen::Nothing && std::all_of(route.code.begin(), route.code.end(), ::isdigit))
            tested.insert(std::string(route.code));

    const std::set<int> tree = treeCodes();
    for (const std::string& code : tested) EXPECT_TRUE(tree.count(std::stoi(code))) << code;
}

TEST_F(RightsReach, EveryRowAFilledListTestsHasItsOwnNode)
{
    sql("insert into kfsj (ID, BH, MC, XS, SX1, SX2) values (7, 'KF-0007', '二号仓', '假', '0', '0')");
    const std::set<int> tree = treeCodes();
    struct Rows {
        const char* prefix;
        const char* query;
    };
    for (const Rows& rows : {Rows{"911", "select ID from kfsj"}, Rows{"914", "select ID from sysinfo where BH = '9998'"}}) {
        const RecordList found = documentTables.queryList(rows.query);
        ASSERT_GT(found.count(), 0) << rows.query;
        for (const RecordRow& row : found) {
            const std::string code = rows.prefix + row.get("ID");
            EXPECT_TRUE(tree.count(std::stoi(code))) << code;
        }
    }
    EXPECT_TRUE(tree.count(9117));
}

}  // namespace rightsreach

// The goods documents of a repair order without the window: what a new one is filled with, the
// order's existing one, the parts lent to the order, and opening a line's document under the
// kind's right; on a copy of the blank database.
#include "data/tables/freshdb.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/rights.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/window.h"
#include "platform/json/jsonobject.h"
#include "workorders/companiondocs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test the same operator and two warehouses that differ in SX1, and afterwards resets
// the globals through which opening a document passes its kind and ID. Those globals and the
// window registry outlive a test, so a test that changes more of them must have it undone in
// TearDown.
class CompanionDocs : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        platform::clearShownMessages();
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "1");
        // 3 a staff store, 4 a company warehouse.
        run("insert into kfsj (ID,BH,MC,SX1,SX2) values (3,'KF-3','王五随身库','1','0'),(4,'KF-4','总仓','0','0')");
    }
    void TearDown() override
    {
        // The factory registered by the last test holds a reference to that test's local vector;
        // replacing it here keeps a later opening from writing to a vector that is gone.
        registerWindow("GenericDocumentForm", {});
        documentId.clear();
        documentKindId.clear();
        currentOperatorRow.clear();
        platform::clearShownMessages();
        FreshDbTest::TearDown();
    }
    static std::string member(const std::string& json, const std::string& key)
    {
        JsonObject values;
        if (!values.parseStrict(json)) return "<not json>";
        return values.has(key) ? values.getText(key) : "<none>";
    }
};

TEST_F(CompanionDocs, ANewLinkedDocumentIsFilledFromTheOrder)
{
    struct Case {
        const char* name;
        LinkedDocumentSource order;
        const char* key;
        const char* repairer;
        const char* warehouse;
        const char* parts;
    };
    // Warehouse 3 has SX1 '1' and is carried over, warehouse 4 has '0' and is not. In the parts,
    // entries that are empty, 0 or not a number are dropped, and each one kept is written after a
    // comma: 12, 15 and "" become ",12,15".
    const Case cases[] = {
        {"loan from a staff store", {"41", "WX-0041", "7", "3", {"12", "15", ""}}, "TOKFID", "7", "3", ",12,15"},
        {"loan from a company warehouse", {"41", "WX-0041", "7", "4", {"12"}}, "TOKFID", "7", "<none>", ",12"},
        {"return never takes a warehouse", {"41", "WX-0041", "7", "3", {"12"}}, "", "7", "<none>", ",12"},
        {"no repairer, no warehouse, no parts", {"41", "WX-0041", "", "", {""}}, "TOKFID", "<none>", "<none>", "<none>"},
        {"a repairer row of 0 and a part of 0", {"41", "WX-0041", "0", "-1", {"0", "abc"}}, "TOKFID", "<none>", "<none>",
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = linkedDocumentPrefill(c.order, c.key);
        EXPECT_EQ("41", member(json, "GDID"));
        EXPECT_EQ("WX-0041", member(json, "GDBH"));
        EXPECT_EQ(c.repairer, member(json, "YJYGID"));
        // Read under TOKFID even where the case passes an empty key, so the return case proves
        // that no warehouse member was written.
        EXPECT_EQ(c.warehouse, member(json, "TOKFID"));
        EXPECT_EQ(c.parts, member(json, "PJIDS"));
    }
}

TEST_F(CompanionDocs, AnOrderNumberWithAQuoteStaysOneText)
{
    // Carries both kinds of quote: an unescaped double quote would end the JSON text early, and
    // member would then answer "<not json>".
    const std::string json = linkedDocumentPrefill({"41", "WX'0041\"", "", "", {}}, "");
    EXPECT_EQ("WX'0041\"", member(json, "GDBH"));
}

TEST_F(CompanionDocs, TheOrdersDocumentOfTheKindIsFoundByItsLink)
{
    run("insert into wxsj (ID,KID,GDID,GDBH) values (60,'15','41','WX-0041'),(61,'16','41','WX-0041'),"
        "(62,'15','42','WX-0042'),(63,'15','41','WX-0041')");
    // Rows 60 and 63 both belong to order 41 and kind 15; the lower ID is the one given.
    EXPECT_EQ("60", linkedDocumentId("41", "15"));
    EXPECT_EQ("61", linkedDocumentId("41", "16"));
    EXPECT_EQ("", linkedDocumentId("41", "31"));
    // Read as part of the SQL condition, this text would match rows of other orders; as an order
    // ID it matches none.
    EXPECT_EQ("", linkedDocumentId("41' or '1'='1", "15"));
}

TEST_F(CompanionDocs, OnlyUnsettledLoanLinesOfTheOrderAreLent)
{
    run("insert into wxmx (ID,DJID,GDID,KID,PJID,ZT) values (1,60,'41','15','12',''),(2,60,'41','15','15','已还'),"
        "(3,61,'41','16','16',''),(4,62,'42','15','16',''),(5,63,'41','15','16','')");
    EXPECT_EQ("|12|16", loanedPartIds("41"));
    // A line whose state was never written is still out on loan.
    run("insert into wxmx (ID,DJID,GDID,KID,PJID,ZT) values (6,60,'41','15','18',NULL)");
    // In SQL a comparison of NULL with '' is not true, so a plain test for an empty state would
    // lose part 18.
    EXPECT_EQ("|12|16|18", loanedPartIds("41"));
    EXPECT_EQ("", loanedPartIds("43"));
    EXPECT_EQ("", loanedPartIds("41' or ''='"));
}

TEST_F(CompanionDocs, AMissingPartLineOpensItsDocumentUnderTheKindsRight)
{
    forms::ensureApplication();
    std::vector<std::string> opened;
    // Stands in for the real window and notes the kind and document globals at the moment of
    // opening, so they must be set before the window is created.
    registerWindow("GenericDocumentForm", [&](const WindowRequest&) {
        opened.push_back(documentKindId + ":" + documentId);
        return std::make_unique<forms::Window>("GenericDocumentForm", 100, 100);
    });
    run("insert into wxmx (ID,DJID,KID,PJID) values (8,70,'31','12'),(9,0,'31','12'),(10,71,'','12')");

    openMissingPartLine("8");
    EXPECT_EQ(std::vector<std::string>{"31:70"}, opened);
    // A line without its document or kind, a line that is not there, a broken ID: nothing opens.
    for (const char* line : {"9", "10", "99", "8' or '1'='1"}) openMissingPartLine(line);
    EXPECT_EQ(1u, opened.size());
    EXPECT_TRUE(platform::shownMessages().empty());

    currentOperatorRow.set("ID", "2");
    currentOperatorRow.set("QX", "#9133101=0#0000=1#");
    // The same line that opened for operator 1 is refused under this operator's QX: the count
    // stays at 1 and exactly one message is shown.
    openMissingPartLine("8");
    EXPECT_EQ(1u, opened.size());
    ASSERT_EQ(1u, platform::shownMessages().size());
    EXPECT_EQ(kModuleRefusedText, platform::shownMessages()[0].text);
}

}  // namespace

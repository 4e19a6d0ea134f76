/*
 * Checks the step that turns a document's header fields into the record to be saved and settles
 * which customer it belongs to. A test builds a panel, calls check, and reads the returned text
 * (empty when the header is accepted), the header record and the collected registration
 * statements. A customer comes from a picked ID, else from a phone match, else from a choice among
 * namesakes, else from a new registration. A registration writes nothing by itself: its statements
 * run in one batch with the document's insert, which registerWithDocument imitates. The conflict
 * and partner editor windows are replaced by stubs that answer through shared variables.
 */
#include "common/fieldpanel/fieldpanel.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "documents/headercheck.h"
#include "platform/dialogs.h"
#include "documents/window/windowfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One panel field as a test describes it. An empty id means the text was typed rather than picked,
// and a width of 0 hides the field.
struct Field {
    std::string key;
    std::string caption;
    std::string text;
    std::string id = {};
    int width = 100;
    bool required = false;
};

class HeaderCheck : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // A customer whose phones hold the number, another one after it, and two namesakes.
        run("insert into khsj (ID, BH, MC, GDDH, YDDH, KFBZ) values (20, 'DW-0020', '赵六', '020-8888', '', '真'),"
            "(21, 'DW-0021', '赵六二', '', '13988880000', '真'), (22, 'DW-0022', '钱七', '', '', '真'),"
            "(23, 'DW-0023', '钱七', '', '', '假')");
        // The stub answers while it is being created: it notes how many customers were offered and
        // sets the choice from conflictAnswer, where 0 means nobody was chosen.
        registerWindow("CustomerConflictForm", [this](const WindowRequest&) {
            shownConflicts.push_back(customerConflictRows.count());
            customerConflictChoice = conflictAnswer;
            return std::make_unique<forms::Window>("CustomerConflictForm", 300, 200);
        });
    }
    void TearDown() override
    {
        // Both stubs capture variables that end with the test, this fixture or a test's local
        // list, so they must be unregistered before a later test could open them.
        registerWindow("CustomerConflictForm", {});
        registerWindow("PartnerEditForm", {});
        DocumentWindowTest::TearDown();
    }
    void build(const std::vector<Field>& fields)
    {
        // Starts from an empty panel, so field numbers begin at 1 again. The header and the
        // registration list are not reset here; a test that needs them empty clears them itself.
        panel = FieldPanel();
        for (const Field& f : fields) {
            panel.addField(f.caption, f.key, f.width);
            // The field just added is the last one, so the count is its number.
            const int i = panel.getFieldCount();
            panel.setFieldText(i, f.text);
            if (!f.id.empty()) panel.setFieldId(i, f.id);
            if (f.required) panel.setFieldRequired(i, "1");
        }
    }
    std::string check(int fromWorkOrder = 0)
    {
        return validateHeaderAndResolveCustomer(panel, header, fromWorkOrder, registration);
    }
    // Runs the registration as the document's batch would, with the header inserted after it; the
    // header then names the registered customer.
    std::string registerWithDocument()
    {
        // The document's insert goes last because it uses the customer ID captured by the
        // registration. The header holds the name _khid_ at that point, and the batch puts the new
        // ID in its place. On failure the error text is returned and the header keeps the
        // placeholder.
        std::vector<std::string> batch = registration;
        batch.push_back("_invoiceid_ insert into wxsj (BH, KID, DWID) values ('X-1', '2', '" + header.get("DWID") + "')");
        const std::string reply = genericTables.executeBatch(batch);
        if (!genericTables.getLastError().empty()) return genericTables.getLastError();
        header.set("DWID", documentTables.replyValue(reply, "_khid_"));
        return stored("select DWID from wxsj where ID = " + documentTables.replyValue(reply, "_invoiceid_"));
    }
    std::string newestPartner() { return scalar("select max(ID) from khsj"); }

    FieldPanel panel;
    RecordRow header;
    std::vector<std::string> registration;
    std::vector<long long> shownConflicts;
    int conflictAnswer = 0;
};

TEST_F(HeaderCheck, FieldsAreCopiedWithTheIdsBehindPickedNames)
{
    // Where the parts of a picked field end up differs by key: the customer's text goes to KHXM
    // and its ID to DWID, the brand's text stays in DQPP with its ID in PPID, and warehouse and
    // staff leave just their ID.
    build({{"DWID", "客户", "李四家电", "7"}, {"KFID", "仓库", "总仓库", "1"}, {"YGID", "业务员", "王五", "9"},
           {"DQPP", "品牌", "格力", "31"}, {"BZ", "备注", "加急"}});
    EXPECT_EQ("", check());
    EXPECT_EQ("7", header.get("DWID"));
    EXPECT_EQ("李四家电", header.get("KHXM"));
    EXPECT_EQ("1", header.get("KFID"));
    EXPECT_EQ("9", header.get("YGID"));
    EXPECT_EQ("格力", header.get("DQPP"));
    EXPECT_EQ("31", header.get("PPID"));
    EXPECT_EQ("加急", header.get("BZ"));
    EXPECT_TRUE(shownConflicts.empty());
}

// A name is as wide as the column it is stored in (KHXM, 100 bytes), never the 20 of the ID beside
// it; the names of a picked warehouse or staff member are not stored with the document at all.
TEST_F(HeaderCheck, ANameIsAsWideAsTheColumnItIsStoredIn)
{
    // 13 characters are 26 bytes, already past an ID's 20. The string fifty is exactly 100 bytes
    // and passes; one more letter makes the 101 of the message.
    const std::string company = "北京市海淀区华信电器维修部";
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "维";
    for (const char* id : {"", "7"}) {
        SCOPED_TRACE(id);
        build({{"DWID", "客户名称", company, id}, {"GDDH", "电话", "010-6288"}});
        EXPECT_EQ("", check());
        EXPECT_EQ(company, header.get("KHXM"));
        build({{"DWID", "客户名称", fifty, id}});
        EXPECT_EQ("", check());
        EXPECT_EQ(fifty, header.get("KHXM"));
        build({{"DWID", "客户名称", fifty + "x", id}});
        EXPECT_EQ("客户名称：过长（最多100字节，汉字占2字节；现有101字节）", check());
    }
    run("update kfsj set MC = '" + company + company + "' where ID = 1");
    build({{"KFID", "仓库", company + company, "1"}, {"YGID", "业务员", company + company, "9"}});
    EXPECT_EQ("", check());
    build({{"BX", "保修", fifty + "x"}});
    EXPECT_EQ("保修：过长（最多100字节，汉字占2字节；现有101字节）", check());
}

TEST_F(HeaderCheck, MissingFieldsAndABadDateAreGatheredInPanelOrder)
{
    // An empty required date draws two complaints, one for being empty and one for its format. The
    // filled staff field is still copied, so a refused check can leave the header partly filled.
    build({{"DWID", "客户", "", "", 100, true}, {"RQ", "日期", "", "", 100, true}, {"GDDH", "电话", "", "", 100, true},
           {"YGID", "业务员", "王五", "9", 100, true}});
    EXPECT_EQ("数据不完整，请填写完整再保存！\r\n\r\n\r\n 【客户】 不能为空，请输入！\r\n 【日期】 不能为空，请输入！"
              "\r\n 【日期】 信息日期格式错误！\r\n 【电话】 不能为空，请输入！",
              check());
    EXPECT_EQ("9", header.get("YGID"));
    build({{"RQ", "日期", "2024-02-30"}});
    EXPECT_EQ("数据不完整，请填写完整再保存！\r\n\r\n\r\n 【日期】 信息日期格式错误！", check());
    // 2024 is a leap year, so the 29th exists where the 30th above does not; a time after the date
    // is accepted.
    build({{"RQ", "日期", "2024-02-29 08:15"}});
    EXPECT_EQ("", check());
}

TEST_F(HeaderCheck, APhoneFindsThePartnerWithoutAsking)
{
    const std::string before = newestPartner();
    struct Case {
        const char* phone;
        const char* mobile;
        const char* partner;
    };
    // The digits may stand anywhere in either stored phone, whichever field they were typed in.
    // 8888 occurs in 020-8888 of partner 20 and in 13988880000 of partner 21, and the first is
    // taken; 1398888 fits 21 alone. A phone of blanks counts as none, so the mobile decides.
    for (const Case& c : {Case{"8888", "", "20"}, Case{"", "8888", "20"}, Case{"  ", "1398888", "21"}}) {
        SCOPED_TRACE(c.phone);
        header.clear();
        build({{"DWID", "客户", "钱七"}, {"GDDH", "电话", c.phone}, {"YDDH", "手机", c.mobile}});
        EXPECT_EQ("", check());
        EXPECT_EQ(c.partner, header.get("DWID"));
        EXPECT_EQ(c.partner, panel.getFieldId(1));
        // The name typed is kept, although the partner found by phone is called otherwise; the
        // namesakes 22 and 23 are not asked about either.
        EXPECT_EQ("钱七", header.get("KHXM"));
    }
    EXPECT_TRUE(shownConflicts.empty());
    EXPECT_EQ(before, newestPartner());
}

// A store's operator without 共享基础信息 finds by phone or name only his store's customers, as his
// picker lists them; another store's customer with the same phone is registered anew for his store.
TEST_F(HeaderCheck, AStoresOperatorFindsOnlyHisStoresCustomerByPhoneOrName)
{
    // Every partner so far goes to store 1, which leaves the one inserted next as the sole
    // customer of store 2.
    run("update khsj set MDID = '1' where ID > 0");
    run("insert into khsj (ID, BH, MC, GDDH, YDDH, KFBZ, MDID) values (30, 'DW-0030', '孙八', '', '13911112222', '真', '2')");
    currentStoreId = "2";
    currentOperatorRow.set("ID", "3");  // the administrator holds every right
    struct Case {
        const char* rights;
        const char* phone;
        const char* partner;  // empty: a new customer
    };
    for (const Case& c : {Case{"#0000=1#5225=0#", "8888", ""}, Case{"#0000=1#5225=0#", "1391111", "30"},
                          Case{"#0000=1#", "8888", "20"}}) {
        SCOPED_TRACE(std::string(c.rights) + c.phone);
        currentOperatorRow.set("QX", c.rights);
        header.clear();
        // Statements left by the case before would make the check for a new customer pass without
        // one.
        registration.clear();
        build({{"DWID", "客户", "钱七"}, {"GDDH", "电话", c.phone}});
        EXPECT_EQ("", check(1));
        if (*c.partner)
            EXPECT_EQ(c.partner, header.get("DWID"));
        else
            EXPECT_FALSE(registration.empty()) << header.get("DWID");
    }
    // Namesakes of another store are not offered.
    currentOperatorRow.set("QX", "#0000=1#5225=0#");
    registration.clear();
    build({{"DWID", "客户", "钱七"}});
    EXPECT_EQ("", check(1));
    EXPECT_TRUE(shownConflicts.empty());
    EXPECT_FALSE(registration.empty());
    currentStoreId = "";
}

TEST_F(HeaderCheck, NamesakesAreOfferedForAChoice)
{
    // Blanks are no phone, so the search falls back to the name and finds 22 and 23. Partner 23 is
    // offered too, although its KFBZ is 假.
    build({{"DWID", "客户", "钱七"}, {"GDDH", "电话", "   "}});
    conflictAnswer = 23;
    EXPECT_EQ("", check());
    EXPECT_EQ("23", header.get("DWID"));
    conflictAnswer = 0;
    // An ID of 0 counts as nothing picked. It replaces the ID the first check settled on, so the
    // question comes up again, and declining it returns 取消 and leaves the field as it was.
    panel.setFieldId(1, "0");
    EXPECT_EQ("取消", check());
    EXPECT_EQ("0", panel.getFieldId(1));
    // Even a single partner of the typed name is put to the user rather than taken silently, hence
    // the 1 at the end of the counts.
    build({{"DWID", "客户", "李四家电"}});
    conflictAnswer = 7;
    EXPECT_EQ("", check());
    EXPECT_EQ("7", header.get("DWID"));
    EXPECT_EQ((std::vector<long long>{2, 2, 1}), shownConflicts);
}

TEST_F(HeaderCheck, ANewCustomerIsRegisteredFromTheHeader)
{
    const std::string counter = scalar("select NO from klb where KMC = 'khsj'");
    // A phone that matches nobody registers a new customer, although a namesake exists.
    const std::string before = newestPartner();
    build({{"DWID", "客户", "钱七"}, {"YZBM", "联系人", "钱先生"}, {"GDDH", "电话", "0755-1234"}, {"LXDZ", "地址", "深圳"}});
    EXPECT_EQ("", check(1));
    // Nothing is written until the document's batch runs: the header names the capture meanwhile.
    EXPECT_EQ(before, newestPartner());
    EXPECT_EQ(counter, scalar("select NO from klb where KMC = 'khsj'"));
    EXPECT_EQ("_khid_", header.get("DWID"));
    // The panel gets no ID while the customer is just a placeholder; showRegisteredCustomer fills
    // it in once the batch has returned the real one.
    EXPECT_EQ("", panel.getFieldId(1));
    const std::string id = registerWithDocument();
    EXPECT_EQ(newestPartner(), id);
    EXPECT_EQ(id, header.get("DWID"));
    showRegisteredCustomer(panel, header);
    EXPECT_EQ(id, panel.getFieldId(1));
    // The contact person comes from the panel's YZBM field. LBBM depends on the caller: 0000000-6
    // with fromWorkOrder 1 as here, 0000000-1 with 0 as in the second registration below.
    EXPECT_EQ("钱七|钱先生|0755-1234||深圳|真|qq|0000000-6|2024-03-05 10:30|假|2",
              scalar("select MC||'|'||LXR||'|'||GDDH||'|'||YDDH||'|'||LXDZ||'|'||KFBZ||'|'||PYBM||'|'||LBBM||'|'||JDRQ||'|'||XT||'|'||MDID "
                     "from khsj where ID = " + id));
    // The code follows the newest partner's, DW-0023, and the counter in klb rises by one in the
    // same batch.
    EXPECT_EQ("DW-0024", stored("select BH from khsj where ID = " + id));
    EXPECT_EQ(std::to_string(std::stoi(counter.empty() ? "0" : counter) + 1), scalar("select NO from klb where KMC = 'khsj'"));
    EXPECT_TRUE(shownConflicts.empty());

    // A name typed with quotes is searched and stored as typed.
    build({{"DWID", "客户", "x' or '1'='1"}});
    EXPECT_EQ("", check(0));
    ASSERT_NE("", registerWithDocument());
    EXPECT_EQ("x' or '1'='1", stored("select MC from khsj where ID = " + header.get("DWID")));
    EXPECT_EQ("0000000-1", stored("select LBBM from khsj where ID = " + header.get("DWID")));
    EXPECT_TRUE(shownConflicts.empty());
}

TEST_F(HeaderCheck, NoCustomerIsResolvedWithoutAVisibleCustomerField)
{
    const std::string before = newestPartner();
    // The name is typed but the field has width 0, so it is not looked up; the second panel has no
    // customer field at all.
    build({{"DWID", "客户", "新人", "", 0}});
    EXPECT_EQ("", check());
    build({{"BZ", "备注", "x"}});
    EXPECT_EQ("", check());
    EXPECT_EQ(before, newestPartner());
}

TEST_F(HeaderCheck, ACustomerWithoutANameIsHandedToThePartnerEditor)
{
    std::vector<std::string> prefilled;
    registerWindow("PartnerEditForm", [&](const WindowRequest&) {
        prefilled.push_back(partnerEditId + "/" + partnerEditRecord.get("MC") + "/" + partnerEditRecord.get("GDDH"));
        // Setting the record's ID is how the editor reports a saved partner; the header then takes
        // 41 and no registration is left for the batch.
        partnerEditRecord.setId(41);
        return std::make_unique<forms::Window>("PartnerEditForm", 300, 200);
    });
    const std::string counter = scalar("select NO from klb where KMC = 'khsj'");
    const std::string before = newestPartner();
    // The customer field is not marked required here. Otherwise the check would stop at the empty
    // name, as in the test of missing fields, before reaching the editor.
    build({{"DWID", "客户", "", ""}, {"GDDH", "电话", "777", ""}});
    EXPECT_EQ("", check());
    ASSERT_EQ(1u, messages().size());
    // The inner sentence is the refusal that insertNewCustomer returns for a record without a
    // name.
    EXPECT_EQ("您的单位信息保存时有错误：您还没有输入客户名称，此项是必填项！,请修改后保存！", messages()[0]);
    EXPECT_EQ(std::vector<std::string>{"-2//777"}, prefilled);
    EXPECT_EQ("41", header.get("DWID"));
    EXPECT_TRUE(registration.empty());
    EXPECT_EQ(before, newestPartner());
    EXPECT_EQ(counter, scalar("select NO from klb where KMC = 'khsj'"));
}

TEST_F(HeaderCheck, AFailedRegistrationFailsTheDocumentsBatchWhole)
{
    // The next code after the newest partner's is taken already.
    run("insert into khsj (ID, BH, MC) values (3, 'DW-0024', '占用')");
    const std::string counter = scalar("select NO from klb where KMC = 'khsj'");
    const std::string before = newestPartner();
    build({{"DWID", "客户", "孙八", ""}, {"GDDH", "电话", "777", ""}});
    // The check cannot see the clash, as it only prepares statements. It shows when the batch
    // runs, and then partner, counter and document must all be as before.
    EXPECT_EQ("", check());
    EXPECT_NE("", registerWithDocument());
    EXPECT_EQ(before, newestPartner());
    EXPECT_EQ(counter, scalar("select NO from klb where KMC = 'khsj'"));
    EXPECT_EQ("0", scalar("select count(*) from wxsj where BH = 'X-1'"));
}

TEST_F(HeaderCheck, ACustomerWithoutANameIsRefused)
{
    RecordRow record;
    EXPECT_EQ("您还没有输入客户名称，此项是必填项！", insertNewCustomer(record));
    // A refused record keeps ID 0, so a caller can tell that nothing was stored.
    EXPECT_EQ(0, record.getId());
}

}  // namespace

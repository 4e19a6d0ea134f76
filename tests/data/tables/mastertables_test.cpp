// MasterTables on the blank database: the create tests with their messages, the record writes,
// the where texts of the caller, finds, gets and lists.
#include "freshdb.h"

#include "data/mastertables.h"
#include "data/systemsettings.h"

#include <functional>

namespace {

// Runs the masterTables calls against the database that FreshDbTest sets up and checks what they
// answer and what the tables then hold. A record write answers "" on success and a message
// otherwise, and a successful create puts the new row's ID into the record it was given. The tests
// build their rows with record(), pass them to a create, update or insert, and read the result
// back through the get, find and list calls or with scalar(), which goes to the table by plain
// SQL. Messages are compared letter for letter, so rewording one in the program means changing it
// here.
RecordRow record(std::initializer_list<std::pair<const char*, const char*>> values)
{
    RecordRow r;
    for (const auto& [name, value] : values) r.set(name, value);
    return r;
}

using Create = std::function<std::string(RecordRow&)>;

// One create and the answers expected of it. The label only names the case in a failure report,
// while the table name is pasted into the SQL that counts and reads the rows.
struct CreateCase {
    const char* label;
    const char* table;
    // Takes the row by reference because the create writes the new ID into it, and the test reads
    // that ID afterwards.
    Create create;
    const char* noName;
    const char* duplicate;  // "" when the create makes no code test
};

// Each table named here needs both a BH and an MC column, as the shared test fills the two.
// Creates with other rules, such as SMS messages and repair articles, have a test of their own
// further down.
const CreateCase kCreates[] = {
    {"part", "pjsj", [](RecordRow& r) { return masterTables.createPart(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"warehouse", "kfsj", [](RecordRow& r) { return masterTables.createWarehouse(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"brand", "dqpp", [](RecordRow& r) { return masterTables.createBrand(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"category", "dqlb", [](RecordRow& r) { return masterTables.createApplianceCategory(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"model", "dqxh", [](RecordRow& r) { return masterTables.createApplianceModel(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"employee", "ygsj", [](RecordRow& r) { return masterTables.createEmployee(r); }, "您还没有输入员工的姓名，此项是必填项！", "编号重复了，请修改！"},
    {"dictionary", "jcxx", [](RecordRow& r) { return masterTables.createDictionaryEntry(r); }, "您还没有输入名称，此项是必填项！", ""},
    {"repair item", "wxxm", [](RecordRow& r) { return masterTables.createRepairItem(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"store", "mdxx", [](RecordRow& r) { return masterTables.createStore(r); }, "您还没有输入名称，此项是必填项！", "编号重复了，请修改！"},
    {"follow-up point", "hfxx", [](RecordRow& r) { return masterTables.createFollowUpItem(r); }, "您还没有输入回访名称，此项是必填项！", "编号重复了，请修改！"},
};

class MasterTablesTest : public FreshDbTest {};

}  // namespace

TEST_F(MasterTablesTest, CreatesRefuseAnEmptyNameAndAUsedCodeWithTheirMessages)
{
    // The cases share one database, but each has its own table, so the code C-1 can be used again
    // in every round.
    for (const CreateCase& c : kCreates) {
        SCOPED_TRACE(c.label);
        // Counted first because a table may already hold rows in the blank database; the check at
        // the end compares the growth and not the total.
        std::string before = scalar(std::string("select count(*) from ") + c.table);

        // The code is given and unused, so only the missing name can be the reason for the
        // refusal. The ID staying 0 shows that the record was not marked as saved.
        RecordRow nameless = record({{"BH", "N-1"}});
        EXPECT_EQ(c.noName, c.create(nameless));
        EXPECT_EQ(0, nameless.getId());

        // The quote in the name would end an SQL text literal early if the create did not escape
        // it; the read below expects it back unchanged.
        RecordRow first = record({{"BH", "C-1"}, {"MC", "甲's"}});
        ASSERT_EQ("", c.create(first));
        ASSERT_GT(first.getId(), 0);
        EXPECT_EQ("甲's", scalar(std::string("select MC from ") + c.table + " where ID=" + std::to_string(first.getId())));

        // Blanks are a name: no trimming.
        RecordRow sameCode = record({{"BH", "C-1"}, {"MC", "  "}});
        // An empty duplicate text selects the other branch: the same code is then accepted and the
        // second row gets a higher ID.
        if (*c.duplicate) {
            EXPECT_EQ(c.duplicate, c.create(sameCode));
            EXPECT_EQ(0, sameCode.getId());
        } else {
            EXPECT_EQ("", c.create(sameCode));
            EXPECT_GT(sameCode.getId(), first.getId());
        }
        // A table that began with 4 rows must end with 5 when the second record was refused, and
        // with 6 when both were written.
        std::string added = *c.duplicate ? "1" : "2";
        EXPECT_EQ(std::to_string(std::stoi(before) + std::stoi(added)),
                  scalar(std::string("select count(*) from ") + c.table));
    }
}

TEST_F(MasterTablesTest, AnEmptyCodeIsADuplicateOfAnotherEmptyCode)
{
    // The record has no BH at all, which counts as an empty code. The first such brand is accepted
    // and the second collides with it.
    RecordRow a = record({{"MC", "甲"}});
    ASSERT_EQ("", masterTables.createBrand(a));
    RecordRow b = record({{"MC", "乙"}});
    EXPECT_EQ("编号重复了，请修改！", masterTables.createBrand(b));
    // The record's own row does not count against it: saving it again as new passes the test
    // only when no other row has its code.
    RecordRow same = masterTables.getBrand(std::to_string(a.getId()));
    // Giving the first brand a code of its own frees the empty one, so the record b that was
    // refused above is accepted unchanged at the end.
    same.set("BH", "P-1");
    EXPECT_EQ("", masterTables.updateBrand(same));
    EXPECT_EQ("", masterTables.createBrand(b));
}

TEST_F(MasterTablesTest, EmployeeNamesAreUniqueBeforeCodes)
{
    RecordRow a = record({{"BH", "YG-0002"}, {"MC", "张三"}});
    ASSERT_EQ("", masterTables.createEmployee(a));
    // This record shares only the name with the first employee and the next one shares only the
    // code, so the message tells which of the two tests refused it.
    RecordRow sameName = record({{"BH", "YG-0003"}, {"MC", "张三"}});
    EXPECT_EQ("相同的名称已存在！\r\n\r\n名称不能重复，请修改。", masterTables.createEmployee(sameName));
    RecordRow sameCode = record({{"BH", "YG-0002"}, {"MC", "李四"}});
    EXPECT_EQ("编号重复了，请修改！", masterTables.createEmployee(sameCode));
    // No employee of this name is created here: the refusal relies on one that the blank database
    // already holds.
    RecordRow admin = record({{"BH", "999"}, {"MC", "系统管理员"}});
    EXPECT_EQ("相同的名称已存在！\r\n\r\n名称不能重复，请修改。", masterTables.createEmployee(admin));
}

TEST_F(MasterTablesTest, SmsNeedsAMobileNumberAndRepairArticlesNeedNoName)
{
    // A name is present and still does not help, because the required field of a message is HM.
    RecordRow noNumber = record({{"MC", "张三"}, {"NR", "您的机器已修好"}});
    EXPECT_EQ("您还没有输入手机号，此项是必填项！", masterTables.createSmsMessage(noNumber));
    RecordRow sms = record({{"HM", "13800000000"}, {"NR", "您的机器已修好"}});
    ASSERT_EQ("", masterTables.createSmsMessage(sms));
    RecordRow twice = sms;
    // The copy carries the ID of the saved message. It has to be cleared, since a create with an
    // ID set is refused, as the next test shows for parts.
    twice.setId(0);
    EXPECT_EQ("", masterTables.createSmsMessage(twice));  // no code test
    EXPECT_EQ("13800000000", masterTables.getSmsMessage(std::to_string(sms.getId())).get("HM"));

    RecordRow article = record({{"BH", "ZL-1"}});
    EXPECT_EQ("", masterTables.createRepairArticle(article));
    RecordRow sameCode = record({{"BH", "ZL-1"}, {"MC", "x"}});
    EXPECT_EQ("编号重复了，请修改！", masterTables.createRepairArticle(sameCode));
}

TEST_F(MasterTablesTest, ACreateWithAnIdWritesNothingAndAnswersTheEngine)
{
    // Name and code are both acceptable, so the refusal comes from the database: the answer is the
    // same text as the connection's last error, and the record keeps the ID it came with.
    RecordRow r = record({{"ID", "5"}, {"BH", "P-9"}, {"MC", "压缩机"}});
    std::string answer = masterTables.createPart(r);
    EXPECT_NE("", answer);
    EXPECT_EQ(answer, dbConnection.getLastError());
    EXPECT_EQ(5, r.getId());
    EXPECT_EQ("0", scalar("select count(*) from pjsj"));
}

TEST_F(MasterTablesTest, UpdateByIdWritesEveryListedColumnAndGetReadsItBack)
{
    RecordRow w = record({{"BH", "KF-0003"}, {"MC", "三号库"}, {"BZ", "备注"}});
    ASSERT_EQ("", masterTables.createWarehouse(w));
    std::string id = std::to_string(w.getId());
    // BZ is left out on purpose. The update writes its whole column list, so a caller who wants to
    // keep a value must load the row first and change that.
    RecordRow changed = record({{"ID", id.c_str()}, {"BH", "KF-0003"}, {"MC", "三号'库"}});
    EXPECT_EQ("", masterTables.updateWarehouse(changed));
    RecordRow back = masterTables.getWarehouse(id);
    EXPECT_EQ("三号'库", back.get("MC"));
    EXPECT_EQ("", back.get("BZ"));  // a column the record lacks is cleared

    // A record without an ID gives the insert form: the engine refuses, nothing changes.
    RecordRow noId = record({{"MC", "x"}});
    EXPECT_NE("", masterTables.updateWarehouse(noId));
    EXPECT_EQ("三号'库", masterTables.getWarehouse(id).get("MC"));
}

TEST_F(MasterTablesTest, WhereTextsPassAsWrittenAndTheGuardHolds)
{
    // The text is used as SQL and not as values: NO=NO+1 is computed by the engine, which takes
    // the counter from 1 to 2.
    EXPECT_EQ("", masterTables.updateDocumentKindsWhere(" NO=NO+1,RQ='2024-03-05' WHERE KMC='khsj'"));
    EXPECT_EQ("2", masterTables.findDocumentKind(" where KMC ='khsj'").get("NO"));
    EXPECT_EQ("2024-03-05", masterTables.findDocumentKind(" where KMC ='khsj'").get("RQ"));

    // Without the word where, the update would reach every customer. It is refused before it runs,
    // and the answer quotes the statement it would have been.
    std::string refused = masterTables.updateCustomersWhere("XS='真'");
    EXPECT_EQ("更新语句中没有where关键字\r\n\r\n  update khsj set XS='真'", refused);
    EXPECT_EQ("假", scalar("select XS from khsj where ID=1"));

    // An empty text does not mean all rows: the delete answers a message and the one customer
    // stays.
    std::string failed = masterTables.deleteCustomersWhere("");
    EXPECT_NE("", failed);
    EXPECT_EQ("1", scalar("select count(*) from khsj"));
    // The delete takes a bare condition, whereas the update and find calls here are given a text
    // with its own where.
    EXPECT_EQ("", masterTables.deleteWarehousesWhere("ID='2'"));
    EXPECT_EQ("1", scalar("select count(*) from kfsj"));
}

TEST_F(MasterTablesTest, InsertFieldsAnswersTheNewIdAndTheDictionaryHeadHasTwoBlanks)
{
    // The fields are written as in an update, COLUMN='value', and the answer is the new ID as
    // text.
    std::string id = masterTables.insertDictionaryEntryFields("MC='上门',LBBM='2015'");
    EXPECT_GT(std::stoi(id), 4);
    EXPECT_EQ("上门", masterTables.getDictionaryEntry(id).get("MC"));
    EXPECT_EQ("1", masterTables.insertCallLogFields("LDHM='0571-1234',RQ='2024-03-05'"));
    EXPECT_EQ("", dbConnection.getLastError());
    // On failure the same return value carries the engine's message, so a caller has to look at
    // getLastError to tell an ID from an error.
    std::string bad = masterTables.insertJgglFields("NOSUCH='1'");
    EXPECT_EQ(bad, dbConnection.getLastError());
    EXPECT_NE("", bad);
}

TEST_F(MasterTablesTest, FindsAndGetsOfMissingRowsAreEmpty)
{
    // A missing row is not an error. It comes back with ID 0 and empty fields, so callers test the
    // ID.
    RecordRow none = masterTables.getCustomer("999");
    EXPECT_EQ(0, none.getId());
    EXPECT_EQ("", none.get("MC"));
    EXPECT_EQ("临时客户", masterTables.findCustomer("").get("MC"));
    EXPECT_EQ("", masterTables.findSystemSetting(" where BH='nosuch'").get("SZ"));
    EXPECT_EQ("真", masterTables.findSystemSetting(" where BH='9995_01'").get("SZ"));
    EXPECT_EQ("WX", masterTables.findDocumentKind(" where KMC ='wxsj'").get("DM"));
    EXPECT_EQ("维修单", masterTables.getDocumentKind("1").get("MC"));

    // A failed read shows the engine's message and answers an empty row.
    RecordRow broken = masterTables.findDocumentKind(" where NOSUCH=1");
    EXPECT_EQ(0, broken.getId());
    // Exactly one message: the lookups above that found nothing showed none, only the failed read
    // did.
    EXPECT_EQ(1u, messageCount());
}

TEST_F(MasterTablesTest, ListsTakeTheCallersTextAndCustomersStopAt200)
{
    run("begin");  // one write of the file for the 205 rows
    // With the customer already in the blank database this makes 206 rows, enough to pass the
    // limit of 200.
    for (int i = 0; i < 205; ++i) run("insert into khsj (BH,MC) values ('DW-" + std::to_string(i) + "','客户')");
    run("commit");
    EXPECT_EQ(200, masterTables.listCustomers("").count());
    EXPECT_EQ(1, masterTables.listCustomers(" where ID=1").count());
    RecordList kinds = masterTables.listDocumentKinds(" where XT='1' and XS = '真' order by PX");
    ASSERT_GT(kinds.count(), 5);
    // Positions in a list start at 1, not 0.
    EXPECT_EQ("维修单", kinds.at(1).get("MC"));
    // nameById looks in the list it is given, so an ID that is not there, or an empty list,
    // answers "".
    EXPECT_EQ("销售收入", masterTables.nameById(masterTables.listAccounts(""), 213));
    EXPECT_EQ("", masterTables.nameById(masterTables.listAccounts(""), 7777));
    EXPECT_EQ("", masterTables.nameById(RecordList(), 1));
}

TEST_F(MasterTablesTest, PrintTemplateReadsNeverCarryTheContent)
{
    std::string id = masterTables.insertPrintTemplateFields("MC='维修单模板',KID='1',BZ='<xml/>'");
    RecordRow t = masterTables.getPrintTemplate(id);
    EXPECT_EQ("维修单模板", t.get("MC"));
    EXPECT_FALSE(t.has(",BZ,"));
    EXPECT_FALSE(masterTables.listPrintTemplates(" where KID = '1'").at(1).has(",BZ,"));
    // Read directly from the table, the content is there, so the insert did store it.
    EXPECT_EQ("<xml/>", scalar("select BZ from dylb where ID=" + id));
}

TEST_F(MasterTablesTest, FollowUpAnswersNeedTheirDocument)
{
    // A document ID that is empty, zero or not a number is refused before anything is written.
    for (const char* djid : {"", "0", "abc"}) {
        RecordRow a = record({{"DJID", djid}, {"HFID", "1"}});
        EXPECT_EQ("丢失关联ID", masterTables.insertFollowUpAnswer(a)) << djid;
    }
    RecordRow a = record({{"DJID", "12"}, {"HFID", "1"}, {"RQ", "2024-03-05"}});
    EXPECT_EQ("", masterTables.insertFollowUpAnswer(a));
    EXPECT_EQ("12", masterTables.findFollowUpAnswer(" where HFID = '1' limit 0,1").get("DJID"));
    // deleteFollowUpItem removes a point of hfxx, not an answer.
    EXPECT_EQ("", masterTables.deleteFollowUpItem("1"));
    EXPECT_EQ("0", scalar("select count(*) from hfxx"));
    // The answer refers to point 1 through HFID and outlives it, as deleting a point does not
    // remove its answers.
    EXPECT_EQ("1", scalar("select count(*) from hfmx"));
}

TEST_F(MasterTablesTest, CashAndBankAccountsFollowThePageSize)
{
    run("update kjkm set XS='真' where ID=4");
    // Zero means no limit, so all three accounts are listed.
    listPageSize = 0;
    RecordList all = masterTables.listCashAndBankAccounts();
    ASSERT_EQ(3, all.count());
    EXPECT_EQ("1001", all.at(1).get("BH"));
    // Codes sort as text, which puts 1001001 before 1002; sorted as numbers it would come last.
    EXPECT_EQ("1001001", all.at(2).get("BH"));
    EXPECT_EQ("1002", all.at(3).get("BH"));
    listPageSize = 2;
    EXPECT_EQ(2, masterTables.listCashAndBankAccounts().count());
    // The page size is shared by the whole program and is put back so that later tests list
    // without a limit.
    listPageSize = 0;
}

TEST_F(MasterTablesTest, RecordWritesOfTheSecondHalf)
{
    RecordRow item = record({{"BH", "FW-1"}, {"MC", "上门费"}, {"JE", "30"}});
    ASSERT_EQ("", masterTables.insertServiceItem(item));
    std::string id = std::to_string(item.getId());
    EXPECT_EQ("", masterTables.updateServiceItemsWhere(" xs = '真' where ID ='" + id + "'"));
    EXPECT_EQ("真", masterTables.getServiceItem(id).get("XS"));
    // The amount was given as 30 and reads back with a decimal, so comparing it as text with the
    // input would fail.
    EXPECT_EQ("30.0", masterTables.getServiceItem(id).get("JE"));

    RecordRow setting = record({{"BH", "lmsz"}, {"SZ", "{a:1}"}});
    ASSERT_EQ("", masterTables.insertSystemSetting(setting));
    EXPECT_EQ("{a:1}", masterTables.findSystemSetting(" where BH='lmsz'").get("SZ"));
    EXPECT_EQ("", masterTables.deleteSystemSetting(std::to_string(setting.getId())));
    EXPECT_EQ(0, masterTables.findSystemSetting(" where BH='lmsz'").getId());

    // Unlike the dictionary insert, this one takes a column list with its values clause.
    std::string article = masterTables.insertRepairArticleFields("(MC,XH,BZ,FJ,YJ,LBBM,I1) values ('a','b','c','d','e','f','1')");
    EXPECT_EQ("a", masterTables.getRepairArticle(article).get("MC"));
    EXPECT_EQ("待修", masterTables.findOrderStatus(" where ID=1").get("MC"));
    EXPECT_EQ(9, masterTables.listOrderStatuses("").count());
}

#include "batchfixture.h"

#include "data/batchexecutor.h"

TEST_F(BatchTest, NumberPatternsFillDateAndRunningNumber)
{
    struct Case {
        int year, month, day;
        const char *prefix, *pattern;
        long long last;
        const char* number;
    };
    const std::vector<Case> cases = {
        {2024, 3, 5, "WX", "YYYYMMDD-[0000]", 12, "WX20240305-0013"},
        {2024, 7, 1, "XS", "YYMM[000]", 0, "XS2407001"},
        {2024, 11, 9, "CG", "YYYYMD[00]", 99, "CG2024119100"},
        {2024, 3, 5, "wx", "yyyy/mm/dd/[0000]", 7, "wx2024/03/05/0008"},
        {2024, 3, 5, "", "XS[0000]YY", 4, "XS000524"},
        // No bracketed run: no digits.
        {2024, 3, 5, "A", "YYMMDD", 4, "A240305"},
        {2024, 3, 5, "A", "YY]MM[", 4, "A24]03["},
        // Lower-case letters in the run are raised and no longer match it.
        {2024, 3, 5, "", "[xx]", 4, "[XX]"},
        {2024, 3, 5, "", "", 4, ""},
    };
    BatchExecutor executor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        setToday(c.year, c.month, c.day);
        EXPECT_EQ(c.number, executor.fillNumberPattern(c.pattern, c.prefix, c.last));
    }
    // At most 35 leading zeros, however wide the run.
    std::string wide = "[" + std::string(40, '0') + "]";
    EXPECT_EQ(std::string(35, '0') + "5", executor.fillNumberPattern(wide, "", 4));
    // A double-byte character whose second byte is "D" or "[" is no part of the pattern's tokens.
    setToday(2024, 3, 5);
    EXPECT_EQ("丏乕015", executor.fillNumberPattern("丏乕[00]D", "", 0));
}

class NumberingTest : public BatchTest {
protected:
    std::string header(const std::string& kind, const std::string& bh, const std::string& date, const std::string& table = "wxsj")
    {
        return "_invoiceid_ insert into " + table + " (KID,NO,BH,ZDRQ) values ('" + kind + "','0','" + bh + "','" + date + "')";
    }
    std::string save(const std::string& kind, const std::string& bh = "[自动]", const std::string& date = "2024-03-05 09:00",
                     const std::string& table = "wxsj")
    {
        return batch({header(kind, bh, date, table), "clBH,_invoiceid_," + bh + "," + kind + ","});
    }
    std::string lastNumber(const std::string& table = "wxsj")
    {
        return scalar("select BH from " + table + " order by ID desc limit 1");
    }
};

TEST_F(NumberingTest, DayPeriodStartsAgainOnANewDay)
{
    save("1");
    save("1");
    EXPECT_EQ("WX20240305-0002", lastNumber());
    setToday(2024, 3, 6);
    save("1", "[自动]", "2024-03-06 08:00");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("WX20240306-0001", lastNumber());
}

TEST_F(NumberingTest, AHeaderMadeBeforeMidnightIsNumberedInItsOwnDayAfterIt)
{
    save("1", "[自动]", "2024-03-05 08:00");
    // The save stamped the header at 23:59:59; the numbering reads the clock after midnight.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 3, 6, 0, 0, 1); });
    save("1", "[自动]", "2024-03-05 23:59:59");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("WX20240305-0002", lastNumber());
    save("1", "[自动]", "2024-03-06 00:00:01");
    EXPECT_EQ("WX20240306-0001", lastNumber());
}

TEST_F(NumberingTest, KindsWithoutAPeriodCountOverAllTime)
{
    run("insert into klb (ID,MC,DM,CD,BMFS,XT) values (90,'k','K','','[000]','1')");
    save("90", "[自动]", "2020-01-01 08:00");
    setToday(2025, 1, 1);
    save("90", "[自动]", "2021-01-01 08:00");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("K002", lastNumber());
}

TEST_F(NumberingTest, ComplaintKindsAreNumberedInTheirOwnTable)
{
    save("35", "[自动]", "2024-03-05 09:00", "ts");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("TS20240305-0001", lastNumber("ts"));
    EXPECT_EQ("1", scalar("select NO from ts"));
}

TEST_F(NumberingTest, TypedNumberIsKeptAndStillAdvancesTheRunningNumber)
{
    save("1", " MY-1 ");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ(" MY-1 ", lastNumber());
    EXPECT_EQ("1", scalar("select NO from wxsj"));
    save("1");
    EXPECT_EQ("WX20240305-0002", lastNumber());
}

TEST_F(NumberingTest, TypedNumberWithAQuoteIsStoredAsTyped)
{
    batch({header("1", "O''B-1", "2024-03-05 09:00"), "clBH,_invoiceid_,O'B-1,1,"});
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("O'B-1", lastNumber());
}

TEST_F(NumberingTest, Refusals)
{
    save("1", "A-1");
    ASSERT_EQ("", dbConnection.getLastError());
    struct Case {
        const char* what;
        std::vector<std::string> statements;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"typed number taken", {header("1", "A-1", "2024-03-05 10:00"), "clBH,_invoiceid_,A-1,1,"},
         "error: A-1 编号重复了,请修改，原ID号：1！"},
        {"fields missing", {header("1", "x", "2024-03-05 10:00"), "clBH,_invoiceid_,x"}, "error:处理编号参数错误"},
        {"kind not above zero", {header("1", "x", "2024-03-05 10:00"), "clBH,_invoiceid_,x,0,"}, "error:处理编号参数错误2"},
        // A comma in the typed number shifts the kind into the wrong field.
        {"comma in the number", {header("1", "x", "2024-03-05 10:00"), "clBH,_invoiceid_,a,b,1,"}, "error:处理编号参数错误2"},
        // A period whose first number is to be given already holds another header not numbered.
        {"unnumbered header in the period", {header("3", "", "2024-03-05 08:00"), header("3", "[自动]", "2024-03-05 10:00"),
                                             "clBH,_invoiceid_,[自动],3,"},
         "error:排列号错误： NO= 0，wxCount= 2"},
        // No bracketed run: the second number of the day is the first one again.
        {"pattern without digits", {"insert into klb (ID,DM,CD,BMFS) values (91,'N','3','YYMMDD')", header("91", "N240305", "2024-03-05 08:00"),
                                    "clBH,_invoiceid_,N240305,91,", header("91", "[自动]", "2024-03-05 10:00"), "clBH,_invoiceid_,[自动],91,"},
         "error: N240305 编号重复了,请修改，原ID号：2！"},
        // Without a placeholder the statement is no numbering statement and fails as SQL.
        {"numeric ID", {"clBH,1,[自动],1,"}, "near \"clBH\": syntax error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.message, batch(c.statements));
        EXPECT_EQ("1", scalar("select count(*) from wxsj"));
        EXPECT_EQ("<no row>", scalar("select ID from klb where ID=91"));
    }
}

TEST_F(NumberingTest, KindWithoutARowGetsAnEmptyNumber)
{
    save("77");
    EXPECT_EQ("", dbConnection.getLastError());
    EXPECT_EQ("", lastNumber());
    EXPECT_EQ("1", scalar("select NO from wxsj"));
}

TEST_F(NumberingTest, AutoNumberThatSurvivesIsRefused)
{
    // A prefix "[自动]" with an empty pattern gives the marker back as the number.
    run("insert into klb (ID,DM,CD,BMFS) values (92,'[自动]','','')");
    EXPECT_EQ("error:【[自动]】【1】编号或 inid 没有正确处理", save("92"));
    // A pattern whose run no longer matches after raising keeps the marker inside the number.
    run("insert into klb (ID,DM,CD,BMFS) values (93,'','','[x][自动]')");
    EXPECT_EQ("编号处理中有[自动]，不能保存 update wxsj set NO =1,BH = [X][自动] where ID =1", save("93"));
    EXPECT_EQ("0", scalar("select count(*) from wxsj"));
}

class BaseCodeTest : public BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        run("create table codes (ID INTEGER PRIMARY KEY, BH TEXT)");
    }
    // The next code after a row holding the earlier code, as the batch writes it into a new row.
    std::string nextAfter(const std::string& earlier)
    {
        run("delete from codes where ID>0");
        if (earlier != "<none>") run("insert into codes (BH) values ('" + earlier + "')");
        std::string answer = batch({"_baseid_ insert into codes (BH) values ('')", "clbasebh,_baseid_,codes,DW"});
        if (!dbConnection.getLastError().empty()) return answer;
        return scalar("select BH from codes order by ID desc limit 1");
    }
};

TEST_F(BaseCodeTest, CodeFollowsTheEarlierRowsCode)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DW-0007", "DW-0008"}, {"KH0099", "KH0100"}, {"12", "13"},   {"P-01-09", "P-01-10"},
        {"<none>", "DW-0001"},  {"", "DW-0001"},      {"客户9", "客户0"}, {"X000000000000005", "X00000000006"},
        {"K123456789012345678901234567890", "K123456789012345678901234567891"},
    };
    for (const auto& [earlier, next] : cases) {
        SCOPED_TRACE(earlier);
        EXPECT_EQ(next, nextAfter(earlier));
    }
}

TEST_F(BaseCodeTest, CodeAlreadyTakenIsRefused)
{
    // A99 wraps to A00, which an older row holds.
    run("insert into codes (BH) values ('A00')");
    run("insert into codes (BH) values ('A99')");
    EXPECT_EQ("error: A00 基础编号重复了,请修改，原ID号：1！",
              batch({"_baseid_ insert into codes (BH) values ('')", "clbasebh,_baseid_,codes,DW"}));
    EXPECT_EQ("2", scalar("select count(*) from codes"));
    // A code that ends in a letter gives itself again.
    run("insert into codes (BH) values ('AB')");
    EXPECT_EQ("error: AB 基础编号重复了,请修改，原ID号：3！",
              batch({"_baseid_ insert into codes (BH) values ('')", "clbasebh,_baseid_,codes,DW"}));
}

TEST_F(BaseCodeTest, NewCustomerGetsTheNextCode)
{
    // The blank database holds the walk-in customer KH-000001.
    std::string reply = batch({"_baseid_ insert into khsj (MC,XS) values ('张三','假')", "clbasebh,_baseid_,khsj,DW",
                               "update klb set NO=NO+1,RQ='2024-03-05' where KMC='khsj'"});
    EXPECT_EQ("{\"code\":\"200\",\"message\":\"\",\"data\":[{\"_baseid_\":\"2\"}]}", reply);
    EXPECT_EQ("KH-000002", scalar("select BH from khsj where ID=2"));
    EXPECT_EQ("2", scalar("select NO from klb where KMC='khsj'"));
}

TEST_F(BaseCodeTest, WrongStatements)
{
    BatchExecutor executor;
    EXPECT_EQ("error:处理编号参数错误", executor.makeBaseCode("clbasebh,5,codes"));
    EXPECT_EQ("error:处理编号参数错误2", executor.makeBaseCode("clbasebh,_baseid_,codes,DW"));
    EXPECT_EQ("error:处理编号参数错误2", executor.makeBaseCode("clbasebh,5,,DW"));
    EXPECT_EQ("error:no such table: nosuch", executor.makeBaseCode("clbasebh,5,nosuch,DW"));
    EXPECT_EQ("update codes set BH = 'DW-0001' where ID ='5'", executor.makeBaseCode("clbasebh,5,codes,DW,ignored"));
}

// Each read of a document's numbering finds its rows through an index that leads to them: on a
// file with thousands of orders of the kind, none walks the kind's orders (the number's duplicate
// check once read every repair order, half a second on a million).
TEST_F(NumberingTest, TheNumberingReadsNoMoreThanTheRowsItLooksFor)
{
    dbConnection.execute("insert into wxsj (KID,NO,BH,ZDRQ) with recursive n(i) as (select 1 union all select i + 1 from n "
                         "where i < 3000) select '1', i, 'WX20240201-' || i, '2024-02-01 09:00' from n");
    ASSERT_EQ("", dbConnection.getLastError());
    // The engine's count of the steps each read of the save took.
    struct Reads {
        std::vector<std::pair<std::string, int>> steps;
    } reads;
    sqlite3_trace_v2(
        programDatabase.handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void* context, void* statement, void*) {
            auto* st = static_cast<sqlite3_stmt*>(statement);
            if (sqlite3_stmt_readonly(st))
                static_cast<Reads*>(context)->steps.emplace_back(sqlite3_sql(st), sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0));
            return 0;
        },
        &reads);
    const std::string reply = save("1");
    sqlite3_trace_v2(programDatabase.handle(), 0, nullptr, nullptr);
    ASSERT_NE(std::string::npos, reply.find("\"200\"")) << reply;
    EXPECT_EQ("WX20240305-0001", lastNumber());
    ASSERT_FALSE(reads.steps.empty());
    // A read of its own rows takes some tens of steps; one through every order of the kind, tens of thousands.
    for (const auto& [sql, steps] : reads.steps) EXPECT_LT(steps, 1000) << sql;
}

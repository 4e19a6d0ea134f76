#pragma once
// Missing-parts requests (kind 31) on a copy of the blank database, dated around 1 to 5 March 2024:
// two applicants, two brands, parts with and without a brand, a request without an applicant, one
// whose applicant has gone from ygsj, and a sale (kind 3) that is no request.
#include "data/tables/freshdb.h"

#include "common/session.h"

#include <string>

class MissingPartsData : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "1");
        run("insert into ygsj (ID,BH,MC,XS) values (9,'YG-9','王五','假'),(10,'YG-10','赵六','假'),(11,'YG-11','离职','真')");
        run("insert into dqpp (ID,MC,SH) values (3,'格力',1),(4,'美的',2)");
        run("insert into pjsj (ID,BH,MC,XH,PJCB,PPID) values (12,'PJ-0012','压缩机','QXA-1','GL-12','3'),"
            "(15,'PJ-0015','电容','CBB65','MD-15','4'),(16,'PJ-0016','O''Brien 遥控器','KT-8','X-16','0'),"
            "(17,'PJ-0017','无厂号','N-1',NULL,'3')");
        // 51 and 52 of the two applicants, 53 without one, 54 of an employee who is not in ygsj, 55 a sale.
        run("insert into wxsj (ID,KID,BH,YJYGID) values (51,'31','QJ-51','9'),(52,'31','QJ-52','10'),"
            "(53,'31','QJ-53',''),(54,'31','QJ-54','99'),(55,'3','XS-55','9')");
        run("insert into wxmx (ID,DJID,KID,TYGID,PJID,XSL,TYSL,RQ,SM) values "
            "(1,51,'31','9','12','3','3','2024-03-01 00:00','到齐'),"
            "(2,51,'31','9','15','3','2','2024-03-02 09:00','差一个'),"
            "(3,52,'31','10','16','2','2.0','2024-03-05 23:59','遥控'),"
            "(4,52,'31','10','12','1','0','2024-03-05 23:59:30','晚了'),"
            "(5,52,'31','10','17','1','0','2024-03-03 10:00','无厂号'),"
            "(6,53,'31','','12','1','0','2024-03-03 10:00','无人'),"
            "(7,54,'31','99','12','1','0','2024-03-03 10:00','走了'),"
            "(8,55,'3','9','12','1','0','2024-03-03 10:00','销售'),"
            "(9,51,'31','9','15','4','0','2024-02-29 18:00','早了')");
    }
    void TearDown() override
    {
        currentOperatorRow.clear();
        FreshDbTest::TearDown();
    }
};

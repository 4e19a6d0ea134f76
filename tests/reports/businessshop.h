#pragma once
// Documents of every kind the business-status report counts, in December 2026 and around it.
#include <string>

namespace businessshop {

// December 2026: repair orders by RQ and by WGRQ, one past the end bound, one unaudited, sales,
// daily income and expense, payroll, a kind that is not counted, and complaints of two stores.
template <class Run>
void seed(Run run)
{
    run("insert or replace into mdxx (ID, BH, MC) values (1, 'MD-1', '总店'), (2, 'MD-2', '二店')");
    run("insert into wxsj (ID, KID, BH, RQ, WGRQ, SH, HJJE, QTF, MDID, YGID, BZ) values "
        "(101, '1', 'WX-101', '2026-12-03 10:00', '2026-11-28 12:00', '3', 1000, 50, '1', '', '空调'),"
        "(102, '1', 'WX-102', '2026-12-10 09:00', '', '1', 250.25, 0, '2', '', ''),"
        "(103, '1', 'WX-103', '2026-11-20 08:00', '2026-12-05 18:00', '3', 80, 10, '1', '', ''),"
        "(104, '1', 'WX-104', '2026-12-31 23:59:30', '', '1', 999, 9, '1', '', ''),"
        "(105, '3', 'XS-105', '2026-12-04 11:00', '', '3', 600, 0, '1', '', ''),"
        "(106, '3', 'XS-106', '2026-12-31 23:59', '', '1', 120.5, 0, '2', '', ''),"
        "(107, '7', 'SR-107', '2026-12-08 10:00', '', '3', 75, 0, '1', '', ''),"
        "(108, '21', 'ZC-108', '2026-12-09 10:00', '', '1', 33.3, 0, '2', '', ''),"
        "(109, '39', 'GZ-109', '2026-12-15 10:00', '', '3', 4000, 0, '1', '', ''),"
        "(110, '2', 'JH-110', '2026-12-02 10:00', '', '3', 777, 0, '1', '', '')");
    run("insert into wxmx (ID, DJID, CBDJ, SL) values (1001, '101', 10, 2), (1002, '101', 5, 1), "
        "(1003, '102', NULL, 3), (1004, '103', 7, 2), (1005, '105', 200, 2), (1006, '106', 40.25, 1), "
        "(1007, '110', 100, 1), (1008, '104', 1, 1)");
    run("insert into ts (ID, KID, RQ, CHHJ, MDID) values (1, '35', '2026-12-06 10:00', 20, '2'), "
        "(2, '36', '2026-12-07 10:00', 15.5, '1'), (3, '35', '2026-11-30 10:00', 99, '1')");
}

}  // namespace businessshop

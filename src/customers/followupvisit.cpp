/*
 * Builds the SQL of a follow-up visit and writes or removes it as one unit. The caller prepares
 * the assignments and the answer rows, then passes both to saveFollowUpResult, which reads the
 * order and the amounts under the write lock before it runs the batch. A filled HFJG marks the
 * order as visited: it blocks a second save, and the deletion empties it again.
 */
#include "customers/followupvisit.h"

#include "common/dates.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"

#include <cmath>
#include <cstdio>
#include <vector>

std::string followUpAssignments(const FollowUpVisitFields& f, const std::string& orderId)
{
    // The text ends in its own where clause, so orderId must be the one given to
    // saveFollowUpResult; otherwise one order would be checked and another updated.
    return "HFNR=''," + std::string("HFSJ=") + quoteSql(f.date) + ",HFRY=" + quoteSql(f.visitor) + ",HFXS=" + quoteSql(f.form) +
           ",HFSM=" + quoteSql(f.remark) + ",BFHR=" + quoteSql(f.person) + ",HFJG=" + quoteSql(f.result) +
           " where ID=" + quoteSql(orderId);
}

std::string followUpAmountText(double total)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", total);
    std::string text = buf;
    // A tiny negative such as -0.001 rounds to "-0.00"; the sign is dropped.
    return text == "-0.00" ? std::string("0.00") : text;
}

RecordRow followUpAnswer(const std::string& orderId, const std::string& pointId)
{
    RecordRow answer;
    answer.set("DJID", orderId);
    answer.set("HFID", pointId);
    answer.set("RQ", formatDate(getCurrentDateTime(), 0));
    return answer;
}

std::string saveFollowUpResult(const std::string& assignments, const RecordList& answers, const std::string& orderId)
{
    // The check of HFJG and the write share one lock, so two workstations cannot both find the
    // order unvisited and both record a visit.
    return runUnderWriteLock([&]() -> std::string {
        std::string failure;
        const RecordRow order = engine::readDocument(orderId, failure);
        if (!failure.empty()) return failure;
        if (order.getId() <= 0) return kVisitOrderGoneText;
        if (!order.get("HFJG").empty()) return kVisitRecordedText;

        std::vector<std::string> batch = {"update wxsj set " + assignments};
        std::string points;
        for (const RecordRow& answer : answers) {
            batch.push_back("insert into hfmx " + sqlBuilder.buildFollowUpAnswerText(answer));
            points += (points.empty() ? "ID =" : " or ID =") + quoteSql(answer.view("HFID"));
        }
        // Without ticked points there is no condition to read by and no amount to book.
        if (!points.empty()) {
            double total = 0;
            for (const RecordRow& point : engine::readRows("select  * from hfxx  where " + points, failure))
                total += engine::amount(point.view("JE"));
            if (!failure.empty()) return failure;
            // Points of 5 and -2.5 give every staff row 2.50, undivided; 5 and -5 cancel out and
            // add no ygjlcf row.
            if (!engine::isZeroAmount(total)) {
                const RecordList staff = engine::readRows("select * from wxyg where DJID=" + quoteSql(orderId), failure);
                if (!failure.empty()) return failure;
                RecordRow reward;
                reward.set("DJID", orderId);
                reward.set("TYPE", "4");
                reward.set("JE", followUpAmountText(total));
                reward.set("BZ", "");
                reward.set("WXID", orderId);
                for (const RecordRow& member : staff) {
                    reward.set("YGID", member.get("YGID"));
                    reward.set("RQ", formatDate(getCurrentDateTime(), 2));
                    batch.push_back("insert into ygjlcf " + sqlBuilder.buildRewardPenaltyText(reward));
                }
            }
        }
        return engine::runBatch(batch);
    });
}

std::string deleteFollowUpVisit(const RecordRow& shownOrder)
{
    const std::string orderId = shownOrder.get("ID");
    GuardedRow order{"wxsj", "ID", orderId, {}, shownOrder.get("BH")};
    for (const char* column : {"HFJG", "HFSJ", "HFRY", "HFXS", "HFSM", "BFHR"}) order.relied.push_back({column, shownOrder.get(column)});
    const std::string id = quoteSql(orderId);
    // TYPE '4' spares the order's other ygjlcf rows. Besides HFJG the visit columns keep their
    // values, so the window shows them again when the order is reopened, now ready for a new save.
    return writeGuarded({order}, {" delete from hfmx where DJID = " + id, " delete from ygjlcf where DJID = " + id + " and TYPE = '4'",
                                  "update wxsj set HFJG='' where ID=" + id})
        .message();
}

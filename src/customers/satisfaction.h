#pragma once
// The satisfaction statistics without their window: how often each active point directly under a
// group was ticked, per repairer of the visited orders, within a range of the order date that the
// key names, with each count's share of the whole.
#include <string>
#include <vector>

#include "data/record.h"

// The order dates a statistic can filter on, with their captions: RQ 接机日期, PGRQ 派工日期,
// WGRQ 完工日期, FJRQ 发件日期. "" for any other key.
std::string satisfactionDateCaption(const std::string& key);

struct SatisfactionQuery {
    std::vector<std::string> pointIds;  // the group's active points
    std::string repairerId;             // "" for every repairer
    std::string dateField = "RQ";       // one of the four keys
    std::string from;                   // yyyy-mm-dd
    std::string to;                     // yyyy-mm-dd 23:59
};

// The condition the total and the rows share: the order's date range (wxsj joined on hfmx.DJID),
// the points and the repairer, every value quoted.
std::string satisfactionCondition(const SatisfactionQuery& q);
std::string satisfactionTotalStatement(const SatisfactionQuery& q);
std::string satisfactionRowsStatement(const SatisfactionQuery& q);

// "3(37.50)%": the count and its share of the total with two decimals.
std::string satisfactionShare(const std::string& count, double total);

// One line of the result grid.
struct SatisfactionLine {
    std::string code, point, share, repairer;
};
// Runs both statements; failure receives the read's message (no box is shown here).
std::vector<SatisfactionLine> computeSatisfaction(const SatisfactionQuery& q, std::string& failure);

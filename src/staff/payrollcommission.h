#pragma once
// The order-taker commission of the payroll: a member's formula (the tcgs row whose ID is the
// member's TCID, then rows whose BH is it) with the marker 受理员_维修 (repair orders) or 受理员_销售 (sales), applied to the orders the
// member took in the calendar month of the payroll's year and month boxes.
#include "data/record.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// What the orders of a member's month add up to.
struct OrderTakerTotals {
    double charges = 0;      // HJJE
    double inspection = 0;   // JCF (repair orders)
    double material = 0;     // CLF (repair orders)
    double partsProfit = 0;  // (DJ - CBDJ) * |SL| over the lines with a cost price
};

enum class OrderTakerFormula { None, Repair, Sales };

// The kind of a formula text by its marker; a text with both markers is a repair formula.
OrderTakerFormula orderTakerFormulaKind(std::string_view formula);
// Whether applying the formula needs the parts profit.
bool formulaNeedsPartsProfit(std::string_view formula);

// The commission of a formula over the totals, as a number text: "" when no part applies, "0" when
// the quota stops it, V as written when a fixed amount ends it. Parts split at "+", each read when
// it holds "×" (on a character boundary; V after it, a percentage with its last character
// dropped), or else as the formula editor writes it, tokens joined by "*" and V after the last
// "*" (a factor, or a percentage when it ends in "%"; the editor's <收费金额> and <利润> stand for
// <收用户费> and <配件利润>); sales formulas skip the inspection and material tokens.
std::string applyOrderTakerFormula(std::string_view formula, OrderTakerFormula kind, const OrderTakerTotals& totals);
// For a formula with an order-taker marker, what it pays on a month of example totals, as the
// formula check tells the operator; "" for any other formula.
std::string orderTakerExampleText(std::string_view formula);

// The first and last moment of the commission month: the year padded to four, the month to two,
// from the 1st at 00:00 to the 31st at 23:59 as text, whatever the month's length.
struct CommissionMonth {
    std::string start;
    std::string end;
};
CommissionMonth commissionMonth(std::string_view yearText, std::string_view monthText);

// The month's totals of every order taker of a kind, grouped by YGID: charges (hj), inspection
// (jcf) and material fees (clf) of the repair orders placed in the month by the date column, or of
// the sales placed by RQ; and the parts profit (lr) of the month's lines of that kind.
std::string orderTakerOrdersStatement(OrderTakerFormula kind, const CommissionMonth& month, std::string_view dateColumn);
std::string orderTakerProfitStatement(OrderTakerFormula kind, const CommissionMonth& month);

// The order-taker commissions of one calculation. The month's totals are read grouped by order
// taker, once, when a member first needs them, with the same sums as one member's statements
// would give; the formulas are read once per TCID. A failed query has been shown by the data
// layer and is shown once more here; the members it concerns get "".
class OrderTakerCommissions {
public:
    OrderTakerCommissions(std::string_view yearText, std::string_view monthText, std::string_view dateColumn);

    // The commission text of the member with this ygsj ID and stored TCID.
    std::string commission(std::string_view staffId, std::string_view tcid);

private:
    // The formula text that applies to a TCID: the row of that ID when it holds a marker, else the
    // first row filed under it in ID order that does.
    std::optional<std::string> formulaOf(std::string_view tcid);
    // The member totals of one kind, loaded on first use; null after a failed read.
    using TotalsByMember = std::unordered_map<std::string, OrderTakerTotals>;
    const TotalsByMember* totals(OrderTakerFormula kind, bool withProfit);

    CommissionMonth month_;
    std::string dateColumn_;
    std::map<std::string, std::optional<std::string>, std::less<>> formulas_;
    struct Loaded {
        TotalsByMember byMember;
        bool orders = false;
        bool profit = false;
        bool failed = false;
    };
    Loaded repair_;
    Loaded sales_;
};

// One member's order-taker commission, reading the member's TCID first; "" for a member without
// a formula (TCID not a number above 0: no formula is read).
std::string computeStaffCommissions(std::string_view staffId, std::string_view dateColumn, std::string_view yearText,
                                    std::string_view monthText);

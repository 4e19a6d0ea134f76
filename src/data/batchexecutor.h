#pragma once
// Runs one batch of statements in one transaction on programDatabase: plain SQL, captures of new
// row IDs ("_name_ insert ..."), quoted placeholders of those IDs in later statements, stock
// postings ("_pjkc,..."), document numbers ("clBH,...") and master codes ("clbasebh,..."). The
// first failure rolls everything back. Made for one batch and dropped afterwards.
#include "data/dbconnection.h"
#include "platform/datetime.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a batch came to: the reply text, and whether it committed ("200") with the failure text
// when it did not.
struct BatchOutcome {
    bool committed = false;
    std::string message;
    std::string reply;
};

// The condition (" and ZDRQ ...") that keeps a kind's running numbers to its numbering period on
// the given day: CD "3" that day, "2" its month, "1" its year; any other period gives none.
std::string numberingPeriodCondition(std::string_view period, int year, int month, int day);

class BatchExecutor {
public:
    // Reads the statements of a request text ("&sql1=...&sql2=...") up to the first blank one and
    // runs them. Answers the reply JSON text.
    std::string executeRequest(std::string_view request);
    // Runs the statements in order, each whole as given. Blank statements at the end are the end
    // of the batch; a blank statement followed by another statement refuses the batch. Inside a
    // caller's write transaction, nesting says who takes a failed batch back.
    BatchOutcome run(const std::vector<std::string>& statements, Nesting nesting = Nesting::Savepoint);

    // "_pjkc,warehouse,part,quantity,unit price,nature,cost price" to the statement that posts it:
    // "" when there is nothing to post, a text holding "error:" when it cannot be posted.
    std::string postStock(std::string_view statement);
    // "clBH,ID,number,kind ID" to the update that writes NO and BH, or a text beginning "error:".
    std::string makeDocumentNumber(std::string_view statement);
    // The number for lastNumber + 1 in the kind's pattern on today's date (or the day given), behind
    // the prefix.
    std::string fillNumberPattern(std::string_view pattern, std::string_view prefix, long long lastNumber);
    std::string fillNumberPattern(std::string_view pattern, std::string_view prefix, long long lastNumber, platform::DateTime on);
    // "clbasebh,ID,table,prefix" to the update that writes the row's code BH, or "error:...".
    std::string makeBaseCode(std::string_view statement);

    // The value of the named parameter: from one character after the name up to the separator
    // ("," when empty) or the end; "" when the name does not occur.
    static std::string getParam(std::string_view text, std::string_view name, std::string_view separator);
    // "" when the statement may run; the refusal text for an update or delete without "where".
    static std::string checkWhere(std::string_view statement);
    // {"code":..,"message":..[,"data":[data]]} with the message's single quotes removed.
    static std::string makeReply(std::string_view code, std::string_view message, std::string_view data,
                                 bool withData);

private:
    // The text of s with every quoted value that is exactly a captured name replaced by its ID.
    std::string replacePlaceholders(std::string_view s) const;
    // The ID of the most recent capture of the name, or nullptr.
    const std::string* capturedId(std::string_view name) const;
    // Processes one statement; "" when it ran, else the failure text.
    std::string process(std::string s);
    // Runs SQL text on the engine; "" or the engine's message.
    std::string runSql(const std::string& sql);
    std::string captureData() const;

    std::vector<std::pair<std::string, std::string>> captures_;
};

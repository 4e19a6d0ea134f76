/*
 * Checks, stores and deletes commission formulas and builds the examples of the help tip.
 * validateCommissionFormula expects text from normalizeCommissionFormula; it swaps the tokens for
 * 1 and has evalExpression work out the arithmetic that is left. The writes go to tcgs through a
 * guard or a transaction and answer with the text to show, while the check shows its own message.
 * A delete is refused while a ygsj row points at the formula through TCID.
 */
#include "staff/commissionformula.h"
#include "common/listwindow/listedrecord.h"

#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqlbuilder.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/windowdata.h"
#include "data/writeguard.h"
#include "platform/dialogs.h"
#include "platform/gbktext.h"

#include <string>

namespace {

// "(", ")", "<", ">" and the operators are below 0x40 and so never the second byte of a GBK
// character: the check may scan bytes.
bool isOperator(char c) { return c == '*' || c == '/' || c == '+' || c == '-'; }

std::string refuse(std::string_view message)
{
    showMessageBox(std::string(message), 0);
    return std::string();
}

struct HelpExample {
    const char* caption;
    const char* formula;
};
constexpr HelpExample kHelpExamples[] = {
    {"<font style=b>1、比如：保内，保外单据提成收费金额20%</font></br>  ",
     "(<保内>+<过保>)*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.2"},
    {"<font style=b>2、比如：保内，安装单提成收费金额30%</font></br>  ",
     "<保内>*<安装>*<人员类别:维修员>*<协作人员:1>*<收费金额>*0.3"},
    {"<font style=b>3、比如：洗衣机，安装直提15元</font></br>  ",
     "<洗衣机>*<安装>*<人员类别:维修员>*<协作人员:1>*<直提金额>*15"},
};

}  // namespace

std::string normalizeCommissionFormula(std::string_view text)
{
    std::string out = platform::removeGbkSpaces(text);
    out = platform::replaceGbkText(out, "（", "(");
    return platform::replaceGbkText(out, "）", ")");
}

std::string validateCommissionFormula(const std::string& formula)
{
    if (formula.find("<人员类别") == std::string::npos) return refuse("还没有选择人员类别，请选择 人员类别");

    // Brackets go first so that each token is tested against its real neighbour: "(<保内>)*<安装>"
    // passes, while "(<保内>)(<安装>)" becomes "<保内><安装>" and is refused.
    std::string bare;
    for (char c : formula)
        if (c != '(' && c != ')') bare += c;
    for (std::size_t i = 0; i < bare.size(); ++i) {
        // A token needs an operator, or the end of the text, on either side: "<保内>2" fails here,
        // "2<保内>" on the next line.
        const bool endsToken = bare[i] == '>' && i + 1 < bare.size() && !isOperator(bare[i + 1]);
        const bool startsToken = bare[i] == '<' && i > 0 && !isOperator(bare[i - 1]);
        if (endsToken || startsToken) return refuse(kFormulaMissingOperatorText);
    }

    // The first help example comes down to 1+1*1*1*1*0.2 = 1.2. That only proves the formula
    // computes; it is not an amount to pay.
    for (const char* amount : {"收费金额", "检查费", "材料费", "利润"}) bare = replaceToken(bare, amount, "1");
    const std::string value = evalExpression(sweepUnknownTokens(bare, "1"));
    if (value.empty()) return refuse(kFormulaNotComputableText);
    return value;
}

std::string commissionFormulaHelpText()
{
    std::string text;
    for (const HelpExample& example : kHelpExamples) {
        // The formula stands in the tip twice, as visible text and as the link's code. Escaping
        // keeps its angle brackets from being read as the tip's own tags; formulaOfHelpLink turns
        // them back.
        std::string escaped = platform::replaceGbkText(example.formula, "<", "&lt;");
        escaped = platform::replaceGbkText(escaped, ">", "&gt;");
        text += std::string(example.caption) + escaped + " <a event = " + escaped + ">引用</a></br></br>";
    }
    return text + " 如果公式中选择的项目存在为1，不存在为0。";
}

std::string formulaOfHelpLink(std::string_view code)
{
    return platform::replaceGbkText(platform::replaceGbkText(code, "&lt;", "<"), "&gt;", ">");
}

std::string updateCommissionFormulaText(const RecordRow& record, const std::string& loadedText)
{
    RecordRow row = record;
    row.set("S1", "");
    row.set("S2", "");
    const std::string id = row.get("ID");
    const std::string statement = "update tcgs set " + sqlBuilder.buildCommissionFormulaText(row) + " where ID = " + quoteSql(id);
    // The guard compares the stored GSMX with loadedText. An entry in changed means the row no
    // longer matches, and the lookup below then tells a rewritten formula from a deleted one.
    const GuardOutcome outcome = writeGuarded({GuardedRow{"tcgs", "ID", id, {{"GSMX", loadedText}}, row.get("MC")}}, {statement});
    if (!outcome.failure.empty() || outcome.changed.empty()) return outcome.failure;
    return std::string(isAboveZero(genericTables.lookupValue("tcgs", "ID", "ID=" + quoteSql(id))) ? kFormulaChangedText : kFormulaGoneText);
}

std::string insertNamedCommissionFormula(RecordRow& record, const std::string& typedName)
{
    const std::string name(platform::trimGbkSpaces(typedName));
    if (name.empty()) return std::string(kFormulaNameEmptyText);
    // Opened before the name is looked up, so that the lookup and the insert fall under one lock
    // and two workstations cannot both find the name free.
    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    {
        // No box waits while the lock is held.
        QuietReads quiet;
        // Every formula counts, whatever its kind.
        const RecordRow found = documentTables.findCommissionFormula(" where MC =" + quoteSql(name));
        // Tested before the result: a read that failed must not pass for a free name.
        if (!quiet.failure().empty()) return quiet.failure();
        if (found.getId() > 0) return "\"" + typedName + "\" 公式名称已存在！";
    }
    RecordRow row = record;
    row.set("MC", typedName);
    row.set("S1", "");
    row.set("S2", "");
    if (std::string failed = documentTables.insertCommissionFormula(row); !failed.empty()) return failed;
    if (std::string failed = transaction.commit(); !failed.empty()) return failed;
    // The caller's record changes only after the commit, so after a failure it still has no new
    // ID.
    record = row;
    return std::string();
}

std::string commissionFormulaInUse(const std::string& id)
{
    const std::string member = genericTables.lookupValue("ygsj", "ID", "TCID =" + quoteSql(id));
    return isAboveZero(member) ? std::string(kFormulaInUseText) : std::string();
}

std::string deleteCommissionFormula(const std::string& id, const std::string& name, const std::string& shownFormula)
{
    RecordRow shown;
    shown.set("MC", name);
    shown.set("GSMX", shownFormula);
    return deleteListedRecord({"tcgs", id, "提成公式", name, shown}, [&id] { return commissionFormulaInUse(id); },
                              {"delete from tcgs where ID= " + quoteSql(id)});
}

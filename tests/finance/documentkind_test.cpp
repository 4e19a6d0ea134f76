// The money windows' kind loading on the new database: a shipped kind, a missing one, and a kind
// whose layout names no step.
#include "finance/financefixture.h"

#include "documents/kindrules.h"
#include "finance/documentwindowparts.h"

#include <string>

namespace documentkindtest {

class MoneyDocumentKind : public FinanceTest {};

TEST_F(MoneyDocumentKind, AShippedKindLoadsAMissingOneOrOneWithoutStepsIsRefused)
{
    RecordRow kind;
    DocumentKindRules rules;
    EXPECT_EQ("", moneydoc::loadDocumentKind("7", kind, rules));
    EXPECT_EQ("日常收入单", kind.get("MC"));
    EXPECT_FALSE(rules.getStep1Direction().empty());

    EXPECT_EQ("无此类单据", moneydoc::loadDocumentKind("9999", kind, rules));

    run("insert into klb (ID, MC, KMC, XT) values (9998, '无步骤单', 'nosuchlayout', '')");
    DocumentKindRules none;
    EXPECT_EQ("未能正常获取步骤信息", moneydoc::loadDocumentKind("9998", kind, none));
}

}  // namespace documentkindtest

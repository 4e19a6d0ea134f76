/*
 * Loads layout settings by kind code and checks what becomes of the caller's rules object. When
 * the last argument is true, the object ends up equal to what the definition text yields; when it
 * is false, the object keeps what it held.
 */
#include "common/layouts/layoutdb.h"
#include "common/layouts/layoutdefaults.h"
#include "documents/kindrules.h"

#include <gtest/gtest.h>

#include <string>

using KindLayout = LayoutDbTest;

TEST_F(KindLayout, WithRulesTheRulesComeFromTheText)
{
    DocumentKindRules rules;
    const std::string text = loadLayoutSetting("jh", rules, true);
    EXPECT_EQ(fillDocumentKindRules(text), rules);
    EXPECT_EQ("i,o", rules.getStep1Direction());
    EXPECT_EQ("3", rules.getStep1Nature());
    EXPECT_EQ("1", rules.getPostsFinance());
    EXPECT_EQ("1", rules.getTracksStockQuantity());
}

TEST_F(KindLayout, WithoutRulesTheRulesAreLeftAlone)
{
    DocumentKindRules rules;
    rules.setValue("cv", "kept");
    rules.setStep1Direction("o,i");
    const DocumentKindRules before = rules;
    EXPECT_EQ(loadLayoutSetting("jh"), loadLayoutSetting("jh", rules, false));
    EXPECT_EQ(before, rules);
}

TEST_F(KindLayout, NoRuleOfAnEarlierKindSurvives)
{
    store("xs", "{H:{DWID:{c:'客户'}}, B:{S1:{d:'o'}}}");
    DocumentKindRules rules;
    loadLayoutSetting("jh", rules, true);
    // The definition of xs gives no ap, so a load that merged into the old rules instead of
    // replacing them would leave "stale" behind.
    rules.setValue("ap", "stale");
    loadLayoutSetting("xs", rules, true);
    DocumentKindRules expected;
    expected.setStep1Direction("o");
    EXPECT_EQ(expected, rules);
}

TEST_F(KindLayout, AKindWithoutDefinitionGivesEmptyRules)
{
    DocumentKindRules rules;
    rules.setStep1Direction("o,i");
    EXPECT_EQ("", loadLayoutSetting("nokind", rules, true));
    EXPECT_EQ(DocumentKindRules(), rules);
    EXPECT_EQ("", rules.getStep1Direction());
    ASSERT_EQ(1u, platform::shownMessages().size());

    // A stored definition without S1 leaves the direction empty as well.
    store("sr", "{H:{DWID:{c:'x'}}, B:{iq:1}}");
    // The rules are already empty from the load above, so iq arriving as "1" proves that this text
    // was read.
    loadLayoutSetting("sr", rules, true);
    EXPECT_EQ("", rules.getStep1Direction());
    EXPECT_EQ("1", rules.getTracksStockQuantity());
}

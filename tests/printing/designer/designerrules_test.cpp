// The designer's rules without a window: pick texts, the field search of the row types, the size
// and zoom lists, the paper list and the workstation's custom papers.
#include "common/session.h"
#include "platform/datasrc.h"
#include "printing/paper.h"
#include "printing/paperlist.h"
#include "printing/templatedesignerrules.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace designerrulestest {

TEST(DesignerRules, PickTextsAndTheFieldSearch)
{
    EXPECT_EQ("%业务员_ygsj.MC%", pickedFieldText({"业务员", "wxsj.YGID"}));
    EXPECT_EQ("%客户名称_wxsj.KHXM%", pickedFieldText({"客户名称", "wxsj.KHXM"}));
    EXPECT_EQ("%单位名称%", pickedFieldText({"单位名称", ""}));

    platform::DataSrc g;
    g.setSize(2, 3);
    g.setText(1, 3, "数量 %数量_wxmx.SL%");
    g.setText(1, 2, "wxmx.SL without its mark");
    const std::vector<PrintField> body = {{"单价", "wxmx.DJ"}, {"数量", "wxmx.SL"}};
    EXPECT_EQ(3, firstColumnWithField(g, 1, body));
    EXPECT_EQ(0, firstColumnWithField(g, 2, body));
    // The search is case-sensitive.
    g.setText(2, 1, "%x_WXMX.SL%");
    EXPECT_EQ(0, firstColumnWithField(g, 2, body));
}

TEST(DesignerRules, SizeAndZoomLists)
{
    EXPECT_EQ(35u, designerFontSizes().size());
    EXPECT_EQ("700", designerFontSizes().back());
    EXPECT_EQ(0, fontSizeEntry(16));
    EXPECT_EQ(0, fontSizeEntry(12));
    EXPECT_EQ(19, fontSizeEntry(72));
    EXPECT_EQ(8u, designerZoomSteps().size());
    EXPECT_EQ(75, zoomOfEntry("75%"));
    EXPECT_EQ(200, zoomOfEntry(designerZoomSteps().back()));
}

TEST(DesignerRules, PaperListAndCustomPapersReplacedInOneStep)
{
    testsupport::TempDir dir;
    const std::string savedIni = sysIniPath;
    sysIniPath = dir.gbkPath() + "\\sys.ini";
    workstationCustomPapers.clear();
    std::vector<PaperChoice> list = designerPaperChoices();
    EXPECT_EQ((PaperChoice{"", 0}), list.front());
    EXPECT_EQ((PaperChoice{"自定义纸张", -1}), list.back());

    ASSERT_EQ(1, registerSpoolerForm("Label 60", 60, 40));
    list = designerPaperChoices();
    EXPECT_EQ("Label 60", list[list.size() - 2].name);
    EXPECT_GT(list[list.size() - 2].code, 999);
    // A refused replacement keeps the old paper; an accepted one replaces it.
    for (const auto& [name, w, h] : std::vector<std::tuple<std::string, int, int>>{{"Label 60", 0, 40}, {"Label 60", 60, -1}, {" ", 60, 40}})
        EXPECT_EQ(0, registerSpoolerForm(name, w, h)) << name << w << h;
    ASSERT_EQ(1u, workstationCustomPapers.size());
    EXPECT_EQ(600, workstationCustomPapers[0].width);
    ASSERT_EQ(1, registerSpoolerForm("Label 60", 62, 40));
    ASSERT_EQ(1u, workstationCustomPapers.size());
    EXPECT_EQ(620, workstationCustomPapers[0].width);
    // What sys.ini keeps is what the next start reads.
    workstationCustomPapers.clear();
    loadWorkstationCustomPapers();
    ASSERT_EQ(1u, workstationCustomPapers.size());
    EXPECT_EQ(620, workstationCustomPapers[0].width);
    // A paper that sys.ini cannot keep is not offered either.
    sysIniPath = dir.gbkPath() + "\\gone\\sys.ini";
    EXPECT_EQ(0, registerSpoolerForm("Label 80", 80, 40));
    EXPECT_EQ(1u, workstationCustomPapers.size());
    sysIniPath = savedIni;
    workstationCustomPapers.clear();
}

}  // namespace designerrulestest

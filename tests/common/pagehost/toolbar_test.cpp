// Button bars from layout texts: which entries get buttons, their tags, tips, faces and widths, the
// fixed buttons of the main toolbar and the row layout.
#include "common/toolbar/toolbar.h"

#include <gtest/gtest.h>

#include "common/layouts/layouttext.h"
#include "common/layouts/layoutdb.h"
#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

namespace {

class ToolbarTest : public LayoutDbTest {
protected:
    // Controls belong to the form, and buttons is declared after them, so it is destroyed first,
    // while the form its entries were built in still exists.
    forms::Window form{"BarForm", 1200, 300};
    forms::DrawPanel& canvas = form.add<forms::DrawPanel>("画板菜单", 0, 0, 10, 10);
    forms::SuperBtn& templ = form.add<forms::SuperBtn>("按钮工具条", 0, 0, 80, 32);
    forms::ToolBar& icons = form.add<forms::ToolBar>("工具条_主", 0, 0, 10, 10);
    ToolbarButtons buttons;

    void SetUp() override
    {
        LayoutDbTest::SetUp();
        forms::ImageList list(24, 24);
        // Each icon is one flat colour, 0x102030 plus its index, so a single pixel tells which
        // icon was drawn: icon 30 shows as 0x10204E.
        for (int i = 0; i < 36; ++i) list.add(forms::Picture(24, 24, 0x102030 + i));
        icons.setImageList(list);
        canvas.setVisible(false);
        // Hidden before anything is built, so a button that is found visible later did not simply
        // take over the template's state.
        templ.setVisible(false);
        form.load();
    }
    void TearDown() override
    {
        form.close();
        LayoutDbTest::TearDown();
    }
    std::vector<std::string> tags() const
    {
        std::vector<std::string> out;
        for (const auto& b : buttons) out.push_back(b.get()->tag);
        return out;
    }
    // The first button with the tag. A missing one is recorded as a failure and the template
    // returned, since a reference must refer to something; the test then runs on.
    forms::SuperBtn& button(const std::string& tag)
    {
        for (const auto& b : buttons)
            if (b.get()->tag == tag) return *b.get();
        ADD_FAILURE() << "no button " << tag;
        return templ;
    }
};

}  // namespace

TEST_F(ToolbarTest, TheDefaultMainToolbarHasItsButtonsBetweenTheFixedOnes)
{
    // Nothing is stored under the key here, so the built-in layout is used.
    buildToolbar(canvas, buttons, templ, "toolbar", &icons);
    EXPECT_EQ(tags(), (std::vector<std::string>{"ld", "1121", "1101", "1111", "2111", "8991", "4131", "3141", "4113",
                                                "4116", "4125", "4121", "5171", "5181", "xl1"}));
    forms::SuperBtn& ld = button("ld");
    EXPECT_EQ(ld.tip(), "新单据录入");
    // Measured on the canvas, because the caption's width depends on the font in use.
    const int captionWidth = canvas.textWidth("录单");
    EXPECT_EQ(ld.width(), 6 + 24 + 6 + captionWidth + 6 + 5 + 6) << "icon, caption and mark";
    EXPECT_EQ(ld.height(), 32);
    // Its face: the icon 30 at x 6, the caption, then the mark.
    EXPECT_EQ(ld.picture(forms::SuperBtn::Normal).pixel(6 + 12, 16), 0x102030 + 30);
    // Column 2 of the 5 pixel wide mark, its middle, which starts after the 6 pixel gap behind the
    // caption.
    EXPECT_EQ(ld.picture(forms::SuperBtn::Normal).pixel(6 + 24 + 6 + captionWidth + 6 + 2, 16 - 1), 0x847269);
    EXPECT_FALSE(ld.picture(forms::SuperBtn::Grey).empty());
    forms::SuperBtn& set = button("xl1");
    EXPECT_EQ(set.tip(), "设置工具条");
    // No icon and no caption: 17 pixels, the mark between two margins.
    EXPECT_EQ(set.width(), 6 + 5 + 6);
    EXPECT_TRUE(button("1121").tip().empty());
    EXPECT_EQ(button("1121").fillColour(forms::SuperBtn::HighlightedState), 0xEBBB09);
}

TEST_F(ToolbarTest, AStoredLayoutWinsAndItsWidthsDecideWhichEntriesShow)
{
    // A width shows an entry unless it is missing, not a number or zero: -1, "80" and 1 pass,
    // while 0, "0", "abc" and no width at all drop theirs. The tag is the key without its leading
    // c, and a key without one stays whole.
    store("toolbar", R"({"c":"导航主按钮","H":{"c913101":{"c":"维修录单","w":-1},"c2111":{"c":"维修检测","w":0},)"
                     R"("c2112":{"c":"安装","w":"0"},"c4181":{"c":"盘点"},"c5171":{"c":"货品","w":"abc"},)"
                     R"("超期信息":{"c":"超期信息","w":"80","t":"1"},"cx":{"c":"X","w":1,"ts":"提示"}}})");
    buildToolbar(canvas, buttons, templ, "toolbar", &icons);
    EXPECT_EQ(tags(), (std::vector<std::string>{"ld", "913101", "超期信息", "x", "xl1"}));
    EXPECT_EQ(button("x").tip(), "提示");
    // The stored 80 only lets the entry show; the button's real width comes from its caption and
    // mark.
    EXPECT_EQ(button("超期信息").width(), 6 + canvas.textWidth("超期信息") + 6 + 5 + 6);
}

TEST_F(ToolbarTest, ALayoutWithoutButtonsGivesNoneAndOtherKeysGetNoFixedButtons)
{
    // With no H in the layout even ld and xl1 stay away.
    store("toolbar", "{\"c\":\"导航主按钮\"}");
    buildToolbar(canvas, buttons, templ, "toolbar", &icons);
    EXPECT_TRUE(buttons.empty());
    store("库存按钮", R"({"H":{"a":{"c":"A","w":10},"b":{"c":"B","w":10}}})");
    buildToolbar(canvas, buttons, templ, "库存按钮", nullptr);
    EXPECT_EQ(tags(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ToolbarTest, ButtonsFillRowsOfAThousandPixelsAndTheThirdRowIsHidden)
{
    // Thirty entries, c1 to c30, with empty captions and a width that lets them show.
    std::string layout = R"({"H":{)";
    for (int i = 1; i <= 30; ++i) layout += (i > 1 ? "," : "") + std::string("\"c") + std::to_string(i) + "\":{\"c\":\"\",\"w\":1}";
    store("编辑导航", layout + "}}");
    buildToolbar(canvas, buttons, templ, "编辑导航", nullptr);
    ASSERT_EQ(buttons.size(), 30u);
    // Caption-less buttons without icon or mark are 6 pixels wide: 11 pixels a step from x 20.
    EXPECT_EQ(button("1").width(), 6);
    // 6 pixels of button and a gap of 5 make the step of 11. The last button ends at 20 + 29 * 11
    // + 6 = 345, so one row holds them all.
    EXPECT_EQ(button("1").left(), 20);
    EXPECT_EQ(button("2").left(), 31);
    for (const auto& b : buttons) EXPECT_TRUE(b.get()->visible());

    // Buttons of 80 pixels: the twelfth starts the second row at x 0; the third row is hidden.
    for (const auto& b : buttons) b.get()->setWidth(80);
    // Building again with filled buttons keeps them and the widths just set, and only lays them
    // out anew. The step is now 85: button 11 ends at 950, button 12 would end at 1035. In the
    // second row, which starts at 0, button 22 ends at 930 and 23 would end at 1015.
    buildToolbar(canvas, buttons, templ, "编辑导航", nullptr);
    EXPECT_EQ(button("1").left(), 20);
    EXPECT_EQ(button("2").left(), 105);
    EXPECT_EQ(button("11").left(), 870);
    EXPECT_EQ(button("12").left(), 0);
    EXPECT_EQ(button("12").top(), 2 + 32 + 6);
    EXPECT_EQ(button("22").left(), 850);
    EXPECT_TRUE(button("22").visible());
    EXPECT_FALSE(button("23").visible());
    EXPECT_FALSE(button("30").visible());
}

TEST_F(ToolbarTest, ACreatedButtonTakesItsTipFromTheApostrophesOfItsTag)
{
    // The tag is passed by reference: the part in apostrophes becomes the tip and is cut from the
    // caller's string too.
    std::string tag = "2111'维修单列表'";
    forms::SuperBtn& b = createToolbarButton(templ, canvas, "维修", tag);
    EXPECT_EQ(tag, "2111");
    EXPECT_EQ(b.tag, "2111");
    EXPECT_EQ(b.tip(), "维修单列表");
    EXPECT_EQ(b.height(), 32) << "no height given";
    std::string plain = "x";
    forms::SuperBtn& tall = createToolbarButton(templ, canvas, "", plain, forms::Picture(), 1, 0, 40);
    EXPECT_EQ(tall.height(), 40);
    EXPECT_EQ(tall.width(), 6 + 5 + 6);
    EXPECT_TRUE(tall.caption().empty());
}

TEST_F(ToolbarTest, TheXl1ButtonSitsCloserToItsNeighbour)
{
    buildToolbar(canvas, buttons, templ, "toolbar", &icons);
    forms::SuperBtn& last = *buttons[buttons.size() - 2].get();
    forms::SuperBtn& set = button("xl1");
    // Font widths decide whether xl1 still fits the row. Either way it sits 5 pixels left of the
    // usual place: no gap after its neighbour, or -5 instead of 0 at the start of a row.
    if (set.top() == last.top())
        EXPECT_EQ(set.left(), last.left() + last.width());
    else
        EXPECT_EQ(set.left(), -5);
}

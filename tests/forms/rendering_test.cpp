/*
 * Builds one window with a wide set of controls in typical states, loads it and saves it as a
 * picture for a person to look at. Each control is added to the window, filled and given its state
 * before load(), and some are then placed inside a tab page or a group. The checks themselves are
 * few: the picture is saved and is as wide as the client area. A control drawn wrongly therefore
 * does not fail the test.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "support/testsupport.h"

using namespace forms;

// One window with the list, tree, bar and input controls, rendered for a look.
TEST(Rendering, WindowWithTheControlSet)
{
    Window w("ControlsForm", 760, 480, "控件");
    w.setBackColour(0xF0F0F0);

    ImageList icons(16, 16);
    icons.add(Picture(16, 16, 0x0000C0));
    icons.add(Picture(16, 16, 0x00A000));
    auto& bar = w.add<ToolBar>("工具条选择", 4, 4, 400, 28);
    bar.setImageList(icons);
    bar.addButton(" 选择", 0);
    bar.addSeparator();
    bar.addButton(" 新增 ", 1);

    auto& tabs = w.add<PageControl>("高级选择夹1", 4, 40, 360, 200);
    tabs.setImageList(icons);
    tabs.addItem("单位分类  ");
    tabs.addItem("配件");
    tabs.setItemImage(0, 1);
    // Placed in page 0, the tree counts its position from the tab control, so pageTop() keeps it
    // below the row of tabs.
    auto& tree = w.add<TreeBox>("树型框1", 4, tabs.pageTop() + 4, 350, 150);
    tree.placeIn(tabs, 0);
    // The first argument is the parent's index, -1 for the top level. Items 0, 1 and 2 form a
    // chain, so the checked item 2 shows only with both 0 and 1 expanded.
    tree.insertItem(-1, "所有分类", -1);
    tree.insertItem(0, "空调", 5);
    tree.insertItem(1, "压缩机", 7);
    tree.insertItem(0, "电视", 6);
    tree.insertItem(-1, "维修自分类", -6);
    tree.setCheckBoxes(true);
    tree.setChecked(2, true);
    tree.expand(0);
    tree.expand(1);
    tree.setSelectedIndex(1);

    // Adding the bar is enough to have it drawn; the cast keeps the compiler from warning of an
    // unused variable.
    auto& split = w.add<SplitterBar>("分隔条1", 368, 40, 4, 200);
    (void)split;

    auto& list = w.add<ListView>("超级列表框1", 376, 40, 180, 200);
    // The count is taken before the item goes in, so the items get the numbers 0 to 3.
    for (const char* s : {"区域信息", "品牌", "型号", "故障现象"}) list.addItem(s, list.count());
    list.setCurrentIndex(1);

    auto& group = w.add<GroupBox>("分组框1", 564, 40, 180, 90);
    group.setCaption("统计类型");
    // The radio boxes' positions are counted from the group's corner: the lower one ends at 52 +
    // 20 = 72, within the group's height of 90.
    auto& r1 = w.add<RadioBox>("汇总单选框", 10, 24, 150, 20);
    auto& r2 = w.add<RadioBox>("明细表单选框", 10, 52, 150, 20);
    r1.placeIn(group);
    r2.placeIn(group);
    r1.setCaption("汇总表");
    r2.setCaption("明细表");
    r2.setChecked(true);

    auto& remember = w.add<CheckBox>("选择框记住", 564, 140, 180, 20);
    remember.setCaption("记住密码");
    remember.setChecked(true);
    auto& autoLogin = w.add<CheckBox>("选择框自动登录", 564, 164, 180, 20);
    autoLogin.setCaption("自动登录");

    auto& combo = w.add<ComboBox>("组合框_类别", 564, 192, 180, 22);
    for (const char* s : {"全部", "配件", "货品", "工具", "其它"}) combo.addItem(s, combo.count());
    combo.setCurrentIndex(1);
    auto& date = w.add<DatePicker>("日期框1", 564, 220, 180, 22);
    date.setValue(platform::makeDateTime(2019, 6, 18));

    // The shape is added before the title because later controls lie on top; in the other order it
    // would cover the text.
    auto& back = w.add<ShapeBox>("外形框1", 4, 250, 360, 36);
    back.setFillColour(0xC06000);
    auto& title = w.add<TransLabel>("透明标签标题", 12, 256, 340, 24);
    title.setText("Korvel家电维修管理系统");
    title.setTextColour(0xFFFFFF);
    title.setFont("", 16, true);

    auto& login = w.add<SuperBtn>("超级按钮登录", 376, 250, 96, 32);
    login.setCaption("登  录");
    auto& own = w.add<SuperBtn>("按钮工具条", 480, 250, 96, 32);
    own.setBuiltInLook(false);
    own.setCaption("录单");
    // The copy is a control of its own, with its own place, caption and enabled state: 480 + 96
    // and a gap of 8 give 584.
    auto& grey = own.copy();
    grey.move(584, 250, 96, 32);
    grey.setCaption("设置工具条");
    grey.setEnabled(false);

    auto& remark = w.add<RichEdit>("编辑框备注", 4, 296, 740, 140);
    remark.setText("维修备注：\n压缩机不启动，已更换启动电容。");

    w.load();
    const std::string path = testsupport::binaryDir() + "/renderings/forms/controls.png";
    // Stops here if saving failed, since there would be no new picture to measure.
    ASSERT_TRUE(w.savePng(path));
    QImage image(QString::fromUtf8(path.c_str()));
    EXPECT_EQ(w.clientWidth(), image.width());
}

// A work-order style header panel with fields of every kind, rendered with the machine's fonts,
// with the calendar open under its date field and the drop-down open under a choice field.
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "common/fieldpanel/calendarform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/window.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include "support/renderingcheck.h"
#include "support/testsupport.h"

namespace {

// t takes each value from 0 to 7 and '-1' once or more, and DJH, GZXX and BZ have no t. n:1 marks
// the required captions, p:1 the read-only value and cc:2 the fields that span two columns.
const std::string kHeader =
    "{H:{DJH:{c:'单号',w:150,p:1},RQ:{c:'接机日期',w:150,n:1,t:6},KHXM:{c:'客户姓名',w:150,n:1,t:5},"
    "LXDH:{c:'联系电话',w:150,t:1},LXDZ:{c:'联系地址',w:300,t:5,cc:2},PPID:{c:'品牌',w:150,t:0},"
    "XH:{c:'型号',w:150,t:3},BXLX:{c:'保修类型',w:150,t:4},YGID:{c:'维修员工',w:150,t:2},"
    "MM:{c:'查询密码',w:150,t:'-1'},YYSJ:{c:'预约时间',w:150,t:7},GZXX:{c:'故障现象',w:300,cc:2},"
    "BZ:{c:'备注',w:300,cc:2}}}";

// The window with the pop-up painted where it stands on the screen; read back, the pop-up shows
// its content there, below the field it belongs to.
void saveWithPopUp(forms::Window& w, CalendarForm& popUp, const std::string& path, const QRect& fieldBox)
{
    // The pop-up is a window of its own and is missing from this grab, so it is painted in
    // afterwards.
    QPixmap shot = w.widget()->grab();
    QPainter p(&shot);
    // Both positions are on the screen, so their difference is the place of the pop-up inside the
    // picture.
    const QRect at(QPoint(popUp.left() - w.left(), popUp.top() - w.top()), popUp.widget()->size());
    p.drawPixmap(at.topLeft(), popUp.widget()->grab());
    p.end();
    // A failed assertion here returns from this helper and not from the test that called it.
    ASSERT_TRUE(shot.save(QString::fromUtf8(path.c_str()), "PNG"));
    const QImage shown = testsupport::readRendering(path);
    EXPECT_GT(testsupport::darkPixels(shown, at), 100);
    // QRect::bottom() is top + height - 1. For a box at top 10 with height 26 it is 35, so the
    // pop-up may start anywhere from 33 to 64.
    EXPECT_GE(at.top(), fieldBox.bottom() - 2);
    EXPECT_LT(at.top(), fieldBox.bottom() + 30);
}

// A field's value box in the picture of its window.
QRect fieldBoxIn(forms::Window& w, forms::DrawPanel& canvas, int left, int top, int width, int height)
{
    // Field boxes are in canvas coordinates, so the canvas origin within the window is added to
    // match the picture.
    const QPoint at = canvas.widget()->mapTo(w.widget(), QPoint(0, 0));
    return QRect(at.x() + left, at.y() + top, width, height);
}

}  // namespace

TEST(FieldPanelRendering, HeaderWithCalendarAndDropDown)
{
    // A fixed clock keeps the calendar picture the same on every run; it stays set until the last
    // line of the test hands it back.
    platform::setClockForTesting([] { return platform::makeDateTime(2024, 2, 20, 9, 5, 0); });
    forms::Window w("WorkOrderForm", 680, 460, "维修单");
    w.setBackColour(0xF0F0F0);
    auto& canvas = w.add<forms::DrawPanel>("画板1", 8, 8, 640, 300);
    auto& editor = w.add<forms::EditBox>("编辑框1", 0, 0, 100, 22);
    FieldPanel panel;
    panel.attach(canvas, editor, kHeader);
    panel.addField("-", "-", 0);
    panel.addField("收费信息", "-", 0);
    panel.addField("上门费", "SMF", 150);
    // The panel runs this hook when a field's button is clicked, and the hook calls back to open
    // the pop-up. openCalendar(1) works as a toggle: the same call further down closes it.
    panel.addMessageHook(0x201, [&panel] {
        panel.openCalendar(1);
        return 0;
    });
    const char* const values[][2] = {{"DJH", "WX240220001"},     {"RQ", "2024-02-20"},
                                     {"KHXM", "张三"},            {"LXDH", "13800138000"},
                                     {"LXDZ", "北京市海淀区中关村大街27号院3号楼"},
                                     {"PPID", "海尔"},            {"XH", "KFR-35GW/01"},
                                     {"BXLX", "保内"},            {"YGID", "李四"},
                                     {"YYSJ", "2024-02-21 14:30"},
                                     {"GZXX", "开机后不制冷，室外机不启动，有异响，用户要求尽快上门检修处理并更换配件"},
                                     {"SMF", "30.00"}};
    // Fields are found by key, so the table need not follow their order. BZ is left out on purpose
    // for the blank-box check.
    for (const auto& v : values) panel.setFieldText(panel.findField(v[0]), v[1]);
    // The id holds the real value and the text holds the mask, so the picture shows the stars.
    panel.setFieldId(panel.findField("MM"), "8888");
    panel.setFieldText(panel.findField("MM"), "****");
    const int bx = panel.findField("BXLX");
    // A new field already has one blank option; without clearing, the list would start with two.
    panel.clearOptions(bx);
    for (const char* c : {"", "保内", "过保", "待查", "合约"}) panel.addOption(bx, c, "1");
    w.load();
    // Sets the boxes that getFieldOptions returns below, so it has to run before any of them is
    // read.
    panel.arrange(10, 10, 26, 2);
    QApplication::processEvents();
    ASSERT_TRUE(w.savePng(testsupport::renderingPath("common", "fieldpanel")));
    // Read back: a required caption in blue, a read-only value in grey, the others in black; a
    // value box of a field without a value stays blank.
    {
        const QImage shown = testsupport::readRendering(testsupport::renderingPath("common", "fieldpanel"));
        ASSERT_FALSE(shown.isNull());
        const QPoint at = canvas.widget()->mapTo(w.widget(), QPoint(0, 0));
        // Shrinks the box by 2 pixels on each side so that its frame does not count as text:
        // 60,10,100,26 becomes 62,12,96,22 before the canvas offset is added.
        auto box = [&](const char* key) {
            int l = 0, t = 0, bw = 0, bh = 0;
            std::sscanf(panel.getFieldOptions(panel.findField(key)).c_str(), "%d,%d,%d,%d", &l, &t, &bw, &bh);
            return QRect(at.x() + l + 2, at.y() + t + 2, bw - 4, bh - 4);
        };
        // A strip 56 pixels wide that starts 60 to the left of the shrunken box, leaving a gap of
        // 4 before it.
        auto caption = [&](const char* key) {
            const QRect b = box(key);
            return QRect(b.left() - 60, b.top(), 56, b.height());
        };
        EXPECT_GT(testsupport::pixelsNear(shown, caption("RQ"), qRgb(0, 96, 192), 40), 5);
        EXPECT_EQ(0, testsupport::pixelsNear(shown, caption("LXDH"), qRgb(0, 96, 192), 40));
        EXPECT_GT(testsupport::pixelsNear(shown, box("DJH"), qRgb(128, 128, 128), 30), 5);
        EXPECT_EQ(0, testsupport::darkPixels(shown, box("DJH")));
        EXPECT_GT(testsupport::darkPixels(shown, box("KHXM")), 5);
        EXPECT_EQ(0, testsupport::darkPixels(shown, box("BZ")));
    }

    // The calendar under the date field, opened by a click on its button.
    int l = 0, t = 0, bw = 0, bh = 0;
    std::sscanf(panel.getFieldOptions(panel.findField("RQ")).c_str(), "%d,%d,%d,%d", &l, &t, &bw, &bh);
    // 10 pixels past the right edge falls in the 20 pixel button zone of a typed field, so the
    // click opens the pop-up instead of just placing the editor.
    QTest::mouseClick(canvas.widget(), Qt::LeftButton, {}, QPoint(l + bw + 10, t + 5));
    QApplication::processEvents();
    ASSERT_TRUE(panel.isCalendarOpen());
    saveWithPopUp(w, *currentCalendarForm(), testsupport::renderingPath("common", "fieldpanel_calendar"), fieldBoxIn(w, canvas, l, t, bw, bh));
    ASSERT_TRUE(currentCalendarForm()->savePng(testsupport::renderingPath("common", "calendar")));
    // Closes the calendar before the next click; left open, the toggle in the hook would not open
    // the drop-down afresh.
    panel.openCalendar(1);

    std::sscanf(panel.getFieldOptions(bx).c_str(), "%d,%d,%d,%d", &l, &t, &bw, &bh);
    QTest::mouseClick(canvas.widget(), Qt::LeftButton, {}, QPoint(l + bw + 10, t + 5));
    QApplication::processEvents();
    ASSERT_TRUE(panel.isCalendarOpen());
    saveWithPopUp(w, *currentCalendarForm(), testsupport::renderingPath("common", "fieldpanel_dropdown"), fieldBoxIn(w, canvas, l, t, bw, bh));
    panel.openCalendar(1);
    QApplication::processEvents();
    platform::setClockForTesting(nullptr);
}

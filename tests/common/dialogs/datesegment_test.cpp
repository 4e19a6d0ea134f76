/*
 * Types keys into a date box whose key-down handler calls selectDateTimeSegment, then checks the
 * text and the selection. The box needs its window loaded and the focus set before a key can reach
 * it, which SetUp does.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "common/dialogs/datesegment.h"
#include "platform/forms/controls.h"
#include "platform/forms/keys.h"
#include "platform/forms/window.h"
#include "support/operatorinput.h"

namespace {

// A date box whose key-down handler returns selectDateTimeSegment, as the windows bind it.
class DateBox : public ::testing::Test {
protected:
    forms::Window form{"W", 300, 100};
    forms::EditBox& box = form.add<forms::EditBox>("日期编辑框", 10, 10, 160, 22);
    void SetUp() override
    {
        box.on(forms::ev::KeyDown,
               [this](const forms::Event& e) { return selectDateTimeSegment(box, e.a) ? 1 : 0; });
        form.load();
        box.setFocus();
    }
    // The key as the operator types it; its text follows from the key.
    void key(int virtualKey, const QString& = QString())
    {
        testsupport::key(box.widget(), static_cast<Qt::Key>(forms::qtKeyOf(virtualKey)));
    }
};

}  // namespace

TEST_F(DateBox, DigitsOvertypeAndStepOverSeparators)
{
    box.setText("2019-06-18");
    // The caret stands before the first "-". The 1 skips it and replaces the 0 of 06, giving 16;
    // the next key replaces the 6.
    box.setSelStart(4);
    key('1', QStringLiteral("1"));
    EXPECT_EQ("2019-16-18", box.text());
    key('0', QStringLiteral("0"));
    EXPECT_EQ("2019-10-18", box.text());
    key('2', QStringLiteral("2"));  // steps over the second "-"
    EXPECT_EQ("2019-10-28", box.text());
}

TEST_F(DateBox, EndOfTextSwallowsTheKey)
{
    box.setText("2019-06-18");
    // Position 10 is the end of the ten characters, so no digit is left to replace.
    box.setSelStart(10);
    key('5', QStringLiteral("5"));
    EXPECT_EQ("2019-06-18", box.text());
}

TEST_F(DateBox, DeletingKeysNeverChangeTheBoxAndArrowsMove)
{
    box.setText("2019-06-18 14:05");
    box.setSelection(2, 5);
    key(forms::vk::Back);
    key(forms::vk::Delete);
    key(forms::vk::Minus, QStringLiteral("-"));
    EXPECT_EQ("2019-06-18 14:05", box.text());
    EXPECT_EQ(1, box.selLength());
    // Position 13 is before the colon. Right moves on to 14, where the 9 replaces the 0 of 05.
    box.setSelStart(13);
    key(forms::vk::Right);
    EXPECT_EQ(14, box.selStart() + box.selLength());
    key('9', QStringLiteral("9"));
    EXPECT_EQ("2019-06-18 14:95", box.text());
}

// Text reaches a box by keys, an input method, a paste by keys or from the context menu, the
// middle button or a drop. Every way is held alike: what GBK cannot hold is refused at once, naming
// the box; of a text the box's column cannot hold, what fits goes in and the rest is refused by the
// box's caption, so that the operator corrects it there; what fits goes in whole, however long.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"
#include "platform/forms/window.h"
#include "support/contextpaste.h"

using namespace forms;

namespace {

// The box the text goes into: the line box itself, a multi-line box's viewport for the mouse.
QWidget* mouseTarget(QWidget* box)
{
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    return plain ? plain->viewport() : box;
}

QString textOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

void pasteByKeys(QWidget* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void pasteFromMenu(QWidget* box, const QString& text) { ASSERT_TRUE(testsupport::pasteFromContextMenu(box, text)); }

void dropOnto(QWidget* box, const QString& text)
{
    QMimeData data;
    data.setText(text);
    QWidget* target = mouseTarget(box);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

struct Way {
    const char* name;
    std::function<void(QWidget*, const QString&)> put;
};

std::vector<Way> ways()
{
    std::vector<Way> all = {{"keys", pasteByKeys}, {"context menu", pasteFromMenu}, {"drop", dropOnto}};
    // The middle button pastes the selection where the platform keeps one (X11).
    if (QGuiApplication::clipboard()->supportsSelection())
        all.push_back({"middle button", [](QWidget* box, const QString& text) {
                           QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
                           QTest::mouseClick(mouseTarget(box), Qt::MiddleButton, {}, QPoint(5, 5));
                       }});
    return all;
}

class PasteWays : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        box = &window.add<EditBox>("编辑框备注", 0, 0, 300, GetParam() ? 80 : 22, GetParam());
        window.load();
        window.widget()->show();
        // Held to a column of 20 bytes, as a window holds a box to where its text is stored.
        box->widget()->setProperty(kStoredWidth, 20);
        box->widget()->setProperty(kFieldCaption, QStringLiteral("备注"));
        box->widget()->setFocus();
        platform::clearShownMessages();
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        platform::clearShownMessages();
    }
    std::string told()
    {
        forms::pumpEvents();
        std::string all;
        for (const auto& m : platform::shownMessages()) all += m.text + "\n";
        platform::clearShownMessages();
        return all;
    }
    Window window{"W", 400, 200};
    EditBox* box = nullptr;
};

TEST_P(PasteWays, TooLongOrOutsideGbkIsRefusedByTheBoxsCaption)
{
    QWidget* widget = box->widget();
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        box->setText("王先生");
        told();
        way.put(widget, QStringLiteral("12345678901234567890"));
        EXPECT_EQ(20, fromQ(textOf(widget)).size()) << textOf(widget).toStdString();
        EXPECT_TRUE(textOf(widget).contains(QStringLiteral("王先生"))) << textOf(widget).toStdString();
        EXPECT_TRUE(textOf(widget).contains(QStringLiteral("12345678901234"))) << textOf(widget).toStdString();
        EXPECT_EQ("备注：过长（最多20字节，汉字占2字节；现有26字节），只放入了前14个字符\n", told());
        // Full, the box takes no more of it.
        way.put(widget, QStringLiteral("12"));
        EXPECT_EQ(20, fromQ(textOf(widget)).size());
        EXPECT_EQ("备注：过长（最多20字节，汉字占2字节；现有22字节）\n", told());

        box->setText("王先生");
        way.put(widget, QString::fromUtf8(u8"好😀"));
        EXPECT_EQ(QStringLiteral("王先生"), textOf(widget));
        EXPECT_EQ("备注未被接受：含有无法保存的字符 U+1F600（如表情符号、生僻字或韩文）\n", told());

        // What fits goes in by the same way.
        way.put(widget, QStringLiteral("0571"));
        EXPECT_TRUE(textOf(widget).contains(QStringLiteral("0571"))) << textOf(widget).toStdString();
        EXPECT_EQ("", told());
    }
}

// A name an input method commits at once, wider than the column: what fits is committed.
TEST_P(PasteWays, AnInputMethodsTooLongCommitLeavesWhatFitsInTheBox)
{
    QWidget* widget = box->widget();
    box->setText("");
    QInputMethodEvent commit;
    commit.setCommitString(QString(12, QChar(0x534E)));  // 12 x 华, 24 bytes
    QApplication::sendEvent(widget, &commit);
    EXPECT_EQ(QString(10, QChar(0x534E)), textOf(widget));
    EXPECT_EQ("备注：过长（最多20字节，汉字占2字节；现有24字节），只放入了前10个字符\n", told());
}

// Without a column's width a box keeps all it is given: no limit of the toolkit's cuts it.
TEST_P(PasteWays, ABoxWithoutAWidthKeepsLongTextWhole)
{
    QWidget* widget = box->widget();
    widget->setProperty(kStoredWidth, QVariant());
    for (const int length : {40000, 120000}) {
        SCOPED_TRACE(length);
        const std::string text(static_cast<std::size_t>(length), 'a');
        box->setText(text);
        EXPECT_EQ(text.size(), box->text().size());
        box->setText("");
        for (const Way& way : ways()) {
            SCOPED_TRACE(way.name);
            box->setText("");
            way.put(widget, QString::fromStdString(text));
            EXPECT_EQ(text.size(), box->text().size());
        }
        EXPECT_EQ("", told());
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, PasteWays, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "MultiLine" : "SingleLine"; });

}  // namespace

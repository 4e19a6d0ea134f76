#pragma once
// A category window on its own copy of the blank database: a TreeBox and a ComboBox in a loaded
// window, and a second connection to the file that reads what the program stored.
#include "data/tables/freshdb.h"
#include "forms/qtapp.h"
#include "support/operatorinput.h"

#include "data/generictables.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

#include <QApplication>
#include <QLineEdit>

#include <string>
#include <vector>

class CategoryWindowTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        window.load();
        QApplication::setActiveWindow(window.widget());
    }
    void TearDown() override
    {
        window.close();
        FreshDbTest::TearDown();
    }

    // Caption@depth of every item in display order.
    std::vector<std::string> shown() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < tree.count(); ++i) out.push_back(tree.itemCaption(i) + "@" + std::to_string(tree.itemDepth(i)));
        return out;
    }
    int indexOf(const std::string& caption) const
    {
        for (int i = 0; i < tree.count(); ++i)
            if (tree.itemCaption(i) == caption) return i;
        return -1;
    }

    // Types the text key by key through the window system and presses Return.
    static void type(QWidget* target, const QString& text)
    {
        for (QChar c : text) QTest::sendKeyEvent(QTest::Click, testsupport::windowOf(target), Qt::Key_unknown, QString(c), Qt::NoModifier);
        testsupport::key(target, Qt::Key_Return);
    }

    forms::Window window{"GoodsListForm", 420, 480, "配件资料"};
    forms::TreeBox& tree = window.add<forms::TreeBox>("树型框1", 8, 8, 260, 420);
    forms::ComboBox& combo = window.add<forms::ComboBox>("组合框_类别", 276, 8, 130, 24);
};

using Shown = std::vector<std::string>;

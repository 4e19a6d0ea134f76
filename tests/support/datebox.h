#pragma once
// A date put over a text box that holds one, as an operator puts it: a click into the box, then
// eight digits or more typed over its date from the first digit (the box steps over its dashes),
// anything else pasted over it; fewer digits typed would only go over the date's first ones.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest/QTest>

#include <string>

#include "support/operatorinput.h"

namespace testsupport {

inline void putDate(QWidget* box, const std::string& text)
{
    click(box);
    if (text.size() >= 8 && text.find_first_not_of("0123456789") == std::string::npos) {
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClicks(box, QString::fromLatin1(text.c_str()));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.c_str()));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace testsupport

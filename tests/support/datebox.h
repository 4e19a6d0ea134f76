#pragma once
// A date put over a text box that holds one, as an operator puts it: a click into the box, then
// eight digits or more typed over its date from the first digit (the box steps over its dashes),
// anything else pasted over it; fewer digits typed would only go over the date's first ones.
// And the one table of typed dates that every date box of the program is held to.
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "platform/forms/qtbridge.h"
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

// Keys as X sends them for the text (GBK): a colon is the Shift key held around Shift+colon; a
// character of no key on the keyboard (年, ：) comes as a key of its own carrying that character.
inline void typeKeys(QWidget* box, const std::string& text)
{
    for (const QChar c : forms::toQ(text)) {
        if (c == QLatin1Char(':')) {
            QTest::keyPress(box, Qt::Key_Shift);
            QTest::keyClick(box, ':', Qt::ShiftModifier);
            QTest::keyRelease(box, Qt::Key_Shift, Qt::ShiftModifier);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// What an operator types into a date box, the ways people write a date and a time, and what the
// box then holds. Typed from the caret at its first digit, a date alone goes over the date only
// and the time the box showed stays; over the whole text selected it stands alone, at 00:00.
struct TypedDateCase {
    const char* typed;
    const char* dateTime;  // in a date-and-time box; "" refused
    const char* date;      // in a date box (of days: a time typed is dropped); "" refused
};
inline const std::vector<TypedDateCase>& typedDateCases()
{
    static const std::vector<TypedDateCase> cases = {
        {"2026-12-16 15:30", "2026-12-16 15:30", "2026-12-16"},
        {"2026/12/16 15:30", "2026-12-16 15:30", "2026-12-16"},
        {"2026/1/6 9:05", "2026-01-06 09:05", "2026-01-06"},
        {"202612161530", "2026-12-16 15:30", "2026-12-16"},
        {"2026-12-16", "2026-12-16 00:00", "2026-12-16"},
        {"2026/1/6", "2026-01-06 00:00", "2026-01-06"},
        {"20261216", "2026-12-16 00:00", "2026-12-16"},
        // The written form, whole (wider than the date it stores) and of the day alone.
        {"2026年12月19日9时30分", "2026-12-19 09:30", "2026-12-19"},
        {"2026年1月6日", "2026-01-06 00:00", "2026-01-06"},
        // A time after the date as people write it, read by the time boxes' rules.
        {"2026-12-20 930", "2026-12-20 09:30", "2026-12-20"},
        {"2026-12-20 0930", "2026-12-20 09:30", "2026-12-20"},
        {"2026/12/20 930", "2026-12-20 09:30", "2026-12-20"},
        {"20261220 930", "2026-12-20 09:30", "2026-12-20"},
        {"2026-12-20 9时30分", "2026-12-20 09:30", "2026-12-20"},
        {"2026-13-45", "", ""},
        {"2026-02-30", "", ""},
        {"abc", "", ""},
        {"2026", "", ""},
    };
    return cases;
}

// The box held a date and time of 2024-02-29 10:00 (a date box 2024-02-29) before the typing.
inline const char* const typedDateHeld = "2024-02-29 10:00";

// What the box holds after the case was typed (over all of it, else from its first digit) and
// the box left: "" when the typing is refused.
inline std::string typedDateResult(const TypedDateCase& c, bool dateTime, bool overAll)
{
    const std::string stored = dateTime ? c.dateTime : c.date;
    const std::string typed = c.typed;
    const bool timeTyped = typed.find(' ') != std::string::npos || typed.find("时") != std::string::npos ||
                           (typed.size() == 12 && typed.find_first_not_of("0123456789") == std::string::npos);
    if (stored.empty() || !dateTime || overAll || timeTyped) return stored;
    return stored.substr(0, 10) + std::string(typedDateHeld).substr(10);
}

// The ways people write a time of day, and what a time-of-day box (hh:mm) then holds: "" refused.
struct TypedTimeCase {
    const char* typed;
    const char* stored;
};
inline const std::vector<TypedTimeCase>& typedTimeCases()
{
    static const std::vector<TypedTimeCase> cases = {
        {"9:15", "09:15"}, {"09:15", "09:15"}, {"915", "09:15"}, {"0915", "09:15"}, {"9时15分", "09:15"},
        {"17时45分", "17:45"}, {"2545", ""}, {"25:61", ""}, {"9:5x", ""}, {"abc", ""},
    };
    return cases;
}

}  // namespace testsupport

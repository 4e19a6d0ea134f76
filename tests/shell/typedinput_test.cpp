// What no column can hold is refused in every window and page the program opens by name (a window
// registered later is covered too): a character GBK has no form for, typed, committed by an input
// method or pasted into any edit box; a number that is no plain finite decimal, or has more
// decimals than its column shows, put into any numeric grid cell; a day the calendar does not
// have, or a year out of range, typed over any date box or into any date field of a field panel
// (plain text there too). The box keeps what it held and the operator is told.
#include "windowwalk.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/fieldpanel/panelvalues.h"
#include "data/storedvalueguard.h"
#include "common/modules/windowinputs.h"
#include "data/dbconnection.h"
#include "documents/opendocument.h"
#include "finance/openingbalance.h"
#include "platform/forms/app.h"
#include "platform/forms/bars.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "shell/modulewindows.h"
#include "support/contextpaste.h"
#include "support/datebox.h"
#include "support/screenfit.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace typedinputtest {

struct Tally {
    std::set<std::string> faults;
    int editBoxes = 0;
    int numberCells = 0;
    int dateBoxes = 0;
    std::set<std::string> dateTextBoxes;  // "window box" of the text boxes read as dates
    std::set<std::string> dateCells;      // "window grid caption" of the date columns
    std::set<std::string> panelDates;  // "window caption(key)"
    // Each numeric column's caption with the rules it was met with ("2± window grid column 3").
    std::map<std::string, std::set<std::string>> numberRules;
    std::set<std::string> storedTexts;  // "window box: table.column"
    // What each check has met in the window open now: a page shown again is not checked twice.
    std::map<std::string, std::set<const void*>> met;
    std::set<std::string> pagesShown;  // "window page control: page"
};

bool firstMeeting(Tally& tally, const char* check, const void* what) { return tally.met[check].insert(what).second; }

bool messageShown(const std::string& part)
{
    forms::pumpEvents();
    for (const auto& m : platform::shownMessages())
        if (m.text.find(part) != std::string::npos) return true;
    return false;
}

// Each way a character reaches a box: a key's text, an input method's commit, a paste by keys or
// from the context menu.
void sendOutsideGbk(QWidget* box, int way, const QString& text)
{
    if (way == 3) {
        testsupport::pasteFromContextMenu(box, text);
        return;
    }
    if (way == 0) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &key);
    } else if (way == 1) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
    } else {
        QGuiApplication::clipboard()->setText(text);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(box, &paste);
    }
}

template <class Box>
void checkBoxes(const forms::Window& window, const std::string& where, Tally& tally)
{
    static const QString samples[] = {QString::fromUtf8("王先生😀"), QString::fromUtf8("𠀀"), QString::fromUtf8("한국"),
                                      QString::fromUtf8("好😀")};
    for (Box* box : window.widget()->template findChildren<Box*>()) {
        // A rich remark keeps such text (its RTF writes it as escapes).
        if (box->property(forms::kKeepsAnyText).toBool() || !box->isVisibleTo(window.widget()) || !box->isEnabled() ||
            box->isReadOnly() || !firstMeeting(tally, "outside GBK", box))
            continue;
        ++tally.editBoxes;
        const std::string name = forms::fromQ(box->objectName());
        for (int way = 0; way < 4; ++way) {
            const QString& sample = samples[way];
            QString before;
            if constexpr (std::is_same_v<Box, QLineEdit>) before = box->text();
            else before = box->toPlainText();
            platform::clearShownMessages();
            sendOutsideGbk(box, way, sample);
            QString after;
            if constexpr (std::is_same_v<Box, QLineEdit>) after = box->text();
            else after = box->toPlainText();
            if (after != before) tally.faults.insert(where + " " + name + ": took " + forms::fromQ(sample));
            if (!messageShown("含有无法保存的字符 U+")) tally.faults.insert(where + " " + name + ": no message, way " + std::to_string(way));
            // A box that says where its text is kept is named by the refusal.
            const std::string caption = forms::fromQ(box->property(forms::kFieldCaption).toString());
            if (!caption.empty() && !messageShown(caption + "未被接受"))
                tally.faults.insert(where + " " + name + ": the refusal does not name " + caption);
        }
    }
}

// The number cases every numeric cell meets, with what its column's rule makes of each: what no
// column holds is refused; separators and full-width digits read as the number; a fraction of a
// cent is refused where the column keeps two decimals or fewer; -0 is 0; -3 only where the column
// takes a number below 0.
struct NumberCase {
    const char* typed;
    const char* taken;  // the cell's text when taken; nullptr when refused
};
std::vector<NumberCase> numberCases(int decimals, bool negative)
{
    const bool cents = decimals < 0 || decimals >= 3;
    return {{"1e308", nullptr},
            {"inf", nullptr},
            {"99999999999999.99", nullptr},
            {"1,000", "1000"},
            {"１２３", "123"},
            {"80.125", cents ? "80.125" : nullptr},
            {"-0", "0"},
            {"-3", negative ? "-3" : nullptr},
            {"12abc", nullptr}};
}

// The window's name without the kind of document or item it was opened for.
std::string withoutKind(const std::string& where)
{
    return where.substr(0, where.find_last_not_of("0123456789") + 1);
}

// Figure columns every row the window makes shows only (the rows added here are not the window's).
const std::set<std::string>& shownOnly()
{
    static const std::set<std::string> columns = {
        "ComplaintForm 表格处罚 提成", "ComplaintForm 表格处罚 其它提成", "PaymentDocumentForm 高级表格1 未结算金额",
        "StocktakingForm 高级表格1 单价", "StocktakingForm 高级表格1 库存数量", "StocktakingForm 高级表格1 盈亏数量",
    };
    return columns;
}

void checkNumberCells(forms::Window& window, const std::string& where, Tally& tally)
{
    for (QTableView* view : window.widget()->findChildren<QTableView*>()) {
        auto* grid = dynamic_cast<forms::EGrid*>(window.find(forms::fromQ(view->objectName())));
        if (!grid || !grid->editable() || !view->isVisibleTo(window.widget()) || !firstMeeting(tally, "numbers", grid))
            continue;
        for (int c = 0; c < grid->colCount(); ++c) {
            const int kind = grid->columnKind(c);
            if (grid->rowCount() < 2) grid->setRowCount(2);
            if (grid->cellReadOnly(1, c)) continue;
            if (kind != forms::column::Number && kind != forms::column::Money) {
                // A column whose caption names money or a quantity takes no text that is no number.
                const std::string caption = grid->cellText(0, c);
                for (const char* figure : {"金额", "单价", "数量", "服务费", "提成", "价格", "成本", "处罚"}) {
                    if (caption.find(figure) == std::string::npos || shownOnly().count(withoutKind(where) + " " + grid->name() + " " + caption))
                        continue;
                    grid->setCellText(1, c, "7");
                    view->model()->setData(view->model()->index(0, c), QStringLiteral("12abc"), Qt::EditRole);
                    if (grid->cellText(1, c) == "12abc")
                        tally.faults.insert(where + " " + grid->name() + " column " + std::to_string(c) + " " + caption +
                                            ": took 12abc");
                    grid->setCellText(1, c, std::string());
                    break;
                }
                continue;
            }
            ++tally.numberCells;
            const std::string place = where + " " + grid->name() + " column " + std::to_string(c);
            const int decimals = grid->columnDecimals(c);
            const bool negative = grid->columnTakesNegative(c);
            // The same caption means the same figure: one rule for it in every window. A stock
            // adjustment's lines carry the sign of the change: their figures mean another thing.
            std::string caption = grid->cellText(0, c);
            if (where == "GenericDocumentForm6") caption += "（调整）";
            if (!caption.empty()) tally.numberRules[caption].insert(std::to_string(decimals) + (negative ? "±" : "+") + " " + place);
            for (const NumberCase& n : numberCases(decimals, negative)) {
                // Each case over a cell holding 7, so that a taken text shows.
                grid->setCellText(1, c, "7");
                platform::clearShownMessages();
                view->model()->setData(view->model()->index(0, c), forms::toQ(n.typed), Qt::EditRole);
                const std::string after = grid->cellText(1, c);
                // A taken number is kept in its plain form, unless the window works the cell out
                // again from the row (an amount from a row without quantity is 0).
                if (n.taken && (messageShown("第1行 ") || (after == n.typed && after != n.taken)))
                    tally.faults.insert(place + ": " + n.typed + " gave " + after);
                if (!n.taken && after != "7") tally.faults.insert(place + ": took " + n.typed);
                if (!n.taken && !messageShown("第1行 ")) tally.faults.insert(place + ": no message for " + n.typed);
            }
            grid->setCellText(1, c, std::string());
        }
    }
}

// Typed over the whole date and taken as the focus leaves the box (Enter could also press the
// window's default button).
void checkDateBoxes(forms::Window& window, const std::string& where, Tally& tally)
{
    for (QDateEdit* box : window.widget()->findChildren<QDateEdit*>()) {
        if (!box->isVisibleTo(window.widget()) || !box->isEnabled() || box->isReadOnly() || !firstMeeting(tally, "dates", box))
            continue;
        ++tally.dateBoxes;
        const QDate before = box->date();
        const std::string place = where + " " + forms::fromQ(box->objectName());
        for (const char* typed : {"2026-02-30", "1899-12-31", "9999-12-31", "2026-13-01", "20261301", "0000-00-00"}) {
            platform::clearShownMessages();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromLatin1(typed));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &out);
            if (box->date() != before) tally.faults.insert(place + ": took " + typed);
            // Digits typed together go over the date's digits: the refusal names the date they made.
            std::string shown = typed;
            if (shown.find('-') == std::string::npos) shown = shown.substr(0, 4) + "-" + shown.substr(4, 2) + "-" + shown.substr(6);
            if (!messageShown("（" + shown + "），未修改")) tally.faults.insert(place + ": no message for " + typed);
        }
        // The date forms of the one table of typed dates, over the whole date and from its start.
        for (const testsupport::TypedDateCase& c : testsupport::typedDateCases()) {
            // Letters never enter a date picker: nothing is typed, nothing to refuse.
            if (!c.date || std::string(c.typed) == "abc") continue;
            for (const bool overAll : {true, false}) {
                const std::string how = place + ": " + (overAll ? "over all " : "from the start ") + c.typed;
                box->setDate(QDate(2024, 2, 29));
                QTest::keyClick(box, overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
                testsupport::typeKeys(box, c.typed);
                platform::clearShownMessages();
                QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(box, &out);
                forms::pumpEvents();
                const std::string held = forms::fromQ(box->date().toString(QStringLiteral("yyyy-MM-dd")));
                const std::string want = *c.date ? c.date : "2024-02-29";
                if (held != want) tally.faults.insert(how + " held as " + held + ", not " + want);
                if (platform::shownMessages().size() != (*c.date ? 0u : 1u))
                    tally.faults.insert(how + " told " + std::to_string(platform::shownMessages().size()) + " times");
            }
        }
    }
}

// What a hostile operator puts into a date: impossible days and months, years out of range, the
// empty date and partial dates, each whole (the reason that refuses it is the date reader's).
const char* const kBadDates[] = {"20261301", "2026-02-30", "2026-13-01", "0000-00-00", "9999-12-31", "2026", "202612"};

bool isEmptyDateText(const std::string& text) { return text.empty() || text.rfind("0000-00-00", 0) == 0; }

// The one table of typed dates, by keys as X sends them, over the whole date selected and from its
// first digit: each case is held as typed or refused, once, naming the box, which keeps its date.
// open(overAll) gives the box ready for the keys, holding testsupport::typedDateHeld.
void checkTypedDates(const std::string& place, const std::string& caption, bool dateTime, Tally& tally,
                     const std::function<QWidget*(bool)>& open, const std::function<void()>& leave,
                     const std::function<std::string()>& held)
{
    const std::string before = std::string(testsupport::typedDateHeld).substr(0, dateTime ? 16 : 10);
    for (const testsupport::TypedDateCase& c : testsupport::typedDateCases()) {
        if (!dateTime && !c.date) continue;
        for (const bool overAll : {true, false}) {
            const std::string how = std::string(overAll ? "over all " : "from the caret ") + c.typed;
            QWidget* box = open(overAll);
            if (!box) {
                tally.faults.insert(place + ": cannot be typed into");
                return;
            }
            testsupport::typeKeys(box, c.typed);
            platform::clearShownMessages();
            leave();
            const std::string want = testsupport::typedDateResult(c, dateTime, overAll);
            const auto& shown = platform::shownMessages();
            if (!want.empty()) {
                if (held() != want || !shown.empty())
                    tally.faults.insert(place + ": " + how + " held as " + held() + ", not " + want +
                                        (shown.empty() ? std::string() : ", told " + shown[0].text));
                continue;
            }
            if (held() != before) tally.faults.insert(place + ": " + how + " took " + held());
            // A list's range names its box in its own words (【接机日期】的开始日期不是有效日期).
            if (shown.size() != 1 || shown[0].text.find(caption) == std::string::npos ||
                (shown[0].text.find("，未修改") == std::string::npos && shown[0].text.find("不是有效日期") == std::string::npos))
                tally.faults.insert(place + ": " + how + " told " + std::to_string(shown.size()) + " times" +
                                    (shown.empty() ? std::string() : ": " + shown[0].text));
        }
    }
}

// A text box the window reads as a time of day: the one table of typed times, by keys as X sends
// them from the caret at its first digit and over the time selected, is held as hh:mm or refused
// once, naming the box, which keeps its time.
void checkTimeBox(QLineEdit* box, const std::string& place, Tally& tally)
{
    const std::string caption = forms::fromQ(box->property(forms::kFieldCaption).toString());
    auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
        forms::pumpEvents();
    };
    for (const testsupport::TypedTimeCase& c : testsupport::typedTimeCases())
        for (const bool overAll : {true, false}) {
            const std::string how = std::string(overAll ? "over all " : "from the caret ") + c.typed;
            box->setText(QStringLiteral("08:30"));
            leave();
            box->setFocus();
            QTest::keyClick(box, overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
            testsupport::typeKeys(box, c.typed);
            platform::clearShownMessages();
            leave();
            const std::string held = forms::fromQ(box->text());
            const auto& shown = platform::shownMessages();
            if (*c.stored) {
                if (held != c.stored || !shown.empty())
                    tally.faults.insert(place + ": " + how + " held as " + held + ", not " + c.stored +
                                        (shown.empty() ? std::string() : ", told " + shown[0].text));
                continue;
            }
            if (held != "08:30") tally.faults.insert(place + ": " + how + " took " + held);
            if (shown.size() != 1 || shown[0].text.rfind(caption + "：", 0) != 0 || shown[0].text.find("，未修改") == std::string::npos)
                tally.faults.insert(place + ": " + how + " told " + std::to_string(shown.size()) + " times" +
                                    (shown.empty() ? std::string() : ": " + shown[0].text));
        }
}

// Every text box the window reads as a date (found by the kind the form layer gives it): each bad
// date, pasted over it or typed over its digits, is refused as the box is left, naming its caption,
// "…，未修改", and the box keeps its text; the empty date only where the box takes it. A real date
// typed in a form of its own is taken in the stored form.
void checkDateTextBoxes(forms::Window& window, const std::string& where, Tally& tally)
{
    for (QLineEdit* box : window.widget()->findChildren<QLineEdit*>()) {
        const int kind = box->property(forms::kDateKind).toInt();
        if (kind == 0 || !box->isVisibleTo(window.widget()) || !box->isEnabled() || box->isReadOnly() ||
            !firstMeeting(tally, "date texts", box))
            continue;
        const std::string place = where + " " + forms::fromQ(box->objectName());
        tally.dateTextBoxes.insert(place);
        if (kind == forms::EditBox::kTimeOfDayKind) {
            checkTimeBox(box, place, tally);
            continue;
        }
        const std::string caption = forms::fromQ(box->property(forms::kFieldCaption).toString());
        const bool takesNoDate = box->property(forms::kTakesNoDate).toBool();
        auto leave = [&] {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(box, &out);
            forms::pumpEvents();
        };
        const std::string real = kind == 7 ? "2024-02-29 10:00" : "2024-02-29";
        box->setText(forms::toQ(real));
        leave();
        for (const char* typed : kBadDates) {
            const bool empty = std::string(typed) == "0000-00-00" && takesNoDate;
            for (const bool pasted : {true, false}) {
                // Typed by keys from the first digit: the digits go over the date's.
                if (!pasted && std::string(typed).find('-') != std::string::npos) continue;
                platform::clearShownMessages();
                const QString before = box->text();
                if (pasted) {
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(typed));
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                } else {
                    box->setCursorPosition(0);
                    QTest::keyClicks(box, QString::fromLatin1(typed));
                }
                const std::string over = forms::fromQ(box->text());
                leave();
                const std::string how = std::string(pasted ? "pasted " : "typed ") + typed;
                if (empty) {
                    if (!isEmptyDateText(forms::fromQ(box->text())) || !platform::shownMessages().empty())
                        tally.faults.insert(place + ": the empty date " + how + " gave " + forms::fromQ(box->text()));
                    box->setText(forms::toQ(real));
                    leave();
                    continue;
                }
                // Digits that went over the date may make a real one (2026 over 2024-02-29): taken.
                if (!pasted && platform::readTypedDate(over).problem.empty()) continue;
                if (box->text() != before) tally.faults.insert(place + ": took " + how + " as " + forms::fromQ(box->text()));
                const auto& shown = platform::shownMessages();
                if (shown.size() != 1 || shown[0].text.rfind(caption + "：", 0) != 0 ||
                    shown[0].text.find("（" + std::string(pasted ? typed : over.c_str()) + "），未修改") == std::string::npos)
                    tally.faults.insert(place + ": told " + std::to_string(shown.size()) + " times of " + how +
                                        (shown.empty() ? std::string() : ": " + shown[0].text));
            }
        }
        platform::clearShownMessages();
        QGuiApplication::clipboard()->setText(QStringLiteral("2023/3/1"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        leave();
        const std::string want = kind == 7 ? "2023-03-01 00:00" : "2023-03-01";
        if (forms::fromQ(box->text()) != want || !platform::shownMessages().empty())
            tally.faults.insert(place + ": 2023/3/1 kept as " + forms::fromQ(box->text()) + ", not " + want);
        checkTypedDates(place, caption, kind == 7, tally, [&](bool overAll) {
            box->setText(forms::toQ(std::string(testsupport::typedDateHeld).substr(0, kind == 7 ? 16 : 10)));
            leave();
            box->setFocus();
            QTest::keyClick(box, overAll ? Qt::Key_A : Qt::Key_Home, overAll ? Qt::ControlModifier : Qt::NoModifier);
            return box;
        }, leave, [&] { return forms::fromQ(box->text()); });
    }
}

// A text box that shows a date and is not read as one: a box added later without the date reader.
void checkUnreadDates(forms::Window& window, const std::string& where, const std::set<const QWidget*>& panelEditors,
                      Tally& tally)
{
    for (QLineEdit* box : window.widget()->findChildren<QLineEdit*>()) {
        if (box->property(forms::kDateKind).toInt() != 0 || panelEditors.count(box) || !box->isVisibleTo(window.widget()) ||
            !box->isEnabled() || box->isReadOnly() || qobject_cast<QAbstractSpinBox*>(box->parentWidget()) ||
            qobject_cast<QComboBox*>(box->parentWidget()))
            continue;
        const std::string text = forms::fromQ(box->text());
        platform::DateTime value = 0;
        if (text.rfind("0000-00-00", 0) == 0 || (text.size() >= 8 && platform::parseDateTime(text, value)))
            tally.faults.insert(where + " " + forms::fromQ(box->objectName()) + ": shows the date " + text +
                                " but is not read as one");
    }
}

// Every date column of the window's editable grids: each bad date typed into a cell is refused
// naming 第1行 and the column's caption, and the cell keeps what it held.
void checkDateCells(forms::Window& window, const std::string& where, Tally& tally)
{
    for (QTableView* view : window.widget()->findChildren<QTableView*>()) {
        auto* grid = dynamic_cast<forms::EGrid*>(window.find(forms::fromQ(view->objectName())));
        if (!grid || !grid->editable() || !view->isVisibleTo(window.widget()) || !firstMeeting(tally, "date cells", grid))
            continue;
        for (int c = 0; c < grid->colCount(); ++c) {
            const bool withTime = grid->columnKind(c) == forms::column::DateTime;
            if (grid->columnKind(c) != forms::column::Date && !withTime) continue;
            if (grid->rowCount() < 2) grid->setRowCount(2);
            if (grid->cellReadOnly(1, c)) continue;
            const std::string caption = grid->cellText(0, c);
            const std::string place = where + " " + grid->name() + " " + caption;
            tally.dateCells.insert(place);
            for (const char* typed : kBadDates) {
                grid->setCellText(1, c, "2024-02-29 10:00");
                platform::clearShownMessages();
                view->model()->setData(view->model()->index(0, c), QString::fromLatin1(typed), Qt::EditRole);
                if (grid->cellText(1, c) != "2024-02-29 10:00") tally.faults.insert(place + ": took " + typed);
                if (!messageShown("第1行 " + caption + "：") || !messageShown("（" + std::string(typed) + "），未修改"))
                    tally.faults.insert(place + ": no message naming 第1行 " + caption + " for " + typed);
            }
            view->model()->setData(view->model()->index(0, c), QStringLiteral("2023/3/1 9:05"), Qt::EditRole);
            // Kept in the column's form, as the date box of its kind keeps it.
            const std::string want = withTime ? "2023-03-01 09:05" : "2023-03-01";
            if (grid->cellText(1, c) != want) tally.faults.insert(place + ": 2023/3/1 9:05 kept as " + grid->cellText(1, c));
            grid->setCellText(1, c, std::string());
        }
    }
}

// Opens field i with a click in its box and puts the text over what its editor shows, as an input
// method commits it (the keys of a date field go over its digits one by one, each window its own way).
// Opens field i with a click in its box; its editor, or null when it did not open.
QLineEdit* clickOpen(FieldPanel& panel, int i)
{
    int left = 0, top = 0, width = 0, height = 0;
    if (std::sscanf(panel.getFieldOptions(i).c_str(), "%d,%d,%d,%d", &left, &top, &width, &height) != 4) return nullptr;
    QWidget* canvas = panel.canvas()->widget();
    const QPoint at(left + width / 2, top + height / 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    forms::pumpEvents();
    auto* editor = panel.editor() ? qobject_cast<QLineEdit*>(panel.editor()->widget()) : nullptr;
    return panel.getCurrentField() == i && editor && editor->isEnabled() ? editor : nullptr;
}

bool putIntoField(FieldPanel& panel, int i, const std::string& text)
{
    QLineEdit* editor = clickOpen(panel, i);
    if (!editor) return false;
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8(text.c_str()), -editor->cursorPosition(), static_cast<int>(editor->text().size()));
    QCoreApplication::sendEvent(editor, &commit);
    return forms::fromQ(editor->text()) == text;
}

// Every date field of the window's field panels: a day the calendar does not have, a year out of
// range and plain text are refused as the mouse leaves the panel, told once, and the field keeps
// its date; a real date is taken.
void checkPanelDates(forms::Window& window, const std::string& where, Tally& tally)
{
    std::set<FieldPanel*> seen;
    for (QWidget* widget : window.widget()->findChildren<QWidget*>()) {
        auto* canvas = dynamic_cast<forms::DrawPanel*>(window.find(forms::fromQ(widget->objectName())));
        FieldPanel* panel = canvas && canvas->widget() == widget ? FieldPanel::listeningTo(canvas) : nullptr;
        if (!panel || !seen.insert(panel).second || !widget->isVisibleTo(window.widget()) ||
            !firstMeeting(tally, "panel dates", panel))
            continue;
        for (int i = 1; i <= panel->getFieldCount(); ++i) {
            const std::string type = panel->getFieldType(i);
            if ((type != "6" && type != "7") || panel->getFieldP(i) != 0 || panel->getFieldOptions(i).empty()) continue;
            const std::string place = where + " " + panel->getFieldCaption(i) + "(" + panel->getFieldKey(i) + ")";
            tally.panelDates.insert(place);
            // An empty field reads as the empty date once its editor has been left.
            auto empty = [](const std::string& t) { return t.empty() || t.rfind("0000-00-00", 0) == 0; };
            const std::string before = panel->getFieldText(i);
            auto leave = [&] {
                platform::clearShownMessages();
                QEvent out(QEvent::Leave);
                QCoreApplication::sendEvent(panel->canvas()->widget(), &out);
                forms::pumpEvents();
            };
            for (const char* typed : {"2026-02-30", "1899-12-31", "9999-12-31", "tomorrow", "20261301", "2026-13-01", "2026", "202612"}) {
                if (!putIntoField(*panel, i, typed)) {
                    tally.faults.insert(place + ": cannot be typed into");
                    break;
                }
                leave();
                const std::string after = panel->getFieldText(i);
                if (after != before && !(empty(after) && empty(before))) tally.faults.insert(place + ": took " + typed + " as " + after);
                const auto& shown = platform::shownMessages();
                if (shown.size() != 1 || (shown[0].text.find(std::string("（") + typed + "），未修改") == std::string::npos &&
                                          shown[0].text.find("不是有效日期") == std::string::npos))
                    tally.faults.insert(place + ": told " + std::to_string(shown.size()) + " times of " + typed);
            }
            const std::string real = type == "6" ? "2024-02-29" : "2024-02-29 10:00";
            if (!putIntoField(*panel, i, real)) continue;
            leave();
            if (panel->getFieldText(i) != real || !platform::shownMessages().empty())
                tally.faults.insert(place + ": refused the real date " + real);
            // Kept as yyyy-mm-dd whatever form was typed; a date and time keeps its time.
            auto keptAs = [&](const char* how, const std::string& want) {
                const std::string after = panel->getFieldText(i);
                if (after != want || !platform::shownMessages().empty())
                    tally.faults.insert(place + ": " + how + " kept as " + after + ", not " + want);
            };
            const std::string kept = type == "6" ? "2023-03-01" : "2023-03-01 10:00";
            if (putIntoField(*panel, i, "2023/3/1" + std::string(type == "6" ? "" : " 10:00"))) {
                leave();
                keptAs("2023/3/1", kept);
            }
            // The field opens on its date, the caret at its first digit: digits typed after the
            // click go over it.
            if (QLineEdit* editor = clickOpen(*panel, i)) {
                QTest::keyClicks(editor, QStringLiteral("20220815"));
                leave();
                keptAs("20220815 typed after a click", type == "6" ? "2022-08-15" : "2022-08-15 10:00");
            }
            const bool dateTime = type == "7";
            checkTypedDates(place, panel->getFieldCaption(i), dateTime, tally, [&](bool overAll) -> QWidget* {
                const std::string held = std::string(testsupport::typedDateHeld).substr(0, dateTime ? 16 : 10);
                if (!putIntoField(*panel, i, held)) return nullptr;
                leave();
                QLineEdit* editor = clickOpen(*panel, i);
                if (editor && overAll) QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                return editor;
            }, leave, [&] { return panel->getFieldText(i); });
        }
    }
}

// The editable text boxes and field panels not held to a text column, by window (a document window
// without its kind) and box or canvas; every other one says which column holds its text, so that a
// box added later without either fails here.
const std::set<std::string>& notStored()
{
    static const std::set<std::string> names = {
        // What a list, a report or a picker searches for; a report's conditions.
        "ApplianceCatalogueForm 编辑框1", "BatchAuditForm 编辑框1", "CallLogForm 编辑框3",
        "DocumentQueryForm 编辑框_单号", "DocumentQueryForm 编辑框_备注", "FollowUpListForm 保修组合框",
        "FollowUpListForm 品牌编辑框", "FollowUpListForm 型号编辑框", "FollowUpListForm 客户名称编辑框",
        "FollowUpListForm 手机编辑框", "FollowUpListForm 机号编辑框", "FollowUpListForm 电话编辑框",
        "FollowUpListForm 类别组合框", "FollowUpListForm 维修单号编辑框", "FollowUpListForm 维修员组合框",
        "FollowUpListForm 联系人编辑框", "FreightListForm 编辑框货运备注", "FreightListForm 编辑框车牌号码",
        "FreightListForm 编辑框运单号", "GoodsListForm 编辑框_搜索", "ManufacturerListForm 编辑框查找",
        "MissingPartsForm 名称编辑框", "MissingPartsForm 型号编辑框", "MissingPartsForm 编号编辑框",
        "MissingPartsForm 编号编辑框1", "OpeningBalanceListForm 编辑框", "OperationLogForm 名称编辑框",
        "OperationLogForm 备注编辑框", "PartnerListForm 编辑框_搜索", "PartnerStatementForm 编辑框货品自分类",
        "PayrollQueryForm 编辑框1", "PayrollQueryForm 编辑框2", "ReferencedLinesForm 单据编号编辑框",
        "ReferencedLinesForm 客户名称编辑框", "RepairAssistantForm 编辑框搜索", "RepairItemListForm 编辑框1",
        "RepairReceiptsForm 组合框单据类型", "RepairmanAssessmentForm 维修员编辑框", "SalesInstallationForm 编辑框1",
        "ServiceItemListForm 名称编辑框", "ServiceItemListForm 编号编辑框", "SmsCenterForm 编辑框2",
        "StaffListForm 名称编辑框", "StaffListForm 编号编辑框", "StocktakingForm 编辑框1", "StoreDispatchForm 编辑框1",
        "WarehouseListForm 名称编辑框", "WorkOrderPickerForm 编辑框厂编", "WorkOrderPickerForm 编辑框型号",
        "WorkOrderPickerForm 编辑框客户名称", "WorkOrderPickerForm 编辑框维修单号", "BookStockForm 画板1",
        "GoodsMovementDetailForm 画板1", "GoodsMovementSummaryForm 画板1", "InstallationListForm 画板头2",
        "OldPartsDetailForm 画板1", "OldPartsSummaryForm 画板1", "PurchaseDetailForm 画板1", "PurchaseSummaryForm 画板1",
        "RepairMaterialsDetailForm 画板1", "RepairMaterialsSummaryForm 画板1", "SalesDetailForm 画板1",
        "SalesSummaryForm 画板1", "ServiceItemDetailForm 画板1", "ServiceItemSummaryForm 画板1", "StaffStockForm 画板1",
        "WorkOrderListForm 画板头2", "ClerkAssessmentForm 编辑框1", "ClerkAssessmentForm 编辑框2",
        "RepairmanAssessmentForm 编辑框3", "RepairmanAssessmentForm 编辑框4", "WorkOrderForm 编辑框员工搜索",
        "InstallationListForm 编辑框100", "WorkOrderListForm 编辑框100", "GoodsListForm 编辑框2", "IncomeStatementForm 编辑框1", "IncomeStatementForm 编辑框2",
        // Read as a date, a clock time or a number, which decides what is stored.
        "AttendanceSettingsForm 时编辑框1", "AttendanceSettingsForm 时间编辑框1", "AttendanceSettingsForm 延迟编辑框2",
        "BatchOperationsForm 派工时间编辑框", "DeliverySignOffForm 编辑框签收时间", "GenericDocumentForm 优惠编辑框",
        "GenericDocumentForm 本次结算编辑框", "PayrollCalcForm 年编辑框", "PayrollCalcForm 月编辑框",
        "PayrollCalcForm 合计编辑框", "PayrollCalcForm 无提成合计编辑框", "ServiceItemEditForm 编辑框服务费",
        "ServiceItemEditForm 编辑框提成", "FollowUpPointEditForm 编辑框3", "IncomeExpenseForm 本次结算编辑框",
        "IncomeExpenseForm 应付金额编辑框", "IncomeExpenseForm 优惠编辑框", "ManufacturerSettlementForm 本次结算编辑框",
        "ManufacturerSettlementForm 应付金额编辑框", "ManufacturerSettlementForm 编辑框_数量",
        "PaymentDocumentForm 收款金额编辑框", "PaymentDocumentForm 优惠编辑框", "TransferDocumentForm 应付金额编辑框",
        "SystemSettingsForm 页显编辑框", "SystemSettingsForm 机号天数编辑框", "SystemSettingsForm 回访时限编辑框",
        "SystemSettingsForm 编辑框锁定时间", "TransferDocumentForm 本次结算编辑框", "OpeningBalanceEditForm 编辑框新数量",
        "OpeningBalanceEditForm 编辑框旧数量", "OpeningBalanceEditForm 编辑框成本", "OpeningBalanceEditForm 编辑框应收款",
        "OpeningBalanceEditForm 编辑框应付款", "OpeningBalanceEditForm 编辑框5",
        // Sent, opened or checked, never stored as typed: a message to the SMS service or the modem, a
        // file to read, a password checked or sealed.
        "ModemSettingsForm 编辑框2", "ModemSettingsForm 编辑框3", "SmsSendForm 编辑框内容", "SmsSendForm 编辑框增加名",
        "ImportWizardForm 编辑框文件名", "UpgradeForm 编辑框口令", "PasswordChangeForm 旧密码编辑框",
        "PasswordChangeForm 新密码编辑框", "PasswordChangeForm 密码确认编辑框", "CloudSmsSettingsForm 编辑框密码",
        // A log entry's text measured for its row's height, never typed into.
        "OperationLogForm 编辑框1",
        // Kept in the workstation's settings file: the clock's drawing, the recordings' folder.
        "ClockInForm 编辑框2", "ClockInForm 编辑框3", "ClockInForm 编辑框4", "ClockInForm 编辑框5", "ClockInForm 编辑框6",
        "ClockInForm 编辑框7", "SystemSettingsForm 编辑框录音路径",
        // A row to start reading a sheet at; a number to send to; a password sealed.
        "ImportWizardForm 编辑框开始行", "SmsSendForm 编辑框增加号", "StaffEditForm 编辑框密码",
        "StaffEditForm 编辑框确认密码",
        // A kind's name and prefix in a frame the window never shows.
        "DocumentTypeSettingsForm 编辑框_单据名称", "DocumentTypeSettingsForm 编辑框_前缀",
        // Parts joined into one column: a numbering rule's three, a new subject's code after its
        // parent's, a reminder's repeat count in its rule.
        "SubjectEditForm 编辑框1", "ContactCardEditForm 编辑框循环次数",
        "DocumentTypeSettingsForm 组合框1", "DocumentTypeSettingsForm 组合框2", "DocumentTypeSettingsForm 组合框3",
    };
    return names;
}

// GBK text of exactly n bytes: two-byte characters, and one ASCII letter when n is odd.
std::string gbkOfBytes(int n)
{
    std::string text;
    for (int i = 0; i + 2 <= n; i += 2) text += "王";
    if (n % 2) text += "a";
    return text;
}

// Puts text over the whole box as an input method commits it.
void commitOver(QWidget* box, const std::string& text, bool append)
{
    int caret = 0, length = 0;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (append) line->end(false);
        caret = line->cursorPosition();
        length = static_cast<int>(line->text().size());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
        if (append) plain->moveCursor(QTextCursor::End);
        caret = plain->textCursor().position();
        length = static_cast<int>(plain->toPlainText().size());
    }
    QInputMethodEvent commit;
    if (append) commit.setCommitString(forms::toQ(text));
    else commit.setCommitString(forms::toQ(text), -caret, length);
    QCoreApplication::sendEvent(box, &commit);
    forms::pumpEvents();
}

std::string boxText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) return forms::fromQ(line->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return forms::fromQ(plain->toPlainText());
    return std::string();
}

// The box takes the longest text its column holds, whole, and refuses one byte more, naming its
// caption; what it held before stays.
void checkWidthOf(QWidget* box, const std::string& place, const std::string& caption, const std::string& column, Tally& tally)
{
    const std::size_t dot = column.find('.');
    const StoredColumnRule rule = storedColumnRule(column.substr(0, dot), column.substr(dot + 1));
    if (!rule.known) {
        // No width to keep: a TEXT column, as the file declares it.
        bool text = false;
        for (const RecordRow& c : dbConnection.query("pragma table_info(" + column.substr(0, dot) + ")"))
            text = text || (c.get("name") == column.substr(dot + 1) && c.get("type") == "TEXT");
        if (!text) tally.faults.insert(place + ": stored in " + column + ", no text column of the file");
        // Such a column keeps any length: the box cuts nothing.
        const std::string longText(40000, 'a');
        commitOver(box, longText, false);
        if (text && boxText(box).size() != longText.size())
            tally.faults.insert(place + ": kept " + std::to_string(boxText(box).size()) + " of 40000 bytes");
        return;
    }
    if (rule.number) {
        tally.faults.insert(place + ": stored in " + column + ", a number column");
        return;
    }
    if (box->property(forms::kStoredWidth).toInt() != rule.width)
        tally.faults.insert(place + ": held to " + forms::fromQ(box->property(forms::kStoredWidth).toString()) + " bytes, " +
                            column + " holds " + std::to_string(rule.width));
    const std::string longest = gbkOfBytes(rule.width);
    platform::clearShownMessages();
    commitOver(box, longest, false);
    if (boxText(box) != longest || !platform::shownMessages().empty())
        tally.faults.insert(place + ": " + std::to_string(rule.width) + " bytes not taken whole");
    commitOver(box, "a", true);
    if (boxText(box) != longest) tally.faults.insert(place + ": took " + std::to_string(rule.width + 1) + " bytes");
    // The same byte pasted from the context menu is refused at once too; into a box whose paste
    // replaces its text (a date), the longest text and the byte.
    platform::clearShownMessages();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->end(false);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->moveCursor(QTextCursor::End);
    const bool whole = box->property(forms::kPastesWhole).toBool();
    if (!testsupport::pasteFromContextMenu(box, whole ? forms::toQ(longest + "a") : QStringLiteral("a")))
        tally.faults.insert(place + ": no context menu to paste from");
    else if (boxText(box) != longest || !messageShown(caption + "：过长（最多" + std::to_string(rule.width) + "字节"))
        tally.faults.insert(place + ": a paste from the context menu passed " + std::to_string(rule.width) + " bytes");
    if (!messageShown(caption + "：过长（最多" + std::to_string(rule.width) + "字节"))
        tally.faults.insert(place + ": no refusal naming " + caption + " for " + std::to_string(rule.width + 1) + " bytes");
}

// The caption of the box as the window shows it: a label's text without its colon.
bool windowShowsCaption(forms::Window& window, const std::string& caption)
{
    auto plain = [](QString text) { return forms::fromQ(text.remove(QChar(u' ')).remove(QChar(0x3000))); };
    for (QLabel* label : window.widget()->findChildren<QLabel*>()) {
        std::string text = plain(label->text());
        for (const char* colon : {"：", ":"})
            if (text.size() > std::strlen(colon) && text.compare(text.size() - std::strlen(colon), std::string::npos, colon) == 0)
                text.resize(text.size() - std::strlen(colon));
        if (text == plain(forms::toQ(caption))) return true;
    }
    return false;
}

void checkStoredTexts(forms::Window& window, const std::string& where, Tally& tally)
{
    std::vector<QWidget*> boxes;
    for (QLineEdit* b : window.widget()->findChildren<QLineEdit*>()) boxes.push_back(b);
    for (QPlainTextEdit* b : window.widget()->findChildren<QPlainTextEdit*>()) boxes.push_back(b);
    std::set<const QWidget*> panelEditors;
    std::set<FieldPanel*> panels;
    for (QWidget* widget : window.widget()->findChildren<QWidget*>()) {
        auto* canvas = dynamic_cast<forms::DrawPanel*>(window.find(forms::fromQ(widget->objectName())));
        FieldPanel* panel = canvas && canvas->widget() == widget ? FieldPanel::listeningTo(canvas) : nullptr;
        if (!panel || !panels.insert(panel).second) continue;
        if (panel->editor()) panelEditors.insert(panel->editor()->widget());
        if (!widget->isVisibleTo(window.widget()) || !firstMeeting(tally, "panel texts", panel)) continue;
        const std::string place = where + " " + forms::fromQ(widget->objectName());
        const std::string table = panel->storedTable();
        bool typeable = false;
        for (int i = 1; i <= panel->getFieldCount(); ++i) {
            const std::string type = panel->getFieldType(i);
            if (type == "6" || type == "7" || panel->getFieldP(i) != 0 || panel->getFieldOptions(i).empty()) continue;
            typeable = true;
            const std::string column = storedColumnOf(*panel, i, table, panel->shownIn());
            if (column.empty()) continue;
            const StoredColumnRule rule = storedColumnRule(table, column);
            if (rule.number) continue;
            const std::string fieldPlace = place + " " + panel->getFieldCaption(i) + "(" + panel->getFieldKey(i) + ")";
            tally.storedTexts.insert(fieldPlace + ": " + table + "." + column);
            if (!putIntoField(*panel, i, "")) {
                tally.faults.insert(fieldPlace + ": cannot be typed into");
                continue;
            }
            checkWidthOf(panel->editor()->widget(), fieldPlace, panel->getFieldCaption(i), table + "." + column, tally);
        }
        if (typeable && table.empty() && !notStored().count(withoutKind(where) + " " + forms::fromQ(widget->objectName())))
            tally.faults.insert(place + ": a field panel saved nowhere known");
    }
    checkUnreadDates(window, where, panelEditors, tally);
    for (QWidget* box : boxes) {
        if (panelEditors.count(box) || !box->isVisibleTo(window.widget()) || !box->isEnabled() ||
            !firstMeeting(tally, "texts", box))
            continue;
        if (auto* line = qobject_cast<QLineEdit*>(box); line && line->isReadOnly()) continue;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(box); plain && plain->isReadOnly()) continue;
        // A date or number box has its own reading; a combo box's text is named by the combo box.
        if (qobject_cast<QAbstractSpinBox*>(box->parentWidget())) continue;
        std::string name = forms::fromQ(box->objectName());
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget())) name = forms::fromQ(combo->objectName());
        const std::string place = where + " " + name;
        const std::string column = forms::fromQ(box->property(forms::kStoredColumn).toString());
        if (column.empty()) {
            if (!notStored().count(withoutKind(where) + " " + name)) tally.faults.insert(place + ": where is its text stored?");
            continue;
        }
        tally.storedTexts.insert(place + ": " + column);
        // A date is read whole when the box is left and stored in its short form, however wide the
        // written form typed (2026年12月19日9时30分).
        if (box->property(forms::kDateKind).toInt() != 0) continue;
        const std::string caption = forms::fromQ(box->property(forms::kFieldCaption).toString());
        // The caption a refusal names is one the window shows (a TEXT column refuses no length).
        if (box->property(forms::kStoredWidth).toInt() > 0 && !windowShowsCaption(window, caption))
            tally.faults.insert(place + ": the window shows no caption " + caption);
        const std::string before = boxText(box);
        checkWidthOf(box, place, caption, column, tally);
        commitOver(box, before, false);
    }
}

void checkShown(forms::Window& window, const std::string& where, Tally& tally)
{
    checkStoredTexts(window, where, tally);
    checkBoxes<QLineEdit>(window, where, tally);
    checkBoxes<QPlainTextEdit>(window, where, tally);
    checkBoxes<QTextEdit>(window, where, tally);
    checkNumberCells(window, where, tally);
    checkDateBoxes(window, where, tally);
    checkDateTextBoxes(window, where, tally);
    checkDateCells(window, where, tally);
    checkPanelDates(window, where, tally);
}

// What is shown, then every page of every page control as a click on its tab shows it (a window
// may fill a page only when it is chosen), pages within pages too; the page first shown is shown again.
void checkPages(forms::Window& window, const std::string& where, Tally& tally)
{
    checkShown(window, where, tally);
    for (QWidget* widget : window.widget()->findChildren<QWidget*>()) {
        auto* pages = dynamic_cast<forms::PageControl*>(window.find(forms::fromQ(widget->objectName())));
        if (!pages || pages->widget() != widget || !widget->isVisibleTo(window.widget()) ||
            !firstMeeting(tally, "pages", pages))
            continue;
        const int first = pages->currentItem();
        for (int i = 0; i < pages->itemCount(); ++i) {
            if (i == first || !pages->itemVisible(i) || !pages->itemEnabled(i)) continue;
            pages->clickItem(i);
            forms::pumpEvents();
            if (pages->currentItem() != i) continue;
            tally.pagesShown.insert(where + " " + pages->name() + ": " + pages->itemCaption(i));
            checkPages(window, where, tally);
        }
        if (first >= 0) pages->clickItem(first);
        forms::pumpEvents();
    }
}

// Boxes no page showed (shown only after some choice): each still says where its text is kept.
void checkHiddenBoxes(forms::Window& window, const std::string& where, Tally& tally)
{
    std::set<const QWidget*> panelEditors;
    for (QWidget* widget : window.widget()->findChildren<QWidget*>()) {
        auto* canvas = dynamic_cast<forms::DrawPanel*>(window.find(forms::fromQ(widget->objectName())));
        if (FieldPanel* panel = canvas && canvas->widget() == widget ? FieldPanel::listeningTo(canvas) : nullptr; panel && panel->editor())
            panelEditors.insert(panel->editor()->widget());
    }
    std::vector<QWidget*> boxes;
    for (QLineEdit* b : window.widget()->findChildren<QLineEdit*>())
        if (!b->isReadOnly()) boxes.push_back(b);
    for (QPlainTextEdit* b : window.widget()->findChildren<QPlainTextEdit*>())
        if (!b->isReadOnly()) boxes.push_back(b);
    for (QWidget* box : boxes) {
        if (panelEditors.count(box) || tally.met["texts"].count(box) || !box->isEnabled() ||
            qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
            continue;
        std::string name = forms::fromQ(box->objectName());
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget())) name = forms::fromQ(combo->objectName());
        if (box->property(forms::kStoredColumn).toString().isEmpty() && !notStored().count(withoutKind(where) + " " + name))
            tally.faults.insert(where + " " + name + ": where is its text stored? (hidden)");
    }
}

void checkWindow(forms::Window& window, const std::string& where, Tally& tally)
{
    tally.met.clear();
    checkPages(window, where, tally);
    checkHiddenBoxes(window, where, tally);
}

std::string faultLines(const std::set<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

}  // namespace typedinputtest

using namespace typedinputtest;

class TypedInputTest : public WindowWalkTest {};

TEST_F(TypedInputTest, EveryWindowRefusesWhatNoColumnCanHold)
{
    MainForm& main = logInAndOpen();
    forms::pumpEvents();
    Tally tally;
    checkWindow(main, "MainForm", tally);

    const std::set<std::string> pages = lookAtPages([&](forms::Window& page) { checkWindow(page, page.formName(), tally); });

    std::set<std::string> checked;
    // Each window opened checks what it shows and each window it opens in turn.
    auto checkOpened = [&](const std::function<void()>& open, const std::string& label) {
        openAndLook(open, [&](forms::Window& w) {
            checked.insert(w.formName() + label);
            checkWindow(w, w.formName() + label, tally);
        });
    };
    // Each kind of document the shop keeps in the window that kind opens in (a receipt, a transfer,
    // a settlement have their own), as a new document; the repair order is a page, met above.
    for (const RecordRow& kind : dbConnection.query("select ID from klb where KMC<>'wxsj' order by ID")) {
        const std::string id = kind.get("ID");
        checkOpened([&] { openDocument(id, std::string(), 0, 1); }, id);
    }
    for (const std::string& name : registeredWindowNames()) {
        if (pages.count(name) || name == "MainForm" || name == "NoticePopupForm" || name == "GenericDocumentForm")
            continue;
        checkOpened([&] { openWindow(name, {WindowPlacement::Modal, &main, std::string()}); }, std::string());
    }
    // Windows opened only for a chosen row: an item's opening balance, as 期初设置 opens it for a
    // part, a partner and an account (the new database has no part).
    dbConnection.execute("insert into pjsj (BH, MC) values ('PJ1', '压缩机')");
    for (const auto& [kind, table] : {std::pair{opening::kPart, "pjsj"}, {opening::kPartner, "khsj"}, {opening::kAccount, "kjkm"}}) {
        const RecordList rows = dbConnection.query(std::string("select ID from ") + table + " order by ID limit 1");
        if (rows.count() == 0) {
            tally.faults.insert(std::string("no ") + table + " row to open 期初设置 for");
            continue;
        }
        openingBalanceKind = kind;
        openingBalanceItemId = rows.at(1).get("ID");
        checkOpened([&] { openWindow("OpeningBalanceEditForm", {WindowPlacement::Modal, &main, std::string()}); },
                    std::to_string(kind));
    }
    openingBalanceItemId.clear();
    // A subject as its tree opens it for editing; a repair order's follow-up visit and service
    // progress as the order list opens them for the chosen order.
    const std::string subject = dbConnection.query("select ID from kjkm order by ID limit 1").at(1).get("ID");
    dbConnection.execute("insert into wxsj (BH, KHXM) values ('WX1', '王先生')");
    const std::string order = dbConnection.query("select ID from wxsj order by ID desc limit 1").at(1).get("ID");
    const std::pair<const char*, std::function<void()>> chosen[] = {
        {"SubjectEditForm", [&] { subjectEditParent = subjectEditId = subject; }},
        {"FollowUpVisitForm", [&] { visitOrderId = order; }},
        {"ServiceProgressForm", [&] { serviceProgressOrderId = order; }},
    };
    for (const auto& [name, choose] : chosen) {
        const std::size_t before = checked.size();
        choose();
        checkOpened([&] { openWindow(name, {WindowPlacement::Modal, &main, std::string()}); }, std::string());
        if (checked.size() == before) tally.faults.insert(std::string(name) + ": not opened for its row");
    }
    std::printf("windows %zu, pages %zu, edit boxes %d, number columns %d, date boxes %d, panel date fields %zu\n",
                checked.size(), tally.pagesShown.size(), tally.editBoxes, tally.numberCells, tally.dateBoxes,
                tally.panelDates.size());
    std::printf("pages shown:\n%s", faultLines(tally.pagesShown).c_str());
    std::printf("panel date fields:\n%s", faultLines(tally.panelDates).c_str());
    std::printf("text boxes read as dates:\n%s", faultLines(tally.dateTextBoxes).c_str());
    std::printf("date columns:\n%s", faultLines(tally.dateCells).c_str());
    std::printf("text held to its column:\n%s", faultLines(tally.storedTexts).c_str());
    for (const auto& [caption, met] : tally.numberRules) {
        std::set<std::string> rules;
        for (const std::string& m : met) rules.insert(m.substr(0, m.find(' ')));
        if (rules.size() > 1) tally.faults.insert("column " + caption + " read by different rules:\n" + faultLines(met));
    }
    EXPECT_GT(checked.size(), 50u);
    EXPECT_GT(tally.editBoxes, 200);
    EXPECT_GT(tally.numberCells, 40);
    EXPECT_FALSE(tally.panelDates.empty());
    EXPECT_FALSE(tally.dateTextBoxes.empty());
    EXPECT_FALSE(tally.dateCells.empty());
    EXPECT_TRUE(tally.faults.empty()) << tally.faults.size() << " faults:\n" << faultLines(tally.faults);
}

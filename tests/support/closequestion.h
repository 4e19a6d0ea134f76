#pragma once
// The question an editor asks before what was typed into it goes, held the same way for every
// editor: each way of closing it (Esc, the title bar's close, its own close button) with each
// answer, what stays on screen, and what the database holds afterwards.
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/window.h"
#include "support/messageanswers.h"
#include "support/operatorinput.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

struct EditorUnderClose {
    // The editor loaded as the operator finds it.
    std::function<std::unique_ptr<forms::Window>()> open;
    // Types or chooses something not yet saved.
    std::function<void(forms::Window&)> type;
    // Its own close button (取消, 关闭); null when it has none.
    std::function<QWidget*(forms::Window&)> closeButton;
    // What the database holds of the editor's row, read by the sqlite3 tool.
    std::function<std::string()> stored;
    // What it holds after 是 saved the typing.
    std::string storedAfterSave;
    // Esc must close it; else an editor Esc does not close is passed over for Esc.
    bool escapeCloses = false;
};

// The editor made and loaded as its opener leaves it, the opener's inputs set before.
template <class Form>
std::unique_ptr<forms::Window> loadedEditor()
{
    auto w = std::make_unique<Form>();
    w->load();
    forms::pumpEvents();
    return w;
}

// Closes the window the way named: "esc", "box" (the title bar's close) or "button".
inline void closeBy(forms::Window& w, const std::string& how, const EditorUnderClose& editor)
{
    if (how == "esc") {
        QWidget* focus = QApplication::focusWidget();
        key(focus && w.widget()->isAncestorOf(focus) ? focus : w.widget(), Qt::Key_Escape);
    } else if (how == "button") {
        click(editor.closeButton(w));
    } else {
        w.widget()->close();
    }
    forms::pumpEvents();
}

// Nothing typed: every way closes unasked. Typed: 取消 keeps the window and writes nothing, 否
// closes it and writes nothing, 是 saves what was typed and closes it.
inline void expectAskedBeforeTypingGoes(const EditorUnderClose& editor)
{
    const std::string before = editor.stored();
    struct Case {
        const char* how;
        const char* answer;  // "" when nothing is typed
        bool open;           // the window afterwards
        bool saved;
    };
    const Case cases[] = {
        {"esc", "", false, false},     {"box", "", false, false},      {"button", "", false, false},
        {"esc", "取消", true, false},  {"box", "取消", true, false},    {"button", "取消", true, false},
        {"esc", "否", false, false},   {"button", "否", false, false}, {"box", "是", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.answer);
        const std::unique_ptr<forms::Window> w = editor.open();
        ASSERT_TRUE(w->loaded());
        if (std::string(c.how) == "button" && !editor.closeButton) continue;
        if (std::string(c.how) == "esc" && !w->closesOnEscape()) {
            EXPECT_FALSE(editor.escapeCloses) << "Esc does not close it";
            continue;
        }
        if (*c.answer) editor.type(*w);
        platform::clearShownMessages();
        if (*c.answer) answerMessage(c.answer);
        closeBy(*w, c.how, editor);
        const auto& shown = platform::shownMessages();
        if (*c.answer) {
            ASSERT_FALSE(shown.empty()) << "closed without a question";
            EXPECT_EQ(kUnsavedContentQuestion, shown.front().text);
        } else {
            EXPECT_TRUE(shown.empty()) << "nothing typed, yet asked: " << shown.front().text;
        }
        EXPECT_EQ(c.open, w->loaded());
        EXPECT_EQ(c.saved ? editor.storedAfterSave : before, editor.stored());
        if (w->loaded()) {
            // Still holding what was typed: a second close asked again, and let go.
            platform::clearShownMessages();
            answerMessage("否");
            w->widget()->close();
            forms::pumpEvents();
            EXPECT_FALSE(w->loaded());
            EXPECT_EQ(1u, platform::shownMessages().size());
        }
        platform::clearShownMessages();
    }
}

}  // namespace testsupport

#pragma once
// Scripted message-box answers named as the operator sees them: by the caption of the button he
// presses ("是", "否", "确认", "取消", "重试"), mapped by the box's own button table.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/dialogs/messagebox.h"
#include "platform/dialogs.h"

namespace testsupport {

// Queues the press of the button with this caption for the next message box.
inline void answerMessage(const std::string& caption)
{
    const int answer = messageBoxAnswer(caption);
    if (answer < 0) ADD_FAILURE() << "no message box button is captioned " << caption;
    platform::scriptedMessageAnswers().push_back(answer);
}

// Queues one press for each of the next boxes, in order.
inline void answerMessages(std::initializer_list<const char*> captions)
{
    for (const char* caption : captions) answerMessage(caption);
}

// Another workstation writing while a question is open: at the next box that asks (one with a
// choice of buttons), elsewhere runs and the box is answered with the button captioned; every box
// is recorded as in the recording mode, which comes back when the object goes.
class WriteWhileAsked {
public:
    explicit WriteWhileAsked(std::function<void()> elsewhere, const std::string& caption = "是")
        : elsewhere_(std::move(elsewhere)), answer_(messageBoxAnswer(caption))
    {
        platform::setMessageBoxHandler([this](const std::string& text, int type, const std::string& title) {
            platform::shownMessages().push_back({text, type, title});
            if (type == 0 || !elsewhere_) return 0;
            const std::function<void()> run = std::move(elsewhere_);
            elsewhere_ = nullptr;
            run();
            return answer_;
        });
    }
    ~WriteWhileAsked() { platform::setMessageBoxHandler(nullptr); }
    WriteWhileAsked(const WriteWhileAsked&) = delete;
    WriteWhileAsked& operator=(const WriteWhileAsked&) = delete;
    // Whether the question came.
    bool asked() const { return !elsewhere_; }

private:
    std::function<void()> elsewhere_;
    int answer_;
};

}  // namespace testsupport

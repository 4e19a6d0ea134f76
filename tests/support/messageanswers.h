#pragma once
// Scripted message-box answers named as the operator sees them: by the caption of the button he
// presses ("是", "否", "确认", "取消", "重试"), mapped by the box's own button table.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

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

}  // namespace testsupport

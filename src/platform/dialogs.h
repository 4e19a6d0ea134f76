#pragma once
// The one seam through which every message box passes. The window layer installs the real box;
// until then, and in tests, messages are recorded and answered from a script, so nothing blocks.
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The program's message box: type codes and result codes as the Windows message box
// (0 "确认", 1 "取消", 3 "重试", 5 "是", 6 "否").
int showMessageBox(const std::string& text, int type = 0, const std::string& title = std::string());

namespace platform {

using MessageBoxHandler = std::function<int(const std::string& text, int type, const std::string& title)>;

// Installs the real box; an empty handler goes back to recording.
void setMessageBoxHandler(MessageBoxHandler handler);

struct ShownMessage {
    std::string text;
    int type = 0;
    std::string title;
};

// Recording mode: every message shown is kept, and answered from the queued answers (0 when none).
std::vector<ShownMessage>& shownMessages();
std::deque<int>& scriptedMessageAnswers();
void clearShownMessages();

}  // namespace platform

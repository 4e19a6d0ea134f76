#pragma once
// ClipboardCaptureForm ("录制"): a small window kept above all others that collects texts copied in
// other programs, one copy per row, and writes them into the header of the open work order on
// "确定". The clipboard is read on the window thread every 100 ms; the rules live in
// workorders/clipboardcapture.h.
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "workorders/clipboardcapture.h"

class ClipboardCaptureForm : public forms::Window {
public:
    ClipboardCaptureForm();
    ~ClipboardCaptureForm() override;

    forms::EGrid& 高级表格1;
    forms::SuperBtn& 超级按钮确定;
    forms::SuperBtn& 超级按钮上;
    forms::SuperBtn& 超级按钮下;
    forms::SuperBtn& 超级按钮删除;
    forms::SuperBtn& 超级按钮添加行;
    // Drives the clipboard watch while the window is open.
    forms::Timer& 时钟监视;

    void initClipboardCaptureForm();
    void onClipboardCaptureDestroyed();
    void confirmClipboardCapture();
    void moveCaptureTargetUp();
    void moveCaptureTargetDown();
    void removeCaptureRow();
    void addCaptureRow();
    void onCaptureFieldChosen(int row, int column, const std::string& itemText);
    // One look at the clipboard: a text goes into the target row, which then moves on.
    void runClipboardWatcher();

    int captureTargetRow() const { return captureTargetRow_; }

private:
    // The work-order window open when this one was created, while it is still open.
    bool orderWindowOpen() const;

    std::vector<CaptureField> captureFields_;
    // The stored sequence's row as read when the window opened, or none.
    ShownSetting captureSetting_{"watch_clipboard", "监视剪贴板"};
    int captureTargetRow_ = 0;
    bool started_ = false;
    forms::Window* orderWindow_ = nullptr;
    forms::ControlRef<forms::DrawPanel> orderCanvas_;
};

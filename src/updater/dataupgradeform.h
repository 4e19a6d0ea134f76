#pragma once
// The upgrade program's one window: it shows the run's progress and cannot be closed while the
// upgrade runs; the whole upgrade starts at its first activation.
#include <memory>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

class DataUpgradeForm : public forms::Window {
public:
    DataUpgradeForm();

    forms::ShapeBox& 外形框1;
    forms::ShapeBox& 外形框2;
    forms::PicBox& 图片框1;
    forms::Label& 标签2;
    forms::ShapeBox& 外形框3;
    forms::Label& 标签_显示;
    forms::Label& 标签3;
    forms::SuperBtn& 超级按钮1;
    forms::Timer& 时钟动画;

    void onDataUpgradeFormCreated();
    void runUpgradeSteps();
    // Answers false (keep open) while the upgrade program must stay: always, unless the main
    // program could not be started.
    bool refuseDataUpgradeFormClose() const { return closable_; }
    void onDataUpgradeFormDestroyed();

private:
    void showProgress(const std::string& text);
    void nextAnimationFrame();
    // Clean-up and the start of the main program.
    void finishUpgradeRun();

    std::vector<forms::Picture> frames_;
    // Held by the window alone: a start posted to the loop finds the window gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    std::size_t frame_ = 0;
    bool started_ = false;
    bool closable_ = false;
};

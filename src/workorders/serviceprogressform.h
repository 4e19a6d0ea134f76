#pragma once
// 服务进度: the service-progress note (wxsj.KF) of the order in serviceProgressOrderId, edited
// without opening the order. Opened modally as "ServiceProgressForm"; a save sets
// serviceProgressText and serviceProgressSaved.
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/window.h"

class ServiceProgressForm : public forms::Window {
public:
    ServiceProgressForm();

    forms::GroupBox& 分组框1;
    forms::EditBox& 编辑框1;
    forms::Button& 按钮确定;

    void loadServiceProgress();
    void saveServiceProgress();
};

// Reads the note; "" and the note, or the failure ("未查到ID" for an order that is gone).
std::string readServiceProgress(const std::string& orderId, std::string& note);
// Writes the note as typed; "" on success.
std::string writeServiceProgress(const std::string& orderId, const std::string& note);

void registerServiceProgressForm();

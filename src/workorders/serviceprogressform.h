#pragma once
// 服务进度: the service-progress note (wxsj.KF) of the order in serviceProgressOrderId, edited
// without opening the order. Opened modally as "ServiceProgressForm"; a save sets
// serviceProgressText and serviceProgressSaved.
#include <string>

#include "data/writeguard.h"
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

private:
    // Writes the note as typed; false (told) when refused.
    bool storeServiceProgress();
    // Before the window closes: a note typed and not saved is saved, dropped or kept, as answered.
    bool confirmLeave();
    // The note as it stood when read, which a save writes over.
    LoadedRows loaded_;
    // The note as the box showed it when read or last saved.
    std::string shownNote_;
};

// Reads the note, taking it into loaded first; "" and the note, or the failure ("未查到ID" for an
// order that is gone).
std::string readServiceProgress(const std::string& orderId, std::string& note, LoadedRows& loaded);
// Writes the note as typed when the order and its note still stand as loaded holds them (and takes
// them again); "" on success, else the guard's refusal naming the order.
std::string writeServiceProgress(const std::string& orderId, const std::string& note, LoadedRows& loaded);

void registerServiceProgressForm();

#include "workorders/serviceprogressform.h"

#include <memory>

#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "platform/dialogs.h"
#include "platform/forms/control.h"

namespace {

constexpr const char* kNoOrder = "未查到ID";

}  // namespace

std::string readServiceProgress(const std::string& orderId, std::string& note)
{
    const RecordRow row = documentTables.queryRow(" select ID,KF from wxsj where ID =" + quoteSql(orderId));
    if (std::string error = genericTables.getLastError(); !error.empty()) return error;
    if (row.getId() <= 0) return kNoOrder;
    note = row.get("KF");
    return std::string();
}

std::string writeServiceProgress(const std::string& orderId, const std::string& note)
{
    // Only the note is written; an order deleted meanwhile is reported, not silently missed.
    return writeCheckedInTransaction([] { return std::string(); },
                                     "update wxsj set  KF =" + quoteSql(note) + " where ID =" + quoteSql(orderId),
                                     [] { return std::string(kNoOrder); });
}

ServiceProgressForm::ServiceProgressForm()
    : forms::Window("ServiceProgressForm", 420, 260, "服务进度"),
      分组框1(add<forms::GroupBox>("分组框1", 8, 4, 396, 180)),
      编辑框1(add<forms::EditBox>("编辑框1", 18, 24, 376, 150, true)),
      按钮确定(add<forms::Button>("按钮确定", 310, 192, 90, 28))
{
    按钮确定.setCaption("确定");
    holdToColumn(编辑框1, "wxsj", "KF", "服务进度");
    setClosesOnEscape(true);
    on(forms::ev::Created, [this](const forms::Event&) {
        loadServiceProgress();
        return 0;
    });
    按钮确定.on(forms::ev::Clicked, [this](const forms::Event&) {
        saveServiceProgress();
        return 0;
    });
}

void ServiceProgressForm::loadServiceProgress()
{
    serviceProgressText.clear();
    std::string note;
    if (const std::string error = readServiceProgress(serviceProgressOrderId, note); !error.empty()) {
        showMessageBox(error, 0);
        close();
        return;
    }
    编辑框1.setText(note);
    编辑框1.setFocus();
}

void ServiceProgressForm::saveServiceProgress()
{
    const std::string note = 编辑框1.text();
    if (const std::string error = writeServiceProgress(serviceProgressOrderId, note); !error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    serviceProgressText = note;
    serviceProgressSaved = 1;
    close();
}

void registerServiceProgressForm()
{
    registerWindow("ServiceProgressForm", [](const WindowRequest&) { return std::make_unique<ServiceProgressForm>(); });
}

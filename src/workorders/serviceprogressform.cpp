#include "workorders/serviceprogressform.h"

#include <memory>

#include "common/fieldpanel/panelvalues.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/windowdata.h"
#include "data/writeguard.h"
#include "documents/engineparts.h"
#include "documents/loadeddocument.h"
#include "platform/dialogs.h"
#include "platform/forms/control.h"

namespace {

constexpr const char* kNoOrder = "未查到ID";

}  // namespace

std::string readServiceProgress(const std::string& orderId, std::string& note, LoadedRows& loaded)
{
    // Taken before the note is read: a note saved elsewhere in between refuses rather than slips by.
    if (std::string failure = takeLoadedHeaderColumns(loaded, orderId, {"KF"}); !failure.empty()) return failure;
    const RecordRow row = documentTables.queryRow(" select ID,KF from wxsj where ID =" + quoteSql(orderId));
    if (std::string error = genericTables.getLastError(); !error.empty()) return error;
    if (row.getId() <= 0) return kNoOrder;
    note = row.get("KF");
    return std::string();
}

std::string writeServiceProgress(const std::string& orderId, const std::string& note, LoadedRows& loaded)
{
    // Only the note is written, over the note as it was read: an order deleted meanwhile, or its note
    // saved from another workstation, is refused and named.
    return writeShown(&loaded, nullptr, [&] {
        return engine::runBatch({"update wxsj set  KF =" + quoteSql(note) + " where ID =" + quoteSql(orderId)});
    });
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
    // Esc and the close box ask before a typed note is dropped (a refused save left it open with it).
    on(forms::ev::CloseQuery, [this](const forms::Event&) { return confirmLeave() ? 1 : 0; });
}

void ServiceProgressForm::loadServiceProgress()
{
    serviceProgressText.clear();
    std::string note;
    if (const std::string error = readServiceProgress(serviceProgressOrderId, note, loaded_); !error.empty()) {
        showMessageBox(error, 0);
        close();
        return;
    }
    编辑框1.setText(note);
    shownNote_ = 编辑框1.text();
    编辑框1.setFocus();
}

bool ServiceProgressForm::storeServiceProgress()
{
    const std::string note = 编辑框1.text();
    if (const std::string error = writeServiceProgress(serviceProgressOrderId, note, loaded_); !error.empty()) {
        showMessageBox(error, 0);
        return false;
    }
    serviceProgressText = note;
    serviceProgressSaved = 1;
    shownNote_ = note;
    return true;
}

void ServiceProgressForm::saveServiceProgress()
{
    if (storeServiceProgress()) close();
}

bool ServiceProgressForm::confirmLeave()
{
    return 编辑框1.text() == shownNote_ || askToSaveFirst(kUnsavedContentQuestion, [this] { return storeServiceProgress(); });
}

void registerServiceProgressForm()
{
    registerWindow("ServiceProgressForm", [](const WindowRequest&) { return std::make_unique<ServiceProgressForm>(); });
}

/*
 * Gathers steps that money document windows have in common, while each window keeps its own state
 * and passes in its boxes, menus, texts and changed flag. Rights are checked by a code made of
 * 913, the kind ID and a two-digit suffix before a save, a print or a template design goes on.
 * Printing and design hand over their input through globals, which must be filled before the
 * routine or window starts. The after-save habit lives in sys.ini: the menu toggle writes it and
 * startNewOrClose reads it.
 */
#include "finance/documentwindowparts.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include "common/dialogs/messagebox.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "data/sqltext.h"
#include "documents/engineparts.h"
#include "platform/dialogs.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"

namespace moneydoc {

// The caller's kind row is replaced even when the answer is a refusal, while rules stay untouched
// if the kind has no MC. An empty step 1 direction is the sign that the layout gave no usable
// rules.
std::string loadDocumentKind(const std::string& kindId, RecordRow& kind, DocumentKindRules& rules)
{
    kind = masterTables.getDocumentKind(kindId);
    if (kind.get("MC").empty()) return "无此类单据";
    loadLayoutSetting(kind.get("KMC"), rules, true);
    return rules.getStep1Direction().empty() ? "未能正常获取步骤信息" : std::string();
}

const char* const kSaveHabitItem = "习惯:保存后新建";

forms::Picture auditStamp()
{
    QImage image(73, 31, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(220, 0, 0);
    painter.setPen(QPen(red, 2.5));
    // Half of the 2.5 pixel pen falls outside this rectangle, so the inset keeps the line within
    // the image: on the left 2 - 1.25 = 0.75, on the right 71 + 1.25 = 72.25 of 73.
    painter.drawEllipse(QRectF(2, 2, 69, 27));
    QFont font = painter.font();
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 73, 31), Qt::AlignCenter, forms::toQ("审核"));
    painter.end();
    return forms::Picture(image);
}

void setupSavingNotice(forms::TransLabel& notice)
{
    notice.setText("\n数据正在保存，请稍候......");
    notice.setAlignment(2);
    notice.setFont(std::string(), 20, true);
    notice.setVisible(false);
}

int selectedData(const forms::ComboBox& box) { return box.itemData(box.currentIndex()); }

void buildNavigationToolbar(forms::ToolBar& bar)
{
    // Indexes as the window's definition numbers them: separators fill the gaps.
    for (int i = 0; i <= 24; ++i) {
        // Each pass adds exactly one item, so on an empty bar i equals the item's index. Indexes 6
        // to 23 become hidden buttons, which keeps 关闭 at 24.
        if (i == 1)
            bar.addButton("新建", -1, "输入新单据");
        else if (i == 3)
            bar.addButton("上一张", -1, "上一张");
        else if (i == 4)
            bar.addButton("下一张", -1, "下一张");
        else if (i == 24)
            bar.addButton("关闭", -1, "关闭");
        else if (i == 0 || i == 2 || i == 5)
            bar.addSeparator();
        else
            bar.setButtonVisible(bar.addButton(std::string(), -1, std::string()), false);
    }
    bar.setButtonArrow(1);
}

void buildActionToolbar(forms::ToolBar& bar)
{
    bar.addButton("打印", -1, "打印单据");
    bar.addSeparator();
    bar.addButton("保存", -1, "保存单据");
    bar.addButton("审核", -1, "审核确认取消");
    for (int i : {0, 2, 3}) bar.setButtonArrow(i);
}

// For kind 12, auditing a stored document needs 9131202 and then 9131204; the first right that is
// missing decides the message.
std::string saveRightRefusal(const std::string& kindId, bool stored, bool audit)
{
    if (!checkModuleRight("913" + kindId + (stored ? "02" : "01")))
        return stored ? "对不起，你无权修改单据！" : "对不起，你无权新增单据！";
    if (audit && !checkModuleRight("913" + kindId + "04")) return "对不起，你无权审核/取消单据！";
    return {};
}

// Only the exact text 真 counts as on; a missing key reads as the empty default and so as off.
bool saveHabitOn(const char* key) { return platform::getPrivateProfileString("保存新增", key, "", sysIniPath) == "真"; }

void startNewOrClose(forms::Window& window, const char* habitKey, const std::function<void()>& startNew)
{
    if (saveHabitOn(habitKey)) {
        startNew();
        return;
    }
    showMessageBox(kSavedText, 64);
    window.close();
}

void toggleSaveHabit(forms::Menu& menu, const char* key)
{
    // The new state comes from the menu's tick, not from sys.ini, so the menu must have been
    // ticked to match saveHabitOn before the first toggle.
    const bool ticked = !menu.checked(kSaveHabitItem);
    menu.setChecked(kSaveHabitItem, ticked);
    platform::writePrivateProfileString("保存新增", key, ticked ? "真" : "假", sysIniPath);
}

std::string handlerCondition(const RecordRow& header)
{
    // The store part is joined on without a separator, so any text it gives must bring its own
    // leading " and ".
    return "YWY='真' and XS<>'真'" + staffStoreCondition("MDID", header.view("MDID"));
}

void selectMethod(forms::ComboBox& box, const std::string& method)
{
    // Cleared first, so that a method without a match leaves no older choice standing. An empty
    // method matches the first entry, since zero characters compare equal.
    box.setCurrentIndex(-1);
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i).compare(0, method.size(), method) == 0) {
            box.setCurrentIndex(i);
            return;
        }
}

namespace {

// The template chosen in the box, or the message "选择报表名称！" and 0.
int chosenTemplate(const forms::ComboBox& templates)
{
    // A negative item data is returned as it is, which is why callers test for <= 0 and not for 0.
    const int id = templates.currentIndex() < 0 ? 0 : selectedData(templates);
    if (id <= 0) showMessageBox("选择报表名称！");
    return id;
}

}  // namespace

void printDocument(const forms::ComboBox& templates, const std::string& kindId, const std::string& documentId,
                   forms::Window& window, forms::QTip& balloon)
{
    if (!checkModuleRight("913" + kindId + "06", 1)) return;
    const int templateId = chosenTemplate(templates);
    if (templateId <= 0) return;
    // The shown document's stored ID decides, not the window's "新增" mark: a document saved or
    // browsed to after a new one prints.
    if (!engine::isPositiveId(documentId)) {
        showMessageBox("请先保存数据！");
        return;
    }
    // runRoutine gets only a name, so the request must be complete before the call. It holds the
    // addresses of the window and the balloon, and both must live for as long as it is used.
    documentPrintRequest = DocumentPrintRequest{std::to_string(templateId), std::string(), documentId,
                                                masterTables.listPrintTemplates(" where KID = " + quoteSql(kindId)), &window,
                                                &balloon};
    // These windows print with the chosen template directly and remember nothing.
    runRoutine("printWithTemplate");
}

void designPrintTemplate(const forms::ComboBox& templates, const std::string& kindId, forms::Window& window)
{
    if (!checkModuleRight("913" + kindId + "07", 1)) return;
    const int templateId = chosenTemplate(templates);
    if (templateId <= 0) return;
    // openWindow is not given the template, so its ID and kind are set in these globals first.
    currentPrintTemplateId = std::to_string(templateId);
    currentPrintTemplateKind = kindId;
    openWindow("PrintTemplateForm", {WindowPlacement::Modal, &window, std::string()});
}

void onOperatorEdit(std::initializer_list<forms::Control*> controls, const std::function<void()>& changed)
{
    // The handler keeps its own copy of changed, as it runs long after this call returns; anything
    // changed refers to must live as long as the controls.
    const forms::Handler raise = [changed](const forms::Event&) { return changed(), 0; };
    for (forms::Control* c : controls) {
        // A null pointer or a control of another kind fails all the casts and is passed over
        // silently.
        if (dynamic_cast<forms::EditBox*>(c)) {
            c->on(forms::ev::TextChanged, raise);
        } else if (dynamic_cast<forms::ComboBox*>(c)) {
            c->on(forms::ev::SelectionChanged, raise);
            c->on(forms::ev::EditChanged, raise);
        } else if (dynamic_cast<forms::DatePicker*>(c)) {
            c->on(forms::ev::DateChanged, raise);
        }
    }
}

int confirmChanges(const int& changed, forms::TransLabel& notice, const std::function<bool()>& save)
{
    if (changed != 1) return 1;
    // Saved, or left with nothing unsaved.
    const bool leave = askToSaveFirst(kUnsavedContentQuestion, [&] {
        notice.setVisible(true);
        const bool saved = save();
        notice.setVisible(false);
        // changed refers to the window's own flag, so it is read afresh after the save: a save
        // that answers false but has lowered the flag still lets the window go.
        return saved || changed != 1;
    });
    return leave ? 1 : 0;
}

}  // namespace moneydoc

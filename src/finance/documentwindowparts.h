#pragma once
// What the money document windows (receipts and payments, income and expense, transfers) share:
// the audit stamp, their two toolbars, the save rights, the after-save habit in sys.ini, the
// choice of the settlement method, and printing and template design through the registry.
#include <functional>
#include <initializer_list>
#include <string>

#include "data/record.h"
#include "documents/kindrules.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/forms/menu.h"
#include "platform/forms/html.h"
#include "platform/forms/picture.h"
#include "platform/forms/window.h"

namespace moneydoc {

// The document kind and its rules (from the kind's layout text); the text to show before the
// window closes when either is missing ("无此类单据", "未能正常获取步骤信息"), else "".
std::string loadDocumentKind(const std::string& kindId, RecordRow& kind, DocumentKindRules& rules);

// The picture of the audit stamp: a red oval reading 审核, 73 × 31 pixels.
forms::Picture auditStamp();

// The full-window notice "数据正在保存，请稍候......", hidden until a save shows it.
void setupSavingNotice(forms::TransLabel& notice);

// The item data of the box's selected entry; 0 when none is selected.
int selectedData(const forms::ComboBox& box);

// The navigation toolbar: 1 "新建" (with a drop-down arrow), 3 "上一张", 4 "下一张", 24 "关闭", the
// indexes between them taken by separators and hidden buttons.
void buildNavigationToolbar(forms::ToolBar& bar);
// The action toolbar: 0 "打印", 2 "保存", 3 "审核", each with a drop-down arrow.
void buildActionToolbar(forms::ToolBar& bar);

// The refusal of a save the operator's rights do not allow ("" when allowed): 913 + kind + 01 for
// a new document, 02 for a stored one, and with audit also 04.
std::string saveRightRefusal(const std::string& kindId, bool stored, bool audit);

// The after-save habit of sys.ini [保存新增] under the key: "真" ticks the menu's item.
bool saveHabitOn(const char* key);
// Reverses the tick of the menu's habit item and writes it under the key as "真" or "假".
void toggleSaveHabit(forms::Menu& menu, const char* key);
extern const char* const kSaveHabitItem;
// After a toolbar save: a new document (startNew) when the habit under the key says so; otherwise
// the window closes, and since its balloon goes with it, the operator is told in a message box
// that the document was saved.
void startNewOrClose(forms::Window& window, const char* habitKey, const std::function<void()>& startNew);
inline constexpr const char* kSavedText = "数据保存成功！";

// The condition (without "where") of the salesmen a document's handler box offers: those of the
// document's store as staffStoreCondition says. A stored handler of another store is still shown
// by selectComboRecordById.
std::string handlerCondition(const RecordRow& header);

// Selects the first entry of the box whose text begins with the method (none when none does).
void selectMethod(forms::ComboBox& box, const std::string& method);

// Print preview of the stored document with the template chosen in the box, through the
// printing routine: the right 913 + kind + 06, a chosen template ("选择报表名称！") and a stored
// document shown ("请先保存数据！") come first.
void printDocument(const forms::ComboBox& templates, const std::string& kindId, const std::string& documentId,
                   forms::Window& window, forms::QTip& balloon);
// The template designer for the template chosen in the box: the right 913 + kind + 07 and a chosen
// template ("选择报表名称！") come first.
void designPrintTemplate(const forms::ComboBox& templates, const std::string& kindId, forms::Window& window);

// Runs `changed` whenever the operator changes one of the controls: types in an edit box or an
// editable combo, chooses a combo entry or a date. An edit box also reports the program's own
// writes, so a window lowers its flag after loading. Binds those events: a control with a handler
// of its own raises the flag there instead.
void onOperatorEdit(std::initializer_list<forms::Control*> controls, const std::function<void()>& changed);
// The question before typed content is dropped: with `changed` 0 answers 1 at once; otherwise
// "内容已改变，是否保存？" with 是, 否 and 取消: 取消 answers 0, 否 1, 是 runs the save under the saving
// notice and answers 1 when it saved (or left nothing unsaved), else 0.
int confirmChanges(const int& changed, forms::TransLabel& notice, const std::function<bool()>& save);

}  // namespace moneydoc

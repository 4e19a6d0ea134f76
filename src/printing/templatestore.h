#pragma once
// The print template store: the six operations of the template designer on the rows of dylb (load,
// save, save as, rename, delete, import), over the designer's grid and template list, with the
// window's own steps handed in as callbacks.
#include <functional>
#include <string>

#include "platform/datasrc.h"

namespace platform {
class ListTarget;
}
namespace forms {
class CommonDlg;
}

// The open template (one designer exists at a time); currentPrintTemplateId and
// currentPrintTemplateKind are window inputs (common/modules/windowinputs.h).
extern std::string currentPrintTemplateFile;  // WJM; empty while none is open
extern std::string currentPrintTemplateCategory;  // LBBM
extern std::string currentPrintTemplateFkid;  // FKID
extern std::string currentPrintTemplateBytes;  // BZ as last loaded
extern int printTemplateBodyRow;  // HLX
extern int printTemplateModified;  // 1 once the grid was edited

// What the store works on inside the designer window.
struct TemplateDesignerContext {
    platform::DataSrc& grid;  // 数据源1
    platform::ListTarget& templateList;  // 报表列表组合框
    forms::CommonDlg& fileDialog;  // 图片文件对话框
    std::function<void(int part, const std::string& text)> setStatus;  // 状态条1
    std::function<void(int disabled)> reset;  // resetTemplateDesigner
    std::function<void()> reopen;  // loadPrintTemplateForm
    std::function<void()> listChanged;  // onTemplateListChanged
    std::function<void()> refresh;  // refreshFormattingState
};

// run folder\RePort\ + the working-file name reduced to a plain name; "" when nothing is left of it.
std::string templateWorkingFile(const std::string& wjm);

int loadPrintTemplate(TemplateDesignerContext& designer, const std::string& id);
int savePrintTemplate(TemplateDesignerContext& designer);
void savePrintTemplateAs(TemplateDesignerContext& designer);
void renamePrintTemplate(TemplateDesignerContext& designer);
void deletePrintTemplate(TemplateDesignerContext& designer);
void importPrintTemplateFile(TemplateDesignerContext& designer);

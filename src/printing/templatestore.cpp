#include "printing/templatestore.h"

#include "common/listwindow/editorsave.h"
#include "common/listwindow/listedrecord.h"
#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "common/text.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "platform/inputbound.h"
#include "platform/dialogs.h"
#include "platform/messageanswers.h"
#include "platform/files.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/menu.h"
#include "platform/targets.h"
#include "printing/printdocument.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

std::string currentPrintTemplateFile;
std::string currentPrintTemplateCategory;
std::string currentPrintTemplateFkid;
std::string currentPrintTemplateBytes;
int printTemplateBodyRow = 0;
int printTemplateModified = 0;

namespace {

std::string selectedId(const platform::ListTarget& list) { return std::to_string(list.itemData(list.currentIndex())); }

void clearOpenTemplate()
{
    currentPrintTemplateId.clear();
    currentPrintTemplateFile.clear();
    currentPrintTemplateCategory.clear();
    currentPrintTemplateFkid.clear();
    currentPrintTemplateBytes.clear();
    printTemplateBodyRow = 0;
}

int failLoad(TemplateDesignerContext& designer, const std::string& text, const std::string& title = std::string())
{
    showMessageBox(text, 0, title);
    designer.grid = platform::DataSrc{};
    designer.reset(1);
    return 0;
}

// The template as the designer opened it, checked under the write lock: its file bytes are a blob,
// read whole rather than as text.
class OpenedTemplateRow : public ShownRows {
public:
    OpenedTemplateRow(std::string id, const RecordRow* opened, std::string name)
        : id_(std::move(id)), opened_(opened), name_(std::move(name))
    {
    }
    std::string checkGone() override
    {
        const RecordList rows = dbConnection.query("select ID,HLX from dylb where ID=" + quoteSql(id_));
        if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
        if (rows.count() == 0) return "报表记录已不存在，可能已被删除！";
        stored_ = rows.at(1);
        return {};
    }
    std::string check() override
    {
        if (!opened_) return {};
        const std::string stored = dbConnection.queryBytes("select BZ from dylb where ID =" + quoteSql(id_));
        if (std::string failure = dbConnection.getLastError(); !failure.empty()) return failure;
        if (stored != opened_->view("BZ") || readNumber(stored_.view("HLX")) != readNumber(opened_->view("HLX")))
            return changedRecordMessage({"dylb", id_, *opened_, "打印模板“" + name_ + "”"}, stored_);
        return {};
    }
    // The designer keeps what it stored itself.
    std::string takeAgain() override { return {}; }

private:
    std::string id_;
    const RecordRow* opened_;
    std::string name_;
    RecordRow stored_;
};

// Stores the grid's file with the body row, through the write guard. Given the template as opened
// (its file bytes and body row), the store runs only while the row still holds them: another
// workstation's save of the template meanwhile is not overwritten. "" or the refusal or failure.
std::string storeTemplate(const std::string& id, const std::string& bytes, const RecordRow* opened, const std::string& name)
{
    OpenedTemplateRow shown(id, opened, name);
    return writeShown(&shown, {}, [&] {
        dbConnection.execute("update dylb set HLX=" + quoteSql(std::to_string(printTemplateBodyRow)) + ",BZ=" + blobSql(bytes) +
                             " where ID=" + quoteSql(id));
        return dbConnection.getLastError();
    });
}

}  // namespace

std::string templateWorkingFile(const std::string& wjm)
{
    std::string name = wjm;
    for (const char separator : {'\\', '/', ':'})
        if (const std::size_t at = name.rfind(separator); at != std::string::npos) name.erase(0, at + 1);
    if (name.empty() || name == "." || name == "..") return {};
    return reportFolder() + "\\" + name;
}

namespace {
// The template whose layout the grid holds: set by a load that succeeded, empty after any other.
std::string openedTemplateId;
// Its body row and file bytes as loaded or last stored here, which a save relies on.
RecordRow openedTemplate;
}  // namespace

int loadPrintTemplate(TemplateDesignerContext& designer, const std::string& id)
{
    openedTemplateId.clear();
    designer.grid = platform::DataSrc{};
    designer.reset(0);
    const RecordRow row = documentTables.queryRow("select ID,WJM,KID,HLX,LBBM,FKID,BBWB from dylb where ID=" + quoteSql(id));
    if (const std::string error = genericTables.getLastError(); !error.empty()) {
        showMessageBox(error, 0);
        return 0;
    }
    // A template that is gone is a failed load, never the previous template under the missing ID.
    if (row.getId() <= 0) {
        clearOpenTemplate();
        return failLoad(designer, "报表文件内容为空！", "报表读取失败");
    }
    currentPrintTemplateFile = row.get("WJM");
    currentPrintTemplateKind = row.get("KID");
    printTemplateBodyRow = static_cast<int>(std::trunc(readNumber(row.get("HLX"))));
    currentPrintTemplateCategory = row.get("LBBM");
    currentPrintTemplateFkid = row.get("FKID");
    currentPrintTemplateBytes = genericTables.readBlob("select BZ from dylb where ID =" + quoteSql(id));
    openedTemplate = RecordRow();
    openedTemplate.set("HLX", row.get("HLX"));
    openedTemplate.set("BZ", currentPrintTemplateBytes);
    const std::string text = row.get("BBWB");
    if (currentPrintTemplateBytes.empty() && text.empty()) return failLoad(designer, "报表文件内容为空！", "报表读取失败");
    const std::string path = templateWorkingFile(currentPrintTemplateFile);
    if (path.empty() || !platform::writeFileAtomic(path, currentPrintTemplateBytes)) return failLoad(designer, "读取文件出错！");
    platform::DataSrc loaded;
    // An older database's template that only its text form describes opens from that text; the
    // next save stores it in our grid file.
    if (!platform::loadGridFileFrom(path, loaded) && !gridFromTemplateText(text, loaded))
        return failLoad(designer, "读取文件出错,可能外部数据被改名或删除！");
    designer.grid = std::move(loaded);
    designer.setStatus(0, "您现在打开的是：" + reportFolder() + "\\" + currentPrintTemplateFile);
    printTemplateModified = 0;
    designer.refresh();
    openedTemplateId = std::to_string(static_cast<long long>(std::trunc(readNumber(id))));
    return 1;
}

int savePrintTemplate(TemplateDesignerContext& designer)
{
    const std::string path = templateWorkingFile(currentPrintTemplateFile);
    if (path.empty() || !platform::saveGridFileTo(designer.grid, path)) {
        showMessageBox("文件保存失败！", 0);
        return 0;
    }
    std::string bytes;
    platform::readFile(path, bytes);
    // Reported after the rollback, so that no other workstation waits on the box. A template saved
    // under a new ID has no stored file to hold.
    const bool opened = !openedTemplateId.empty() && openedTemplateId == currentPrintTemplateId;
    const std::string id = currentPrintTemplateId;
    const std::string name = designer.templateList.itemText(designer.templateList.currentIndex());
    if (const std::string failure = storeTemplate(id, bytes, opened ? &openedTemplate : nullptr, name); !failure.empty()) {
        showSaveRefusal(failure, [&designer, id] { loadPrintTemplate(designer, id); });
        return 0;
    }
    if (opened) {
        openedTemplate.set("HLX", std::to_string(printTemplateBodyRow));
        openedTemplate.set("BZ", bytes);
    }
    designer.setStatus(1, "您已经将修改好的表格保存到：" + path);
    printTemplateModified = 0;
    showMessageBox("数据保存成功！", 0);
    return 1;
}

void savePrintTemplateAs(TemplateDesignerContext& designer)
{
    if (!isAboveZero(currentPrintTemplateKind)) {
        showMessageBox("没有获取到这类型单据ID。", 0);
        return;
    }
    std::string name;
    if (!forms::inputBox("请输入模板名称", "另存为", name)) return;
    const std::string wjm = makePinyinInitials(name) + ".frf";
    const std::string result = masterTables.insertPrintTemplateFields(
        "MC=" + quoteSql(name) + ",KID=" + quoteSql(currentPrintTemplateKind) + ",WJM=" + quoteSql(wjm) +
        ",LBBM=" + quoteSql(currentPrintTemplateCategory) + ",HLX=" + quoteSql(std::to_string(printTemplateBodyRow)) +
        ",FKID=" + quoteSql(currentPrintTemplateFkid));
    if (const std::string error = genericTables.getLastError(); !error.empty()) {
        showMessageBox(error, 0);
        return;
    }
    const long long newId = static_cast<long long>(std::trunc(readNumber(result)));
    if (newId <= 0) {
        showMessageBox("保存没有获取到ID。", 0, "另存为：");
        return;
    }
    designer.templateList.setCurrentIndex(designer.templateList.addItem(name, static_cast<int>(newId)));
    currentPrintTemplateFile = wjm;
    currentPrintTemplateId = std::to_string(newId);
    // A failed save keeps the grid and its changes for another try; only a stored template reloads.
    if (savePrintTemplate(designer) != 1) return;
    designer.listChanged();
    printTemplateModified = 0;
}

namespace {
void dropCurrentTemplate(TemplateDesignerContext& designer);
}  // namespace

void renamePrintTemplate(TemplateDesignerContext& designer)
{
    const std::string old = designer.templateList.itemText(designer.templateList.currentIndex());
    const std::string id = selectedId(designer.templateList);
    std::string name = old;
    if (!forms::inputBox("请输入新的模板名称", "重命名", name)) return;
    const std::string wjm = makePinyinInitials(name) + ".frf";
    // The name as listed: renamed or deleted elsewhere since, it is not the template the operator renamed.
    RecordRow listed;
    listed.set("ID", id);
    listed.set("MC", old);
    ListedRow shown("dylb", listed, {}, {"MC"}, old, "打印模板");
    Refusal refusal = Refusal::None;
    const std::string error = writeShown(
        &shown, {},
        [&]() -> std::string {
            masterTables.updatePrintTemplatesWhere("MC=" + quoteSql(name) + ",WJM=" + quoteSql(wjm) + " where `ID`=" + quoteSql(id));
            return genericTables.getLastError();
        },
        {}, nullptr, &refusal);
    if (!error.empty()) {
        showMessageBox(error, 0);
        // Gone, it leaves the list; renamed, the list shows it as it stands now.
        if (refusal == Refusal::Deleted)
            dropCurrentTemplate(designer);
        else if (refusal == Refusal::Changed)
            designer.reopen();
        return;
    }
    const std::string from = templateWorkingFile(makePinyinInitials(old) + ".frf");
    const std::string to = templateWorkingFile(wjm);
    // A missing file is no error: the next load writes the working file from BZ.
    if (!from.empty() && !to.empty() && from != to) platform::renameFile(from, to);
    designer.reopen();
}

namespace {

void dropCurrentTemplate(TemplateDesignerContext& designer)
{
    platform::ListTarget& list = designer.templateList;
    std::vector<std::pair<std::string, int>> kept;
    for (int i = 0; i < list.count(); ++i)
        if (i != list.currentIndex()) kept.emplace_back(list.itemText(i), list.itemData(i));
    list.clear();
    for (const auto& [text, data] : kept) list.addItem(text, data);
    list.setCurrentIndex(0);
    designer.listChanged();
}

}  // namespace

void deletePrintTemplate(TemplateDesignerContext& designer)
{
    const std::string id = selectedId(designer.templateList);
    // One listed without a name is known by its ID.
    const std::string listedName = designer.templateList.itemText(designer.templateList.currentIndex());
    const std::string name = listedName.empty() ? id : listedName;
    if (showMessageBox("此操作将删除打印模板【" + name + "】，确认吗？\r\n\r\n删除后不能恢复！", kMessageYesNo) != kMessageYes) return;
    RecordRow row;  // as deleted, for its file
    Refusal refusal = Refusal::None;
    RecordRow shown;
    shown.set("MC", listedName);
    const std::string error = deleteListedRecord(
        {"dylb", id, "打印模板", name, shown},
        [&]() -> std::string {
            row = documentTables.queryRow("select * from dylb where ID=" + quoteSql(id));
            if (std::string failed = genericTables.getLastError(); !failed.empty()) return failed;
            return row.get("XT") == "1" ? "系统设定，不能删除！" : "";
        },
        {"delete from dylb where ID= " + quoteSql(id)}, &refusal);
    if (!error.empty()) {
        showMessageBox(error, 0);
        // One deleted elsewhere leaves the list: there is nothing left to open.
        if (refusal == Refusal::Deleted)
            dropCurrentTemplate(designer);
        else if (refusal == Refusal::Changed)
            designer.reopen();
        return;
    }
    if (showMessageBox("是否删除相关文件报表！", kMessageYesNo) == kMessageYes) {
        const std::string path = templateWorkingFile(row.get("WJM"));
        if (!path.empty() && platform::fileExists(path) && !platform::removeFile(path)) showMessageBox("文件删除失败！", 0);
    }
    dropCurrentTemplate(designer);
}

void importPrintTemplateFile(TemplateDesignerContext& designer)
{
    if (designer.templateList.itemData(designer.templateList.currentIndex()) <= 0) return;
    if (showMessageBox("确定进入报表导入吗？这会覆盖原报表，并不能恢复！", kMessageYesNo) != kMessageYes) return;
    designer.fileDialog.setKind(forms::CommonDlg::Open);
    designer.fileDialog.filter = "frf文件(*.frf)|*.frf";
    if (!designer.fileDialog.open()) return;
    std::string bytes;
    const platform::BoundedRead read = platform::readFileWithin(designer.fileDialog.fileName, platform::kTemplateBound, bytes);
    if (read != platform::BoundedRead::Done || bytes.empty()) {
        failLoad(designer, read == platform::BoundedRead::TooLarge ? platform::tooLargeMessage(platform::kTemplateBound) : "读取文件出错！");
        return;
    }
    // The imported layout replaces the selected template's grid as unsaved changes: the next save
    // stores it, closing without saving keeps the stored one.
    if (selectedId(designer.templateList) != currentPrintTemplateId) designer.listChanged();
    // Only into the template the operator chose, once it opened: after 取消 at the question, or a
    // failed load, the grid holds another template or none, and a save would overwrite it.
    if (openedTemplateId.empty() || openedTemplateId != selectedId(designer.templateList)) return;
    platform::DataSrc imported;
    if (!platform::loadGridFile(bytes, imported)) {
        failLoad(designer, "读取文件出错,可能外部数据被改名或删除！");
        return;
    }
    designer.grid = std::move(imported);
    printTemplateModified = 1;
    designer.refresh();
}

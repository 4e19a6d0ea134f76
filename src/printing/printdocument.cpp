/*
 * Turns a stored template row and a saved document into a filled grid on screen.
 * printCurrentDocument settles which template id to use and hands it to printWithTemplate, which
 * reads the dylb row, has loadTemplateLayout build the grid, fills it and opens the preview. The
 * steps depend on that order, since the filling works on the loaded layout. The choice is written
 * back to sys.ini only after printWithTemplate returns 1, so a template whose layout fails to load
 * does not become the remembered one.
 */
#include "printing/printdocument.h"

#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/documenttables.h"
#include "data/generictables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "printing/pagesettings.h"
#include "printing/printdata.h"
#include "printing/printpreview.h"
#include "printing/templatetext.h"

#include <cmath>
#include <string>
#include <utility>

bool gridFromTemplateText(const std::string& text, platform::DataSrc& grid)
{
    if (text.empty()) return false;
    // Rendering goes into a separate grid, so the caller's grid changes only in the final move.
    platform::DataSrc fresh;
    renderTemplateXmlToGrid(fresh, text);
    // A text that does not parse leaves the fresh grid untouched.
    if (fresh == platform::DataSrc{}) return false;
    pageSettingsText(text, fresh);
    grid = std::move(fresh);
    return true;
}

namespace {

long long templateNumber(const std::string& text)
{
    // A fraction is cut off, so 12.7 gives 12; zero, a negative number or 0.4 gives 0, which
    // printCurrentDocument reads as no choice.
    const double n = readNumber(text);
    return n > 0.0000001 ? static_cast<long long>(std::trunc(n)) : 0;
}

}  // namespace

std::string printFilePath() { return reportFolder() + "\\bb.frf"; }

bool loadTemplateLayout(const std::string& bz, const std::string& bbwb, const std::string& filePath,
                        platform::DataSrc& grid, bool textFirst)
{
    // A text that yields no grid falls through to BZ here; the last line then skips BBWB, which
    // has already been tried.
    if (textFirst && gridFromTemplateText(bbwb, grid)) return true;
    const std::string folder = filePath.substr(0, filePath.rfind('\\'));
    if (!platform::directoryExists(folder)) platform::createDirectory(folder);
    platform::DataSrc loaded;
    if (platform::writeFileAtomic(filePath, bz) && platform::loadGridFileFrom(filePath, loaded)) {
        grid = std::move(loaded);
        return true;
    }
    return !textFirst && gridFromTemplateText(bbwb, grid);
}

int printWithTemplate(const std::string& templateId, const std::string& documentId, forms::Window* owner)
{
    const RecordRow row = documentTables.queryRow("select * from dylb where ID=" + quoteSql(templateId));
    if (const std::string error = genericTables.getLastError(); !error.empty()) {
        showMessageBox(error, 0);
        return 0;
    }
    const std::string kind = row.get("KID");
    const int bodyRow = static_cast<int>(std::trunc(readNumber(row.get("HLX"))));
    const std::string bz = genericTables.readBlob("select BZ from dylb where ID =" + quoteSql(templateId));
    platform::DataSrc grid;
    if (!loadTemplateLayout(bz, row.get("BBWB"), printFilePath(), grid)) {
        showMessageBox("读取文件出错,可能外部数据被改名或删除！", 0);
        return 0;
    }
    fillDocumentPrintData(templateId, documentId, grid, bodyRow, kind);
    showPrintPreview(grid, {}, owner);
    return 1;
}

void printCurrentDocument(const DocumentPrintRequest& request)
{
    if (!isAboveZero(request.documentId)) {
        showMessageBox("打印前请先保存数据！", 0);
        return;
    }
    long long id = templateNumber(request.templateId);
    if (id == 0)
        id = static_cast<long long>(std::trunc(readNumber(platform::getPrivateProfileString("打印选中项", request.iniKey, "", sysIniPath))));
    // Reached only while the id is still 0; the list counts from 1, and the count check keeps
    // at(1) off an empty list.
    if (id == 0 && request.templates.count() > 0) id = templateNumber(request.templates.at(1).get("ID"));
    if (id <= 0) {
        showMessageBox("此类单据您还没有设置打印单！", 0);
        return;
    }
    const std::string templateId = std::to_string(id);
    if (printWithTemplate(templateId, request.documentId, request.window) == 1)
        platform::writePrivateProfileString("打印选中项", request.iniKey, templateId, sysIniPath);
}

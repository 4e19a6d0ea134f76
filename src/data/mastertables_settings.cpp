// MasterTables, settings: the settings rows of sysinfo, the company settings object, and the print
// templates.
#include "data/mastertables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

namespace {

// The creation rule, the find and the list share this column list, so a template row has the same
// columns whichever way it was read. A column added to dylb stays unread until it is named here.
// The blank at the end separates the table name from the condition that follows it.
constexpr std::string_view kPrintTemplateSelect = "select  ID,MC,KID,LBBM,WJM,HLX,XT,FKID,S1,S2,D1,I1,BBWB from dylb ";
const CreateRule kPrintTemplateRule{"insert into dylb ", kPrintTemplateSelect, &SqlBuilder::buildPrintTemplateText};

}  // namespace

// sysinfo: settings rows
std::string MasterTables::insertSystemSetting(RecordRow& r)
{
    // The whole record is turned into text here, while insertSystemSettingFields takes ready field
    // text and hands the builder along with it.
    return insertRecord("insert into sysinfo ", builder_.buildSystemSettingText(r), r);
}
std::string MasterTables::insertSystemSettingFields(std::string_view f) { return insertFields("insert into sysinfo ", builder_, f); }
std::string MasterTables::updateSystemSetting(const RecordRow& r)
{
    return updateRecord("update sysinfo set ", builder_.buildSystemSettingText(r), r);
}
// One call can change many settings: the where clause in the text is the only thing that limits
// the rows.
std::string MasterTables::updateSystemSettingsWhere(std::string_view t) { return execute(withText("update sysinfo set ", t)); }
std::string MasterTables::deleteSystemSetting(std::string_view id) { return deleteById("delete from sysinfo where ID =", id); }
std::string MasterTables::deleteSystemSettingsWhere(std::string_view c) { return execute(withText("delete from sysinfo where ", c)); }
RecordList MasterTables::listSystemSettings(std::string_view t) { return list("select  * from sysinfo ", t); }
RecordRow MasterTables::findSystemSetting(std::string_view c) { return find("select  * from sysinfo  ", c); }
// sysinfo row 1: the company settings object
SystemSettings MasterTables::loadSystemInfo() { return systemInfo_.loadSettings(); }
// The settings are passed in and not loaded here, so the caller decides whether they come from
// loadSystemInfo or were changed since.
std::string MasterTables::systemInfoToJson(const SystemSettings& s) { return systemInfo_.settingsToJson(s); }
// dylb: print templates
std::string MasterTables::createPrintTemplate(RecordRow& r) { return createRecord(builder_, kPrintTemplateRule, r); }
std::string MasterTables::insertPrintTemplateFields(std::string_view f) { return insertFields("insert into dylb ", builder_, f); }
std::string MasterTables::updatePrintTemplate(const RecordRow& r)
{
    return updateRecord("update dylb set ", builder_.buildPrintTemplateText(r), r);
}
std::string MasterTables::updatePrintTemplatesWhere(std::string_view t) { return execute(withText("update dylb set ", t)); }
std::string MasterTables::deletePrintTemplatesWhere(std::string_view c) { return execute(withText("delete from dylb where ", c)); }
RecordRow MasterTables::findPrintTemplate(std::string_view t) { return find(kPrintTemplateSelect, t); }
// Goes through findPrintTemplate and thereby keeps to the shared column list.
RecordRow MasterTables::getPrintTemplate(std::string_view id) { return findPrintTemplate(idCondition(id)); }
RecordList MasterTables::listPrintTemplates(std::string_view t) { return list(kPrintTemplateSelect, t); }

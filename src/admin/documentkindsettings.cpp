/*
 * Reads a document kind and its stored definition into one shared state, and saves or removes them
 * under a check against other workstations. loadDocumentKindSettings must come first: the save and
 * the removal take the kind, its definition and the rows to compare from that state. The numbering
 * scheme is not part of the state but arrives with the save request, and small helpers translate
 * it between its stored and its edited form. The kind lives in klb and the definition in sysinfo
 * under the kind's code, so a save writes both in one batch.
 */
#include "admin/documentkindsettings.h"

#include <cstddef>

#include "common/layouts/kinddefinitions.h"
#include "common/layouts/layoutdefaults.h"
#include "common/numbering.h"
#include "data/dbconnection.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "data/writeguard.h"
#include "data/tolerance.h"

namespace {

// What the refusals call a kind and its definition.
constexpr const char* kKindWhat = "单据类型";

// The text without half-width and full-width spaces (GBK A1A1), stepping over two-byte characters.
std::string withoutSpaces(const std::string& text)
{
    std::string kept;
    for (std::size_t i = 0; i < text.size();) {
        // Pairs are stepped over whole, so A1A1 matches only on a character boundary: in B0 A1 A1
        // A2 the middle bytes belong to two characters and both are kept. A high byte at the very
        // end has no partner and is kept as a single byte.
        const bool wide = static_cast<unsigned char>(text[i]) > 0x80 && i + 1 < text.size();
        if (wide) {
            if (text.compare(i, 2, "\xA1\xA1") != 0) kept.append(text, i, 2);
            i += 2;
            continue;
        }
        if (text[i] != ' ') kept += text[i];
        ++i;
    }
    return kept;
}

std::string definitionRowCondition(const std::string& code) { return " where BH =" + quoteSql(code); }

// Another kind of that name or flag: the name against names, the flag against flags.
bool kindNameOrFlagTaken(const std::string& name, const std::string& flag, const std::string& id)
{
    // Leaving out the kind's own ID lets it be saved with its name and flag unchanged.
    return masterTables
               .listDocumentKinds(" where (MC =" + quoteSql(name) + " OR DM =" + quoteSql(flag) + ") and ID <>" +
                                  quoteSql(id) + " limit 0,1")
               .count() > 0;
}

constexpr const char* kTaken = "标志或名称不能重复！";

// The refusal of the scheme: the period's date code must be in the date format.
std::string periodRefusal(int period, const std::string& dateFormat)
{
    // Period 0 has no entry and so needs no code. Only the period's own code is looked for: period
    // 2 with "YYYY" is refused, with "YYYYMM" or plain "MM" it passes.
    static constexpr struct {
        int period;
        const char* code;
        const char* refusal;
    } kNeeds[] = {{1, "YYYY", "编号 按年 编码方式必须含 YYYY 。"},
                  {2, "MM", "编号 按月 编码方式必须含 MM 。"},
                  {3, "DD", "编号 按日 编码方式必须含 DD 。"}};
    for (const auto& need : kNeeds)
        if (period == need.period && dateFormat.find(need.code) == std::string::npos) return need.refusal;
    return std::string();
}

}  // namespace

DocumentKindSettingsState& documentKindSettingsState()
{
    // One state for the whole program; callers get a reference, so loading another kind replaces
    // what an earlier caller was looking at.
    static DocumentKindSettingsState state;
    return state;
}

// The reverse of the save's kPeriods: whatever is not "1", "2" or "3", an empty text included, is
// 0, which the save writes back as empty.
int numberingPeriodOf(const std::string& cd)
{
    if (cd == "1") return 1;
    if (cd == "2") return 2;
    if (cd == "3") return 3;
    return 0;
}

NumberingParts splitNumberingParts(const std::string& fgf)
{
    std::vector<std::string> parts;
    // Empty parts are kept, so "YYYY||000" gives an empty separator. The last part has no bar
    // behind it and ends the loop.
    for (std::size_t from = 0;;) {
        const std::size_t bar = fgf.find('|', from);
        parts.push_back(fgf.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // A text with fewer than two bars, such as an empty one, yields three empty parts; parts
    // beyond the third are ignored.
    if (parts.size() < 3) return {};
    return {parts[0], parts[1], parts[2]};
}

std::string numberingExample(const NumberingParts& parts, const std::string& prefix)
{
    // The same joined pattern that saveDocumentKind stores in BMFS, so the example follows what
    // would be saved.
    return formatNumberPattern(parts.dateFormat + parts.separator + parts.placeholder, prefix, 0);
}

bool loadDocumentKindSettings(const std::string& kindId)
{
    DocumentKindSettingsState& state = documentKindSettingsState();
    // Reset before the ID is checked, so no row stays selected even when the load is refused; the
    // rest of the state is then left as it was.
    state.editedDefinitionRow = -1;
    if (readNumber(kindId) <= kTolerance) return false;
    state.editedDocumentKind = masterTables.getDocumentKind(kindId);
    const std::string code = state.editedDocumentKind.get("KMC");
    // Kept for comparison: the save and the removal go ahead only while the stored row still has
    // this ID, where 0 stands for no row.
    state.loadedDefinitionRow = masterTables.findSystemSetting(definitionRowCondition(code));
    state.editedKindDefinition.parse(loadLayoutSetting(code));
    // An older file's goods kinds have no warehouse field: the editor offers it, the save keeps it.
    if (state.editedDocumentKind.get("XT") == "1") addGoodsWarehouseField(state.editedKindDefinition, code);
    if (state.editedDocumentKind.get("XT") == "1") state.definitionCaptionSource.parse(kindDefinitionTemplate());
    return true;
}

bool definitionHiddenFor(const std::string& code)
{
    return code == "ysk" || code == "yfk" || code == "sr" || code == "zc";
}

// Name and flag come from the edited definition's "c" and "n", and go into klb as well as into the
// definition. The checks before the guarded write refuse early; the taken name is checked again
// inside it. Answers an empty text on success, else the refusal to show.
std::string saveDocumentKind(const DocumentKindSave& save)
{
    DocumentKindSettingsState& state = documentKindSettingsState();
    const std::string flag = state.editedKindDefinition.getText("n");
    const std::string name = state.editedKindDefinition.getText("c");
    // Spaces are dropped for this test only; the name and flag are stored as typed.
    if (withoutSpaces(flag).empty() || withoutSpaces(name).empty()) return "标志或名称不能为空，保存失败！";
    const RecordRow& kind = state.editedDocumentKind;
    const std::string id = kind.get("ID");
    if (kindNameOrFlagTaken(name, flag, id)) return kTaken;
    if (std::string refusal = periodRefusal(save.period, save.parts.dateFormat); !refusal.empty()) return refusal;

    static constexpr const char* kPeriods[] = {"", "1", "2", "3"};
    const std::string period = save.period >= 1 && save.period <= 3 ? kPeriods[save.period] : "";
    const NumberingParts& p = save.parts;
    const std::string code = kind.get("KMC");
    const std::string definition = state.editedKindDefinition.toText();
    // Both stores as the window read them: another workstation's change is not overwritten.
    std::vector<GuardedRow> rows{listedRow("klb", kind, {"MC", "DM", "CD", "BMFS", "FGF"}, "MC")};
    rows.back().what = kKindWhat;
    const RecordRow& loaded = state.loadedDefinitionRow;
    // Without a row at load there is nothing to compare here; the ID check inside the write covers
    // that case.
    if (loaded.getId() > 0) {
        rows.push_back(listedRow("sysinfo", loaded, {"BH", "SZ"}, "BH"));
        // The row is listed by its BH, a code; the operator is told the kind's name instead.
        rows.back().name = kind.get("MC");
        rows.back().what = kKindWhat;
    }
    GuardOutcome outcome = writeGuarded(rows, OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>& batch) {
        // Asked again because another workstation may have taken the name or flag since the first
        // check. Returning here leaves the batch empty.
        if (kindNameOrFlagTaken(name, flag, id)) return std::string(kTaken);
        const RecordRow stored = masterTables.findSystemSetting(definitionRowCondition(code));
        // Catches a definition added or removed since the load: loaded 0 against stored 57, or the
        // reverse. It also keeps the insert below from making a second row for the code.
        if (stored.getId() != loaded.getId()) {
            return changedElsewhereMessage(kind.get("MC"), kKindWhat);
        }
        // With the parts "YYYYMM", "-" and "000", BMFS becomes "YYYYMM-000" and FGF
        // "YYYYMM|-|000". Only FGF can be taken apart again by splitNumberingParts.
        batch.push_back("update klb set MC=" + quoteSql(name) + ",DM=" + quoteSql(flag) + ",CD=" + quoteSql(period) +
                        ",BMFS=" + quoteSql(p.dateFormat + p.separator + p.placeholder) +
                        ",FGF=" + quoteSql(p.dateFormat + "|" + p.separator + "|" + p.placeholder) + " where ID=" + quoteSql(id));
        if (stored.getId() > 0)
            batch.push_back("update sysinfo set SZ=" + quoteSql(definition) + " where ID=" + quoteSql(stored.get("ID")));
        else
            batch.push_back("insert into sysinfo (BH,SZ) values (" + quoteSql(code) + "," + quoteSql(definition) + ")");
        return std::string();
    });
    // The state still holds the rows as loaded, so a further save is compared with those until
    // loadDocumentKindSettings runs again.
    return outcome.message();
}

std::string removeStoredDefinition(const std::string& code)
{
    DocumentKindSettingsState& state = documentKindSettingsState();
    const RecordRow& loaded = state.loadedDefinitionRow;
    const std::string kindName = state.editedDocumentKind.get("MC");
    // Only the definition the window read goes: one another workstation saved since is kept.
    std::vector<GuardedRow> rows;
    if (loaded.getId() > 0) {
        rows.push_back(listedRow("sysinfo", loaded, {"BH", "SZ"}, "BH"));
        rows.back().name = kindName;
        rows.back().what = kKindWhat;
    }
    const GuardOutcome outcome = writeGuarded(rows, OnChanged::StopWhole, [&](const std::vector<RereadRow>&, std::vector<std::string>& batch) {
        const RecordRow stored = masterTables.findSystemSetting(definitionRowCondition(code));
        // A failed lookup could pass for a missing row, so the error is checked before the IDs are
        // compared.
        if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
        if (stored.getId() != loaded.getId()) {
            return changedElsewhereMessage(kindName, kKindWhat);
        }
        batch.push_back("delete from sysinfo where  BH = " + quoteSql(code));
        return std::string();
    });
    // With the row forgotten, a later save expects none under the code and inserts a new one.
    // After a refusal the loaded row stays for the next comparison.
    if (outcome.message().empty()) state.loadedDefinitionRow = RecordRow();
    return outcome.message();
}

/*
 * Works out which work-order header fields can take copied texts, keeps the operator's choice of
 * them as a comma sequence, and writes the collected texts into a field panel. The fields come
 * from a layout text; a stored sequence is matched against them to give the starting rows, and the
 * filled rows are later split into a new sequence and a list of values. readCaptureSetting must
 * run before storeCaptureSequence, since the store relies on the rows it read.
 */
#include "workorders/clipboardcapture.h"

#include <algorithm>
#include <array>

#include "common/fieldpanel/fieldpanel.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "platform/json/jsonobject.h"

namespace {

constexpr std::array<std::string_view, 20> kOfferedKeys = {
    "DWID", "KHXM", "GDDH", "YDDH", "LXDZ", "XXLY", "DJLX", "FWLX", "DQPP", "DQLB",
    "JH1",  "JH2",  "BXGZ", "FJ",   "BXKH", "YSFY", "CPBH", "DQXH", "BX",   "BZ"};

}  // namespace

std::vector<CaptureField> readCaptureFields(const std::string& layoutText)
{
    std::vector<CaptureField> fields;
    JsonObject layout;
    // A text that does not parse is treated like one whose "H" has another type: both give an
    // empty list, with no error reported.
    if (!layout.parse(layoutText) || layout.getType("H") != 4) return fields;
    std::vector<std::string> keys;
    layout.getKeys(keys, "H");
    for (const std::string& key : keys) fields.push_back({layout.getText("H." + key + ".c"), key, std::string()});
    return fields;
}

bool isOfferedCaptureKey(std::string_view key)
{
    return std::find(kOfferedKeys.begin(), kOfferedKeys.end(), key) != kOfferedKeys.end();
}

std::vector<std::string> offeredCaptureCaptions(const std::vector<CaptureField>& fields)
{
    std::vector<std::string> captions;
    // A field without a caption could not be told apart in the list.
    for (const CaptureField& field : fields)
        if (isOfferedCaptureKey(field.key) && !field.caption.empty()) captions.push_back(field.caption);
    return captions;
}

std::string captureKeyOfCaption(const std::vector<CaptureField>& fields, const std::string& caption)
{
    std::string key;
    // The loop runs on after a match, so that a later field with the same caption overwrites the
    // key.
    for (const CaptureField& field : fields)
        if (field.caption == caption) key = field.key;
    return key;
}

std::vector<CaptureField> captureRowsFromSequence(const std::string& sequence, const std::vector<CaptureField>& fields)
{
    std::vector<CaptureField> rows;
    // For ",DWID,GDDH" the first comma gives an empty part, which is skipped; then from is 1 and
    // gives DWID, then 6 and gives GDDH. With no further comma the part runs to the end, and from
    // becomes 11, past the size of 10, which ends the loop.
    for (std::size_t from = 0; from <= sequence.size();) {
        std::size_t comma = platform::findGbkChar(sequence, ',', from);
        if (comma == std::string::npos) comma = sequence.size();
        const std::string part = sequence.substr(from, comma - from);
        from = comma + 1;
        if (part.empty()) continue;
        auto field = std::find_if(fields.begin(), fields.end(), [&](const CaptureField& f) { return f.key == part; });
        if (field != fields.end()) rows.push_back({field->caption, field->key, std::string()});
    }
    return rows;
}

CaptureCollection collectCapturedValues(const std::vector<CaptureField>& rows)
{
    CaptureCollection collection;
    for (const CaptureField& row : rows) {
        if (row.key.empty()) continue;
        // The comma goes before each key, the first included, which is why the reader above skips
        // empty parts.
        collection.sequence += "," + row.key;
        collection.values.push_back({std::string(), row.key, row.text});
    }
    return collection;
}

int captureTargetAbove(int currentRow, int lastRow)
{
    // With a last row of 3, row 3 gives 2, while rows 1 and 0 both give 3. With a last row of 0
    // the max lifts the result to 1.
    return std::max(1, currentRow > 1 && currentRow <= lastRow ? currentRow - 1 : lastRow);
}

// With a last row of 3, row 2 gives 3 and row 3 gives 1.
int captureTargetBelow(int currentRow, int lastRow) { return currentRow < lastRow ? currentRow + 1 : 1; }

CaptureSetting readCaptureSetting()
{
    CaptureSetting setting;
    // The rows must be taken before they are looked at. The text this returns is dropped again
    // below when a row with an ID above zero is there, so error stays set only without a usable
    // row.
    setting.error = setting.shown.take();
    const RecordList& rows = setting.shown.rows();
    if (rows.count() > 0 && isAboveZero(rows.at(1).view("ID"))) {
        setting.id = rows.at(1).get("ID");
        setting.sequence = rows.at(1).get("SZ");
        setting.error.clear();
    }
    return setting;
}

std::string storeCaptureSequence(ShownSetting& shown, const std::string& sequence)
{
    Refusal refusal = Refusal::None;
    // The write is passed as a function, so that writeShown decides whether it runs. The choice
    // between update and insert uses the same test as readCaptureSetting, so the row updated is
    // the one that was read.
    const std::string answer = writeShown(
        &shown, {},
        [&] {
            // The keys are member names of a stored layout: they reach SQL only as quoted values.
            const RecordList& rows = shown.rows();
            if (rows.count() > 0 && isAboveZero(rows.at(1).view("ID")))
                masterTables.updateSystemSettingsWhere("SZ = " + quoteSql(sequence) + " where ID = " + quoteSql(rows.at(1).view("ID")));
            else
                masterTables.insertSystemSettingFields("SZ = " + quoteSql(sequence) + ",BH = 'watch_clipboard',MC ='监视剪贴板'");
            return genericTables.getLastError();
        },
        {}, nullptr, &refusal);
    // The operator has been told: what another workstation stored is what a second 确定 replaces.
    if (refusal != Refusal::None) shown.take();
    return answer;
}

std::optional<int> storedCaptureEdge(const std::string& text, int screenSize, int clientSize)
{
    // On a screen of 1920 with a client size of 320, values up to 1600 pass. A stored 0 is refused
    // like a missing number, and a fraction is cut off: 12.7 gives 12.
    const double value = readNumber(text);
    if (value <= 0 || value > screenSize - clientSize) return std::nullopt;
    return static_cast<int>(value);
}

void applyCapturedValues(FieldPanel& panel, const std::vector<CaptureField>& values)
{
    // When two values lead to the same field, as KHXM and DWID do, the later one stands.
    for (const CaptureField& value : values) {
        const std::string key = value.key == "KHXM" ? std::string("DWID") : value.key;
        for (int i = 1; i <= panel.getFieldCount(); ++i)
            if (panel.getFieldKey(i) == key) {
                panel.setFieldText(i, value.text);
                break;
            }
    }
}

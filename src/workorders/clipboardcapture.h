#pragma once
// The rules of the clipboard capture window (ClipboardCaptureForm) without the window: which
// header fields it offers, the field sequence it keeps in sysinfo under "watch_clipboard", where
// the next copied text goes, and how the collected texts reach the work-order header.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/writeguard.h"

class FieldPanel;

struct CaptureField {
    std::string caption;
    std::string key;
    std::string text;
};

// The fields of section "H" of a layout text in layout order: key the member name, caption the
// member's "c". Empty for a text without "H".
std::vector<CaptureField> readCaptureFields(const std::string& layoutText);
// One of the twenty header columns that can be filled from the clipboard.
bool isOfferedCaptureKey(std::string_view key);
// The drop-down entries of the field column: the captions of the offered fields, in field order.
std::vector<std::string> offeredCaptureCaptions(const std::vector<CaptureField>& fields);
// The key of the field whose caption the operator picked (the last of equal captions wins); ""
// when no field has it.
std::string captureKeyOfCaption(const std::vector<CaptureField>& fields, const std::string& caption);

// The stored sequence: every key preceded by a comma (",DWID,GDDH").
// The rows a stored sequence gives, each with the caption and key of the first field of that
// key; keys of no field are skipped.
std::vector<CaptureField> captureRowsFromSequence(const std::string& sequence, const std::vector<CaptureField>& fields);
struct CaptureCollection {
    std::string sequence;
    std::vector<CaptureField> values;  // key and text of every keyed row, in row order
};
// What "确定" takes from the rows: rows without a key are left out.
CaptureCollection collectCapturedValues(const std::vector<CaptureField>& rows);

// The target row after "上" and "下", from the grid's current row (0: none or the heading) and
// its last row. Both wrap around; a grid without data rows gives row 1, past its end, so that a
// copy never lands in the heading.
int captureTargetAbove(int currentRow, int lastRow);
int captureTargetBelow(int currentRow, int lastRow);

// The stored "watch_clipboard" row: its ID and sequence, or the engine's error text when the read
// failed. No row and no error leaves all three empty. shown holds the key's rows as read, which the
// store relies on.
struct CaptureSetting {
    std::string id;
    std::string sequence;
    std::string error;
    ShownSetting shown{"watch_clipboard", "监视剪贴板"};
};
CaptureSetting readCaptureSetting();
// Writes the sequence into the row read, or a new row when none was read, only while the row stands
// as read: one stored, changed or deleted by another workstation meanwhile is kept and the setting
// named, and the row is then taken again as it stands, so that the next 确定 stores over it knowingly.
// "" when stored, else the refusal or the engine's error text; shown holds the row as stored.
std::string storeCaptureSequence(ShownSetting& shown, const std::string& sequence);

// A stored left or top edge (sys.ini [录制窗口] "左边", "顶边"), when it leaves the window whole on
// the screen: above 0 and at most the screen size less the window's client size.
std::optional<int> storedCaptureEdge(const std::string& text, int screenSize, int clientSize);

// Each (key, text) into the shown text of the panel's first field of that key, KHXM going to
// DWID. Keys the panel does not show are skipped; field ids stay as they are.
void applyCapturedValues(FieldPanel& panel, const std::vector<CaptureField>& values);

#pragma once
// The follow-up point catalogue's writes without a window: the parent path shown in the editor,
// saving a group or point, and deleting one that nothing depends on.
#include <string>
#include <string_view>

#include "data/record.h"

// The readable path of a parent nodeid: "/" for the root path (one character), else "/" + MC of
// every row the path names after its first part, in ID order ("/服务/态度").
std::string pointParentPathText(const std::string& parentPath);

// Writes the record (isgroup, BH, MC, JE, XS, BZ as the editor set them). A new record (ID not above
// 0) is inserted under its nodeid, the parent's path, and given nodeid + "." + its own ID in the same
// batch, so no row is ever left with its parent's path; its ID and nodeid are set in the record. An
// edited row keeps its nodeid and SPYM, and is refused when another workstation deleted it. "" or
// the failure text; nothing is written on failure. An update runs only while those columns still
// hold what the editor loaded (loaded). A new one is inserted, under the write lock, only while its
// parent group stands at the path the editor showed (named as shown, parentShown, when it went) and no
// other row has taken its code meanwhile (kPointCodeTakenText).
inline constexpr const char* kPointCodeTakenText = "编号不能重复，请修改！";
std::string saveFollowUpPointRecord(RecordRow& record, const RecordRow& loaded, std::string_view parentShown = {});

// The code's row other than id: "" when none, else its ID text.
std::string pointWithCode(const std::string& code, const std::string& id);

// Refusals of a delete, in the order they are checked.
inline constexpr const char* kPointHasChildrenText = "此项目还有相关信息，不能删除！";
inline constexpr const char* kPointUsedText = "此项目已使用，不能删除！";
// The refusal that holds now ("" when the row may go), read without a message box.
std::string pointDeleteRefusal(const std::string& id);
// Deletes the row after checking again, in the same write transaction, that nothing was added
// below it and no answer names it; a row deleted elsewhere is refused by its name as listed. "" or
// the refusal or failure text.
std::string deleteFollowUpPoint(const std::string& id, const std::string& name = {});

#pragma once
// Internal notices without their window: the recipient text, the stored date, the fields of a save
// (every typed text quoted), the save guarded against another workstation's edit, and the read mark
// appended by the statement itself.
#include <string>
#include <vector>

#include "data/record.h"
#include "platform/datetime.h"

// "|3|7|12|" for the recipients in order; "" for none.
std::string recipientText(const std::vector<long long>& ids);
// The IDs a recipient text names; the empty parts around the bars name nobody.
std::vector<long long> recipientIds(const std::string& text);

// 2019-03-05 07:04: the date and time to the minute.
std::string noticeTime(platform::DateTime value);

struct NoticeInput {
    std::string title;
    std::string publisherId;
    std::string recipients;
    std::string fileName;
    std::string time;
    std::string text;
    bool loop = false;
};

// MC='…',YGID='…',SYGID='…',SYGMC='…',RQ='…',BZ='…',XS='真'|'假', each value quoted.
std::string noticeFields(const NoticeInput& input);

// A new notice row; "" when written, else the database's message.
std::string insertNotice(const NoticeInput& input);
// The notice as loaded (`loaded`, its stored row) rewritten with the input, when it still stands as
// loaded; "" when written, else the reason (changed or deleted elsewhere, or the database's message).
std::string updateNotice(const RecordRow& loaded, const NoticeInput& input);

// Appends "|" + reader + "-@" to the stored YDBZ in the statement itself, so that a mark another
// workstation wrote meanwhile stays. "" when done, else the database's message.
std::string markNoticeRead(const std::string& noticeId, const std::string& readerId);

inline constexpr const char* kNoticeTitleEmptyText = "标题不能为空！";
inline constexpr const char* kNoticeNotSavedText = "请先保存数据";
inline constexpr const char* kNoticeFileMissingText = "文件名称不存在！";
inline constexpr const char* kNoticeFileStoredText = "数据已上传成功！";
inline constexpr const char* kPictureServerDownText = "图片服务器连接失败，不能操作此功能！";
// The kind of a notice's file in pic.
inline constexpr int kNoticeFileKind = 5;

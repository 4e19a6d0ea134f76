#pragma once
// How much of one outside input (a file chosen by an operator, a part inflated from an archive, a
// line from a device) a reader takes in before it gives up with a message. Every reader of outside
// input counts against one of these bounds, so that a small file that inflates to gigabytes, or a
// device that never stops talking, fails with a message instead of taking the machine's memory.
#include <string>
#include <string_view>

namespace platform {

struct InputBound {
    const char* what;          // the input in the message, GBK: "EXCEL工作表", "图片"
    unsigned long long bytes;  // what may be read of it
    bool counted = false;      // bytes counts things (cells), not bytes
};

inline constexpr unsigned long long kMebibyte = 1ull << 20;

// The bounds of the program's readers, well above what a shop's real files reach.
inline constexpr InputBound kWorkbookFileBound{"EXCEL文件", 64 * kMebibyte};
inline constexpr InputBound kWorkbookPartBound{"EXCEL工作表", 64 * kMebibyte};
inline constexpr InputBound kWorkbookCellsBound{"EXCEL工作表的单元格", 4 * kMebibyte, true};
// The elements of one XML part: each costs the parser some 60 bytes whatever its text.
inline constexpr InputBound kXmlElementsBound{"EXCEL工作表的XML元素", 4 * kMebibyte, true};
inline constexpr InputBound kPictureBound{"图片", 16 * kMebibyte};
inline constexpr InputBound kRtfBound{"RTF文字", 16 * kMebibyte};
inline constexpr InputBound kTemplateBound{"打印模板", 32 * kMebibyte};
inline constexpr InputBound kIniBound{"配置文件", 16 * kMebibyte};
inline constexpr InputBound kJsonBound{"JSON文字", 16 * kMebibyte};
// Kept as a window of its newest bytes rather than refused: a modem's replies never end.
inline constexpr InputBound kModemReplyBound{"设备应答", 256 * 1024};
inline constexpr InputBound kPackageEntryBound{"升级包中的文件", 256 * kMebibyte};
inline constexpr InputBound kPackageBound{"升级包", 1024 * kMebibyte};

// "EXCEL工作表超过 64 MB，无法读取" ("…超过 8388608 个…" for a count), the message every reader
// gives past its bound.
std::string tooLargeMessage(const InputBound& bound);

// Whether a reader's message is such a refusal (perhaps with the input's name after it): a caller
// that has its own words for a damaged file still says this one.
bool isTooLargeMessage(std::string_view message);

inline bool withinBound(unsigned long long bytes, const InputBound& bound) { return bytes <= bound.bytes; }

enum class BoundedRead { Done, Failed, TooLarge };

// A whole file read within the bound: TooLarge (and nothing kept) when it holds more, without
// reading more than the bound and one block.
BoundedRead readFileWithin(std::string_view gbkPath, const InputBound& bound, std::string& bytes);
BoundedRead readNativeFileWithin(const std::string& nativePath, const InputBound& bound, std::string& bytes);

}  // namespace platform

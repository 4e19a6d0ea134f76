#pragma once
// The main program's side of an upgrade, without a window: who may upgrade, the version notice,
// the update page's reply, and installing a package (checked,
// unpacked whole, the upgrade program replaced, the step list's [升级] written, `update` started).
#include <string>

#include "data/record.h"

inline constexpr const char* kUpgradeWrongPasswordText = "您输入的口令错误，请重新输入！";
inline constexpr const char* kUpgradeQuestionText = "您确定升级吗？\r\n\r\n提示：升级有风险，确认数据已备份！！！";
inline constexpr const char* kUpgradeQuestionTitle = "警告";
inline constexpr const char* kUpgradeBackupFailedText = "备份失败！请重新起动再试。";
inline constexpr const char* kUpgradeNoLocalFileText = "没有找到升级文件！";
inline constexpr const char* kUpgradeNoInfoText = "没有获取到升级信息！\r\n";
inline constexpr const char* kUpgradeDeleteOldText = "删除原文件失败！";
inline constexpr const char* kUpgradeDownloadFailedText = "下载文件失败！";
inline constexpr const char* kUpgradeFailedTitle = "升级失败";
inline constexpr const char* kUpgradeFileErrorText = "文件错误！";
inline constexpr const char* kUpgradeTooLargeText =
    "文件错误！\r\n升级包中的文件解压后过大（单个文件不能超过256MB，全部不能超过1024MB），升级包没有解开。";
inline constexpr const char* kUpgradeCopyFailedText = "复制文件update失败！";
inline constexpr const char* kUpgradeRunFailedText = "运行升级程序失败！";
// The path of the maker's update page on the server of sys.ini [更新] 服务器.
inline constexpr const char* kUpgradePagePath = "/ajax/userAdminLogin.php";
inline constexpr const char* kUpgradeRequestBody = "&sign=kftoicx";

// The super user, or an operator holding right 1121 (system settings).
bool mayUpgrade();
// The typed password against the logged-in operator's stored one, exactly (case and spaces count).
bool upgradePasswordMatches(const std::string& typed);

// The notice of the version check's configuration text; newer when it offers a build above this
// program's.
struct UpgradeNotice {
    std::string html;
    bool newer = false;
};
UpgradeNotice upgradeNotice(const std::string& configText);

// XTBB + "." + Build (5.02.19.0618), and YXRQ as 2019-6-18 ("" when it is no date).
std::string installedVersionText(const RecordRow& xt);
std::string installedDateText(const std::string& yxrq);

// The update page's address ("" without a server set), and its reply read strictly: true with the
// package URL when the code is "200" and the URL is http or https.
std::string upgradePageUrl();
bool packageUrlFromReply(const std::string& reply, std::string& url);
// POSTs the body to the update page through a connection of its own; the reply's bytes.
std::string postUpgradeRequest(const std::string& body);

// run folder\temp\update.nnk, where a download lands.
std::string downloadedPackagePath();

enum class InstallResult { Started, FileError, TooLarge, CopyFailed, RunFailed };
// Unpacks the package into today's package folder (nothing stays when the package fails its
// checks), puts a newer upgrade program in place, writes [升级] and starts `update`.
InstallResult installUpgradePackage(const std::string& packagePath);
// Steps of installUpgradePackage, for tests. Unpacking answers Started once the package lies whole in
// the folder.
InstallResult unpackUpgradePackage(const std::string& packagePath, const std::string& packageFolder);
bool replaceUpgradeProgram(const std::string& packageFolder);
void writeUpgradeHandOver();

// At the start: an upgrade program cut short (platform::kUpgradeNoteName left, no program holding
// it) is answered as what to tell, its step list and package folder taken away; "" when none.
std::string unfinishedUpgradeText();

/*
 * Turns the update server's texts into a version notice or a package URL, and installs a package
 * file in the run folder. Installing is a chain in a fixed order: unpack into a folder named from
 * the time, swap in the package's upgrade program if it brings one, write UpdateMsg.ini, start
 * `update`; the first step that fails ends the chain with its own result. The upgrade program then
 * works on its own, so a run that was cut short can only be told at a later start, from the note
 * it left in the run folder.
 */
#include "admin/upgrade.h"

#include <filesystem>
#include <system_error>

#include "common/programs.h"
#include "common/programversion.h"
#include "common/updateserver.h"
#include "data/dbconnection.h"
#include "data/rights.h"
#include "platform/files.h"
#include "platform/gbktext.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "platform/json/scriptvalue.h"
#include "platform/secrets.h"
#include "platform/upgradepackage.h"
#include "platform/worknote.h"
#include "platform/ziparchive.h"

namespace fs = std::filesystem;

namespace {

// Builds are compared as floating-point numbers, so a difference up to this size counts as equal.
constexpr double kBuildTolerance = 0.0000001;
// The refusal names the limits the unpacking holds to.
static_assert(platform::UnpackLimits{}.entryBytes == 256ull << 20 && platform::UnpackLimits{}.totalBytes == 1024ull << 20);

bool startsWithNoCase(const std::string& text, const std::string& head)
{
    return text.size() >= head.size() && platform::equalsIgnoreCaseGbk(text.substr(0, head.size()), head);
}

}  // namespace

bool mayUpgrade() { return checkModuleRight("1121", 1); }

bool upgradePasswordMatches(const std::string& typed)
{
    return platform::verifyPassword(currentOperatorRow.view("MM"), typed);
}

UpgradeNotice upgradeNotice(const std::string& configText)
{
    JsonObject config;
    initJsonObject(config);
    // Empty text and text that does not parse end in the same notice, and newer stays false.
    if (configText.empty() || !config.parseStrict(configText)) return {"</br><h5>未获取到升级文件！</h5>", false};
    const std::string remote = config.getText("tqmr_kv.Build");
    const double build = jsondetail::leadingNumber(remote);
    if (build <= kBuildTolerance) return {"</br><h5>未获最新版本号！</h5>", false};
    // Only a build above the program's own goes on: 619 against 618 leaves 1 and is offered, while
    // 618 against 618 leaves 0 and 617 leaves -1, both told as up to date.
    if (build - jsondetail::leadingNumber(kProgramBuild) <= kBuildTolerance) return {"</br><h5>当前已是最新版本！</h5>", false};
    // The text searched for is a backslash followed by the letter n, two characters and not a line
    // feed; each pair becomes a break in the html.
    const std::string explain = platform::replaceGbkText(config.getText("tqmr_kv.Explain"), "\\n", "</br>");
    return {"</br><H1>系统有新版本</H1></br></br><H2>" + config.getText("tqmr_kv.ver") + "(" + remote +
                ")</H2></br></br></br><h5>" + explain + "</h5>",
            true};
}

std::string installedVersionText(const RecordRow& xt) { return xt.get("XTBB") + "." + xt.get("Build"); }

std::string installedDateText(const std::string& yxrq)
{
    platform::DateTime day;
    if (!platform::parseDateTime(yxrq, day)) return {};
    const platform::DateTimeParts p = platform::splitDateTime(day);
    return std::to_string(p.year) + "-" + std::to_string(p.month) + "-" + std::to_string(p.day);
}

std::string upgradePageUrl() { return updateServerUrl(kUpgradePagePath); }

bool packageUrlFromReply(const std::string& reply, std::string& url)
{
    // Cleared first, so a false answer leaves the caller with an empty URL and not with one from
    // before.
    url.clear();
    JsonObject json;
    initJsonObject(json);
    if (reply.empty() || !json.parseStrict(reply) || json.getText("code") != "200") return false;
    const std::string data = json.getText("data");
    if (!startsWithNoCase(data, "http://") && !startsWithNoCase(data, "https://")) return false;
    url = data;
    return true;
}

std::string postUpgradeRequest(const std::string& body)
{
    const std::string address = upgradePageUrl();
    // Without an address nothing is sent; the empty reply then fails in packageUrlFromReply like a
    // bad one.
    if (address.empty()) return {};
    DbConnection connection;
    return connection.httpPost(body, address, 0);
}

std::string downloadedPackagePath() { return platform::runFolder() + "\\temp\\update.nnk"; }

InstallResult unpackUpgradePackage(const std::string& packagePath, const std::string& packageFolder)
{
    const std::string folder = platform::toNativePath(packageFolder);
    // With an error code given, remove_all reports a failure through it and does not throw; a
    // folder that does not exist is no error.
    std::error_code ec;
    // What an earlier attempt of the day left is replaced whole.
    fs::remove_all(folder, ec);
    switch (platform::unpackZipChecked(platform::toNativePath(packagePath), folder)) {
    case platform::UnpackResult::Done: break;
    case platform::UnpackResult::TooLarge: return InstallResult::TooLarge;
    case platform::UnpackResult::Refused: return InstallResult::FileError;
    }
    // An archive can unpack well and still be no upgrade package: both files must be there, or the
    // folder is removed again and the answer is FileError.
    if (platform::fileExists(packageFolder + "\\bb.ini") && platform::fileExists(packageFolder + "\\update.upd")) return InstallResult::Started;
    fs::remove_all(folder, ec);
    return InstallResult::FileError;
}

bool replaceUpgradeProgram(const std::string& packageFolder)
{
    const std::string source = packageFolder + "\\update.exe";
    // A package need not bring an upgrade program; the one in the run folder then stays and this
    // counts as success.
    if (!platform::fileExists(source)) return true;
    // Only the run folder's own upgrade program is ever started: the new one takes its name whole.
    const std::string target = platform::runFolder() + "\\update";
    // The copy is made and marked executable under a waiting name, and the rename comes last. A
    // copy that breaks off therefore leaves the present `update` as it was.
    const std::string waiting = target + ".~new";
    if (platform::copyFile(source, waiting, false) && platform::makeExecutable(waiting) && platform::renameFile(waiting, target))
        return true;
    platform::removeFile(waiting);
    return false;
}

namespace {

// A package folder of the run folder's temp, and nothing else, is what a note may have taken away.
bool packageFolderOfTheRunFolder(const std::string& folder)
{
    // The folder's path comes out of a file and is about to be deleted with all it holds, so it
    // must lie directly in temp. With this head, "#updata1" passes, while "#updata1\x" fails on
    // the separator after the head.
    const std::string head = platform::runFolder() + "\\TEMP\\#updata";
    return startsWithNoCase(folder, head) && folder.find('\\', head.size()) == std::string::npos &&
           folder.find('/', head.size()) == std::string::npos && folder.find("..") == std::string::npos;
}

}  // namespace

std::string unfinishedUpgradeText()
{
    const std::string run = platform::runFolder();
    const auto note = platform::takeNoteLeftBehind(platform::toNativePath(run + "\\" + platform::kUpgradeNoteName));
    if (!note || note->empty()) return {};
    // A note with fewer lines than expected reads as empty text for the rest, so no index runs
    // past its end.
    const auto line = [&note](std::size_t i) { return i < note->size() ? (*note)[i] : std::string(); };
    platform::removeFile(run + "\\UpdateMsg.ini");
    if (packageFolderOfTheRunFolder(line(1))) {
        std::error_code ec;
        fs::remove_all(platform::toNativePath(line(1)), ec);
    }
    const std::string head = "上次的系统升级（" + line(0) + "开始）";
    // The note's fourth line picks the message: only the committed mark says the database was
    // written. A note that ends earlier gives the text that the changes were undone.
    std::string text = line(3) == platform::kUpgradeNoteCommitted
                           ? head + "已经写入数据库，但升级程序在收尾时被结束（关闭、断电）；留下的升级文件已删除。如程序文件不是新版本，请重新进行系统升级。"
                           : head + "没有完成：升级程序在升级中被结束（关闭、断电），数据库的改动已全部撤销，仍是升级前的版本；留下的升级文件已删除。如仍需升级，请重新进行系统升级。";
    if (!line(2).empty()) text += "\r\n升级前的数据备份：" + platform::systemPath(line(2));
    return text;
}

void writeUpgradeHandOver()
{
    // The list startUpgrade deletes before its backup is written anew here, after unpacking and
    // replacing have succeeded; a package that fails earlier leaves none behind.
    const std::string list = platform::runFolder() + "\\UpdateMsg.ini";
    platform::writePrivateProfileString("升级", "sybz", "1", list);
    platform::writePrivateProfileString("升级", "sybb", kProgramVersion, list);
    platform::writePrivateProfileString("升级", "sybuild", kProgramBuild, list);
    platform::writePrivateProfileString("升级", "syupdate", kProgramUpdateDate, list);
}

InstallResult installUpgradePackage(const std::string& packagePath)
{
    const std::string folder = platform::upgradePackageFolder(platform::runFolder(), platform::currentDateTime());
    if (const InstallResult unpacked = unpackUpgradePackage(packagePath, folder); unpacked != InstallResult::Started) return unpacked;
    if (!replaceUpgradeProgram(folder)) return InstallResult::CopyFailed;
    writeUpgradeHandOver();
    // A result of 32 or less counts as a failed start, the convention of ShellExecute. The
    // hand-over is written before this call, so it is complete when `update` begins.
    return runElevated(platform::runFolder() + "\\update") > 32 ? InstallResult::Started : InstallResult::RunFailed;
}

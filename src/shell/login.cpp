#include "shell/login.h"

#include "common/session.h"
#include "data/dbconnection.h"
#include "data/generictables.h"
#include "data/loadedrecord.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/systemsettings.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/ini.h"
#include "platform/json/jsonobject.h"
#include "platform/processes.h"
#include "platform/secrets.h"

namespace {

// An entry of the recent-operator list goes when more than this many entries follow it.
constexpr int kMostFollowing = 10;

const char* const kWrongLogin = "您输入的操作员号或密码错误！";
const char* const kVersionWarning =
    "系统版本错误！！\r\n\r\n  系统发现当前程序和数据库版本不同，只能用作查看，如果继续录入保存数据会使数据库发生错误。";
constexpr int kWarningOk = 48;  // warning icon, OK button

void writeLoginValue(const char* key, const std::string& value)
{
    platform::writePrivateProfileString("login", key, value, sysIniPath);
}

void writeLoginSection(const LoginRequest& request)
{
    writeLoginValue("companyid", "");
    writeLoginValue("deptstaffBH", request.operatorNumber);
    writeLoginValue("database", "wx");
    // Never the clear password: sealed with the workstation's key, or nothing when sealing fails.
    writeLoginValue("deptstaffpass",
                    request.rememberPassword ? platform::sealSecret(request.password, loginKeyFilePath()) : "");
    writeLoginValue("自动登录", request.autoLogin ? "真" : "假");
}

}  // namespace

RecordRow lookUpOperator(const std::string& operatorNumber, const std::string& password)
{
    RecordRow found;
    // The password is not part of the statement: stored passwords are hashes, compared below.
    RecordList candidates = dbConnection.query("select * from ygsj  where  BH = " + quoteSql(operatorNumber) +
                                               " and  CZY = '真' and XS <>'真'");
    for (const RecordRow& row : candidates) {
        if (!platform::verifyPassword(row.view("MM"), password)) continue;
        found = row;
        break;
    }
    if (found.getId() <= 0) return RecordRow();

    // A clear password of an older database, or a hash of another level, is stored anew.
    if (platform::passwordNeedsRehash(found.view("MM"))) {
        std::string hash = platform::hashPassword(password);
        // Kept as it was when the row cannot be written (a read-only file), tried again next login;
        // and never over a password another workstation stored since it was read here.
        const std::string id = found.get("ID");
        const auto store = [&] { return dbConnection.execute("update ygsj set MM = " + quoteSql(hash) + " where ID = " + quoteSql(id)); };
        if (!hash.empty() &&
            writeLoadedRecord({"ygsj", id, shownRow(id, {{"MM", found.get("MM")}}), "操作员的密码"}, {"MM"}, store).empty())
            found.set("MM", hash);
    }

    RecordList version = dbConnection.query("select * from xt where ID ='1'");
    if (version.count() > 0) found.set("version", version.at(1).view("XTBB"));
    return found;
}

LoginOutcome logIn(const LoginRequest& request)
{
    currentOperatorRow = lookUpOperator(request.operatorNumber, request.password);
    std::string error = genericTables.getLastError();
    if (!error.empty()) {
        showMessageBox(error);
        return LoginOutcome::Failed;
    }
    if (currentOperatorRow.getId() <= 0) {
        showMessageBox(kWrongLogin);
        return LoginOutcome::Failed;
    }
    if (currentOperatorRow.get("version") != kProgramVersion) showMessageBox(kVersionWarning, kWarningOk, "警告");

    currentOperatorName = currentOperatorRow.get("MC");
    currentOperatorId = currentOperatorRow.get("ID");
    currentStoreId = currentOperatorRow.get("MDID");

    writeLoginSection(request);
    rememberRecentOperator(currentOperatorId, request.operatorNumber);
    systemSettings = masterTables.loadSystemInfo();
    if (refuseSecondInstance()) return LoginOutcome::Refused;
    return LoginOutcome::LoggedIn;
}

void rememberRecentOperator(const std::string& operatorId, const std::string& operatorNumber)
{
    // The list is ours, but sys.ini can be edited by hand: it is read as strict JSON, never run.
    JsonObject list;
    initJsonObject(list);
    std::string stored = sysIniValue("login", "logindeps");
    if (stored.empty() || !list.parseStrict(stored) || list.getType() != 5) list.reset(5);

    const int n = list.getLength();
    for (int position = n; position >= 1; --position) {
        const bool sameOperator = list.getText("[" + std::to_string(position - 1) + "].ID") == operatorId;
        if (sameOperator || n - position > kMostFollowing) list.removeElement(position - 1);
    }

    JsonObject entry;
    initJsonObject(entry);
    entry.setText("ID", operatorId);
    entry.setText("name", operatorNumber);
    list.push(entry.toText(), std::string(), true);
    writeLoginValue("logindeps", list.toText());
}

std::string loginKeyFilePath()
{
    std::string folder = sysIniPath;
    std::size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? platform::runFolder() : folder.substr(0, slash);
    return folder + "\\sys.key";
}

std::string readRememberedPassword()
{
    std::string stored = sysIniValue("login", "deptstaffpass");
    if (stored.empty()) return std::string();
    std::string password;
    if (platform::isSealedSecret(stored)) {
        platform::openSealedSecret(stored, loginKeyFilePath(), password);
        return password;
    }
    // An older program wrote the password in the clear: protect it now.
    std::string sealed = platform::sealSecret(stored, loginKeyFilePath());
    writeLoginValue("deptstaffpass", sealed);
    return stored;
}

bool anotherCopyRuns()
{
    const std::string self = platform::ownExecutableName();
    int copies = 0;
    for (const std::string& name : platform::runningProcessNames())
        if (name == self && ++copies >= 2) return true;
    return false;
}

bool refuseSecondInstance()
{
    if (systemSettings.getOptionSingleInstance() != "真") return false;
    if (!anotherCopyRuns()) return false;
    dbConnection.close();
    showMessageBox("Lumeno已运行！");
    forms::exitProgram(0);
    return true;
}

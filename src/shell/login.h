#pragma once
// The login as plain routines: the operator lookup, the version test, the [login] section and the
// recent-operator list of sys.ini, the remembered password and the single-instance test. The login
// window reads its inputs and calls logIn; everything here works without a window.
#include <string>

#include "common/programversion.h"
#include "data/record.h"

// What the operator entered on the login window.
struct LoginRequest {
    std::string operatorNumber;
    std::string password;
    bool rememberPassword = false;
    bool autoLogin = false;
};

enum class LoginOutcome {
    Failed,    // a message has been shown; the login window stays for another try
    Refused,   // another copy of the program runs: the program is ending
    LoggedIn,  // the login state is set: open the main window
};

// The whole login after the button: lookup, messages, login state, sys.ini, business settings and
// the single-instance test. Messages go through showMessageBox.
LoginOutcome logIn(const LoginRequest& request);

// The active operator account with this number whose stored password matches, plus "version"
// (xt row 1's XTBB when that row exists); an empty row when none matches. A matching legacy clear
// password is rewritten hashed in the same step.
RecordRow lookUpOperator(const std::string& operatorNumber, const std::string& password);

// [login] logindeps: the operator moves to the end, at most eleven others stay.
void rememberRecentOperator(const std::string& operatorId, const std::string& operatorNumber);

// The file that holds the key of the remembered password: beside sys.ini, owner-only.
std::string loginKeyFilePath();
// The remembered password of [login] deptstaffpass, "" when none or when it cannot be opened. A
// clear password left by an older program is returned once and stored sealed from now on.
std::string readRememberedPassword();

// True when another running process has this program's executable file name.
bool anotherCopyRuns();
// With option 9997_60 "真" and another copy running: closes the database, shows "Lumeno已运行！"
// and ends the program (true). Otherwise false.
bool refuseSecondInstance();

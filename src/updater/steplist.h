#pragma once
// The upgrade package and the step list UpdateMsg.ini made from its step table.
#include <string>
#include <vector>

// 19.0618 -> 2019.06.18; false (text unchanged) when the build is not two parts around ".".
bool buildToDateText(const std::string& build, std::string& dateText);

// Reads the database's build, the package's bb.ini and update.upd, and writes [kvjdwxglxt] and
// [File1]..[File<n>] into the step list; failures go to upgradeErrors.
void prepareUpgradeSteps();

// Reads the step list whole into upgradeState.stepList and gives its step sections in file order.
// False when the file cannot be read.
bool readStepList(std::vector<std::string>& sections);

// A relative path (GBK) that stays inside the folder it is taken from: no absolute path, drive,
// stream or ".." part.
bool isPathInsideFolder(const std::string& path);
// The name a package file takes in the run folder: a name ending in ".exe" (any case) without it.
std::string installedFileName(const std::string& fileDes);
// The name up to and including its last "." followed by "~sk" (X.exe -> X.~sk, a.b.dll -> a.b.~sk).
std::string waitingCopyName(const std::string& fileName);

// Checks the package before anything is applied: the version, the parallel lists of every step
// and the files the copy steps take and replace. Each fault appends its line to upgradeErrors;
// true when none was found.
bool checkUpgradePackage(const std::vector<std::string>& sections);

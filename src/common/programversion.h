#pragma once
// The program's version constants: shown by the login and the About window, compared by the
// version check, the upgrade and the restore of a backup.
inline constexpr const char* kProgramVersion = "5.02";
inline constexpr const char* kProgramBuild = "19.0618";
inline constexpr const char* kProgramUpdateDate = "2019-06-18";

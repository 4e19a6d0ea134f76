#pragma once
// The help balloon of the windows that rate repairers against the dispatch and completion times:
// three lines, each followed by an empty one.
inline constexpr const char* kRepairmanHelpText =
    "1.这个日期统计这个时间段的数据，\r\n\r\n"
    "2.输入完工日期表示已完工，\r\n\r\n"
    "3.及时完成如12小时是从派工日期到完工时间间隔了12小时。";

#pragma once
// Registers the report windows by name.
void registerReportWindows();

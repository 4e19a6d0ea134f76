#pragma once
// The fixed conversion routines that steps of kind 6 run by their date.
#include <string>

#include "platform/datetime.h"

// The calendar day of a step's Date text (2010.1118, 2010.11.18, 2010-11-18); false for no date.
bool routineDate(const std::string& text, platform::DateTime& day);

// Runs the routine of the date; false when a routine of 2013.0518 or 2019.0618 failed.
bool runFixedRoutine(const std::string& date);

// 2010.1118: custom column table renamed, the default warehouse, three column changes through
// UpdateMsg1.ini, and the report files of the print templates stored in dylb.BZ.
void fixedRoutine45To46();

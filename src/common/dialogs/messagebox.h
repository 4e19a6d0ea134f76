#pragma once
// The message box lives in the form layer, so that the upgrade program shows the same box.
#include "platform/forms/messagebox.h"

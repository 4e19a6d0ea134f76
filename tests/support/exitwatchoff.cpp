// The readers' sanitized tests link the application layer without the program's windows: there is
// no program to end, so the exit watch stays off.
#include "platform/forms/exitwatch.h"

namespace forms {

void checkForTheLastWindow() {}
void windowShown() {}

}  // namespace forms

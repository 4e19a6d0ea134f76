#pragma once
// How many message boxes this run has shown, through either mode of the seam in dialogs.h: a caller
// tells from it whether a step asked the operator anything.
namespace platform {
int messageBoxCount();
}

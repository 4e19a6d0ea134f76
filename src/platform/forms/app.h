#pragma once
// The program's one message loop and the services around it: the application object, the event
// pump for work inside a handler, the hourglass pointer and the mouse position.
#include <functional>
#include <QPoint>
#include <string>

class QWidget;

namespace forms {

// Creates the application object once (with the program's default font); later calls do nothing.
void ensureApplication();
// Loads the toolkit's own Chinese texts (its file, colour, font and print dialogs) once; false when
// the translation files are not installed, and the dialogs then stay in English.
bool loadToolkitTranslations();
// Runs the message loop until quitMessageLoop; returns the exit code.
int runMessageLoop();
void quitMessageLoop(int exitCode = 0);
// Lets queued window events (paint, input, timers) run now.
void pumpEvents();
// Waits for the time while window events go on running.
void pumpEventsFor(int milliseconds);
class Window;
// Long work inside a handler lets the window thread's events run (platform/forms/workinput.cpp
// decides for all of them which window takes input meanwhile). With input reaching only the window:
// the others are kept from being worked on while the window thread waits inside a handler; their
// clicks go nowhere, and keys typed for them are held until releaseHeldKeys, when the wait is over
// (a menu's key never), unless the teller drops them (a sheet stands that says they are not taken).
// While keys are held, a click into a text box is held with them and moves the focus there in its
// place among them, each key going to the box that has the focus when it is given; any other click
// beeps and is counted as dropped.
// A window first shown inside one of the work's pumps takes input too, in every pump after it until
// releaseHeldKeys ends the work.
void pumpEventsOnlyFor(const Window& window);
// The same while no window is to take input: paints and timers run, keys wait.
void pumpEventsWithoutInput();
// The same with every window taking input, for work that lets them go on.
void pumpEventsDuringWork();
// Whether long work is letting events run now: no menu opens meanwhile, whatever asks for it (its
// loop would hold the work up until it closed), and a shortcut of a window that takes no input
// fires nothing.
bool workPumpsEvents();
// Asked, while set, for each key or click that long work keeps from a window: answers whether it is
// dropped and told (at a press) rather than held.
// Whether a key (Qt's number) is a modifier pressed alone: alt alone begins the window manager's
// alt+Tab as often as a menu's key, and says nothing of what the operator meant.
bool modifierOnlyKey(int key);
void setInputNotTakenTeller(std::function<bool(bool press)> teller);
// A widget that opens a text box where it is clicked (a panel of fields): answers for a point of
// its own whether a click there only opens a box to type into, which is then held with the keys.
void setClickOpensTextBox(QWidget* widget, std::function<bool(QPoint)> opens);
// Ends the work: what was held is given, in order, once the handler that waited is done. Answers
// whether a click was dropped meanwhile (to be said where the work ends).
bool releaseHeldKeys();
// Paints, timers and the window system's questions, for about the milliseconds given; the operator's
// keys and clicks stay queued, in order, for the loop after.
void pumpEventsLeavingInputFor(int milliseconds);

// The system's default beep.
void beep();

// Runs the function once the current event has been handled (a deferred destroy, a first activation).
void postToLoop(std::function<void()> fn);

// The property of a text box whose content keeps text GBK has no form for (a rich remark, stored
// as RTF): typing or pasting such text into it is not refused.
inline constexpr const char* kKeepsAnyText = "korvelKeepsAnyText";
// A text box whose text is stored in a column of the database: the column ("table.column"), its
// width in bytes of GBK and the field's caption as the window shows it. Typing, an input method or
// a paste that would make the text wider than the column is refused before it enters the box,
// naming the caption.
inline constexpr const char* kStoredColumn = "korvelStoredColumn";
inline constexpr const char* kStoredWidth = "korvelStoredWidth";
inline constexpr const char* kFieldCaption = "korvelFieldCaption";
// A text box that holds a date: 6 a date, 7 a date and time (the kinds of a field panel's fields),
// 5 a time of day; what is typed is read whole by the date or time reader when the operator leaves
// the box (EditBox::readAsDate, EditBox::readAsTime).
inline constexpr const char* kDateKind = "korvelDateKind";
// A line box typed by the date or time boxes' rule (6 a date, 7 a date and time, 5 a time of day):
// its text is read whole when it is left, so no column width cuts the written form short while it
// is typed (2026年12月19日9时30分 is wider than the 2026-12-19 09:30 stored).
inline constexpr const char* kTypedAsDate = "korvelTypedAsDate";
// Set on such a box whose meaning allows no date (a complaint not yet handled): it takes the empty date.
inline constexpr const char* kTakesNoDate = "korvelTakesNoDate";
// A line box whose paste (by keys or its menu) replaces its whole text with the clipboard's first
// line: a date is read whole, and over a date's shape a paste would be cut to the caret's room.
inline constexpr const char* kPastesWhole = "korvelPastesWhole";

// The program's end. Exit callbacks run once each, in the order registered, when runExitCallbacks
// is called after the message loop has returned; exitProgram ends the loop from a handler with the
// code, and the program's entry then runs the callbacks as on the normal path.
void addExitCallback(std::function<void()> callback);
void runExitCallbacks();
void exitProgram(int exitCode);
bool exitRequested();
// From now on (or no longer) the message loop ends once no window is loaded any more, checked after
// the event that closed the last one, so a window that opens the next one before it goes keeps the
// program. Either call starts a run afresh: exitRequested answers false again.
void setEndWhenNoWindowLeft(bool on);
// Kept by the window layer: the number of loaded windows.
void noteWindowLoaded();
void noteWindowClosed();
int loadedWindowCount();

// The hourglass stacks: each restoreCursor takes back one showWaitCursor.
void showWaitCursor();
void restoreCursor();
bool waitCursorShown();

// Size of the primary screen in pixels (GetSystemMetrics SM_CXSCREEN, SM_CYSCREEN).
int screenWidth();
int screenHeight();
// The primary screen's work area (the screen less the docked panels).
void workAreaRect(int& left, int& top, int& width, int& height);

// True when a window manager runs on the display (frames, maximising); false on a bare X server
// and off screen. Tests may fix the answer (-1 gives the real one back).
bool windowManagerRunning();
void setWindowManagerForTesting(int running);

// Opens a web address or a file (GBK) with the desktop's opener, without waiting. While modal
// windows do not block (tests) nothing is opened: the target is recorded as a shown modal named
// "desktop".
bool openWithDesktop(const std::string& target);

// Mouse position in screen coordinates.
int cursorX();
int cursorY();

}  // namespace forms

// The sanitizers' settings for the sanitized readers' tests, built into the programs so that they
// hold however the tests are started.

// A script heap broken by a fatal error is left as it is on purpose (it is in no state to be torn
// down), so what the script library allocated is not reported as leaked.
extern "C" const char* __lsan_default_suppressions() { return "leak:libduktape.so\n"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

#pragma once
// One JavaScript engine (a Duktape heap) with nothing but the ECMAScript built-ins: no host
// functions, no file or network access. Every call is protected, so a failing script, a failing
// conversion or even a fatal engine error comes back as a failed result and never as an exception
// or an ended process. Texts in and out are UTF-8.
#include <csetjmp>
#include <string>
#include <string_view>

struct duk_hthread;

namespace jsondetail {

// The answer of one evaluation, before it is turned into the caller's kind of result.
struct EngineValue {
    enum Kind { Failed, Undefined, Null, Boolean, Number, String, Other };
    Kind kind = Failed;
    bool boolean = false;
    double number = 0;
    std::string text;  // String: the text itself; Other (objects, functions): the engine's own text of it
};

class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // False when the heap could not be made or a fatal error has left it unusable.
    bool usable() const { return ctx_ != nullptr && !broken_; }

    // Runs a script at global scope and drops its value; false when it failed.
    bool run(std::string_view script);
    // Runs a script at global scope and keeps its value; kind Failed when it failed. With
    // keepCompiled the compiled script is kept for the next call with the same text: a layout
    // reader asks the same few reads over and over, and compiling is most of their cost.
    EngineValue evaluate(std::string_view script, bool keepCompiled = false);
    // As run, with the text `value` held as a string in the global `valueName` while the script runs,
    // so a script can store any text without it ever being read as script.
    bool runWithText(std::string_view script, const char* valueName, std::string_view value);
    // Reads `json` as strict JSON (never evaluated) into the global `name`; on invalid text the
    // global keeps what it held and the answer is false.
    bool decodeJsonInto(const char* name, std::string_view json);

    // Runs fn on the heap so that a fatal engine error returns here as false; the heap is then
    // left alone for good. fn must own no object with a destructor while it calls the engine.
    bool guarded(void (*fn)(duk_hthread*, void*), void* arg);

private:
    static void onFatal(void* udata, const char* message);

    duk_hthread* ctx_ = nullptr;
    std::jmp_buf* fatalReturn_ = nullptr;
    bool broken_ = false;
    int compiledCount_ = 0;
    static constexpr int kMaxCompiled = 1024;
};

}  // namespace jsondetail

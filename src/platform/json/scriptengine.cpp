#include "platform/json/scriptengine.h"

#include <chrono>
#include <thread>

#include <duktape.h>

namespace jsondetail {
namespace {

// The work of one call, handed through the engine's protected calls as plain data.
struct Job {
    std::string_view script;
    bool keepValue = false;
    const char* valueName = nullptr;  // when set, `value` is put into this global first
    std::string_view value;
    EngineValue* out = nullptr;
    bool cache = false;     // keep the compiled script for the next call with the same text
    bool cacheFull = false;
    bool added = false;
    bool ok = false;
};

// Compiles the job's script, or takes it from the heap's own cache of compiled reads, and runs
// it as eval code at global scope, as duk_eval does.
void compileAndCall(duk_context* ctx, Job* job)
{
    duk_bool_t cached = 0;
    if (job->cache) {
        duk_push_heap_stash(ctx);
        if (!duk_get_prop_string(ctx, -1, "compiled")) {
            duk_pop(ctx);
            duk_push_bare_object(ctx);
            duk_dup_top(ctx);
            duk_put_prop_string(ctx, -3, "compiled");
        }
        duk_remove(ctx, -2);
        duk_push_lstring(ctx, job->script.data(), job->script.size());
        cached = duk_get_prop(ctx, -2) && duk_is_function(ctx, -1);
        if (cached) duk_remove(ctx, -2);
        else duk_pop(ctx);
    }
    if (!cached) {
        duk_compile_lstring(ctx, DUK_COMPILE_EVAL, job->script.data(), job->script.size());
        if (job->cache) {
            if (!job->cacheFull) {
                duk_push_lstring(ctx, job->script.data(), job->script.size());
                duk_dup(ctx, -2);
                duk_put_prop(ctx, -4);
                job->added = true;
            }
            duk_remove(ctx, -2);
        }
    }
    duk_push_global_object(ctx);
    duk_call_method(ctx, 0);
}

duk_ret_t evaluateInside(duk_context* ctx, void* udata)
{
    Job* job = static_cast<Job*>(udata);
    if (job->valueName) {
        duk_push_global_object(ctx);
        duk_push_lstring(ctx, job->value.data(), job->value.size());
        duk_put_prop_string(ctx, -2, job->valueName);
        duk_pop(ctx);
    }
    compileAndCall(ctx, job);
    if (!job->keepValue) return 0;
    EngineValue* out = job->out;
    switch (duk_get_type(ctx, -1)) {
    case DUK_TYPE_UNDEFINED: out->kind = EngineValue::Undefined; break;
    case DUK_TYPE_NULL: out->kind = EngineValue::Null; break;
    case DUK_TYPE_BOOLEAN:
        out->kind = EngineValue::Boolean;
        out->boolean = duk_get_boolean(ctx, -1) != 0;
        break;
    case DUK_TYPE_NUMBER:
        out->kind = EngineValue::Number;
        out->number = duk_get_number(ctx, -1);
        break;
    case DUK_TYPE_STRING: out->kind = EngineValue::String; break;
    default:
        // Objects, arrays and functions answer with their own text (toString may run script;
        // a throw there is caught by the protected call).
        out->kind = EngineValue::Other;
        duk_to_string(ctx, -1);
        break;
    }
    return 1;
}

duk_ret_t deleteValueInside(duk_context* ctx, void* udata)
{
    duk_push_global_object(ctx);
    duk_del_prop_string(ctx, -1, static_cast<Job*>(udata)->valueName);
    return 0;
}

void evaluateJob(duk_context* ctx, void* udata)
{
    Job* job = static_cast<Job*>(udata);
    duk_int_t rc = duk_safe_call(ctx, evaluateInside, job, 0, 1);
    job->ok = rc == DUK_EXEC_SUCCESS;
    if (job->ok && job->keepValue &&
        (job->out->kind == EngineValue::String || job->out->kind == EngineValue::Other)) {
        duk_size_t len = 0;
        const char* s = duk_get_lstring(ctx, -1, &len);
        if (s) job->out->text.assign(s, len);
    }
    duk_pop(ctx);
    if (job->valueName) {
        // The scratch global goes again whether the script worked or not.
        duk_safe_call(ctx, deleteValueInside, job, 0, 1);
        duk_pop(ctx);
    }
}

duk_ret_t decodeInside(duk_context* ctx, void* udata)
{
    Job* job = static_cast<Job*>(udata);
    duk_push_global_object(ctx);
    duk_push_lstring(ctx, job->value.data(), job->value.size());
    duk_json_decode(ctx, -1);
    duk_put_prop_string(ctx, -2, job->valueName);
    duk_pop(ctx);
    return 0;
}

void decodeJob(duk_context* ctx, void* udata)
{
    Job* job = static_cast<Job*>(udata);
    job->ok = duk_safe_call(ctx, decodeInside, job, 0, 1) == DUK_EXEC_SUCCESS;
    duk_pop(ctx);
}

void destroyJob(duk_context* ctx, void*) { duk_destroy_heap(ctx); }

}  // namespace

ScriptEngine::ScriptEngine()
{
    // A heap that cannot be made leaves the engine unusable; every call then fails quietly.
    ctx_ = duk_create_heap(nullptr, nullptr, nullptr, this, &ScriptEngine::onFatal);
}

ScriptEngine::~ScriptEngine()
{
    // A heap broken by a fatal error is in no state to be torn down; it is left as it is.
    if (usable()) guarded(destroyJob, nullptr);
}

void ScriptEngine::onFatal(void* udata, const char*)
{
    // Duktape's default here ends the process. Jump back to the guarded call instead; all engine
    // calls go through guarded(), so there always is one.
    ScriptEngine* engine = static_cast<ScriptEngine*>(udata);
    engine->broken_ = true;
    if (engine->fatalReturn_) std::longjmp(*engine->fatalReturn_, 1);
    // Not reached: no engine call is made outside guarded(). Should one be, wait rather than end
    // the operator's session.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

bool ScriptEngine::guarded(void (*fn)(duk_hthread*, void*), void* arg)
{
    if (!usable()) return false;
    std::jmp_buf here;
    fatalReturn_ = &here;
    if (setjmp(here) != 0) {
        fatalReturn_ = nullptr;
        return false;
    }
    fn(ctx_, arg);
    fatalReturn_ = nullptr;
    return true;
}

bool ScriptEngine::run(std::string_view script)
{
    Job job;
    job.script = script;
    return guarded(evaluateJob, &job) && job.ok;
}

EngineValue ScriptEngine::evaluate(std::string_view script, bool keepCompiled)
{
    EngineValue value;
    Job job;
    job.script = script;
    job.keepValue = true;
    job.out = &value;
    job.cache = keepCompiled;
    job.cacheFull = compiledCount_ >= kMaxCompiled;
    bool done = guarded(evaluateJob, &job);
    if (job.added) ++compiledCount_;
    if (!done || !job.ok) return EngineValue{};
    return value;
}

bool ScriptEngine::runWithText(std::string_view script, const char* valueName, std::string_view value)
{
    Job job;
    job.script = script;
    job.valueName = valueName;
    job.value = value;
    return guarded(evaluateJob, &job) && job.ok;
}

bool ScriptEngine::decodeJsonInto(const char* name, std::string_view json)
{
    Job job;
    job.valueName = name;
    job.value = json;
    return guarded(decodeJob, &job) && job.ok;
}

}  // namespace jsondetail

/*
 * Opens libcurl at run time, fills a table of its functions and hands out one shared pointer to
 * it, or null if any step fails.
 */
#include "platform/libcurl.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

template <class F>
bool bind(void* library, const char* name, F& target)
{
    target = reinterpret_cast<F>(::dlsym(library, name));
    return target != nullptr;
}

const LibCurl* loadLibCurl()
{
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static LibCurl api;
    decltype(&::curl_global_init) globalInit = nullptr;
    if (!bind(library, "curl_global_init", globalInit) || !bind(library, "curl_easy_init", api.easy_init) ||
        !bind(library, "curl_easy_setopt", api.easy_setopt) || !bind(library, "curl_easy_perform", api.easy_perform) ||
        !bind(library, "curl_easy_getinfo", api.easy_getinfo) ||
        !bind(library, "curl_easy_cleanup", api.easy_cleanup) ||
        !bind(library, "curl_slist_append", api.slist_append) ||
        !bind(library, "curl_slist_free_all", api.slist_free_all))
        return nullptr;
    // The global setup has to succeed before any easy handle is made, so the table is handed out
    // only after it.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &api;
}

}  // namespace

const LibCurl* libCurl()
{
    static std::once_flag once;
    static const LibCurl* loaded = nullptr;
    // Threads arriving during the load wait for it. A null result is kept too, so a failed load is
    // not tried again.
    std::call_once(once, [] { loaded = loadLibCurl(); });
    return loaded;
}

}  // namespace platform

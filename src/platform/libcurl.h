#pragma once
// Libcurl, loaded by the program's first transfer rather than linked: linked, it would load two
// dozen libraries (TLS, Kerberos, LDAP ...) at every start of the program, before its first window.
#include <curl/curl.h>

namespace platform {

struct LibCurl {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The library, loaded and set up (curl_global_init) once for the whole program; null when it cannot
// be loaded, and a transfer then fails as one that cannot start.
const LibCurl* libCurl();

}  // namespace platform

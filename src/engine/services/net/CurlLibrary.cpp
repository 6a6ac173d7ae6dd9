/*
 * Opens libcurl at run time, looks up the functions the HTTP client calls and keeps them in one
 * table for the process. The first curl_library call runs load, which goes from library to symbols
 * to global initialisation and stops at the first failure. Success or failure, that outcome is
 * kept, and later calls give the same table or the same reason without trying again.
 */
#include "engine/services/net/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace qel::net {
namespace {

// The soname of the ABI the header describes.
constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
    CurlLibrary api{};
    std::string problem;
    bool ok = false;
};

template <typename F>
bool bind(void* handle, const char* name, F& out, std::string& problem) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out) problem = std::string(kSoname) + " has no " + name;
    return out != nullptr;
}

Loaded load() {
    Loaded l;
    void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, and building a std::string from null is undefined.
        const char* why = dlerror();
        l.problem = std::string("cannot open ") + kSoname + ": " + (why ? why : "unknown reason");
        return l;
    }
    using GlobalInit = decltype(&curl_global_init);
    GlobalInit global_init = nullptr;
    CurlLibrary& a = l.api;
    std::string& p = l.problem;
    // The && chain ends at the first missing symbol, so p names that one and the pointers after it
    // stay null; such a table is not handed out.
    const bool bound = bind(handle, "curl_global_init", global_init, p) &&
                       bind(handle, "curl_easy_init", a.easy_init, p) &&
                       bind(handle, "curl_easy_setopt", a.easy_setopt, p) &&
                       bind(handle, "curl_easy_getinfo", a.easy_getinfo, p) &&
                       bind(handle, "curl_easy_strerror", a.easy_strerror, p) &&
                       bind(handle, "curl_easy_cleanup", a.easy_cleanup, p) &&
                       bind(handle, "curl_slist_append", a.slist_append, p) &&
                       bind(handle, "curl_slist_free_all", a.slist_free_all, p) &&
                       bind(handle, "curl_multi_init", a.multi_init, p) &&
                       bind(handle, "curl_multi_add_handle", a.multi_add_handle, p) &&
                       bind(handle, "curl_multi_remove_handle", a.multi_remove_handle, p) &&
                       bind(handle, "curl_multi_perform", a.multi_perform, p) &&
                       bind(handle, "curl_multi_info_read", a.multi_info_read, p) &&
                       bind(handle, "curl_multi_cleanup", a.multi_cleanup, p);
    if (!bound) return l;
    // Global initialisation has to come before any easy or multi handle is made, so it happens
    // here, before the table can reach a caller.
    if (const CURLcode code = global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        l.problem = std::string(kSoname) + " did not initialise (code " + std::to_string(code) + ")";
        return l;
    }
    // Kept open for the life of the process, as a linked library would be.
    l.ok = true;
    return l;
}

}  // namespace

const CurlLibrary* curl_library(std::string* problem) {
    static const Loaded loaded = load();
    if (!loaded.ok && problem) *problem = loaded.problem;
    return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace qel::net

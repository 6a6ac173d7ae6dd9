#pragma once
// libcurl, opened on the first request rather than by the loader at start-up:
// with the TLS, name and directory libraries it pulls in, loading it took a
// sixth of the time to the first frame, and most runs fetch nothing.
#include <string>

#include <curl/curl.h>

namespace qel::net {

struct CurlLibrary {
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_cleanup) multi_cleanup;
};

// Opened and initialised once per process; null when it cannot be, with the
// reason in *problem.
const CurlLibrary* curl_library(std::string* problem);

}  // namespace qel::net

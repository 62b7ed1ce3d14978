// libcurl, loaded the first time a web request needs it. A program that talks to its server over a
// socket (the usual case) never loads it: libcurl brings two dozen libraries with it (TLS, Kerberos,
// LDAP, SSH, IDN) whose loading and relocation would otherwise be paid before main on every start.
// The header gives the library's types and constants; calls go through the table.
#pragma once

#include <curl/curl.h>

struct TpulCurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_global_cleanup) global_cleanup = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_share_init) share_init = nullptr;
  decltype(&curl_share_setopt) share_setopt = nullptr;
  decltype(&curl_share_cleanup) share_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_free) free = nullptr;
};

// The library, loaded once per process and kept; raises EpulError with the loader's text when it
// cannot be loaded or lacks one of the functions (a later call tries again).
const TpulCurlLibrary& CurlLibrary();

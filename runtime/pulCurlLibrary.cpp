/*
 * Loads libcurl at run time and fills one process-wide table of its function pointers on the first
 * call of CurlLibrary.
 */
#include "runtime/pulCurlLibrary.h"

#include "runtime/pulSharedLibrary.h"

namespace {

// The table is built in a local and returned after the last Bind, so a missing function raises
// before callers can see a half-filled table.
TpulCurlLibrary Load() {
  TpulSharedLibrary Library(VOYA_CURL_LIBRARY);
  TpulCurlLibrary L;
  Library.Bind(L.global_init, "curl_global_init");
  Library.Bind(L.global_cleanup, "curl_global_cleanup");
  Library.Bind(L.easy_init, "curl_easy_init");
  Library.Bind(L.easy_setopt, "curl_easy_setopt");
  Library.Bind(L.easy_perform, "curl_easy_perform");
  Library.Bind(L.easy_getinfo, "curl_easy_getinfo");
  Library.Bind(L.easy_cleanup, "curl_easy_cleanup");
  Library.Bind(L.easy_strerror, "curl_easy_strerror");
  Library.Bind(L.share_init, "curl_share_init");
  Library.Bind(L.share_setopt, "curl_share_setopt");
  Library.Bind(L.share_cleanup, "curl_share_cleanup");
  Library.Bind(L.slist_append, "curl_slist_append");
  Library.Bind(L.slist_free_all, "curl_slist_free_all");
  Library.Bind(L.url, "curl_url");
  Library.Bind(L.url_set, "curl_url_set");
  Library.Bind(L.url_get, "curl_url_get");
  Library.Bind(L.url_cleanup, "curl_url_cleanup");
  Library.Bind(L.free, "curl_free");
  // Kept: its handles and global state outlive any one request.
  Library.Keep();
  return L;
}

}  // namespace

const TpulCurlLibrary& CurlLibrary() {
  // A failed load leaves the static unset, so the next call tries again.
  static const TpulCurlLibrary Library = Load();
  // The language serialises the initialisation of a local static, so threads that arrive together
  // for the first time share one load.
  return Library;
}

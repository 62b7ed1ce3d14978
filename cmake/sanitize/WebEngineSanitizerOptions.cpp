// AddressSanitizer settings of the sanitized programs that may load the browser engine module
// (VOYA_SANITIZE; see voya_web_sanitizer_options). Qt WebEngine's Chromium frees some of its own
// objects with a sized delete whose size is not the one they were made with: the report is about
// that library, and it ends the program before any of our code is checked. Every other check stays.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

// Leaks that the browser engine and the system libraries under it keep until the process ends:
// Chromium's process-long objects, fontconfig's caches, udev's device enumeration.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libudev.so\n";
}

// A system library opened by its name when a feature first needs it, so that a program does not load
// and relocate it (and the libraries it brings) on every start. Its functions are bound by name into
// a caller's table; the library stays loaded for the process's life once Keep has been called.
#pragma once

#include <string>

class TpulSharedLibrary {
public:
  // Raises EpulError with the loader's text when the library cannot be opened.
  explicit TpulSharedLibrary(std::string Name);
  // Closes the library unless it was kept (a table that failed to bind leaves nothing behind).
  ~TpulSharedLibrary();
  TpulSharedLibrary(const TpulSharedLibrary&) = delete;
  TpulSharedLibrary& operator=(const TpulSharedLibrary&) = delete;

  // Entry becomes the library's function Symbol; raises EpulError when there is none.
  template <typename F>
  void Bind(F& Entry, const char* Symbol) const {
    Entry = reinterpret_cast<F>(Find(Symbol));
  }
  void Keep() { FKept = true; }

private:
  void* Find(const char* Symbol) const;
  std::string FName;
  void* FHandle = nullptr;
  bool FKept = false;
};

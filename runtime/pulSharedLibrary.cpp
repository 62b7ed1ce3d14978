#include "runtime/pulSharedLibrary.h"

#include <dlfcn.h>

#include "runtime/pulExceptions.h"

TpulSharedLibrary::TpulSharedLibrary(std::string Name) : FName(std::move(Name)) {
  FHandle = dlopen(FName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* Error = dlerror();
    throw EpulError("Не удалось загрузить библиотеку " + FName + ": " + (Error ? Error : ""));
  }
}

TpulSharedLibrary::~TpulSharedLibrary() {
  if (!FKept) dlclose(FHandle);
}

void* TpulSharedLibrary::Find(const char* Symbol) const {
  void* Entry = dlsym(FHandle, Symbol);
  if (!Entry) throw EpulError("В библиотеке " + FName + " нет функции " + Symbol);
  return Entry;
}

#include "connection/pulDataIntercept.h"

#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "runtime/pulExceptions.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVerInfo.h"
#include "connection/rotDataInterceptor.h"
#include "connection/rotRemoteDispatch.h"

namespace {

struct THook {
  std::mutex Lock;
  TpulDataInterceptHook Hook;
};

THook& Hook() {
  static THook h;
  return h;
}

// An in-process library's entry points, loaded once per path and kept for the process (its
// interceptors may outlive a change of the path).
struct TLibrary {
  std::exception_ptr Error;
  void* Handle = nullptr;
  void* (*Create)(const uint8_t*) = nullptr;
  int (*Process)(void*, int, const uint8_t*, size_t, uint8_t**, size_t*) = nullptr;
  void (*FreeBlock)(uint8_t*) = nullptr;
  void (*Release)(void*) = nullptr;
};

void LoadLibrary(TLibrary& L, const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return; // no library: no interceptor
  L.Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!L.Handle) throw EOSError(std::string("Не удалось загрузить библиотеку ") + path + ": " + dlerror(), 0);
  L.Create = reinterpret_cast<void* (*)(const uint8_t*)>(dlsym(L.Handle, "rotDataInterceptCreate"));
  L.Process = reinterpret_cast<int (*)(void*, int, const uint8_t*, size_t, uint8_t**, size_t*)>(
      dlsym(L.Handle, "rotDataInterceptProcess"));
  L.FreeBlock = reinterpret_cast<void (*)(uint8_t*)>(dlsym(L.Handle, "rotDataInterceptFreeBlock"));
  L.Release = reinterpret_cast<void (*)(void*)>(dlsym(L.Handle, "rotDataInterceptRelease"));
  if (!L.Create || !L.Process || !L.FreeBlock || !L.Release) {
    L.Create = nullptr;
    throw EOSError("Библиотека " + path + " не содержит перехватчика данных", 0);
  }
}

class TLibraryIntercept : public IDataIntercept {
public:
  TLibraryIntercept(TLibrary& L, void* Handle) : FLibrary(L), FHandle(Handle) {}
  ~TLibraryIntercept() override { FLibrary.Release(FHandle); }
  void DataIn(std::vector<uint8_t>& Body) override { Run(0, Body); }
  void DataOut(std::vector<uint8_t>& Body) override { Run(1, Body); }

private:
  void Run(int Out, std::vector<uint8_t>& Body) {
    uint8_t* result = nullptr;
    size_t size = 0;
    if (FLibrary.Process(FHandle, Out, Body.data(), Body.size(), &result, &size) != 0 || (size && !result)) {
      if (result) FLibrary.FreeBlock(result);
      throw Exception(Out ? "Ошибка ZLib при сжатии данных" : "Ошибка ZLib при распаковке сжатых данных");
    }
    Body.assign(result, result + size);
    if (result) FLibrary.FreeBlock(result);
  }
  TLibrary& FLibrary;
  void* FHandle;
};

} // namespace

std::string& DataInterceptLibraryPath() {
  static std::string path;
  return path;
}

void SetDataInterceptHook(TpulDataInterceptHook Hook_) {
  auto& h = Hook();
  std::lock_guard guard(h.Lock);
  h.Hook = std::move(Hook_);
}

std::shared_ptr<IDataIntercept> CreateDataIntercept(const TGUID& ClassID) {
  TpulDataInterceptHook hook;
  {
    auto& h = Hook();
    std::lock_guard guard(h.Lock);
    hook = h.Hook;
  }
  return hook ? hook(ClassID) : DefaultDataInterceptHook(ClassID);
}

namespace {

TLibrary& Library() {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TLibrary>> loaded;
  std::lock_guard guard(lock);
  std::string path = DataInterceptLibraryPath();
  if (path.empty()) path = ExtractFilePath(GetProgramFileName()) + DataInterceptLibraryName;
  std::unique_ptr<TLibrary>& l = loaded[path];
  if (!l) {
    l = std::make_unique<TLibrary>();
    try {
      LoadLibrary(*l, path);
    } catch (...) {
      l->Error = std::current_exception();
    }
  }
  return *l;
}

} // namespace

std::shared_ptr<IDataIntercept> DefaultDataInterceptHook(const TGUID& ClassID) {
  TLibrary& l = Library();
  if (l.Error) std::rethrow_exception(l.Error);
  if (!l.Create) return nullptr;
  uint8_t id[16];
  GuidToBytes(ClassID, id);
  void* handle = l.Create(id);
  return handle ? std::make_shared<TLibraryIntercept>(l, handle) : nullptr;
}

void InstallDataInterceptorHook() {
  SetDataInterceptHook([](const TGUID& ClassID) -> std::shared_ptr<IDataIntercept> {
    TGUID own;
    rotTryTextToGuid(rotDataInterceptorGUID, own);
    if (!(ClassID == own)) return nullptr;
    return std::make_shared<TrotDataInterceptor>();
  });
}

/*
 * Carries data blocks to an application server that lives in a shared library of the same process,
 * through five C functions looked up by name. Open loads the library once and opens a link;
 * Exchange opens on demand, hands the encoded request over and decodes the reply. Close drops just
 * the link, so a later Open reuses the loaded library.
 */
#include "connection/pulInprocTransport.h"

#include <dlfcn.h>

TpulInprocTransport::TpulInprocTransport(std::string LibraryPath, std::string Options)
    : FLibraryPath(std::move(LibraryPath)), FOptions(std::move(Options)) {}

TpulInprocTransport::~TpulInprocTransport() {
  Close();
  // The library stays loaded: its threads or statics may outlive the link.
}

void TpulInprocTransport::Open() {
  if (FLink) return;
  if (!FLibrary) {
    FLibrary = dlopen(FLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FLibrary) throw Exception(std::string("Не удалось загрузить сервер приложений: ") + dlerror());
    FOpenLink = reinterpret_cast<void* (*)(const char*)>(dlsym(FLibrary, "rotAppServerOpenLink"));
    FLastError = reinterpret_cast<const char* (*)()>(dlsym(FLibrary, "rotAppServerLastError"));
    FProcess = reinterpret_cast<int (*)(void*, const uint8_t*, size_t, uint8_t**, size_t*)>(
        dlsym(FLibrary, "rotAppServerProcessBlock"));
    FFree = reinterpret_cast<void (*)(uint8_t*)>(dlsym(FLibrary, "rotAppServerFreeBlock"));
    FCloseLink = reinterpret_cast<void (*)(void*)>(dlsym(FLibrary, "rotAppServerCloseLink"));
    // FLibrary stays set after this failure, so a later Open skips the lookup; the cleared
    // FOpenLink is what makes it raise the same message below instead of calling through an
    // incomplete set.
    if (!FOpenLink || !FLastError || !FProcess || !FFree || !FCloseLink) {
      FOpenLink = nullptr;
      throw Exception("Библиотека " + FLibraryPath + " не является сервером приложений");
    }
  }
  if (!FOpenLink) throw Exception("Библиотека " + FLibraryPath + " не является сервером приложений");
  FLink = FOpenLink(FOptions.c_str());
  if (!FLink) throw Exception(FLastError());
}

void TpulInprocTransport::Close() {
  if (FLink) FCloseLink(FLink);
  FLink = nullptr;
}

TpulDataBlock TpulInprocTransport::Exchange(TpulDataBlock Request) {
  Open();
  bool answered = Request.Kind != TpulBlockKind::Release;
  auto wire = EncodeDataBlock(Request);
  uint8_t* out = nullptr;
  size_t outSize = 0;
  int rc = FProcess(FLink, wire.data(), wire.size(), &out, &outSize);
  if (rc != 0) throw Exception(FLastError());
  if (!answered) {
    if (out) FFree(out);
    return {};
  }
  if (!out) throw EpulDataBlockError("Неверный пакет данных");
  TpulDataBlock answer;
  // The reply was allocated by the library and must go back through its own FFree, also when
  // decoding throws. The Error check comes after the release and reads only the decoded block.
  try {
    answer = DecodeDataBlock(out, outSize);
  } catch (...) {
    FFree(out);
    throw;
  }
  FFree(out);
  if (answer.Kind == TpulBlockKind::Error) throw EpulDataBlockError(std::string(answer.Body.begin(), answer.Body.end()));
  return answer;
}

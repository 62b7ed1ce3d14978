// The in-process kind: the application server's shared library answers blocks through a C entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "connection/pulBlockTransport.h"

// What the server library exports (C linkage, so the two sides share no C++ objects):
//   void* rotAppServerOpenLink(const char* Options);            // null on failure
//   const char* rotAppServerLastError(void);                     // the reason of the last failure
//   int rotAppServerProcessBlock(void* Link, const uint8_t* In, size_t InSize, uint8_t** Out, size_t* OutSize);
//   void rotAppServerFreeBlock(uint8_t* Block);
//   void rotAppServerCloseLink(void* Link);
class TpulInprocTransport : public IpulBlockTransport {
public:
  TpulInprocTransport(std::string LibraryPath, std::string Options);
  ~TpulInprocTransport() override;
  void Open() override;
  void Close() override;
  bool Connected() const override { return FLink != nullptr; }
  TpulDataBlock Exchange(TpulDataBlock Request) override;

private:
  std::string FLibraryPath, FOptions;
  void* FLibrary = nullptr;
  void* FLink = nullptr;
  void* (*FOpenLink)(const char*) = nullptr;
  const char* (*FLastError)() = nullptr;
  int (*FProcess)(void*, const uint8_t*, size_t, uint8_t**, size_t*) = nullptr;
  void (*FFree)(uint8_t*) = nullptr;
  void (*FCloseLink)(void*) = nullptr;
};

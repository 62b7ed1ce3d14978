// Data interceptors: objects that transform the body of every data block a socket or web
// transport sends (DataOut) and receives (DataIn). Transports get theirs through a process-wide
// hook, once per transport, on the first block.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connection/rotGuid.h"

class IDataIntercept {
public:
  virtual ~IDataIntercept() = default;
  virtual void DataIn(std::vector<uint8_t>& Body) = 0;
  virtual void DataOut(std::vector<uint8_t>& Body) = 0;
};

// Makes the interceptor of a class identifier; null when there is none.
using TpulDataInterceptHook = std::function<std::shared_ptr<IDataIntercept>(const TGUID& ClassID)>;
// Installs the hook; an empty one restores the default.
void SetDataInterceptHook(TpulDataInterceptHook Hook);
// The interceptor of ClassID through the hook in force.
std::shared_ptr<IDataIntercept> CreateDataIntercept(const TGUID& ClassID);

// The default hook: the application server's in-process library beside the program
// (DataInterceptLibraryName), each library loaded once; nothing when the file is not there. A library
// that cannot be loaded, or lacks the entry points, raises. The library exports (C linkage):
//   void* rotDataInterceptCreate(const uint8_t* ClassID16);   // null: no such interceptor
//   int rotDataInterceptProcess(void* Intercept, int Out, const uint8_t* In, size_t InSize,
//                               uint8_t** Result, size_t* ResultSize);   // 0: done
//   void rotDataInterceptFreeBlock(uint8_t* Block);
//   void rotDataInterceptRelease(void* Intercept);
std::shared_ptr<IDataIntercept> DefaultDataInterceptHook(const TGUID& ClassID);
inline constexpr const char* DataInterceptLibraryName = "librotit.so";
// Where the default hook looks (empty: DataInterceptLibraryName in the program's folder); read at
// each use, so a path set later is the one looked at.
std::string& DataInterceptLibraryPath();

// The session's client module installs this at start-up: the system's own interceptor
// (TrotDataInterceptor) for its class identifier, so no server library is needed.
void InstallDataInterceptorHook();

// Variants and remote invokes as the client and the application server write them on the wire
// (see PROTOCOL.md). Readers check every count and length against the data left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// The interpreter's errors: unsupported variant types and malformed variant data.
class EInterpreterError : public Exception {
public:
  using Exception::Exception;
};

// A late-bound object: the server's objects and the client's proxies of them.
class IrotDispatch : public IDispatch {
public:
  // Args in call order (first argument first). Entries marked in ByRef are by-reference: their new
  // values are written back into Args. Failures raise; an unknown DispID raises EOleSysError with
  // DISP_E_MEMBERNOTFOUND.
  virtual Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) = 0;
};

inline constexpr int32_t DISP_E_MEMBERNOTFOUND = static_cast<int32_t>(0x80020003);
inline constexpr int32_t DISP_E_EXCEPTION = static_cast<int32_t>(0x80020009);
inline constexpr int32_t DISP_E_BADPARAMCOUNT = static_cast<int32_t>(0x8002000E);
inline constexpr int32_t DISP_E_NONAMEDARGS = static_cast<int32_t>(0x80020007);
inline constexpr uint16_t DISPATCH_METHOD = 1;

// A failing result code of a call (e.g. member not found).
class EOleSysError : public Exception {
public:
  EOleSysError(std::string Message, int32_t Code) : Exception(std::move(Message)), FErrorCode(Code) {}
  int32_t ErrorCode() const { return FErrorCode; }

private:
  int32_t FErrorCode;
};
// The server's exception as the caller sees it: a kind of failed call, so that what is registered
// for failed calls (the replacement of server error identifiers by their messages) applies to it.
class EOleException : public EOleSysError {
public:
  EOleException(std::string Message, int32_t Code) : EOleSysError(std::move(Message), Code) {}
};

// Maps dispatch objects to the ids that travel for them.
class IrotDispatchTable {
public:
  virtual ~IrotDispatchTable() = default;
  virtual int32_t StoreDispatch(const std::shared_ptr<IInterface>& Object) = 0;
  virtual Variant DispatchFor(int32_t Id) = 0;
};

class TrotWireWriter {
public:
  explicit TrotWireWriter(IrotDispatchTable* Table = nullptr) : FTable(Table) {}
  void WriteVariant(const Variant& Value);
  void WriteI32(int32_t V);
  void WriteRaw(const void* Data, size_t Size);
  std::vector<uint8_t>& Data() { return FData; }

private:
  void WriteArray(const Variant& Value);
  std::vector<uint8_t> FData;
  IrotDispatchTable* FTable;
};

class TrotWireReader {
public:
  TrotWireReader(const uint8_t* Data, size_t Size, IrotDispatchTable* Table = nullptr)
      : FData(Data), FSize(Size), FTable(Table) {}
  Variant ReadVariant();
  // The value that follows a type code the caller has already read.
  Variant ReadValueAfterCode(uint32_t Code) { return ReadValue(Code, 0); }
  int32_t ReadI32();
  size_t Remaining() const { return FSize - FPos; }
  void Need(size_t Bytes) const;
  // Values the reader makes at most (every variant and every element kept as a variant): a small
  // body can describe millions of them, each far larger in memory than on the wire.
  void SetMaxValues(size_t Max) { FMaxValues = Max; }

private:
  void Spend(uint64_t Values);
  Variant ReadValue(uint32_t Code, int Depth);
  Variant ReadArray(uint32_t Code, int Depth);
  const uint8_t* FData;
  size_t FSize, FPos = 0;
  IrotDispatchTable* FTable;
  uint64_t FMaxValues = UINT64_MAX, FValues = 0;
};

// Whole invoke requests and answers (the body after the object id).
struct TrotInvokeRequest {
  int32_t DispID = 0;
  int32_t LocaleID = 0;
  uint16_t Flags = DISPATCH_METHOD;
  bool WantResult = true;
  std::vector<int32_t> NamedIDs;
  std::vector<Variant> Args;  // call order
  std::vector<bool> ByRef;    // per argument
};

std::vector<uint8_t> EncodeInvokeRequest(const TrotInvokeRequest& Request, IrotDispatchTable* Table);
TrotInvokeRequest DecodeInvokeRequest(TrotWireReader& Reader);
// Runs a decoded request on Target and encodes the answer: result code, then the exception or the
// by-reference values and the result.
std::vector<uint8_t> ExecuteInvokeRequest(IrotDispatch& Target, TrotInvokeRequest& Request, IrotDispatchTable* Table);
// Reads an answer: by-reference values go back into Args; raises the server's exception.
Variant DecodeInvokeAnswer(TrotWireReader& Reader, std::vector<Variant>& Args, const std::vector<bool>& ByRef,
                           bool WantResult);

// The system's data interceptor: zlib compression of data block bodies on socket and web links.
#pragma once

#include <cstdint>
#include <vector>

#include "connection/pulDataIntercept.h"
#include "runtime/pulExceptions.h"

class ECompressionError : public Exception {
public:
  using Exception::Exception;
};
class EDecompressionError : public Exception {
public:
  using Exception::Exception;
};

// Class identifier under which both sides know the interceptor.
inline constexpr const char* rotDataInterceptorGUID = "{ABF39903-FBB1-46DE-B240-173611CB5A70}";

class TrotDataInterceptor : public IDataIntercept {
public:
  // A body expands to at most this many bytes; larger claims are refused (equal to the block limit).
  explicit TrotDataInterceptor(size_t MaxExpandedSize = 16u << 20) : FMaxExpandedSize(MaxExpandedSize) {}
  // Body -> 4-byte length N + N bytes of a zlib stream; bodies under 65 bytes are stored, larger at level 9.
  void DataOut(std::vector<uint8_t>& Body) override { Compress(Body); }
  // The reverse; a body whose length field is 0 stays as it is.
  void DataIn(std::vector<uint8_t>& Body) override { Expand(Body); }
  void Compress(std::vector<uint8_t>& Body) const;
  void Expand(std::vector<uint8_t>& Body) const;

private:
  size_t FMaxExpandedSize;
};

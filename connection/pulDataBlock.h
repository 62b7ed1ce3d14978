// Data blocks: the framing that carries calls between the client and the application server over
// socket and web links (see PROTOCOL.md beside this file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/pulExceptions.h"

// Malformed, truncated or oversized blocks.
class EpulDataBlockError : public Exception {
public:
  using Exception::Exception;
};

enum class TpulBlockKind : uint8_t {
  Connect = 1, // body: 16-byte class identifier -> result: dispatch id of the server object
  Invoke = 2,  // body: dispatch id (int32) then the remote invoke encoding
  Release = 3, // body: dispatch id (int32); no answer
  Result = 0x81,
  Error = 0x82, // body: UTF-8 message; the peer could not take the block
};

inline constexpr uint8_t pulBlockSignature[4] = {'V', 'Y', 'D', 'B'};
inline constexpr uint8_t pulBlockVersion = 1;
inline constexpr size_t pulBlockHeaderSize = 12;
inline constexpr uint8_t pulBlockIntercepted = 0x01; // body passed the data interceptor
inline constexpr size_t pulMaxBlockBody = 16u << 20;

// Web links carry no state of their own: the server names each client's link in the answer to its
// connect with this HTTP header, and the client sends it with every later request.
inline constexpr const char* pulWebLinkHeader = "Voya-Link";

struct TpulDataBlock {
  TpulBlockKind Kind = TpulBlockKind::Result;
  uint8_t Flags = 0;
  std::vector<uint8_t> Body;
};

// Header + body as one buffer; bodies above the limit are refused.
std::vector<uint8_t> EncodeDataBlock(const TpulDataBlock& Block);
// Checks a 12-byte header and returns the body length it announces.
size_t ParseDataBlockHeader(const uint8_t* Header, TpulDataBlock& Block);
// A whole block held in one buffer (web bodies): exactly header + announced body.
TpulDataBlock DecodeDataBlock(const uint8_t* Data, size_t Size);

class IDataIntercept;

// Passes the body through the interceptor (none: the block stays as it is) and flags it.
void InterceptBlockOut(TpulDataBlock& Block, IDataIntercept* Interceptor);
// Expands a flagged body with the interceptor (none: the system's own, as the server uses).
void InterceptBlockIn(TpulDataBlock& Block, IDataIntercept* Interceptor = nullptr);
// The server's side: answers travel in the mode the request came in, through the system's own
// interceptor.
void InterceptBlockOut(TpulDataBlock& Block, bool UseInterceptor);

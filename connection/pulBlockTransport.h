// Transports that carry data blocks to the application server and bring its answer back.
#pragma once

#include <memory>
#include <string>

#include "pulDataBlock.h"

class IpulBlockTransport {
public:
  virtual ~IpulBlockTransport() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  // Sends a request block and returns the answer (nothing is awaited for a release).
  virtual TpulDataBlock Exchange(TpulDataBlock Request) = 0;
};

// Socket errors: the system's message, its code and the call that failed.
class EpulSocketError : public Exception {
public:
  using Exception::Exception;
};

// What a reader of blocks from a stream socket allows its peer (0: no limit).
struct TpulBlockReadLimits {
  int FirstByteTimeoutMs = 0; // until the first byte of the block
  int BlockTimeoutMs = 0;     // from the first byte to the last one, for the whole block
  size_t MaxBody = pulMaxBlockBody;
};

enum class TpulBlockReadResult { Block, Closed, Idle };

// Reads one whole block: Closed when the peer closed the connection before its first byte, Idle
// when no byte came within FirstByteTimeoutMs. The body grows as its bytes arrive, so an announced
// size costs nothing until it is sent. A block that is malformed, above MaxBody, cut short or not
// complete within BlockTimeoutMs raises EpulDataBlockError.
TpulBlockReadResult ReadSocketBlock(int Socket, TpulDataBlock& Block, const TpulBlockReadLimits& Limits);
// The same without a first-byte limit: false when the peer closed the connection before the block.
bool ReadSocketBlock(int Socket, TpulDataBlock& Block, int BlockTimeoutMs = 0);
void WriteSocketBlock(int Socket, const TpulDataBlock& Block);
[[noreturn]] void RaiseSocketError(int Code, const char* Call);

// TCP client transport: blocks follow each other on one connection.
class TpulSocketTransport : public IpulBlockTransport {
public:
  TpulSocketTransport(std::string Host, std::string Address, int Port, bool Intercept, bool SkipLocalInterceptor = true);
  ~TpulSocketTransport() override;
  void Open() override;
  void Close() override;
  bool Connected() const override { return FSocket >= 0; }
  TpulDataBlock Exchange(TpulDataBlock Request) override;
  // The interceptor is used unless the address is a numeric address of this computer (when skipping).
  bool UsesInterceptor() const { return FUseInterceptor; }
  // Receive time-out in ms (0 = none).
  void SetReceiveTimeout(int Ms) { FReceiveTimeout = Ms; }

private:
  std::string FHost, FAddress;
  int FPort;
  bool FIntercept, FSkipLocal, FUseInterceptor = false;
  int FSocket = -1;
  int FReceiveTimeout = 0;
};

// Transports that carry data blocks to the application server and bring its answer back.
#pragma once

#include <memory>
#include <string>

#include "connection/pulDataBlock.h"
#include "connection/pulDataIntercept.h"

class IpulBlockTransport {
public:
  virtual ~IpulBlockTransport() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual bool Connected() const = 0;
  // Sends a request block and returns the answer (nothing is awaited for a release).
  virtual TpulDataBlock Exchange(TpulDataBlock Request) = 0;
};

// The interceptor of one transport: made through the process-wide hook on the transport's first
// block (a failure to make it leaves the transport without one), let go when the transport closes,
// and made again after that.
class TpulTransportInterceptor {
public:
  // At open: whether blocks are to pass an interceptor of that class.
  void Configure(bool Wanted, const TGUID& ClassID);
  // For each block: the interceptor, null when there is none.
  IDataIntercept* Get();
  // Wanted and, once tried, made.
  bool InUse() const { return FWanted && (!FTried || FInterceptor); }
  void Reset();

private:
  bool FWanted = false, FTried = false;
  TGUID FClassID{};
  std::shared_ptr<IDataIntercept> FInterceptor;
};

// The class identifier of the system's own interceptor.
TGUID DataInterceptorClassID();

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
// What a user reads when no application server answers at Host:Port (Code: the connect error).
std::string SocketConnectFailureText(const std::string& Host, int Port, int Code);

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
  bool UsesInterceptor() const { return FInterceptor.InUse(); }
  // Receive time-out in ms (0 = none).
  void SetReceiveTimeout(int Ms) { FReceiveTimeout = Ms; }
  // The interceptor's class (the system's own unless set).
  TGUID InterceptClassID = DataInterceptorClassID();

private:
  std::string FHost, FAddress;
  int FPort;
  bool FIntercept, FSkipLocal;
  TpulTransportInterceptor FInterceptor;
  int FSocket = -1;
  int FReceiveTimeout = 0;
};

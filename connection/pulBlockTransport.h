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

// Reads and writes whole blocks on a connected stream socket (both sides use it).
// Returns false when the peer closed the connection before the first header byte. Once a block
// has begun, the rest must arrive within RestTimeoutMs (0: no limit).
bool ReadSocketBlock(int Socket, TpulDataBlock& Block, int RestTimeoutMs = 0);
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

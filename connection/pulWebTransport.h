// HTTP transports of the web connection: every data block is the body of one POST to the server's
// URL and the response body is the answer block. Two transports, named after the two HTTP clients
// of the original platform; on this system both speak through libcurl.
#pragma once

#include <memory>
#include <string>

#include "connection/pulBlockTransport.h"

// The web connection's settings as they reach the transport.
struct TpulWebSettings {
  std::string Agent = "DataSnap";
  std::string URL;
  std::string UserName, Password; // HTTP credentials
  std::string Proxy, ProxyByPass;
  bool DirectToNet = false;
  // Certificates are checked unless this is set for a host known to use a self-signed one.
  bool IgnoreInvalidCerts = false;
  bool UseCommpression = false;
  // ms, 0 = no limit of our own. Connect: until the server accepts; send: silence while the block
  // goes out; receive: silence while the answer is awaited or read.
  int ConnectTimeout = 0, SendTimeout = 0, ReceiveTimeout = 0;
  bool UseWinHTTPIfPossible = false;
  bool Intercept = false;
  TGUID InterceptClassID = DataInterceptorClassID();
  // Skip the interceptor when the URL's host is this computer.
  bool SkipLocalInterceptor = true;
};

// A request that failed on its way (no answer, a refused certificate, a time-out): the connection
// stays usable and the caller may send again.
class EpulWebRequestError : public Exception {
public:
  using Exception::Exception;
};

struct TpulParsedURL {
  std::string Scheme, Host, Path;
  int Port = 0;
};
// Splits an http or https URL (an empty one gives empty parts); other schemes and malformed URLs
// raise the URL-form message.
TpulParsedURL ParseWebURL(const std::string& URL);

// The common part: settings, the interceptor, and the exchange of one block as send + receive.
class TpulWebTransport : public IpulBlockTransport {
public:
  explicit TpulWebTransport(TpulWebSettings Settings);
  ~TpulWebTransport() override;
  TpulDataBlock Exchange(TpulDataBlock Request) override;
  bool UsesInterceptor() const { return FInterceptor.InUse(); }
  const TpulWebSettings& Settings() const { return FSettings; }
  // The transport for the settings: WinHTTP when asked for and the system offers it, else WinInet.
  static std::unique_ptr<TpulWebTransport> Create(TpulWebSettings Settings);
  static bool ChoosesWinHTTP(bool UseWinHTTPIfPossible);

protected:
  struct TRequest;
  // Sends one block and keeps what came back for Receive.
  virtual std::unique_ptr<TRequest> Send(const std::vector<uint8_t>& Block) = 0;
  // The answer block of the request (none for an empty answer); closes the request in every case.
  virtual TpulDataBlock Receive(std::unique_ptr<TRequest> Request, bool& Empty) = 0;
  TpulWebSettings FSettings;
  TpulTransportInterceptor FInterceptor;
};

// The transports over a platform HTTP library: the URL's parts and the session and connect state.
class TpulWinAPIWebTransport : public TpulWebTransport {
public:
  explicit TpulWinAPIWebTransport(TpulWebSettings Settings);
  ~TpulWinAPIWebTransport() override;
  void Open() override;
  void Close() override;
  bool Connected() const override;
  const std::string& Scheme() const { return FScheme; }
  const std::string& HostName() const { return FHostName; }
  int Port() const { return FPort; }
  const std::string& URLPath() const { return FURLPath; }

  virtual void ParseURL();
  // For error texts.
  virtual std::string LibraryName() const = 0;

protected:
  virtual void SetConnected(bool Value);
  std::unique_ptr<TRequest> Send(const std::vector<uint8_t>& Block) override;
  TpulDataBlock Receive(std::unique_ptr<TRequest> Request, bool& Empty) override;
  virtual void CloseRequest(TRequest& Request);
  // How each library's request is set up (flags, credentials).
  virtual void ConfigureRequest(TRequest& Request) = 0;
  // Whether a failed request is sent once more on its own (WinHTTP's resend).
  virtual bool ResendOnce() const { return false; }

  std::string FScheme, FHostName, FURLPath;
  int FPort = 0;

private:
  struct TSession;
  std::unique_ptr<TSession> FSession;
};

class TpulWinInetWebTransport : public TpulWinAPIWebTransport {
public:
  using TpulWinAPIWebTransport::TpulWinAPIWebTransport;
  std::string LibraryName() const override { return "wininet.dll"; }

protected:
  void ConfigureRequest(TRequest& Request) override;
};

class TpulWinHTTPWebTransport : public TpulWinAPIWebTransport {
public:
  using TpulWinAPIWebTransport::TpulWinAPIWebTransport;
  std::string LibraryName() const override { return "winhttp.dll"; }

protected:
  void ConfigureRequest(TRequest& Request) override;
  bool ResendOnce() const override { return true; }
};

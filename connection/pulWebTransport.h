// HTTP transport: every data block is the body of one POST to the server's URL.
#pragma once

#include <memory>
#include <string>

#include "pulBlockTransport.h"

// The web connection's settings as they reach the HTTP client.
struct TpulWebSettings {
  std::string Agent = "DataSnap";
  std::string URL;
  std::string UserName, Password; // HTTP credentials
  std::string Proxy, ProxyByPass;
  bool DirectToNet = false;
  // Certificates are checked unless this is set for a host known to use a self-signed one.
  bool IgnoreInvalidCerts = false;
  bool UseCommpression = false;
  int ConnectTimeout = 0, SendTimeout = 0, ReceiveTimeout = 0; // ms, 0 = the client's default
  // Kept for the configuration: on this platform both choices use the same HTTP client.
  bool UseWinHTTPIfPossible = false;
  bool Intercept = false;
  TGUID InterceptClassID = DataInterceptorClassID();
  // Skip the interceptor when the URL's host is this computer.
  bool SkipLocalInterceptor = true;
};

struct TpulParsedURL {
  std::string Scheme, Host, Path;
  int Port = 0;
};
// Splits an http or https URL; other schemes raise the URL-form message.
TpulParsedURL ParseWebURL(const std::string& URL);

class TpulWebTransport : public IpulBlockTransport {
public:
  explicit TpulWebTransport(TpulWebSettings Settings);
  ~TpulWebTransport() override;
  void Open() override;
  void Close() override;
  bool Connected() const override;
  TpulDataBlock Exchange(TpulDataBlock Request) override;
  bool UsesInterceptor() const { return FInterceptor.InUse(); }
  const TpulWebSettings& Settings() const { return FSettings; }

private:
  struct TImpl;
  TpulWebSettings FSettings;
  std::unique_ptr<TImpl> FImpl;
  TpulTransportInterceptor FInterceptor;
};

// Loopback helpers of the front tests: a raw client socket, a handler that answers each block with
// its body reversed, and a link that counts as logged in.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>

#include "appserver/AppServerNet.h"
#include "connection/pulBlockTransport.h"

inline int RawConnect(int Port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(Port));
  a.sin_addr.s_addr = htonl(0x7F000001);
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  return s;
}

inline std::optional<TpulDataBlock> Echo(const TpulDataBlock& Request, TAppServerLink&) {
  if (Request.Kind == TpulBlockKind::Release) return std::nullopt;
  TpulDataBlock b;
  b.Body.assign(Request.Body.rbegin(), Request.Body.rend());
  return b;
}

struct TSessionLink : TAppServerLink {
  bool HasSession() const override { return true; }
};

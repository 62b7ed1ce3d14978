// Tests that tell local, private and internet addresses apart (interceptor skipping, client info).
#pragma once

#include <cstdint>
#include <string>

// "localhost" in any case, or exactly "127.0.0.1" or "::1".
bool IsLocalName(const std::string& Name);
// Web: a local name, or a host whose resolved address is one of this computer's.
bool IsLocalHost(const std::string& Host);
// Socket: a numeric address (after the "::1" rule) that is one of this computer's.
bool IsLocalAddress(const std::string& Address);
// Neither local nor private; false when the name cannot be resolved.
bool IsInternetHost(const std::string& Host);
// Resolves a host ("::1" is 127.0.0.1; empty = this computer) to an IPv4 address in host order.
bool ResolveHostAddress(const std::string& Host, uint32_t& Address);
// Builds the tables again (done on first use; tests may call it after changing interfaces).
void InitLocalAddressTables();

/*
 * Decides whether a host name or numeric address belongs to this computer, to a private network or
 * to the internet, working on IPv4 values in host byte order. Text first becomes such a value, by
 * numeric parsing or name lookup, and is then matched against two tables of address and mask
 * pairs. The tables are shared by the whole process, built on first use and guarded by one mutex.
 * The host asked about is looked up before that mutex is taken, so a slow lookup of it does not
 * hold up other callers.
 */
#include "connection/rotLocalAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>
#include <vector>

namespace {

struct TMaskedAddress {
  uint32_t Address, Mask;
  bool Matches(uint32_t a) const { return (a & Mask) == Address; }
};

struct TTables {
  std::mutex Lock;
  bool Built = false;
  std::vector<TMaskedAddress> Local, Private;
};

TTables& Tables() {
  static TTables t;
  return t;
}

// The caller holds t.Lock. Both lists are emptied first, so a rebuild drops addresses that are
// gone; a failed lookup just adds no entries.
void BuildLocked(TTables& t) {
  t.Local.clear();
  t.Private.clear();
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) == 0) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* res = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &res) == 0) {
      for (auto* p = res; p; p = p->ai_next)
        t.Local.push_back({ntohl(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr), 0xFFFFFFFFu});
      freeaddrinfo(res);
    }
  }
  // The addresses of this computer's interfaces count as its own too.
  ifaddrs* ifs = nullptr;
  if (getifaddrs(&ifs) == 0) {
    for (auto* p = ifs; p; p = p->ifa_next)
      if (p->ifa_addr && p->ifa_addr->sa_family == AF_INET)
        t.Local.push_back({ntohl(reinterpret_cast<sockaddr_in*>(p->ifa_addr)->sin_addr.s_addr), 0xFFFFFFFFu});
    freeifaddrs(ifs);
  }
  // The whole 127.x.x.x block is local, even when no interface lists it.
  t.Local.push_back({0x7F000000u, 0xFF000000u});
  t.Private = {{0xC0A80000u, 0xFFFF0000u}, {0x0A000000u, 0xFF000000u}, {0xAC100000u, 0xFFF00000u}, {0xA9FE0000u, 0xFFFF0000u}};
  t.Built = true;
}

bool MatchesAny(const std::vector<TMaskedAddress>& Table, uint32_t a) {
  for (auto& e : Table)
    if (e.Matches(a)) return true;
  return false;
}

bool ParseNumeric(const std::string& Text, uint32_t& Address) {
  if (Text == "::1") {
    Address = 0x7F000001u;
    return true;
  }
  in_addr a{};
  if (inet_pton(AF_INET, Text.c_str(), &a) != 1) return false;
  Address = ntohl(a.s_addr);
  return true;
}

bool IsLocalAddressValue(uint32_t a) {
  auto& t = Tables();
  std::lock_guard guard(t.Lock);
  if (!t.Built) BuildLocked(t);
  return MatchesAny(t.Local, a);
}

} // namespace

void InitLocalAddressTables() {
  auto& t = Tables();
  std::lock_guard guard(t.Lock);
  BuildLocked(t);
}

bool IsLocalName(const std::string& Name) {
  if (Name == "127.0.0.1" || Name == "::1") return true;
  // Nine is the length of "localhost"; the loop below relies on it for its indexes.
  if (Name.size() != 9) return false;
  static const char lh[] = "localhost";
  for (size_t i = 0; i < 9; ++i) {
    char c = Name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lh[i]) return false;
  }
  return true;
}

bool ResolveHostAddress(const std::string& Host, uint32_t& Address) {
  if (ParseNumeric(Host, Address)) return true;
  std::string name = Host;
  if (name.empty()) {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return false;
    name = buf;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* res = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
  Address = ntohl(reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(res);
  return true;
}

bool IsLocalHost(const std::string& Host) {
  if (IsLocalName(Host)) return true;
  uint32_t a;
  return ResolveHostAddress(Host, a) && IsLocalAddressValue(a);
}

bool IsLocalAddress(const std::string& Address) {
  uint32_t a;
  return ParseNumeric(Address, a) && IsLocalAddressValue(a);
}

bool IsInternetHost(const std::string& Host) {
  if (IsLocalName(Host)) return false;
  uint32_t a;
  // A name that does not resolve is not reported as an internet host.
  if (!ResolveHostAddress(Host, a)) return false;
  auto& t = Tables();
  std::lock_guard guard(t.Lock);
  if (!t.Built) BuildLocked(t);
  return !MatchesAny(t.Local, a) && !MatchesAny(t.Private, a);
}

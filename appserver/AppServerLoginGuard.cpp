/*
 * Slows repeated failed log-ins and turns passwords into stretched keys for storage. The caller
 * asks MayTry before checking a password, then reports the outcome through Failed or Succeeded;
 * MayTry itself records nothing. Both kinds of failure count live in one map under FLock, told
 * apart by the key prefixes u and a. MakePasswordKey and CheckPasswordKey stand apart from that
 * state and share only the record format and Derive.
 */
#include "appserver/AppServerLoginGuard.h"

#include <chrono>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <vector>

#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Hex(const uint8_t* Data, size_t Size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < Size; ++i) {
    out += digits[Data[i] >> 4];
    out += digits[Data[i] & 15];
  }
  return out;
}

// Reads what Hex writes: lower-case digits only, two per byte, so "7f" gives 7 * 16 + 15 = 127. On
// false, Out may hold the bytes read so far.
bool Unhex(const std::string& Text, std::vector<uint8_t>& Out) {
  if (Text.size() % 2) return false;
  Out.clear();
  for (size_t i = 0; i < Text.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = Text[k];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    Out.push_back(static_cast<uint8_t>(v));
  }
  return true;
}

constexpr int KeyIterations = 60000;
constexpr size_t KeyBytes = 32;

bool Derive(const std::string& Password, const std::vector<uint8_t>& Salt, int Iterations, uint8_t* Key) {
  return PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()), Salt.data(), static_cast<int>(Salt.size()),
                           Iterations, EVP_sha256(), static_cast<int>(KeyBytes), Key) == 1;
}

std::string UpperAlias(const std::string& Alias) { return AnsiUpperCase(Alias); }

} // namespace

TAppServerLoginGuard::TAppServerLoginGuard() : FNow(SteadyMs) {}

void TAppServerLoginGuard::SetPolicy(const TPolicy& Policy) {
  std::lock_guard guard(FLock);
  FPolicy = Policy;
}

void TAppServerLoginGuard::SetClock(std::function<int64_t()> NowMs) {
  std::lock_guard guard(FLock);
  // An empty function brings the steady clock back. The clock is called with FLock held, so it
  // must not call into this guard.
  FNow = NowMs ? std::move(NowMs) : std::function<int64_t()>(SteadyMs);
}

bool TAppServerLoginGuard::Blocked(const std::string& Key, int64_t Now) {
  auto it = FEntries.find(Key);
  return it != FEntries.end() && Now < it->second.Until;
}

bool TAppServerLoginGuard::MayTry(const std::string& Alias, const std::string& Address) {
  std::lock_guard guard(FLock);
  const int64_t now = FNow();
  return !Blocked("u\n" + UpperAlias(Alias) + "\n" + Address, now) && !Blocked("a\n" + Address, now);
}

void TAppServerLoginGuard::Fail(const std::string& Key, int Free, int64_t Now) {
  TEntry& e = FEntries[Key];
  // The old count is dropped before the new failure is added, so a late failure starts again at
  // one.
  if (e.Failures && Now - e.LastFailure > FPolicy.ForgetAfterMs) e = TEntry{};
  ++e.Failures;
  e.LastFailure = Now;
  if (e.Failures > Free) {
    int64_t delay = FPolicy.FirstDelayMs;
    // With the default 3 free failures, the 4th sets 1000 ms, the 5th 2000 and the 13th 512000;
    // the 14th doubles to 1024000 and is cut to 900000. Stopping at the maximum also keeps a long
    // run of failures from overflowing the delay.
    for (int i = Free + 1; i < e.Failures && delay < FPolicy.MaxDelayMs; ++i) delay *= 2;
    e.Until = Now + std::min(delay, FPolicy.MaxDelayMs);
  }
}

void TAppServerLoginGuard::Failed(const std::string& Alias, const std::string& Address) {
  std::lock_guard guard(FLock);
  const int64_t now = FNow();
  // A table that a stream of made-up names fills forgets what is old first.
  if (FEntries.size() >= FPolicy.MaxKeys) {
    std::erase_if(FEntries, [&](const auto& E) { return now - E.second.LastFailure > FPolicy.ForgetAfterMs; });
    // When the sweep by age frees too little, the entries with the oldest last failure go one at a
    // time, even if their delay still runs.
    while (FEntries.size() >= FPolicy.MaxKeys) {
      auto oldest = FEntries.begin();
      for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
        if (it->second.LastFailure < oldest->second.LastFailure) oldest = it;
      FEntries.erase(oldest);
    }
  }
  Fail("u\n" + UpperAlias(Alias) + "\n" + Address, FPolicy.FreeFailuresPerAccount, now);
  Fail("a\n" + Address, FPolicy.FreeFailuresPerAddress, now);
}

void TAppServerLoginGuard::Succeeded(const std::string& Alias, const std::string& Address) {
  std::lock_guard guard(FLock);
  FEntries.erase("u\n" + UpperAlias(Alias) + "\n" + Address);
}

std::string MakePasswordKey(const std::string& Password) {
  std::vector<uint8_t> salt(16);
  SystemRandomBytes(salt.data(), salt.size());
  uint8_t key[KeyBytes];
  if (!Derive(Password, salt, KeyIterations, key)) throw Exception("Не удалось вычислить ключ пароля");
  return "pbkdf2-sha256$" + std::to_string(KeyIterations) + "$" + Hex(salt.data(), salt.size()) + "$" + Hex(key, KeyBytes);
}

bool CheckPasswordKey(const std::string& Stored, const std::string& Password) {
  const std::string prefix = "pbkdf2-sha256$";
  if (Stored.rfind(prefix, 0) != 0) return false;
  // For a record made here a is 14, b is 19 and c is 52: five digits of count, then 32 of salt.
  // Another '$' after c lands in the key text, where Unhex rejects it.
  size_t a = prefix.size(), b = Stored.find('$', a), c = b == std::string::npos ? b : Stored.find('$', b + 1);
  if (c == std::string::npos) return false;
  const std::string count = Stored.substr(a, b - a);
  if (count.empty() || count.size() > 7 || count.find_first_not_of("0123456789") != std::string::npos) return false;
  // Seven digits at most keep stoi in range. The count comes from the record, so stored keys still
  // match after KeyIterations changes.
  const int iterations = std::stoi(count);
  std::vector<uint8_t> salt, expected;
  if (iterations < 1 || !Unhex(Stored.substr(b + 1, c - b - 1), salt) || !Unhex(Stored.substr(c + 1), expected) ||
      expected.size() != KeyBytes)
    return false;
  uint8_t key[KeyBytes];
  if (!Derive(Password, salt, iterations, key)) return false;
  // The comparison takes the same time wherever the first differing byte is.
  return CRYPTO_memcmp(key, expected.data(), KeyBytes) == 0;
}

// What the stand-in does against guessed passwords: a growing delay after failed log-ins, per
// account and address and per address alone, and the salted, stretched password key kept for the
// checks that get the password itself (the digest log-in needs the alias-and-password hash).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class TAppServerLoginGuard {
public:
  // Failures heard without delay, and the delay's bounds (ms): it doubles with each further failure.
  struct TPolicy {
    int FreeFailuresPerAccount = 3;
    int FreeFailuresPerAddress = 20;
    int64_t FirstDelayMs = 1000;
    int64_t MaxDelayMs = 15 * 60000;
    // A key without failures for this long is forgotten.
    int64_t ForgetAfterMs = 60 * 60000;
    size_t MaxKeys = 100000;
  };
  TAppServerLoginGuard();
  void SetPolicy(const TPolicy& Policy);
  // The clock of the delays (ms, any origin); the steady clock unless set.
  void SetClock(std::function<int64_t()> NowMs);

  // False while a delay of the account at this address, or of the address, runs: the attempt is
  // not heard (and answered as a wrong password).
  bool MayTry(const std::string& Alias, const std::string& Address);
  void Failed(const std::string& Alias, const std::string& Address);
  // The account's failures at this address are forgotten; the address's own are not (a guesser
  // with one account of their own must not wipe them).
  void Succeeded(const std::string& Alias, const std::string& Address);

private:
  struct TEntry {
    int Failures = 0;
    int64_t Until = 0;    // no attempt is heard before this moment
    int64_t LastFailure = 0;
  };
  bool Blocked(const std::string& Key, int64_t Now);
  void Fail(const std::string& Key, int Free, int64_t Now);
  std::mutex FLock;
  TPolicy FPolicy;
  std::function<int64_t()> FNow;
  std::map<std::string, TEntry> FEntries;
};

// A password's stretched key for the stored record: "pbkdf2-sha256$<iterations>$<salt>$<key>" (hex),
// with a random salt.
std::string MakePasswordKey(const std::string& Password);
// Whether Password gives the Stored key.
bool CheckPasswordKey(const std::string& Stored, const std::string& Password);

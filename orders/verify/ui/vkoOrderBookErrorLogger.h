// The order book editor's error logger: one protocol and one list of the order book checks for the
// editor's lifetime. It runs the checks before every save (mode 0 when the save changes invoice
// documents, else 2), for the check command (mode 1) and for a re-check (the last mode), and shows
// the protocol dialog; a save goes on only when no dialog was needed or the user answered OK or
// Ignore.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "orders/verify/vkcCommonClientProtocol.h"

class IInterface;
class IvkcLogDlgNavigation;
class TvkcLogDialog;
class TvkoOrderBookVerifyChecks;

class TvkoOrderBookErrorLogger {
public:
  // The book's interfaces (the checks query what they need), the lookups and the navigation of
  // the editor; the display language comes from Language when it is asked.
  TvkoOrderBookErrorLogger(std::function<std::shared_ptr<IInterface>()> Book,
                           std::function<std::shared_ptr<IvkcLogDlgNavigation>()> Navigation,
                           std::function<std::string()> Language);
  ~TvkoOrderBookErrorLogger();
  TvkoOrderBookErrorLogger(const TvkoOrderBookErrorLogger&) = delete;
  TvkoOrderBookErrorLogger& operator=(const TvkoOrderBookErrorLogger&) = delete;

  // Runs the checks in the mode and shows the dialog when needed; True when a save may go on.
  bool Run(uint8_t Mode);
  // The last mode again (from the dialog's Re-check: the dialog refreshes itself).
  void ReCheck();
  TvkcProtocol& Protocol() { return FProtocol; }
  uint8_t LastMode() const { return FMode; }
  // The dialog's answer of the last run (0 when none was shown).
  uint8_t LastResult() const { return FResult; }

private:
  void RunChecks(uint8_t Mode);
  std::function<std::shared_ptr<IInterface>()> FBook;
  std::function<std::shared_ptr<IvkcLogDlgNavigation>()> FNavigation;
  std::function<std::string()> FLanguage;
  TvkcProtocol FProtocol;
  std::unique_ptr<TvkoOrderBookVerifyChecks> FChecks;
  uint8_t FMode = 1;
  uint8_t FResult = 0;
};

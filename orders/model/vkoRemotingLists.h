// What a save carries to and from the remote supplier systems an order is booked in: the orders'
// numbers there (an info list), and the errors the remote systems reported for a save's annulments
// and changes (an error list). The remote interaction kinds the order book registers are here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulSysUtils.h"

// The order book's remote interaction kinds, registered at start and removed at exit (a kind that
// is registered already is left alone).
void RegisterOrderBookRemotingClasses();
void UnregisterOrderBookRemotingClasses();

class TvkoRemotingOrderInfoLiteList {
public:
  struct TItem {
    TGUID InteractId{};
    std::u16string Text;  // the order's number in the remote system
  };
  void Add(const TGUID& InteractId, const std::u16string& Text) { FItems.push_back({InteractId, Text}); }
  int32_t Count() const { return int32_t(FItems.size()); }
  // Null for an empty list; else [[GUID text, text], ...].
  Variant ToVariant() const;

private:
  std::vector<TItem> FItems;
};

struct TvkoRemotingErrorItem {
  uint8_t Kind = 1;  // 0 annulment, 1 change
  std::string OrderNumber;
  std::u16string RemoteNumber;
  TGUID FirstGuid{};
  TGUID SecondGuid{};
  std::string ErrorDescription;
};

class TvkoRemotingErrorItemList {
public:
  void Add(uint8_t Kind, const std::string& OrderNumber, const std::string& ErrorDescription, const TGUID& SecondGuid,
           const TGUID& FirstGuid, const std::u16string& RemoteNumber);
  void Clear() { FItems.clear(); }
  int32_t Count() const { return int32_t(FItems.size()); }
  // An empty item for an index out of range.
  TvkoRemotingErrorItem GetItem(int32_t Index) const;
  // Rows [kind, order number, remote number, GUID, GUID, error]; elements that are no arrays are
  // skipped, short rows and values of other types load as empty.
  void LoadFromVariant(const Variant& Value);

private:
  std::vector<TvkoRemotingErrorItem> FItems;
};

// A remote system's text for the screen: "LF CR" and "CR LF" pairs and lone CRs become line breaks.
std::string NormalizeRemoteMessageText(const std::string& Text);

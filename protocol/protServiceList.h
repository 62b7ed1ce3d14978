// The services of a service order as the order book list carries them in one byte array
// ("ServiceList" of an order row): per service its kind (1: a non-standard service, with its type,
// method and name), service, period and quantity. Every record starts with the record count; a
// moment is its whole days and the seconds of its day; integers are 32-bit little-endian and a
// name is its length in bytes and UTF-16 code units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

struct TvkoServiceListRecord {
  int32_t Kind = 0;  // 1: a non-standard service
  int32_t ServiceId = 0;
  TDateTime BeginDate, EndDate;
  int32_t Quantity = 0;
  int32_t ServiceTypeId = 0, ServiceMethod = 0;  // kind 1 only
  std::u16string Name;                          // kind 1 only
};
// Reads at most MaxRecords records of a ServiceList byte array; a stream that ends inside a record
// or states a name running past its end raises EvkoServiceListError.
class EvkoServiceListError : public Exception {
public:
  using Exception::Exception;
};
std::vector<TvkoServiceListRecord> ReadServiceList(const Variant& Bytes, size_t MaxRecords, bool& More);
// The byte array of the records.
Variant WriteServiceList(const std::vector<TvkoServiceListRecord>& Records);

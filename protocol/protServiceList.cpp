/*
 * Converts a service list between its packed byte stream and a vector of records. ReadServiceList
 * walks the stream with one position that its two helpers advance, and throws EvkoServiceListError
 * on damaged data. WriteServiceList appends the same fields in the same order, so a change to the
 * layout has to be made in both. Kind 1 alone adds the type, method and name fields at the end of
 * a record.
 */
#include "protocol/protServiceList.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "runtime/pulVariants.h"

std::vector<TvkoServiceListRecord> ReadServiceList(const Variant& Bytes, size_t MaxRecords, bool& More) {
  More = false;
  std::vector<TvkoServiceListRecord> Records;
  if (VarIsEmptyValue(Bytes)) return Records;
  // A blob field gives the stream as a string of its bytes, a packet as a byte array.
  const Variant& Value = Bytes.Deref();
  const std::string_view Data = Value.VarType() == varString ? std::string_view(Value.RawAnsi()) : VarByteArrayBytes(Value);
  size_t Pos = 0;
  auto Int = [&]() -> int32_t {
    // Pos never passes Data.size(), so the subtraction cannot wrap around.
    if (Data.size() - Pos < 4) throw EvkoServiceListError("Список услуг поврежден: запись обрывается");
    uint32_t V = 0;
    // The highest byte is taken first, so the bytes 01 02 00 00 give 513.
    for (int I = 3; I >= 0; --I) V = (V << 8) | uint8_t(Data[Pos + size_t(I)]);
    Pos += 4;
    return int32_t(V);
  };
  auto Moment = [&]() {
    const int32_t Days = Int(), Seconds = Int();
    if (Seconds < 0 || Seconds >= 86400) throw EvkoServiceListError("Список услуг поврежден: неверное время");
    return TDateTime(double(Days) + double(Seconds) / 86400.0);
  };
  while (Pos < Data.size()) {
    // Tested only while bytes remain: a stream of exactly MaxRecords records leaves More false.
    // What follows the limit is not parsed, so damage there goes unnoticed.
    if (Records.size() == MaxRecords) {
      More = true;
      break;
    }
    TvkoServiceListRecord R;
    Int();  // the record count, repeated in every record
    R.Kind = Int();
    R.ServiceId = Int();
    R.BeginDate = Moment();
    R.EndDate = Moment();
    R.Quantity = Int();
    if (R.Kind == 1) {
      R.ServiceTypeId = Int();
      R.ServiceMethod = Int();
      const int32_t Length = Int();
      // The sign is tested before the cast, which would turn a negative length into a huge one. An
      // odd length would split a UTF-16 code unit.
      if (Length < 0 || size_t(Length) > Data.size() - Pos || Length % 2 != 0)
        throw EvkoServiceListError("Список услуг поврежден: длина названия вне записи");
      R.Name.resize(size_t(Length) / 2);
      for (size_t I = 0; I < R.Name.size(); ++I)
        R.Name[I] = char16_t(uint8_t(Data[Pos + 2 * I]) | (uint8_t(Data[Pos + 2 * I + 1]) << 8));
      Pos += size_t(Length);
    }
    Records.push_back(std::move(R));
  }
  return Records;
}

Variant WriteServiceList(const std::vector<TvkoServiceListRecord>& Records) {
  std::string S;
  auto Int = [&](int32_t V) {
    for (int I = 0; I < 4; ++I) S += char(uint8_t(uint32_t(V) >> (8 * I)));
  };
  auto Moment = [&](TDateTime T) {
    // Rounding down keeps the seconds non-negative before day zero: -1.25 becomes day -2 and 64800
    // seconds, which the reader adds up to -1.25 again.
    int32_t Days = int32_t(std::floor(T.Value));
    int32_t Seconds = int32_t(std::lround((T.Value - std::floor(T.Value)) * 86400.0));
    // A moment a hair before midnight rounds to the next day's start, not to a 24th hour the
    // reader refuses.
    if (Seconds >= 86400) {
      ++Days;
      Seconds = 0;
    }
    Int(Days);
    Int(Seconds);
  };
  for (const auto& R : Records) {
    Int(int32_t(Records.size()));
    Int(R.Kind);
    Int(R.ServiceId);
    Moment(R.BeginDate);
    Moment(R.EndDate);
    Int(R.Quantity);
    if (R.Kind == 1) {
      Int(R.ServiceTypeId);
      Int(R.ServiceMethod);
      Int(int32_t(R.Name.size() * 2));
      for (char16_t C : R.Name) {
        S += char(uint8_t(C));
        S += char(uint8_t(C >> 8));
      }
    }
  }
  return BufferToVarByteArray(S.data(), S.size());
}

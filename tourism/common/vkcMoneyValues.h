// Money values of the tourism layer: an absolute amount in a currency, an amount added on top of
// a base, or a percentage, kept as the data packet of a one-row dataset (AbsoluteValue, AddValue,
// PercentValue, CurrencyId). The packet travels in blob fields and, as text (one character per
// packet byte, an ANSI string variant), through editors and grid cells. Also: currency texts and
// rounding, the currency words of the amount-in-words routines, the 24-character money key and
// per-currency totals.
//
// Argument orders: builders and writers take (AbsoluteValue, AddValue, PercentValue, CurrencyId);
// readers give (AbsoluteValue, AddValue, CurrencyId, PercentValue).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TField;
class TpulCustomClientDataSet;

// The packet's bytes of a text form (ANSI string or byte array) as a variant byte array.
Variant PacketTextToBytes(const Variant& Text);
// A packet's bytes as the text form.
Variant PacketBytesToText(const Variant& Bytes);

// Defines the four fields on an empty client dataset, creates it, switches its change log off.
void CreateMoneyValueDataSet(TpulCustomClientDataSet& DataSet);
// Null when the three values are all empty (a currency alone builds nothing).
Variant BuildMoneyValuePacket(const Variant& AbsoluteValue, const Variant& AddValue, const Variant& PercentValue,
                              const Variant& CurrencyId);
Variant BuildAbsoluteMoneyValuePacket(const Variant& AbsoluteValue, const Variant& CurrencyId);
// All four Null for an empty text; a text that is no packet raises the engine's error.
void ParseMoneyValuePacket(const Variant& PacketText, Variant& AbsoluteValue, Variant& AddValue, Variant& CurrencyId,
                           Variant& PercentValue);
void GetMoneyValueAbsolute(const Variant& PacketText, Variant& AbsoluteValue, Variant& CurrencyId);

// Writes a packet into the blob field (its dataset must be editing); without Force and with the
// three values strictly Null the field is cleared instead.
void StoreMoneyValueBlob(TField* BlobField, const Variant& AbsoluteValue, const Variant& AddValue,
                         const Variant& PercentValue, const Variant& CurrencyId, bool Force);
void StoreAbsoluteMoneyValueBlob(TField* BlobField, const Variant& AbsoluteValue, const Variant& CurrencyId, bool Force);
// All four Null for a null field.
void ReadMoneyValueBlob(TField* BlobField, Variant& AbsoluteValue, Variant& AddValue, Variant& CurrencyId,
                        Variant& PercentValue);
void GetMoneyValueBlobAbsolute(TField* BlobField, Variant& AbsoluteValue, Variant& CurrencyId);
// The stored absolute amount (empty as 0) is greater than 0.
bool HasMoneyValueBlobAmount(TField* BlobField);
// The dataset's whole data packet into the field, and back.
void SaveDataSetToBlobField(TpulCustomClientDataSet& DataSet, TField* BlobField);
void LoadDataSetFromBlobField(TpulCustomClientDataSet& DataSet, TField* BlobField);

// Currency texts and rounding over the currency reference (records by Id with
// DisplayDigitsAfterDecimal, DigitsAfterDecimal, ShortName, ISOCode).
// The amount with thousands grouping and the currency's display digits (2 for an empty or unknown
// currency), then with AppendCurrency a blank and the ISO code (UseISOCode) or the short name.
std::string FormatCurrencyValue(TpulCustomClientDataSet& Currencies, const Variant& Amount, const Variant& CurrencyId,
                                bool AppendCurrency, bool UseISOCode);
// Empty text for an empty packet text, EmptyText for a packet without values; an added amount and
// a percentage above 0 get "+" unless asked not to.
std::string FormatMoneyValuePacketText(TpulCustomClientDataSet& Currencies, const Variant& PacketText,
                                       bool PercentWithoutSign, bool WithoutPlusSign, const std::string& EmptyText);
// Minus the currency's DigitsAfterDecimal; 0 for an unknown currency.
int8_t GetCurrencyRoundingDigit(TpulCustomClientDataSet& Currencies, const Variant& CurrencyId);
// Half away from zero to the currency's DigitsAfterDecimal decimals.
Currency RoundToCurrencyDigits(TpulCustomClientDataSet& Currencies, const Variant& CurrencyId, Currency Amount);
// Replaces the process-wide currency-words table by the words of the nested "vkc_CurrInWords" rows.
void LoadCurrencyWords(TpulCustomClientDataSet& Currencies);

// 24 upper-case hexadecimal characters: the amount's raw 64-bit value, then the currency id
// (32-bit), both little-endian.
std::string EncodeMoneyKey(int32_t CurrencyId, Currency Amount);
// Raises EConvertError for a text that is not 24 hexadecimal characters.
void DecodeMoneyKey(const std::string& Text, Currency& Amount, int32_t& CurrencyId);

// Totals per currency, in the order the currencies first appeared.
class TvkcTotalMoneyGroupByCurrency {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FEntries.size()); }
  int32_t IndexOf(int32_t CurrencyId) const;
  void Add(int32_t CurrencyId, Currency Amount);
  // The index must be in range.
  void Get(int32_t Index, int32_t& CurrencyId, Currency& Total) const;

private:
  struct TEntry {
    int32_t CurrencyId;
    Currency Total;
  };
  std::vector<TEntry> FEntries;
};

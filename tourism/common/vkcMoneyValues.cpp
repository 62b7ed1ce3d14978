/*
 * Stores a money value as a one-row dataset packet with an absolute amount, an addition, a
 * percentage and a currency id, and reads it back. The Build and Parse routines handle the text
 * form, the Store and Read routines the blob field form, and both share the same two packet
 * helpers. Formatting, rounding and the loading of currency words take their digits from the
 * currency dataset that the caller passes. The hex money keys and the totals per currency do not
 * use packets and work on plain amounts and ids.
 */
#include "tourism/common/vkcMoneyValues.h"

#include <algorithm>
#include <memory>

#include "framework/garReferenceLookup.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulInWords.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// The packet of one row holding the four values (an empty value leaves its field null).
Variant BuildPacketBytes(const Variant& AbsoluteValue, const Variant& AddValue, const Variant& PercentValue,
                         const Variant& CurrencyId) {
  // The packet is the Data of a temporary dataset. It carries the field layout with it, which lets
  // ReadPacketBytes find the values by name.
  TpulClientDataSet DataSet;
  CreateMoneyValueDataSet(DataSet);
  DataSet.Insert();
  // Values and Names are paired by index, so both arrays must keep the same order.
  const Variant Values[] = {AbsoluteValue, AddValue, PercentValue, CurrencyId};
  const char* Names[] = {"AbsoluteValue", "AddValue", "PercentValue", "CurrencyId"};
  for (int I = 0; I < 4; ++I)
    if (!VarIsEmptyValue(Values[I])) DataSet.FieldByName(Names[I])->SetValue(Values[I]);
  DataSet.Post();
  return DataSet.Data();
}

// The four values of the packet's row, in the readers' order.
void ReadPacketBytes(const Variant& Bytes, Variant& AbsoluteValue, Variant& AddValue, Variant& CurrencyId,
                     Variant& PercentValue) {
  TpulClientDataSet DataSet;
  DataSet.SetData(Bytes);
  DataSet.First();
  // The readers put CurrencyId before PercentValue, while the builders take PercentValue first.
  // All four are Variants, so the compiler would not notice a swapped call.
  AbsoluteValue = DataSet.FieldByName("AbsoluteValue")->Value();
  AddValue = DataSet.FieldByName("AddValue")->Value();
  CurrencyId = DataSet.FieldByName("CurrencyId")->Value();
  PercentValue = DataSet.FieldByName("PercentValue")->Value();
}

// Runs before a packet is read, so that callers get Nulls and not leftovers when there is none.
void ClearOuts(Variant& A, Variant& B, Variant& C, Variant& D) {
  A = Variant::Null();
  B = Variant::Null();
  C = Variant::Null();
  D = Variant::Null();
}

}  // namespace

// An ANSI string is copied byte for byte, because the packet is binary and a conversion could
// alter it. A byte array passes unchanged, and any other type goes through its ANSI form first.
Variant PacketTextToBytes(const Variant& Text) {
  const Variant& V = Text.Deref();
  if (V.VarType() == varString) return BufferToVarByteArray(V.RawAnsi().data(), V.RawAnsi().size());
  if (VarIsByteArray(V)) return V;
  const std::string Bytes = V.AsAnsiString();
  return BufferToVarByteArray(Bytes.data(), Bytes.size());
}

// Each byte becomes one character, zero bytes included, so the string only carries the packet and
// its length matters. PacketTextToBytes is the way back.
Variant PacketBytesToText(const Variant& Bytes) { return Variant::FromAnsi(std::string(VarByteArrayBytes(Bytes))); }

void CreateMoneyValueDataSet(TpulCustomClientDataSet& DataSet) {
  // Closing and clearing first lets a dataset that already has another layout be set up again.
  DataSet.Close();
  DataSet.FieldDefs().Clear();
  // Up to 19 digits with 4 after the point, which matches the four decimals of Currency.
  DataSet.FieldDefs().Add("AbsoluteValue", ftBCD, 4).SetPrecision(19);
  DataSet.FieldDefs().Add("AddValue", ftBCD, 4).SetPrecision(19);
  DataSet.FieldDefs().Add("PercentValue", ftFloat);
  DataSet.FieldDefs().Add("CurrencyId", ftInteger);
  DataSet.CreateDataSet();
  // With the change log off, the inserted row goes into the packet as plain data, without change
  // records.
  DataSet.SetLogChanges(false);
}

Variant BuildMoneyValuePacket(const Variant& AbsoluteValue, const Variant& AddValue, const Variant& PercentValue,
                              const Variant& CurrencyId) {
  // CurrencyId is left out of the test: a currency without any amount is no money value and gives
  // Null.
  if (VarIsEmptyValue(AbsoluteValue) && VarIsEmptyValue(AddValue) && VarIsEmptyValue(PercentValue))
    return Variant::Null();
  return PacketBytesToText(BuildPacketBytes(AbsoluteValue, AddValue, PercentValue, CurrencyId));
}

Variant BuildAbsoluteMoneyValuePacket(const Variant& AbsoluteValue, const Variant& CurrencyId) {
  return BuildMoneyValuePacket(AbsoluteValue, Variant::Null(), Variant::Null(), CurrencyId);
}

void ParseMoneyValuePacket(const Variant& PacketText, Variant& AbsoluteValue, Variant& AddValue, Variant& CurrencyId,
                           Variant& PercentValue) {
  // The outputs are cleared before PacketText is read, so none of them may be the variable that
  // holds the packet.
  ClearOuts(AbsoluteValue, AddValue, CurrencyId, PercentValue);
  if (VarIsEmptyValue(PacketText)) return;
  ReadPacketBytes(PacketTextToBytes(PacketText), AbsoluteValue, AddValue, CurrencyId, PercentValue);
}

void GetMoneyValueAbsolute(const Variant& PacketText, Variant& AbsoluteValue, Variant& CurrencyId) {
  Variant AddValue, PercentValue;
  ParseMoneyValuePacket(PacketText, AbsoluteValue, AddValue, CurrencyId, PercentValue);
}

void SaveDataSetToBlobField(TpulCustomClientDataSet& DataSet, TField* BlobField) {
  SetBlobFieldAsString(BlobField, std::string(VarByteArrayBytes(DataSet.Data())));
}

void LoadDataSetFromBlobField(TpulCustomClientDataSet& DataSet, TField* BlobField) {
  const std::string Bytes = GetBlobFieldAsString(BlobField);
  // Zero bytes are no packet, so an empty blob is passed on as Null.
  DataSet.SetData(Bytes.empty() ? Variant::Null() : BufferToVarByteArray(Bytes.data(), Bytes.size()));
}

void StoreMoneyValueBlob(TField* BlobField, const Variant& AbsoluteValue, const Variant& AddValue,
                         const Variant& PercentValue, const Variant& CurrencyId, bool Force) {
  // Strictly Null: an unassigned value still stores a packet (with its field null).
  if (!Force && AbsoluteValue.IsNull() && AddValue.IsNull() && PercentValue.IsNull()) {
    // A cleared field is what ReadMoneyValueBlob answers with four Nulls. A currency id alone does
    // not prevent the clearing; Force does, and then a row with empty amounts is stored.
    BlobField->Clear();
    return;
  }
  SetBlobFieldAsString(BlobField, std::string(VarByteArrayBytes(
                                      BuildPacketBytes(AbsoluteValue, AddValue, PercentValue, CurrencyId))));
}

void StoreAbsoluteMoneyValueBlob(TField* BlobField, const Variant& AbsoluteValue, const Variant& CurrencyId,
                                 bool Force) {
  StoreMoneyValueBlob(BlobField, AbsoluteValue, Variant::Null(), Variant::Null(), CurrencyId, Force);
}

void ReadMoneyValueBlob(TField* BlobField, Variant& AbsoluteValue, Variant& AddValue, Variant& CurrencyId,
                        Variant& PercentValue) {
  ClearOuts(AbsoluteValue, AddValue, CurrencyId, PercentValue);
  if (BlobField->IsNull()) return;
  const std::string Bytes = GetBlobFieldAsString(BlobField);
  ReadPacketBytes(BufferToVarByteArray(Bytes.data(), Bytes.size()), AbsoluteValue, AddValue, CurrencyId, PercentValue);
}

void GetMoneyValueBlobAbsolute(TField* BlobField, Variant& AbsoluteValue, Variant& CurrencyId) {
  Variant AddValue, PercentValue;
  ReadMoneyValueBlob(BlobField, AbsoluteValue, AddValue, CurrencyId, PercentValue);
}

bool HasMoneyValueBlobAmount(TField* BlobField) {
  Variant AbsoluteValue, CurrencyId;
  GetMoneyValueBlobAbsolute(BlobField, AbsoluteValue, CurrencyId);
  // A missing amount counts as 0, so it gives false, as does a negative one. An addition or a
  // percentage is not looked at.
  return VarToCurrOrZero(AbsoluteValue) > Currency();
}

// ---- currency texts ---------------------------------------------------------------------------

std::string FormatCurrencyValue(TpulCustomClientDataSet& Currencies, const Variant& Amount, const Variant& CurrencyId,
                                bool AppendCurrency, bool UseISOCode) {
  if (VarIsEmptyValue(Amount)) return std::string();
  // Two digits and no currency text remain in force when the currency is empty or not found.
  int32_t Digits = 2;
  std::string ShortName, ISOCode;
  if (!VarIsEmptyValue(CurrencyId)) {
    Variant Values;
    LookupReferenceValues(&Currencies, CurrencyId, "DisplayDigitsAfterDecimal;ShortName;ISOCode", Values);
    if (!VarIsEmptyValue(Values)) {
      // Clamped because the number goes on to the rounding and to the format's precision.
      Digits = std::clamp(VarToIntOrZero(VarArrayElement(Values, 0)), 0, 18);
      ShortName = VarToStr(VarArrayElement(Values, 1));
      ISOCode = VarToStr(VarArrayElement(Values, 2));
    }
  }
  // Rounded here, half away from zero, so that the number format has nothing left to round.
  Currency Value = VarToCurrOrZero(Amount);
  // Currency holds four decimals, so four digits or more leave nothing to round. The rounding
  // digit is a power of ten: 2 digits pass -2, and 1.005 becomes 1.01.
  if (Digits < 4) Value = RoundCurrency(Value, static_cast<int8_t>(-Digits));
  // The star takes the precision from the first argument, and n writes the number with thousand
  // separators.
  std::string Text = Format("%.*n", {Variant(Digits), Variant(Value)});
  if (AppendCurrency) {
    // A currency without an ISO code falls back to its short name; with neither, the number stands
    // alone.
    if (UseISOCode && !ISOCode.empty())
      Text = Format("%s %s", {Variant(Text), Variant(ISOCode)});
    else if (!ShortName.empty())
      Text = Format("%s %s", {Variant(Text), Variant(ShortName)});
  }
  return Text;
}

std::string FormatMoneyValuePacketText(TpulCustomClientDataSet& Currencies, const Variant& PacketText,
                                       bool PercentWithoutSign, bool WithoutPlusSign, const std::string& EmptyText) {
  if (VarIsEmptyValue(PacketText)) return std::string();
  Variant AbsoluteValue, AddValue, CurrencyId, PercentValue;
  ParseMoneyValuePacket(PacketText, AbsoluteValue, AddValue, CurrencyId, PercentValue);
  const std::string Sign = WithoutPlusSign ? std::string() : std::string("+");
  // The first value present decides: absolute before addition, addition before percentage.
  // EmptyText is returned only for a packet that holds none of the three, since an empty
  // PacketText has already given an empty string.
  if (!VarIsEmptyValue(AbsoluteValue)) return FormatCurrencyValue(Currencies, AbsoluteValue, CurrencyId, true, false);
  if (!VarIsEmptyValue(AddValue)) {
    const std::string Text = FormatCurrencyValue(Currencies, AddValue, CurrencyId, true, false);
    // The plus is for amounts above zero; a negative amount brings its own sign from the number
    // format.
    return VarToCurrOrZero(AddValue) > Currency() ? Sign + Text : Text;
  }
  if (!VarIsEmptyValue(PercentValue)) {
    const double Percent = VarToFloatOrZero(PercentValue);
    // The g format drops trailing zeros, so 12.50 is shown as 12.5, and the doubled percent sign
    // prints one.
    const std::string Text = Format("%g %%", {Variant(Percent)});
    return !PercentWithoutSign && Percent > 0 ? Sign + Text : Text;
  }
  return EmptyText;
}

namespace {

// DigitsAfterDecimal of the currency; false when it is not found.
bool CurrencyDigits(TpulCustomClientDataSet& Currencies, const Variant& CurrencyId, int32_t& Digits) {
  // Rounding reads DigitsAfterDecimal, while FormatCurrencyValue reads DisplayDigitsAfterDecimal,
  // so an amount may be rounded to one number of digits and shown with another.
  Variant Value;
  LookupReferenceValues(&Currencies, CurrencyId, "DigitsAfterDecimal", Value);
  if (Value.IsNull()) return false;
  Digits = VarToIntOrZero(Value);
  return true;
}

}  // namespace

int8_t GetCurrencyRoundingDigit(TpulCustomClientDataSet& Currencies, const Variant& CurrencyId) {
  int32_t Digits = 0;
  // An unknown currency therefore rounds to whole units, just like one with 0 digits.
  if (!CurrencyDigits(Currencies, CurrencyId, Digits)) return 0;
  // Negated because RoundCurrency counts powers of ten: 2 digits give -2, which means hundredths.
  return static_cast<int8_t>(-Digits);
}

Currency RoundToCurrencyDigits(TpulCustomClientDataSet& Currencies, const Variant& CurrencyId, Currency Amount) {
  return RoundCurrency(Amount, GetCurrencyRoundingDigit(Currencies, CurrencyId));
}

void LoadCurrencyWords(TpulCustomClientDataSet& Currencies) {
  if (!Currencies.Active()) Currencies.Open();
  // The loop below moves Currencies, so its position is kept for the caller.
  TpulKeepPosition Keep(Currencies, TpulKeepControls::DisableNested);
  TpulClientDataSet Words;
  // Words is tied to the nested field, so on each step of Currencies it shows the rows of that
  // currency alone.
  Words.SetDataSetDataSet(&Currencies);
  Words.SetDataSetFieldName("vkc_CurrInWords");
  // A field of this name that holds no nested dataset is refused before Words is opened.
  if (!dynamic_cast<TDataSetField*>(Currencies.FieldByName("vkc_CurrInWords")))
    DatabaseError("Поле 'vkc_CurrInWords' не найдено", &Currencies);
  Words.Open();
  TpulCurrencyWordsTable Table;
  for (Currencies.First(); !Currencies.Eof(); Currencies.Next()) {
    // A currency without word rows is passed over and gets no entry in the table.
    if (Words.IsEmpty()) continue;
    const Variant Id = Currencies.FieldByName("Id")->Value();
    const int32_t Digits = Currencies.FieldByName("DisplayDigitsAfterDecimal")->Value().AsInteger();
    for (Words.First(); !Words.Eof(); Words.Next()) {
      auto Text = [&](const char* Name) { return Words.FieldByName(Name)->AsString(); };
      // Each row stands for one language and brings the gender and the three counting forms of
      // both the main and the small unit.
      AddCurrencyWords(Table, CurrencyWordsFromReference(
                                  Id, Digits, Text("Lang"), Words.FieldByName("CoinGender")->AsInteger(), Text("Coin_1"),
                                  Text("Coin_2_4"), Text("Coin_5_9"), Words.FieldByName("SmallcoinGender")->AsInteger(),
                                  Text("Smallcoin_1"), Text("Smallcoin_2_4"), Text("Smallcoin_5_9")));
    }
  }
  // Handed over after the whole walk, so an exception on the way leaves the words set earlier in
  // place.
  SetCurrencyWords(std::move(Table));
}

// ---- money key --------------------------------------------------------------------------------

std::string EncodeMoneyKey(int32_t CurrencyId, Currency Amount) {
  static const char* const Digits = "0123456789ABCDEF";
  // Eight bytes of the raw amount and then four of the currency id, each lowest byte first, make
  // 24 hex digits. The raw amount counts ten-thousandths, so 1.00 is 10000, hex 2710, and with
  // currency 1 the key is 102700000000000001000000.
  uint8_t Bytes[12];
  // Unsigned, so that shifting a negative amount gives its plain bits. With the lowest byte first,
  // the keys do not sort by amount.
  const uint64_t Raw = static_cast<uint64_t>(Amount.Value);
  for (int I = 0; I < 8; ++I) Bytes[I] = static_cast<uint8_t>(Raw >> (8 * I));
  const uint32_t Id = static_cast<uint32_t>(CurrencyId);
  for (int I = 0; I < 4; ++I) Bytes[8 + I] = static_cast<uint8_t>(Id >> (8 * I));
  std::string Text;
  for (uint8_t B : Bytes) {
    Text += Digits[B >> 4];
    Text += Digits[B & 15];
  }
  return Text;
}

void DecodeMoneyKey(const std::string& Text, Currency& Amount, int32_t& CurrencyId) {
  auto Nibble = [&](char C) -> int {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    // Lower-case digits are read too, although EncodeMoneyKey writes upper case.
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    throw EConvertError("'" + Text + "' - неверный ключ суммы");
  };
  // Checked before any indexing, so that the loop over 12 bytes stays within the text.
  if (Text.size() != 24) throw EConvertError("'" + Text + "' - неверный ключ суммы");
  uint8_t Bytes[12];
  for (int I = 0; I < 12; ++I) Bytes[I] = static_cast<uint8_t>(Nibble(Text[2 * I]) << 4 | Nibble(Text[2 * I + 1]));
  uint64_t Raw = 0;
  // Goes from the highest byte down to undo the stored order; the cast to signed below brings back
  // negative amounts.
  for (int I = 7; I >= 0; --I) Raw = Raw << 8 | Bytes[I];
  uint32_t Id = 0;
  for (int I = 11; I >= 8; --I) Id = Id << 8 | Bytes[I];
  // Both outputs are set only after the whole key has been read, so a bad key leaves the caller's
  // variables unchanged.
  Amount = Currency::FromRaw(static_cast<int64_t>(Raw));
  CurrencyId = static_cast<int32_t>(Id);
}

// ---- totals per currency --------------------------------------------------------------------------

int32_t TvkcTotalMoneyGroupByCurrency::IndexOf(int32_t CurrencyId) const {
  for (size_t I = 0; I < FEntries.size(); ++I)
    if (FEntries[I].CurrencyId == CurrencyId) return static_cast<int32_t>(I);
  return -1;
}

void TvkcTotalMoneyGroupByCurrency::Add(int32_t CurrencyId, Currency Amount) {
  // Entries keep the order in which currencies first appear. Adding 10 to currency 5, 20 to
  // currency 3 and 30 to currency 5 leaves 5 at index 0 with 40 and 3 at index 1 with 20.
  const int32_t Index = IndexOf(CurrencyId);
  if (Index < 0)
    FEntries.push_back({CurrencyId, Amount});
  else
    FEntries[static_cast<size_t>(Index)].Total = FEntries[static_cast<size_t>(Index)].Total + Amount;
}

void TvkcTotalMoneyGroupByCurrency::Get(int32_t Index, int32_t& CurrencyId, Currency& Total) const {
  // The checked access throws std::out_of_range past the end. A negative index turns into a huge
  // unsigned one and throws as well, so the -1 of IndexOf must not be passed on.
  const TEntry& Entry = FEntries.at(static_cast<size_t>(Index));
  CurrencyId = Entry.CurrencyId;
  Total = Entry.Total;
}

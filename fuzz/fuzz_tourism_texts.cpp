// The text and byte parsers of the tourism layer. The first byte chooses one; the rest is its input:
// 0 id list texts, 1 date period texts, 2 money keys, 3 environment documents, 4 packed id lists,
// text lists and check-combo values, 5 wide texts in request streams, 6 names to transliterate,
// 7 typed prices, 8 typed visits, 9 typed trip times, 10 typed order-number lists, 11 customer
// environment documents read by the order customer's loaders.
// links: tourism_reference tourism_common
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulStreams.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/common/vkcCustomEnvironment.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "tourism/common/vkcPriceText.h"
#include "tourism/common/vkcStreamUtils.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/reference/vkcTransliteration.h"
#include "tourism/common/vkcVisitText.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoCustomerEnvironment.h"

namespace {

// Text the parser refuses with EConvertError ends the run early. The second parse stands outside
// the try on purpose of the check: text built from accepted ids has to be accepted, so an
// exception there ends the process as a finding.
void IdListTexts(const std::string& Text) {
  TIntegerArray Ids;
  try {
    ParseIdListText(Text, false, false, Ids);
  } catch (const EConvertError&) {
    return;
  }
  // The ids written back as text read as the same ids.
  std::string Again;
  // The comma goes before every id but the first: 5 and 7 give "5,7". Order and duplicates are
  // kept, since the comparison below is of whole arrays.
  for (int32_t Id : Ids) Again += (Again.empty() ? "" : ",") + std::to_string(Id);
  TIntegerArray Reread;
  ParseIdListText(Again, false, false, Reread);
  if (Reread != Ids) __builtin_trap();
  TStringArray Items;
  SplitListText(Text, Items, true, true);
  IdListTextToVarArray(Text, true, true);
  IdListTextToBlobVariant(Text, true, false);
}

// Nothing is checked for a refused text or one without a begin date. Otherwise the begin may equal
// the end but not come after it.
void PeriodTexts(const std::string& Text) {
  std::string Error;
  Variant B, E, Type, Mask, S, Ev;
  if (ParseDatePeriodText(Text, Error, B, E, Type, Mask, S, Ev) && !B.IsNull() && B.AsDateTime() > E.AsDateTime())
    __builtin_trap();
}

// EConvertError is the only refusal expected here; any other exception escapes and stops the
// fuzzer.
void MoneyKeys(const std::string& Text) {
  Currency Amount;
  int32_t Id = 0;
  try {
    DecodeMoneyKey(Text, Amount, Id);
  } catch (const EConvertError&) {
    return;
  }
  // The key is compared in upper case, so lower-case letters are accepted on input. Any other
  // difference, such as a second spelling of the same amount and id, would trap.
  if (EncodeMoneyKey(Id, Amount) != AnsiUpperCase(Text)) __builtin_trap();
}

// Only loading may raise. The reads below stand outside the try, so a document that was loaded has
// to answer each of them without an exception, even where the value is missing or is no number,
// date or flag.
void EnvironmentDocuments(const std::string& Text) {
  TvkcEnvironmentHelper Helper;
  try {
    if (!Helper.LoadFromText(Text)) return;
  } catch (const Exception&) {
    return;
  }
  // The names are fixed, so the input decides only whether they are present and what they hold.
  // Each is read as every type, whatever its name suggests, and once more from a section.
  for (const char* Name : {"OrgId", "EmployeeId", "Date", "Flag"}) {
    Helper.ReadValue(Name, "");
    Helper.ReadFloat(Name, "");
    Helper.ReadDate(Name, "");
    Helper.ReadBoolean(Name, "");
    Helper.ReadValue(Name, "Section");
  }
}

void PackedBytes(const std::string& Bytes) {
  const Variant Packed = Variant::FromAnsi(Bytes);
  const TIntegerArray Ids = UnpackIds(Packed);
  // An id takes four bytes and the division drops an incomplete tail: 10 bytes must give 2 ids, 3
  // bytes none.
  if (Ids.size() != Bytes.size() / 4) __builtin_trap();
  SameIdLists(Packed, Packed);
  TStringArray Texts;
  try {
    // Arbitrary bytes seldom form a proper list of texts, so a read error is a normal outcome and
    // the check-combo call below still gets its turn.
    VarBytesToStringArray(Packed, Texts);
  } catch (const EReadError&) {
  }
  std::string Text;
  GetCheckComboBoxText({{1, "A (Альфа)", "A"}, {2, "~B", "~B"}, {0, "", ""}}, ";", Packed, true, Text);
}

// Reads texts one after another until the bytes are used up or a read error ends the loop.
void StreamTexts(const std::string& Bytes) {
  TpulMemoryStream Stream;
  Stream.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  // Writing leaves the position at the end; without going back the loop would find nothing to
  // read.
  Stream.SetPosition(0);
  std::u16string Text;
  try {
    while (Stream.Position() < Stream.Size()) StreamReadWideString(Stream, Text);
  } catch (const EReadError&) {
  }
}

void Names(const std::string& Text) {
  TransliterateToLatin(Text);
  MakeSpoIdentity(Text, 1);
}

// Two currencies, made once.
TpulClientDataSet& Currencies() {
  // Built on the first call and never deleted, so the returned reference stays good for the whole
  // process. The field definitions have to be complete before CreateDataSet, which makes the
  // fields the rows are filled through.
  static TpulClientDataSet* Data = [] {
    auto* D = new TpulClientDataSet;
    D->FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    D->FieldDefs().Add("DigitsAfterDecimal", ftInteger);
    D->FieldDefs().Add("DisplayDigitsAfterDecimal", ftInteger);
    D->FieldDefs().Add("ShortName", ftString, 10);
    D->FieldDefs().Add("ISOCode", ftString, 3);
    D->CreateDataSet();
    // One currency has two decimals and the other none, which covers both ways of rounding and
    // showing a sum.
    for (const auto& [Id, Digits, Name] : {std::tuple{1, 2, "руб"}, std::tuple{2, 0, "йена"}}) {
      D->Append();
      D->FieldByName("Id")->SetAsInteger(Id);
      D->FieldByName("DigitsAfterDecimal")->SetAsInteger(Digits);
      D->FieldByName("DisplayDigitsAfterDecimal")->SetAsInteger(Digits);
      D->FieldByName("ShortName")->SetAsString(Name);
      D->Post();
    }
    return D;
  }();
  return *Data;
}

// The same text is parsed under both percent rules, with fresh options and results for each.
void PriceTexts(const std::string& Text) {
  for (const TvkcPercentRule Rule : {vprPriceChange, vprShareUpTo100}) {
    TvkcPriceTextOptions Options;
    Options.PercentRule = Rule;
    // Answers the parser when it needs a default: kind 1 and currency 1, which is the Id of the
    // first row in Currencies().
    Options.GetDefaultKind = [](int32_t& Kind, Variant& CurrencyId) {
      Kind = 1;
      CurrencyId = Variant(1);
    };
    Variant Value;
    bool Failed = false;
    std::string Message;
    ParsePriceText(Currencies(), Options, Text, Value, Failed, Message);
    // What was read is a packet the display reads back.
    if (!Value.IsNull()) FormatMoneyValuePacketText(Currencies(), Value, false, false, "");
    // A failure has to come with a message to show.
    if (Failed && Message.empty()) __builtin_trap();
  }
}

// The value is formatted even after a failed parse, so the formatter also has to cope with
// whatever the parser left in it.
void VisitTexts(const std::string& Text) {
  Variant Value;
  bool Failed = false;
  std::string Message;
  ParseVisitText(true, Text, Value, Failed, Message);
  // The typed text itself may differ from this one; what has to be stable is the shown form. It is
  // parsed and formatted once more and must come out unchanged.
  const std::string Shown = FormatVisitText(Value);
  // A visit read without failure shows a text that reads back as the same text.
  if (!Failed && !Shown.empty()) {
    Variant Again;
    ParseVisitText(true, Shown, Again, Failed, Message);
    if (FormatVisitText(Again) != Shown) __builtin_trap();
  }
}

void TripTimeTexts(const std::string& Text) {
  Variant Value;
  bool Failed = false;
  std::string Message;
  ParseTripTimeText(Text, Value, Failed, Message);
  // Stricter than the price check: a failure needs a message, and a message without a failure
  // traps as well.
  if (Failed != !Message.empty()) __builtin_trap();
  if (!Value.IsNull()) FormatTimeDeltaText(Value);
}

// A refused list must say why. The ids are compared unpacked, so the check is on the numbers and
// their order.
void OrderNumberLists(const std::string& Text) {
  Variant Value;
  std::string Error;
  if (!OrderNumbersTextToValue(Text, Value, Error)) {
    if (Error.empty()) __builtin_trap();
    return;
  }
  // What was read shows as a text that reads back as the same list.
  Variant Again;
  if (!OrderNumbersTextToValue(OrderNumbersValueToText(Value), Again, Error)) __builtin_trap();
  if (UnpackIds(Again) != UnpackIds(Value)) __builtin_trap();
}

// The loader fetches its document through a replaceable function, which here returns the input
// whatever it is asked for. The getters share the loader's try, so a value refused only when it is
// read counts as an ordinary refusal.
void CustomerDocuments(const std::string& Text) {
  CustomerEnvironmentRequest() = [&Text](const Variant&, const Variant&, const Variant&, const Variant&) { return Text; };
  auto Agency = std::make_shared<TvkoOrderBookTouragencyLoad>();
  try {
    if (LoadTouragencyEnvironment(Agency, Variant(1), Variant::Null())) {
      Agency->GetCustomerType();
      Agency->GetContractId();
      Agency->GetContractDocumentDate();
      Agency->GetContractSuspended();
      Agency->GetWalletId();
      Agency->GetSubagencyOwnerBankAccountId();
    }
  } catch (const Exception&) {
  }
  // The function holds a reference to Text, which is gone once the input is done, so it must not
  // stay installed.
  CustomerEnvironmentRequest() = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // Without this, Size - 1 below would wrap around to a huge length.
  if (Size == 0) return 0;
  const std::string Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  // The remainder lets every byte value pick a parser: 14 gives 2, the money keys. Only 11 reaches
  // the default.
  switch (Data[0] % 12) {
    case 0: IdListTexts(Text); break;
    case 1: PeriodTexts(Text); break;
    case 2: MoneyKeys(Text); break;
    case 3: EnvironmentDocuments(Text); break;
    case 4: PackedBytes(Text); break;
    case 5: StreamTexts(Text); break;
    case 6: Names(Text); break;
    case 7: PriceTexts(Text); break;
    case 8: VisitTexts(Text); break;
    case 9: TripTimeTexts(Text); break;
    case 10: OrderNumberLists(Text); break;
    default: CustomerDocuments(Text); break;
  }
  return 0;
}

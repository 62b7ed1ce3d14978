/*
 * Moves order amounts between packed and plain fields, totals penalties into annulment lines, and
 * answers small questions asked around editing an order. The functions share no state: each works
 * on the dataset, frame or values passed to it. The reload requests all end in
 * RequestTariffReloadByIds, which sends the broadcast, and the rights checks end in HasRight.
 * SumAbodeRoomPenaltyValues adds up what the place lines already hold, so those values must be
 * stored before it runs.
 */
#include "orders/model/vkoOrderCostFields.h"

#include "framework/garAppFramework.h"
#include "framework/garAutoRefresh.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

bool HasRight(const char* ObjectId) {
  return HasPrivileges(GetApplicationFramework(), TextToGUID(ObjectId), 1, 0);
}

}  // namespace

// A row that lacks one of the blobs, or has a field of that name that is no blob, keeps the
// matching plain fields untouched.
void UnpackCostValueFields(TDataSet& DataSet) {
  struct TPair {
    const char *Blob, *Sum, *Currency, *Percent;
  };
  static const TPair Pairs[] = {
      {"SupplierPenaltyValue", "SupplierPenaltySum", "SupplierPenaltyCurrencyId", nullptr},
      {"CustomerPenaltyValue", "CustomerPenaltySum", "CustomerPenaltyCurrencyId", nullptr},
      {"NominalCostValue", "NominalCost", "NominalCurrencyId", nullptr},
      {"CostValue", "Cost", "CostCurrencyId", nullptr},
      {"CommissionValue", "CommissionSum", "CommissionCurrencyId", "CommissionPercent"},
      {"InitialCostValue", "InitialCost", "InitialCurrencyId", nullptr},
  };
  // Every value is read before any is written: each plain field written recalculates the row,
  // which packs the values not yet unpacked again from their old plain fields.
  std::vector<std::pair<std::string, std::vector<Variant>>> Writes;
  for (const TPair& P : Pairs) {
    TField* Blob = DataSet.FindField(P.Blob);
    if (!Blob || !Blob->IsBlob()) continue;
    Variant Absolute, Add, Currency, Percent;
    ReadMoneyValueBlob(Blob, Absolute, Add, Currency, Percent);
    // Names and Values must grow side by side, as SetFieldValues gets them as one list each.
    // NominalCostValue gives "NominalCost;NominalCurrencyId" with two values, while
    // CommissionValue adds a third name and value for the percent.
    std::string Names = std::string(P.Sum) + ";" + P.Currency;
    std::vector<Variant> Values = {Absolute, Currency};
    if (P.Percent) {
      Names += std::string(";") + P.Percent;
      Values.push_back(Percent);
    }
    Writes.emplace_back(std::move(Names), std::move(Values));
  }
  for (const auto& [Names, Values] : Writes) DataSet.SetFieldValues(Names, VarArrayOf(Values));
}

// Looks for a row that still has a price, clears and applies it through the frame, then searches
// again from scratch until none is found. This ends because a cleared row no longer meets the
// Priced condition. The row that was current is remembered by Id and located again afterwards.
void ClearNominalAndInitialCost(bool Apply, TpulCustomDataFrame* Frame) {
  if (!Apply || !Frame) return;
  auto* DataSet = FrameClientDataSet(Frame);
  if (!DataSet->Active() || DataSet->IsEmpty()) return;
  const Variant Current = DataSet->FieldByName(BookField::Id)->Value();
  DataSet->DisableControlsNested(true);
  const char* Priced =
      "(NominalCost is not null) or (NominalCurrencyId is not null) or (InitialCost is not null) or (InitialCurrencyId is not null)";
  try {
    Variant Id;
    while (DataSet->LookupExpression(Priced, {}, BookField::Id, 0, Id)) {
      if (!DataSet->Locate(BookField::Id, Id, 0)) throw Exception("Цена не найдена");
      if (!Frame->Edit()) throw Exception("Набор данных (Dataset) не в режиме редактирования или вставки");
      std::string Names;
      std::vector<Variant> Nulls;
      // Fields the dataset lacks are left out of both lists, so names and nulls stay equal in
      // number. The blobs go together with the plain fields, so neither form keeps the old price.
      for (const char* Name : {"NominalCostValue", "NominalCost", "NominalCurrencyId", "InitialCostValue", "InitialCost",
                               BookField::InitialCurrencyId})
        if (DataSet->FindField(Name)) {
          Names += (Names.empty() ? "" : ";") + std::string(Name);
          Nulls.push_back(Variant::Null());
        }
      DataSet->SetFieldValues(Names, VarArrayOf(Nulls));
      // A refused Apply ends the loop without an exception, and rows not yet reached keep their
      // prices.
      if (!Frame->Apply()) break;
    }
  } catch (...) {
    // The failure path repeats the two closing steps, since otherwise the nested disabling of the
    // controls would stay unbalanced.
    DataSet->Locate(BookField::Id, Current, 0);
    DataSet->EnableControlsNested(true);
    throw;
  }
  DataSet->Locate(BookField::Id, Current, 0);
  DataSet->EnableControlsNested(true);
}

void RequestTariffReloadById(const void* Sender, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return;
  RequestTariffReloadByIds(Sender, {Id.AsInteger()}, 0);
}

// HighIndex is the last index to send, not a count. With three ids, 1 sends the first two, 9 sends
// all three and -1 sends nothing.
void RequestTariffReloadByIds(const void* Sender, const std::vector<int32_t>& Ids, int32_t HighIndex) {
  if (HighIndex < 0) return;
  std::vector<int32_t> Sent(Ids.begin(), Ids.begin() + std::min<size_t>(Ids.size(), size_t(HighIndex) + 1));
  BroadcastAutoRefresh(Sender, "ReloadTariff", IntegerArrayToVarByteArray(Sent), arkInserted, true);
}

// Null fields give no id, so the high index is counted anew from the ids found: three fields with
// one null pass on two ids and index 1. When all are null there is no broadcast.
void RequestTariffReload(const void* Sender, TDataSet& DataSet, const std::vector<std::string>& FieldNames, int32_t HighIndex) {
  std::vector<int32_t> Ids;
  for (int32_t I = 0; I <= HighIndex && I < int32_t(FieldNames.size()); ++I) {
    TField* Field = DataSet.FieldByName(FieldNames[size_t(I)]);
    if (!Field->IsNull()) Ids.push_back(Field->AsInteger());
  }
  if (!Ids.empty()) RequestTariffReloadByIds(Sender, Ids, int32_t(Ids.size()) - 1);
}

// The names are fixed Russian texts that follow no language setting; an unknown type gives an
// empty string.
std::string GetServiceTypeName(int32_t ServiceTypeId) {
  switch (ServiceTypeId) {
  case 1: return "Проживание";
  case 2: return "Перевозка";
  case 3: return "Трансфер";
  case 100: return "Дополнительная услуга";
  case 104: return "Произвольная услуга";
  default: return {};
  }
}

bool CanOpenAbodeRoomFrame() { return HasRight("{76169F3B-6B1B-4019-9364-FB578A385994}"); }
bool CanOpenAbodePlaceFrame() { return HasRight("{B9B093D1-D114-4CFF-B2E6-6C8B0D7E8C65}"); }
// The right is asked for only when both flags are false.
bool CheckFlagsOrAbodeRoomRight(bool First, bool Second) { return First || Second || CanOpenAbodeRoomFrame(); }

bool CanEditInState(const Variant& State) {
  const int32_t Value = VarToIntOrZero(State);
  return (Value == 7 || Value == 8 || Value == 17) ? CanOpenAbodePlaceFrame() : true;
}

// State 17 is not restricted here, unlike in CanEditInState, so the two checks are not
// interchangeable.
bool CanEditTouristTypeInState(uint8_t State) { return (State == 7 || State == 8) ? CanOpenAbodePlaceFrame() : true; }

// Tested against 2, a field going from 1 to 2 gives 3, from 2 to 1 gives 1, and from 1 to 3 gives
// 0.
int32_t GetFieldValueChange(const TField* Field, const Variant& Value) {
  const bool Old = VarSameValues(Field->OldValue(), Value), New = VarSameValues(Field->Value(), Value);
  if (Old && New) return 2;
  if (Old) return 1;
  if (New) return 3;
  return 0;
}

// A quota counts as running while three conditions hold together: contract status 2, not a draft,
// and remoting active. Each is turned into a change code, and the codes together tell whether the
// quota starts or stops. Result stays Null when nothing changes.
void GetQuotaRemotingChanges(TDataSet& Contract, TpulCustomClientDataSet& Quotas, bool Deleting, Variant& Result) {
  Result = Variant::Null();
  int32_t ContractState = 0;
  if (!Deleting) {
    ContractState = GetFieldValueChange(Contract.FieldByName(BookField::DocumentStatus), Variant(2));
    if (ContractState == 0) return;
  }
  std::vector<std::string> Start, Stop;
  auto Entry = [&] {
    return VarToStr(Quotas.FieldByName("RemotingInteractID")->Value()) + "," + VarToStr(Quotas.FieldByName(BookField::RemotingGuid)->Value());
  };
  ForEachRow(Quotas, [&] {
    if (!Quotas.FieldByName("SalesChannelQuotaId")->IsNull()) return;
    // On deletion only the current flag counts; ContractState is still 0 here and must not be
    // consulted.
    if (Deleting) {
      if (VarToBoolOrFalse(Quotas.FieldByName(BookField::ActiveRemoting)->Value())) Stop.push_back(Entry());
      return;
    }
    const int32_t D = GetFieldValueChange(Quotas.FieldByName("IsDraft"), Variant(false));
    const int32_t A = GetFieldValueChange(Quotas.FieldByName(BookField::ActiveRemoting), Variant(true));
    // A 0 means that condition failed both before and after, so the quota ran at neither time;
    // three 2s mean it ran at both.
    if (D == 0 || A == 0 || (ContractState == 2 && D == 2 && A == 2)) return;
    const bool Removed = ContractState == 1 || D == 1 || A == 1;
    const bool Added = ContractState == 3 || D == 3 || A == 3;
    // Opposite changes cancel out: a draft released (D = 3) while remoting is switched off (A = 1)
    // ran neither before nor after. With contract 2, D = 3 and A = 2, only Added is set and the
    // entry goes to Start.
    if (Added == Removed) return;
    (Added ? Start : Stop).push_back(Entry());
  });
  if (Start.empty() && Stop.empty()) return;
  auto Text = [](const std::vector<std::string>& L) {
    std::string T;
    for (const auto& S : L) T += S + "\r\n";
    return T;
  };
  Result = VarArrayOf({Variant(Text(Start)), Variant(Text(Stop))});
}

// Results is scanned in full for each line. Rows of 100 and 50 in one currency and 30 in another
// give 150, as rows in a currency other than the first are passed over. Zero keeps the currency
// but makes the total 0, and a line with no matching amount gets Null.
void SumCalcPenaltyValues(TpulCustomClientDataSet& Lines, TpulCustomClientDataSet& Results, const std::string& ResultField,
                          bool Zero, const std::string& RealValueField, const std::string& ValueField,
                          const std::string&) {
  if (!Results.Active()) throw EAbort();
  ForEachRow(Lines, [&] {
    const Variant LineId = Lines.FieldByName(BookField::Id)->Value();
    Variant Total = Variant::Null(), Currency = Variant::Null();
    for (int32_t I = 1; I <= Results.RecordCount(); ++I) {
      const Variant Row = Results.GetRecordValues(I, "NumberLine;" + ResultField + ";CurrencyId");
      if (!VarSameValues(Row.GetElement(0), LineId) || Row.GetElement(1).IsNull()) continue;
      if (Currency.IsNull()) Currency = Row.GetElement(2);
      else if (!VarSameValues(Currency, Row.GetElement(2))) continue;
      const ::Currency Base = Total.IsNull() ? ::Currency() : Total.AsCurrency();
      Total = Variant(Zero ? ::Currency() : Base + VarToCurrOrZero(Row.GetElement(1)));
    }
    Lines.Edit();
    try {
      Lines.FieldByName(ValueField)->SetValue(Total.IsNull() ? Variant::Null() : BuildAbsoluteMoneyValuePacket(Total, Currency));
      Lines.FieldByName(RealValueField)->SetValue(Lines.FieldByName(ValueField)->Value());
    } catch (...) {
      // The row must not be left in edit mode when a write throws, so it is posted before the
      // exception goes on.
      if (Lines.State() == dsEdit || Lines.State() == dsInsert) Lines.Post();
      throw;
    }
    if (Lines.State() == dsEdit || Lines.State() == dsInsert) Lines.Post();
  });
}

// For each room line, adds up the place lines whose RoomId equals the room's DocumentId, customer
// and supplier apart. Places of 40 and 60 give the room 100. A room without any place values gets
// a Null amount, which replaces what it held.
void SumAbodeRoomPenaltyValues(TpulCustomClientDataSet& Lines) {
  ForEachRow(Lines, [&] {
    if (VarToStr(Lines.FieldByName("DataFrameName")->Value()) != "dfVko_abodeorderroom") return;
    const Variant RoomId = Lines.FieldByName("DocumentId")->Value();
    struct TSum {
      double Amount = 0;
      bool Any = false;
      Variant Currency = Variant::Null();
    } Customer, Supplier;
    for (int32_t I = 1; I <= Lines.RecordCount(); ++I) {
      const Variant Row = Lines.GetRecordValues(I, "DataFrameName;RoomId;CustomerValue;SupplierValue");
      if (VarToStr(Row.GetElement(0)) != "dfVko_abodeorderplace" || !VarSameValues(Row.GetElement(1), RoomId)) continue;
      // The indexes 2 and 3 follow the order of the field list read above, so the two must be
      // changed together.
      for (auto [Index, Sum] : {std::pair{2, &Customer}, std::pair{3, &Supplier}}) {
        if (VarIsEmptyValue(Row.GetElement(Index))) continue;
        Variant Absolute, Add, Currency, Percent;
        ParseMoneyValuePacket(Row.GetElement(Index), Absolute, Add, Currency, Percent);
        if (!VarIsEmptyValue(Absolute)) Sum->Amount += Absolute.AsDouble();
        // Any separates a sum of zero from no value at all: a packet without an absolute amount
        // still makes the room's sum 0 instead of Null.
        Sum->Any = true;
        Sum->Currency = Currency;
      }
    }
    Lines.Edit();
    auto Store = [&](const char* Field, const TSum& Sum) {
      StoreMoneyValueBlob(Lines.FieldByName(Field), Sum.Any ? Variant(Sum.Amount) : Variant::Null(), Variant::Null(),
                          Variant::Null(), Sum.Currency, false);
    };
    Store("CustomerValue", Customer);
    Store("SupplierValue", Supplier);
    Lines.Post();
  });
}

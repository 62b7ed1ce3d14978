/*
 * Annuls an order book in one pass: the module call fills two slots of its argument vector, these
 * go with the caption and the moment to the confirmation, and an accepted answer is written to the
 * row. Up to that answer this code only reads the row, so an exception or a refusal leaves its
 * fields as they were. Saving is left to the caller: the row stays in editing.
 */
#include "orders/verify/vkoOrderBookAvoidance.h"

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "protocol/protOrderBook.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

std::string OrderBookAvoidanceCaption(const Variant& DocNumber, const std::vector<int32_t>& OrderNumbers) {
  if (OrderNumbers.size() == 1)
    return Format("Аннуляция заказа №%s",
                  {Variant(Format("%s/%s", {Variant(VarToStr(DocNumber)), Variant(std::to_string(OrderNumbers[0]))}))});
  return Format("Аннуляция заявки №%s", {Variant(VarToStr(DocNumber))});
}

Variant PackAvoidanceOrderNumbers(const std::vector<int32_t>& OrderNumbers) {
  if (OrderNumbers.empty()) return Variant::Null();
  std::string Bytes;
  // Lowest byte first on any host: 258 becomes 2, 1, 0, 0. The cast to unsigned keeps sign bits
  // out of the shift.
  for (int32_t N : OrderNumbers)
    for (int I = 0; I < 4; ++I) Bytes.push_back(static_cast<char>((static_cast<uint32_t>(N) >> (8 * I)) & 0xFF));
  return BufferToVarByteArray(Bytes.data(), Bytes.size());
}

bool ExecuteOrderBookAvoidance(const std::vector<int32_t>& OrderNumbers, IvkoOrderBookDataFrameAccess& Access,
                               bool IsAgentClient, const std::string& Language, const TvkoOrderBookAvoidanceConfirm& Confirm) {
  // The moment is taken once, before the server is asked: all three values carry it.
  const TDateTime Moment = OrderBookNowUTC();
  TpulCustomDataFrame* Frame = Access.GetOrderBookDataFrame();
  TDataSet* Book = Frame ? Frame->GetDataSet() : nullptr;
  if (!Book || !Book->Active()) throw Exception("Заявка не открыта");
  const int32_t Id = VarToIntOrZero(FieldValueOrNull(*Book, BookField::Id));
  TvkoOrderBookAvoidanceData Data;
  Data.Access = &Access;
  Data.Moment = Moment;
  Data.Language = Language;
  Data.Caption = OrderBookAvoidanceCaption(FieldValueOrNull(*Book, BookField::DocNumber), OrderNumbers);
  // The call answers through this same vector: slots 6 and 7 go in empty and are read back below,
  // so the positions must not move.
  std::vector<Variant> Args = {Variant(),       Variant(!IsAgentClient), Variant(Id), PackAvoidanceOrderNumbers(OrderNumbers),
                               Variant(Moment), Variant(false),          Variant(),   Variant()};
  CallOrderBookModule(protOrderBook::OrderBookAvoidanceData, Args);
  Data.PenaltyData = Args[6];
  Data.TextData = Args[7];
  std::string Info;
  // An empty Confirm counts as a refusal.
  if (!Confirm || !Confirm(Data, Info)) return false;
  // A row already in edit or insert is used as it is; if Edit fails, nothing has been written yet.
  if (Book->State() != dsEdit && Book->State() != dsInsert && !Frame->Edit()) return false;
  if (TField* F = Book->FindField(BookField::OrderBookOperation)) F->SetValue(Variant(4));
  if (auto* F = dynamic_cast<TBlobField*>(Book->FindField("_PenaltyInfoData"))) F->SetBlobBytes(Info);
  if (TField* F = Book->FindField("_AvoidanceDateTime")) F->SetValue(Variant(Moment));
  return true;
}

// Group operations of the order book list on the stand-in. Every call checks that the session may
// change each book it names (a book it may not reach is refused for that book alone where the
// answer has rows, else the whole call), and refuses to change a book that another session holds.
#include "appserver/DomainGroup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppServerSql.h"
#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerLocks.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainValues.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookAccess.h"
#include "appserver/OrderBookAvoidance.h"
#include "appserver/TranspTickets.h"
#include "clientdata/pulDBClient.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"
#include "protocol/protOrderBookGroup.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "clientdata/pulDB.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

constexpr size_t MaxBooks = 20000;


// A byte array of 32-bit little-endian integers (Null: none).
std::vector<int32_t> IdList(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return {};
  if (!VarIsByteArray(V)) throw Exception("Список идентификаторов должен быть массивом байтов");
  return domain_values::PackedIds(V, "Неверный список идентификаторов", MaxBooks);
}

// Whether another session holds the book (its key), without taking it.
bool HeldByOther(TAppServer& Server, const TAppServerSession* Session, int32_t BookId) {
  if (!Session) return false;
  const TGUID Probe = rotNewGuid();
  TrotBlockedInfo Blocked;
  const bool Taken = Server.Locks().Lock(*Session, {{FormatNamedValueKey("vko_OrderBook", Variant(BookId)), true}}, Probe, Blocked);
  Server.Locks().Release(Session->Id, Probe);
  return !Taken;
}

bool MayChange(TAppServerDatabase& Db, const TAppServerSession* Session, int32_t BookId) {
  if (!Session) return true;
  try {
    CheckOrderBookAccess(Db, *Session, Variant(BookId), false);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

Variant NumberOf(TAppServerDatabase& Db, int32_t BookId) {
  auto R = Db.Query("SELECT DocNumber FROM vko_orderbook WHERE Id = :id", {{"id", Variant(BookId)}});
  return R.Rows.empty() ? Variant::Null() : R.Rows[0][0];
}

Variant NextId(TAppServerDatabase& Db, const char* Table) {
  return Variant(static_cast<long long>(Db.Query(std::string("SELECT COALESCE(MAX(Id), 0) + 1 FROM ") + Table).Rows[0][0].AsInt64()));
}

Variant GroupEmployeeOf(TAppServerDatabase& Db, const TAppServerSession* Session) {
  if (!Session) return Variant::Null();
  auto R = Db.Query("SELECT Id FROM vkc_employee WHERE UserGUID = :guid", {{"guid", Variant(rotGuidToText(Session->UserGUID))}});
  return R.Rows.empty() ? Variant::Null() : R.Rows[0][0];
}

void WriteGroupHistory(TAppServerDatabase& Db, int32_t BookId, int32_t Event, const TAppServerSession* Session,
                  const std::vector<std::string>& Params) {
  const Variant Id = NextId(Db, "vko_orderbookhistory");
  Db.Execute("INSERT INTO vko_orderbookhistory (Id, OrderBookId, Event, EventDateTime, CreatorEmployeeId, IsRead) "
             "VALUES (:id, :book, :event, :time, :employee, 0)",
             {{"id", Id}, {"book", Variant(BookId)}, {"event", Variant(Event)}, {"time", Variant(NowUTC().Value)},
              {"employee", GroupEmployeeOf(Db, Session)}});
  for (size_t I = 0; I < Params.size(); ++I)
    Db.Execute("INSERT INTO vko_orderbookhistoryparam (Id, OrderBookHistoryId, ParamNo, ParamValue) VALUES (:id, :h, :no, :v)",
               {{"id", NextId(Db, "vko_orderbookhistoryparam")}, {"h", Id}, {"no", Variant(int32_t(I + 1))}, {"v", Variant(Params[I])}});
}

template <class F>
void InTransaction(TAppServerDatabase& Db, F&& Body) {
  Db.Begin();
  try {
    Body();
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
}

// ---- 322: extended statuses -------------------------------------------------------------------------

// The list shows a book's statuses as one mask (bit Id - 1).
void StoreExtStatusMask(TAppServerDatabase& Db, int32_t BookId) {
  int64_t Mask = 0;
  for (const auto& R : Db.Query("SELECT ExtStatusId FROM vko_orderextstatuslist WHERE OrderBookId = :b", {{"b", Variant(BookId)}}).Rows) {
    const int32_t S = domain_values::Int(R[0]);
    if (S >= 1 && S <= 31) Mask |= int64_t(1) << (S - 1);
  }
  const Variant Value = Mask ? Variant(static_cast<long long>(Mask)) : Variant::Null();
  if (Db.Query("SELECT 1 FROM vko_orderbookstate WHERE OrderBookId = :b", {{"b", Variant(BookId)}}).Rows.empty())
    Db.Execute("INSERT INTO vko_orderbookstate (OrderBookId, ExtStatusValue) VALUES (:b, :v)", {{"b", Variant(BookId)}, {"v", Value}});
  else
    Db.Execute("UPDATE vko_orderbookstate SET ExtStatusValue = :v WHERE OrderBookId = :b", {{"b", Variant(BookId)}, {"v", Value}});
}

Variant SetExtStatuses(TAppServerCall& C) {
  const std::vector<int32_t> Books = IdList(C.Args[1]), Assign = IdList(C.Args[2]), Remove = IdList(C.Args[3]);
  auto& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  for (int32_t S : Assign)
    if (Db.Query("SELECT 1 FROM vko_orderextstatus WHERE Id = :id", {{"id", Variant(S)}}).Rows.empty())
      throw Exception("Неизвестный дополнительный статус");
  for (int32_t B : Books) {
    if (C.Session) CheckOrderBookAccess(Db, *C.Session, Variant(B), false);
    if (HeldByOther(C.Server, C.Session.get(), B)) throw Exception("Заявка заблокирована другим пользователем");
  }
  InTransaction(Db, [&] {
    for (int32_t B : Books) {
      for (int32_t S : Remove)
        Db.Execute("DELETE FROM vko_orderextstatuslist WHERE OrderBookId = :b AND ExtStatusId = :s", {{"b", Variant(B)}, {"s", Variant(S)}});
      for (int32_t S : Assign)
        if (Db.Query("SELECT 1 FROM vko_orderextstatuslist WHERE OrderBookId = :b AND ExtStatusId = :s", {{"b", Variant(B)}, {"s", Variant(S)}})
                .Rows.empty())
          Db.Execute("INSERT INTO vko_orderextstatuslist (Id, OrderBookId, ExtStatusId) VALUES (:id, :b, :s)",
                     {{"id", NextId(Db, "vko_orderextstatuslist")}, {"b", Variant(B)}, {"s", Variant(S)}});
      StoreExtStatusMask(Db, B);
    }
  });
  return Variant();
}

// ---- 351: the automatic-annulment date ---------------------------------------------------------------

Variant ChangeAutoAvoidDate(TAppServerCall& C) {
  const std::vector<int32_t> Books = IdList(C.Args[1]);
  const Variant NewDate = C.Args[2];
  const bool Clear = NewDate.IsNull() || NewDate.IsEmpty();
  auto& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  TpulClientDataSet Answer;
  Answer.FieldDefs().Add("OrderBookNumber", ftInteger, 0);
  Answer.FieldDefs().Add("ErrorText", ftString, 250);
  Answer.FieldDefs().Add("Result", ftInteger, 0);
  Answer.CreateDataSet();
  InTransaction(Db, [&] {
    for (int32_t B : Books) {
      auto R = Db.Query("SELECT DocNumber, AvoidDate, BeginDate FROM vko_orderbook WHERE Id = :id", {{"id", Variant(B)}});
      Answer.Append();
      Answer.FieldByName("OrderBookNumber")->SetValue(R.Rows.empty() ? Variant::Null() : R.Rows[0][0]);
      int32_t Result = 0;
      if (R.Rows.empty()) {
        Answer.FieldByName("ErrorText")->SetAsString("Заявка не найдена");
        Result = 2;
      } else if (!MayChange(Db, C.Session.get(), B)) {
        Answer.FieldByName("ErrorText")->SetAsString("Недостаточно прав для изменения заявки");
        Result = 2;
      } else if (HeldByOther(C.Server, C.Session.get(), B)) {
        Result = 1;
      } else if (R.Rows[0][1].IsNull()) {
        Result = 3;
      } else if (!Clear && !R.Rows[0][2].IsNull() && NewDate.AsDouble() >= R.Rows[0][2].AsDouble()) {
        Result = 4;
      } else {
        Db.Execute("UPDATE vko_orderbook SET AvoidDate = :d, OverrideAvoidDate = :d, CancelAvoid = :c WHERE Id = :id",
                   {{"d", Clear ? Variant::Null() : Variant(NewDate.AsDouble())}, {"c", Variant(Clear)}, {"id", Variant(B)}});
      }
      Answer.FieldByName("Result")->SetAsInteger(Result);
      Answer.Post();
    }
  });
  Answer.MergeChangeLog();
  C.Args[3] = Answer.Data();
  return Variant();
}

// ---- 352: ticket preparation ----------------------------------------------------------------------------

Variant PrepareTickets(TAppServerCall& C) {
  const std::vector<int32_t> Books = IdList(C.Args[1]);
  auto& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  TpulClientDataSet Answer;
  for (const char* N : {"OrderBookNumber", "OrderNumber", "Result"}) Answer.FieldDefs().Add(N, ftInteger, 0);
  for (const char* N : {"TicketNumber", "ReservationNumber"}) Answer.FieldDefs().Add(N, ftString, 20);
  for (const char* N : {"FullName", "ErrorText"}) Answer.FieldDefs().Add(N, ftString, 250);
  Answer.CreateDataSet();
  auto Row = [&](const Variant& Number, const Variant& Order, const Variant& Ticket, const Variant& Reservation,
                 const Variant& Name, int32_t Result, const std::string& Error) {
    Answer.Append();
    Answer.FieldByName("OrderBookNumber")->SetValue(Number);
    Answer.FieldByName("OrderNumber")->SetValue(Order);
    Answer.FieldByName("TicketNumber")->SetValue(Ticket);
    Answer.FieldByName("ReservationNumber")->SetValue(Reservation);
    Answer.FieldByName("FullName")->SetValue(Name);
    Answer.FieldByName("Result")->SetAsInteger(Result);
    if (!Error.empty()) Answer.FieldByName("ErrorText")->SetAsString(Error);
    Answer.Post();
  };
  InTransaction(Db, [&] {
    for (int32_t B : Books) {
      const Variant Number = NumberOf(Db, B);
      if (!MayChange(Db, C.Session.get(), B)) {
        Row(Number, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), 7, "Недостаточно прав для изменения заявки");
        continue;
      }
      if (HeldByOther(C.Server, C.Session.get(), B)) {
        Row(Number, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), 1, "");
        continue;
      }
      const auto Seats = Db.Query(
          "SELECT s.Id, o.OrderNumber, s.TicketNumber, s.ReservationNumber, t.FullName_multilanguage, COALESCE(s.IsAvoided, 0) "
          "FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
          "LEFT JOIN vko_tourist t ON t.Id = s.TouristId WHERE o.OrderBookId = :b ORDER BY o.OrderNumber, s.Id",
          {{"b", Variant(B)}});
      if (Seats.Rows.empty()) {
        Row(Number, Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), 4, "");
        continue;
      }
      for (const auto& S : Seats.Rows) {
        const Variant Name = S[4].IsNull() ? Variant::Null() : Variant(RussianText(S[4]));
        if (domain_values::Int(S[5])) continue;  // an annulled seat gets no ticket
        if (!S[2].IsNull() && !VarToStr(S[2]).empty()) {
          Row(Number, S[1], S[2], S[3], Name, 2, "");
        } else if (S[3].IsNull() || VarToStr(S[3]).empty()) {
          Row(Number, S[1], Variant::Null(), Variant::Null(), Name, 4, "");
        } else {
          const std::string Ticket = StandInTicketNumber(Number, S[0]);
          Db.Execute("UPDATE vko_transporderseat SET TicketNumber = :t WHERE Id = :id", {{"t", Variant(Ticket)}, {"id", S[0]}});
          Row(Number, S[1], Variant(Ticket), S[3], Name, 0, "");
        }
      }
    }
  });
  Answer.MergeChangeLog();
  C.Args[2] = Answer.Data();
  return Variant();
}

// ---- 353: one book annulled with its penalties -----------------------------------------------------------

void PutI32(std::string& S, int32_t V) {
  for (int K = 0; K < 4; ++K) S.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * K)) & 0xFF));
}
void PutI64(std::string& S, int64_t V) {
  for (int K = 0; K < 8; ++K) S.push_back(static_cast<char>((static_cast<uint64_t>(V) >> (8 * K)) & 0xFF));
}

// The penalty info bytes of the server's own penalty rows (every order of the book).
std::string PenaltyInfoOf(TpulClientDataSet& Rows, bool& Computable) {
  std::string Records;
  std::set<int32_t> Numbers;
  Computable = true;
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    auto V = [&](const char* N) { return Rows.FieldByName(N)->Value(); };
    const int32_t Order = domain_values::Int(V("OrderNumber"));
    Numbers.insert(Order);
    const bool NoSupplier = VarToBoolDef(V("SupplierNoPenalty"), false);
    if (V("CustomerPenaltySum").IsNull() || (!NoSupplier && V("SupplierPenaltySum").IsNull())) Computable = false;
    uint8_t Flags = 0;
    if (!V("SupplierPenaltySum").IsNull()) Flags |= 1;
    if (!V("CustomerPenaltySum").IsNull()) Flags |= 2;
    if (!Flags) continue;
    PutI32(Records, Order);
    Records.push_back(static_cast<char>(Flags));
    if (Flags & 1) {
      PutI64(Records, VarToCurrOrZero(V("SupplierPenaltySum")).Value);
      PutI32(Records, domain_values::Int(V("SupplierPenaltyCurrencyId")));
    }
    if (Flags & 2) {
      PutI64(Records, VarToCurrOrZero(V("CustomerPenaltySum")).Value);
      PutI32(Records, domain_values::Int(V("CustomerPenaltyCurrencyId")));
    }
    PutI32(Records, domain_values::Int(V("ReferenceId1")));
    PutI32(Records, domain_values::Int(V("ReferenceId2")));
    PutI32(Records, domain_values::Int(V("ReferenceId3")));
  }
  std::string Out;
  PutI32(Out, static_cast<int32_t>(4 + Records.size()));
  Out += Records;
  for (int32_t N : Numbers) PutI32(Out, N);
  return Out;
}

std::string MomentText(TDateTime T) {
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0, Ms = 0;
  DecodeDate(T, Y, M, D);
  DecodeTime(T, H, N, S, Ms);
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%04d-%02d-%02dT%02d:%02d:%02d", Y, M, D, H, N, S);
  return Buf;
}

Variant AvoidOrderBook(TAppServerCall& C) {
  const int32_t Book = domain_values::Int(C.Args[1]);
  auto& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  C.Args[5] = Variant(0);
  C.Args[6] = Variant(0);
  C.Args[7] = Variant(0);
  auto B = Db.Query("SELECT Status FROM vko_orderbook WHERE Id = :id", {{"id", Variant(Book)}});
  if (B.Rows.empty()) throw Exception("Заявка не найдена");
  if (C.Session) CheckOrderBookAccess(Db, *C.Session, Variant(Book), false);
  if (HeldByOther(C.Server, C.Session.get(), Book)) {
    C.Args[5] = Variant(1);
    C.Args[7] = Variant(9);
    return Variant();
  }
  if (domain_values::Int(B.Rows[0][0]) == 5) {
    C.Args[7] = Variant(8);
    return Variant();
  }
  const TDateTime Moment = C.Args[3].IsNull() || C.Args[3].IsEmpty() ? NowUTC() : C.Args[3].AsDateTime();
  Variant Texts;
  TpulClientDataSet Rows;
  Rows.SetData(OrderBookAvoidancePenalties(Db, C.Session.get(), Variant(Book), Variant::Null(), Variant(Moment), Texts));
  bool Computable = true;
  const std::string Info = PenaltyInfoOf(Rows, Computable);
  if (!Computable) {
    C.Args[7] = Variant(12);
    return Variant();
  }
  Variant OwnerData;
  AddNamedValue(OwnerData, domain_values::AvoidanceKey, VarArrayOf({Variant(MomentText(Moment)), BufferToVarByteArray(Info.data(), Info.size())}));
  InTransaction(Db, [&] {
    Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = 4 WHERE Id = :id", {{"id", Variant(Book)}});
    ApplyOrderBookAvoidance(Db, Variant(Book), OwnerData);
    // Annulled now, whatever was left of it; charged as its penalties' documents say.
    Db.Execute("UPDATE vko_orderbook SET Status = 5, StatusWithCISAbsent = 5 WHERE Id = :id", {{"id", Variant(Book)}});
    RecomputeOrderBookStatus(Db, Variant(Book));
    if (!Db.Query("SELECT 1 FROM vko_orderbookstate WHERE OrderBookId = :b", {{"b", Variant(Book)}}).Rows.empty())
      Db.Execute("UPDATE vko_orderbookstate SET IsAvoided = 1, AvoidDateTime = :t WHERE OrderBookId = :b",
                 {{"b", Variant(Book)}, {"t", Variant(Moment.Value)}});
  });
  C.Args[6] = Variant(1);
  return Variant();
}

// ---- the responsible employee ------------------------------------------------------------------------------


std::string EmployeeName(TAppServerDatabase& Db, const Variant& Id) {
  if (Id.IsNull() || Id.IsEmpty()) return "(Нет)";
  auto R = Db.Query("SELECT Name_multilanguage, ShortName FROM vkc_employee WHERE Id = :id", {{"id", Id}});
  if (R.Rows.empty()) return VarToStr(Id);
  const std::string Name = RussianText(R.Rows[0][0]);
  return Name.empty() ? VarToStr(R.Rows[0][1]) : Name;
}

Variant ReadResponsible(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  Variant Id = Variant::Null();
  for (const auto& P : Params)
    if (AnsiSameText(P.Name, "Id")) Id = P.Value;
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  if (Session && !Id.IsNull() && !Id.IsEmpty()) CheckOrderBookAccess(Db, *Session, Id, true);
  const auto Rows = Db.Query("SELECT Id, DocNumber, ResponsibleId FROM vko_orderbook WHERE Id = :id", {{"id", Id}});
  return MakeDataPacket(Rows, *Server.Catalog().FindProvider(protOrderBookGroup::vko_OrderBookResponsible_Edit.Name));
}


Variant ApplyResponsible(TAppServer& Server, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  const TAppServerRight Right = AppServerProviderRight(*Server.Catalog().FindProvider(protOrderBookGroup::vko_OrderBookResponsible_Edit.Name));
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  InTransaction(Db, [&] {
    for (Delta.First(); !Delta.Eof(); Delta.Next()) {
      if (DeltaRowAttribute(Delta) & (dsRecNew | dsRecDeleted)) throw Exception("Заявки создаются и удаляются только в редакторе заявки");
      const int32_t Id = domain_values::Int(Delta.FieldByName("Id")->Value());
      Delta.Next();
      if (Delta.Eof() || !(DeltaRowAttribute(Delta) & dsRecModified)) {
        Delta.Prior();
        continue;
      }
      CheckAppServerRight(Session.get(), Right, Right.Modify);
      if (Session) CheckOrderBookAccess(Db, *Session, Variant(Id), false);
      if (HeldByOther(Server, Session.get(), Id)) throw Exception("Заявка заблокирована другим пользователем");
      if (DeltaFieldIsBlank(Delta, "ResponsibleId")) continue;
      const Variant New = Delta.FieldByName("ResponsibleId")->Value();
      if (!New.IsNull() && Db.Query("SELECT 1 FROM vkc_employee WHERE Id = :id", {{"id", New}}).Rows.empty())
        throw Exception("Сотрудник не найден");
      auto Old = Db.Query("SELECT ResponsibleId FROM vko_orderbook WHERE Id = :id", {{"id", Variant(Id)}});
      if (Old.Rows.empty()) throw Exception("Запись изменена или удалена другим пользователем");
      if (VarSameValues(Old.Rows[0][0], New)) continue;
      Db.Execute("UPDATE vko_orderbook SET ResponsibleId = :r WHERE Id = :id", {{"r", New}, {"id", Variant(Id)}});
      WriteGroupHistory(Db, Id, 3029, Session.get(), {EmployeeName(Db, Old.Rows[0][0]), EmployeeName(Db, New)});
    }
  });
  return Variant::Null();
}

// ---- lock keys of call 338 -----------------------------------------------------------------------------------

// The keys of the books' own table; other tables keep the plain key.
std::string OrderBookKey(TAppServer& Server, const TAppServerSession* Session, const std::string& Table, const Variant& Id) {
  if (!AnsiSameText(Table, "vko_OrderBook")) return FormatNamedValueKey(Table, Id);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  if (Session) CheckOrderBookAccess(Db, *Session, Id, false);
  return FormatNamedValueKey("vko_OrderBook", Id);
}

std::string BaseDocumentKey(TAppServer& Server, const TAppServerSession* Session, const std::string& Table, const Variant& Id) {
  if (!AnsiSameText(Table, "vko_BaseDocument")) return FormatNamedValueKey(Table, Id);
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  auto R = Db.Query("SELECT OrderBookId FROM vko_basedocument WHERE Id = :id", {{"id", Id}});
  if (R.Rows.empty()) throw Exception("Счет не найден");
  if (Session) CheckOrderBookAccess(Db, *Session, R.Rows[0][0], false);
  // An invoice is changed with its book: the book's editor holds it too.
  return FormatNamedValueKey("vko_OrderBook", R.Rows[0][0]);
}

}  // namespace

void ExtendOrderBookGroup(TAppServerCatalog& Catalog) {
  TAppServerDomain d;
  d.Name = protOrderBookGroup::Module;
  d.Schema = SqlGroup;
  TAppServerProvider Responsible = DeclaredProvider(protOrderBookGroup::vko_OrderBookResponsible_Edit, "");
  Responsible.Read = ReadResponsible;
  Responsible.Apply = [](TAppServer& Server, const Variant& Delta, Variant&, int32_t& ErrorCount) {
    return ApplyResponsible(Server, Delta, ErrorCount);
  };
  d.Providers = {Responsible};
  Catalog.AddDomain(std::move(d));
  RegisterLockKeysProvider(protOrderBookGroup::OrderBookLockKeys, OrderBookKey);
  RegisterLockKeysProvider(protOrderBookGroup::BaseDocumentLockKeys, BaseDocumentKey);
  if (TAppServerDomain* Book = Catalog.DomainToExtend(protOrderBookGroup::CallModule)) {
    auto Previous = Book->RegisterCalls;
    Book->RegisterCalls = [Previous](TAppServerCalls& Calls) {
      if (Previous) Previous(Calls);
      Calls.Register(protOrderBookGroup::SetExtStatuses, SetExtStatuses);
      Calls.Register(protOrderBookGroup::ChangeAutoAvoidDate, ChangeAutoAvoidDate);
      Calls.Register(protOrderBookGroup::PrepareTickets, PrepareTickets);
      Calls.Register(protOrderBookGroup::AvoidOrderBook, AvoidOrderBook);
    };
  }
}

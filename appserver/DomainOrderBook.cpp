// Order books on the stand-in: the tables of the book's tree (schema and demo data in sql/), the
// provider vko_OrderBook_Edit that sends one book as a nested data packet and saves a changed
// book in one transaction with the invoice operations of its extra values, and the flat
// providers of the book's history and comments.
#include <algorithm>
#include "runtime/pulStrUtils.h"
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "AppServerSql.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainValues.h"
#include "appserver/AbodeQuotaReservation.h"
#include "appserver/DomainOrderBookComments.h"
#include "appserver/OrderBookAvoidance.h"
#include "appserver/RemoteOrderExchange.h"
#include "appserver/TranspRemoteBooking.h"
#include "appserver/TranspTickets.h"
#include "protocol/protOrderBook.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protNewKeys.h"
#include "appserver/DomainOrderBookList.h"
#include "appserver/DomainServices.h"
#include "appserver/DomainTransfer.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/AppServerTreePackets.h"
#include "appserver/OrderBookAccess.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchange.h"

namespace {

// The book's tree: every nested dataset with its master and the column that holds the master's Id.
struct TBookNode {
  const char* DataSetField;
  const char* Master;  // "" for the book itself
  const char* Link;
};

const TBookNode BookTree[] = {
    {"vko_NonstandardService", "", "OrderBookId"},
    {"vko_OrderBookHistory", "", "OrderBookId"},
    {"vko_OrderBookHistoryParam", "vko_OrderBookHistory", "OrderBookHistoryId"},
    {"vko_Tourist", "", "OrderBookId"},
    {"vko_AbodeOrder", "", "OrderBookId"},
    {"vko_AbodeOrderRoom", "vko_AbodeOrder", "AbodeOrderId"},
    {"vko_AbodeOrderPlace", "vko_AbodeOrderRoom", "AbodeOrderRoomId"},
    {"vko_AbodeOrderPacket", "vko_AbodeOrderPlace", "AbodeOrderPlaceId"},
    {"vko_AbodeOrderTouristService", "vko_AbodeOrderPlace", "AbodeOrderPlaceId"},
    {"vko_AbodeOrderRoomService", "vko_AbodeOrderRoom", "AbodeOrderRoomId"},
    {"vko_AbodeOrderReservation", "vko_AbodeOrder", "AbodeOrderId"},
    {"vko_AbodeOrderAttachmentFile", "vko_AbodeOrder", "AbodeOrderId"},
    {"vko_AllOrder", "", "OrderBookId"},
    {"vko_TranspOrder", "", "OrderBookId"},
    {"vko_TranspOrderSeat", "vko_TranspOrder", "TranspOrderId"},
    {"vko_TranspOrderService", "vko_TranspOrderSeat", "TranspOrderSeatId"},
    {"vko_TranspOrderReservation", "vko_TranspOrder", "TranspOrderId"},
    {"vko_TranspOrderAttachmentFile", "vko_TranspOrder", "TranspOrderId"},
    {"vko_TransferOrder", "", "OrderBookId"},
    {"vko_TransferOrderTourist", "vko_TransferOrder", "TransferOrderId"},
    {"vko_TransferOrderAttachmentFile", "vko_TransferOrder", "TransferOrderId"},
    {"vko_ServiceOrder", "", "OrderBookId"},
    {"vko_ServiceOrderService", "vko_ServiceOrder", "ServiceOrderId"},
    {"vko_ServiceOrderTourist", "vko_ServiceOrder", "ServiceOrderId"},
    {"vko_ServiceOrderVoidedService", "vko_ServiceOrderTourist", "ServiceOrderTouristId"},
    {"vko_ServiceOrderAttachmentFile", "vko_ServiceOrder", "ServiceOrderId"},
    {"vko_CustomOrder", "", "OrderBookId"},
    {"vko_CustomOrderTourist", "vko_CustomOrder", "CustomOrderId"},
    {"vko_CustomOrderTariff", "vko_CustomOrder", "CustomOrderId"},
    {"vko_CustomOrderAttachmentFile", "vko_CustomOrder", "CustomOrderId"},
    {"vkc_Person", "", "OrderBookId"},
    {"vkc_Contact", "vkc_Person", "PersonId"},
    {"vko_BaseDocument", "", "OrderBookId"},
    {"vko_BaseDocumentItem", "vko_BaseDocument", "BaseDocumentId"},
    {"vkc_BaseDocumentItemExt", "vko_BaseDocumentItem", "BaseDocumentItemId"},
    {"vkc_Payment", "vko_BaseDocument", "BaseDocumentId"},
    {"vkc_PaymentSchedule", "vko_BaseDocument", "BaseDocumentId"},
    {"vko_CustomerPenaltyCondition", "vko_BaseDocument", "BaseDocumentId"},
    {"vko_SupplierInvoice", "", "OrderBookId"},
    {"vko_SupplierInvoiceItem", "vko_SupplierInvoice", "SupplierInvoiceId"},
    {"vko_SupplierPenaltyCondition", "vko_SupplierInvoice", "SupplierInvoiceId"},
    {"vko_OrderExtStatusList", "", "OrderBookId"},
    {"vkc_BaseDocumentContact", "", "OrderBookId"},
    {"vko_ETicket", "", "OrderBookId"},
    {"vko_EVoucher", "", "OrderBookId"},
    {"vko_EVoucherPerson", "vko_EVoucher", "EVoucherId"},
    {"vko_EVoucherJuridicalPerson", "vko_EVoucher", "EVoucherId"},
    {"vko_EVoucherIndividualPerson", "vko_EVoucher", "EVoucherId"},
    {"vko_EVoucherTouristCustomer", "vko_EVoucher", "EVoucherId"},
};

const char* const BookTable = "vko_orderbook";

bool Same(const std::string& A, const std::string& B) { return AsciiLowerCase(A) == AsciiLowerCase(B); }

std::string TableOf(const std::string& DataSetField) { return DataSetField.empty() ? BookTable : AsciiLowerCase(DataSetField); }

// The nodes under a master, found once per master name: reading a book asks for every row.
const std::vector<const TBookNode*>& ChildrenOf(const std::string& Master) {
  static const std::map<std::string, std::vector<const TBookNode*>> Children = [] {
    std::map<std::string, std::vector<const TBookNode*>> Out;
    Out[""];
    for (const TBookNode& N : BookTree) {
      Out[AsciiLowerCase(N.DataSetField)];
      Out[AsciiLowerCase(N.Master)].push_back(&N);
    }
    return Out;
  }();
  static const std::vector<const TBookNode*> None;
  const auto It = Children.find(AsciiLowerCase(Master));
  return It == Children.end() ? None : It->second;
}

std::string Quoted(const std::string& Name) { return "\"" + Name + "\""; }

// A column of a table as the table declares it.
struct TBookColumn {
  std::string Name;
  TFieldType Type = ftInteger;
  int32_t Size = 0;
};

TBookColumn ColumnOf(const std::string& Name, const std::string& Decl) {
  const std::string D = AsciiLowerCase(Decl);
  TBookColumn C{Name};
  if (D.rfind("varchar", 0) == 0) {
    C.Type = ftString;
    const size_t Open = D.find('(');
    C.Size = Open == std::string::npos ? 255 : std::stoi(D.substr(Open + 1));
  } else if (D == "boolean") {
    C.Type = ftBoolean;
  } else if (D == "datetime") {
    C.Type = ftDateTime;
  } else if (D == "currency") {
    C.Type = ftCurrency;
  } else if (D == "real") {
    C.Type = ftFloat;
  } else if (D == "blob") {
    C.Type = ftBlob;
  }
  return C;
}

// The columns of a table of the tree (the names are ours, never the caller's).
std::vector<TBookColumn> Columns(TAppServerDatabase& Db, const std::string& Table) {
  std::vector<TBookColumn> Out;
  for (const TAppServerColumn& C : Db.TableColumns(Table)) Out.push_back(ColumnOf(C.Name, C.DeclType));
  return Out;
}

// Columns a book's read adds to a table's own: names the rows refer to by key and that the
// editor shows (a transport order's quota and its contract). Never written back by a save.
struct TDerivedColumn {
  const char* Table;
  const char* Name;
  const char* Decl;
  const char* Expr;
};
const TDerivedColumn DerivedColumns[] = {
    {"vko_transporder", "TranspQuotaShortName", "varchar(20)", "(SELECT q.ShortName FROM vko_transpquota q WHERE q.Id = t.TranspQuotaId)"},
    {"vko_transporder", "DocNumber", "varchar(20)", "(SELECT q.DocNumber FROM vko_transpquota q WHERE q.Id = t.TranspQuotaId)"},
    {"vko_transporder", "DocDate", "datetime", "(SELECT q.DocDate FROM vko_transpquota q WHERE q.Id = t.TranspQuotaId)"},
    {"vko_transporder", "GroupBlockShortName", "varchar(20)",
     "(SELECT b.ShortName FROM vko_touragencytranspblock b WHERE b.Id = t.TouragencyTranspBlockId)"},
};

// The columns a book's read answers for a table: its own, then the derived ones.
std::vector<TBookColumn> ReadColumns(TAppServerDatabase& Db, const std::string& Table) {
  std::vector<TBookColumn> Out = Columns(Db, Table);
  for (const TDerivedColumn& D : DerivedColumns)
    if (Same(D.Table, Table)) Out.push_back(ColumnOf(D.Name, D.Decl));
  return Out;
}

// The select list of a book's read of a table aliased "t".
std::string ReadSelectList(const std::string& Table) {
  std::string Out = "t.*";
  for (const TDerivedColumn& D : DerivedColumns)
    if (Same(D.Table, Table)) Out += std::string(", ") + D.Expr + " AS " + Quoted(D.Name);
  return Out;
}

TprotFieldType ProtocolType(TFieldType Type) {
  switch (Type) {
  case ftString: return TprotFieldType::String;
  case ftBoolean: return TprotFieldType::Boolean;
  case ftDateTime: return TprotFieldType::DateTime;
  case ftCurrency: return TprotFieldType::Currency;
  case ftFloat: return TprotFieldType::Float;
  case ftBlob: return TprotFieldType::Blob;
  default: return TprotFieldType::Integer;
  }
}

// The fields of a dataset of the tree as its table declares them, with its nested datasets.
std::vector<TAppServerField> BookFields(TAppServerDatabase& Db, const std::string& DataSetField) {
  std::vector<TAppServerField> Out;
  for (const TBookColumn& C : ReadColumns(Db, TableOf(DataSetField))) {
    TAppServerField F;
    F.Name = C.Name;
    F.Type = ProtocolType(C.Type);
    F.Size = C.Size;
    F.Key = C.Name == "Id";
    Out.push_back(std::move(F));
  }
  for (const TBookNode* N : ChildrenOf(DataSetField)) {
    TAppServerField F;
    F.Name = N->DataSetField;
    F.Type = TprotFieldType::DataSet;
    F.Nested = BookFields(Db, N->DataSetField);
    Out.push_back(std::move(F));
  }
  return Out;
}

// The nested datasets of the answer, one per path, each standing on its master's current row.
// Each table of the tree is read once for the whole book: the rows of all masters of a level in
// one query (a few hundred masters at a time), kept by master in Id order.
class TBookWriter {
public:
  explicit TBookWriter(TAppServerDatabase& Db) : FDb(Db) {}

  // Reads the rows under the masters (their Ids) of the dataset field, and the rows under those.
  void Read(const std::string& DataSetField, const std::vector<Variant>& MasterIds) {
    for (const TBookNode* N : ChildrenOf(DataSetField)) {
      TTable& Table = FTables[N];
      const std::string Name = TableOf(N->DataSetField);
      Table.Cols = ReadColumns(FDb, Name);
      size_t LinkAt = Table.Cols.size();
      for (size_t I = 0; I < Table.Cols.size(); ++I)
        if (Same(Table.Cols[I].Name, N->Link)) LinkAt = I;
      std::vector<Variant> Ids;
      constexpr size_t Chunk = 500;
      for (size_t From = 0; From < MasterIds.size() && LinkAt < Table.Cols.size(); From += Chunk) {
        std::vector<TAppServerParam> Params;
        std::string List;
        for (size_t I = From; I < MasterIds.size() && I < From + Chunk; ++I) {
          const std::string Param = "m" + std::to_string(I - From);
          List += (List.empty() ? ":" : ", :") + Param;
          Params.push_back({Param, MasterIds[I]});
        }
        auto Rows = FDb.Query("SELECT " + ReadSelectList(Name) + " FROM " + Quoted(Name) + " t WHERE t." + Quoted(N->Link) + " IN (" +
                                  List + ") ORDER BY t.Id",
                              Params);
        for (auto& Row : Rows.Rows) {
          if (Row.size() <= LinkAt || Row[LinkAt].IsNull() || Row[LinkAt].IsEmpty()) continue;
          if (!Row.empty()) Ids.push_back(Row[0]);
          Table.ByMaster[Row[LinkAt].AsInt64()].push_back(std::move(Row));
        }
      }
      Read(N->DataSetField, Ids);
    }
  }

  // The rows read under the master row with that Id, with their columns.
  TAppServerResultSet Rows(const std::string& DataSetField, const Variant& Id) const {
    TAppServerResultSet Out;
    if (Id.IsNull() || Id.IsEmpty()) return Out;
    for (const auto& [Node, Table] : FTables) {
      if (!Same(Node->DataSetField, DataSetField)) continue;
      for (const TBookColumn& C : Table.Cols) Out.Columns.push_back({C.Name, ""});
      if (auto It = Table.ByMaster.find(Id.AsInt64()); It != Table.ByMaster.end()) Out.Rows = It->second;
    }
    return Out;
  }

private:
  struct TTable {
    std::vector<TBookColumn> Cols;
    std::map<int64_t, std::vector<std::vector<Variant>>> ByMaster;
  };
  TAppServerDatabase& FDb;
  std::map<const TBookNode*, TTable> FTables;
};

// ---- saving ----------------------------------------------------------------------------------

bool IsMultiLanguageName(const std::string& Name) {
  static const std::string Suffix = "_multilanguage";
  if (Name.size() < Suffix.size()) return false;
  for (size_t I = 0; I < Suffix.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(Name[Name.size() - Suffix.size() + I])) != Suffix[I]) return false;
  return true;
}

Variant BoundValue(TField* F) {
  const Variant V = F->Value();
  if (V.IsNull() || V.IsEmpty()) return Variant::Null();
  if (F->DataType() == ftBoolean) return Variant(V.AsBoolean() ? 1 : 0);
  if (F->DataType() == ftString || F->DataType() == ftWideString) return Variant(F->AsString());
  // A multi-language value is kept in its readable form, as the tables hold it.
  if (dynamic_cast<TpulMultiLanguageField*>(F) || (F->DataType() == ftBlob && IsMultiLanguageName(F->FieldName())))
    return Variant(MLTextToReadable(V));
  // A file is kept byte for byte: bound as text its bytes would be read as characters.
  if (auto* B = dynamic_cast<TBlobField*>(F); B && F->DataType() == ftBlob) {
    const std::string Bytes = B->BlobBytes();
    return VarArrayOfBytes(Bytes.data(), Bytes.size());
  }
  return V;
}

class TBookSaver {
public:
  explicit TBookSaver(TAppServerDatabase& Db) : FDb(Db) {}
  // The Id given to the book's new row (or the saved book's own).
  Variant BookId;
  bool NewBook = false;
  // The stored hotel orders whose own rows or rows under them this save changed.
  std::set<int64_t> ChangedHotelOrders;

  void Save(TpulCustomClientDataSet& Delta, const std::string& DataSetField, const std::string& Link,
            const Variant& MasterId) {
    const std::string Table = TableOf(DataSetField);
    const auto Cols = Columns(FDb, Table);
    IDSCursor* Cursor = Delta.DSCursor();
    for (Delta.First(); !Delta.Eof(); Delta.Next()) {
      uint8_t Attr = 0;
      Delta.CheckEngineResult(Cursor->GetRecordAttribute(Attr));
      if (Attr & dsRecNew) {
        const Variant Id = Insert(Delta, Table, Cols, Link, MasterId);
        SaveDetails(Delta, DataSetField, Id);
      } else if (Attr & dsRecDeleted) {
        const Variant Id = Delta.FieldByName("Id")->Value();
        if (IsOwnRow(Table, Link, MasterId, Id)) Remove(DataSetField, Id);
      } else {
        // The original row; its changed version follows unless only its details changed.
        const Variant Id = Delta.FieldByName("Id")->Value();
        if (DataSetField.empty()) BookId = Id;
        if (!IsOwnRow(Table, Link, MasterId, Id)) throw Exception("Запись изменена или удалена другим пользователем");
        SaveDetails(Delta, DataSetField, Id);
        Delta.Next();
        if (Delta.Eof()) break;
        Delta.CheckEngineResult(Cursor->GetRecordAttribute(Attr));
        if (!(Attr & dsRecModified)) {
          Delta.Prior();
          continue;
        }
        Update(Delta, Table, Cols, Link, MasterId, Id);
        SaveDetails(Delta, DataSetField, Id);
      }
    }
  }

private:
  void SaveDetails(TpulCustomClientDataSet& Delta, const std::string& DataSetField, const Variant& Id) {
    const std::string Table = TableOf(DataSetField);
    const auto Before = FAncestors.find(Table);
    const Variant Kept = Before == FAncestors.end() ? Variant() : Before->second;
    const bool Had = Before != FAncestors.end();
    FAncestors[Table] = Id;
    struct TRestore {
      std::map<std::string, Variant>& A;
      const std::string& T;
      bool Had;
      const Variant& Kept;
      ~TRestore() {
        if (Had) A[T] = Kept;
        else A.erase(T);
      }
    } Restore{FAncestors, Table, Had, Kept};
    for (const TBookNode* N : ChildrenOf(DataSetField)) {
      auto* F = dynamic_cast<TDataSetField*>(Delta.FindField(N->DataSetField));
      if (!F) continue;
      TpulClientDataSet Detail;
      Detail.SetDataSetField(F);
      Detail.Open();
      Save(Detail, N->DataSetField, N->Link, Id);
      Detail.SetDataSetField(nullptr);
    }
  }

  Variant NewId(const std::string& Table) {
    auto R = FDb.Query("SELECT COALESCE(MAX(Id), 0) + 1 FROM " + Quoted(Table));
    return Variant(static_cast<int32_t>(R.Rows[0][0].AsInt64()));
  }

  // A new row: the key the client gave it is its own, for this book only; the server gives the
  // row the next free Id, and references to new tourists and transport legs of this save follow.
  Variant Insert(TpulCustomClientDataSet& Delta, const std::string& Table, const std::vector<TBookColumn>& Cols,
                 const std::string& Link, const Variant& MasterId) {
    const Variant Temporary = Delta.FieldByName("Id")->Value();
    const Variant Id = NewId(Table);
    if (!Temporary.IsNull() && !Temporary.IsEmpty()) FNewIds[Table][Temporary.AsInteger()] = Id.AsInteger();
    if (Table == BookTable) {
      BookId = Id;
      NewBook = true;
    }
    std::string Names, Values;
    std::vector<TAppServerParam> Params;
    for (const TBookColumn& C : Cols) {
      Variant V;
      if (C.Name == "Id") {
        V = Id;
      } else if (!Link.empty() && Same(C.Name, Link)) {
        V = MasterId;
      } else if (TField* F = Delta.FindField(C.Name)) {
        V = Reference(Table, Id, C.Name, BoundValue(F));
      } else {
        continue;
      }
      Names += (Names.empty() ? "" : ", ") + Quoted(C.Name);
      Values += (Values.empty() ? ":p" : ", :p") + std::to_string(Params.size());
      Params.push_back({"p" + std::to_string(Params.size()), V});
    }
    FDb.Execute("INSERT INTO " + Quoted(Table) + " (" + Names + ") VALUES (" + Values + ")", Params);
    // A new book's creator is the user of the session that saves it (and that user's employee, for
    // an operator's employee), whatever the packet said: the book made in the operator's program
    // is no book its customer made over the Internet, and the list's creator filter finds it.
    if (Table == BookTable)
      if (const TAppServerSessionPtr Session = CurrentCallSession()) {
        const Variant User(rotGuidToText(Session->UserGUID));
        FDb.Execute("UPDATE vko_orderbook SET CreatorGuid = :user, CreatorEmployeeId = "
                    "(SELECT e.Id FROM vkc_employee e WHERE e.UserGUID = :user AND e.Fired = 0 ORDER BY e.Id LIMIT 1) "
                    "WHERE Id = :id",
                    {{"user", User}, {"id", Id}});
      }
    NoteHotelOrder(Table, Variant());
    if (Table == "vko_serviceorder") AssignServiceVoucherNumber(FDb, Id);
    if (Table == "vko_transferorder") StoreTransferConfirmNeeds(FDb, Id);
    NoteSummary(Delta, Table, Id);
    return Id;
  }

  // Whether the stored row Id (named by a change or a deletion of the save) is there: a nested row
  // must stand under the master row it is sent with, along the tree's link column, so that a save
  // of one book never changes, moves or deletes a row of another (of any agency) by its Id; such a
  // save is refused whole. The book's own row is checked for access before the save.
  bool IsOwnRow(const std::string& Table, const std::string& Link, const Variant& MasterId, const Variant& Id) {
    if (Id.IsNull() || Id.IsEmpty()) return false;
    if (Link.empty()) return true;
    const auto Row = FDb.Query("SELECT " + Quoted(Link) + " FROM " + Quoted(Table) + " WHERE Id = :id", {{"id", Id}});
    if (Row.Rows.empty()) return false;
    const Variant Stored = Row.Rows[0][0];
    if (Stored.IsNull() || Stored.IsEmpty() || MasterId.IsNull() || MasterId.IsEmpty() || Stored.AsInt64() != MasterId.AsInt64())
      throw Exception("as_AccessDenied");
    return true;
  }

  // A row keeps its master: the link column is the tree's, never the client's.
  void Update(TpulCustomClientDataSet& Delta, const std::string& Table, const std::vector<TBookColumn>& Cols,
              const std::string& Link, const Variant& MasterId, const Variant& Id) {
    std::string Sets;
    std::vector<TAppServerParam> Params;
    for (const TBookColumn& C : Cols) {
      TField* F = Delta.FindField(C.Name);
      if (!F || C.Name == "Id" || (!Link.empty() && Same(C.Name, Link)) || DeltaFieldIsBlank(Delta, C.Name)) continue;
      if (F->DataType() == ftBlob && F->IsNull()) continue;
      Sets += (Sets.empty() ? "" : ", ") + Quoted(C.Name) + " = :p" + std::to_string(Params.size());
      Params.push_back({"p" + std::to_string(Params.size()), Reference(Table, Id, C.Name, BoundValue(F))});
    }
    if (Sets.empty()) return;
    Params.push_back({"id", Id});
    std::string Where = " WHERE Id = :id";
    if (!Link.empty()) {
      Where += " AND " + Quoted(Link) + " = :master";
      Params.push_back({"master", MasterId});
    }
    if (FDb.Execute("UPDATE " + Quoted(Table) + " SET " + Sets + Where, Params) != 1)
      throw Exception("Запись изменена или удалена другим пользователем");
    NoteHotelOrder(Table, Id);
    if (Table == "vko_transferorder") StoreTransferConfirmNeeds(FDb, Id);
    NoteSummary(Delta, Table, Id);
  }

  void NoteSummary(TpulCustomClientDataSet& Delta, const std::string& Table, const Variant& Id) {
    if (Table != "vko_allorder") return;
    TField* Type = Delta.FindField("ServiceTypeId");
    TField* Order = Delta.FindField("OrderId");
    if (!Type || !Order || Type->IsNull() || Order->IsNull()) return;
    FSummaries.push_back({Id, Type->AsInteger(), Order->AsInteger()});
  }

  // The hotel order a changed row belongs to: the order's own row, or a row under it (a new order
  // is no one's remote booking yet).
  void NoteHotelOrder(const std::string& Table, const Variant& Id) {
    Variant Order = Id;
    if (Table != "vko_abodeorder") {
      const auto A = FAncestors.find("vko_abodeorder");
      Order = A == FAncestors.end() ? Variant() : A->second;
    }
    if (!Order.IsNull() && !Order.IsEmpty()) ChangedHotelOrders.insert(Order.AsInt64());
  }

  // A row and everything under it.
  void Remove(const std::string& DataSetField, const Variant& Id) {
    if (TableOf(DataSetField) != "vko_abodeorder") NoteHotelOrder(TableOf(DataSetField), Variant());
    for (const TBookNode* N : ChildrenOf(DataSetField)) {
      auto Rows = FDb.Query("SELECT Id FROM " + Quoted(TableOf(N->DataSetField)) + " WHERE " + Quoted(N->Link) + " = :id",
                            {{"id", Id}});
      for (const auto& R : Rows.Rows) Remove(N->DataSetField, R[0]);
    }
    FDb.Execute("DELETE FROM " + Quoted(TableOf(DataSetField)) + " WHERE Id = :id", {{"id", Id}});
  }

  // Column's value of the row Id of Table as the server stores it.
  Variant Reference(const std::string& Table, const Variant& Id, const std::string& Column, const Variant& V) {
    // A row names the rows above it besides its master (a place its order): those are the
    // ancestors' own Ids, whatever key the client gave them.
    for (const auto& [AncestorTable, AncestorId] : FAncestors)
      if (AsciiLowerCase(Column) == OrderBookAncestorColumn(AncestorTable) && !V.IsNull()) return AncestorId;
    // Rows of this save point at each other by the keys the client gave them (the client
    // follows the same rules when it takes the new keys).
    const char* Target = OrderBookReferencedTable(Column);
    if (!Target || V.IsNull() || V.IsEmpty()) return V;
    const Variant Key = NewKeyOf(Target, V);
    FReferences.push_back({Table, Id, Column, Target});
    // A row saved before the row it names (an outbound leg before its return leg) keeps the
    // client's key until the save has given the named row its own.
    if (Key.AsInteger() == V.AsInteger()) FForward.push_back({Table, Id, Column, Target, V.AsInteger()});
    return Key;
  }

  Variant NewKeyOf(const std::string& Table, const Variant& V) {
    const auto& Map = FNewIds[Table];
    auto It = Map.find(V.AsInteger());
    return It == Map.end() ? V : Variant(It->second);
  }

public:
  // The keys given to the new rows, for the client's copy.
  std::vector<TprotNewKey> NewKeys() const {
    std::vector<TprotNewKey> Out;
    for (const auto& [Table, Map] : FNewIds)
      for (const auto& [Temporary, Key] : Map) Out.push_back({Table, Temporary, Key});
    return Out;
  }

  // The book's summary rows are saved before the transport, transfer, service and custom orders
  // they name: their OrderId takes the new key of the order of their service type afterwards.
  void FollowSummaryOrders() {
    if (BookId.IsNull() || BookId.IsEmpty()) return;
    for (const auto& Row : FSummaries) {
      const char* Table = OrderBookSummaryOrderTable(Row.ServiceType);
      if (!Table) continue;
      const Variant Key = NewKeyOf(Table, Variant(Row.Order));
      if (Key.AsInteger() != Row.Order)
        FDb.Execute("UPDATE vko_allorder SET OrderId = :key WHERE Id = :id", {{"key", Key}, {"id", Row.Id}});
    }
  }

  // Values that named rows saved after them take those rows' new keys.
  void FollowForwardReferences() {
    for (const auto& R : FForward) {
      const Variant Key = NewKeyOf(R.Target, Variant(R.Temporary));
      if (Key.AsInteger() != R.Temporary)
        FDb.Execute("UPDATE " + Quoted(R.Table) + " SET " + Quoted(R.Column) + " = :key WHERE Id = :id",
                    {{"key", Key}, {"id", R.Id}});
    }
  }

  // The rows this save pointed at other rows of the tree (a place at its tourist, an invoice line
  // at its order) point at rows of the saved book only: a row of another book is not drawn in.
  void CheckReferencesInBook() {
    for (const TReference& R : FReferences) {
      const auto Row = FDb.Query("SELECT " + Quoted(R.Column) + " FROM " + Quoted(R.Table) + " WHERE Id = :id", {{"id", R.Id}});
      if (Row.Rows.empty() || Row.Rows[0][0].IsNull() || Row.Rows[0][0].IsEmpty()) continue;
      const Variant Book = BookOfRow(R.Target, Row.Rows[0][0]);
      if (!Book.IsNull() && (BookId.IsNull() || BookId.IsEmpty() || Book.AsInt64() != BookId.AsInt64()))
        throw Exception("as_AccessDenied");
    }
  }

private:
  // The book a stored row of the tree stands under (up its masters' link columns); Null when the
  // row or one of its masters is not there.
  Variant BookOfRow(std::string Table, Variant Id) {
    for (size_t Depth = 0; Depth < std::size(BookTree); ++Depth) {
      const TBookNode* Node = nullptr;
      for (const TBookNode& N : BookTree)
        if (Same(TableOf(N.DataSetField), Table)) Node = &N;
      if (!Node) return Variant::Null();
      const auto Row = FDb.Query("SELECT " + Quoted(Node->Link) + " FROM " + Quoted(Table) + " WHERE Id = :id", {{"id", Id}});
      if (Row.Rows.empty() || Row.Rows[0][0].IsNull() || Row.Rows[0][0].IsEmpty()) return Variant::Null();
      if (!*Node->Master) return Row.Rows[0][0];
      Table = TableOf(Node->Master);
      Id = Row.Rows[0][0];
    }
    return Variant::Null();
  }

  struct TReference {
    std::string Table;
    Variant Id;
    std::string Column;
    std::string Target;
  };
  std::vector<TReference> FReferences;  // the references to rows of the tree this save wrote
  struct TForward {
    std::string Table;
    Variant Id;
    std::string Column;
    std::string Target;
    int32_t Temporary;
  };
  std::vector<TForward> FForward;  // references to keys no row of the save had taken when written
  struct TSummary {
    Variant Id;
    int32_t ServiceType;
    int32_t Order;
  };
  std::vector<TSummary> FSummaries;  // the summary rows this save wrote, with the order they name

  TAppServerDatabase& FDb;
  std::map<std::string, std::map<int32_t, int32_t>> FNewIds;
  std::map<std::string, Variant> FAncestors;  // the rows above the one saved, by table
};

int32_t IntParam(const std::vector<TAppServerParam>& Params, const std::string& Name, bool& Found) {
  for (const auto& P : Params)
    if (Same(P.Name, Name) && !P.Value.IsNull() && !P.Value.IsEmpty()) {
      Found = true;
      return P.Value.AsInteger();
    }
  Found = false;
  return 0;
}

// The tariffs a book names (its own and its orders'), or the ids a reload asks for.
Variant ReadOrderBookTariffs(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  std::vector<Variant> Ids;
  for (const auto& P : Params)
    if (Same(P.Name, "TariffIdArray") && !P.Value.IsNull() && !P.Value.IsEmpty()) {
      if (VarIsByteArray(P.Value)) {
        if (VarByteArrayBytes(P.Value).size() % 4 != 0) throw Exception("Неверный список тарифов");
        std::vector<int32_t> Ints;
        VarByteArrayToIntegerArray(P.Value, Ints);
        for (int32_t I : Ints) Ids.push_back(Variant(I));
      } else {
        VarToVariantArray(P.Value, Ids);
      }
    }
  bool Found = false;
  const int32_t Book = IntParam(Params, "OrderBookId", Found);
  if (Ids.empty() && Found) {
    static const char* const Sql[] = {
        "SELECT CommissionTariffId, SubagencyCommissionTariffId, DiscountTariffId FROM vko_orderbook WHERE Id = :book"};
    for (const char* Q : Sql)
      for (const auto& Row : Db.Query(Q, {{"book", Variant(Book)}}).Rows) Ids.insert(Ids.end(), Row.begin(), Row.end());
    for (const char* Table : {"vko_abodeorder", "vko_transporder", "vko_transferorder", "vko_serviceorder", "vko_customorder"})
      for (const auto& Row : Db.Query(std::string("SELECT InitialTariffId, NominalTariffId, SaleTariffId, SpecDiscountTariffId, "
                                                  "SpecCommissionTariffId FROM ") + Table + " WHERE OrderBookId = :book",
                                      {{"book", Variant(Book)}}).Rows)
        Ids.insert(Ids.end(), Row.begin(), Row.end());
  }
  std::string In;
  std::vector<TAppServerParam> Bound;
  for (const Variant& Id : Ids) {
    if (Id.IsNull() || Id.IsEmpty() || Bound.size() >= 1000) continue;
    In += (In.empty() ? ":t" : ", :t") + std::to_string(Bound.size());
    Bound.push_back({"t" + std::to_string(Bound.size()), Variant(static_cast<long long>(Id.AsInt64()))});
  }
  const std::string Where = In.empty() ? " WHERE 0" : " WHERE Id IN (" + In + ")";
  auto Rows = Db.Query("SELECT Id, TariffType, Name_multilanguage, CurrencyId, Percent, Inactive FROM vko_demotariff" + Where +
                           " ORDER BY Id",
                       Bound);
  const TAppServerProvider* Provider = Server.Catalog().FindProvider("vko_OrderBook_TariffLoad");
  return MakeDataPacket(Rows, *Provider);
}

}  // namespace

// A value the client's dataset put among its extra values: the framework's datasets send them
// inside the inner owner data, beside the session's link data.
Variant ExtraValue(const Variant& OwnerData, const std::string& Key) {
  if (!VarIsArray(OwnerData)) return Variant();
  const Variant Inner = GetNamedValue(OwnerData, InnerOwnerDataKey);
  if (VarIsArray(Inner)) {
    const Variant V = GetNamedValue(Inner, Key);
    if (!V.IsEmpty()) return V;
  }
  return GetNamedValue(OwnerData, Key);
}

void SetExtraAnswer(Variant& OwnerData, const std::string& Key, const Variant& Value) {
  Variant Inner = VarIsArray(OwnerData) ? GetNamedValue(OwnerData, InnerOwnerDataKey) : Variant();
  if (!VarIsArray(Inner)) {
    SetNamedValue(OwnerData, Key, Value);
    return;
  }
  SetNamedValue(Inner, Key, Value);
  SetNamedValue(OwnerData, InnerOwnerDataKey, Inner);
}

namespace {
// The status a book shows is its own unless some orders still lack their invoice (12, 13, 16, 17,
// kept where that is so): a book without that mark shows its own status.
void ShowStatusOfOrders(TAppServerResultSet& Book) {
  size_t Status = Book.Columns.size(), Shown = Book.Columns.size();
  for (size_t I = 0; I < Book.Columns.size(); ++I) {
    if (Book.Columns[I].Name == "Status") Status = I;
    if (Book.Columns[I].Name == "StatusWithCISAbsent") Shown = I;
  }
  if (Status == Book.Columns.size() || Shown == Book.Columns.size()) return;
  for (auto& Row : Book.Rows)
    if (Row.size() > std::max(Status, Shown) && (Row[Shown].IsNull() || Row[Shown].IsEmpty())) Row[Shown] = Row[Status];
}
}  // namespace

Variant ReadOrderBook(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params, const TprotDataSet* Declared) {
  // The whole tree as of one moment, read beside the saves.
  const TAppServerReadScope Guard(Db);
  bool Found = false;
  int32_t Id = IntParam(Params, "Id", Found);
  if (!Found) {
    // A book saved for the first time is read again by the number it was given.
    const int32_t Number = IntParam(Params, "DocNumber", Found);
    if (Found) {
      auto Ids = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n ORDER BY Id LIMIT 1", {{"n", Variant(Number)}});
      Found = !Ids.Rows.empty();
      if (Found) Id = static_cast<int32_t>(Ids.Rows[0][0].AsInt64());
    }
  }
  // Without an Id: the book's fields and no row.
  auto Book = Db.Query("SELECT * FROM vko_orderbook WHERE Id = :id", {{"id", Found ? Variant(Id) : Variant::Null()}});
  ShowStatusOfOrders(Book);
  TBookWriter Writer(Db);
  std::vector<Variant> Ids;
  for (const auto& Row : Book.Rows)
    if (!Row.empty()) Ids.push_back(Row[0]);
  Writer.Read("", Ids);
  return WriteProviderPacket(Declared ? FieldsOf(*Declared) : BookFields(Db, ""), Declared ? BookTable : "", Book,
                             [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                               return Writer.Rows(Field.Name, Master.Rows[Row].empty() ? Variant::Null() : Master.Rows[Row][0]);
                             });
}

namespace {

// The book's guarded fields: what a save may set or change in them only with the action's right
// (the client offers them by the same rights, but the server takes no field on the client's word).
struct TGuardedField {
  const char* Field;
  const char* Right;
  bool OnNewRows;  // a new row's value needs the right too (else only a change of a stored row)
};
const TGuardedField GuardedFields[] = {
    {"Cost", "asoOrderBookChangeCost", true},
    {"NominalCost", "asoOrderBookChangeCost", true},
    {"InitialCost", "asoOrderBookChangeCost", true},
    {"CommissionSum", "asoOrderBookChangeCost", true},
    {"CommissionPercent", "asoOrderBookChangeCost", true},
    {"CustomerPenaltySum", "asoOrderBookCustomerPenalty", true},
    {"SupplierPenaltySum", "asoOrderBookSupplierPenalty", true},
    // A new book takes its tariffs from the customer's contract.
    {"CommissionTariffId", "asoOrderBookCommissionTariff", false},
    {"SubagencyCommissionTariffId", "asoOrderBookCommissionTariff", false},
    {"SpecCommissionTariffId", "asoOrderBookCommissionTariff", false},
    {"DiscountTariffId", "asoOrderDiscountTariff", false},
    {"SpecDiscountTariffId", "asoOrderDiscountTariff", false},
};

bool Granted(const TAppServerSession& Session, const char* Right) { return AppServerGranted(Session, Right, protRightView); }

// The days an order begins on (its stay, a leg's departure, a transfer, a service): a save that sets
// one before today backdates the order, which is the backdating right's (the client offers no
// earlier day without it, but the server takes no date on the client's word).
const struct {
  const char* Table;
  const char* Column;
} OrderStartDates[] = {{"vko_abodeorder", "BeginDate"},        {"vko_transporder", "DepartureDate"},
                       {"vko_transporder", "DepartureDateTime"}, {"vko_transferorder", "DepartureDateTime"},
                       {"vko_serviceorder", "BeginDate"},      {"vko_serviceorderservice", "BeginDate"},
                       {"vko_customorder", "BeginDate"}};

void CheckBackdating(const TAppServerSession& Session, const std::string& Table, TpulCustomClientDataSet& Delta, bool New) {
  for (const auto& D : OrderStartDates) {
    if (Table != D.Table) continue;
    TField* F = Delta.FindField(D.Column);
    if (!F || F->IsNull() || (!New && DeltaFieldIsBlank(Delta, D.Column))) continue;
    double Day = 0;
    try {
      Day = F->AsFloat();
    } catch (const std::exception&) {
      continue;  // not a date: the field's own check refuses it by name
    }
    if (std::isfinite(Day) && Day < std::floor(domain_values::LocalNow()) && !Granted(Session, "asoOrderBookBackdating"))
      throw Exception("as_AccessDenied");
  }
}

// The rows of a dataset of the book's tree (Table) and of its nested datasets, against the
// session's privileges on the guarded fields: confirmation, costs, penalties, tariffs, and the
// payment rows of the book's invoices.
// A seat booked from a transport quota is sold at one of the quota's fares: that price is the
// server's own, not a cost set by hand. The quota is the seat's order's (Order: its row of the save,
// whose stored row answers what the save leaves unchanged).
bool IsQuotaFare(TAppServerDatabase& Db, TDataSet* Order, const Variant& OrderId, TField* Cost, TField* Currency) {
  if (!Order || Cost->IsNull()) return false;
  Variant Quota;
  if (TField* Q = Order->FindField("TranspQuotaId")) Quota = Q->Value();
  if ((Quota.IsNull() || Quota.IsEmpty()) && !OrderId.IsNull() && !OrderId.IsEmpty()) {
    const auto Row = Db.Query("SELECT TranspQuotaId FROM vko_transporder WHERE Id = :id", {{"id", OrderId}});
    if (!Row.Rows.empty()) Quota = Row.Rows[0][0];
  }
  if (Quota.IsNull() || Quota.IsEmpty()) return false;
  const Variant CurrencyId = Currency && !Currency->IsNull() ? Currency->Value() : Variant::Null();
  return !Db.Query("SELECT 1 FROM vko_transpquotaprice WHERE TranspQuotaId = :q AND ABS(SaleCost - :c) < 0.00005 "
                   "AND (:cur IS NULL OR CurrencyId = :cur)",
                   {{"q", Quota}, {"c", Variant(Cost->AsFloat())}, {"cur", CurrencyId}})
              .Rows.empty();
}

// A new room's cost is one the order's quota sells the room at (Order: the room's order's row of the
// save; its stored row answers what the save leaves unchanged).
bool IsNewRoomQuotaPrice(TAppServerDatabase& Db, TDataSet* Order, const Variant& OrderId, TDataSet& Room, TField* Cost,
                         TField* Currency) {
  if (!Order || Cost->IsNull()) return false;
  static const char* const Columns[] = {"HotelQuotaId", "HotelId", "RoomCategoryId", "PromoActionId", "BeginDate", "EndDate"};
  Variant Values[std::size(Columns)];
  std::vector<Variant> Stored;
  if (!OrderId.IsNull() && !OrderId.IsEmpty()) {
    const auto Row = Db.Query("SELECT HotelQuotaId, HotelId, RoomCategoryId, PromoActionId, BeginDate, EndDate "
                              "FROM vko_abodeorder WHERE Id = :id",
                              {{"id", OrderId}});
    if (!Row.Rows.empty()) Stored = Row.Rows[0];
  }
  for (size_t I = 0; I < std::size(Columns); ++I) {
    TField* F = Order->FindField(Columns[I]);
    Values[I] = F && !F->IsNull() ? F->Value() : I < Stored.size() ? Stored[I] : Variant::Null();
  }
  TQuotaRoom Q;
  Q.QuotaId = Values[0], Q.HotelId = Values[1], Q.CategoryId = Values[2], Q.PromoActionId = Values[3];
  Q.BeginDate = Values[4], Q.EndDate = Values[5];
  if (TField* Placing = Room.FindField("RoomPlacingId")) Q.PlacingId = Placing->Value();
  const int32_t CurrencyId = Currency && !Currency->IsNull() ? static_cast<int32_t>(VarToIntOrZero(Currency->Value())) : 0;
  return IsQuotaRoomPrice(Db, Q, Cost->AsCurrency(), CurrencyId);
}

void CheckGuardedRows(TAppServerDatabase& Db, const TAppServerSession& Session, TpulCustomClientDataSet& Delta,
                      const std::string& DataSetField, TDataSet* Master = nullptr, const Variant& MasterId = Variant::Null()) {
  const std::string Table = TableOf(DataSetField);
  IDSCursor* Cursor = Delta.DSCursor();
  Variant StoredId;
  for (Delta.First(); !Delta.Eof(); Delta.Next()) {
    uint8_t Attr = 0;
    Delta.CheckEngineResult(Cursor->GetRecordAttribute(Attr));
    const bool New = Attr & dsRecNew, Modified = Attr & dsRecModified;
    // A payment typed into an invoice is a manual payment: its right's; money from a wallet comes
    // through the payment calls only.
    if (Table == "vkc_payment" && !Granted(Session, "asoBaseDocumentManuallyChangePayment")) throw Exception("as_AccessDenied");
    // A deleted row goes with everything under it.
    if (Attr & dsRecDeleted) continue;
    if (!New && !Modified) {
      // The original row: its Id names the stored row its changed version changes.
      if (TField* Id = Delta.FindField("Id")) StoredId = Id->Value();
    }
    if (New || Modified) {
      for (const TGuardedField& G : GuardedFields) {
        TField* F = Delta.FindField(G.Field);
        if (!F) continue;
        const bool Sets = New ? G.OnNewRows && !F->IsNull() : !DeltaFieldIsBlank(Delta, G.Field);
        if (!Sets || Granted(Session, G.Right)) continue;
        if (New && Table == "vko_transporderseat" && std::string_view(G.Field) == "Cost" &&
            IsQuotaFare(Db, Master, MasterId, F, Delta.FindField("CostCurrencyId")))
          continue;
        // A room booked from a hotel board or a quota line comes with the price the server gave it
        // from the quota's price list (calls 381 and 320); only another price is the cost right's.
        if (New && Table == "vko_abodeorderroom" && std::string_view(G.Field) == "Cost" &&
            IsNewRoomQuotaPrice(Db, Master, MasterId, Delta, F, Delta.FindField("CostCurrencyId")))
          continue;
        throw Exception("as_AccessDenied");
      }
      CheckBackdating(Session, Table, Delta, New);
      // Confirming an order is the confirming right's, taking a confirmation back the cancelling one's.
      if (TField* F = Delta.FindField("IsConfirmed"); F && (New ? !F->IsNull() : !DeltaFieldIsBlank(Delta, "IsConfirmed"))) {
        const bool Confirms = !F->IsNull() && F->AsBoolean();
        bool Was = false;
        if (Modified && !StoredId.IsNull() && !StoredId.IsEmpty()) {
          const auto Row = Db.Query("SELECT IsConfirmed FROM " + Quoted(Table) + " WHERE Id = :id", {{"id", StoredId}});
          Was = !Row.Rows.empty() && !Row.Rows[0][0].IsNull() && Row.Rows[0][0].AsInt64() != 0;
        }
        if (Confirms && !Was && !Granted(Session, "asoOrderBookAllowConfirmedStatusChange")) throw Exception("as_AccessDenied");
        if (!Confirms && Was && !Granted(Session, "asoOrderBookCancelConfirmedStatusChange")) throw Exception("as_AccessDenied");
      }
    }
    for (const TBookNode* N : ChildrenOf(DataSetField)) {
      auto* F = dynamic_cast<TDataSetField*>(Delta.FindField(N->DataSetField));
      if (!F) continue;
      TpulClientDataSet Detail;
      Detail.SetDataSetField(F);
      try {
        Detail.Open();
        TField* Id = Delta.FindField("Id");
        CheckGuardedRows(Db, Session, Detail, N->DataSetField, &Delta, New ? Variant::Null() : Modified ? StoredId : Id ? Id->Value() : Variant::Null());
      } catch (...) {
        Detail.SetDataSetField(nullptr);
        throw;
      }
      Detail.SetDataSetField(nullptr);
    }
  }
}

}  // namespace

void CheckOrderBookChanges(TAppServerDatabase& Db, const Variant& DeltaPacket, const TAppServerSession& Session,
                           const Variant& OwnerData) {
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  // The checks read the stored rows beside the saves; the save itself is the writer's.
  const TAppServerReadScope Guard(Db);
  CheckGuardedRows(Db, Session, Delta, "");
  Delta.First();
  if (!Delta.Eof())
    if (TField* Id = Delta.FindField("Id")) CheckOrderBookAvoidancePenalties(Db, Session, Id->Value(), OwnerData);
  if (Session.AllPrivileges) return;
  TAppServerProvider Book{"vko_OrderBook_Edit", BookTable, "", {"Id"}, false};
  Book.Declared = &protOrderBook::vko_OrderBook_Edit;
  const TAppServerRight Right = AppServerProviderRight(Book);
  // An agency user's books are its agency's: a book it changes or deletes must be one, and a new
  // one must name it.
  auto Own = [&](const Variant& Agency) {
    if (Session.PartnerId && (Agency.IsNull() || Agency.IsEmpty() || Agency.AsInt64() != Session.PartnerId))
      throw Exception("as_AccessDenied");
  };
  // A card holder's books are its card's, and bought by no agency.
  auto OwnCard = [&](TField* Card, TField* Agency, bool New) {
    if (!Session.PersonalCardId) return;
    if (Agency && ((New && !Agency->IsNull()) || (!New && !DeltaFieldIsBlank(Delta, "TouragencyId"))))
      throw Exception("as_AccessDenied");
    if (!Card) {
      if (New) throw Exception("as_AccessDenied");
      return;
    }
    if (!New && DeltaFieldIsBlank(Delta, "PersonalCardId")) return;
    if (Card->IsNull() || Card->Value().AsInt64() != Session.PersonalCardId) throw Exception("as_AccessDenied");
  };
  IDSCursor* Cursor = Delta.DSCursor();
  for (Delta.First(); !Delta.Eof(); Delta.Next()) {
    uint8_t Attr = 0;
    Delta.CheckEngineResult(Cursor->GetRecordAttribute(Attr));
    TField* Agency = Delta.FindField("TouragencyId");
    // The banner is set or changed only with its own right.
    if (TField* Banner = Delta.FindField("Banner");
        Banner && ((Attr & dsRecNew) ? !Banner->IsNull() : (Attr & dsRecModified) && !DeltaFieldIsBlank(Delta, "Banner")) &&
        !AppServerGranted(Session, "asoOrderBookBannerEdit", 1))
      throw Exception("as_AccessDenied");
    TField* Card = Delta.FindField("PersonalCardId");
    if (Attr & dsRecNew) {
      CheckAppServerRight(&Session, Right, Right.Insert);
      Own(Agency ? Agency->Value() : Variant::Null());
      OwnCard(Card, Agency, true);
    } else if (Attr & dsRecDeleted) {
      CheckAppServerRight(&Session, Right, Right.Delete);
      CheckOrderBookAccess(Db, Session, Delta.FieldByName("Id")->Value(), false);
    } else {
      // The book as it was and its changes (or only its details' changes): a change of the book,
      // which the session must reach for changing (its agency's, or its access rules').
      CheckAppServerRight(&Session, Right, Right.Modify);
      const Variant Id = Delta.FieldByName("Id")->Value();
      if (!Id.IsNull() && !Id.IsEmpty()) CheckOrderBookAccess(Db, Session, Id, false);
      // A book is not handed to another agency, nor to an employee whose books the session may not change.
      if ((Attr & dsRecModified) && Agency && !Agency->Value().IsNull() && !Agency->Value().IsEmpty()) Own(Agency->Value());
      if (Attr & dsRecModified) OwnCard(Card, Agency, false);
      TField* Responsible = Delta.FindField("ResponsibleId");
      if ((Attr & dsRecModified) && Responsible && !DeltaFieldIsBlank(Delta, "ResponsibleId") && !Session.PartnerId &&
          !Session.PersonalCardId &&
          !CanAccessEmployeeDocument(Db, Session, Responsible->Value(), OrderBookDocumentType, false))
        throw Exception("as_AccessDenied");
    }
  }
}

Variant SaveOrderBook(TAppServerDatabase& Db, const Variant& DeltaPacket, Variant& OwnerData, int32_t& ErrorCount) {
  ErrorCount = 0;
  TpulClientDataSet Delta;
  Delta.SetData(DeltaPacket);
  std::vector<TprotNewKey> NewKeys;
  std::lock_guard Guard(Db.Lock());
  Db.Begin();
  try {
    TBookSaver Saver(Db);
    Saver.Save(Delta, "", "", Variant::Null());
    Saver.FollowSummaryOrders();
    Saver.FollowForwardReferences();
    Saver.CheckReferencesInBook();
    NewKeys = Saver.NewKeys();
    const Variant Operations = ExtraValue(OwnerData, InvoiceOperationsKey);
    if (!Operations.IsEmpty() && !Operations.IsNull()) ApplyInvoiceOperations(Db, Saver.BookId, Operations);
    Db.Execute("UPDATE vko_orderbook SET StoreInvoice = NULL WHERE Id = :id", {{"id", Saver.BookId}});
    RecordOrderBookSave(Db, Saver.BookId, OwnerData);
    const std::vector<int64_t> Annulled = ApplyOrderBookAvoidance(Db, Saver.BookId, OwnerData);
    // The hotels' own systems are told of the annulments and changes; what they refused does not
    // undo the save, the client shows it.
    const Variant Refused = SendRemoteOrderChanges(Db, Annulled, Saver.ChangedHotelOrders);
    if (!VarIsEmptyValue(Refused)) SetExtraAnswer(OwnerData, RemoteErrorsKey, Refused);
    ApplyRemoteBooking(Db, Saver.BookId, OwnerData);
    const Variant Issued = ApplyTicketOperations(Db, Saver.BookId, OwnerData);
    if (!VarIsEmptyValue(Issued)) SetExtraAnswer(OwnerData, TicketIssueKey, Issued);
    // The documents as the save left them decide the book's status.
    RecomputeOrderBookStatus(Db, Saver.BookId);
    // The server's own event of a new book: it was made, with its number.
    if (Saver.NewBook) {
      Db.Execute("INSERT INTO vko_orderbookhistory (OrderBookId, Event, EventDateTime, IsRead) VALUES (:book, 1001, "
                 ":now, 1)",
                 {{"book", Saver.BookId}, {"now", Variant(NowUTC())}});
      Db.Execute("INSERT INTO vko_orderbookhistoryparam (OrderBookHistoryId, ParamNo, ParamValue) SELECT MAX(Id), 1, "
                 "(SELECT DocNumber FROM vko_orderbook WHERE Id = :book) FROM vko_orderbookhistory WHERE OrderBookId = :book",
                 {{"book", Saver.BookId}});
    }
    Db.Commit();
  } catch (...) {
    Db.Rollback();
    throw;
  }
  // The client's copy takes the new rows' keys from the answer (its own were temporary).
  return NewKeys.empty() ? Variant::Null() : WriteNewKeysAnswer(NewKeys);
}

namespace {

// The history of a book: its events with their parameters nested, oldest first.
TAppServerProvider HistoryProvider() {
  TAppServerTreeQuery Q;
  Q.Sql =
      "SELECT Id, OrderBookId, Event, EventDateTime, CreatorEmployeeId, OrderNumber, IsRead, CreatorGuid, "
      "CreatorPartnerContactId, cpcPositionId, cpcName_multilanguage, cgName_multilanguage, "
      "cgDescription_multilanguage FROM vko_orderbookhistory WHERE OrderBookId = :OrderBookId ORDER BY EventDateTime, Id";
  Q.KeyFields = {"Id"};
  Q.Nested = {{"vko_OrderBookHistoryParam",
               "SELECT Id, OrderBookHistoryId, ParamNo, ParamValue, MLParamValueId, MLParamValue_multilanguage "
               "FROM vko_orderbookhistoryparam WHERE OrderBookHistoryId = :MasterId ORDER BY ParamNo, Id",
               {}}};
  TAppServerProvider P;
  P.Name = protOrderBook::vko_OrderBookHistory_LoadDetailEx.Name;
  P.TableName = protOrderBook::vko_OrderBookHistory_LoadDetailEx.Table;
  P.KeyFields = Q.KeyFields;
  P.ReadOnly = true;
  P.Tree = std::make_shared<const TAppServerTreeQuery>(std::move(Q));
  return P;
}

}  // namespace

TAppServerDomain OrderBookDomain() {
  TAppServerDomain d;
  d.Name = "OrderBook";
  d.Schema = SqlOrderbook;
  d.DemoData = SqlOrderbookDemo;
  TAppServerProvider Edit{"vko_OrderBook_Edit", BookTable, "", {"Id"}, false};
  Edit.Read = [](TAppServer& Server, const std::vector<TAppServerParam>& Params) {
    const TAppServerProvider* Book = Server.Catalog().FindProvider("vko_OrderBook_Edit");
    return ReadOrderBook(Server.Database(), Params, Book && Book->Declared ? &Book->Declared->Rows : nullptr);
  };
  Edit.Apply = [](TAppServer& Server, const Variant& Delta, Variant& OwnerData, int32_t& ErrorCount) {
    if (const TAppServerSessionPtr Session = CurrentCallSession()) CheckOrderBookChanges(Server.Database(), Delta, *Session, OwnerData);
    return SaveOrderBook(Server.Database(), Delta, OwnerData, ErrorCount);
  };
  d.RegisterCalls = [](TAppServerCalls& Calls) {
    // Prices and penalties: link data, the requests, the mode, the answer (by reference).
    Calls.Register(protOrderBook::CalculatePrices, [](TAppServerCall& C) {
      C.Args[3] = CalculateOrderPrices(C.Server.Database(), C.Args[1], C.Args[2].IsEmpty() ? 0 : C.Args[2].AsInteger());
      return Variant();
    });
    // A customer's balance: link data, the payment reference date, the wallet.
    Calls.Register(protOrderBook::CustomerBalance, [](TAppServerCall& C) { return CustomerBalance(C.Server.Database(), C.Args[1], C.Args[2], C.Session.get()); });
    // Comment read times: link data, the comments' Ids as 32-bit integers, the read time (Null: unread).
    Calls.Register(protOrderBook::SetCommentsReadTime, [](TAppServerCall& C) { return SetCommentsReadTime(C.Server.Database(), C.Args[1], C.Args[2], C.Session.get()); });
    // The e-voucher gateway of a stored book: link data, the book's Id, the gateway and a code (by reference).
    Calls.Register(protOrderBook::EVoucherGatewayOfBook, [](TAppServerCall& C) {
      int32_t Code = 0;
      if (C.Session) CheckOrderBookAccess(C.Server.Database(), *C.Session, C.Args[1], true);
      C.Args[2] = EVoucherGatewayOfBook(C.Server.Database(), C.Args[1], Code);
      C.Args[3] = Variant(Code);
      return Variant();
    });
    // Of a new book: link data, the customer's and the person's work rules, the hotels of its
    // abode orders (an array), the gateway and a code (by reference).
    Calls.Register(protOrderBook::EVoucherGatewayOfNewBook, [](TAppServerCall& C) {
      std::vector<Variant> Hotels;
      if (VarIsArray(C.Args[3])) VarToVariantArray(C.Args[3], Hotels);
      int32_t Code = 0;
      C.Args[4] = EVoucherGatewayOfHotels(C.Server.Database(), Hotels, Code);
      C.Args[5] = Variant(Code);
      return Variant();
    });
  };
  TAppServerProvider Tariffs{"vko_OrderBook_TariffLoad", "vko_demotariff", "", {"Id"}, true};
  Tariffs.Read = ReadOrderBookTariffs;
  d.Providers = {
      Edit,
      Tariffs,
      {"vko_OrderBook_BankAccount_Load", "vko_demobankaccount",
       "SELECT a.Id, a.OrgId, a.Name, a.AccountNumber, a.Bik, a.CurrencyId FROM vko_demobankaccount a "
       "JOIN vko_orderbook b ON b.OrgId = a.OrgId WHERE b.Id = :OrderBookId ORDER BY a.Id",
       {"Id"}, true},
      {"vko_OrderBook_TouragencyContactLoad", "vko_democontact",
       "SELECT Id, TouragencyNetworkId, TouragencyContractId, SubagencyCardId, Name, Phone, EMail FROM vko_democontact "
       "WHERE TouragencyNetworkId = :TouragencyNetworkId OR TouragencyContractId = :TouragencyContractId "
       "OR SubagencyCardId = :SubagencyCardId ORDER BY Id",
       {"Id"}, true},
      HistoryProvider(),
      {"vko_OrderBookHistoryParam_Load", "vko_orderbookhistoryparam",
       "SELECT p.Id, p.OrderBookHistoryId, p.ParamNo, p.ParamValue, p.MLParamValueId, p.MLParamValue_multilanguage "
       "FROM vko_orderbookhistoryparam p "
       "JOIN vko_orderbookhistory h ON h.Id = p.OrderBookHistoryId WHERE h.OrderBookId = :OrderBookId ORDER BY p.Id",
       {"Id"}, true},
      OrderBookCommentProvider(),
  };
  return d;
}

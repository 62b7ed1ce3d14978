/*
 * Turns a booking into an order book: it works out the customer, checks the tour named in the
 * document, and writes the book with its tourists and first history event. BookCustomerOf takes
 * the database lock itself, while the other functions expect the caller to hold it. The customer
 * and header then go into WriteNewBook, whose result maps the document's tourists to stored rows.
 * NewBookPacket runs such a write only to read the book back, undoes it and returns the rows as
 * unsaved ones. Both share the document number counter in vko_keycounter, which keeps a number
 * from being given twice.
 */
#include "appserver/DomainNewBook.h"

#include <charconv>
#include <mutex>
#include <utility>
#include <vector>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainTourism.h"
#include "appserver/DomainValues.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"

using domain_values::Has;
using domain_values::Int;
using domain_values::Null;

bool BookCustomerOf(TAppServerCall& C, TBookCustomer& Customer) {
  // An agency user's arguments aren't read at all: Customer stays empty and WriteNewBook takes the
  // agency from the session.
  if (C.Session && C.Session->PartnerId != 0) return true;
  TAppServerDatabase& Db = C.Server.Database();
  std::lock_guard Guard(Db.Lock());
  auto Id = [&](size_t Arg) { return VarToIntOrZero(C.Args[Arg]); };
  if (C.Session && C.Session->PersonalCardId != 0) {
    const Variant Card(static_cast<long long>(C.Session->PersonalCardId));
    Customer.PersonalCardId = Card;
    // Finds the card's default customer, the named person if the card lists him, and the card's
    // own person if he is the one named.
    const auto Persons = Db.Query("SELECT PersonId FROM vkc_personalcardcustomer WHERE PersonalCardId = :c AND "
                                  "(PersonId = :p OR IsDefault <> 0) UNION ALL SELECT PersonId FROM vkc_personalcard "
                                  "WHERE Id = :c AND PersonId = :p",
                                  {{"c", Card}, {"p", Variant(Id(4))}});
    // An exact match wins over the default. With default 3 and person 7 both on the card, naming 7
    // gives 7, while naming 9, who isn't on it, returns only the row of 3 and the next line takes
    // that.
    for (const auto& Row : Persons.Rows)
      if (Id(4) > 0 && VarToIntOrZero(Row[0]) == Id(4)) Customer.PersonId = Row[0];
    if (!Has(Customer.PersonId) && !Persons.Rows.empty()) Customer.PersonId = Persons.Rows[0][0];
    return Has(Customer.PersonId);
  }
  // Reads one value by key. When no row is found it returns false and leaves Out as it was.
  auto One = [&](const std::string& Sql, int32_t Key, Variant& Out) {
    const auto R = Db.Query(Sql, {{"k", Variant(Key)}});
    if (R.Rows.empty()) return false;
    Out = R.Rows[0][0];
    return true;
  };
  // Stays true when nothing is named, so a booking without contract or person passes with an empty
  // customer. In the lines below the lookup stands before "&& Known", so it still runs after an
  // earlier one has failed.
  bool Known = true;
  if (Id(5) > 0) {
    Known = One("SELECT TouragencyId FROM vko_touragencycontract WHERE Id = :k", Id(5), Customer.TouragencyId) && Known;
    Customer.TouragencyContractId = Variant(Id(5));
    // A subagency card counts only together with a touragency contract; without argument 5 it is
    // ignored.
    if (Id(6) > 0) {
      Known = One("SELECT SubagencyId FROM vko_subagencycard WHERE Id = :k", Id(6), Customer.SubagencyId) && Known;
      Customer.SubagencyCardId = Variant(Id(6));
    }
  }
  if (Id(2) > 0) {
    Known = One("SELECT CorporativeClientId FROM vkc_corporativeclientcontract WHERE Id = :k", Id(2),
                Customer.CorporativeClientId) && Known;
    Customer.CorporativeClientContractId = Variant(Id(2));
  }
  if (Id(4) > 0) Known = One("SELECT Id FROM vkc_physicalperson WHERE Id = :k", Id(4), Customer.PersonId) && Known;
  return Known;
}

bool ReadBookHeader(TAppServerDatabase& Db, const TpulXMLNode& Root, Variant& TourId, Variant& TourPointId) {
  // Cleared first, so that values left from an earlier use can't pass for the document's own.
  TourId = Null(), TourPointId = Null();
  if (Root.IsNull()) return true;
  for (auto [Name, Target] : {std::pair{"TourId", &TourId}, {"TourPointId", &TourPointId}}) {
    const std::string Text = ReadXMLString(Root, Name, "", true);
    if (Text.empty()) continue;
    int32_t Value = 0;
    // The number must fill the whole text: "12a" stops at the letter and is refused, "3000000000"
    // overflows 32 bits and reports an error, and "0" or "-3" fails the last test.
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Error != std::errc() || End != Text.data() + Text.size() || Value <= 0) return false;
    *Target = Variant(Value);
  }
  if (Has(TourPointId) && !Has(TourId)) return false;
  if (Has(TourId) && Db.Query("SELECT 1 FROM vkc_tour WHERE Id = :t", {{"t", TourId}}).Rows.empty()) return false;
  // The point is looked up together with its tour, so an existing point of another tour is refused
  // too.
  return !Has(TourPointId) ||
         !Db.Query("SELECT 1 FROM vkc_tourpoint WHERE Id = :p AND TourId = :t", {{"p", TourPointId}, {"t", TourId}}).Rows.empty();
}

TNewBook WriteNewBook(TAppServerCall& C, TAppServerDatabase& Db, const TpulXMLNode& Root, const TNewBookHeader& Header,
                      const TBookCustomer& Customer) {
  TNewBook Out;
  const bool Agency = C.Session && C.Session->PartnerId != 0;
  const double Now = AppServerUtcNow();
  // Takes the higher of the counter and the largest stored number, plus one. With the counter at
  // 41 and a stored book 45 the result is 46; with the counter at 50, because an editor holds that
  // number unsaved, it is 51.
  const auto Next = Db.Query("SELECT max(COALESCE((SELECT LastValue FROM vko_keycounter WHERE KeyText = 'vko_orderbook:docnumber'), 0), "
                             "COALESCE((SELECT max(DocNumber) FROM vko_orderbook), 0)) + 1");
  Out.DocNumber = Int(Next.Rows[0][0]);
  Db.Execute("INSERT INTO vko_keycounter (KeyText, LastValue) VALUES ('vko_orderbook:docnumber', :v) "
             "ON CONFLICT(KeyText) DO UPDATE SET LastValue = :v", {{"v", Variant(Out.DocNumber)}});
  // The customer's contract: the one the booking names (an agency's, else a corporate client's), or
  // an agency user's own contract in work (a subagency's is its owner's).
  const auto Contract =
      Agency ? Db.Query("SELECT OrgId, ResponsibleId FROM vko_touragencycontract WHERE DocumentStatus = 2 AND (TouragencyId = :a "
                        "OR Id IN (SELECT TouragencyContractId FROM vko_subagencycard WHERE SubagencyId = :a AND "
                        "DocumentStatus = 2)) ORDER BY TouragencyId <> :a, Id LIMIT 1",
                        {{"a", Variant(int32_t(C.Session->PartnerId))}})
      : Has(Customer.PersonalCardId)
          ? Db.Query("SELECT r.OrgId, NULL AS ResponsibleId FROM vkc_personalcard c JOIN vkc_personworkrule r ON "
                     "r.Id = c.PersonWorkRuleId WHERE c.Id = :c", {{"c", Customer.PersonalCardId}})
      : Has(Customer.TouragencyContractId)
          ? Db.Query("SELECT OrgId, ResponsibleId FROM vko_touragencycontract WHERE Id = :c", {{"c", Customer.TouragencyContractId}})
          : Db.Query("SELECT OrgId, ResponsibleId FROM vkc_corporativeclientcontract WHERE Id = :c",
                     {{"c", Customer.CorporativeClientContractId}});
  // For an agency the query sorts its own contract before that of the touragency it is a subagency
  // of, and takes one row. No row at all leaves the organisation Null.
  const Variant ContractOrg = Contract.Rows.empty() ? Null() : Contract.Rows[0][0];
  // The book's responsible: the employee who books, else the one responsible for the contract.
  const Variant Employee = C.Session ? SessionEmployeeId(Db, C.Session->UserGUID) : Null();
  Variant Responsible = Employee;
  // Column 1 exists in all four contract queries; the card's query selects a NULL there, so a card
  // holder's book may have no responsible.
  if (!Has(Responsible) && !Contract.Rows.empty()) Responsible = Contract.Rows[0][1];
  // The book belongs to the booking employee's organisation, as a book the editor makes; an agency
  // books through the organisation of its contract. The customer's side is the contract's.
  Variant Org = Null();
  if (Has(Employee) && !Agency) {
    const auto E = Db.Query("SELECT OrgId FROM vkc_employee WHERE Id = :e", {{"e", Employee}});
    if (!E.Rows.empty()) Org = E.Rows[0][0];
  }
  if (!Has(Org)) Org = ContractOrg;
  // Last resort when neither employee nor contract gives an organisation: the top-level one with
  // the lowest Id. PartnerOrgId doesn't follow this fallback and keeps the contract's value, even
  // Null.
  if (!Has(Org)) {
    const auto Root = Db.Query("SELECT Id FROM vkc_org WHERE ParentId IS NULL ORDER BY Id LIMIT 1");
    if (!Root.Rows.empty()) Org = Root.Rows[0][0];
  }
  Db.Execute("INSERT INTO vko_orderbook (DocNumber, Status, TouragencyId, CurrencyId, ExchangeRuleId, OrgId, PartnerOrgId, "
             "CreationTime, BeginDate, EndDate, Note, TourId, SubagencyId, CorporativeClientId, PersonId, TouragencyContractId, "
             "CorporativeClientContractId, ResponsibleId, PersonalCardId, CreatorEmployeeId) VALUES (:n, :s, :a, :cur, 1, :org, "
             ":partnerorg, :now, :b, :e, :note, :tour, :sub, :corp, :person, :agcontract, :corpcontract, :responsible, :card, :creator)",
             // An employee's book is his, not one the customer made over the Internet.
             {{"creator", Agency ? Null() : Employee},
              {"responsible", Responsible}, {"card", Customer.PersonalCardId}, {"tour", Header.TourId}, {"sub", Customer.SubagencyId},
              {"corp", Customer.CorporativeClientId},
              {"person", Customer.PersonId}, {"agcontract", Customer.TouragencyContractId},
              {"corpcontract", Customer.CorporativeClientContractId}, {"n", Variant(Out.DocNumber)}, {"s", Variant(Header.Status)},
              {"a", Agency ? Variant(int32_t(C.Session->PartnerId)) : Customer.TouragencyId}, {"org", Org},
              {"partnerorg", ContractOrg}, {"cur", Variant(Header.CurrencyId)}, {"now", Variant(Now)},
              {"b", Variant(Header.BeginDate)}, {"e", Variant(Header.EndDate)}, {"note", Variant(Header.Note)}});
  // Must be read right after the insert, since the tourist and history inserts below change the
  // last row id.
  Out.BookId = int32_t(Db.LastInsertRowId());
  TpulXMLNode TouristList = Root.IsNull() ? TpulXMLNode() : FindXMLChild(Root, "TouristList", Root.NamespaceURI());
  if (!TouristList.IsNull())
    for (const TpulXMLNode& T : TouristList.ChildElements()) {
      if (T.LocalName() != "Tourist") continue;
      // Checked before each insert, so the 101st tourist throws. The rows already written are left
      // for the caller's transaction to undo.
      if (Out.Tourists.size() >= 100) throw Exception("Слишком много туристов в одном бронировании");
      const Variant Name = ReadXMLMLText(T, "FullName", "");
      // The default -700000 marks a missing birth date and is stored as Null below. Zero wouldn't
      // do as a marker, being a real TDateTime day.
      const TDateTime Birth = ReadXMLDate(T, "BirthDate", "", true, -700000);
      Db.Execute("INSERT INTO vko_tourist (OrderBookId, FullName_multilanguage, BirthDate, PassportData, IsCustomer, TouristTypeId) "
                 "VALUES (:b, :n, :d, :p, :c, 1)",
                 {{"b", Variant(Out.BookId)}, {"n", Variant(MLTextToReadable(Name))},
                  {"d", Birth == -700000 ? Null() : Variant(double(Birth))}, {"p", Variant(ReadXMLString(T, "PassportData", "", true))},
                  {"c", Variant(ReadXMLBoolean(T, "IsCustomer", "", true, false) ? 1 : 0)}});
      const int32_t Id = int32_t(Db.LastInsertRowId());
      // His phone, mail and the data the offers asked of him (a profile) stay with him.
      const std::string Phone = ReadXMLString(T, "Phone", "", true), Mail = ReadXMLString(T, "EMail", "", true);
      std::string Profile;
      if (const TpulXMLNode Holder = FindXMLChild(T, "Profile", T.NamespaceURI()); !Holder.IsNull())
        if (const TpulXMLNode P = FindXMLChild(Holder, "TouristProfile", T.NamespaceURI()); !P.IsNull()) Profile = P.XML();
      // The limits count bytes, not characters: 100 for phone and mail, 65536 for the profile's
      // XML. The tourist's row is already inserted here, so this throw also relies on the caller's
      // rollback.
      if (Phone.size() > 100 || Mail.size() > 100 || Profile.size() > 64 * 1024)
        throw Exception("Некорректные данные туриста");
      Db.Execute("UPDATE vko_tourist SET Phone = :ph, EMail = :m, ProfileData = :pr WHERE Id = :id",
                 {{"ph", Phone.empty() ? Null() : Variant(Phone)}, {"m", Mail.empty() ? Null() : Variant(Mail)},
                  {"pr", Profile.empty() ? Null() : Variant(Profile)}, {"id", Variant(Id)}});
      // Orders find their tourist through this map. If two tourists share a TouristID, or both
      // lack one, the map keeps the later, while Tourists lists both.
      Out.TouristOfId[ReadXMLString(T, "TouristID", "", true)] = Id;
      Out.Tourists.push_back(Id);
    }
  Db.Execute("INSERT INTO vko_orderbookhistory (OrderBookId, Event, EventDateTime, IsRead) VALUES (:b, 1000, :now, 0)",
             {{"b", Variant(Out.BookId)}, {"now", Variant(Now)}});
  return Out;
}

namespace {

// Every row of From (with its nested rows) appended to To: rows the book's save inserts.
void AppendAsNewRows(TpulCustomClientDataSet& From, TpulCustomClientDataSet& To) {
  // Copies fields by name and calls itself for nested datasets, so the whole tree is rebuilt. From
  // and To must be separate datasets, as both cursors move.
  for (From.First(); !From.Eof(); From.Next()) {
    To.Append();
    // Nested fields are set aside until the row's plain fields are posted, so that detail rows are
    // added under a master row that already exists.
    std::vector<std::pair<TDataSetField*, TDataSetField*>> Details;
    for (const auto& Owned : From.Fields()) {
      TField* F = Owned.get();
      // Calculated and lookup fields hold no data of their own and are skipped.
      if (F->FieldKind() != fkData) continue;
      TField* T = To.FindField(F->FieldName());
      if (!T) continue;
      if (auto* Nested = dynamic_cast<TDataSetField*>(F)) {
        if (auto* Target = dynamic_cast<TDataSetField*>(T)) Details.push_back({Nested, Target});
        continue;
      }
      if (!F->IsNull()) T->SetValue(F->Value());
    }
    To.Post();
    for (auto& [Source, Target] : Details) {
      TpulClientDataSet FromDetail, ToDetail;
      FromDetail.SetDataSetField(Source);
      FromDetail.Open();
      ToDetail.SetDataSetField(Target);
      ToDetail.Open();
      AppendAsNewRows(FromDetail, ToDetail);
      // The details are detached before the local datasets go out of scope and before either
      // master moves to another row.
      FromDetail.SetDataSetField(nullptr);
      ToDetail.SetDataSetField(nullptr);
    }
    // Adding details can put the master row back into an edit state; it is posted again so that
    // the next Append starts from browsing.
    if (To.State() != dsBrowse) To.Post();
  }
}

}  // namespace

Variant NewBookPacket(TAppServerCall& C, TAppServerDatabase& Db, const std::function<int32_t()>& Write) {
  Db.Execute("SAVEPOINT board_book");
  Variant Stored;
  Variant DocNumber;
  try {
    const int32_t BookId = Write();
    const TAppServerProvider* Book = C.Server.Catalog().FindProvider("vko_OrderBook_Edit");
    // The book has to be read here, inside the save point, because its rows are gone after the
    // rollback. Without a declared provider the fields come from the tables themselves.
    Stored = ReadOrderBook(Db, {{"Id", Variant(BookId)}}, Book && Book->Declared ? &Book->Declared->Rows : nullptr);
    const auto Number = Db.Query("SELECT DocNumber FROM vko_orderbook WHERE Id = :b", {{"b", Variant(BookId)}});
    if (Number.Rows.empty()) throw Exception("Заявка бронирования не создана");
    DocNumber = Number.Rows[0][0];
  } catch (...) {
    // ROLLBACK TO undoes the changes but leaves the save point open, so RELEASE must follow. The
    // caller's transaction stays usable, and the exception goes on to it.
    Db.Execute("ROLLBACK TO board_book");
    Db.Execute("RELEASE board_book");
    throw;
  }
  // Success is undone as well, and with it the counter row WriteNewBook stored. If book 46 raised
  // the counter from 41, it is back at 41 here; the statement below sets it to 46 again, and max
  // keeps it from ever going down.
  Db.Execute("ROLLBACK TO board_book");
  Db.Execute("RELEASE board_book");
  // The number stays given: the editor saves the book under it.
  Db.Execute("INSERT INTO vko_keycounter (KeyText, LastValue) VALUES ('vko_orderbook:docnumber', :v) "
             "ON CONFLICT(KeyText) DO UPDATE SET LastValue = max(LastValue, :v)",
             {{"v", DocNumber}});
  TpulClientDataSet From, To;
  From.SetData(Stored);
  From.Open();
  // To is loaded with the same packet only to get the same fields and nested structure; its rows
  // are dropped next.
  To.SetData(Stored);
  To.Open();
  To.EmptyDataSet();
  // Clears the change log, so that the deletions just made aren't sent along and only the rows
  // appended below count as changes.
  To.MergeChangeLog();
  AppendAsNewRows(From, To);
  return To.Data();
}

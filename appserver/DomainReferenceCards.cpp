// The reference cards of the tourism reference book ("vkcReferenceBookRemoteData"): a partner with
// its groups, juridical persons, office and contact persons; a juridical person with its bank
// accounts; a bank, and the accounts held in it. A card is read by its Id and saved whole in one
// transaction: each kind of change needs its privilege, every value is bound, a nested row is
// changed only under its own card, a record an outside system owns is changed only with the right
// to change such records, and a juridical person never keeps two default accounts in one currency.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "appserver/AppServerCatalog.h"
#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerRights.h"
#include "appserver/AppServerSession.h"
#include "appserver/DomainTourism.h"
#include "appserver/DomainValues.h"
#include "appserver/OrderBookAccess.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protNewKeys.h"
#include "protocol/protSecurity.h"
#include "protocol/protTariff.h"
#include "protocol/protTranspContract.h"
#include "protocol/protVkcReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

namespace R = protVkcReference;

// A field whose column is named otherwise in the table.
struct TColumnName {
  const char* Field;
  const char* Column;
};

// A field that a saved row must hold, with its caption for the message.
struct TRequired {
  const char* Field;
  const char* Caption;
};

// One table of a card: the card itself or one of its nested datasets. All names are constants of
// this file and the protocol, never a caller's text.
struct TCardTable {
  const char* Table;
  const TprotDataSet* Fields;
  const char* MasterColumn = nullptr;  // nested tables: the column that names the card
  std::vector<TColumnName> Renamed = {};
  std::vector<TRequired> Required = {};
  const char* Caption = "";  // nested tables: what a row is, for messages
  bool ReadOnly = false;     // nested tables shown with the card but changed in documents of their own
  // Fields read from an expression of other tables; never written.
  std::vector<TColumnName> Computed = {};
  // Nested tables whose rows are never changed: each change is a new row stamped with the server's
  // time in this column, and the card shows its latest row only.
  const char* HistoryStamp = nullptr;
  // Nested tables whose rows the card changes in these fields only, never adding or deleting rows.
  std::vector<const char*> EditableOnly = {};
};

struct TCard {
  const TprotProvider* Provider;
  TCardTable Main;
  std::vector<std::pair<const char*, TCardTable>> Nested;  // dataset field → table
  // Tables whose rows name a card of this kind (table, column): such a card is not deleted.
  std::vector<TColumnName> UsedBy = {};
  // Runs after the card's rows are saved, inside the transaction.
  void (*Check)(TAppServerDatabase& Db, const Variant& Id) = nullptr;
};

const char* ComputedOf(const TCardTable& T, const char* Field) {
  for (const TColumnName& C : T.Computed)
    if (AnsiSameText(C.Field, Field)) return C.Column;
  return nullptr;
}

const char* ColumnOf(const TCardTable& T, const char* Field) {
  for (const TColumnName& R : T.Renamed)
    if (AnsiSameText(R.Field, Field)) return R.Column;
  return Field;
}

bool IsData(const TprotField& F) { return F.Type != TprotFieldType::DataSet; }

std::string SelectSql(const TCardTable& T, const char* Where) {
  std::string Columns;
  for (const TprotField& F : T.Fields->Fields) {
    if (!IsData(F)) continue;
    const char* Expression = ComputedOf(T, F.Name);
    const std::string Column = Expression ? Expression : ColumnOf(T, F.Name);
    Columns += (Columns.empty() ? "" : ", ") + (Column == F.Name ? Column : Column + " AS " + F.Name);
  }
  return "SELECT " + Columns + " FROM " + T.Table + " WHERE " + Where + " ORDER BY Id";
}

// A value of a delta as the table keeps it (multi-language values readable).
Variant TableValue(const TprotField& F, const Variant& V) {
  if (F.Type == TprotFieldType::MLText && !V.IsNull() && !V.IsEmpty()) return Variant(MLTextToReadable(V));
  return V;
}

bool Blank(const Variant& V) { return V.IsNull() || V.IsEmpty() || Trim(VarToStr(V)).empty(); }

void CheckRequired(TAppServerDatabase& Db, const TCardTable& T, const Variant& Id) {
  if (T.Required.empty()) return;
  const auto Row = Db.Query(SelectSql(T, "Id = :id"), {{"id", Id}});
  if (Row.Rows.empty()) return;
  for (const TRequired& Need : T.Required)
    for (size_t K = 0; K < Row.Columns.size(); ++K)
      if (AnsiSameText(Row.Columns[K].Name, Need.Field) && Blank(Row.Rows[0][K]))
        throw Exception(std::string(*T.Caption ? T.Caption : "") + (*T.Caption ? ": " : "") + "не заполнено поле «" +
                        Need.Caption + "»");
}

// An agency user who may tune its users reaches its own partner's card without the card's
// privileges: to read it and to keep its contact persons, nothing else.
bool IsAgencyOwnCard(TAppServerDatabase& Db, const TCard& Card, const TAppServerSession* Session, const TAppServerRight& Right) {
  if (Card.Provider != &R::vkc_Partner_Edit || !Session || Session->AllPrivileges || !Session->PartnerId || Session->Employee ||
      AppServerGranted(*Session, Right.Object, Right.Read))
    return false;
  const auto Own = Db.Query("SELECT COALESCE(CanTuneUser, 1) FROM vko_user WHERE UserGuid = :g",
                            {{"g", Variant(GUIDToBracedString(Session->UserGUID))}});
  return !Own.Rows.empty() && VarToBoolOrFalse(Own.Rows[0][0]);
}

class TCardSaver {
public:
  TCardSaver(TAppServer& Server, const TCard& Card, const TAppServerSession* Session)
      : FDb(Server.Database()), FCard(Card), FSession(Session),
        FRight(AppServerProviderRight(*Server.Catalog().FindProvider(Card.Provider->Name))),
        FAgencyOwn(IsAgencyOwnCard(FDb, Card, Session, FRight)) {}

  void SaveRow(TpulClientDataSet& Delta) {
    const uint8_t Attr = DeltaRowAttribute(Delta);
    const Variant Id = Delta.FieldByName("Id")->Value();
    if (FAgencyOwn) {
      SaveAgencyContacts(Delta, Attr, Id);
      return;
    }
    if (Attr & dsRecNew) {
      Need(FRight.Insert);
      const Variant NewId = Insert(FCard.Main, Delta, Variant());
      MarkPersonOwner(NewId);
      FKeys.push_back({FCard.Main.Table, VarToInt64Def(Id, 0), VarToInt64Def(NewId, 0)});
      SaveNested(Delta, NewId);
      Finish(NewId);
      return;
    }
    if (!Exists(Id)) throw Exception("Запись была изменена или удалена другим пользователем");
    if (Attr & dsRecDeleted) {
      Need(FRight.Delete);
      RefuseExternalOwned(Id);
      Delete(Id);
      return;
    }
    // The original row; its changed version follows unless only its nested rows changed. Each
    // of the two carries nested changes of its own.
    const bool NestedOnOriginal = NestedChanged(Delta);
    Delta.Next();
    const bool AtEnd = Delta.Eof();  // then still on the original row
    const bool Modified = !AtEnd && (DeltaRowAttribute(Delta) & dsRecModified);
    if (!AtEnd) Delta.Prior();
    if (!NestedOnOriginal && !Modified) return;
    Need(FRight.Modify);
    RefuseExternalOwned(Id);
    SaveNested(Delta, Id);
    if (Modified) {
      Delta.Next();
      Update(FCard.Main, Delta, Id, Variant());
      SaveNested(Delta, Id);
    }
    Finish(Id);
  }

  const std::vector<TprotNewKey>& Keys() const { return FKeys; }

private:
  void Need(uint32_t Privileges) { CheckAppServerRight(FSession, FRight, Privileges); }

  // The agency's own card: only its contact persons change.
  void SaveAgencyContacts(TpulClientDataSet& Delta, uint8_t Attr, const Variant& Id) {
    if ((Attr & (dsRecNew | dsRecDeleted)) || VarToInt64Def(Id, 0) != FSession->PartnerId || HasModification(Delta))
      throw Exception("as_AccessDenied");
    ForNested(Delta, [&](const TCardTable& T, TpulClientDataSet& Rows, const char*) {
      Rows.First();
      if (!Rows.Eof() && std::string(T.Table) != "vkc_partnercontact") throw Exception("as_AccessDenied");
    });
    SaveNested(Delta, Id);
  }

  // A person an agency or a card holder adds is theirs to find again (they read only their own).
  void MarkPersonOwner(const Variant& Id) {
    if (FCard.Provider != &R::vkc_Person_Edit || !FSession || FSession->AllPrivileges) return;
    if (!FSession->PartnerId && !FSession->PersonalCardId) return;
    FDb.Execute("UPDATE vkc_physicalperson SET OwnerPartnerId = :agency, OwnerPersonalCardId = :card WHERE Id = :id",
                {{"agency", FSession->PartnerId ? Variant(static_cast<long long>(FSession->PartnerId)) : Variant::Null()},
                 {"card", FSession->PersonalCardId ? Variant(static_cast<long long>(FSession->PersonalCardId)) : Variant::Null()},
                 {"id", Id}});
  }

  bool Exists(const Variant& Id) {
    return !Id.IsNull() && !FDb.Query(std::string("SELECT 1 FROM ") + FCard.Main.Table + " WHERE Id = :id", {{"id", Id}}).Rows.empty();
  }

  // What an outside system owns is changed only by those who may change such records.
  void RefuseExternalOwned(const Variant& Id) {
    bool Kept = false;  // a kind of record no outside system keeps (persons)
    for (const TprotField& F : FCard.Main.Fields->Fields) Kept = Kept || AnsiSameText(F.Name, "ExternalOwned");
    if (!Kept) return;
    const auto R = FDb.Query(std::string("SELECT COALESCE(ExternalOwned, 0) FROM ") + FCard.Main.Table + " WHERE Id = :id", {{"id", Id}});
    if (R.Rows.empty() || !VarToBoolOrFalse(R.Rows[0][0])) return;
    if (FSession && !AppServerGranted(*FSession, "asoExternalOwnedModify", protRightView))
      throw Exception("Изменение документа сотрудникам компании туроператора запрещено. Владельцем документа является внешний клиент");
  }

  // Whether any nested dataset of the row holds a change.
  bool NestedChanged(TpulClientDataSet& Delta) {
    bool Any = false;
    ForNested(Delta, [&](const TCardTable&, TpulClientDataSet& Rows, const char*) {
      Rows.First();
      Any = Any || !Rows.Eof();
    });
    return Any;
  }

  template <class F>
  void ForNested(TpulClientDataSet& Delta, F&& Each) {
    for (const auto& [Field, Table] : FCard.Nested) {
      auto* DataSetField = dynamic_cast<TDataSetField*>(Delta.FindField(Field));
      if (!DataSetField) continue;
      TpulClientDataSet Rows;
      Rows.SetDataSetField(DataSetField);
      try {
        Rows.Open();
        Each(Table, Rows, Field);
      } catch (...) {
        Rows.SetDataSetField(nullptr);
        throw;
      }
      Rows.SetDataSetField(nullptr);
    }
  }

  void SaveNested(TpulClientDataSet& Delta, const Variant& MasterId) {
    ForNested(Delta, [&](const TCardTable& T, TpulClientDataSet& Rows, const char* Field) {
      Rows.First();
      if (T.ReadOnly && !Rows.Eof()) throw Exception(std::string(T.Caption) + ": записи не изменяются в этом документе");
      for (; !Rows.Eof(); Rows.Next()) {
        const uint8_t Attr = DeltaRowAttribute(Rows);
        const Variant Id = Rows.FieldByName("Id")->Value();
        // A history keeps what was: its rows are only added.
        if (T.HistoryStamp && !(Attr & dsRecNew) && ((Attr & dsRecDeleted) || HasModification(Rows)))
          throw Exception(std::string(T.Caption) + ": запись истории не изменяется и не удаляется, изменение сохраняется новой записью");
        if (!T.EditableOnly.empty() && (Attr & (dsRecNew | dsRecDeleted)))
          throw Exception(std::string(T.Caption) + ": записи не добавляются и не удаляются в этом документе");
        if (Attr & dsRecNew) {
          const Variant NewId = Insert(T, Rows, MasterId);
          FKeys.push_back({AsciiLowerCase(Field), VarToInt64Def(Id, 0), VarToInt64Def(NewId, 0)});
          CheckRequired(FDb, T, NewId);
          continue;
        }
        if (Attr & dsRecDeleted) {
          if (FDb.Execute(std::string("DELETE FROM ") + T.Table + " WHERE Id = :id AND " + T.MasterColumn + " = :m",
                          {{"id", Id}, {"m", MasterId}}) == 0)
            throw Exception("Запись была изменена или удалена другим пользователем");
          continue;
        }
        Rows.Next();
        if (Rows.Eof()) break;
        if (!(DeltaRowAttribute(Rows) & dsRecModified)) {
          Rows.Prior();
          continue;
        }
        Update(T, Rows, Id, MasterId);
        CheckRequired(FDb, T, Id);
      }
    });
  }

  // Whether the original row at the cursor is followed by its changed version.
  static bool HasModification(TpulClientDataSet& Rows) {
    Rows.Next();
    const bool Modified = !Rows.Eof() && (DeltaRowAttribute(Rows) & dsRecModified);
    Rows.Prior();
    return Modified;
  }

  // A new row with the delta's values; a nested row belongs to its card whatever it says.
  Variant Insert(const TCardTable& T, TpulClientDataSet& Row, const Variant& MasterId) {
    std::string Names, Values;
    std::vector<TAppServerParam> Params;
    if (T.HistoryStamp) {
      Names = T.HistoryStamp;
      Values = ":p0";
      Params.push_back({"p0", Variant(AppServerUtcNow())});
    }
    for (const TprotField& F : T.Fields->Fields) {
      if (!IsData(F) || F.Key() || ComputedOf(T, F.Name)) continue;
      const bool Master = T.MasterColumn && AnsiSameText(F.Name, T.MasterColumn);
      const Variant V = Master ? MasterId : TableValue(F, Row.FieldByName(F.Name)->Value());
      if (V.IsNull() || V.IsEmpty()) continue;
      const std::string P = "p" + std::to_string(Params.size());
      Names += (Names.empty() ? "" : ", ") + std::string(ColumnOf(T, F.Name));
      Values += (Values.empty() ? ":" : ", :") + P;
      Params.push_back({P, V});
    }
    if (Names.empty()) throw Exception("Пустая запись не сохраняется");
    FDb.Execute(std::string("INSERT INTO ") + T.Table + " (" + Names + ") VALUES (" + Values + ")", Params);
    return Variant(FDb.LastInsertRowId());
  }

  // The fields the delta changed; the key and the card a nested row belongs to stay.
  void Update(const TCardTable& T, TpulClientDataSet& Row, const Variant& Id, const Variant& MasterId) {
    std::string Sets;
    std::vector<TAppServerParam> Params = {{"id", Id}};
    for (const TprotField& F : T.Fields->Fields) {
      if (!IsData(F) || F.Key() || ComputedOf(T, F.Name) || (T.MasterColumn && AnsiSameText(F.Name, T.MasterColumn))) continue;
      if (DeltaFieldIsBlank(Row, F.Name)) continue;
      if (!T.EditableOnly.empty() &&
          std::none_of(T.EditableOnly.begin(), T.EditableOnly.end(), [&](const char* E) { return AnsiSameText(E, F.Name); }))
        throw Exception(std::string(T.Caption) + ": поле «" + F.Name + "» не изменяется в этом документе");
      const std::string P = "p" + std::to_string(Params.size());
      Sets += (Sets.empty() ? "" : ", ") + std::string(ColumnOf(T, F.Name)) + " = :" + P;
      Params.push_back({P, TableValue(F, Row.FieldByName(F.Name)->Value())});
    }
    if (Sets.empty()) return;
    std::string Where = " WHERE Id = :id";
    if (T.MasterColumn) {
      Where += std::string(" AND ") + T.MasterColumn + " = :m";
      Params.push_back({"m", MasterId});
    }
    if (FDb.Execute(std::string("UPDATE ") + T.Table + " SET " + Sets + Where, Params) == 0)
      throw Exception("Запись была изменена или удалена другим пользователем");
  }

  void Delete(const Variant& Id) {
    for (const TColumnName& U : FCard.UsedBy)
      if (!FDb.Query(std::string("SELECT 1 FROM ") + U.Field + " WHERE " + U.Column + " = :id LIMIT 1", {{"id", Id}}).Rows.empty())
        throw Exception("Запись используется в других документах и не может быть удалена");
    for (const auto& [Field, Table] : FCard.Nested)
      if (!Table.ReadOnly)
        FDb.Execute(std::string("DELETE FROM ") + Table.Table + " WHERE " + Table.MasterColumn + " = :id", {{"id", Id}});
    FDb.Execute(std::string("DELETE FROM ") + FCard.Main.Table + " WHERE Id = :id", {{"id", Id}});
  }

  void Finish(const Variant& Id) {
    CheckRequired(FDb, FCard.Main, Id);
    if (FCard.Check) FCard.Check(FDb, Id);
  }

  TAppServerDatabase& FDb;
  const TCard& FCard;
  const TAppServerSession* FSession;
  TAppServerRight FRight;
  bool FAgencyOwn;
  std::vector<TprotNewKey> FKeys;
};

const TprotDataSet& NestedOf(const TprotProvider& P, const char* Field) {
  for (const TprotField& F : P.Rows.Fields)
    if (F.Type == TprotFieldType::DataSet && AnsiSameText(F.Name, Field)) return *F.Nested;
  throw Exception(std::string("Набор данных ") + Field + " не объявлен");
}

// A juridical person keeps at most one default account per currency (a failed save leaves the
// accounts as they were: the check runs inside the save's transaction).
void CheckDefaultAccounts(TAppServerDatabase& Db, const Variant& Id) {
  const auto Twice = Db.Query(
      "SELECT COALESCE(c.ShortName, a.CurrencyId) FROM vkc_bankaccount a LEFT JOIN vkc_currency c ON c.Id = a.CurrencyId "
      "WHERE a.JuridicalPersonId = :id AND COALESCE(a.IsDefault, 0) <> 0 GROUP BY a.CurrencyId HAVING COUNT(*) > 1 "
      "ORDER BY a.CurrencyId LIMIT 1",
      {{"id", Id}});
  if (!Twice.Rows.empty())
    throw Exception("У юридического лица может быть только один счет по умолчанию в валюте «" + VarToStr(Twice.Rows[0][0]) + "»");
}

// The names of the people a print requisites record names, and its date: an internal juridical
// person's people are employees, another's its partners' contact persons.
std::string SignerName(const char* Column) {
  const std::string Of = std::string("vkc_printrequisites.") + Column;
  return "(SELECT CASE WHEN COALESCE(j.Internal, 0) <> 0 THEN (SELECT e.Name_multilanguage FROM vkc_employee e WHERE e.Id = " + Of +
         ") ELSE (SELECT c.Name_multilanguage FROM vkc_partnercontact c WHERE c.Id = " + Of +
         ") END FROM vkc_juridicalperson j WHERE j.Id = vkc_printrequisites.JuridicalPersonId)";
}

const std::vector<TColumnName>& RequisiteNames() {
  static const std::string Director = SignerName("DirectorId"), Chief = SignerName("ChiefAccountantId");
  static const std::vector<TColumnName> Names = {
      {"DirectorName_multilanguage", Director.c_str()}, {"ChiefAcName_multilanguage", Chief.c_str()}, {"ModifyDateTime", "CreationTime"}};
  return Names;
}

// The rates of a tariff: each of one of its own lines, with a price that is no negative amount nor a
// fall below nothing.
void CheckTariffRates(TAppServerDatabase& Db, const Variant& Id) {
  const auto Foreign = Db.Query(
      "SELECT r.Id FROM vkc_tarifflinerate r WHERE r.TariffId = :id AND NOT EXISTS (SELECT 1 FROM vkc_tariffline l "
      "WHERE l.Id = r.TariffLineId AND l.TariffId = r.TariffId) LIMIT 1",
      {{"id", Id}});
  if (!Foreign.Rows.empty()) throw Exception("Цена тарифа: строка тарифа не относится к тарифу");
  const auto Priceless = Db.Query(
      "SELECT COUNT(*) FROM vkc_tarifflinerate WHERE TariffId = :id AND AbsoluteValue IS NULL AND AddValue IS NULL "
      "AND PercentValue IS NULL",
      {{"id", Id}});
  if (!Priceless.Rows.empty() && VarToIntDef(Priceless.Rows[0][0], 0) > 0) throw Exception("Цена тарифа: должна быть указана цена");
  const auto Negative = Db.Query(
      "SELECT COUNT(*) FROM vkc_tarifflinerate WHERE TariffId = :id AND (AbsoluteValue < 0 OR PercentValue < -100)", {{"id", Id}});
  if (!Negative.Rows.empty() && VarToIntDef(Negative.Rows[0][0], 0) > 0)
    throw Exception("Цена тарифа: числовое значение не может быть отрицательным");
  const auto Period = Db.Query(
      "SELECT COUNT(*) FROM vkc_tarifflinerate WHERE TariffId = :id AND (Type IS NULL OR Type NOT BETWEEN 2 AND 6 "
      "OR (BeginDate IS NOT NULL AND EndDate IS NOT NULL AND BeginDate > EndDate) "
      "OR (BeginDate IS NULL AND SeasonId IS NULL AND EventId IS NULL))",
      {{"id", Id}});
  if (!Period.Rows.empty() && VarToIntDef(Period.Rows[0][0], 0) > 0) throw Exception("Цена тарифа: период задан неверно");
}

// A transport contract's blocks: times of day, a day's difference and a booking's hold that are
// possible; its seat quotas: each of one of its own blocks, with places, on a timetable that is one
// and, for a given date, on a day of the block's validity.
void CheckTranspContract(TAppServerDatabase& Db, const Variant& Id) {
  auto Any = [&](const char* Sql) {
    const auto R = Db.Query(Sql, {{"id", Id}});
    return !R.Rows.empty() && VarToIntDef(R.Rows[0][0], 0) > 0;
  };
  if (Any("SELECT COUNT(*) FROM vko_transpquota WHERE TranspContractId = :id AND (DepartureTime < 0 OR DepartureTime >= 1 "
          "OR ArrivalTime < 0 OR ArrivalTime >= 1)"))
    throw Exception("Блок мест: неверное время");
  if (Any("SELECT COUNT(*) FROM vko_transpquota WHERE TranspContractId = :id AND (ArrivalDeltaDay IS NULL OR ArrivalDeltaDay < 0)"))
    throw Exception("Блок мест: неверная разница в сутках");
  if (Any("SELECT COUNT(*) FROM vko_transpquota WHERE TranspContractId = :id AND TimeLimitMinutes < -1"))
    throw Exception("Блок мест: неверный тайм-лимит брони");
  if (Any("SELECT COUNT(*) FROM vko_seatquota s WHERE s.TranspContractId = :id AND NOT EXISTS (SELECT 1 FROM vko_transpquota q "
          "WHERE q.Id = s.TranspQuotaId AND q.TranspContractId = s.TranspContractId)"))
    throw Exception("Места по расписанию: блок мест не относится к договору");
  if (Any("SELECT COUNT(*) FROM vko_seatquota WHERE TranspContractId = :id AND SeatQuantity < 0"))
    throw Exception("Места по расписанию: количество мест не может быть отрицательным");
  if (Any("SELECT COUNT(*) FROM vko_seatquota WHERE TranspContractId = :id AND (Type IS NULL OR Type NOT BETWEEN 2 AND 6 "
          "OR (BeginDate IS NOT NULL AND EndDate IS NOT NULL AND BeginDate > EndDate) "
          "OR (BeginDate IS NULL AND SeasonId IS NULL AND EventId IS NULL))"))
    throw Exception("Места по расписанию: расписание задано неверно");
  if (Any("SELECT COUNT(*) FROM vko_seatquota s JOIN vko_transpquota q ON q.Id = s.TranspQuotaId WHERE s.TranspContractId = :id "
          "AND s.Type = 2 AND (s.BeginDate < q.BeginDate OR s.BeginDate >= q.EndDate + 1)"))
    throw Exception("Места по расписанию: дата не входит в период действия блока мест");
}

const std::vector<TCard>& Cards() {
  static const std::vector<TCard> All = [] {
    const TprotProvider& P = R::vkc_Partner_Edit;
    const TprotProvider& J = R::vkc_JuridicalPerson_Edit;
    const TprotProvider& B = R::vkc_Bank_Edit;
    const TprotProvider& Person = R::vkc_Person_Edit;
    std::vector<TCard> L;
    L.push_back(TCard{&P,
                      {"vkc_partner", &P.Rows, nullptr, {}, {{"ShortName", "Код"}, {"TypeId", "Тип партнера"}, {"TownId", "Населенный пункт"}}},
                      {{R::Field::vkc_partnergroup,
                        {"vkc_partnergroup", &NestedOf(P, R::Field::vkc_partnergroup), "PartnerId", {}, {{"GroupId", "Группа"}}, "Группа партнера"}},
                       {R::Field::vkc_PartnerJuridicalPerson,
                        {"vkc_partnerjuridicalperson", &NestedOf(P, R::Field::vkc_PartnerJuridicalPerson), "PartnerId", {},
                         {{"JuridicalPersonId", "Юридическое лицо"}}, "Юридическое лицо партнера"}},
                       {R::Field::vkc_companycontact,
                        {"vkc_companycontact", &NestedOf(P, R::Field::vkc_companycontact), "PartnerId", {}, {}, "Контакты"}},
                       {R::Field::vkc_PartnerContact,
                        {"vkc_partnercontact", &NestedOf(P, R::Field::vkc_PartnerContact), "PartnerId", {},
                         {{"Name_multilanguage", "Краткое имя"}}, "Контактное лицо"}}},
                      {{"vko_touragencycontract", "TouragencyId"},
                       {"vko_subagencycard", "SubagencyId"},
                       {"vkc_corporativeclientcontract", "CorporativeClientId"},
                       {"vkc_hotel", "SupplierId"},
                       {"vkc_serviceset", "SupplierId"},
                       {"vkc_trip", "CarrierId"}}});
    L.push_back(TCard{&J,
                      {"vkc_juridicalperson", &J.Rows, nullptr, {}, {{"ShortName", "Код"}, {"TIN", "ИНН"}}},
                      {{R::Field::vkc_BankAccount,
                        {"vkc_bankaccount", &NestedOf(J, R::Field::vkc_BankAccount), "JuridicalPersonId", {{"Account", "AccountNumber"}},
                         {{"Account", "Номер счета"}, {"BankId", "Банк"}, {"CurrencyId", "Валюта счета"}}, "Банковский счет"}},
                       {R::Field::vkc_PrintRequisites,
                        {"vkc_printrequisites", &NestedOf(J, R::Field::vkc_PrintRequisites), "JuridicalPersonId", {}, {},
                         "Реквизиты печатных форм", false, RequisiteNames(), "CreationTime"}}},
                      {{"vkc_partnerjuridicalperson", "JuridicalPersonId"},
                       {"vko_touragencycontract", "JuridicalPersonId"},
                       {"vkc_corporativeclientcontract", "JuridicalPersonId"}},
                      CheckDefaultAccounts});
    L.push_back(TCard{&B,
                      {"vkc_bank", &B.Rows, nullptr, {}, {{"ShortName", "Код"}, {"BIC", "БИК"}, {"CorrAccount", "Корр.счет"}}},
                      {},
                      {{"vkc_bankaccount", "BankId"}}});
    // A person's personal cards come with the card to be seen; they are documents of their own.
    L.push_back(TCard{&Person,
                      {"vkc_physicalperson", &Person.Rows, nullptr, {}, {{"LastName", "Фамилия"}}},
                      {{R::Field::vkc_PersonalCard,
                        {"vkc_personalcard", &NestedOf(Person, R::Field::vkc_PersonalCard), "PersonId", {}, {},
                         "Персональные карты клиента", true}}},
                      {{"vkc_personalcard", "PersonId"}, {"vko_orderbook", "PersonId"}, {"vko_basedocument", "PersonId"}}});
    // A hotel tariff's rates are changed with the tariff; its lines are only shown.
    const TprotProvider& Tariff = protTariff::vkc_Tariff_Edit;
    L.push_back(TCard{&Tariff,
                      {"vko_demotariff", &Tariff.Rows, nullptr, {}, {{"ShortName", "Код"}, {"TariffType", "Тип тарифа"}}, "", false,
                       {{"CalendarId", "(SELECT s.CalendarId FROM vkc_hotelset s WHERE s.Id = vko_demotariff.HotelSetId)"}}},
                      {{protTariff::Field::vkc_TariffLine,
                        {"vkc_tariffline", &NestedOf(Tariff, protTariff::Field::vkc_TariffLine), "TariffId", {}, {},
                         "Строки тарифа", true}},
                       {protTariff::Field::vkc_TariffLineRate,
                        {"vkc_tarifflinerate", &NestedOf(Tariff, protTariff::Field::vkc_TariffLineRate), "TariffId", {},
                         {{"TariffLineId", "Строка тарифа"}}, "Цена тарифа"}}},
                      {{"vkc_hotelpromoaction", "NominalTariffId"}, {"vkc_promoaction", "CommissionTariffId"}},
                      CheckTariffRates});
    // A transport contract's blocks change their times and booking hold only; their seat quotas
    // are changed, added and deleted with the contract.
    const TprotProvider& Contract = protTranspContract::vko_TranspContract_Edit;
    L.push_back(TCard{&Contract,
                      {"vko_transpcontract", &Contract.Rows, nullptr, {}, {{"DocNumber", "№ договора"}}},
                      {{protTranspContract::Field::vko_TranspQuota,
                        {"vko_transpquota", &NestedOf(Contract, protTranspContract::Field::vko_TranspQuota), "TranspContractId", {},
                         {}, "Блок мест", false, {}, nullptr, {"DepartureTime", "ArrivalTime", "ArrivalDeltaDay", "TimeLimitMinutes"}}},
                       {protTranspContract::Field::vko_SeatQuota,
                        {"vko_seatquota", &NestedOf(Contract, protTranspContract::Field::vko_SeatQuota), "TranspContractId", {},
                         {{"TranspQuotaId", "Блок мест"}, {"SeatQuantity", "Количество мест"}}, "Места по расписанию"}}},
                      {{"vko_transpquota", "TranspContractId"}},
                      CheckTranspContract});
    return L;
  }();
  return All;
}

Variant ReadCard(TAppServer& Server, const TCard& Card, const std::vector<TAppServerParam>& Params) {
  TAppServerDatabase& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  if (const TAppServerSessionPtr S = CurrentCallSession()) {
    const TAppServerRight Right = AppServerProviderRight(*Server.Catalog().FindProvider(Card.Provider->Name));
    if (!IsAgencyOwnCard(Db, Card, S.get(), Right) || VarToInt64Def(domain_values::Param(Params, "Id"), 0) != S->PartnerId)
      CheckAppServerRight(S.get(), Right, Right.Read);
    // A person's card is read by those who reach the person (an agency and a card holder their own).
    std::vector<TAppServerParam> Bound = {{"id", domain_values::Param(Params, "Id")}};
    if (const std::string Own = Card.Provider == &R::vkc_Person_Edit ? PersonScopeCondition(*S, "p.Id", Bound) : std::string();
        !Own.empty() && !Db.Query("SELECT 1 FROM vkc_physicalperson p WHERE p.Id = :id", Bound).Rows.empty() &&
        Db.Query("SELECT 1 FROM vkc_physicalperson p WHERE p.Id = :id AND " + Own, Bound).Rows.empty())
      throw Exception("as_AccessDenied");
  }
  const auto Rows = Db.Query(SelectSql(Card.Main, "Id = :id"), {{"id", domain_values::Param(Params, "Id")}});
  return WriteProviderPacket(FieldsOf(Card.Provider->Rows), Card.Provider->Table, Rows,
                             [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                               for (const auto& [Name, Table] : Card.Nested)
                                 if (AnsiSameText(Name, Field.Name)) {
                                   std::string Where = std::string(Table.MasterColumn) + " = :m";
                                   if (Table.HistoryStamp)
                                     Where += std::string(" AND Id = (SELECT MAX(Id) FROM ") + Table.Table + " WHERE " +
                                              Table.MasterColumn + " = :m)";
                                   return Db.Query(SelectSql(Table, Where.c_str()), {{"m", Master.Rows[Row][0]}});
                                 }
                               return TAppServerResultSet{};
                             });
}

Variant ApplyCard(TAppServer& Server, const TCard& Card, const Variant& DeltaPacket, int32_t& ErrorCount) {
  ErrorCount = 0;
  const TAppServerSessionPtr Session = CurrentCallSession();
  TAppServerDatabase& Db = Server.Database();
  TCardSaver Saver(Server, Card, Session.get());
  ApplyDeltaInTransaction(Db, DeltaPacket, [&](TpulClientDataSet& Delta) { Saver.SaveRow(Delta); },
                          [&] { Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'"); });
  return Saver.Keys().empty() ? Variant::Null() : WriteNewKeysAnswer(Saver.Keys());
}

}  // namespace

namespace {

// The cards a module of the server serves.
void AddCardProviders(std::vector<TAppServerProvider>& Providers, const char* Module) {
  for (const TCard& Card : Cards()) {
    if (!AnsiSameText(Card.Provider->Module, Module)) continue;
    TAppServerProvider P = DeclaredProvider(*Card.Provider, "");
    P.Read = [&Card](TAppServer& Server, const std::vector<TAppServerParam>& Params) { return ReadCard(Server, Card, Params); };
    P.Apply = [&Card](TAppServer& Server, const Variant& Delta, const Variant&, int32_t& ErrorCount) {
      return ApplyCard(Server, Card, Delta, ErrorCount);
    };
    // The partner's card is also its own agency's, for its contact persons.
    P.SelfChecked = Card.Provider == &R::vkc_Partner_Edit;
    Providers.push_back(std::move(P));
  }
}

}  // namespace

void AddTourOperatorCardProviders(std::vector<TAppServerProvider>& Providers) {
  AddCardProviders(Providers, protTranspContract::Module);
  Providers.push_back(DeclaredProvider(
      protTranspContract::vko_TranspContract_View,
      "SELECT Id, DocNumber, DocDate, BeginDate, EndDate, SupplierId, Name_multilanguage, COALESCE(Inactive, 0) AS Inactive "
      "FROM vko_transpcontract ORDER BY Id"));
}

void AddReferenceCardProviders(std::vector<TAppServerProvider>& Providers) {
  AddCardProviders(Providers, R::Module);
  // Who may sign: a partner's contact persons (the owner partner's, else those of the partners the
  // juridical person belongs to); for the operator's own juridical persons (or an owner whose people
  // are employees) the working employees of its organisations (of the owner organisation when named).
  Providers.push_back(DeclaredProvider(
      R::vkc_JuridicalPersonContact_Load,
      "WITH k(Employees) AS (SELECT :OwnerType = 2 OR COALESCE((SELECT Internal FROM vkc_juridicalperson WHERE Id = :Id), 0) <> 0) "
      "SELECT c.Id, c.Name_multilanguage AS DirectorName, c.Name_multilanguage AS ChiefAcName, c.PositionId, c.IsDirector, "
      "c.IsChiefaccountant AS IsChiefAccountant FROM vkc_partnercontact c, k WHERE NOT k.Employees AND "
      "((:OwnerType = 3 AND :OwnerId IS NOT NULL AND c.PartnerId = :OwnerId) OR (NOT (:OwnerType = 3 AND :OwnerId IS NOT NULL) "
      "AND c.PartnerId IN (SELECT PartnerId FROM vkc_partnerjuridicalperson WHERE JuridicalPersonId = :Id))) "
      "UNION ALL SELECT e.Id, e.Name_multilanguage, e.Name_multilanguage, e.PositionId, 1, 1 FROM vkc_employee e, k "
      "WHERE k.Employees AND e.Fired = 0 AND ((:OwnerType = 2 AND :OwnerId IS NOT NULL AND e.OrgId = :OwnerId) OR "
      "(NOT (:OwnerType = 2 AND :OwnerId IS NOT NULL) AND (NOT EXISTS (SELECT 1 FROM vkc_orgjuridicalperson WHERE JuridicalPersonId = :Id) "
      "OR e.OrgId IN (SELECT OrgId FROM vkc_orgjuridicalperson WHERE JuridicalPersonId = :Id)))) ORDER BY 1"));
  {
    // The history of print requisites, oldest first.
    static const std::string Sql = [] {
      for (const TCard& Card : Cards())
        for (const auto& [Field, Table] : Card.Nested)
          if (Table.HistoryStamp) return SelectSql(Table, "JuridicalPersonId = :JuridicalPersonId");
      return std::string();
    }();
    Providers.push_back(DeclaredProvider(R::vkc_JuridicalPersonRequisitesHistory_View, Sql));
  }
  // A special offer's header; the stored draft mark is the header's SPOInactive.
  Providers.push_back(DeclaredProvider(
      R::vkc_SPO_Edit,
      "SELECT Id, Number AS SPONumber, HotelId, BeginDate AS BeginDateTime, EndDate AS EndDateTime, Description_multilanguage, "
      "CreationTime, IsDraft AS SPOInactive FROM vkc_spo WHERE Id = :Id"));
  Providers.push_back(DeclaredProvider(
      protTariff::vkc_HotelTariff_View,
      "SELECT Id, ShortName, Name_multilanguage, TariffType, HotelId, HotelSetId, SupplierId, COALESCE(Inactive, 0) AS Inactive, "
      "ExternalOwned FROM vko_demotariff WHERE HotelId IS NOT NULL ORDER BY Id"));
  Providers.push_back(DeclaredProvider(
      R::vkc_Bank_BankAccount_Load,
      "SELECT Id, JuridicalPersonId, AccountNumber AS Account, Description_multilanguage, BankId, CurrencyId, IsDefault, "
      "Inactive FROM vkc_bankaccount WHERE BankId = :BankId ORDER BY Id"));
}

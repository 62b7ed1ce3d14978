// The order book list on the stand-in: the provider vko_OrderBook_View answers the list's search
// parameters (dates, statuses, customer, tour, responsible, numbers, orders of each kind) with one
// row per book, the columns the list shows and computes from. Every value of the caller is bound;
// the statement's text comes only from this file's table of filters.
#include <algorithm>
#include "runtime/pulStrUtils.h"
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/AppServerPackets.h"
#include "AppServerSql.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainOrderBookList.h"
#include "appserver/OrderBookAccess.h"
#include "appserver/DomainValues.h"
#include "protocol/protAbodeReservation.h"
#include "protocol/protOrderBookList.h"
#include "protocol/protServiceList.h"
#include "runtime/pulCodePage.h"
#include "appserver/AppServerSession.h"
#include "runtime/pulTimezone.h"
#include "connection/rotInterchange.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

// The columns of a row of the list; computed ones carry their declared type.
const char* const ListColumns =
    "b.Id, b.DocNumber, b.Status, b.StatusWithCISAbsent, NULL AS OrderBookStatusForSupplier, st.IsConfirmed, st.IsAvoided, "
    "st.IsSentToSupplier, st.HasUnreadOutgoingMessages, st.HasUnreadIncomingMessages, st.HasUnreadInternalMessages, "
    "b.BeginDate, b.EndDate, b.TourId, b.TourProductType, "
    "(SELECT group_concat(a.HotelId, ';') FROM vko_abodeorder a WHERE a.OrderBookId = b.Id) AS HotelList, "
    "EXISTS (SELECT 1 FROM vko_abodeorder a WHERE a.OrderBookId = b.Id) AS HasAbodeService, "
    "EXISTS (SELECT 1 FROM vko_transporder t WHERE t.OrderBookId = b.Id) AS HasTranspOrder, "
    "EXISTS (SELECT 1 FROM vko_transferorder t WHERE t.OrderBookId = b.Id) AS HasTransferOrder, "
    "EXISTS (SELECT 1 FROM vko_serviceorder s WHERE s.OrderBookId = b.Id) AS HasServiceOrder, "
    "EXISTS (SELECT 1 FROM vko_customorder c WHERE c.OrderBookId = b.Id) AS HasCustomOrder, "
    "b.TouragencyId, b.SubagencyId, b.CorporativeClientId, b.PersonId, "
    "(SELECT t.FullName_multilanguage FROM vko_tourist t WHERE t.OrderBookId = b.Id ORDER BY t.IsCustomer DESC, t.Id "
    "LIMIT 1) AS LastName, NULL AS FirstName, NULL AS MiddleName, "
    "st.CreatorName, b.CreatorEmployeeId, b.CreatorGuid, NULL AS cgDescription, b.ResponsibleId, "
    "b.ResponsibleCustomerContractId, b.CreationTime, b.AvoidDate, b.NoticeAvoidDate, b.OrgId, b.SalesChannelId, "
    "b.DirectionId, st.ExtStatusValue, st.IsOnContract, st.HasNonStService, st.HasNonStPrice, st.HasNonStRoomPlacing, "
    "st.AvoidDateTime, st.HasInvoices, st.OrderedByCustomer, b.CustomerOrderNumber, b.Banner, b.LastChangeTime, "
    "(SELECT count(*) FROM vko_tourist t WHERE t.OrderBookId = b.Id) AS TouristCount";

// Null, Empty and an empty text all count as not given, so such a parameter adds no condition. A
// numeric 0 does count as given here; parameters where 0 means "any" go through IsGivenId instead.
bool IsGiven(const Variant& V) { return !V.IsNull() && !V.IsEmpty() && !(VarIsStr(V) && V.AsString().empty()); }

// An id parameter: 0 is the list's "any" as well as Null.
bool IsGivenId(const Variant& V) {
  if (!IsGiven(V)) return false;
  // A non-empty text is taken as an id without looking at its digits, so even "0" sent as text
  // counts as given; only numbers reach the zero test below.
  if (VarIsStr(V)) return true;
  return V.AsInt64() != 0;
}

// A text is true only as "true" in any letter case or as "1"; any other text is false. A number is
// true when it is not 0, and Null, Empty and an empty text are false.
bool IsTrue(const Variant& V) {
  if (!IsGiven(V)) return false;
  if (VarIsStr(V)) return AsciiLowerCase(V.AsString()) == "true" || V.AsString() == "1";
  return V.AsInt64() != 0;
}

}  // namespace

// Reads the text left to right with one cursor, I, shared by both lambdas. "2001, 2005-2010" gives
// {2001, 2001} and {2005, 2010}. An empty text, or one of separators only, gives an empty list
// rather than an exception, so the callers decide what that means.
std::vector<TOrderBookNumberRange> ParseOrderBookNumbers(const std::string& Text) {
  std::vector<TOrderBookNumberRange> Out;
  size_t I = 0;
  auto SkipSeparators = [&] {
    while (I < Text.size() && (Text[I] == ' ' || Text[I] == ',' || Text[I] == ';' || Text[I] == '\t')) ++I;
  };
  // Reads one run of digits at the cursor and throws when there is none. This keeps the main loop
  // from standing still: every turn either consumes a digit or ends in the exception, as with
  // "12x" or the second dash of "1-2-3".
  auto Number = [&](int64_t& N) {
    const size_t From = I;
    N = 0;
    while (I < Text.size() && std::isdigit(static_cast<unsigned char>(Text[I]))) {
      N = N * 10 + (Text[I] - '0');
      // Checked after every digit, so N stays far inside 64 bits however long the run is, and the
      // later casts to int32_t cannot lose anything. The quoted part of the text ends with the
      // digit that went over the limit.
      if (N > 2147483647) throw Exception("Неверный номер заявки: " + Text.substr(From, I - From + 1));
      ++I;
    }
    if (I == From) throw Exception("Неверный список номеров заявок: " + Text);
  };
  SkipSeparators();
  while (I < Text.size()) {
    int64_t First = 0, Last = 0;
    Number(First);
    // A number standing alone becomes a range of one, so the callers can write BETWEEN for every
    // entry.
    Last = First;
    while (I < Text.size() && Text[I] == ' ') ++I;
    // Spaces are allowed on both sides of the dash ("2005 - 2010"). A dash with no number after it
    // throws from Number.
    if (I < Text.size() && Text[I] == '-') {
      ++I;
      while (I < Text.size() && Text[I] == ' ') ++I;
      Number(Last);
    }
    // "2010-2005" is read as 2005 to 2010; BETWEEN with the larger bound first would match no row.
    if (Last < First) std::swap(First, Last);
    Out.push_back({static_cast<int32_t>(First), static_cast<int32_t>(Last)});
    // The limit counts entries, not the numbers they cover: "1-50000" is one entry. The callers
    // bind two parameters for each entry, so this also bounds the size of their statements.
    if (Out.size() > 1000) throw Exception("Слишком много номеров заявок");
    SkipSeparators();
  }
  return Out;
}

// Collects conditions in Where and their values in Q.Params, then forms two statements over the
// same books: Sql with the columns of the list, and Books with the ids alone, for embedding in the
// detail statements. Both use the same placeholders, so whoever runs a statement containing Books
// must pass Q.Params with it. A null Session adds no condition of its own.
TOrderBookListQuery BuildOrderBookListQuery(const std::vector<TAppServerParam>& Params, const TAppServerSession* Session) {
  std::map<std::string, Variant> P;
  // Names are matched without regard to case, and when a name comes twice the later value wins.
  for (const auto& Param : Params) P[AsciiLowerCase(Param.Name)] = Param.Value;
  // A parameter that was not sent comes back as an Empty Variant, which IsGiven treats just like
  // Null.
  auto Get = [&](const char* Name) {
    auto It = P.find(AsciiLowerCase(Name));
    return It == P.end() ? Variant() : It->second;
  };
  TOrderBookListQuery Q;
  std::string Where;
  // The name is made from the current count, so nothing may be taken out of Q.Params once a
  // placeholder has been handed out. Each placeholder carries its own value by name, so the order
  // in which two Bind calls of one expression run does not matter.
  auto Bind = [&](const Variant& V) {
    const std::string Name = "p" + std::to_string(Q.Params.size());
    Q.Params.push_back({Name, V});
    return ":" + Name;
  };
  // The first condition brings WHERE and the later ones AND, so Where is either empty or a
  // complete clause. A condition with a top-level OR must come in its own brackets, or the ANDs
  // around it would bind tighter.
  auto And = [&](const std::string& Condition) { Where += (Where.empty() ? " WHERE " : " AND ") + Condition; };

  // Numbers: a text of numbers and ranges ("2001, 2005-2010"), or the order-number list's packed
  // (book, order) pairs, an order standing for its book; with numbers nothing else counts.
  const Variant Numbers = Get("DocNumbers");
  // A byte array is taken byte for byte and anything else as its text; the content, not the
  // Variant's type, then decides which of the two forms is read.
  const std::string Bytes =
      !IsGiven(Numbers) ? std::string() : VarIsArray(Numbers) ? std::string(VarByteArrayBytes(Numbers)) : VarToStr(Numbers);
  if (!Bytes.empty()) {
    std::string Any;
    // A typed text holds digits and separators only; a packed number below 2^24 holds a zero byte.
    if (Bytes.find_first_not_of("0123456789 ,;-") == std::string::npos) {
      // A separators-only text such as ", ," comes here and yields no ranges, leaving Any empty.
      for (const TOrderBookNumberRange& R : ParseOrderBookNumbers(Bytes))
        Any += (Any.empty() ? "" : " OR ") + ("b.DocNumber BETWEEN " + Bind(Variant(R.First)) + " AND " + Bind(Variant(R.Last)));
    } else {
      // 32-bit little-endian integers, book and order by turns.
      if (Bytes.size() % 8 != 0 || Bytes.size() / 8 > 1000) throw Exception("Неверный список номеров заявок");
      // Each pair takes eight bytes: the book's number in the first four, the order in the last
      // four. Only the first four are read, and two orders of one book merely repeat its number in
      // the IN list.
      std::string Books;
      for (size_t I = 0; I < Bytes.size(); I += 8) {
        uint32_t Book = 0;
        // Goes from the highest byte down, shifting as it goes: the bytes D1 07 00 00 give 0x7D1,
        // that is 2001.
        for (int K = 3; K >= 0; --K) Book = Book << 8 | static_cast<uint8_t>(Bytes[I + static_cast<size_t>(K)]);
        Books += (Books.empty() ? "" : ", ") + Bind(Variant(static_cast<int32_t>(Book)));
      }
      if (!Books.empty()) Any = "b.DocNumber IN (" + Books + ")";
    }
    // When numbers were sent but none could be taken from them, the false condition "0" lists no
    // book; leaving the condition out would list them all.
    And(Any.empty() ? "0" : "(" + Any + ")");
  } else {
    // Columns of the book compared with the parameter of the same meaning.
    static const std::pair<const char*, const char*> Ids[] = {
        {"TourId", "b.TourId"},
        {"DirectionID", "b.DirectionId"},
        {"TourProductType", "b.TourProductType"},
        {"TouragencyId", "b.TouragencyId"},
        {"SubagencyId", "b.SubagencyId"},
        {"CorporativeClientId", "b.CorporativeClientId"},
        {"ResponsibleId", "b.ResponsibleId"},
        {"ResponsibleCustomerContractId", "b.ResponsibleCustomerContractId"},
        {"CreatorEmployeeId", "b.CreatorEmployeeId"},
        {"CreatorGuid", "b.CreatorGuid"},
        {"SalesChannelId", "b.SalesChannelId"},
    };
    // Null and 0 are passed over, so only the ids really chosen narrow the list. The column name
    // comes from the table above and the value is bound.
    for (const auto& [Name, Column] : Ids)
      if (const Variant V = Get(Name); IsGivenId(V)) And(std::string(Column) + " = " + Bind(V));
    // Extended statuses: the packed ids ticked; a book carries its statuses as the bits Id - 1 of
    // its mask. Any of them will do, or every one with AllExtStatusIncluded.
    if (const std::vector<int32_t> Ext = domain_values::PackedIds(Get("ExtStatusValue"), "Неверный список дополнительных статусов", 1000);
        !Ext.empty()) {
      // Ids 1 and 3 set bits 0 and 2, giving the mask 5. An id outside 1 to 31 sets no bit and is
      // only remembered in Unknown.
      int64_t Mask = 0;
      bool Unknown = false;
      for (const int32_t Id : Ext)
        if (Id >= 1 && Id <= 31) Mask |= int64_t(1) << (Id - 1);
        else Unknown = true;
      const bool All = IsTrue(Get("AllExtStatusIncluded"));
      // An id outside the mask's range matters only when every status is required, since then no
      // book can qualify. Otherwise it is ignored, unless no usable id is left at all; the zero
      // mask is then turned into a false condition.
      if (All && Unknown) And("0");  // no book carries a status the mask cannot hold
      else if (!Mask) And("0");
      else {
        // Bound once and named twice when every status is required. With mask 5, a book holding 7
        // passes both forms (7 & 5 = 5), while a book holding 1 passes only the "any" form (1 & 5
        // = 1). COALESCE makes a book without a state row count as having no statuses.
        const std::string M = Bind(Variant(static_cast<long long>(Mask)));
        And("(COALESCE(st.ExtStatusValue, 0) & " + M + ")" + (All ? " = " + M : " <> 0"));
      }
    }
    // Dates: the book's creation, its period, its last change, its annulment.
    static const std::pair<const char*, const char*> Ranges[] = {
        {"CreationTime", "b.CreationTime"},
        {"LastChangeDate", "b.LastChangeTime"},
        {"AvoidDateTime", "st.AvoidDateTime"},
    };
    // The parameter names are put together here: CreationTimeFrom and CreationTimeTill,
    // AvoidDateTimeFrom and AvoidDateTimeTill, but LastChangeDateBegininperiod and
    // LastChangeDateEndinperiod. Either end may be given alone.
    for (const auto& [Name, Column] : Ranges) {
      const std::string Base = Name;
      const bool Period = Base == "LastChangeDate";
      const Variant From = Get((Base + (Period ? "Begininperiod" : "From")).c_str());
      const Variant Till = Get((Base + (Period ? "Endinperiod" : "Till")).c_str());
      // Moments are compared as day numbers with the time as the fraction. A Till of 45000
      // therefore becomes "< 45001", which still takes in 45000.99.
      if (IsGiven(From)) And(std::string(Column) + " >= " + Bind(Variant(From.AsDouble())));
      // A day given without a time takes the whole day.
      if (IsGiven(Till)) And(std::string(Column) + " < " + Bind(Variant(Till.AsDouble() + 1.0)));
    }
    const Variant PeriodFrom = Get("DateBegininperiod"), PeriodTill = Get("DateEndinperiod");
    if (IsGiven(PeriodFrom) || IsGiven(PeriodTill)) {
      // The whole trip inside the period, or any day of it.
      if (IsTrue(Get("IsWholePeriod"))) {
        // Both ends of the trip must fall inside. For a period of days 10 to 20, a trip of days 5
        // to 12 is left out here but is listed by the other branch.
        if (IsGiven(PeriodFrom)) And("b.BeginDate >= " + Bind(Variant(PeriodFrom.AsDouble())));
        if (IsGiven(PeriodTill)) And("b.EndDate < " + Bind(Variant(PeriodTill.AsDouble() + 1.0)));
      } else {
        // Two spans overlap when each begins before the other ends, hence the crossed comparison:
        // the trip's beginning against the period's end, and its end against the period's
        // beginning.
        if (IsGiven(PeriodTill)) And("b.BeginDate < " + Bind(Variant(PeriodTill.AsDouble() + 1.0)));
        if (IsGiven(PeriodFrom)) And("b.EndDate >= " + Bind(Variant(PeriodFrom.AsDouble())));
      }
    }
    // Statuses: bit 1 << Status of the mask; annulled books (4 with a penalty, 5 without) only
    // when asked for.
    if (const Variant Mask = Get("Status"); IsGivenId(Mask)) {
      // Mask 6 has bits 1 and 2 set, so it lists books of status 1 and 2: 6 >> 1 is 3 and 6 >> 2
      // is 1, both odd. A given mask replaces the annulment rules below entirely; annulled books
      // then show when bit 4 or 5 is set, whatever IncludeAvoided says.
      And("((" + Bind(Variant(static_cast<int64_t>(Mask.AsInt64()))) + " >> b.Status) & 1) = 1");
    } else {
      // IncludeAvoided lifts both exclusions, while IsNotPenaltyAvoided lifts only the one for
      // status 5.
      if (!IsTrue(Get("IncludeAvoided"))) And("b.Status <> 4");
      if (!IsTrue(Get("IncludeAvoided")) && !IsTrue(Get("IsNotPenaltyAvoided"))) And("b.Status <> 5");
    }
    if (const Variant V = Get("IsConfirmed"); IsTrue(V)) And("st.IsConfirmed = 1");
    // Two parameter names lead to the same condition; either one being true is enough.
    if (IsTrue(Get("IsSubagencyOnly")) || IsTrue(Get("IsOnlySubagency"))) And("b.SubagencyId IS NOT NULL");
    // Customer kind: 1 agency, 2 corporate client, 3 private person.
    if (const Variant V = Get("CustomerType"); IsGivenId(V)) {
      // An unknown kind adds no condition, so the list is left unfiltered by customer instead of
      // being refused.
      switch (V.AsInteger()) {
      case 1: And("b.TouragencyId IS NOT NULL"); break;
      case 2: And("b.CorporativeClientId IS NOT NULL"); break;
      case 3: And("b.PersonId IS NOT NULL"); break;
      default: break;
      }
    }
    // Texts: "_" any one character, "%" any sequence (the list's like-parameters).
    if (const Variant V = Get("PersonName"); IsGiven(V))
      And("b.PersonId IS NOT NULL AND EXISTS (SELECT 1 FROM vko_tourist t WHERE t.OrderBookId = b.Id AND t.IsCustomer = 1 "
          "AND t.FullName_multilanguage LIKE " + Bind(Variant("%" + VarToStr(V) + "%")) + ")");
    // Looks at every tourist of the book, whereas PersonName above accepts only the tourist marked
    // as customer and only in a private person's book.
    if (const Variant V = Get("FullName"); IsGiven(V))
      And("EXISTS (SELECT 1 FROM vko_tourist t WHERE t.OrderBookId = b.Id AND t.FullName_multilanguage LIKE " +
          Bind(Variant("%" + VarToStr(V) + "%")) + ")");
    // The pattern is bound as it came, without added "%": unlike the name and comment searches, a
    // value without wildcards must match the whole text. CustomerOrderNumber works the same way.
    if (const Variant V = Get("Banner"); IsGiven(V)) And("b.Banner LIKE " + Bind(V));
    if (const Variant V = Get("CustomerOrderNumber"); IsGiven(V)) And("b.CustomerOrderNumber LIKE " + Bind(V));
    if (const Variant V = Get("CommentText"); IsGiven(V))
      And("EXISTS (SELECT 1 FROM vko_orderbookcomment c WHERE c.OrderBookId = b.Id AND c.Text LIKE " +
          Bind(Variant("%" + VarToStr(V) + "%")) + ")");
    // Flags of the book.
    static const std::pair<const char*, const char*> Flags[] = {
        {"OrderedByInternet", "st.OrderedByCustomer = 1"},
        {"IsOnContract", "st.IsOnContract = 1"},
        {"IncludeSentToSupplier", "st.IsSentToSupplier = 1"},
        {"IsSentToSupplier", "st.IsSentToSupplier = 1"},
        {"HasUnreadOutgoingMessages", "st.HasUnreadOutgoingMessages = 1"},
        {"HasUnreadIncomingMessages", "st.HasUnreadIncomingMessages = 1"},
        {"HasUnreadInternalMessages", "st.HasUnreadInternalMessages = 1"},
        {"HasNonStService", "st.HasNonStService = 1"},
        {"HasNonStRoomPlacing", "st.HasNonStRoomPlacing = 1"},
        {"OnlyNonStandardCost", "st.HasNonStPrice = 1"},
        {"WithoutCustomerInvoice", "COALESCE(st.HasInvoices, 0) = 0"},
        {"AautoExpiredPeriodAvoid", "b.AvoidDate IS NOT NULL AND b.Status IN (1, 2)"},
        {"IsExistsConfirmed", "st.IsConfirmed = 1"},
        {"IsExistsNotConfirmed", "COALESCE(st.IsConfirmed, 0) <> 1"},
        {"IsExistsAvoided", "st.IsAvoided = 1"},
        {"IsExistsNotConfAvoidOrder", "st.IsAvoided = 1 AND COALESCE(st.IsConfirmed, 0) <> 1"},
        {"IsAbodeOrder", "EXISTS (SELECT 1 FROM vko_abodeorder a WHERE a.OrderBookId = b.Id)"},
        {"IsTripOrder", "EXISTS (SELECT 1 FROM vko_transporder t WHERE t.OrderBookId = b.Id)"},
        {"IsTransferOrder", "EXISTS (SELECT 1 FROM vko_transferorder t WHERE t.OrderBookId = b.Id)"},
        {"IsServiceOrder", "EXISTS (SELECT 1 FROM vko_serviceorder s WHERE s.OrderBookId = b.Id)"},
        {"IsCustomOrder", "EXISTS (SELECT 1 FROM vko_customorder c WHERE c.OrderBookId = b.Id)"},
    };
    // A flag only ever narrows the list: false, Null and an absent parameter all add nothing, so
    // sending false does not ask for the opposite. Where the opposite is needed it has its own
    // row, such as IsExistsNotConfirmed.
    for (const auto& [Name, Condition] : Flags)
      if (IsTrue(Get(Name))) And(Condition);
    // Orders with that object.
    static const std::pair<const char*, const char*> Objects[] = {
        {"HotelId", "EXISTS (SELECT 1 FROM vko_abodeorder a WHERE a.OrderBookId = b.Id AND a.HotelId = %)"},
        {"TripId", "EXISTS (SELECT 1 FROM vko_transporder t WHERE t.OrderBookId = b.Id AND t.TripId = %)"},
        {"CarrierId", "EXISTS (SELECT 1 FROM vko_transporder t WHERE t.OrderBookId = b.Id AND t.CarrierId = %)"},
        {"TransferId", "EXISTS (SELECT 1 FROM vko_transferorder t WHERE t.OrderBookId = b.Id AND t.TransferId = %)"},
        {"ServiceSetId", "EXISTS (SELECT 1 FROM vko_serviceorder s WHERE s.OrderBookId = b.Id AND s.ServiceSetId = %)"},
        {"ServiceId",
         "EXISTS (SELECT 1 FROM vko_serviceorder s JOIN vko_serviceorderservice v ON v.ServiceOrderId = s.Id "
         "WHERE s.OrderBookId = b.Id AND v.ServiceId = %)"},
        {"CustomServiceTypeId", "EXISTS (SELECT 1 FROM vko_customorder c WHERE c.OrderBookId = b.Id AND c.ServiceTypeId = %)"},
    };
    for (const auto& [Name, Condition] : Objects)
      if (const Variant V = Get(Name); IsGivenId(V)) {
        std::string C = Condition;
        // Replaces the first "%" only, so each text in Objects must hold exactly one. Without any,
        // find returns npos and replace throws.
        C.replace(C.find('%'), 1, Bind(V));
        And(C);
      }
    // Numbers of the orders' suppliers, of invoices, of reservations.
    static const std::pair<const char*, const char*> OrderTexts[] = {
        {"SupplierOrderNumber", "SupplierOrderNumber"},
        {"SupplierInvoiceNumber", "SupplierInvoiceNumber"},
    };
    for (const auto& [Name, Column] : OrderTexts)
      if (const Variant V = Get(Name); IsGiven(V)) {
        std::string Any;
        // Bound once, outside the loop, so all five subqueries share one parameter.
        const std::string Value = Bind(V);
        // Every table named here must have both columns of OrderTexts, since each column is looked
        // up in all five. A match in one kind of order is enough for the book.
        for (const char* Table : {"vko_abodeorder", "vko_transporder", "vko_transferorder", "vko_serviceorder", "vko_customorder"})
          Any += std::string(Any.empty() ? "" : " OR ") + "EXISTS (SELECT 1 FROM " + Table + " o WHERE o.OrderBookId = b.Id AND o." +
                 Column + " = " + Value + ")";
        // The brackets keep the OR chain together when it is joined to the other conditions by
        // AND.
        And("(" + Any + ")");
      }
    // Takes the same syntax as a typed DocNumbers text, but looks for the numbers among the book's
    // documents. A text without a single number again lists nothing.
    if (const Variant V = Get("InvoiceNumbers"); IsGiven(V)) {
      std::string Any;
      for (const TOrderBookNumberRange& R : ParseOrderBookNumbers(VarToStr(V)))
        Any += (Any.empty() ? "" : " OR ") + ("d.DocNumber BETWEEN " + Bind(Variant(R.First)) + " AND " + Bind(Variant(R.Last)));
      And(Any.empty() ? "0" : "EXISTS (SELECT 1 FROM vko_basedocument d WHERE d.OrderBookId = b.Id AND (" + Any + "))");
    }
    // The organisation, with the ones below it when asked.
    if (const Variant V = Get("OrgId"); IsGivenId(V))
      And(IsTrue(Get("IncludeChildOrg"))
              ? "b.OrgId IN (WITH RECURSIVE o(Id) AS (SELECT " + Bind(V) +
                    " UNION ALL SELECT c.Id FROM vkc_org c JOIN o ON c.ParentId = o.Id) SELECT Id FROM o)"
              : "b.OrgId = " + Bind(V));
    // Places: a town column inside the country, region, area or town the parameter names (with
    // everything below it in the geography tree).
    static const char* const Levels[] = {"Country", "Region", "Area", "Town"};
    // The parameter's name is Prefix, level, Suffix and "Id" in turn: HotelTownId, or
    // TripCountryFromId for the departure side of a trip. A new row thus brings four parameters at
    // once.
    static const struct {
      const char* Prefix;
      const char* Suffix;
      const char* Condition;  // % stands for the place's towns
    } Places[] = {
        {"Touragency", "", "(SELECT p.TownId FROM vkc_partner p WHERE p.Id = b.TouragencyId) IN %"},
        {"CorporativeClient", "", "(SELECT p.TownId FROM vkc_partner p WHERE p.Id = b.CorporativeClientId) IN %"},
        {"Person", "", "(SELECT p.TownId FROM vkc_physicalperson p WHERE p.Id = b.PersonId) IN %"},
        {"Hotel", "",
         "EXISTS (SELECT 1 FROM vko_abodeorder a JOIN vkc_hotel h ON h.id = a.HotelId WHERE a.OrderBookId = b.Id AND h.TownId IN %)"},
        {"Trip", "From",
         "EXISTS (SELECT 1 FROM vko_transporder t JOIN vkc_trip r ON r.Id = t.TripId WHERE t.OrderBookId = b.Id "
         "AND r.DepartureTownId IN %)"},
        {"Trip", "To",
         "EXISTS (SELECT 1 FROM vko_transporder t JOIN vkc_trip r ON r.Id = t.TripId WHERE t.OrderBookId = b.Id "
         "AND r.ArrivalTownId IN %)"},
        {"Transfer", "",
         "EXISTS (SELECT 1 FROM vko_transferorder t JOIN vkc_transfer r ON r.Id = t.TransferId WHERE t.OrderBookId = b.Id "
         "AND (r.DepartureTownId IN % OR r.ArrivalTownId IN %))"},
    };
    for (const auto& Place : Places)
      for (int Level = 1; Level <= 4; ++Level) {
        // The level's position in Levels, counted from 1, is also its number in the geography
        // tree. Each level given adds a condition of its own, so a country and a town sent
        // together must both hold.
        const Variant V = Get((std::string(Place.Prefix) + Levels[Level - 1] + Place.Suffix + "Id").c_str());
        if (!IsGivenId(V)) continue;
        // Starts from the place itself and goes down by parent id and parent level together, as an
        // id alone does not tell the level. Region 7 starts as (7, 2) and collects the areas and
        // towns below it; the last SELECT keeps level 4 only. A town is its own starting row and
        // comes back as the single result.
        const std::string Towns = "(WITH RECURSIVE g(Id, level) AS (SELECT " + Bind(V) + ", " + std::to_string(Level) +
                                  " UNION ALL SELECT c.Id, c.level FROM vkc_geography c JOIN g ON c.ParentId = g.Id AND "
                                  "c.ParentLevel = g.level) SELECT Id FROM g WHERE level = 4)";
        std::string C = Place.Condition;
        // Unlike the single replacement for Objects, this fills every "%": the Transfer row has
        // two. The search resumes behind the inserted text, and both copies refer to the same
        // bound place.
        for (size_t At = C.find('%'); At != std::string::npos; At = C.find('%', At + Towns.size())) C.replace(At, 1, Towns);
        And(C);
      }
    // Groups and personal cards: packed id lists (Null for all).
    auto IdList = [&](const char* Name, const char* Refusal) {
      std::string List;
      // Each id gets a placeholder of its own, and 1000 is passed as the limit. With no ids the
      // result is an empty text, which the callers take as "no filter".
      for (const int32_t Id : domain_values::PackedIds(Get(Name), Refusal, 1000))
        List += (List.empty() ? "" : ", ") + Bind(Variant(Id));
      return List;
    };
    static const std::pair<const char*, const char*> Groups[] = {
        {"TouragencyGroupIds", "EXISTS (SELECT 1 FROM vkc_partnergroup g WHERE g.PartnerId = b.TouragencyId AND g.GroupId IN (%))"},
        {"TouragencyGroupIdList", "EXISTS (SELECT 1 FROM vkc_partnergroup g WHERE g.PartnerId = b.TouragencyId AND g.GroupId IN (%))"},
        {"CorporativeClientGroupIds",
         "EXISTS (SELECT 1 FROM vkc_partnergroup g WHERE g.PartnerId = b.CorporativeClientId AND g.GroupId IN (%))"},
        {"CorporativeClientGroupIdList",
         "EXISTS (SELECT 1 FROM vkc_partnergroup g WHERE g.PartnerId = b.CorporativeClientId AND g.GroupId IN (%))"},
        {"HotelGroupIds",
         "EXISTS (SELECT 1 FROM vko_abodeorder a JOIN vkc_hotel h ON h.id = a.HotelId WHERE a.OrderBookId = b.Id AND h.GroupId IN (%))"},
        {"HotelGroupIdList",
         "EXISTS (SELECT 1 FROM vko_abodeorder a JOIN vkc_hotel h ON h.id = a.HotelId WHERE a.OrderBookId = b.Id AND h.GroupId IN (%))"},
        // A trip's group is its carrier's.
        {"TripGroupIds",
         "EXISTS (SELECT 1 FROM vko_transporder t JOIN vkc_partnergroup g ON g.PartnerId = t.CarrierId WHERE t.OrderBookId = b.Id "
         "AND g.GroupId IN (%))"},
        {"TripGroupIdList",
         "EXISTS (SELECT 1 FROM vko_transporder t JOIN vkc_partnergroup g ON g.PartnerId = t.CarrierId WHERE t.OrderBookId = b.Id "
         "AND g.GroupId IN (%))"},
    };
    // Each list is known under two names. They are separate rows, so if both are sent, both
    // conditions must hold.
    for (const auto& [Name, Condition] : Groups)
      if (const std::string List = IdList(Name, "Неверный список групп"); !List.empty()) {
        std::string C = Condition;
        C.replace(C.find('%'), 1, List);
        And(C);
      }
    // A card is found by the number it carries after its prefix ("ПК-000101" is card 101).
    if (const std::string List = IdList("PersonalCards", "Неверный список номеров персональных карт"); !List.empty())
      And("EXISTS (SELECT 1 FROM vkc_personalcard c WHERE c.Id = b.PersonalCardId AND "
          "CAST(substr(c.DocNumber, instr(c.DocNumber, '-') + 1) AS INTEGER) IN (" + List + "))");
    if (const Variant V = Get("PersonalCardId"); IsGivenId(V)) And("b.PersonalCardId = " + Bind(V));
    // The agency network: the book's own, else its contract's (directly or through the sub-agency card).
    if (const Variant V = Get("TouragencyNetworkId"); IsGivenId(V) && !(IsGiven(Get("OnlySelectNetwork")) && !IsTrue(Get("OnlySelectNetwork"))))
      And("COALESCE(b.TouragencyNetworkId, (SELECT c.TouragencyNetworkId FROM vko_touragencycontract c WHERE c.Id = "
          "b.TouragencyContractId), (SELECT c.TouragencyNetworkId FROM vko_subagencycard s JOIN vko_touragencycontract c ON "
          "c.Id = s.TouragencyContractId WHERE s.Id = b.SubagencyCardId)) = " + Bind(V));
    // An exact comparison on the seats of the book's transport orders; "%" and "_" have no special
    // meaning here.
    if (const Variant V = Get("ReservationNumber"); IsGiven(V))
      And("EXISTS (SELECT 1 FROM vko_transporder t JOIN vko_transporderseat s ON s.TranspOrderId = t.Id "
          "WHERE t.OrderBookId = b.Id AND s.ReservationNumber = " + Bind(V) + ")");
  }
  // An agency user lists its own agency's books only, whatever the parameters ask.
  if (Session)
    if (const std::string Own = OrderBookListCondition(*Session, Q.Params); !Own.empty()) And(Own);
  // 0 stands for no limit. A given value is forced into 1 to 100000, so -5 becomes 1 and 250000
  // becomes 100000, while a sent 0 counts as not given and leaves the list uncut.
  int64_t Limit = 0;
  if (const Variant V = Get("MaxDocumentCount"); IsGivenId(V)) Limit = std::clamp<int64_t>(V.AsInt64(), 1, 100000);
  // The LEFT JOIN keeps books that have no state row. Their st columns are then NULL, which fails
  // every "= 1" test; that is why the conditions asking for the absence of something wrap the
  // column in COALESCE.
  const std::string From = " FROM vko_orderbook b LEFT JOIN vko_orderbookstate st ON st.OrderBookId = b.Id" + Where;
  Q.Sql = std::string("SELECT ") + ListColumns + From + " ORDER BY b.DocNumber";
  // The listed books of the detail statements: in order only when a limit cuts them.
  Q.Books = "SELECT b.Id" + From;
  if (Limit > 0) {
    // One placeholder serves both statements. Books must keep the same ORDER BY as Sql, or the
    // limit would cut it to other books and the details would not belong to the rows shown.
    const std::string Cut = " LIMIT " + Bind(Variant(Limit));
    Q.Sql += Cut;
    Q.Books += " ORDER BY b.DocNumber" + Cut;
  }
  return Q;
}

namespace {

// An order's summary columns by kind: its row Id (kind times 10 000 000 plus its own), kind, the
// confirmation and annulment of its rows (all confirmed, all annulled), and the columns its one-line
// text reads; %s is the listed books.
std::string OrderRowsSql() {
  // These names pair by position with the Values of each kind below. All five lists must have as
  // many entries as this one, because the loop that joins them indexes Values without checking its
  // length.
  static const char* const Names[] = {"IsBackTranspOrder", "RoomCategoryId", "BeginDate", "EndDate", "ServiceTypeId", "TripId",
                                      "CarrierId", "TransportClassId", "TransferId", "DeparturePointId", "ArrivalPointId",
                                      "DeparturePortId", "ArrivalPortId", "DepartureDateTime", "SeatQuantity"};
  struct TKind {
    int Type;
    const char* Table;
    const char* Rows;  // the table of its rows and their link, "" when the order carries the flags
    const char* Link;
    std::vector<std::string> Values;  // of Names, in order
  };
  // The tail of a subquery: its last bracket closes the one opened before min or max in the row of
  // kind 100, which takes its dates from the earliest beginning and the latest end of its
  // services.
  const std::string ServiceDates = " FROM vko_serviceorderservice r WHERE r.ServiceOrderId = o.Id)";
  const TKind Kinds[] = {
      {1, "vko_abodeorder", "vko_abodeorderroom", "AbodeOrderId",
       {"0", "o.RoomCategoryId", "o.BeginDate", "o.EndDate", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
        "NULL", "NULL", "NULL"}},
      {2, "vko_transporder", "vko_transporderseat", "TranspOrderId",
       {"o.IsBackTranspOrder", "NULL", "o.DepartureDate", "NULL", "NULL", "o.TripId", "o.CarrierId", "o.TransportClassId", "NULL",
        "o.DeparturePointId", "o.ArrivalPointId", "o.DeparturePortId", "o.ArrivalPortId", "o.DepartureDateTime",
        "(SELECT count(*) FROM vko_transporderseat r WHERE r.TranspOrderId = o.Id AND COALESCE(r.IsAvoided, 0) = 0)"}},
      {3, "vko_transferorder", "vko_transferordertourist", "TransferOrderId",
       {"0", "NULL", "o.DepartureDateTime", "NULL", "NULL", "NULL", "NULL", "NULL", "o.TransferId", "o.DeparturePointId",
        "o.ArrivalPointId", "o.DeparturePortId", "o.ArrivalPortId", "o.DepartureDateTime", "o.SeatQuantity"}},
      {100, "vko_serviceorder", "vko_serviceorderservice", "ServiceOrderId",
       {"0", "NULL", "(SELECT min(r.BeginDate)" + ServiceDates, "(SELECT max(r.EndDate)" + ServiceDates, "100", "NULL", "NULL",
        "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"}},
      {104, "vko_customorder", "", "",
       {"0", "NULL", "o.BeginDate", "o.EndDate", "o.ServiceTypeId", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
        "NULL", "NULL"}},
  };
  std::string Sql;
  for (const TKind& K : Kinds) {
    const std::string Type = std::to_string(K.Type);
    // min over flags of 0 and 1 is 1 only when every row has 1: rows with 1, 1 and NULL give 0, as
    // NULL counts as 0. An order whose row table holds nothing for it gives NULL. Where Rows is
    // "", the order's own flag is read instead.
    auto All = [&](const char* Flag) {
      return *K.Rows ? "(SELECT min(COALESCE(r." + std::string(Flag) + ", 0)) FROM " + K.Rows + " r WHERE r." + K.Link + " = o.Id)"
                     : "COALESCE(o." + std::string(Flag) + ", 0)";
    };
    // The branches of a UNION are matched by position, so each kind must deliver the same columns
    // in the same order; the names come from the first branch.
    if (!Sql.empty()) Sql += " UNION ALL ";
    // Order 25 of kind 3 gets the Id 30000025, so orders of different tables do not collide as
    // long as their own ids stay below 10 000 000. The largest kind, 104, still leaves the result
    // within 32 bits.
    Sql += "SELECT " + Type + " * 10000000 + o.Id AS Id, o.OrderBookId, o.Id AS OrderId, " + Type + " AS OrderTypeid, o.OrderNumber, " +
           All("IsConfirmed") + " AS IsConfirmed, " + All("IsConfirmed") + " AS IsTotalConfirmed, " + All("IsAvoided") +
           " AS IsAvoided, o.SentToSupplier AS IsSentToSupplier, NULL AS HasNonStService, NULL AS IsOnContract, "
           "NULL AS IsNecessaryOrder";
    for (size_t I = 0; I < std::size(Names); ++I) Sql += ", " + K.Values[I] + " AS " + Names[I];
    // An empty column held open for FillServiceLists, which finds it by this name.
    Sql += ", NULL AS ServiceList";
    Sql += " FROM " + std::string(K.Table) + " o WHERE o.OrderBookId IN (%s)";
  }
  // The figures are column positions: OrderBookId, OrderTypeid and OrderNumber. A column put in
  // before them would silently change the order.
  return Sql + " ORDER BY 2, 4, 5";
}

// The rows of a nested table for every listed book, grouped by their book.
struct TBookDetails {
  TAppServerResultSet Rows;
  // Holds positions in Rows.Rows, not the rows themselves, so those rows may have cells changed
  // but must not be moved or removed afterwards. Within a book the positions keep the statement's
  // order.
  std::map<int64_t, std::vector<size_t>> ByBook;
};

// Sql marks the place of the listed books with "%s", once or several times, and must select
// OrderBookId, by which the rows are grouped.
TBookDetails ReadBookDetails(TAppServerDatabase& Db, const std::string& Sql, const TOrderBookListQuery& Q) {
  TBookDetails D;
  std::string Text = Sql;
  // Searches from the start after each replacement, so Q.Books must not contain "%s" itself or the
  // loop would not end. The repeated text is no trouble for the parameters: every copy names the
  // same placeholders.
  for (size_t At; (At = Text.find("%s")) != std::string::npos;) Text.replace(At, 2, Q.Books);
  D.Rows = Db.Query(Text, Q.Params);
  size_t Book = 0;
  while (Book < D.Rows.Columns.size() && !AnsiSameText(D.Rows.Columns[Book].Name, "OrderBookId")) ++Book;
  for (size_t I = 0; I < D.Rows.Rows.size(); ++I) D.ByBook[D.Rows.Rows[I][Book].AsInt64()].push_back(I);
  return D;
}

// The services of the listed service orders (one statement) written into their rows' service list.
void FillServiceLists(TAppServerDatabase& Db, const TOrderBookListQuery& Q, TBookDetails& Orders) {
  // Gives the position of a column by name, or the number of columns when there is none.
  auto Column = [&](const char* Name) {
    size_t I = 0;
    while (I < Orders.Rows.Columns.size() && !AnsiSameText(Orders.Rows.Columns[I].Name, Name)) ++I;
    return I;
  };
  const size_t Type = Column("OrderTypeid"), Order = Column("OrderId"), List = Column("ServiceList");
  // Without the column there is nowhere to write, so the services are not even read. Only this
  // column is tested; OrderTypeid and OrderId are expected to be there with it.
  if (List == Orders.Rows.Columns.size()) return;
  std::string Sql =
      "SELECT r.ServiceOrderId, r.ServiceId, r.NonStandardServiceId, r.BeginDate, r.EndDate, r.OrderAmount, n.ServiceTypeId, "
      "n.ServiceMethod, n.Name_multilanguage FROM vko_serviceorderservice r "
      "JOIN vko_serviceorder o ON o.Id = r.ServiceOrderId LEFT JOIN vko_nonstandardservice n ON n.Id = r.NonStandardServiceId "
      "WHERE o.OrderBookId IN (%s) ORDER BY r.ServiceOrderId, r.Id";
  Sql.replace(Sql.find("%s"), 2, Q.Books);
  const TAppServerResultSet Services = Db.Query(Sql, Q.Params);
  std::map<int64_t, std::vector<TvkoServiceListRecord>> ByOrder;
  // Turns Null and Empty into 0, and Moment does the same for dates, so the records need no marks
  // for absent values.
  auto Int = [](const Variant& V) { return V.IsNull() || V.IsEmpty() ? 0 : int32_t(V.AsInt64()); };
  auto Moment = [](const Variant& V) { return TDateTime(V.IsNull() || V.IsEmpty() ? 0.0 : V.AsDouble()); };
  for (const auto& Row : Services.Rows) {
    TvkoServiceListRecord R;
    // The column NonStandardServiceId decides the kind: filled gives 1, Null gives 0. ServiceId is
    // then taken from that same column or from the ordinary one, so it can be understood only
    // together with Kind.
    R.Kind = Row[2].IsNull() ? 0 : 1;
    R.ServiceId = Int(Row[R.Kind == 1 ? 2 : 1]);
    R.BeginDate = Moment(Row[3]);
    R.EndDate = Moment(Row[4]);
    R.Quantity = Int(Row[5]);
    // Type, method and name come from the joined non-standard service, so for kind 0 they are left
    // as the record starts out.
    if (R.Kind == 1) {
      R.ServiceTypeId = Int(Row[6]);
      R.ServiceMethod = Int(Row[7]);
      R.Name = Utf8ToWide(VarToStr(Row[8]));
    }
    ByOrder[Row[0].AsInt64()].push_back(std::move(R));
  }
  // The type must be tested first, since OrderId is unique only within its table: order 25 of
  // another kind would otherwise receive the services of service order 25. A service order without
  // services keeps its Null.
  for (auto& Row : Orders.Rows.Rows)
    if (Int(Row[Type]) == 100)
      if (auto It = ByOrder.find(Row[Order].AsInt64()); It != ByOrder.end()) Row[List] = WriteServiceList(It->second);
}

}  // namespace

// Builds the query once, reads the books and then each nested table through Q.Books, and joins the
// two in memory while the packet is written. The number of statements therefore stays the same
// however many books are listed.
Variant ReadOrderBookList(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  const TAppServerSessionPtr Session = CurrentCallSession();
  // Parameters that cannot be read throw here, before the read scope is opened.
  const TOrderBookListQuery Q = BuildOrderBookListQuery(Params, Session.get());
  auto& Db = Server.Database();
  TAppServerResultSet Rows;
  // Each detail is one statement over all listed books, not one per book.
  std::map<std::string, TBookDetails, std::less<>> Details;
  {
    // One moment's books and details, read beside the saves.
    const TAppServerReadScope Guard(Db);
    Rows = Db.Query(Q.Sql, Q.Params);
    // The keys of Details are the names of the nested fields in the view's contract; the callback
    // at the end looks them up by the field's name, so a key spelled otherwise would leave that
    // field empty.
    Details["vko_Tourist"] = ReadBookDetails(
        Db, "SELECT t.Id, t.OrderBookId, t.FullName_multilanguage, t.BirthDate FROM vko_tourist t WHERE t.OrderBookId IN (%s) "
            "ORDER BY t.OrderBookId, t.Id", Q);
    Details["vko_AllOrders"] = ReadBookDetails(Db, OrderRowsSql(), Q);
    // Needs the order rows just read and changes them in place, so it must stand after them and
    // before the packet is written.
    FillServiceLists(Db, Q, Details["vko_AllOrders"]);
    Details["vko_OrderBookInvoice"] = ReadBookDetails(
        Db, "SELECT d.Id, d.OrderBookId, d.DocumentType, d.DocumentStatus, d.DocNumber, d.DocDate, d.CurrencyId, d.Total, "
            "d.PrepayValue FROM vko_basedocument d WHERE d.OrderBookId IN (%s) ORDER BY d.OrderBookId, d.Id", Q);
    // Subtracting 2415018.5 moves the zero of the Julian day to 1899-12-30, the zero of TDateTime:
    // '1900-01-01 12:00:00' becomes 2.5. A value not stored as text is passed on as it is.
    Details["vko_OrderBookComment"] = ReadBookDetails(
        // The comments' editor keeps its times as text ("yyyy-mm-dd hh:mm:ss"): they are read as days.
        Db, "SELECT c.Id, c.OrderBookId, c.CommentSeverity, c.Text AS Comment, e.ShortName AS CreatorName, "
            "CASE WHEN typeof(c.CreationTime) = 'text' THEN julianday(c.CreationTime) - 2415018.5 ELSE c.CreationTime END "
            "AS CreationTime, "
            "c.IsInternal FROM vko_orderbookcomment c LEFT JOIN vkc_employee e ON e.Id = c.CreatorEmployeeId "
            "WHERE c.OrderBookId IN (%s) ORDER BY c.OrderBookId, c.Id", Q);
  }
  // The book's own Id links each master row to ByBook, so its position is found once, ahead of the
  // rows.
  size_t IdColumn = 0;
  while (IdColumn < Rows.Columns.size() && !AnsiSameText(Rows.Columns[IdColumn].Name, "Id")) ++IdColumn;
  // The one writer types the columns as the contract declares them: dates as dates, flags as flags.
  return WriteProviderPacket(FieldsOf(protOrderBookList::vko_OrderBook_View.Rows), protOrderBookList::vko_OrderBook_View.Table,
                             Rows, [&](const TAppServerField& Field, const TAppServerResultSet& Master, size_t Row) {
                               // Called for a nested field of one book: the field's name picks the
                               // detail table and the book's Id picks its rows.
                               TAppServerResultSet Out;
                               auto D = Details.find(Field.Name);
                               if (D == Details.end()) return Out;
                               // The columns are set even when the book has no rows of this kind,
                               // so an empty nested table still has its structure. Only a field
                               // unknown to Details gets a result without columns.
                               Out.Columns = D->second.Rows.Columns;
                               auto Of = D->second.ByBook.find(Master.Rows[Row][IdColumn].AsInt64());
                               if (Of != D->second.ByBook.end())
                                 for (size_t I : Of->second) Out.Rows.push_back(D->second.Rows.Rows[I]);
                               return Out;
                             });
}

namespace {

// The transfers serving zones of a place: the towns of the most precise place given (a town, or
// everything below an area, region or country in the geography tree).
Variant ReadTransferZones(TAppServer& Server, const std::vector<TAppServerParam>& Params) {
  static const char* const Levels[] = {"CountryId", "RegionId", "AreaId", "TownId"};
  // With no place given this true condition stays, and every zone's transfers are read.
  std::string Where = "1 = 1";
  std::vector<TAppServerParam> Bound;
  // Goes from the town up to the country and stops at the first place given, so a town sent along
  // with its country decides alone. The book list differs here: there each given level adds its
  // own condition.
  for (int Level = 4; Level >= 1; --Level) {
    Variant V;
    // Does not stop at the first match, so of a parameter sent twice the last value is used.
    for (const TAppServerParam& P : Params)
      if (AnsiSameText(P.Name, Levels[Level - 1])) V = P.Value;
    if (!IsGivenId(V)) continue;
    Bound.push_back({"place", V});
    // Only the level, a number from 1 to 4 counted here, is written into the text; the place is
    // bound. A town starts at level 4 already and is returned as itself.
    Where = "z.TownId IN (WITH RECURSIVE g(Id, level) AS (SELECT :place, " + std::to_string(Level) +
            " UNION ALL SELECT c.Id, c.level FROM vkc_geography c JOIN g ON c.ParentId = g.Id AND c.ParentLevel = g.level) "
            "SELECT Id FROM g WHERE level = 4)";
    break;
  }
  auto& Db = Server.Database();
  std::lock_guard Guard(Db.Lock());
  const TAppServerResultSet Rows = Db.Query(
      "SELECT l.Id, l.TransferId, l.TransferZoneId FROM vkc_transferzonelist l JOIN vkc_transferzone z ON z.Id = l.TransferZoneId "
      "WHERE " + Where + " ORDER BY l.TransferId, l.Id",
      Bound);
  return WriteProviderPacket(FieldsOf(protOrderBookList::vkc_TransferZone_LocationLoad.Rows),
                             protOrderBookList::vkc_TransferZone_LocationLoad.Table, Rows);
}

}  // namespace

TAppServerDomain OrderBookListDomain() {
  TAppServerDomain d;
  d.Name = "OrderBookList";
  d.Schema = SqlOrderbooklist;
  d.DemoData = SqlOrderbooklistDemo;
  // This view and the zones have their rows put together in code, so a Read function is set for
  // each; the sales channels need no more than their statement.
  TAppServerProvider View = DeclaredProvider(protOrderBookList::vko_OrderBook_View, "");
  View.Read = ReadOrderBookList;
  TAppServerProvider Zones = DeclaredProvider(protOrderBookList::vkc_TransferZone_LocationLoad, "");
  Zones.Read = ReadTransferZones;
  d.Providers = {
      View,
      Zones,
      DeclaredProvider(protOrderBookList::vko_SalesChannel_Lookup,
                       "SELECT Id, Name_multilanguage FROM vko_saleschannel ORDER BY Id"),
  };
  return d;
}

// Declared ahead because the data request handler below calls it, while its definition needs
// helpers that come later.
void RecordOrderBookCancel(TAppServerDatabase& Db, const Variant& Data);

namespace {

// The data request's pair asking for a new key value, and the one giving back an unused one.
const char* const NewKeyValueKey = "{419529E5-3315-47BE-965A-CE3AF651F710}";

// The next order book number: one more than the last given out and than every stored book's.
Variant NextOrderBookNumber(TAppServerDatabase& Db) {
  // The lock is held from reading the last number until the new one is committed. Otherwise two
  // callers could read the same maximum and receive the same number.
  std::lock_guard Guard(Db.Lock());
  Db.Begin();
  try {
    // With 2010 in the counter and 2012 as the highest stored book the result is 2013. Both
    // COALESCE are needed: max with several arguments gives NULL in SQLite as soon as one of them
    // is NULL, which would happen before the first number or the first book.
    auto R = Db.Query(
        "SELECT max(COALESCE((SELECT LastValue FROM vko_keycounter WHERE KeyText = 'vko_orderbook:docnumber'), 0), "
        "COALESCE((SELECT max(DocNumber) FROM vko_orderbook), 0)) + 1");
    const int64_t Next = R.Rows[0][0].AsInt64();
    // Inserts the counter on first use and updates it later. The conflict clause relies on KeyText
    // being unique in the table. Once committed, the number is passed over by the next call,
    // whether or not a book has been stored with it.
    Db.Execute("INSERT INTO vko_keycounter (KeyText, LastValue) VALUES ('vko_orderbook:docnumber', :v) "
               "ON CONFLICT(KeyText) DO UPDATE SET LastValue = :v",
               {{"v", Variant(static_cast<long long>(Next))}});
    Db.Commit();
    return Variant(static_cast<int32_t>(Next));
  } catch (...) {
    // Ends the transaction before the exception goes on, so the connection is not left inside it.
    Db.Rollback();
    throw;
  }
}

}  // namespace

// Sets the data request handler of the order book's editing provider and leaves the domain's other
// providers as they are. The handler records cancel values first, then answers either a supplier
// number check or a request for a new number; a request carrying both gets only the check
// answered.
void ExtendOrderBookEditing(TAppServerDomain& OrderBook) {
  for (TAppServerProvider& P : OrderBook.Providers) {
    // Compared as a view: an optimised build warned of the literal's length in the string compare.
    const std::string Name = AsciiLowerCase(P.Name);
    if (std::string_view(Name) != std::string_view("vko_orderbook_edit")) continue;
    P.DataRequest = [](TAppServer& Server, const Variant& Data) {
      // A cancel's values are kept like a save's.
      RecordOrderBookCancel(Server.Database(), Data);
      // The answer starts out as the request, so pairs not dealt with here go back unchanged.
      Variant Answer = Data;
      // Another order of the quota with the remote order's supplier number (only whether one exists).
      if (const Variant Number = ExtraValue(Data, protAbodeReservation::SupplierOrderNumberCheck);
          VarIsArray(Number) && VarArrayElementCount(Number) >= 3) {
        // The array's own lower bound is the base: the quota is its second element and the
        // supplier number its third. Fewer than three elements means this is not treated as a
        // check.
        const int32_t Low = VarArrayLowBound(Number, 1);
        std::lock_guard Guard(Server.Database().Lock());
        // The quota is compared with IS because "=" is never true for NULL; a Null quota thus
        // finds orders that have none.
        const bool Taken = !Server.Database()
                                .Query("SELECT 1 FROM vko_abodeorder WHERE HotelQuotaId IS :q AND SupplierOrderNumber = :n LIMIT 1",
                                       {{"q", VarArrayGet(Number, {Low + 1})}, {"n", Variant(VarToStr(VarArrayGet(Number, {Low + 2})))}})
                                .Rows.empty();
        // Answered where the client reads it: in its own values when it sent them wrapped.
        const Variant Found = Taken ? Variant(true) : Variant::Null();
        if (Variant Inner = GetNamedValue(Answer, InnerOwnerDataKey); VarIsArray(Inner)) {
          SetNamedValue(Inner, protAbodeReservation::SupplierOrderNumberCheck, Found);
          SetNamedValue(Answer, InnerOwnerDataKey, Inner);
        } else {
          SetNamedValue(Answer, protAbodeReservation::SupplierOrderNumberCheck, Found);
        }
        return Answer;
      }
      const Variant Ask = VarIsArray(Data) ? GetNamedValue(Data, NewKeyValueKey) : Variant();
      // Most requests need no number, so one without a usable asking pair is returned here before
      // any key is judged.
      if (!VarIsArray(Ask) || VarArrayElementCount(Ask) < 1) return Answer;
      const std::string Key = AsciiLowerCase(VarToStr(VarArrayGet(Ask, {VarArrayLowBound(Ask, 1)})));
      // Only the book's number is generated here; any other key is refused as unknown.
      const bool DocNumber = Key == "vko_orderbook:docnumber" || Key == ":docnumber";
      if (!DocNumber) throw Exception("Неизвестный ключ нумерации: " + Key);
      // The number takes the place of the asking pair under the same key, so the caller finds it
      // where it asked.
      SetNamedValue(Answer, NewKeyValueKey, NextOrderBookNumber(Server.Database()));
      return Answer;
    };
  }
}

namespace {

const char* const InnerKey = "{A9DC5080-41F6-4023-A212-28365D7FB978}";
// A data request counts as a cancel when it holds at least one of these keys, and only their
// values are recorded. The comparison is exact, including braces and letter case.
const char* const CancelKeys[] = {"{C4FA26A4-9B45-496E-B052-26149E64AEAE}", "{A39588CF-BDCC-4F03-8F60-F74C73FE6EE2}",
                                  "{67747E25-FBCF-49B3-95E1-C8A913A78320}", "{07D4AF6B-2E42-4E50-A9FC-221EFDBAE763}",
                                  "{F493A75A-49EA-4F67-AE00-43A0C464F2D5}"};

// The pairs of a bag: its own and those of the inner bag the client's datasets wrap.
std::vector<std::pair<std::string, Variant>> Pairs(const Variant& Bag) {
  // The result is flat: the pairs of a wrapped bag stand where the wrapper stood, and the wrapper
  // itself is not listed. Order and repeated names are kept. Anything but a one-dimensional array
  // gives an empty list.
  std::vector<std::pair<std::string, Variant>> Out;
  if (!VarIsArray(Bag) || VarArrayDimCount(Bag) != 1) return Out;
  for (int32_t I = VarArrayLowBound(Bag, 1); I <= VarArrayHighBound(Bag, 1); ++I) {
    const Variant Pair = VarArrayGet(Bag, {I});
    // An entry that is not an array of at least two elements is passed over instead of failing the
    // whole bag.
    if (!VarIsArray(Pair) || VarArrayElementCount(Pair) < 2) continue;
    const int32_t Low = VarArrayLowBound(Pair, 1);
    // NamedValueName is given a position counted from 0, so the array's lower bound is taken off.
    const std::string Name = NamedValueName(Bag, I - VarArrayLowBound(Bag, 1));
    const Variant Value = VarArrayGet(Pair, {Low + 1});
    if (Name == InnerKey) {
      for (auto& P : Pairs(Value)) Out.push_back(std::move(P));
    } else {
      Out.emplace_back(Name, Value);
    }
  }
  return Out;
}

// A readable text of a value: arrays in brackets, byte arrays in hexadecimal.
std::string ValueText(const Variant& V, int Depth = 0) {
  if (V.IsEmpty()) return "";
  if (V.IsNull()) return "Null";
  // Tested before the general array case, which would otherwise list the bytes one by one in
  // brackets. The byte 3F becomes the characters 3 and F.
  if (VarIsByteArray(V)) {
    static const char* const Hex = "0123456789ABCDEF";
    std::string Out;
    for (unsigned char C : VarByteArrayBytes(V)) {
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
      // Stops after 601 bytes, at 1202 characters, so a large binary value is not converted in
      // full only to be cut on storing.
      if (Out.size() > 1200) break;
    }
    return Out;
  }
  if (VarIsArray(V)) {
    // The outermost array has depth 0, so five levels are written out and a sixth shows as
    // "[...]", as does any array with more than one dimension.
    if (Depth > 4 || VarArrayDimCount(V) != 1) return "[...]";
    std::string Out = "[";
    for (int32_t I = VarArrayLowBound(V, 1); I <= VarArrayHighBound(V, 1); ++I) {
      if (I > VarArrayLowBound(V, 1)) Out += ", ";
      Out += ValueText(VarArrayGet(V, {I}), Depth + 1);
      // Leaves out the remaining elements but still closes the bracket. The last element may carry
      // the text past this mark; StoreExtraValues makes the final cut.
      if (Out.size() > 1800) break;
    }
    return Out + "]";
  }
  return VarToStr(V);
}

// Writes one row per value, all with the moment the caller passed, so the values of one request
// can be recognised as belonging together. It takes no lock of its own.
void StoreExtraValues(TAppServerDatabase& Db, const Variant& BookId, const char* Kind,
                      const std::vector<std::pair<std::string, Variant>>& Values, TDateTime Now) {
  for (const auto& [Key, Value] : Values) {
    // Keeps only keys shaped like a GUID in braces: 32 digits, 4 hyphens and 2 braces make 38
    // characters. Pairs with ordinary names are not recorded.
    if (Key.size() != 38 || Key[0] != '{') continue;
    std::string Text = ValueText(Value);
    if (Text.size() > 2000) Text.resize(2000);
    Db.Execute("INSERT INTO vko_orderbookextravalue (OrderBookId, Kind, KeyText, ValueText, ReceivedAt) "
               "VALUES (:b, :k, :key, :v, :t)",
               {{"b", BookId.IsEmpty() ? Variant::Null() : BookId},
                {"k", Variant(Kind)},
                {"key", Variant(Key)},
                {"v", Variant(Text)},
                {"t", Variant(double(Now))}});
  }
}

}  // namespace

// Records every pair of the save that has a GUID key, not a chosen few as a cancel does. Unlike
// RecordOrderBookCancel it takes no lock here.
void RecordOrderBookSave(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData) {
  const TDateTime Now = NowUTC();
  StoreExtraValues(Db, BookId, "save", Pairs(OwnerData), Now);
}

void RecordOrderBookCancel(TAppServerDatabase& Db, const Variant& Data) {
  std::vector<std::pair<std::string, Variant>> Cancel;
  for (auto& [Key, Value] : Pairs(Data))
    for (const char* K : CancelKeys)
      if (Key == K) Cancel.emplace_back(Key, Value);
  // The handler calls this for every data request, so those without cancel values leave here,
  // before the lock is taken and without writing.
  if (Cancel.empty()) return;
  std::lock_guard Guard(Db.Lock());
  // The rows get a Null book, as no book id is passed to this function; the kind "cancel" sets
  // them apart from those of a save.
  StoreExtraValues(Db, Variant::Null(), "cancel", Cancel, NowUTC());
}

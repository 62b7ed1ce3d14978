// Seeds of the stand-in server's request path: provider packets and deltas as clients send them.
#include <cmath>
#include <initializer_list>
#include <limits>

#include "appserver/AppServerLanguages.h"
#include "appserver/AppServerPackets.h"
#include "appserver/AppServerSession.h"
#include "appserver/TranspTickets.h"
#include "appserver/tests/TestHandMadeDeltas.h"
#include "fuzz/seeds/FuzzSeeds.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "connection/pulDataBlock.h"
#include "connection/pulDispatchAppServer.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotRemoteDispatch.h"
#include "connection/rotWireVariant.h"
#include "protocol/protCatalog.h"
#include "protocol/protCheck.h"
#include "protocol/protNewKeys.h"

namespace {

TSeedBytes Bytes(Variant Packet) {
  TVarArrayLockGuard g(Packet);
  const auto* p = static_cast<const uint8_t*>(g.Data());
  return TSeedBytes(p, p + VarArrayElementCount(Packet));
}

Variant Blob(const std::string& Bytes) {
  Variant a = VarArrayCreate({0, static_cast<int32_t>(Bytes.size()) - 1}, varByte);
  TVarArrayLockGuard g(a);
  std::copy(Bytes.begin(), Bytes.end(), static_cast<char*>(g.Data()));
  return a;
}

void DeltaSeeds() {
  // The target's table: id, name, price, paid, photo, big.
  std::vector<TAppServerColumn> columns = {{"id", "INTEGER"}, {"name", "TEXT"},  {"price", "REAL"},
                                           {"paid", "BOOLEAN"}, {"photo", "BLOB"}, {"big", "INTEGER"}};
  std::vector<Variant> old = {Variant(1), Variant(u"Морская"), Variant(5.5), Variant(true), Blob("\x89PNG"),
                              Variant(int64_t(1) << 40)};
  TAppServerDeltaRow modify{8, old, {Variant(), Variant(u"Новая"), Variant(), Variant(false), Variant(), Variant()}};
  TAppServerDeltaRow insert{4, {}, {Variant(2), Variant(u"Горная"), Variant::Null(), Variant(false), Blob("x"), Variant(7)}};
  TAppServerDeltaRow remove{2, old, {}};
  WriteSeed("fuzz_delta_packet", "modify-insert-delete", Bytes(MakeDeltaPacket(columns, {modify, insert, remove})));
  WriteSeed("fuzz_delta_packet", "insert", Bytes(MakeDeltaPacket(columns, {insert})));
  TAppServerResultSet rs{columns, {old, insert.New}};
  WriteSeed("fuzz_delta_packet", "data", Bytes(MakeDataPacket(rs, TAppServerProvider{"P", "t", "", {"id"}, false})));
  WriteSeed("fuzz_delta_packet", "errors", Bytes(MakeErrorPacket({{1, "Запись изменена", 1}}, columns)));
}

TrotInvokeRequest Call(int32_t DispID, std::vector<Variant> Args, std::vector<bool> ByRef) {
  TrotInvokeRequest r;
  r.DispID = DispID;
  r.Args = std::move(Args);
  r.ByRef = std::move(ByRef);
  r.ByRef.resize(r.Args.size());
  return r;
}

Variant LinkData() {
  TrotLinkData link;
  link.SessionId = 1;
  link.SessionGUID = StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}");
  return WriteLinkData(link);
}

// The calls a client makes first: log-in, languages, ping, the connect request, a provider call.
std::vector<TrotInvokeRequest> Calls() {
  InitializeLoginSecurity();
  std::vector<Variant> open = {Variant(Utf8ToWide(BuildLoginSecurity("admin", "admin"))),
                               rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(false), Variant(0), Variant::Null(),
                               Variant::Null(), Variant(900000), Variant(), Variant(), Variant(), Variant(), Variant(),
                               Variant(), Variant(), Variant()};
  std::vector<bool> openByRef = {false, false, false, true, false, false, false, true,
                                 true,  true,  true,  true, true,  true,  true};
  Variant owner = VarArrayOf({VarArrayOf({Variant(u"LinkData"), LinkData()})});
  return {Call(DISPID_SessionOpen, open, openByRef),
          Call(DISPID_GetLanguages, {rotGuidToVariant(AppServerDemoDatabaseGUID)}, {false}),
          Call(DISPID_Ping, {LinkData()}, {true}),
          Call(17000004, {Variant(3), Variant(u"основной"), Variant(0.0)}, {false, false, true}),
          Call(DISPID_AS_GetRecords,
               {Variant(u"AS_Country_LookupEx"), Variant(-1), Variant(0), Variant(0), Variant(u""), Variant::Null(), owner},
               {false, false, true, false, false, true, true}),
          Call(17000002, {Variant(u"Tours"), Variant()}, {false, true})};
}

std::string Wire(const TpulDataBlock& Block) {
  auto w = EncodeDataBlock(Block);
  return std::string(w.begin(), w.end());
}

TpulDataBlock Invoke(const TrotInvokeRequest& Request, bool Intercept = false) {
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Invoke;
  b.Body = {1, 0, 0, 0};
  auto body = EncodeInvokeRequest(Request, nullptr);
  b.Body.insert(b.Body.end(), body.begin(), body.end());
  InterceptBlockOut(b, Intercept);
  return b;
}

void RequestSeeds() {
  TpulDataBlock connect;
  connect.Kind = TpulBlockKind::Connect;
  connect.Body.resize(16);
  GuidToBytes(rotAppServerClassID, connect.Body.data());
  TpulDataBlock release;
  release.Kind = TpulBlockKind::Release;
  release.Body = {1, 0, 0, 0};
  auto calls = Calls();
  // 0: a socket connection's stream.
  std::string stream(1, '\0');
  stream += Wire(connect);
  for (size_t i = 0; i < calls.size(); ++i) stream += Wire(Invoke(calls[i], i % 2 == 1));
  stream += Wire(release);
  WriteSeed("fuzz_server_request", "socket-session", stream);
  // 1: an HTTP connection's requests.
  std::string http(1, '\1');
  auto post = [](const std::string& Body, const std::string& Extra) {
    return "POST /appserver HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/octet-stream\r\n" + Extra +
           "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
  };
  http += post(Wire(connect), "");
  http += post(Wire(Invoke(calls[1])), std::string(pulWebLinkHeader) + ": 00112233445566778899aabbccddeeff\r\n");
  WriteSeed("fuzz_server_request", "http-requests", http);
  // 2: single calls on a new link's root object.
  const char* names[] = {"call-session-open", "call-languages", "call-ping", "call-connect-request", "call-getrecords",
                         "call-module"};
  for (size_t i = 0; i < calls.size(); ++i) {
    auto body = EncodeInvokeRequest(calls[i], nullptr);
    std::string seed(1, '\2');
    seed.append(body.begin(), body.end());
    WriteSeed("fuzz_server_request", names[i], seed);
  }
}

// A value of the argument's type as a client sends it (the target puts the session's link data in
// itself); Document: a text argument gets a booking document, which several calls read.
Variant SampleArg(const TprotArg& A, bool Document) {
  if (A.ByRef() && A.Type != TprotArgType::LinkData) return Variant();
  switch (A.Type) {
  case TprotArgType::Any: return Variant::Null();
  case TprotArgType::LinkData: return LinkData();
  case TprotArgType::Integer: return Variant(1);
  case TprotArgType::Boolean: return Variant(false);
  case TprotArgType::Double: return Variant(1.0);
  case TprotArgType::DateTime: return Variant(TDateTime(46580));
  case TprotArgType::Text:
    return Document ? Variant(Utf8ToWide("<ReservationData><ReservationList><Reservation Line=\"AAAA\" BeginDate=\"2027-07-07\">"
                                         "<Place PlaceKind=\"MAIN\" TouristType=\"1\"/></Reservation></ReservationList>"
                                         "<TouristList><Tourist TouristID=\"t1\"/></TouristList></ReservationData>"))
                    : Variant(u"1");
  case TprotArgType::Guid: return rotGuidToVariant(AppServerDemoDatabaseGUID);
  case TprotArgType::Bytes: return Blob(std::string("\x01\x00\x00\x00", 4));
  case TprotArgType::Array: return VarArrayOf({Variant(1)});
  }
  return Variant::Null();
}

Variant SampleParam(const TprotParam& P) {
  switch (P.Type) {
  case TprotFieldType::String:
  case TprotFieldType::Memo:
  case TprotFieldType::MLText: return Variant(u"1");
  case TprotFieldType::DateTime: return Variant(TDateTime(46580));
  case TprotFieldType::Float:
  case TprotFieldType::Currency: return Variant(1.0);
  case TprotFieldType::Boolean: return Variant(true);
  default: return Variant(1);
  }
}

// The calls of a logged-in client, one seed each: the first byte picks the module (its place in the
// contract's list) and the administrator; every call with sample values of its arguments' types
// (text arguments once more as a booking document), and every provider read with its parameters.
void CallSeeds() {
  const auto Modules = ProtocolModules();
  for (size_t M = 0; M < Modules.size(); ++M) {
    const std::string Module = *Modules[M].Name ? Modules[M].Name : "root";
    auto Seed = [&](const std::string& Name, const TrotInvokeRequest& R) {
      auto Body = EncodeInvokeRequest(R, nullptr);
      std::string S(1, static_cast<char>(M << 2));
      S.append(Body.begin(), Body.end());
      WriteSeed("fuzz_server_calls", Module + "-" + Name, S);
    };
    for (const TprotCall* C : Modules[M].Calls) {
      bool HasText = false;
      for (const TprotArg& A : C->Args) HasText = HasText || A.Type == TprotArgType::Text;
      for (bool Document : {false, true}) {
        if (Document && !HasText) continue;
        std::vector<Variant> Args;
        for (const TprotArg& A : C->Args) Args.push_back(SampleArg(A, Document));
        Seed(std::string(C->Name) + (Document ? "-document" : ""), Call(C->DispID, Args, protByRefFlags(*C)));
      }
    }
    for (const TprotProvider* P : Modules[M].Providers) {
      std::vector<Variant> Params;
      for (const TprotParam& Q : P->Params) Params.push_back(VarArrayOf({Variant(Utf8ToWide(Q.Name)), SampleParam(Q)}));
      Seed(P->Name, Call(DISPID_AS_GetRecords,
                         {Variant(Utf8ToWide(P->Name)), Variant(-1), Variant(0), Variant(0), Variant(u""),
                          Params.empty() ? Variant::Null() : VarArrayOf(Params), Variant::Null()},
                         {false, false, true, false, false, true, true}));
    }
  }
}

// The tourists' ages of an offer search: the text form and the packed ages (a child of 7 and two
// adults; one adult).
void TouristAgeSeeds() {
  auto Packed = [](std::initializer_list<int32_t> Ages) {
    TSeedBytes Bytes;
    for (int32_t A : Ages)
      for (int K = 0; K < 4; ++K) Bytes.push_back(static_cast<uint8_t>((static_cast<uint32_t>(A) >> (8 * K)) & 0xFF));
    return Bytes;
  };
  WriteSeed("fuzz_transport_tourist_ages", "text", std::string("35,33,7"));
  WriteSeed("fuzz_transport_tourist_ages", "packed", Packed({7, -1, -1}));
  WriteSeed("fuzz_transport_tourist_ages", "adult", Packed({-1}));
  WriteSeed("fuzz_transport_tourist_ages", "empty", std::string());
}

// Seat booking documents around their lines ("VTL1", the round-trip flag, two legs of class,
// quota, block and day, the tourists' ages, then each fare's tourist type and seats): one way, a
// round trip, a cut line; and a hotel booking's document, which names its begin date.
void TripDocumentSeeds() {
  auto Line = [](bool RoundTrip, int32_t ReturnQuota) {
    std::string B = "VTL1";
    auto I32 = [&](int32_t V) {
      for (int K = 0; K < 4; ++K) B.push_back(static_cast<char>((static_cast<uint32_t>(V) >> (8 * K)) & 0xFF));
    };
    auto I16 = [&](int16_t V) {
      for (int K = 0; K < 2; ++K) B.push_back(static_cast<char>((static_cast<uint16_t>(V) >> (8 * K)) & 0xFF));
    };
    I32(RoundTrip ? 1 : 0);
    I32(1), I32(1), I32(0), I32(46573);
    I32(ReturnQuota ? 1 : 0), I32(ReturnQuota), I32(0), I32(ReturnQuota ? 46580 : 0);
    I16(2), I16(30), I16(35);
    I32(1), I16(2), I16(0), I16(0), I16(0);
    if (ReturnQuota) I32(1), I16(-2), I16(0), I16(0), I16(0);
    return B;
  };
  auto Document = [](const std::string& Line) {
    std::u16string Text(static_cast<size_t>(Base64EncodedLength(static_cast<int32_t>(Line.size()))), u'\0');
    Base64Encode(Line.data(), static_cast<int32_t>(Line.size()), Text.data());
    return "<ReservationData PromoCode=\"\" SearchToken=\"\" PromoMemberID=\"\" PromoVerificationCode=\"\"><ReservationList>"
           "<Transportation Line=\"" + std::string(Text.begin(), Text.end()) + "\"/></ReservationList><TouristList/></ReservationData>";
  };
  WriteSeed("fuzz_trip_document", "one_way", Document(Line(false, 0)));
  WriteSeed("fuzz_trip_document", "round_trip", Document(Line(true, 2)));
  WriteSeed("fuzz_trip_document", "cut_line", Document(Line(true, 2).substr(0, 13)));
  WriteSeed("fuzz_trip_document", "hotel",
            std::string("<ReservationData><ReservationList><Reservation BeginDate=\"2027-07-07\"/></ReservationList></ReservationData>"));
  WriteSeed("fuzz_trip_document", "empty", std::string());
}

// The answers of a book's save and its data requests as the stand-in writes them, each after the
// byte that picks its reader: the ticket issue (and its numbers alone), the remote booking's offer,
// a remote system's refusal, the new records' keys and a customer's balance.
void SaveAnswerSeeds() {
  auto Seed = [](const std::string& Name, uint8_t Reader, const Variant& Answer) {
    TrotWireWriter W;
    W.WriteVariant(Answer);
    std::string S(1, static_cast<char>(Reader));
    S.append(W.Data().begin(), W.Data().end());
    WriteSeed("fuzz_order_save_answer", Name, S);
  };
  const Variant Issued = IssuedTicketsAnswer({"5E0A-000001", "5E0A-000002"}, StandInTicketsIssuedStatus);
  Seed("ticket-issue", 0, Issued);
  Seed("ticket-issue-empty", 0, IssuedTicketsAnswer({}, StandInTicketsLaterStatus));
  Seed("reservation-numbers", 1, VarArrayGet(Issued, {0}));
  Seed("transport-offer", 2, VarArrayOf({Variant(12500.0), Variant(1), Variant(13100.0), Variant(1), Variant(u"VTB-7")}));
  Seed("remote-refusal", 3,
       VarArrayOf({VarArrayOf({Variant(1), Variant("3101/1"), Variant("HX-77"), Variant("{5E0A1B2C-0000-4000-8000-000000000007}"),
                               Variant::Null(), Variant("Номер уже занят")})}));
  Seed("new-keys", 4, WriteNewKeysAnswer({{"vko_orderbook", -1, 3105}, {"vko_abodeorder", -2, 911}}));
  Seed("balance", 5, VarArrayOf({Variant(1500.0), Variant(0.0), Variant(0.0), Variant(250.0), Variant(-1250.0), Variant(1)}));
}

// The stand-in's languages as its log-in answer carries them, and a list with the genders of the
// thousands and millions given.
void LanguageSeeds() {
  auto Seed = [](const std::string& Name, const Variant& List) {
    TrotWireWriter W;
    W.WriteVariant(List);
    WriteSeed("fuzz_server_languages", Name, std::string(W.Data().begin(), W.Data().end()));
  };
  Seed("stand-in", AppServerLanguageList());
  auto Item = [](int32_t N, const char16_t* W, int32_t Gender) {
    return VarArrayOf({Variant(N), Variant(0), Variant(W), Variant(W), Variant(W), Variant(Gender)});
  };
  const Variant Code(static_cast<int32_t>(LanguageCodeToId("TST")));
  Seed("scale-genders", VarArrayOf({VarArrayOf({Code, Variant(u"Test"), Code, Code,
                                                VarArrayOf({Item(3, u"три", 0), Item(40, u"сорок", 0),
                                                            Item(1000, u"тысяча", 1), Item(1000000, u"миллион", 0)})})}));
}

// A wallet's figures as the stand-in answers call 302: amounts and the currency's key, or six Nulls
// for a wallet it does not know.
void WalletFigureSeeds() {
  auto Seed = [](const std::string& Name, const Variant& Answer) {
    TrotWireWriter W;
    W.WriteVariant(Answer);
    WriteSeed("fuzz_wallet_figures", Name, std::string(W.Data().begin(), W.Data().end()));
  };
  Seed("wallet", VarArrayOf({Variant(Currency::FromInt(1500)), Variant(Currency::FromInt(0)), Variant(Currency::FromInt(0)),
                             Variant(Currency::FromInt(48600)), Variant(Currency::FromInt(-1250)), Variant(1)}));
  Seed("unknown-wallet", VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
                                     Variant::Null()}));
}

// Saves of demo book 1 as a hand-made client sends them, each after the byte that picks the user
// (0 the administrator, 1 its agency's user): values beyond their fields and two within them (a
// note, a new tourist's birth date), on the book's row and on a new tourist.
void HostileSaveSeeds() {
  using namespace HandMadeDeltas;
  auto Seed = [](const std::string& Name, uint8_t User, const Variant& Delta) {
    TSeedBytes S(1, User);
    const TSeedBytes D = Bytes(Delta);
    S.insert(S.end(), D.begin(), D.end());
    WriteSeed("fuzz_hostile_book_saves", Name, S);
  };
  const double Inf = std::numeric_limits<double>::infinity();
  Seed("long-note", 1, ChangeDelta(1, Fld("Note", T::Memo), Variant(std::string(300, 'x'))));
  Seed("note", 1, ChangeDelta(1, Fld("Note", T::Memo), Variant(std::string("Поздний заезд"))));
  Seed("percent-inf", 1, ChangeDelta(1, Fld("IssuePrepayPercent", T::Float), Variant(Inf)));
  Seed("percent-nan", 0, ChangeDelta(1, Fld("IssuePrepayPercent", T::Float), Variant(std::nan(""))));
  Seed("date-far", 1, ChangeDelta(1, Fld("BeginDate", T::Float), Variant(1e300)));
  Seed("date-before", 0, ChangeDelta(1, Fld("EndDate", T::Float), Variant(-1e300)));
  Seed("status-negative", 1, ChangeDelta(1, Fld("Status", T::Integer), Variant(-7)));
  Seed("number-wide", 0, ChangeDelta(1, Fld("DocNumber", T::Largeint), Variant(static_cast<long long>(1) << 40)));
  Seed("flag-text", 1, ChangeDelta(1, Fld("CancelAvoid", T::String, 20), Variant(std::string("да"))));
  Seed("tourist-passport-long", 1, NewTouristDelta(1, Fld("PassportData", T::Memo), Variant(std::string(41, '7'))));
  Seed("tourist-name-long", 1, NewTouristDelta(1, Fld("FullName_multilanguage", T::Memo), Variant("RUS=Иванов|EN=" + std::string(101, 'v'))));
  Seed("tourist-born-far", 0, NewTouristDelta(1, Fld("BirthDate", T::Float), Variant(1e300)));
  Seed("tourist-born", 1, NewTouristDelta(1, Fld("BirthDate", T::Float), Variant(32874.0)));
}

} // namespace

void WriteServerSeeds() {
  HostileSaveSeeds();
  LanguageSeeds();
  WalletFigureSeeds();
  DeltaSeeds();
  RequestSeeds();
  CallSeeds();
  SaveAnswerSeeds();
  TouristAgeSeeds();
  TripDocumentSeeds();
}

// Seeds of the stand-in server's request path: provider packets and deltas as clients send them.
#include <initializer_list>

#include "appserver/AppServerPackets.h"
#include "appserver/AppServerSession.h"
#include "fuzz/seeds/FuzzSeeds.h"
#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "connection/pulDataBlock.h"
#include "connection/pulDispatchAppServer.h"
#include "runtime/pulSysUtils.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"
#include "connection/rotLoginSecurity.h"
#include "connection/rotRemoteDispatch.h"
#include "connection/rotWireVariant.h"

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

} // namespace

void WriteServerSeeds() {
  DeltaSeeds();
  RequestSeeds();
  TouristAgeSeeds();
  TripDocumentSeeds();
}

#include "appserver/AbodeStayRequest.h"

#include <cstdlib>

#include "appserver/AppServerPacketWriter.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

constexpr const char* BadDocument = "Некорректные данные для формирования заказов. Бронирование невозможно";

// A whole number of at most nine digits; -1 when the text is none.
int32_t Digits(const std::string& Text) {
  if (Text.empty() || Text.size() > 9) return -1;
  for (char C : Text)
    if (C < '0' || C > '9') return -1;
  return static_cast<int32_t>(std::strtol(Text.c_str(), nullptr, 10));
}

// The numbers of a key after its prefix ("ABODE|1|2"), each of at most nine digits; false when
// the bytes are no such key.
bool KeyNumbers(const std::string& Bytes, const std::string& Prefix, std::vector<int32_t>& V) {
  if (Bytes.rfind(Prefix, 0) != 0 || Bytes.size() > 200) return false;
  size_t Pos = Prefix.size();
  while (Pos <= Bytes.size()) {
    const size_t End = std::min(Bytes.find('|', Pos), Bytes.size());
    const int32_t N = Digits(Bytes.substr(Pos, End - Pos));
    if (N < 0) return false;
    V.push_back(N);
    Pos = End + 1;
  }
  return true;
}

// The characters of UTF-8 text.
size_t Characters(const std::string& Text) {
  size_t N = 0;
  for (unsigned char C : Text) N += (C & 0xC0) != 0x80;
  return N;
}

}  // namespace

constexpr char TourMark[] = ";TOUR|";

bool ParseAbodeOfferLine(const std::string& Bytes, TAbodeOfferLine& L) {
  std::vector<int32_t> V;
  const size_t Mark = Bytes.find(TourMark);
  L.TourId = 0;
  if (Mark != std::string::npos) {
    L.TourId = Digits(Bytes.substr(Mark + sizeof(TourMark) - 1));
    if (L.TourId <= 0) return false;
  }
  if (!KeyNumbers(Bytes.substr(0, Mark), "ABODE|", V) || V.size() < 8 || V.size() > 10 || V[5] < 1 || V[5] > 60) return false;
  L.HotelId = V[0], L.QuotaId = V[1], L.TimetableId = V[2], L.CategoryId = V[3];
  L.Begin = double(V[4]), L.Nights = V[5], L.Adults = V[6], L.Children = V[7];
  L.RoomPlacingId = V.size() > 8 ? V[8] : 0;
  L.BlockId = V.size() > 9 ? V[9] : 0;
  if (V.size() > 9 && L.BlockId == 0) return false;
  return true;
}

std::string AbodeOfferLineOfTour(const std::string& Bytes, int32_t TourId) {
  if (TourId <= 0 || Bytes.find(TourMark) != std::string::npos) return Bytes;
  return Bytes + TourMark + std::to_string(TourId);
}

std::string AbodeOfferLineBytes(const TpulXMLNode& Reservation) {
  const Variant B = ReadXMLBytes(Reservation, "Line", "", true);
  if (!VarIsByteArray(B)) return {};
  auto View = VarByteArrayBytes(B);
  return std::string(View.data(), View.size());
}

TAbodeStayRequest ReadAbodeStayRequest(const std::string& Text) {
  if (Text.size() > 1000000) throw Exception("Документ бронирования слишком велик");
  TpulXMLDocument Doc;
  try {
    Doc = LoadXMLDocumentFromText(Text, false);
  } catch (const std::exception&) {
    throw Exception(BadDocument);
  }
  TpulXMLNode Root = Doc.DocumentElement();
  if (Root.IsNull() || Root.LocalName() != "ReservationData") throw Exception(BadDocument);
  TAbodeStayRequest Out;
  Out.TourId = std::max(0, Digits(Root.GetAttribute("TourId")));
  TpulXMLNode List = FindXMLChild(Root, "ReservationList", Root.NamespaceURI());
  if (List.IsNull()) throw Exception(BadDocument);
  for (const TpulXMLNode& R : List.ChildElements()) {
    if (R.LocalName() != "Reservation") continue;
    if (Out.Rooms.size() >= 50) throw Exception("Слишком много номеров в одном бронировании");
    TAbodeStayRoom Room;
    try {
      Room.LineBytes = AbodeOfferLineBytes(R);
    } catch (const std::exception&) {
      throw Exception("Неверная строка бронирования");
    }
    if (!ParseAbodeOfferLine(Room.LineBytes, Room.Line)) throw Exception("Неверная строка бронирования");
    int32_t Places = 0;
    for (const TpulXMLNode& P : R.ChildElements()) {
      if (P.LocalName() != "Place") continue;
      if (++Places > 20) throw Exception("Слишком много мест в номере");
      const std::string Id = P.GetAttribute("TouristID");
      const int32_t Tourist = Id.size() > 1 && Id[0] == 't' ? Digits(Id.substr(1)) : -1;
      const int32_t Type = Digits(P.GetAttribute("TouristType"));
      if (Tourist > 0) Room.Tourists.emplace_back(Tourist, Type > 0 ? Type : 1);
    }
    Out.Rooms.push_back(std::move(Room));
  }
  return Out;
}

std::string StayServiceKeyBytes(const TStayServiceKey& K) {
  std::string Out = "S";
  for (int64_t V : {int64_t(K.ServiceId), int64_t(K.QuotaId), int64_t(K.CategoryId), static_cast<int64_t>(K.Begin),
                    int64_t(K.Nights)}) {
    Out += '|';
    Out += std::to_string(V);
  }
  return Out;
}

bool ParseStayServiceKey(const std::string& Bytes, TStayServiceKey& K) {
  std::vector<int32_t> V;
  if (!KeyNumbers(Bytes, "S|", V) || V.size() != 5 || V[4] < 1 || V[4] > 60) return false;
  K.ServiceId = V[0], K.QuotaId = V[1], K.CategoryId = V[2], K.Begin = double(V[3]), K.Nights = V[4];
  return true;
}

std::string TourServiceKeyBytes(const TTourServiceKey& K) {
  return "A|" + std::to_string(K.RuleId) + "|" + std::to_string(K.First) + "|" + std::to_string(K.Last);
}

bool ParseTourServiceKey(const std::string& Bytes, TTourServiceKey& K) {
  std::vector<int32_t> V;
  if (!KeyNumbers(Bytes, "A|", V) || V.size() != 3 || V[2] < V[1] || V[2] - V[1] > 366) return false;
  K.RuleId = V[0], K.First = V[1], K.Last = V[2];
  return true;
}

std::string TransferServiceKeyBytes(const TTransferServiceKey& K) {
  std::string Out = "T";
  for (int32_t V : {K.TransferId, K.PortId, K.Route, K.HotelId, K.Hour}) {
    Out += '|';
    Out += std::to_string(V);
  }
  return Out;
}

bool ParseTransferServiceKey(const std::string& Bytes, TTransferServiceKey& K) {
  std::vector<int32_t> V;
  if (!KeyNumbers(Bytes, "T|", V) || V.size() != 5) return false;
  K.TransferId = V[0], K.PortId = V[1], K.Route = V[2], K.HotelId = V[3], K.Hour = V[4];
  return true;
}

std::vector<TServiceReservation> ReadServiceReservations(const TpulXMLNode& ReservationList) {
  constexpr const char* BadLine = "Сервис бронирования: строка брони услуги заполнена неверно";
  std::vector<TServiceReservation> Out;
  if (ReservationList.IsNull()) return Out;
  TpulXMLNode Services = FindXMLChild(ReservationList, "ServiceReservationList", ReservationList.NamespaceURI());
  if (Services.IsNull()) return Out;
  for (const TpulXMLNode& R : Services.ChildElements()) {
    if (R.LocalName() != "ServiceReservation") continue;
    if (Out.size() >= 100) throw Exception("Слишком много услуг в одном бронировании");
    TServiceReservation S;
    S.Number = int32_t(Out.size()) + 1;
    try {
      S.LineBytes = AbodeOfferLineBytes(R);
      S.Amount = std::max(0, Digits(R.GetAttribute("Amount")));
      S.Begin = double(ReadXMLDateTime(R, "Begin", "", true, TDateTime(0)));
      S.End = double(ReadXMLDateTime(R, "End", "", true, TDateTime(0)));
    } catch (const std::exception&) {
      throw Exception(BadLine);
    }
    if (S.LineBytes.empty()) throw Exception(BadLine);
    if (TpulXMLNode Transfer = FindXMLChild(R, "Transfer", R.NamespaceURI()); !Transfer.IsNull()) {
      S.Transfer = true;
      try {
        S.Departure = double(ReadXMLDateTime(Transfer, "Begin", "", true, TDateTime(0)));
        S.TripNumber = Transfer.GetAttribute("TripNumber");
        S.ForConnect = Transfer.GetAttribute("ForConnect");
        S.NameBoard = Transfer.GetAttribute("NameBoard");
        if (TpulXMLNode Info = FindXMLChild(Transfer, "TripInfo", R.NamespaceURI()); !Info.IsNull())
          S.TripInfo = MLTextToReadable(ReadXMLMLText(Info, "TextTripInfo", R.NamespaceURI()));
      } catch (const std::exception&) {
        throw Exception(BadLine);
      }
      // No longer than the transfer order keeps them (in characters).
      if (Characters(S.TripNumber) > 20 || Characters(S.ForConnect) > 100 || Characters(S.NameBoard) > 100 ||
          Characters(S.TripInfo) > 200)
        throw Exception(BadLine);
    }
    TpulXMLNode Tourists = FindXMLChild(R, "TouristList", R.NamespaceURI());
    if (!Tourists.IsNull())
      for (const TpulXMLNode& T : Tourists.ChildElements()) {
        if (T.LocalName() != "Tourist") continue;
        if (S.Tourists.size() >= 200) throw Exception(BadLine);
        const std::string Id = T.GetAttribute("TouristID");
        const int32_t Tourist = Id.size() > 1 && Id[0] == 't' ? Digits(Id.substr(1)) : -1;
        if (Tourist <= 0) throw Exception(BadLine);
        S.Tourists.push_back(Tourist);
      }
    Out.push_back(std::move(S));
  }
  return Out;
}

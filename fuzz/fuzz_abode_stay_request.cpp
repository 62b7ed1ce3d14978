// What the stand-in reads of a hotel booking's document when it offers services with the stay and
// books them: the rooms with their offer lines and tourists, the tour, and the services ordered
// with their keys and tourists (a transfer with its trip, contact and name board). Damaged input is refused with the reader's own error; what it
// accepts holds no more rooms, places, services and tourists than it allows.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/AbodeStayRequest.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulXmlUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  try {
    const TAbodeStayRequest R = ReadAbodeStayRequest(Text);
    if (R.Rooms.size() > 50 || R.TourId < 0) std::abort();
    for (const TAbodeStayRoom& Room : R.Rooms)
      if (Room.Tourists.size() > 20 || Room.Line.Nights < 1 || Room.Line.Nights > 60) std::abort();
  } catch (const Exception&) {
  }
  try {
    const TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
    const TpulXMLNode Root = Doc.DocumentElement();
    if (!Root.IsNull()) {
      const auto Services = ReadServiceReservations(FindXMLChild(Root, "ReservationList", Root.NamespaceURI()));
      if (Services.size() > 100) std::abort();
      for (const TServiceReservation& S : Services)
        if (S.LineBytes.empty() || S.Tourists.size() > 200 || S.Amount < 0 || S.TripNumber.size() > 80 ||
            S.ForConnect.size() > 400 || S.NameBoard.size() > 400 || S.TripInfo.size() > 800 || (!S.Transfer && S.Departure != 0))
          std::abort();
    }
  } catch (const std::exception&) {
  }
  TAbodeOfferLine L;
  if (ParseAbodeOfferLine(Text, L) && (L.Nights < 1 || L.HotelId < 0)) std::abort();
  TStayServiceKey K;
  if (ParseStayServiceKey(Text, K)) {
    if (K.Nights < 1 || K.Nights > 60) std::abort();
    // A key read back from its own bytes is the same key.
    TStayServiceKey Again;
    if (!ParseStayServiceKey(StayServiceKeyBytes(K), Again) || Again.ServiceId != K.ServiceId || Again.Begin != K.Begin)
      std::abort();
  }
  TTransferServiceKey Transfer;
  if (ParseTransferServiceKey(Text, Transfer)) {
    TTransferServiceKey Again;
    if (!ParseTransferServiceKey(TransferServiceKeyBytes(Transfer), Again) || Again.Hour != Transfer.Hour ||
        Again.TransferId != Transfer.TransferId)
      std::abort();
  }
  TTourServiceKey T;
  if (ParseTourServiceKey(Text, T) && (T.Last < T.First || T.Last - T.First > 366)) std::abort();
  return 0;
}

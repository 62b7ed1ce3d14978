#include "availability/vkoReservationDocument.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

#include "runtime/pulBase64.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"

namespace {

void SetAttr(const TpulXMLNode& Element, const char* Name, const std::string& Value) {
  WriteXMLString(Element, Name, "", Value, true);
}

std::string Base64Text(const std::string& Bytes) {
  const auto Count = static_cast<int32_t>(Bytes.size());
  std::u16string Wide(static_cast<size_t>(Base64EncodedLength(Count)), u'\0');
  Base64Encode(Bytes.data(), Count, Wide.data());
  return std::string(Wide.begin(), Wide.end());  // the alphabet is ASCII
}

std::string FormatText(const char* Format, const std::string& Arg) {
  std::string S = Format;
  const auto At = S.find("%s");
  if (At != std::string::npos) S.replace(At, 2, Arg);
  return S;
}

void CopyChildrenAndAttributes(TpulXMLNode Target, const TpulXMLNode& SourceRoot) {
  if (SourceRoot.IsNull()) return;
  for (const TpulXMLNode& Child : SourceRoot.ChildNodes()) {
    if (Child.NodeType() == NODE_PROCESSING_INSTRUCTION) continue;
    Target.AppendChild(Child.CloneNode(true));
  }
  for (const TpulXMLNode& Attr : SourceRoot.Attributes()) Target.SetAttribute(Attr.NodeName(), Attr.NodeValue());
}

void CopyProfile(const TpulXMLNode& Tourist, const std::string& ProfileData) {
  TpulXMLDocument Profile = LoadXMLDocumentFromText(ProfileData, false);
  TpulXMLNode Holder = AddXMLChild(Tourist, "Profile", "");
  TpulXMLNode Target = AddXMLChild(Holder, "TouristProfile", "");
  CopyChildrenAndAttributes(Target, Profile.DocumentElement());
}

void RemoveElement(const TpulXMLNode& Node) {
  if (Node.IsNull()) return;
  ClearXMLChildNodes(Node);
  Node.ParentNode().RemoveChild(Node);
}

// The namespace is taken off in the tree itself: elements and attributes in it lose it, and its
// declarations (default or prefixed) are dropped once nothing refers to them.
void StripNamespace(xmlNodePtr Node, const char* Uri) {
  for (xmlNodePtr N = Node; N; N = N->next) {
    if (N->type != XML_ELEMENT_NODE) continue;
    if (N->ns && N->ns->href && std::strcmp(reinterpret_cast<const char*>(N->ns->href), Uri) == 0) N->ns = nullptr;
    for (xmlAttrPtr A = N->properties; A; A = A->next)
      if (A->ns && A->ns->href && std::strcmp(reinterpret_cast<const char*>(A->ns->href), Uri) == 0) A->ns = nullptr;
    StripNamespace(N->children, Uri);
  }
}

void DropDeclarations(xmlNodePtr Node, const char* Uri) {
  for (xmlNodePtr N = Node; N; N = N->next) {
    if (N->type != XML_ELEMENT_NODE) continue;
    xmlNsPtr* Link = &N->nsDef;
    while (*Link) {
      xmlNsPtr Ns = *Link;
      if (Ns->href && std::strcmp(reinterpret_cast<const char*>(Ns->href), Uri) == 0) {
        *Link = Ns->next;
        Ns->next = nullptr;
        xmlFreeNs(Ns);
      } else {
        Link = &Ns->next;
      }
    }
    DropDeclarations(N->children, Uri);
  }
}

TpulXMLNode FirstChildNamed(const TpulXMLNode& Parent, const char* Name) {
  if (Parent.IsNull()) return {};
  return FindXMLChild(Parent, Name, Parent.NamespaceURI());
}

}  // namespace

// ---- building -----------------------------------------------------------------------------------

void WriteReservationPromo(const TpulXMLNode& Element, const TvkoReservationPromo& Promo) {
  SetAttr(Element, "PromoCode", Promo.PromoCode);
  SetAttr(Element, "PromoMemberID", Promo.PromoMemberID);
  SetAttr(Element, "PromoVerificationCode", Promo.PromoVerificationCode);
}

void WriteReservationPlace(const TpulXMLNode& Reservation, const TvkoReservationPlace& P, int32_t CurrentTouristId,
                           bool& IncompletePlacing) {
  TpulXMLNode E = AddXMLChild(Reservation, "Place", "");
  const char* Kind = P.IsAdditional.IsNull() || P.IsAdditional.IsEmpty() ? "NO_PLACE"
                     : VarToBoolOrFalse(P.IsAdditional)                   ? "EXT"
                                                                          : "BASE";
  SetAttr(E, "PlaceKind", Kind);
  SetAttr(E, "TouristType", std::to_string(P.TouristTypeId));
  int32_t Tourist = CurrentTouristId;
  if (VarIsEmptyValue(P.TouristId))
    IncompletePlacing = true;
  else
    Tourist = VarToIntOrZero(P.TouristId);
  SetAttr(E, "TouristID", "t" + std::to_string(Tourist));
}

void AddReservationTourist(const TpulXMLNode& TouristList, const TvkoReservationTourist& T) {
  TpulXMLNode E = AddXMLChild(TouristList, "Tourist", "");
  SetAttr(E, "TouristID", "t" + std::to_string(T.Id));
  SetAttr(E, "Tourist", std::to_string(T.Id));
  if (!VarIsEmptyValue(T.PassportData)) SetAttr(E, "PassportData", VarToTextDef(T.PassportData, ""));
  if (!VarIsEmptyValue(T.BirthDate)) SetAttr(E, "BirthDate", XMLDateToText(VarToDateOrNoDate(T.BirthDate)));
  if (!VarIsEmptyValue(T.Phone)) SetAttr(E, "Phone", VarToTextDef(T.Phone, ""));
  if (!VarIsEmptyValue(T.EMail)) SetAttr(E, "EMail", VarToTextDef(T.EMail, ""));
  if (!VarIsEmptyValue(T.IsCustomer)) SetAttr(E, "IsCustomer", VarToBoolOrFalse(T.IsCustomer) ? "true" : "false");
  WriteXMLMLText(E, "FullName", "", T.FullName);
  if (!T.ProfileData.empty()) CopyProfile(E, T.ProfileData);
}

std::string RequestTouristListText(const std::vector<TvkoReservationTourist>& Tourists) {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("TouristList"));
  TpulXMLNode Root = Doc.DocumentElement();
  xmlDocPtr Raw = static_cast<xmlNodePtr>(Root.Handle())->doc;
  if (Raw && !Raw->encoding) Raw->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
  for (const TvkoReservationTourist& T : Tourists) {
    AddReservationTourist(Root, T);
    TpulXMLNode E = Root.LastChild();
    E.RemoveAttribute("TouristID");
    E.RemoveAttribute("Tourist");
  }
  return Root.XML();
}

TpulXMLDocument BuildReservationDocument(const TvkoReservationDocumentInput& In, bool& IncompletePlacing) {
  IncompletePlacing = false;
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("ReservationData"));
  TpulXMLNode Root = Doc.DocumentElement();
  // Texts stay UTF-8 in the serialisation (no character references), without a declaration.
  xmlDocPtr Raw = static_cast<xmlNodePtr>(Root.Handle())->doc;
  if (Raw && !Raw->encoding) Raw->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
  WriteReservationPromo(Root, In.Promo);
  SetAttr(Root, "SearchToken", In.SearchToken);
  if (!VarIsEmptyValue(In.TourId)) SetAttr(Root, "TourId", std::to_string(VarToIntOrZero(In.TourId)));
  if (!VarIsEmptyValue(In.TourPointId)) SetAttr(Root, "TourPointId", std::to_string(VarToIntOrZero(In.TourPointId)));
  TpulXMLNode List = AddXMLChild(Root, "ReservationList", "");
  int32_t Room = 0;
  for (const TvkoReservationChosenLine& Line : In.Lines) {
    TvkoReservationOfferInfo Offer;
    if (!In.FindOffer || !In.FindOffer(Line.OfferId, Offer)) continue;
    if (Offer.Confirm && In.Confirm &&
        !In.Confirm(FormatText("Заказ варианта размещения %s требует подтверждения. Продолжить?", Offer.RoomPlacingName)))
      return {};
    for (int32_t I = 0; I < Line.Quantity; ++I) {
      ++Room;
      TpulXMLNode R = AddXMLChild(List, "Reservation", "");
      WriteReservationPromo(R, In.Promo);
      SetAttr(R, "Line", Base64Text(Offer.ReservationLine));
      for (const TvkoReservationPlace& P : In.Placing)
        if (P.RoomId == Room) WriteReservationPlace(R, P, In.CurrentTouristId, IncompletePlacing);
    }
  }
  if (In.WriteServices) In.WriteServices(List);
  TpulXMLNode Tourists = AddXMLChild(Root, "TouristList", "");
  for (const TvkoReservationTourist& T : In.Tourists) AddReservationTourist(Tourists, T);
  return Doc;
}

std::string ReservationDocumentText(const TpulXMLDocument& Doc) {
  if (Doc.IsNull() || Doc.DocumentElement().IsNull()) return {};
  return Doc.DocumentElement().XML();
}

// ---- reading ------------------------------------------------------------------------------------

TpulXMLDocument ParseReservationText(const std::string& Text) {
  TpulXMLDocument Doc;
  try {
    Doc = LoadXMLDocumentFromText(Text, false);
  } catch (const std::exception&) {
    throw EvkoReservationDataError(ReservationDataBadText);
  }
  if (Doc.IsNull() || Doc.DocumentElement().IsNull()) throw EvkoReservationDataError(ReservationDataBadText);
  return Doc;
}

std::string StripReservationNamespace(const std::string& Text) {
  TpulXMLDocument Doc = ParseReservationText(Text);
  auto* Root = static_cast<xmlNodePtr>(Doc.DocumentElement().Handle());
  StripNamespace(Root, ReservationDataNamespace);
  DropDeclarations(Root, ReservationDataNamespace);
  return ReservationDocumentText(Doc);
}

int32_t GetReservationKind(const TpulXMLDocument& Doc) {
  TpulXMLNode List = FirstChildNamed(Doc.DocumentElement(), "ReservationList");
  if (List.IsNull()) return -1;
  for (const TpulXMLNode& Child : List.ChildNodes()) {
    if (!Child.IsElement()) continue;
    const std::string Name = Child.NodeName();
    if (Name == "Reservation") return 1;
    if (Name == "PackageReservation") return 3;
    if (Name == "Transportation") return 2;
  }
  return -1;
}

int32_t GetReservationKind(const std::string& Text) { return GetReservationKind(ParseReservationText(Text)); }

Variant TouristRefToId(const std::string& Ref) {
  std::string Rest = Ref;
  const auto At = Rest.find_first_of("tT");
  if (At != std::string::npos) Rest.erase(At, 1);
  if (Rest.empty() || Rest.size() > 11) return Variant::Null();
  size_t I = 0;
  if (Rest[0] == '-' || Rest[0] == '+') I = 1;
  if (I == Rest.size()) return Variant::Null();
  for (size_t J = I; J < Rest.size(); ++J)
    if (Rest[J] < '0' || Rest[J] > '9') return Variant::Null();
  const long long V = std::stoll(Rest);
  if (V < INT32_MIN || V > INT32_MAX) return Variant::Null();
  return Variant(static_cast<int32_t>(V));
}

bool HasDocumentTourists(const TpulXMLDocument& Doc) {
  TpulXMLNode Root = Doc.DocumentElement();
  TpulXMLNode List = FirstChildNamed(Root, "TouristList");
  if (List.IsNull()) return false;
  for (const TpulXMLNode& Child : List.ChildNodes())
    if (Child.IsElement() && Child.NodeName() == "Tourist") return true;
  RemoveElement(List);
  return false;
}

TpulXMLNode FindFirstHotelReservation(const TpulXMLDocument& Doc) {
  TpulXMLNode List = FirstChildNamed(Doc.DocumentElement(), "ReservationList");
  if (List.IsNull()) return {};
  TpulXMLNode R = FirstChildNamed(List, "Reservation");
  if (!R.IsNull()) return R;
  TpulXMLNode Package = FirstChildNamed(List, "PackageReservation");
  return FirstChildNamed(Package, "Abode");
}

void GenerateDocumentTourists(const TpulXMLDocument& Doc, const std::string& Answer) {
  if (Answer.empty()) return;
  TpulXMLDocument List = LoadXMLDocumentFromText(Answer, false);
  TpulXMLNode Hotel = FindFirstHotelReservation(Doc);
  if (!Hotel.IsNull())
    for (const TpulXMLNode& Child : Hotel.ChildElements()) RemoveElement(Child);
  TpulXMLNode Target = AddXMLChild(Doc.DocumentElement(), "TouristList", "");
  CopyChildrenAndAttributes(Target, List.DocumentElement());
}

std::vector<TvkoDocumentTourist> ReadDocumentTourists(const TpulXMLDocument& Doc,
                                                      const std::function<std::string(const std::string&)>& Ask,
                                                      bool& Generated) {
  Generated = false;
  if (!HasDocumentTourists(Doc)) {
    Generated = true;
    if (Ask) GenerateDocumentTourists(Doc, Ask(ReservationDocumentText(Doc)));
  }
  std::vector<TvkoDocumentTourist> Out;
  TpulXMLNode List = FirstChildNamed(Doc.DocumentElement(), "TouristList");
  if (List.IsNull()) return Out;
  int32_t Position = 0;
  for (const TpulXMLNode& E : List.ChildNodes()) {
    ++Position;
    if (!E.IsElement() || E.NodeName() != "Tourist") continue;
    TvkoDocumentTourist T;
    T.Id = Position;
    T.IsCustomer = ReadXMLBoolean(E, "IsCustomer", "", true, false);
    T.FullName = ReadXMLMLText(E, "FullName", "");
    const TDateTime NoDate = -700000;
    const TDateTime Birth = ReadXMLDate(E, "BirthDate", "", true, NoDate);
    T.BirthDate = Birth == NoDate ? Variant::Null() : Variant(Birth);
    T.PassportData = ReadXMLString(E, "PassportData", "", true);
    T.EMail = ReadXMLString(E, "EMail", "", true);
    T.Phone = ReadXMLString(E, "Phone", "", true);
    T.TouristIDREF = ReadXMLString(E, "TouristID", "", true);
    TpulXMLNode Profile = FindXMLChild(FindXMLChild(E, "Profile", ""), "TouristProfile", "");
    if (!Profile.IsNull()) T.ProfileData = Profile.XML();
    Out.push_back(std::move(T));
  }
  return Out;
}

void RemoveUnselectedOrders(const TpulXMLDocument& Doc, bool KeepHotel, bool KeepTransport, bool KeepTransfer) {
  TpulXMLNode List = FirstChildNamed(Doc.DocumentElement(), "ReservationList");
  if (List.IsNull()) return;
  if (!KeepHotel) RemoveElement(FirstChildNamed(List, "Reservation"));
  if (!KeepTransport) RemoveElement(FirstChildNamed(List, "Transportation"));
  TpulXMLNode Package = FirstChildNamed(List, "PackageReservation");
  if (Package.IsNull()) return;
  if (!KeepHotel) RemoveElement(FirstChildNamed(Package, "Abode"));
  if (!KeepTransport) RemoveElement(FirstChildNamed(Package, "Transportation"));
  if (!KeepTransfer) RemoveElement(FirstChildNamed(Package, "Transfer"));
}

void RemoveServiceReservations(const TpulXMLDocument& Doc, const std::vector<int32_t>& Numbers) {
  TpulXMLNode List = FirstChildNamed(FirstChildNamed(Doc.DocumentElement(), "ReservationList"), "ServiceReservationList");
  if (List.IsNull() || Numbers.empty()) return;
  int32_t Number = 0;
  for (const TpulXMLNode& E : List.ChildElements())
    if (E.LocalName() == "ServiceReservation" && std::find(Numbers.begin(), Numbers.end(), ++Number) != Numbers.end())
      RemoveElement(E);
  if (List.ChildElements().empty()) RemoveElement(List);
}

int32_t CountServiceReservations(const TpulXMLDocument& Doc) {
  TpulXMLNode List = FirstChildNamed(FirstChildNamed(Doc.DocumentElement(), "ReservationList"), "ServiceReservationList");
  int32_t N = 0;
  if (!List.IsNull())
    for (const TpulXMLNode& E : List.ChildElements()) N += E.LocalName() == "ServiceReservation" ? 1 : 0;
  return N;
}

void MergeServiceReservationLists(const TpulXMLDocument& Doc) {
  TpulXMLNode Reservations = FirstChildNamed(Doc.DocumentElement(), "ReservationList");
  if (Reservations.IsNull()) return;
  TpulXMLNode First;
  for (const TpulXMLNode& List : Reservations.ChildElements()) {
    if (List.LocalName() != "ServiceReservationList") continue;
    if (First.IsNull()) {
      First = List;
      continue;
    }
    for (const TpulXMLNode& E : List.ChildElements()) First.AppendChild(E.CloneNode(true));
    RemoveElement(List);
  }
}

bool PlaceTouristsInFirstReservation(const TpulXMLDocument& Doc, const std::vector<TvkoReservationPlace>* Placing,
                                     int32_t CurrentTouristId, bool& IncompletePlacing) {
  IncompletePlacing = false;
  TpulXMLNode Hotel = FindFirstHotelReservation(Doc);
  if (Hotel.IsNull()) return true;
  if (!Placing) return false;
  for (const TpulXMLNode& Child : Hotel.ChildElements()) RemoveElement(Child);
  for (const TvkoReservationPlace& P : *Placing)
    if (P.RoomId == 1) WriteReservationPlace(Hotel, P, CurrentTouristId, IncompletePlacing);
  return true;
}

void RewriteDocumentTourists(const TpulXMLDocument& Doc, const std::vector<TvkoReservationTourist>& Tourists) {
  TpulXMLNode Root = Doc.DocumentElement();
  RemoveElement(FirstChildNamed(Root, "TouristList"));
  TpulXMLNode List = AddXMLChild(Root, "TouristList", "");
  for (const TvkoReservationTourist& T : Tourists) AddReservationTourist(List, T);
}

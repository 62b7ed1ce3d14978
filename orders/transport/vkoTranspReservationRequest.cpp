/*
 * Builds the XML document of a transport reservation from a request structure. The root takes the
 * promo, search and tour attributes, the Transportation element carries the line bytes as Base64
 * text, and the tourist list holds the selected tourists first and the remaining ones after them.
 * AddTranspReservationTourist writes one tourist and hands a stored profile to CopyProfile, which
 * grafts its content under the new element.
 */
#include "orders/transport/vkoTranspReservationRequest.h"

#include "runtime/pulBase64.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulUnicode.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"

#include <algorithm>

namespace {

std::string Base64Text(const std::string& Bytes) {
  const auto Count = static_cast<int32_t>(Bytes.size());
  // The encoder writes straight into this buffer, so it must be sized from the same byte count
  // before the call.
  std::u16string Wide(static_cast<size_t>(Base64EncodedLength(Count)), u'\0');
  Base64Encode(Bytes.data(), Count, Wide.data());
  std::string Out;
  Out.reserve(Wide.size());
  for (char16_t C : Wide) Out.push_back(static_cast<char>(C));  // the alphabet is ASCII
  return Out;
}

void SetAttr(const TpulXMLNode& Element, const char* Name, const std::string& Value) {
  // Found by name or created, so each name occurs once per element.
  WriteXMLString(Element, Name, "", Value, true);
}

std::string DateText(const Variant& Date) {
  return XMLDateToText(VarToDateOrNoDate(Date));
}

void CopyProfile(const TpulXMLNode& Tourist, const std::string& ProfileData) {
  TpulXMLDocument Profile = LoadXMLDocumentFromText(ProfileData, false);
  TpulXMLNode Root = Profile.DocumentElement();
  TpulXMLNode Holder = AddXMLChild(Tourist, "Profile", "");
  TpulXMLNode Target = AddXMLChild(Holder, "TouristProfile", "");
  // The two wrapper elements are already in place here, so a profile without a root element still
  // leaves an empty TouristProfile.
  if (Root.IsNull()) return;
  for (const TpulXMLNode& Child : Root.ChildNodes()) {
    if (Child.NodeType() == NODE_PROCESSING_INSTRUCTION) continue;
    // A deep clone takes the whole subtree and leaves the parsed profile intact while its children
    // are being walked. The old root's name is dropped; its children and attributes move under
    // TouristProfile.
    Target.AppendChild(Child.CloneNode(true));
  }
  for (const TpulXMLNode& Attr : Root.Attributes()) Target.SetAttribute(Attr.NodeName(), Attr.NodeValue());
}

}  // namespace

void AddTranspReservationTourist(const TpulXMLNode& TouristList, const TvkoTranspRequestTourist& T) {
  TpulXMLNode E = AddXMLChild(TouristList, "Tourist", "");
  // The same id is written in two forms: tourist 7 gets TouristID "t7" and Tourist "7".
  SetAttr(E, "TouristID", "t" + std::to_string(T.Id));
  SetAttr(E, "Tourist", std::to_string(T.Id));
  if (!VarIsEmptyValue(T.PassportData)) SetAttr(E, "PassportData", VarToTextDef(T.PassportData, ""));
  if (!VarIsEmptyValue(T.BirthDate)) SetAttr(E, "BirthDate", DateText(T.BirthDate));
  if (!VarIsEmptyValue(T.Phone)) SetAttr(E, "Phone", VarToTextDef(T.Phone, ""));
  if (!VarIsEmptyValue(T.EMail)) SetAttr(E, "EMail", VarToTextDef(T.EMail, ""));
  // Three states stay distinct: no value leaves the attribute out, while a known false is written
  // as "false".
  if (!VarIsEmptyValue(T.IsCustomer)) SetAttr(E, "IsCustomer", VarToBoolOrFalse(T.IsCustomer) ? "true" : "false");
  WriteXMLMLText(E, "FullName", "", T.FullName);
  if (!T.ProfileData.empty()) CopyProfile(E, T.ProfileData);
}

TpulXMLDocument BuildTranspReservationDocument(const TvkoTranspReservationRequest& R) {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  TpulXMLNode Root = Doc.CreateElement("ReservationData");
  Doc.SetDocumentElement(Root);
  Root = Doc.DocumentElement();
  SetAttr(Root, "PromoCode", R.PromoCode);
  SetAttr(Root, "SearchToken", R.SearchToken);
  SetAttr(Root, "PromoMemberID", R.PromoMemberID);
  SetAttr(Root, "PromoVerificationCode", R.PromoVerificationCode);
  if (!VarIsEmptyValue(R.TourId)) SetAttr(Root, "TourId", std::to_string(VarToIntOrZero(R.TourId)));
  if (!VarIsEmptyValue(R.TourPointId)) SetAttr(Root, "TourPointId", std::to_string(VarToIntOrZero(R.TourPointId)));
  TpulXMLNode List = AddXMLChild(Root, "ReservationList", "");
  TpulXMLNode Transportation = AddXMLChild(List, "Transportation", "");
  // The line is raw binary and may hold zero bytes, which XML text cannot carry, hence the Base64
  // form.
  SetAttr(Transportation, "Line", Base64Text(R.Line));
  TpulXMLNode Tourists = AddXMLChild(Root, "TouristList", "");
  std::vector<int32_t> Written;
  for (int32_t Id : R.SelectedTouristIds) {
    auto It = std::find_if(R.Tourists.begin(), R.Tourists.end(), [Id](const auto& T) { return T.Id == Id; });
    // Unknown and repeated ids are skipped. With tourists 1, 2, 3 and the selection 3, 9, 3, 1,
    // this loop writes 3 and 1, and the next loop adds 2.
    if (It == R.Tourists.end() || std::find(Written.begin(), Written.end(), Id) != Written.end()) continue;
    AddTranspReservationTourist(Tourists, *It);
    Written.push_back(Id);
  }
  for (const auto& T : R.Tourists)
    if (std::find(Written.begin(), Written.end(), T.Id) == Written.end()) AddTranspReservationTourist(Tourists, T);
  return Doc;
}


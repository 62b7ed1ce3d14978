/*
 * Describes read-only requests for shared reference data as compile-time tables: the parameters a
 * request takes, the columns of its rows and the source it names. Field arrays are wrapped in a
 * TprotDataSet, a nested set hangs on a parent field by its address, and a TprotProvider joins the
 * finished set to parameters, a provider name and a source name. AllProviders gathers the provider
 * addresses and Providers() hands them out as a span. Nothing here runs a request or holds
 * changing state. Declaration order matters, because a nested set must exist before the parent
 * that points to it.
 */
#include "protocol/protVkcCommon.h"

#include "protocol/protHotelContract.h"

namespace protVkcCommon {
namespace {

using F = TprotFieldType;

// A row is positional: name, type, then where needed a width, flags and the address of a nested
// set. A row that needs a later place fills the earlier ones with 0, so {Id, Integer, 0, ffKey}
// has no width but is flagged as key, while {Lang, String, 3} has width 3 and stops there. These
// rows travel inside a currency row; CurrencyId names the owning currency, and Lang allows several
// rows for one currency.
constexpr TprotField vkc_Currency_LookupFields_vkc_CurrInWords[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::CurrencyId, F::Integer},
    {Field::Lang, F::String, 3},
    {Field::CoinGender, F::Integer},
    {Field::Coin_1, F::String, 30},
    {Field::Coin_2_4, F::String, 30},
    {Field::Coin_5_9, F::String, 30},
    {Field::SmallcoinGender, F::Integer},
    {Field::Smallcoin_1, F::String, 30},
    {Field::Smallcoin_2_4, F::String, 30},
    {Field::Smallcoin_5_9, F::String, 30},
};
// The wrapper is a namespace-scope constexpr object, so it has static storage duration and its
// address is a constant expression. That is what lets the parent array below take the address and
// still be constexpr. A set built inside a function as an ordinary local could not be used this
// way.
constexpr TprotDataSet vkc_Currency_LookupFields_vkc_CurrInWordsSet{vkc_Currency_LookupFields_vkc_CurrInWords};
// The last row shows the nested form: type DataSet, width 0, flags 0, then the address of the
// inner set. Leaving out one of the two zeros would shift the address into the wrong place.
// DigitsAfterDecimal and DisplayDigitsAfterDecimal are separate integers and may differ in one
// row, so code that needs one must not take the other for it.
constexpr TprotField vkc_Currency_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 10},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::ISOCode, F::String, 3},
    {Field::DigitsAfterDecimal, F::Integer},
    {Field::DisplayDigitsAfterDecimal, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_CurrInWords, F::DataSet, 0, 0, &vkc_Currency_LookupFields_vkc_CurrInWordsSet},
};
// This outer set is what the provider vkc_Currency_Lookup receives. The inner set has no provider
// or parameters of its own and is reached through the vkc_CurrInWords field. The other nested sets
// below are wired in the same way.
constexpr TprotDataSet vkc_Currency_LookupFieldsSet{vkc_Currency_LookupFields};
// Key, short name, multilingual name, Inactive and ExternalOwned form a shape that comes back in
// many sets below. The arrays are still separate, so a width or column can be changed for one
// request without touching the rest. The widths do differ: ShortName is 20 here, 21 for hotel
// types and 10 for legal forms.
constexpr TprotField vkc_CurrRateType_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_CurrRateType_LookupFieldsSet{vkc_CurrRateType_LookupFields};
// A link row with a key of its own: the pair of OrgId and JuridicalPersonId is not flagged as key.
// The declaration therefore does not rule out a repeated pair, nor two rows of one organisation
// with IsDefault set, nor none. Code that looks for the default has to decide what to do in those
// cases.
constexpr TprotField vkc_Org_LookupExFields_vkc_OrgJuridicalPerson[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::OrgId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
    {Field::IsDefault, F::Boolean},
};
constexpr TprotDataSet vkc_Org_LookupExFields_vkc_OrgJuridicalPersonSet{vkc_Org_LookupExFields_vkc_OrgJuridicalPerson};
// ParentId and RootOrgId are carried side by side, so a reader has the root at hand without
// climbing from parent to parent. The ids of town, currency, price list and the like are plain
// integers: the declaration names no target set for them, and the reader has to do the matching.
// ShortName is 23 wide, three more than the width used by many other sets.
constexpr TprotField vkc_Org_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ParentId, F::Integer},
    {Field::RootOrgId, F::Integer},
    {Field::ShortName, F::String, 23},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::OrgType, F::Integer},
    {Field::TownId, F::Integer},
    {Field::ExchangeRuleId, F::Integer},
    {Field::DefaultCurrencyId, F::Integer},
    {Field::DefaultPricelistId, F::Integer},
    {Field::SalesChannelId, F::Integer},
    {Field::ReportDeliveryURL, F::String, 250},
    {Field::AllowSupplierContract, F::Boolean},
    {Field::AllowCustomerContract, F::Boolean},
    {Field::AllowService, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::PersonWorkRuleId, F::Integer},
    {Field::vkc_OrgJuridicalPerson, F::DataSet, 0, 0, &vkc_Org_LookupExFields_vkc_OrgJuridicalPersonSet},
};
constexpr TprotDataSet vkc_Org_LookupExFieldsSet{vkc_Org_LookupExFields};
// Fired is declared Integer while Inactive is Boolean, so the two must be read by their own types
// and not through one shared helper for flags. There is no ExternalOwned column. UserGUID has
// width 38, which holds a GUID written with braces: 32 hex digits, 4 hyphens and 2 braces.
constexpr TprotField vkc_Employee_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::OrgId, F::Integer},
    {Field::PositionId, F::Integer},
    {Field::UserGUID, F::String, 38},
    {Field::Phone, F::String, 30},
    {Field::EMail, F::String, 60},
    {Field::Fired, F::Integer},
    {Field::Inactive, F::Boolean},
};
constexpr TprotDataSet vkc_Employee_LookupExFieldsSet{vkc_Employee_LookupExFields};
// The two images are Blob columns and carry no width. This set has neither Inactive nor
// ExternalOwned, unlike the plain reference sets around it, so generic code that filters lookup
// rows by Inactive has to allow for the column being absent.
constexpr TprotField vkc_Icon_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::SmallIcon, F::Blob},
    {Field::LargeIcon, F::Blob},
};
constexpr TprotDataSet vkc_Icon_LookupFieldsSet{vkc_Icon_LookupFields};
// Groups form a tree through ParentId, which refers to a row of the same kind. The rows come flat,
// and nothing in the declaration says that a parent arrives before its children, so a tree should
// be built after the rows have been read. The hotel groups further down have the same columns, but
// their ShortName is 20 wide, not 23.
constexpr TprotField vkc_GroupPartner_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ParentId, F::Integer},
    {Field::ShortName, F::String, 23},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Internal, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_GroupPartner_LookupExFieldsSet{vkc_GroupPartner_LookupExFields};
// The key here is Integer, as is the TypeId column of the partner rows below. If the type of one
// were changed, the other would have to follow or the match between them would fail.
constexpr TprotField vkc_PartnerType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PartnerType_LookupExFieldsSet{vkc_PartnerType_LookupExFields};
constexpr TprotField vkc_HotelCategory_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_HotelCategory_LookupExFieldsSet{vkc_HotelCategory_LookupExFields};
// ShortName is 21 wide here and 20 in the category set just above. A name that uses the full 21
// characters would not fit storage sized from the category set, so take the width from the field
// itself.
constexpr TprotField vkc_HotelType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 21},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_HotelType_LookupExFieldsSet{vkc_HotelType_LookupExFields};
// The key is calcid, a Largeint, and not Id. Id is an ordinary Integer column here, so nothing
// promises that it is unique within the set, and a row should be located by calcid. The tree runs
// through calcparentid, which has the same Largeint type as calcid; following it with Id values
// would compare different things. Storing calcid in a 32-bit variable could cut it.
constexpr TprotField vkc_Geography_LookupExFields[] = {
    {Field::calcid, F::Largeint, 0, ffKey},
    {Field::calcparentid, F::Largeint},
    {Field::Id, F::Integer},
    {Field::level, F::Integer},
    {Field::ShortName, F::String, 24},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::ISOCode, F::String, 3},
    {Field::TimeZone, F::String, 38},
    {Field::ParentTimeZone, F::String, 38},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Geography_LookupExFieldsSet{vkc_Geography_LookupExFields};
// Joins partners to groups, one row for a membership. A partner in groups 3 and 5 has two rows
// with the same PartnerId, the GroupIds 3 and 5, and two different Ids. Since the key is the Id of
// the link, a search by PartnerId has to expect several rows.
constexpr TprotField vkc_Partner_LookupExFields_vkc_PartnerGroup[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::GroupId, F::Integer},
};
constexpr TprotDataSet vkc_Partner_LookupExFields_vkc_PartnerGroupSet{vkc_Partner_LookupExFields_vkc_PartnerGroup};
// Same link form as the organisation's list of juridical persons, but with no IsDefault column.
// Where a partner has several rows, nothing in them marks a preferred one, so code must not treat
// the first as the default.
constexpr TprotField vkc_Partner_LookupExFields_vkc_PartnerJuridicalPerson[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
};
constexpr TprotDataSet vkc_Partner_LookupExFields_vkc_PartnerJuridicalPersonSet{vkc_Partner_LookupExFields_vkc_PartnerJuridicalPerson};
// Name is plain text declared at 150 and Name_MultiLanguage is a multilingual text declared at
// 100. They are two columns with their own limits, and one should not be copied into the other
// unchecked. IsServiceProvider and IsServiceConsumer are independent flags: a partner may have
// both, one or neither, so testing one says nothing about the other.
constexpr TprotField vkc_Partner_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name, F::String, 150},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::TypeId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::CID, F::String, 20},
    {Field::Phone, F::String, 30},
    {Field::EMail, F::String, 60},
    {Field::WebSite, F::String, 100},
    {Field::IsServiceProvider, F::Boolean},
    {Field::IsServiceConsumer, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_PartnerGroup, F::DataSet, 0, 0, &vkc_Partner_LookupExFields_vkc_PartnerGroupSet},
    {Field::vkc_PartnerJuridicalPerson, F::DataSet, 0, 0, &vkc_Partner_LookupExFields_vkc_PartnerJuridicalPersonSet},
};
constexpr TprotDataSet vkc_Partner_LookupExFieldsSet{vkc_Partner_LookupExFields};
// The Alt request repeats the columns of vkc_Partner_LookupEx, nested lists included, in arrays of
// its own. Nothing keeps the two in step: a column added to one does not appear in the other. A
// change meant for partner rows in general has to be made in both places.
constexpr TprotField vkc_Partner_LookupExAltFields_vkc_PartnerGroup[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::GroupId, F::Integer},
};
constexpr TprotDataSet vkc_Partner_LookupExAltFields_vkc_PartnerGroupSet{vkc_Partner_LookupExAltFields_vkc_PartnerGroup};
constexpr TprotField vkc_Partner_LookupExAltFields_vkc_PartnerJuridicalPerson[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PartnerId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
};
constexpr TprotDataSet vkc_Partner_LookupExAltFields_vkc_PartnerJuridicalPersonSet{vkc_Partner_LookupExAltFields_vkc_PartnerJuridicalPerson};
// The two DataSet rows point to the Alt versions of the nested sets. If rows are copied here from
// the other partner array, the addresses have to be changed as well. A leftover address would
// still compile, but later edits to the Alt nested arrays would then have no effect on this
// request.
constexpr TprotField vkc_Partner_LookupExAltFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name, F::String, 150},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::TypeId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::CID, F::String, 20},
    {Field::Phone, F::String, 30},
    {Field::EMail, F::String, 60},
    {Field::WebSite, F::String, 100},
    {Field::IsServiceProvider, F::Boolean},
    {Field::IsServiceConsumer, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_PartnerGroup, F::DataSet, 0, 0, &vkc_Partner_LookupExAltFields_vkc_PartnerGroupSet},
    {Field::vkc_PartnerJuridicalPerson, F::DataSet, 0, 0, &vkc_Partner_LookupExAltFields_vkc_PartnerJuridicalPersonSet},
};
constexpr TprotDataSet vkc_Partner_LookupExAltFieldsSet{vkc_Partner_LookupExAltFields};
// Internal, Inactive and ExternalOwned are three separate flags, and a group can carry them in any
// combination. IconId is an integer that can be matched with the key of the icon set, whose rows
// hold the images; the group row itself carries no picture data.
constexpr TprotField vkc_GroupHotel_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ParentId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Internal, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_GroupHotel_LookupExFieldsSet{vkc_GroupHotel_LookupExFields};
// Name comes last, after the flags, where other sets with both names place it next to ShortName.
// Its width of 100 equals that of the multilingual name, but it is a String and is read as one
// plain text. Code that walks the fields by index would notice a move, so leave the order as it
// is.
constexpr TprotField vkc_RoomType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    // The plain name the order texts show beside the room category.
    {Field::Name, F::String, 100},
};
constexpr TprotDataSet vkc_RoomType_LookupExFieldsSet{vkc_RoomType_LookupExFields};
// Holds the link between a hotel and its juridical persons. The declaration comes before the hotel
// array because that array takes the address of the set built from it; placed below, the name
// would be unknown at that point and the file would not compile.
constexpr TprotField vkc_Hotel_LookupExFields_vkc_HotelJuridicalPerson[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},
    {Field::JuridicalPersonId, F::Integer},
};
constexpr TprotDataSet vkc_Hotel_LookupExFields_vkc_HotelJuridicalPersonSet{vkc_Hotel_LookupExFields_vkc_HotelJuridicalPerson};
// A hotel can belong to several groups through these rows. The hotel row also has a GroupId column
// of its own, and nothing here states that this single value is among the listed ones.
constexpr TprotField vkc_Hotel_LookupExFields_vkc_HotelGroup[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},
    {Field::GroupId, F::Integer},
};
constexpr TprotDataSet vkc_Hotel_LookupExFields_vkc_HotelGroupSet{vkc_Hotel_LookupExFields_vkc_HotelGroup};
// GroupId gives one group and vkc_HotelGroup a list of them, so a test for membership that looks
// at one place may miss a group found in the other. EventSetId and CalendarId also appear in the
// trip, transfer, service set and once-only supplier card rows; a change to their type would have
// to be carried through those arrays too.
constexpr TprotField vkc_Hotel_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::TownId, F::Integer},
    {Field::TypeId, F::Integer},
    {Field::CategoryId, F::Integer},
    {Field::HotelStatusId, F::Integer},
    {Field::GroupId, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::WebLink, F::String, 150},
    {Field::CID, F::String, 20},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::EventSetId, F::Integer},
    {Field::CalendarId, F::Integer},
    {Field::vkc_HotelJuridicalPerson, F::DataSet, 0, 0, &vkc_Hotel_LookupExFields_vkc_HotelJuridicalPersonSet},
    {Field::vkc_HotelGroup, F::DataSet, 0, 0, &vkc_Hotel_LookupExFields_vkc_HotelGroupSet},
};
constexpr TprotDataSet vkc_Hotel_LookupExFieldsSet{vkc_Hotel_LookupExFields};
// A request with the bare five columns: what an access rule permits is not part of these rows. A
// caller gets enough to show and choose a rule, not enough to evaluate it.
constexpr TprotField vkc_AccessRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_AccessRule_LookupExFieldsSet{vkc_AccessRule_LookupExFields};
// Transports, transport classes, ports, trips and tour points have a TransportTypeId column,
// declared Integer like the key here. Those rows hold the number without the name, so showing a
// type by name needs this set as well.
constexpr TprotField vkc_TransportType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_TransportType_LookupExFieldsSet{vkc_TransportType_LookupExFields};
// A transport is tied to its type by number alone. Filtering transports by type means comparing
// TransportTypeId, since the rows are not nested under the type and may come in any order as far
// as the declaration goes.
constexpr TprotField vkc_Transport_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransportTypeId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Transport_LookupExFieldsSet{vkc_Transport_LookupExFields};
// Has the same columns as the transport set, but uses Field::Name_MultiLanguage where that one
// uses Field::Name_multilanguage. To the compiler these are two different identifiers, and both
// are in use throughout the tables. When a row is copied from one set to another, check which of
// them the target set uses.
constexpr TprotField vkc_TransportClass_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransportTypeId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_TransportClass_LookupExFieldsSet{vkc_TransportClass_LookupExFields};
// A terminal has an Inactive flag of its own, apart from the flag of its port. An active port may
// therefore hold an inactive terminal, and filtering ports alone does not filter terminals.
// ShortName is limited to 10 here, against 13 for the port.
constexpr TprotField vkc_Port_LookupExFields_vkc_Terminal[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::PortId, F::Integer},
    {Field::ShortName, F::String, 10},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
};
constexpr TprotDataSet vkc_Port_LookupExFields_vkc_TerminalSet{vkc_Port_LookupExFields_vkc_Terminal};
// Terminals come inside the port row, so a single port request brings both. TownId and
// TransportTypeId are on the port alone: a reader working on a terminal has to go back to the port
// through PortId to learn them.
constexpr TprotField vkc_Port_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 13},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::TransportTypeId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_Terminal, F::DataSet, 0, 0, &vkc_Port_LookupExFields_vkc_TerminalSet},
};
constexpr TprotDataSet vkc_Port_LookupExFieldsSet{vkc_Port_LookupExFields};
// Both ends of a trip are given twice, as port and as town, so the towns can be read without
// looking up the ports. Nothing in the declaration forces the pairs to agree. BackTripId holds the
// number of another trip; code that follows it should not assume that the other trip points back.
// Number is a String of width 10, so values such as 0015 keep their leading zeros.
constexpr TprotField vkc_Trip_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::Number, F::String, 10},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::CarrierId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::TransportId, F::Integer},
    {Field::DeparturePortId, F::Integer},
    {Field::ArrivalPortId, F::Integer},
    {Field::DepartureTownId, F::Integer},
    {Field::ArrivalTownId, F::Integer},
    {Field::BackTripId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::EventSetId, F::Integer},
    {Field::CalendarId, F::Integer},
};
constexpr TprotDataSet vkc_Trip_LookupExFieldsSet{vkc_Trip_LookupExFields};
// Unlike a trip, a transfer has towns for its two ends but no ports. SupplierId and
// TransferClassId are bare integers to be matched with the partner and transfer class rows by the
// reader.
constexpr TprotField vkc_Transfer_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::SupplierId, F::Integer},
    {Field::TransferClassId, F::Integer},
    {Field::Individual, F::Boolean},
    {Field::DepartureTownId, F::Integer},
    {Field::ArrivalTownId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::EventSetId, F::Integer},
    {Field::CalendarId, F::Integer},
};
constexpr TprotDataSet vkc_Transfer_LookupExFieldsSet{vkc_Transfer_LookupExFields};
// VoucherNumberPrefix is 5 wide here, while the nested service rows of a service set declare a
// column of the same name at width 20. A prefix taken from those rows may be too long for storage
// sized from this field.
constexpr TprotField vkc_ServiceType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::VoucherNumberPrefix, F::String, 5},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_ServiceType_LookupExFieldsSet{vkc_ServiceType_LookupExFields};
// Direction rows carry no dates, towns or parent. Tours and tour points refer to a direction
// through an Integer DirectionId, so the key type here and the type of that column have to stay
// alike.
constexpr TprotField vkc_Direction_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Direction_LookupExFieldsSet{vkc_Direction_LookupExFields};
// One season can have several periods, and so there can be gaps between them. With periods from 1
// to 10 May and from 20 to 30 May, the date 15 May lies in neither, even when the season itself
// runs from 1 to 30 May.
constexpr TprotField vkc_Season_LookupExFields_vkc_SeasonPeriod[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::SeasonId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
};
constexpr TprotDataSet vkc_Season_LookupExFields_vkc_SeasonPeriodSet{vkc_Season_LookupExFields_vkc_SeasonPeriod};
// The season has a BeginDate and EndDate besides those of its periods, and the declaration does
// not tie the outer dates to the inner ones. The columns are DateTime, so a time of day can
// matter: 30 May at 14:00 is later than an EndDate of 30 May at 00:00, and a plain comparison
// would leave that moment out.
constexpr TprotField vkc_Season_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_SeasonPeriod, F::DataSet, 0, 0, &vkc_Season_LookupExFields_vkc_SeasonPeriodSet},
};
constexpr TprotDataSet vkc_Season_LookupExFieldsSet{vkc_Season_LookupExFields};
// A row names one date and says through IsWorkingDay which way it goes. The presence of a date in
// this list therefore does not by itself make it a day off; the flag has to be read. It is an
// Integer and not a Boolean, so use the integer accessor.
constexpr TprotField vkc_Calendar_LookupFields_vkc_RestDay[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::CalendarId, F::Integer},
    {Field::RestDate, F::DateTime},
    {Field::IsWorkingDay, F::Integer},
};
constexpr TprotDataSet vkc_Calendar_LookupFields_vkc_RestDaySet{vkc_Calendar_LookupFields_vkc_RestDay};
// The general week rule is the single Integer WeekEnd, and the dated rows are nested below it.
// Deciding about one date takes both: look for a row with that date first, since a week rule alone
// cannot express a single shifted day.
constexpr TprotField vkc_Calendar_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::WeekEnd, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_RestDay, F::DataSet, 0, 0, &vkc_Calendar_LookupFields_vkc_RestDaySet},
};
constexpr TprotDataSet vkc_Calendar_LookupFieldsSet{vkc_Calendar_LookupFields};
// AgeFrom and AgeTo are whole numbers, and the rows state no rule against overlapping ranges. With
// one type from 2 to 12 and another from 12 to 18, age 12 could match both, so code that picks a
// type by age needs a clear order of choice.
constexpr TprotField vkc_TouristType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::AgeFrom, F::Integer},
    {Field::AgeTo, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_TouristType_LookupExFieldsSet{vkc_TouristType_LookupExFields};
// Counts people by type instead of having a row for each person. Two tourists of one type in base
// places and one of another type in an additional place make two rows: Quantity 2 with
// IsAdditional false, and Quantity 1 with IsAdditional true. Adding up the rows without looking at
// Quantity would give 2 in place of 3.
constexpr TprotField vkc_RoomPlacing_LookupExFields_vkc_RoomTouristPlacing[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::RoomPlacingId, F::Integer},
    {Field::TouristTypeId, F::Integer},
    {Field::IsAdditional, F::Boolean},
    {Field::Quantity, F::Integer},
};
constexpr TprotDataSet vkc_RoomPlacing_LookupExFields_vkc_RoomTouristPlacingSet{vkc_RoomPlacing_LookupExFields_vkc_RoomTouristPlacing};
// BaseSeatQuantity and ExtSeatQuantity stand beside the nested rows, which carry quantities too.
// The declaration does not link the two, so a change to one of them does not update the other, and
// a reader should choose one as its source.
constexpr TprotField vkc_RoomPlacing_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::BaseSeatQuantity, F::Integer},
    {Field::ExtSeatQuantity, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_RoomTouristPlacing, F::DataSet, 0, 0, &vkc_RoomPlacing_LookupExFields_vkc_RoomTouristPlacingSet},
};
constexpr TprotDataSet vkc_RoomPlacing_LookupExFieldsSet{vkc_RoomPlacing_LookupExFields};
// The last three names are written as string literals instead of Field constants. The compiler
// checks a constant but not the text of a literal, so a spelling slip in one of these would build
// and show up only when the column is looked up. The same three columns appear in the service set
// rows, and a rename has to cover both.
constexpr TprotField vkc_TripSet_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {"TouristAgeMethod", F::Integer},
    {"InitialAge", F::Integer},
    {"NoSeatAge", F::Integer},
};
constexpr TprotDataSet vkc_TripSet_LookupExFieldsSet{vkc_TripSet_LookupExFields};
// HotelId ties the packet to a hotel, yet packets are a request of their own and are not nested in
// the hotel row. A reader who wants the packets of one hotel has to select by HotelId. Name is
// plain text and Name_MultiLanguage the multilingual one, both declared at 100.
constexpr TprotField vkc_AbodePacket_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name, F::String, 100},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_AbodePacket_LookupExFieldsSet{vkc_AbodePacket_LookupExFields};
// Events come as a flat list with EventSetId as the link; the event set below does not nest them.
// Code that needs the events of a set has to group these rows itself. The description is limited
// to 100 like the name, much shorter than the 255 given to the plain room category description.
constexpr TprotField vkc_Event_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::EventSetId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Description_multilanguage, F::MLText, 100},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Event_LookupExFieldsSet{vkc_Event_LookupExFields};
// Gives the name and state of the set without its events, dates or count. Hotels, trips and others
// refer to a set by EventSetId, so going from one of them to actual dates takes the event rows,
// selected by that same number.
constexpr TprotField vkc_EventSet_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_EventSet_LookupExFieldsSet{vkc_EventSet_LookupExFields};
// The texts of a room category are plain strings: there is no multilingual name here, unlike in
// the room type that RoomTypeId refers to. Code that asks for a translated name has to fall back
// on Name. The seat counts repeat the column names of the room placing set, but belong to the
// category, so take care which row they are read from.
constexpr TprotField vkc_HotelRoomCategory_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},
    {Field::RoomTypeId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name, F::String, 100},
    {Field::Description, F::String, 255},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::BaseSeatQuantity, F::Integer},
    {Field::ExtSeatQuantity, F::Integer},
};
constexpr TprotDataSet vkc_HotelRoomCategory_LookupExFieldsSet{vkc_HotelRoomCategory_LookupExFields};
// The transfer rows hold TransferClassId as an Integer and nothing else about the class. The name
// and the Inactive state have to come from this set; an inactive class may still be named by a
// transfer, as the two flags are independent.
constexpr TprotField vkc_TransferClass_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_TransferClass_LookupExFieldsSet{vkc_TransferClass_LookupExFields};
// Lists the ports of a zone, one row for each link. The same PortId may occur under different
// zones, so a search for the zone of a port can find more than one.
constexpr TprotField vkc_TransferZone_LookupExFields_vkc_TransferZonePort[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferZoneId, F::Integer},
    {Field::PortId, F::Integer},
};
constexpr TprotDataSet vkc_TransferZone_LookupExFields_vkc_TransferZonePortSet{vkc_TransferZone_LookupExFields_vkc_TransferZonePort};
// The hotel side of a zone, kept apart from the ports because the two lists have nothing to do
// with each other row by row. It has the same form, with HotelId in the place of PortId.
constexpr TprotField vkc_TransferZone_LookupExFields_vkc_TransferZoneHotel[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TransferZoneId, F::Integer},
    {Field::HotelId, F::Integer},
};
constexpr TprotDataSet vkc_TransferZone_LookupExFields_vkc_TransferZoneHotelSet{vkc_TransferZone_LookupExFields_vkc_TransferZoneHotel};
// A parent row can carry several nested sets, and their rows add up instead of multiplying. A zone
// with 2 ports and 3 hotels has 2 rows in one set and 3 in the other, and not 6 combined rows. The
// first port has no special relation to the first hotel.
constexpr TprotField vkc_TransferZone_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::TownId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_TransferZonePort, F::DataSet, 0, 0, &vkc_TransferZone_LookupExFields_vkc_TransferZonePortSet},
    {Field::vkc_TransferZoneHotel, F::DataSet, 0, 0, &vkc_TransferZone_LookupExFields_vkc_TransferZoneHotelSet},
};
constexpr TprotDataSet vkc_TransferZone_LookupExFieldsSet{vkc_TransferZone_LookupExFields};
// AmountAtRisk has its currency in the same row, so two services of one set may be in different
// currencies. Their amounts cannot be summed before conversion. ServiceId and the names after it
// are literals while Id and ServiceSetId are constants; both forms are accepted in the name place
// of a row.
constexpr TprotField vkc_ServiceSet_LookupExFields_vkc_SSServiceList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ServiceSetId, F::Integer},
    {"ServiceId", F::Integer},
    {"AmountAtRisk", F::Currency},
    {"AmountAtRiskCurrencyId", F::Integer},
    {"ServiceSetGroupId", F::Integer},
    {"VoucherNumberPrefix", F::String, 20},
};
constexpr TprotDataSet vkc_ServiceSet_LookupExFields_vkc_SSServiceListSet{vkc_ServiceSet_LookupExFields_vkc_SSServiceList};
// Constants and literals are mixed here: NoSeatAge and InitialAge use Field constants, whereas
// TouristAgeMethod and the name of the nested list are literals. The literal vkc_SSServiceList is
// the name under which a reader has to ask for the nested rows. HotelId, SupplierId and
// ServiceTypeId are separate links, and none of them is flagged as part of the key.
constexpr TprotField vkc_ServiceSet_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::ServiceTypeId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::EventSetId, F::Integer},
    {Field::CalendarId, F::Integer},
    {Field::TimeZone, F::String, 38},
    {Field::NoSeatAge, F::Integer},
    {Field::InitialAge, F::Integer},
    {"TouristAgeMethod", F::Integer},
    {"vkc_SSServiceList", F::DataSet, 0, 0, &vkc_ServiceSet_LookupExFields_vkc_SSServiceListSet},
};
constexpr TprotDataSet vkc_ServiceSet_LookupExFieldsSet{vkc_ServiceSet_LookupExFields};
// One row form serves different kinds of tour points: it has places for a hotel, trips, a transfer
// and a service set next to each other, with ServiceTypeId beside them. Before following one of
// these ids, a reader should check that it is filled. DeparturePointId and ArrivalPointId do not
// say in their names whether they mean a port or a town, so do not assume either.
constexpr TprotField vkc_Tour_LookupExFields_vkc_TourPoint[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::TourId, F::Integer},
    {Field::ServiceTypeId, F::Integer},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::DirectionId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::TransportTypeId, F::Integer},
    {Field::DeparturePointId, F::Integer},
    {Field::ArrivalPointId, F::Integer},
    {Field::TripId, F::Integer},
    {Field::BackTripId, F::Integer},
    {Field::TransferId, F::Integer},
    {Field::ServiceSetId, F::Integer},
    {Field::Inactive, F::Boolean},
};
constexpr TprotDataSet vkc_Tour_LookupExFields_vkc_TourPointSet{vkc_Tour_LookupExFields_vkc_TourPoint};
// DocumentStatus and Inactive are two separate columns, so a test of one does not replace a test
// of the other. DirectionId and HotelId style links also occur in the nested points, and the
// direction of a point may differ from that of the tour. EventId is a literal name, so the
// compiler does not catch a misspelling in it.
constexpr TprotField vkc_Tour_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::DocumentStatus, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::DirectionId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::SeasonId, F::Integer},
    {"EventId", F::Integer},
    {Field::Internal, F::Boolean},
    {Field::SaleRuleId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_TourPoint, F::DataSet, 0, 0, &vkc_Tour_LookupExFields_vkc_TourPointSet},
};
constexpr TprotDataSet vkc_Tour_LookupExFieldsSet{vkc_Tour_LookupExFields};
// The first of thirteen sets with the same six columns: the common five plus IconId. Their
// providers share the source name vkc_simplereference, so the sets have to keep to columns which
// that source can supply. A column added to one of them needs the same thought as if it were added
// to the others, although the arrays themselves are independent.
constexpr TprotField vkc_TaxScheme_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_TaxScheme_LookupExFieldsSet{vkc_TaxScheme_LookupExFields};
// ShortName is limited to 10 characters, half the width used in the tax scheme set. There is no
// IconId either, which is one more reason not to treat this as one of the sets read from the
// shared simple reference source.
constexpr TprotField vkc_LegalForm_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 10},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_LegalForm_LookupExFieldsSet{vkc_LegalForm_LookupExFields};
// BIC and CorrAccount are strings though they may look like numbers. Text keeps leading zeros, and
// a full 20-digit account would not fit a signed 64-bit integer, whose largest value has 19
// digits. Do not convert them for comparing or storing. The bank has a plain Name and no
// multilingual one.
constexpr TprotField vkc_Bank_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name, F::String, 150},
    {Field::BIC, F::String, 9},
    {Field::CorrAccount, F::String, 20},
    {Field::TownId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Bank_LookupExFieldsSet{vkc_Bank_LookupExFields};
// TIN and KPP are text, so 0077 and 77 are different values and zeros at the front survive.
// Internal comes after the two usual flags. LegalFormId holds the number alone, so a full display
// name has to be put together with the legal form row.
constexpr TprotField vkc_JuridicalPerson_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name, F::String, 150},
    {Field::LegalFormId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::TIN, F::String, 12},
    {Field::KPP, F::String, 9},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::Internal, F::Boolean},
};
constexpr TprotDataSet vkc_JuridicalPerson_LookupExFieldsSet{vkc_JuridicalPerson_LookupExFields};
// Same columns as the set above in the same order, except that Internal is absent. Code shared
// between the two requests must not ask for Internal without first checking that the field exists.
// A column added above has to be repeated here by hand if both requests should return it.
constexpr TprotField vkc_JuridicalPerson_LookupExAltFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name, F::String, 150},
    {Field::LegalFormId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::TIN, F::String, 12},
    {Field::KPP, F::String, 9},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_JuridicalPerson_LookupExAltFieldsSet{vkc_JuridicalPerson_LookupExAltFields};
// Percent is a Float, a binary fraction type that cannot hold a value such as 0.1 exactly. Compare
// rates with a tolerance, and round at a defined point when money is worked out from them.
constexpr TprotField vkc_Tax_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Percent, F::Float},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Tax_LookupFieldsSet{vkc_Tax_LookupFields};
// CurrRateTypeId chooses the kind of rate and MarginPercent goes with it. The Float type does not
// limit the sign or size of the margin, so a calculation should not take it for granted that it is
// positive. The rate itself is not in this row.
constexpr TprotField vkc_ExchangeRule_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::CurrRateTypeId, F::Integer},
    {Field::MarginPercent, F::Float},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_ExchangeRule_LookupFieldsSet{vkc_ExchangeRule_LookupFields};
// OrgJuridicalPersonId takes its name from the link rows nested in an organisation, and those have
// both an Id and a JuridicalPersonId. The two numbers are different: a link with Id 8 may lead to
// juridical person 31. Check which of them is meant before matching this column with the juridical
// person set.
constexpr TprotField vkc_PersonWorkRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 23},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::OrgId, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::ExchangeRuleId, F::Integer},
    {Field::PriceListId, F::Integer},
    {Field::OrgJuridicalPersonId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PersonWorkRule_LookupExFieldsSet{vkc_PersonWorkRule_LookupExFields};
// Employees refer to this set through an Integer PositionId. Their rows do not repeat the title,
// so a list of employees with titles needs both sets.
constexpr TprotField vkc_Position_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Position_LookupExFieldsSet{vkc_Position_LookupExFields};
// A supplier card has a ShortName of width 21 and no longer name, so a reader has nothing else to
// show as its title. ExternalOwned is absent as well. SupplierId and HotelId stand side by side,
// and the card has its own TownId and TimeZone, which may differ from the town in the hotel row.
constexpr TprotField vkc_OnceOnlySupplierCard_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 21},
    {Field::OrgId, F::Integer},
    {Field::SupplierId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::TownId, F::Integer},
    {Field::TimeZone, F::String, 38},
    {Field::DocumentStatus, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::EventSetId, F::Integer},
    {Field::CalendarId, F::Integer},
    {Field::PaymentScheme, F::Integer},
    {Field::CommissionContract, F::Boolean},
};
constexpr TprotDataSet vkc_OnceOnlySupplierCard_LookupFieldsSet{vkc_OnceOnlySupplierCard_LookupFields};
// The innermost of three layers: a scheme holds periods and a period holds these levels.
// OvernightQuantity and SalesSum are two different measures in one row, a count and an amount.
// SalesSum has no currency beside it; CurrencyId stands on the scheme two layers up and has to be
// carried down by whoever reads a level.
constexpr TprotField vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriod_vkc_BonusSchemeLevel[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BonusSchemePeriodId, F::Integer},
    {Field::OvernightQuantity, F::Integer},
    {Field::SalesSum, F::Currency},
    {Field::CommissionTariffId, F::Integer},
    {Field::DiscountTariffId, F::Integer},
};
// The layers are declared from the inside out: level, then period, then scheme. Each outer array
// needs the address of the set before it, so reversing this order would not compile.
constexpr TprotDataSet vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriod_vkc_BonusSchemeLevelSet{vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriod_vkc_BonusSchemeLevel};
// BonusSchemeId leads up to the scheme and vkc_BonusSchemeLevel down to the levels. The dates
// belong to the period as a whole, so the right period has to be found first and its levels
// searched after that. Nothing here prevents two periods of one scheme from overlapping.
constexpr TprotField vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriod[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BonusSchemeId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::vkc_BonusSchemeLevel, F::DataSet, 0, 0, &vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriod_vkc_BonusSchemeLevelSet},
};
constexpr TprotDataSet vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriodSet{vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriod};
// The scheme points to the period set alone; the levels come along through the periods. For a
// scheme with 2 periods of 3 levels each, a reader goes through 2 period rows and finds 3 level
// rows in each, 6 in total. BonusSchemeType is an Integer with no list of its values beside it.
constexpr TprotField vkc_BonusScheme_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::BonusSchemeType, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_BonusSchemePeriod, F::DataSet, 0, 0, &vkc_BonusScheme_LookupExFields_vkc_BonusSchemePeriodSet},
};
constexpr TprotDataSet vkc_BonusScheme_LookupExFieldsSet{vkc_BonusScheme_LookupExFields};
// OrgId and ReservationOrgId are two organisations in one rule and may differ. A reader who needs
// the organisation for a reservation should take ReservationOrgId and not fall back on OrgId
// without a reason.
constexpr TprotField vkc_InternetWorkRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::OrgId, F::Integer},
    {Field::ReservationOrgId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_InternetWorkRule_LookupExFieldsSet{vkc_InternetWorkRule_LookupExFields};
// The row holds the currency and a discount tariff by number, but no prices. Columns named
// DiscountTariffId also occur in the bonus level and promo action rows, where they are choices of
// their own and may name a different tariff.
constexpr TprotField vkc_PriceList_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::CurrencyId, F::Integer},
    {Field::DiscountTariffId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PriceList_LookupFieldsSet{vkc_PriceList_LookupFields};
// A service can be tied to a service type, a service set and a hotel at once, through three
// independent columns. The flag here is called IsIndividual, while the transfer rows have one
// called Individual, so code that handles both has to ask for the right name in each case.
constexpr TprotField vkc_Service_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::ServiceTypeId, F::Integer},
    {Field::ServiceSetId, F::Integer},
    {Field::HotelId, F::Integer},
    {Field::ServiceMethod, F::Integer},
    {Field::IsIndividual, F::Boolean},
    {Field::IncludeToVoucher, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_Service_LookupExFieldsSet{vkc_Service_LookupExFields};
// Guid gives a system an identity that does not depend on the numeric key. Its width of 38 fits
// the form with braces; the same GUID written without them has 36 characters, so bring both sides
// to one form before comparing them as text.
constexpr TprotField vkc_PaymentSystem_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Guid, F::String, 38},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PaymentSystem_LookupExFieldsSet{vkc_PaymentSystem_LookupExFields};
// Excluded means that a row can take an organisation out as well as bring it in, so finding an
// OrgId in this list is not yet a permission. IncludeChildrenOrg widens a row to the organisations
// below the named one. A check that compares OrgId alone would therefore miss children covered
// through their parent.
constexpr TprotField vkc_SaleRule_LookupFields_vkc_OrgAvailList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::SaleRuleId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::IncludeChildrenOrg, F::Boolean},
    {Field::Excluded, F::Boolean},
};
constexpr TprotDataSet vkc_SaleRule_LookupFields_vkc_OrgAvailListSet{vkc_SaleRule_LookupFields_vkc_OrgAvailList};
// The rule has an OrgId and IncludeChildrenOrg of its own besides the nested list, which uses the
// same two column names. Reading a name from the wrong level gives a valid but different value, so
// keep the rule row and its list rows apart.
constexpr TprotField vkc_SaleRule_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::OrgId, F::Integer},
    {Field::IncludeChildrenOrg, F::Boolean},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_OrgAvailList, F::DataSet, 0, 0, &vkc_SaleRule_LookupFields_vkc_OrgAvailListSet},
};
constexpr TprotDataSet vkc_SaleRule_LookupFieldsSet{vkc_SaleRule_LookupFields};
// Gives the name, icon and flags of a scheme but no fees or percentages. Code that calculates a
// fee cannot do it from this lookup.
constexpr TprotField vkc_CommissionFeeScheme_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_CommissionFeeScheme_LookupExFieldsSet{vkc_CommissionFeeScheme_LookupExFields};
constexpr TprotField vkc_TouragencyWorkRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_TouragencyWorkRule_LookupExFieldsSet{vkc_TouragencyWorkRule_LookupExFields};
constexpr TprotField vkc_CorporativeClientWorkRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_CorporativeClientWorkRule_LookupExFieldsSet{vkc_CorporativeClientWorkRule_LookupExFields};
constexpr TprotField vkc_OriginalDocumentType_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_OriginalDocumentType_LookupFieldsSet{vkc_OriginalDocumentType_LookupFields};
// The hotels (suppliers, contracts, quotas) a promo action is sold for, each with its nominal tariff.
constexpr TprotField vkc_PromoAction_LookupFields_vkc_HotelPromoAction[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {"PromoActionId", F::Integer},
    {Field::HotelId, F::Integer},
    {Field::SupplierId, F::Integer},
    {"HotelContractId", F::Integer},
    {"HotelQuotaId", F::Integer},
    {"NominalTariffId", F::Integer},
};
// Hotel, supplier, contract, quota and nominal tariff stand in one row, so the combination counts
// as a whole. Checking the hotel against one row and the supplier against another could accept a
// pair that was not listed together.
constexpr TprotDataSet vkc_PromoAction_LookupFields_vkc_HotelPromoActionSet{vkc_PromoAction_LookupFields_vkc_HotelPromoAction};
// The tours, service types and client types a promo action is sold for (its TourAvailId,
// ServiceTypeAvailId and ClientTypeAvailId set: only those listed).
constexpr TprotField vkc_PromoAction_LookupFields_vkc_TourAvailList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {"PromoActionId", F::Integer},
    {Field::TourId, F::Integer},
};
// PromoActionId names the owning action in the four nested lists. As the key is the row's own Id,
// the same tour could be listed twice for an action; a test for membership is not harmed by that,
// but a count of rows would be.
constexpr TprotDataSet vkc_PromoAction_LookupFields_vkc_TourAvailListSet{vkc_PromoAction_LookupFields_vkc_TourAvailList};
constexpr TprotField vkc_PromoAction_LookupFields_vkc_ServiceTypeAvailList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {"PromoActionId", F::Integer},
    {"ServiceTypeId", F::Integer},
};
constexpr TprotDataSet vkc_PromoAction_LookupFields_vkc_ServiceTypeAvailListSet{
    vkc_PromoAction_LookupFields_vkc_ServiceTypeAvailList};
// ClientTypeId is matched against the type of the client, while the switch that brings this list
// into play is ClientTypeAvailId on the action itself. The two names are close, and only the
// longer one belongs to the action.
constexpr TprotField vkc_PromoAction_LookupFields_vkc_ClientTypeAvailList[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {"PromoActionId", F::Integer},
    {"ClientTypeId", F::Integer},
};
constexpr TprotDataSet vkc_PromoAction_LookupFields_vkc_ClientTypeAvailListSet{
    vkc_PromoAction_LookupFields_vkc_ClientTypeAvailList};
// BeginDate and EndDate stand apart from BeginTripDate and EndTripDate, so an action has two date
// ranges to check. The nested lists for tours, service types and client types depend on their
// AvailId columns: when such a column is set, an empty list admits nothing, and when it is not
// set, the rows do not narrow the action. DiscountTariffId and CommissionTariffId are separate
// tariffs. Many of the names are literals, which the compiler does not check for spelling.
constexpr TprotField vkc_PromoAction_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::PromoCode, F::String, 20},
    {Field::VerificationMethod, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::DiscountTariffId, F::Integer},
    {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::CommissionTariffId, F::Integer},
    {"SaleRuleId", F::Integer},
    {"BeginTripDate", F::DateTime},
    {"EndTripDate", F::DateTime},
    {"SeasonId", F::Integer},
    {"EventId", F::Integer},
    {"ClientTypeAvailId", F::Integer},
    {"PricelistId", F::Integer},
    {"vkc_HotelPromoAction", F::DataSet, 0, 0, &vkc_PromoAction_LookupFields_vkc_HotelPromoActionSet},
    {"TourAvailId", F::Integer},
    {"ServiceTypeAvailId", F::Integer},
    {"vkc_TourAvailList", F::DataSet, 0, 0, &vkc_PromoAction_LookupFields_vkc_TourAvailListSet},
    {"vkc_ServiceTypeAvailList", F::DataSet, 0, 0, &vkc_PromoAction_LookupFields_vkc_ServiceTypeAvailListSet},
    {"vkc_ClientTypeAvailList", F::DataSet, 0, 0, &vkc_PromoAction_LookupFields_vkc_ClientTypeAvailListSet},
};
// Four nested sets hang on this one, so an action row arrives together with its restrictions. A
// change to one of the lists is made in its own array and needs no edit here, unless a list is
// added or renamed.
constexpr TprotDataSet vkc_PromoAction_LookupFieldsSet{vkc_PromoAction_LookupFields};
constexpr TprotField vkc_SalesChannel_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_SalesChannel_LookupFieldsSet{vkc_SalesChannel_LookupFields};
constexpr TprotField vkc_ActionType_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_ActionType_LookupExFieldsSet{vkc_ActionType_LookupExFields};
// BaseTariffId names another tariff, and Percent stands in the same row. The declaration does not
// rule out a chain of tariffs or even a loop, so code that follows BaseTariffId needs a stop
// condition. TariffType is an Integer whose meanings are not listed beside it. ExternalOwned tells
// that a row has an outside owner, but not who it is.
constexpr TprotField vkc_CommonTariff_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::BaseTariffId, F::Integer},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::SupplierId, F::Integer},
    {Field::TariffType, F::Integer},
    {Field::CurrencyId, F::Integer},
    {Field::Percent, F::Float},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_CommonTariff_LookupFieldsSet{vkc_CommonTariff_LookupFields};
constexpr TprotField vkc_PrepayAvoidRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PrepayAvoidRule_LookupExFieldsSet{vkc_PrepayAvoidRule_LookupExFields};
constexpr TprotField vkc_PrepayTimelimitRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PrepayTimelimitRule_LookupExFieldsSet{vkc_PrepayTimelimitRule_LookupExFields};
// Lists the templates without their text. The text is fetched separately through
// vkc_ETicketTemplate_Load, so choosing a template from a list does not bring the body of every
// template along.
constexpr TprotField vkc_ETicketTemplate_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_ETicketTemplate_LookupFieldsSet{vkc_ETicketTemplate_LookupFields};
constexpr TprotField vkc_OriginalDocumentStatus_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_OriginalDocumentStatus_LookupFieldsSet{vkc_OriginalDocumentStatus_LookupFields};
constexpr TprotField vkc_PenaltyScheme_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_PenaltyScheme_LookupExFieldsSet{vkc_PenaltyScheme_LookupExFields};
constexpr TprotField vkc_SupplierPayRule_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_SupplierPayRule_LookupFieldsSet{vkc_SupplierPayRule_LookupFields};
// Has the usual five columns and no IconId, and its provider names a source of its own,
// vkc_hotelstatus. The hotel rows hold HotelStatusId, an Integer like the key here.
constexpr TprotField vkc_HotelStatus_LookupFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_MultiLanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_HotelStatus_LookupFieldsSet{vkc_HotelStatus_LookupFields};
// A work rule may have several of these rows. RemotingInteractID is an Integer and RemotingGuid a
// text of width 38, so they are two different identifiers and cannot stand in for each other;
// neither is the key. RemotingInteractParams is cut off at 200 as far as the declared width goes,
// so longer settings would not fit.
constexpr TprotField vkc_EVoucherWorkRule_LookupExFields_vkc_EVoucherRemoting[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::EVoucherWorkRuleId, F::Integer},
    {Field::InteractionName, F::String, 60},
    {Field::RemotingInteractParams, F::String, 200},
    {Field::RemotingInteractID, F::Integer},
    {Field::RemotingGuid, F::String, 38},
};
constexpr TprotDataSet vkc_EVoucherWorkRule_LookupExFields_vkc_EVoucherRemotingSet{vkc_EVoucherWorkRule_LookupExFields_vkc_EVoucherRemoting};
// The remoting rows come nested, so a rule without any such rows is still a valid result with an
// empty set. Code that takes the first nested row has to check that there is one.
constexpr TprotField vkc_EVoucherWorkRule_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
    {Field::vkc_EVoucherRemoting, F::DataSet, 0, 0, &vkc_EVoucherWorkRule_LookupExFields_vkc_EVoucherRemotingSet},
};
constexpr TprotDataSet vkc_EVoucherWorkRule_LookupExFieldsSet{vkc_EVoucherWorkRule_LookupExFields};
constexpr TprotField vkc_ContractKind_LookupExFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::ShortName, F::String, 20},
    {Field::Name_multilanguage, F::MLText, 100},
    {Field::IconId, F::Integer},
    {Field::Inactive, F::Boolean},
    {Field::ExternalOwned, F::Boolean},
};
constexpr TprotDataSet vkc_ContractKind_LookupExFieldsSet{vkc_ContractKind_LookupExFields};
// The key has two parts, ContractType and ContractId. Two rows may both have ContractId 7 as long
// as their ContractType differs, so a map keyed by ContractId alone would overwrite one with the
// other. PartnerId is not part of the key. Suspended and DocumentStatus are separate, and a check
// for a usable contract has to consider both.
constexpr TprotField vkc_PartnerContract_LoadFields[] = {
    {Field::PartnerId, F::Integer},
    {Field::ContractType, F::Integer, 0, ffKey},
    {Field::ContractId, F::Integer, 0, ffKey},
    {Field::OwnerTouragencyId, F::Integer},
    {Field::TouragencyNetworkId, F::Integer},
    {Field::DocumentStatus, F::Integer},
    {Field::RootOrgId, F::Integer},
    {Field::OrgId, F::Integer},
    {Field::IsSubagencyNetworkOwner, F::Boolean},
    {Field::AllowReserveInOwnerBlocks, F::Boolean},
    {Field::Suspended, F::Boolean},
    {Field::ResponsibleId, F::Integer},
    {Field::OTARemoting, F::Boolean},
};
constexpr TprotDataSet vkc_PartnerContract_LoadFieldsSet{vkc_PartnerContract_LoadFields};
// Two columns are enough to place a client under its root organisation. There is no name or flag
// here, so these rows have to be joined with the partner data before they can be shown.
constexpr TprotField vkc_Partner_CorporativeClientLoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::RootOrgId, F::Integer},
};
constexpr TprotDataSet vkc_Partner_CorporativeClientLoadFieldsSet{vkc_Partner_CorporativeClientLoadFields};
// Gives the text identity for a number. The column returned is called Id, while the parameter that
// asks for it is called SPOId, so the same name cannot be used on both sides.
constexpr TprotField vkc_SPO_SPOIdentity_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::SPOIdentity, F::String, 100},
};
constexpr TprotDataSet vkc_SPO_SPOIdentity_LoadFieldsSet{vkc_SPO_SPOIdentity_LoadFields};
// Template is a Memo without a declared width, unlike the String columns elsewhere. Treat its
// length as open and do not copy it into a buffer of fixed size.
constexpr TprotField vkc_ETicketTemplate_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::Template, F::Memo},
};
constexpr TprotDataSet vkc_ETicketTemplate_LoadFieldsSet{vkc_ETicketTemplate_LoadFields};
// Has both an EmployeeId and an EMail in the row. The address therefore need not be looked up in
// the employee set, and it may differ from the one stored there. Several rows may share a HotelId,
// as the key is the row's own Id.
constexpr TprotField vkc_HotelCurationMessagesReciever_LoadFields[] = {
    {Field::Id, F::Integer, 0, ffKey},
    {Field::HotelId, F::Integer},
    {Field::EmployeeId, F::Integer},
    {Field::EMail, F::String, 60},
};
constexpr TprotDataSet vkc_HotelCurationMessagesReciever_LoadFieldsSet{vkc_HotelCurationMessagesReciever_LoadFields};

// The parameter rows give a name and a type and no width or flags. The lookup requests down to the
// contract kinds take the same pair, Id and Version, both Integer. The arrays are nevertheless one
// for each request, so a parameter can be added to one lookup without changing the signature of
// the others.
constexpr TprotParam vkc_Currency_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_CurrRateType_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Org_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Employee_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Icon_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_GroupPartner_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PartnerType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_HotelCategory_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_HotelType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
// The Id parameter is an Integer, while the rows of this request are keyed by the Largeint calcid.
// The two are different numbers, so a value taken from the key column must not be passed here as
// Id.
constexpr TprotParam vkc_Geography_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Partner_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Partner_LookupExAltParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_GroupHotel_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_RoomType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Hotel_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_AccessRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TransportType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Transport_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TransportClass_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Port_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Trip_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Transfer_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_ServiceType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Direction_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Season_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Calendar_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TouristType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_RoomPlacing_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TripSet_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_AbodePacket_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Event_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_EventSet_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_HotelRoomCategory_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TransferClass_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TransferZone_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_ServiceSet_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Tour_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TaxScheme_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_LegalForm_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Bank_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_JuridicalPerson_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_JuridicalPerson_LookupExAltParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Tax_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_ExchangeRule_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PersonWorkRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Position_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_OnceOnlySupplierCard_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_BonusScheme_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_InternetWorkRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PriceList_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_Service_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PaymentSystem_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_SaleRule_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_CommissionFeeScheme_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_TouragencyWorkRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_CorporativeClientWorkRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_OriginalDocumentType_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PromoAction_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_SalesChannel_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_ActionType_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_CommonTariff_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PrepayAvoidRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PrepayTimelimitRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_ETicketTemplate_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_OriginalDocumentStatus_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_PenaltyScheme_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_SupplierPayRule_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_HotelStatus_LookupParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_EVoucherWorkRule_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
constexpr TprotParam vkc_ContractKind_LookupExParams[] = {{Field::Id, F::Integer}, {Field::Version, F::Integer}};
// This request can be asked from several sides: by partner, by contract, or by one of the agency,
// network, subagency or client ids. The names differ from those of the result in places:
// TouragencyId is a parameter, whereas the rows have OwnerTouragencyId. Keep to the exact name on
// each side.
constexpr TprotParam vkc_PartnerContract_LoadParams[] = {{Field::PartnerId, F::Integer}, {Field::ContractType, F::String}, {Field::ContractId, F::Integer}, {Field::TouragencyId, F::Integer}, {Field::TouragencyNetworkId, F::Integer}, {Field::SubagencyId, F::Integer}, {Field::CorporativeClientId, F::Integer}};
// One number is the whole request, with no Version beside it, so code that fills in the usual pair
// of lookup parameters does not fit here.
constexpr TprotParam vkc_SPO_SPOIdentity_LoadParams[] = {{Field::SPOId, F::Integer}};
// The Id asked for is that of the template, as returned by the lookup of templates. The result
// carries the same Id next to the text, which lets a caller confirm which template it has
// received.
constexpr TprotParam vkc_ETicketTemplate_LoadParams[] = {{Field::Id, F::Integer}};

}  // namespace

// The places are provider name, module, source name, parameters, row set and flags. The first text
// repeats the C++ name by hand, so a renamed object needs its text changed too. constinit makes
// the compiler refuse an initialiser that would have to run at start-up, which means that code in
// other files can use a provider even during its own start-up. A const object is private to its
// file unless it was declared extern before, so the header declaration matters.
constinit const TprotProvider vkc_Currency_Lookup{"vkc_Currency_Lookup", Module, "vkc_currency", vkc_Currency_LookupParams, vkc_Currency_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_CurrRateType_Lookup{"vkc_CurrRateType_Lookup", Module, "vkc_currratetype", vkc_CurrRateType_LookupParams, vkc_CurrRateType_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Org_LookupEx{"vkc_Org_LookupEx", Module, "vkc_org", vkc_Org_LookupExParams, vkc_Org_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Employee_LookupEx{"vkc_Employee_LookupEx", Module, "vkc_employee", vkc_Employee_LookupExParams, vkc_Employee_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Icon_Lookup{"vkc_Icon_Lookup", Module, "vkc_icon", vkc_Icon_LookupParams, vkc_Icon_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_GroupPartner_LookupEx{"vkc_GroupPartner_LookupEx", Module, "vkc_grouppartner", vkc_GroupPartner_LookupExParams, vkc_GroupPartner_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PartnerType_LookupEx{"vkc_PartnerType_LookupEx", Module, "vkc_partnertype", vkc_PartnerType_LookupExParams, vkc_PartnerType_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_HotelCategory_LookupEx{"vkc_HotelCategory_LookupEx", Module, "vkc_hotelcategory", vkc_HotelCategory_LookupExParams, vkc_HotelCategory_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_HotelType_LookupEx{"vkc_HotelType_LookupEx", Module, "vkc_hoteltype", vkc_HotelType_LookupExParams, vkc_HotelType_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Geography_LookupEx{"vkc_Geography_LookupEx", Module, "vkc_geography", vkc_Geography_LookupExParams, vkc_Geography_LookupExFieldsSet, pfReadOnly};
// This provider and the next one name the same source, vkc_partner, with their own parameter and
// field arrays. What tells them apart is the provider name, so a table of providers must not be
// indexed by source name.
constinit const TprotProvider vkc_Partner_LookupEx{"vkc_Partner_LookupEx", Module, "vkc_partner", vkc_Partner_LookupExParams, vkc_Partner_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Partner_LookupExAlt{"vkc_Partner_LookupExAlt", Module, "vkc_partner", vkc_Partner_LookupExAltParams, vkc_Partner_LookupExAltFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_GroupHotel_LookupEx{"vkc_GroupHotel_LookupEx", Module, "vkc_grouphotel", vkc_GroupHotel_LookupExParams, vkc_GroupHotel_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_RoomType_LookupEx{"vkc_RoomType_LookupEx", Module, "vkc_roomtype", vkc_RoomType_LookupExParams, vkc_RoomType_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Hotel_LookupEx{"vkc_Hotel_LookupEx", Module, "vkc_hotel", vkc_Hotel_LookupExParams, vkc_Hotel_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_AccessRule_LookupEx{"vkc_AccessRule_LookupEx", Module, "vkc_accessrule", vkc_AccessRule_LookupExParams, vkc_AccessRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TransportType_LookupEx{"vkc_TransportType_LookupEx", Module, "vkc_transporttype", vkc_TransportType_LookupExParams, vkc_TransportType_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Transport_LookupEx{"vkc_Transport_LookupEx", Module, "vkc_transport", vkc_Transport_LookupExParams, vkc_Transport_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TransportClass_LookupEx{"vkc_TransportClass_LookupEx", Module, "vkc_transportclass", vkc_TransportClass_LookupExParams, vkc_TransportClass_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Port_LookupEx{"vkc_Port_LookupEx", Module, "vkc_port", vkc_Port_LookupExParams, vkc_Port_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Trip_LookupEx{"vkc_Trip_LookupEx", Module, "vkc_trip", vkc_Trip_LookupExParams, vkc_Trip_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Transfer_LookupEx{"vkc_Transfer_LookupEx", Module, "vkc_transfer", vkc_Transfer_LookupExParams, vkc_Transfer_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_ServiceType_LookupEx{"vkc_ServiceType_LookupEx", Module, "vkc_servicetype", vkc_ServiceType_LookupExParams, vkc_ServiceType_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Direction_LookupEx{"vkc_Direction_LookupEx", Module, "vkc_direction", vkc_Direction_LookupExParams, vkc_Direction_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Season_LookupEx{"vkc_Season_LookupEx", Module, "vkc_season", vkc_Season_LookupExParams, vkc_Season_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Calendar_Lookup{"vkc_Calendar_Lookup", Module, "vkc_calendar", vkc_Calendar_LookupParams, vkc_Calendar_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TouristType_LookupEx{"vkc_TouristType_LookupEx", Module, "vkc_touristtype", vkc_TouristType_LookupExParams, vkc_TouristType_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_RoomPlacing_LookupEx{"vkc_RoomPlacing_LookupEx", Module, "vkc_roomplacing", vkc_RoomPlacing_LookupExParams, vkc_RoomPlacing_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TripSet_LookupEx{"vkc_TripSet_LookupEx", Module, "vkc_tripset", vkc_TripSet_LookupExParams, vkc_TripSet_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_AbodePacket_LookupEx{"vkc_AbodePacket_LookupEx", Module, "vkc_abodepacket", vkc_AbodePacket_LookupExParams, vkc_AbodePacket_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Event_LookupEx{"vkc_Event_LookupEx", Module, "vkc_event", vkc_Event_LookupExParams, vkc_Event_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_EventSet_LookupEx{"vkc_EventSet_LookupEx", Module, "vkc_eventset", vkc_EventSet_LookupExParams, vkc_EventSet_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_HotelRoomCategory_LookupEx{"vkc_HotelRoomCategory_LookupEx", Module, "vkc_hotelroomcategory", vkc_HotelRoomCategory_LookupExParams, vkc_HotelRoomCategory_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TransferClass_LookupEx{"vkc_TransferClass_LookupEx", Module, "vkc_transferclass", vkc_TransferClass_LookupExParams, vkc_TransferClass_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TransferZone_LookupEx{"vkc_TransferZone_LookupEx", Module, "vkc_transferzone", vkc_TransferZone_LookupExParams, vkc_TransferZone_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_ServiceSet_LookupEx{"vkc_ServiceSet_LookupEx", Module, "vkc_serviceset", vkc_ServiceSet_LookupExParams, vkc_ServiceSet_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Tour_LookupEx{"vkc_Tour_LookupEx", Module, "vkc_tour", vkc_Tour_LookupExParams, vkc_Tour_LookupExFieldsSet, pfReadOnly};
// The source vkc_simplereference serves thirteen providers, from tax schemes to contract kinds.
// Their rows have the same columns, so a mix-up between two of them would give plausible data of
// the wrong kind and no type error. The provider name is the part that distinguishes them.
constinit const TprotProvider vkc_TaxScheme_LookupEx{"vkc_TaxScheme_LookupEx", Module, "vkc_simplereference", vkc_TaxScheme_LookupExParams, vkc_TaxScheme_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_LegalForm_LookupEx{"vkc_LegalForm_LookupEx", Module, "vkc_legalform", vkc_LegalForm_LookupExParams, vkc_LegalForm_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Bank_LookupEx{"vkc_Bank_LookupEx", Module, "vkc_bank", vkc_Bank_LookupExParams, vkc_Bank_LookupExFieldsSet, pfReadOnly};
// Differs from the Alt version in the next line by the Internal column, though both name the
// source vkc_juridicalperson. A caller that needs Internal has to use this one.
constinit const TprotProvider vkc_JuridicalPerson_LookupEx{"vkc_JuridicalPerson_LookupEx", Module, "vkc_juridicalperson", vkc_JuridicalPerson_LookupExParams, vkc_JuridicalPerson_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_JuridicalPerson_LookupExAlt{"vkc_JuridicalPerson_LookupExAlt", Module, "vkc_juridicalperson", vkc_JuridicalPerson_LookupExAltParams, vkc_JuridicalPerson_LookupExAltFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Tax_Lookup{"vkc_Tax_Lookup", Module, "vkc_tax", vkc_Tax_LookupParams, vkc_Tax_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_ExchangeRule_Lookup{"vkc_ExchangeRule_Lookup", Module, "vkc_exchangerule", vkc_ExchangeRule_LookupParams, vkc_ExchangeRule_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PersonWorkRule_LookupEx{"vkc_PersonWorkRule_LookupEx", Module, "vkc_personworkrule", vkc_PersonWorkRule_LookupExParams, vkc_PersonWorkRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Position_LookupEx{"vkc_Position_LookupEx", Module, "vkc_position", vkc_Position_LookupExParams, vkc_Position_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_OnceOnlySupplierCard_Lookup{"vkc_OnceOnlySupplierCard_Lookup", Module, "vkc_onceonlysuppliercard", vkc_OnceOnlySupplierCard_LookupParams, vkc_OnceOnlySupplierCard_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_BonusScheme_LookupEx{"vkc_BonusScheme_LookupEx", Module, "vkc_bonusscheme", vkc_BonusScheme_LookupExParams, vkc_BonusScheme_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_InternetWorkRule_LookupEx{"vkc_InternetWorkRule_LookupEx", Module, "vkc_internetworkrule", vkc_InternetWorkRule_LookupExParams, vkc_InternetWorkRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PriceList_Lookup{"vkc_PriceList_Lookup", Module, "vkc_pricelist", vkc_PriceList_LookupParams, vkc_PriceList_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_Service_LookupEx{"vkc_Service_LookupEx", Module, "vkc_service", vkc_Service_LookupExParams, vkc_Service_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PaymentSystem_LookupEx{"vkc_PaymentSystem_LookupEx", Module, "vkc_paymentsystem", vkc_PaymentSystem_LookupExParams, vkc_PaymentSystem_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_SaleRule_Lookup{"vkc_SaleRule_Lookup", Module, "vkc_salerule", vkc_SaleRule_LookupParams, vkc_SaleRule_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_CommissionFeeScheme_LookupEx{"vkc_CommissionFeeScheme_LookupEx", Module, "vkc_simplereference", vkc_CommissionFeeScheme_LookupExParams, vkc_CommissionFeeScheme_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_TouragencyWorkRule_LookupEx{"vkc_TouragencyWorkRule_LookupEx", Module, "vkc_simplereference", vkc_TouragencyWorkRule_LookupExParams, vkc_TouragencyWorkRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_CorporativeClientWorkRule_LookupEx{"vkc_CorporativeClientWorkRule_LookupEx", Module, "vkc_simplereference", vkc_CorporativeClientWorkRule_LookupExParams, vkc_CorporativeClientWorkRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_OriginalDocumentType_Lookup{"vkc_OriginalDocumentType_Lookup", Module, "vkc_simplereference", vkc_OriginalDocumentType_LookupParams, vkc_OriginalDocumentType_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PromoAction_Lookup{"vkc_PromoAction_Lookup", Module, "vkc_promoaction", vkc_PromoAction_LookupParams, vkc_PromoAction_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_SalesChannel_Lookup{"vkc_SalesChannel_Lookup", Module, "vkc_saleschannel", vkc_SalesChannel_LookupParams, vkc_SalesChannel_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_ActionType_LookupEx{"vkc_ActionType_LookupEx", Module, "vkc_simplereference", vkc_ActionType_LookupExParams, vkc_ActionType_LookupExFieldsSet, pfReadOnly};
// The source name does not follow from the provider name here, so it cannot be worked out by
// putting the name into lower case. Change it by looking at this entry and not by rule.
constinit const TprotProvider vkc_CommonTariff_Lookup{"vkc_CommonTariff_Lookup", Module, "vko_demotariff", vkc_CommonTariff_LookupParams, vkc_CommonTariff_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PrepayAvoidRule_LookupEx{"vkc_PrepayAvoidRule_LookupEx", Module, "vkc_simplereference", vkc_PrepayAvoidRule_LookupExParams, vkc_PrepayAvoidRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PrepayTimelimitRule_LookupEx{"vkc_PrepayTimelimitRule_LookupEx", Module, "vkc_simplereference", vkc_PrepayTimelimitRule_LookupExParams, vkc_PrepayTimelimitRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_ETicketTemplate_Lookup{"vkc_ETicketTemplate_Lookup", Module, "vkc_simplereference", vkc_ETicketTemplate_LookupParams, vkc_ETicketTemplate_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_OriginalDocumentStatus_Lookup{"vkc_OriginalDocumentStatus_Lookup", Module, "vkc_simplereference", vkc_OriginalDocumentStatus_LookupParams, vkc_OriginalDocumentStatus_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_PenaltyScheme_LookupEx{"vkc_PenaltyScheme_LookupEx", Module, "vkc_simplereference", vkc_PenaltyScheme_LookupExParams, vkc_PenaltyScheme_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_SupplierPayRule_Lookup{"vkc_SupplierPayRule_Lookup", Module, "vkc_simplereference", vkc_SupplierPayRule_LookupParams, vkc_SupplierPayRule_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_HotelStatus_Lookup{"vkc_HotelStatus_Lookup", Module, "vkc_hotelstatus", vkc_HotelStatus_LookupParams, vkc_HotelStatus_LookupFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_EVoucherWorkRule_LookupEx{"vkc_EVoucherWorkRule_LookupEx", Module, "vkc_evoucherworkrule", vkc_EVoucherWorkRule_LookupExParams, vkc_EVoucherWorkRule_LookupExFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_ContractKind_LookupEx{"vkc_ContractKind_LookupEx", Module, "vkc_simplereference", vkc_ContractKind_LookupExParams, vkc_ContractKind_LookupExFieldsSet, pfReadOnly};
// Unlike the lookups above, this one takes seven parameters and returns rows with a two-part key.
// The field set and the parameter array have to be changed together if a new way of asking should
// also show up in the rows.
constinit const TprotProvider vkc_PartnerContract_Load{"vkc_PartnerContract_Load", Module, "vkc_partnercontract", vkc_PartnerContract_LoadParams, vkc_PartnerContract_LoadFieldsSet, pfReadOnly};
// The empty braces give an empty parameter list: a caller has no parameter with which to narrow
// the result, and has to filter the rows itself. The source is that of the contracts, although the
// provider is named after the partner.
constinit const TprotProvider vkc_Partner_CorporativeClientLoad{"vkc_Partner_CorporativeClientLoad", Module, "vkc_corporativeclientcontract", {}, vkc_Partner_CorporativeClientLoadFieldsSet, pfReadOnly};
constinit const TprotProvider vkc_SPO_SPOIdentity_Load{"vkc_SPO_SPOIdentity_Load", Module, "vkc_spo", vkc_SPO_SPOIdentity_LoadParams, vkc_SPO_SPOIdentity_LoadFieldsSet, pfReadOnly};
// Reads the template text from vkc_eticketbody, while the list of templates comes from the shared
// simple reference source. A caller goes through both in turn: first the list to learn the Id,
// then this request with that Id.
constinit const TprotProvider vkc_ETicketTemplate_Load{"vkc_ETicketTemplate_Load", Module, "vkc_eticketbody", vkc_ETicketTemplate_LoadParams, vkc_ETicketTemplate_LoadFieldsSet, pfReadOnly};
// Takes no parameters either, so the rows of different hotels come together. A caller interested
// in one hotel has to pick them out by HotelId.
constinit const TprotProvider vkc_HotelCurationMessagesReciever_Load{"vkc_HotelCurationMessagesReciever_Load", Module, "vkc_hotelcurationreceiver", {}, vkc_HotelCurationMessagesReciever_LoadFieldsSet, pfReadOnly};

// The outside owners of a reference record: ObjectKind (1 partner, 2 juridical person, 3 bank, 4 tariff,
// 5 hotel) and the record's Id.
constexpr TprotParam vkc_GetExternalOwnerPartnerParams[] = {{Field::ObjectKind, F::Integer}, {Field::Id, F::Integer}};
// ExternalOwnerKind tells what sort of owner a row names and is not the ObjectKind that was asked
// for. A request with ObjectKind 5 and Id 12 asks about hotel 12, whereas the Id in the answer is
// the key of the answer's own rows. The two Ids must not be compared with each other. Several
// owners can come back for one record.
constexpr TprotField vkc_GetExternalOwnerPartnerFields[] = {{Field::Id, F::Integer, 0, ffKey},
                                                                  {Field::ExternalOwnerKind, F::Integer}};
// These arrays stand outside the unnamed namespace but stay private to this file, because
// constexpr implies const and const gives internal linkage at namespace scope. The same names
// could be used in another file without a clash.
constexpr TprotDataSet vkc_GetExternalOwnerPartnerFieldsSet{vkc_GetExternalOwnerPartnerFields};
// The provider that goes with the ExternalOwned flag of the reference rows: the flag says that
// there is an outside owner, and this request names the owners. It covers the five kinds listed
// above, so a flagged record of another kind cannot be asked about with those numbers.
constinit const TprotProvider vkc_GetExternalOwnerPartner{"vkc_GetExternalOwnerPartner", Module, "vkc_externalowner",
                                                          vkc_GetExternalOwnerPartnerParams,
                                                          vkc_GetExternalOwnerPartnerFieldsSet, pfReadOnly};

namespace {
// The catalogue has to be kept by hand: a provider defined above but left out here still compiles
// and can be used by name, but is not seen by code that goes through Providers(). The last entry
// belongs to protHotelContract and is listed by address, which needs no value from that object and
// so does not depend on which file is initialised first. If another list held the same address, a
// collector joining both would meet it twice.
constinit const TprotProvider* const AllProviders[] = {
    &vkc_GetExternalOwnerPartner,
    &vkc_Currency_Lookup,
    &vkc_CurrRateType_Lookup,
    &vkc_Org_LookupEx,
    &vkc_Employee_LookupEx,
    &vkc_Icon_Lookup,
    &vkc_GroupPartner_LookupEx,
    &vkc_PartnerType_LookupEx,
    &vkc_HotelCategory_LookupEx,
    &vkc_HotelType_LookupEx,
    &vkc_Geography_LookupEx,
    &vkc_Partner_LookupEx,
    &vkc_Partner_LookupExAlt,
    &vkc_GroupHotel_LookupEx,
    &vkc_RoomType_LookupEx,
    &vkc_Hotel_LookupEx,
    &vkc_AccessRule_LookupEx,
    &vkc_TransportType_LookupEx,
    &vkc_Transport_LookupEx,
    &vkc_TransportClass_LookupEx,
    &vkc_Port_LookupEx,
    &vkc_Trip_LookupEx,
    &vkc_Transfer_LookupEx,
    &vkc_ServiceType_LookupEx,
    &vkc_Direction_LookupEx,
    &vkc_Season_LookupEx,
    &vkc_Calendar_Lookup,
    &vkc_TouristType_LookupEx,
    &vkc_RoomPlacing_LookupEx,
    &vkc_TripSet_LookupEx,
    &vkc_AbodePacket_LookupEx,
    &vkc_Event_LookupEx,
    &vkc_EventSet_LookupEx,
    &vkc_HotelRoomCategory_LookupEx,
    &vkc_TransferClass_LookupEx,
    &vkc_TransferZone_LookupEx,
    &vkc_ServiceSet_LookupEx,
    &vkc_Tour_LookupEx,
    &vkc_TaxScheme_LookupEx,
    &vkc_LegalForm_LookupEx,
    &vkc_Bank_LookupEx,
    &vkc_JuridicalPerson_LookupEx,
    &vkc_JuridicalPerson_LookupExAlt,
    &vkc_Tax_Lookup,
    &vkc_ExchangeRule_Lookup,
    &vkc_PersonWorkRule_LookupEx,
    &vkc_Position_LookupEx,
    &vkc_OnceOnlySupplierCard_Lookup,
    &vkc_BonusScheme_LookupEx,
    &vkc_InternetWorkRule_LookupEx,
    &vkc_PriceList_Lookup,
    &vkc_Service_LookupEx,
    &vkc_PaymentSystem_LookupEx,
    &vkc_SaleRule_Lookup,
    &vkc_CommissionFeeScheme_LookupEx,
    &vkc_TouragencyWorkRule_LookupEx,
    &vkc_CorporativeClientWorkRule_LookupEx,
    &vkc_OriginalDocumentType_Lookup,
    &vkc_PromoAction_Lookup,
    &vkc_SalesChannel_Lookup,
    &vkc_ActionType_LookupEx,
    &vkc_CommonTariff_Lookup,
    &vkc_PrepayAvoidRule_LookupEx,
    &vkc_PrepayTimelimitRule_LookupEx,
    &vkc_ETicketTemplate_Lookup,
    &vkc_OriginalDocumentStatus_Lookup,
    &vkc_PenaltyScheme_LookupEx,
    &vkc_SupplierPayRule_Lookup,
    &vkc_HotelStatus_Lookup,
    &vkc_EVoucherWorkRule_LookupEx,
    &vkc_ContractKind_LookupEx,
    &vkc_PartnerContract_Load,
    &vkc_Partner_CorporativeClientLoad,
    &vkc_SPO_SPOIdentity_Load,
    &vkc_ETicketTemplate_Load,
    &vkc_HotelCurationMessagesReciever_Load,
    &protHotelContract::vkc_HotelContractContact_View,
};
}  // namespace

// The array turns into a span that takes its length from the array type, so adding an entry above
// needs no change here. The span owns nothing and copies nothing; it stays valid because the array
// lives as long as the program. The order is that of the list and is not sorted, so finding a
// provider by name takes a search. The entries are addresses of objects and therefore not null.
std::span<const TprotProvider* const> Providers() { return AllProviders; }

}  // namespace protVkcCommon

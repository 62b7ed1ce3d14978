// The hotel contracts' module ("vkcHotelContractRemoteData"): the contracts of a hotel, its hotel
// sets with their check-in and check-out times, the contract of a quota, and the board's resource
// data of a contract (vkc_HotelContractResourceDataLoad: one root row with nested side tables the
// module computes itself).
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protHotelContract {

inline constexpr char Module[] = "vkcHotelContractRemoteData";

using F = TprotFieldType;

// Field and parameter names, spelt as on the wire.
namespace Field {
inline constexpr char Id[] = "Id";
inline constexpr char HotelId[] = "HotelId";
inline constexpr char HotelName[] = "HotelName";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char BeginDate[] = "BeginDate";
inline constexpr char EndDate[] = "EndDate";
inline constexpr char HotelSetId[] = "HotelSetId";
inline constexpr char HotelSetIdList[] = "HotelSetIdList";
inline constexpr char SupplierId[] = "SupplierId";
inline constexpr char Name[] = "Name";
inline constexpr char ShortName[] = "ShortName";
inline constexpr char CalendarId[] = "CalendarId";
inline constexpr char CheckInTime[] = "CheckInTime";
inline constexpr char IsDefault[] = "IsDefault";
inline constexpr char CheckOutTime[] = "CheckOutTime";
inline constexpr char HotelContractId[] = "HotelContractId";
inline constexpr char HotelQuotaId[] = "HotelQuotaId";
inline constexpr char RoomCategoryId[] = "RoomCategoryId";
inline constexpr char RoomCategoryName[] = "RoomCategoryName";
inline constexpr char HotelVisitTimetableId[] = "HotelVisitTimetableId";
inline constexpr char TimetableName[] = "TimetableName";
inline constexpr char QuotaName[] = "QuotaName";
inline constexpr char HotelQuotaBeginDate[] = "HotelQuotaBeginDate";
inline constexpr char HotelQuotaEndDate[] = "HotelQuotaEndDate";
inline constexpr char ActiveRemoting[] = "ActiveRemoting";
inline constexpr char RemotingGuid[] = "RemotingGuid";
inline constexpr char NowDatetime[] = "NowDatetime";
inline constexpr char SupplierRecallPeriod[] = "SupplierRecallPeriod";
inline constexpr char StopSale[] = "StopSale";
inline constexpr char ByRequestAfterStopSale[] = "ByRequestAfterStopSale";
inline constexpr char BoardBeginDate[] = "BoardBeginDate";
inline constexpr char BoardEndDate[] = "BoardEndDate";
inline constexpr char HotelContractName[] = "HotelContractName";
inline constexpr char FirstLevelId[] = "FirstLevelId";
inline constexpr char CleanupDay[] = "CleanupDay";
inline constexpr char RoomQuantity[] = "RoomQuantity";
inline constexpr char CanByRequest[] = "CanByRequest";
inline constexpr char QuotaQuantity[] = "QuotaQuantity";
inline constexpr char StopSalePeriod[] = "StopSalePeriod";
inline constexpr char Name_multilanguage[] = "Name_multilanguage";
inline constexpr char Description_multilanguage[] = "Description_multilanguage";
inline constexpr char MaxDuration[] = "MaxDuration";
inline constexpr char ExtDuration[] = "ExtDuration";
inline constexpr char VisitDurations[] = "VisitDurations";
inline constexpr char CreationTime[] = "CreationTime";
inline constexpr char DateGridId[] = "DateGridId";
inline constexpr char RBline[] = "RBline";
inline constexpr char RBcell[] = "RBcell";
inline constexpr char RBvisittimetable[] = "RBvisittimetable";
inline constexpr char RBvisitduration[] = "RBvisitduration";
inline constexpr char RBhotelsetoption[] = "RBhotelsetoption";
inline constexpr char RBroomcategory[] = "RBroomcategory";
inline constexpr char AvoidanceDateTime[] = "AvoidanceDateTime";
inline constexpr char AvoiderGuid[] = "AvoiderGuid";
inline constexpr char AvoiderName[] = "AvoiderName";
inline constexpr char ByRequest[] = "ByRequest";
inline constexpr char CanModifyContract[] = "CanModifyContract";
inline constexpr char CanTuneNotice[] = "CanTuneNotice";
inline constexpr char CanTuneUser[] = "CanTuneUser";
inline constexpr char ChangeKind[] = "ChangeKind";
inline constexpr char Comment_multilanguage[] = "Comment_multilanguage";
inline constexpr char CommissionContract[] = "CommissionContract";
inline constexpr char ContactId[] = "ContactId";
inline constexpr char CreatorGuid[] = "CreatorGuid";
inline constexpr char CreatorName[] = "CreatorName";
inline constexpr char DestVTTName_multilanguage[] = "DestVTTName_multilanguage";
inline constexpr char DestVisitTimetableShortName[] = "DestVisitTimetableShortName";
inline constexpr char ExternalOwned[] = "ExternalOwned";
inline constexpr char HotelSetName[] = "HotelSetName";
inline constexpr char InitialTariffId[] = "InitialTariffId";
inline constexpr char JuridicalPersonId[] = "JuridicalPersonId";
inline constexpr char Name_MultiLanguage[] = "Name_MultiLanguage";
inline constexpr char OrgJuridicalPersonId[] = "OrgJuridicalPersonId";
inline constexpr char PositionId[] = "PositionId";
inline constexpr char ResponsibleId[] = "ResponsibleId";
inline constexpr char RoomTypeId[] = "RoomTypeId";
inline constexpr char SourceVTTName_multilanguage[] = "SourceVTTName_multilanguage";
inline constexpr char SourceVisitTimetableShortName[] = "SourceVisitTimetableShortName";
inline constexpr char UserGuid[] = "UserGuid";
inline constexpr char ugDescription_multilanguage[] = "ugDescription_multilanguage";
inline constexpr char ugName_multilanguage[] = "ugName_multilanguage";
inline constexpr char vkc_Contact[] = "vkc_Contact";
inline constexpr char vkc_HotelContractUser[] = "vkc_HotelContractUser";
inline constexpr char vkc_HotelQuota[] = "vkc_HotelQuota";
}  // namespace Field

// The quotas of a contract (nested vkc_HotelQuota): a quota's own hotel set (HotelSetId; Null: the
// contract's) and the name of the set in force (HotelSetName).
inline constexpr TprotField ContractQuotaFields[] = {
    {Field::Id, F::Integer, 0, ffKey},   {Field::HotelContractId, F::Integer},       {Field::ShortName, F::String, 40},
    {Field::BeginDate, F::DateTime},     {Field::EndDate, F::DateTime},              {Field::HotelSetId, F::Integer},
    {Field::HotelSetName, F::String, 40},     {Field::StopSalePeriod, F::Integer},        {Field::ByRequestAfterStopSale, F::Boolean}};
inline constexpr TprotDataSet ContractQuotaSet{ContractQuotaFields};

// The contracts of one hotel (HotelId) or of all, each with its quotas: the desktop's contract list,
// the one-off contracts of a hotel order (a contract of the order's set or with a quota of it).
inline constexpr TprotParam HotelParams[] = {{Field::HotelId, F::Integer}};
inline constexpr TprotField ContractFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer},   {Field::HotelName, F::String, 255},
    {Field::DocNumber, F::String, 30}, {Field::DocDate, F::DateTime},  {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::HotelSetId, F::Integer}, {Field::SupplierId, F::Integer},
    {Field::Name, F::String, 100},     {Field::OrgJuridicalPersonId, F::Integer}, {Field::JuridicalPersonId, F::Integer},
    {Field::CommissionContract, F::Boolean}, {Field::InitialTariffId, F::Integer},
    {Field::vkc_HotelQuota, F::DataSet, 0, 0, &ContractQuotaSet}};
inline constexpr TprotProvider vkc_Hotel_HotelContract_Load{"vkc_Hotel_HotelContract_Load", Module, "vkc_hotelcontract",
                                                           HotelParams, {ContractFields}, pfReadOnly};

// The users of a contract (nested vkc_HotelContractUser): what each may do and the user's name and
// description as the user list gives them.
inline constexpr TprotField ContractUserFields[] = {
    {Field::HotelContractId, F::Integer, 0, ffKey}, {Field::UserGuid, F::String, 38, ffKey},   {Field::ContactId, F::Integer},
    {Field::CanModifyContract, F::Boolean},              {Field::CanTuneNotice, F::Boolean},         {Field::CanTuneUser, F::Boolean},
    {Field::ugName_multilanguage, F::MLText, 255},       {Field::ugDescription_multilanguage, F::MLText, 255}};
inline constexpr TprotDataSet ContractUserSet{ContractUserFields};

// Who may change a hotel contract (its users, so far).
inline constexpr TprotSecurityObject asoHotelContract{"asoHotelContract", "{3A9E6C21-4F7B-4D18-9B2E-5C0D8A7F1E44}",
                                                      "Договор с объектом размещения"};

// The contract's own copy of the contact persons of its hotel and supplier (nested vkc_Contact): the
// users' contacts point to them.
inline constexpr TprotField ContactFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::Name_multilanguage, F::MLText, 255}, {Field::PositionId, F::Integer}};
inline constexpr TprotDataSet ContactSet{ContactFields};

// One contract (Id) with its quotas, users and contacts, as its edit frame shows it: read by any
// session, like the module's other contract reads; its users are changed with asoHotelContract and
// by an employee whose access rules let him change the contracts of its responsible employee
// (ResponsibleId; document type 101). The contract's own fields, quotas and contacts are not
// changed here.
inline constexpr TprotParam ContractParams[] = {{Field::Id, F::Integer}};
inline constexpr TprotField ContractEditFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer},   {Field::DocNumber, F::String, 30},
    {Field::DocDate, F::DateTime},     {Field::BeginDate, F::DateTime}, {Field::EndDate, F::DateTime},
    {Field::HotelSetId, F::Integer},   {Field::HotelSetName, F::String, 40}, {Field::SupplierId, F::Integer},
    {Field::Name, F::String, 100},     {Field::ResponsibleId, F::Integer},
    {Field::vkc_HotelQuota, F::DataSet, 0, 0, &ContractQuotaSet},
    {Field::vkc_HotelContractUser, F::DataSet, 0, 0, &ContractUserSet}, {Field::vkc_Contact, F::DataSet, 0, 0, &ContactSet}};
inline constexpr TprotProvider vkc_HotelContract_Edit{
    "vkc_HotelContract_Edit", Module, "vkc_hotelcontract", ContractParams, {ContractEditFields}, 0,
    protChangeRight(asoHotelContract.Name, 0, protRightEdit, protRightEdit, protRightEdit)};

// The contact persons of a hotel (Id) and of a supplier (SupplierId), or the one of them ContactId
// names: what a contract copies into its own contacts (the tourism common module's).
inline constexpr TprotParam PartnerContactParams[] = {{Field::Id, F::Integer}, {Field::ContactId, F::Integer}, {Field::SupplierId, F::Integer}};
inline constexpr TprotProvider vkc_HotelContractContact_View{"vkc_HotelContractContact_View", "vkcCommonRemoteData",
                                                            "vkc_partnercontact", PartnerContactParams, {ContactFields},
                                                            pfReadOnly};

// Call 318 of the tourism common module: the contact person a user account stands for (the user's
// GUID as text); its Id, Empty when the user has none.
inline constexpr TprotArg UserContactArgs[] = {protLinkArg, {"UserGuid", TprotArgType::Text}};
inline constexpr TprotCall UserContact{"vkcCommonRemoteData", 318, "UserContact", TprotSession::Link, UserContactArgs,
                                       TprotArgType::Any, protAnySession};

// The stored changes of a quota (HotelQuotaId), newest first, as the contract's change list shows
// them: the kind (1 rooms added, 2 removed, 3 moved between visit timetables, 4 a timetable split,
// 5 a new one, 6 to 8 synchronisations, 9 a timetable prolonged, 10 the translation table), who
// made and annulled it when (UTC), the visit timetables' codes and names, the period, the rooms
// and their category with its room type, the names of the two users.
inline constexpr TprotParam ContractChangeParams[] = {{Field::HotelQuotaId, F::Integer}};
inline constexpr TprotField ContractChangeFields[] = {
    {Field::Id, F::Integer, 0, ffKey},           {Field::HotelContractId, F::Integer},
    {Field::HotelQuotaId, F::Integer},            {Field::ChangeKind, F::Integer},
    {Field::CreationTime, F::DateTime},           {Field::CreatorGuid, F::String, 38},
    {Field::Comment_multilanguage, F::MLText, 255},    {Field::AvoidanceDateTime, F::DateTime},
    {Field::AvoiderGuid, F::String, 38},               {Field::SourceVisitTimetableShortName, F::String, 40},
    {Field::SourceVTTName_multilanguage, F::MLText, 100}, {Field::DestVisitTimetableShortName, F::String, 40},
    {Field::DestVTTName_multilanguage, F::MLText, 100}, {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},                {Field::RoomQuantity, F::Integer},
    {Field::ByRequest, F::Boolean},                    {Field::RoomCategoryId, F::Integer},
    {Field::RoomTypeId, F::Integer},                   {Field::CreatorName, F::String, 255},
    {Field::AvoiderName, F::String, 255}};
inline constexpr TprotProvider vkc_HotelContractChange_Load{"vkc_HotelContractChange_Load", Module, "vkc_hotelcontractchange",
                                                           ContractChangeParams, {ContractChangeFields}, pfReadOnly};

// The hotel sets of one hotel (HotelId) or of all, with the check-in and check-out times of their
// option without a date grid; IsDefault marks the hotel's default set; the set's name in the
// languages, and whether it came from another system (ExternalOwned), name it to the user.
inline constexpr TprotField HotelSetFields[] = {
    {Field::Id, F::Integer, 0, ffKey}, {Field::HotelId, F::Integer},      {Field::ShortName, F::String, 40},
    {Field::CalendarId, F::Integer},   {Field::CheckInTime, F::DateTime}, {Field::CheckOutTime, F::DateTime},
    {Field::IsDefault, F::Boolean},    {Field::Name_MultiLanguage, F::MLText, 100}, {Field::ExternalOwned, F::Boolean}};
// One set (Id), a hotel's (HotelId), the sets of a packed id list (HotelSetIdList: 4 bytes an id),
// with a hotel besides a list: the list's sets and the hotel's.
inline constexpr TprotParam HotelSetParams[] = {
    {Field::Id, F::Integer}, {Field::HotelId, F::Integer}, {Field::HotelSetIdList, F::Blob}};
inline constexpr TprotProvider vkc_HotelSet_LoadView{"vkc_HotelSet_LoadView", Module, "vkc_hotelset", HotelSetParams,
                                                    {HotelSetFields}, pfReadOnly};

// The contract of one quota (HotelQuotaId).
inline constexpr TprotParam QuotaParams[] = {{Field::HotelQuotaId, F::Integer}};
inline constexpr TprotField QuotaContractFields[] = {
    {Field::HotelContractId, F::Integer, 0, ffKey}, {Field::DocNumber, F::String, 30}, {Field::DocDate, F::DateTime},
    {Field::SupplierId, F::Integer},                {Field::HotelQuotaId, F::Integer}};
inline constexpr TprotProvider vko_HotelContract_GetByHotelQuota{"vko_HotelContract_GetByHotelQuota", Module,
                                                                "vkc_hotelcontract", QuotaParams, {QuotaContractFields},
                                                                pfReadOnly};

// The board's resource data of a contract (HotelContractId, or the contract of HotelQuotaId or of
// HotelVisitTimetableId; RoomCategoryId and BeginDate narrow it): one root row (the contract) with
// the board's rows (a room category of a quota in a visit timetable), its cells (a possible stay:
// a night, or a fixed stay of the timetable, with the rooms left), and the side tables.
namespace Resource {
inline constexpr TprotParam Params[] = {{Field::HotelContractId, F::Integer},
                                        {Field::HotelQuotaId, F::Integer},
                                        {Field::HotelVisitTimetableId, F::Integer},
                                        {Field::RoomCategoryId, F::Integer},
                                        {Field::BeginDate, F::DateTime}};
inline constexpr TprotField Lines[] = {
    {Field::Id, F::Integer},                   {Field::HotelSetId, F::Integer},
    {Field::RoomCategoryId, F::Integer},       {Field::RoomCategoryName, F::String, 100},
    {Field::HotelVisitTimetableId, F::Integer}, {Field::TimetableName, F::String, 20},
    {Field::HotelQuotaId, F::Integer},         {Field::QuotaName, F::String, 40},
    {Field::HotelQuotaBeginDate, F::DateTime}, {Field::HotelQuotaEndDate, F::DateTime},
    {Field::ActiveRemoting, F::Boolean},       {Field::RemotingGuid, F::Guid, 38},
    {Field::NowDatetime, F::DateTime},         {Field::SupplierRecallPeriod, F::Integer},
    {Field::StopSale, F::Integer},             {Field::ByRequestAfterStopSale, F::Boolean},
    {Field::CalendarId, F::Integer},           {Field::BoardBeginDate, F::DateTime},
    {Field::BoardEndDate, F::DateTime},        {Field::HotelContractName, F::String, 100}};
inline constexpr TprotField Cells[] = {
    {Field::Id, F::Integer},           {Field::FirstLevelId, F::Integer},  {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},     {Field::CleanupDay, F::Boolean},    {Field::RoomQuantity, F::Integer},
    {Field::CanByRequest, F::Integer}, {Field::QuotaQuantity, F::Integer}, {Field::StopSalePeriod, F::Integer},
    {Field::ByRequestAfterStopSale, F::Boolean}};
inline constexpr TprotField Timetables[] = {{Field::HotelVisitTimetableId, F::Integer},
                                            {Field::ShortName, F::String, 20},
                                            {Field::Name_multilanguage, F::MLText, 100},
                                            {Field::Description_multilanguage, F::MLText, 255}};
inline constexpr TprotField Durations[] = {
    {Field::Id, F::Integer},         {Field::HotelVisitTimetableId, F::Integer}, {Field::BeginDate, F::DateTime},
    {Field::EndDate, F::DateTime},   {Field::MaxDuration, F::Integer},           {Field::ExtDuration, F::Boolean},
    {Field::VisitDurations, F::Blob}, {Field::CreationTime, F::DateTime}};
inline constexpr TprotField Options[] = {
    {Field::Id, F::Integer},         {Field::HotelSetId, F::Integer},   {Field::CalendarId, F::Integer},
    {Field::DateGridId, F::Integer}, {Field::BeginDate, F::DateTime},   {Field::EndDate, F::DateTime},
    {Field::CheckInTime, F::DateTime}, {Field::CheckOutTime, F::DateTime}};
inline constexpr TprotField Categories[] = {{Field::RoomCategoryId, F::Integer}};
inline constexpr TprotDataSet LineSet{Lines}, CellSet{Cells}, TimetableSet{Timetables}, DurationSet{Durations},
    OptionSet{Options}, CategorySet{Categories};
inline constexpr TprotField Root[] = {{Field::Id, F::Integer, 0, ffKey},
                                      {Field::RBline, F::DataSet, 0, 0, &LineSet},
                                      {Field::RBcell, F::DataSet, 0, 0, &CellSet},
                                      {Field::RBvisittimetable, F::DataSet, 0, 0, &TimetableSet},
                                      {Field::RBvisitduration, F::DataSet, 0, 0, &DurationSet},
                                      {Field::RBhotelsetoption, F::DataSet, 0, 0, &OptionSet},
                                      {Field::RBroomcategory, F::DataSet, 0, 0, &CategorySet}};
}  // namespace Resource
inline constexpr TprotProvider vkc_HotelContractResourceDataLoad{"vkc_HotelContractResourceDataLoad", Module, "vkc_hotelquota",
                                                                 Resource::Params, {Resource::Root}, pfReadOnly};

}  // namespace protHotelContract

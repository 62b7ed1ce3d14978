/*
 * Shows the searchable list of order books with its parameter page, detail levels and commands,
 * and declares the application items under which books open. The constructor builds all of it from
 * the tables below. An edited parameter reaches ParamsChanged, which clears dependent choices,
 * filters the drop-downs again and stars the changed tabs; validation demands a number or a date.
 * Commands open a book through EditOrderBook, which uses the document published by the session's
 * module or, without one, the editor's class name.
 */
#include "documents/vkoOrderBookView.h"
#include "documents/vkoCreatorLoad.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoNonstandardServiceDocuments.h"
#include "orders/model/vkoOrderBookReportsDm.h"
#include "documents/vkoOrderBookCommentEditFrm.h"
#include "documents/vkoOrderBookListFields.h"
#include "orders/model/vkoOrderBookComments.h"
#include "tourism/common/vkcReferenceBookTree.h"
#include "tourism/boxes/vkoCustomerParamBoxes.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "clientdata/pulDBClient.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/boxes/vkoOrderBookStatusImages.h"
#include "tourism/cards/vkcGridColumnItems.h"
#include "controls/pulImageList.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderStatusStyles.h"
#include "runtime/pulTimezone.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <string_view>

#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "protocol/protSecurity.h"
#include "session/garClientApplication.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBExtCtrls.h"
#include "controls/grid/garSharedRepository.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "controls/grid/garDataGrid.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/ui/garWinAppFramework.h"
#include "runtime/pulClassRegistry.h"
#include "documents/zepOrderBookView.h"
#include "controls/pulDialogs.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "orders/model/vkoOrderBookPostponedWork.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkoEnvironment.h"
#include "framework/select/garUserEditBox.h"
#include "protocol/protDocuments.h"
#include "protocol/protOrderBookList.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "runtime/pulRestore.h"

namespace DocField = protDocuments::Field;
namespace ListField = protOrderBookList::Field;

namespace {

using E = TvkoParamEditor;

// One row for each parameter of the list's provider. The constructor creates a query parameter for
// every row, while BuildParamPage makes an editor only for rows that have a caption and are not on
// the customer tab, in the order of this table. A tab name used here must also stand in Tabs:
// BuildParamPage takes the page from FTabs by that name and uses its layout without a check.
// MarkParamTabs uses the same names to decide which parameters star which tab.
const std::vector<TvkoOrderBookParam> Params = {
    // The page itself.
    {ListField::DocNumbers, ftBlob, "", "№ заявок:", E::Text, ""},
    {ListField::SupplierOrderNumber, ftString, "", "№ заказа поставщика:", E::Text, ""},
    {ListField::SupplierInvoiceNumber, ftString, "", "№ счета поставщика:", E::Text, ""},
    {ListField::CreationTimeFrom, ftDateTime, "", "Дата оформления: с", E::Date, ""},
    {ListField::CreationTimeTill, ftDateTime, "", "по", E::Date, ""},
    {ListField::IsWholePeriod, ftBoolean, "", "Даты заявки", E::Check, ""},
    {ListField::DateBegininperiod, ftDateTime, "", "Период поездки: с", E::Date, ""},
    {ListField::DateEndinperiod, ftDateTime, "", "по", E::Date, ""},
    {ListField::LastChangeDateBegininperiod, ftDateTime, "", "Дата изменений: с", E::Date, ""},
    {ListField::LastChangeDateEndinperiod, ftDateTime, "", "по", E::Date, ""},
    {ListField::DirectionID, ftInteger, "", "Направление:", E::Lookup, "cdsDirectionLookup"},
    {ListField::TourProductType, ftInteger, "", "Тип турпродукта:", E::Number, ""},
    {ListField::TourId, ftInteger, "", "Тур:", E::Lookup, "cdsTourLookup"},
    {ListField::IsNotPenaltyAvoided, ftBoolean, "", "Включая аннулированные без штрафа", E::Check, ""},
    {ListField::OnlyNonStandardCost, ftBoolean, "", "Только с нестандартной стоимостью", E::Check, ""},
    {ListField::WithoutSupplierInvoice, ftBoolean, "", "Без счета поставщика", E::Check, ""},
    {ListField::WithoutCustomerInvoice, ftBoolean, "", "Без счета покупателю", E::Check, ""},
    {ListField::AautoExpiredPeriodAvoid, ftBoolean, "", "Только с истекающим сроком автоматической аннуляции", E::Check, ""},
    {ListField::HasUnreadOutgoingMessages, ftBoolean, "", "Есть непрочитанные исходящие примечания", E::Check, ""},
    {ListField::HasUnreadIncomingMessages, ftBoolean, "", "Есть непрочитанные входящие примечания", E::Check, ""},
    {ListField::HasUnreadInternalMessages, ftBoolean, "", "Есть непрочитанные внутренние примечания", E::Check, ""},
    {ListField::TicketNumber, ftString, "", "№ билета:", E::Text, ""},
    {ListField::ReservationNumber, ftString, "", "№ бронирования:", E::Text, ""},
    {ListField::MaxDocumentCount, ftInteger, "", "Максимум документов:", E::Number, ""},
    // Общее.
    {ListField::FullName, ftString, "tsCommon", "Турист:", E::Text, ""},
    {ListField::CreatorEmployeeId, ftInteger, "tsCommon", "Создатель (сотрудник):", E::Lookup, "cdsEmployeeLookup"},
    {ListField::CreatorPartnerContactId, ftInteger, "tsCommon", "", E::Number, ""},
    {ListField::CreatorGuid, ftString, "tsCommon", "", E::Text, ""},
    {ListField::ResponsibleId, ftInteger, "tsCommon", "Ответственный за заявку:", E::Lookup, "cdsEmployeeLookup"},
    {ListField::ResponsibleContractId, ftInteger, "tsCommon", "Ответственный за договор:", E::Lookup, "cdsEmployeeLookup"},
    {ListField::Status, ftInteger, "tsCommon", "Статусы (маска):", E::Number, ""},
    {ListField::InvoiceNumbers, ftString, "tsCommon", "№ счетов:", E::Text, ""},
    {ListField::SupplierInvoiceNumbers, ftString, "tsCommon", "№ счетов поставщиков:", E::Text, ""},
    {ListField::OrgId, ftInteger, "tsCommon", "Организация:", E::Lookup, "cdsOrgLookup"},
    {ListField::IsConfirmed, ftBoolean, "tsCommon", "Подтверждено", E::Check, ""},
    {ListField::CommentText, ftString, "tsCommon", "Текст примечания:", E::Text, ""},
    {ListField::ExtStatusValue, ftBlob, "tsCommon", "Доп. статус:", E::Text, ""},
    {ListField::IncludeAvoided, ftBoolean, "tsCommon", "Включая аннулированные", E::Check, ""},
    {ListField::OrderedByInternet, ftBoolean, "tsCommon", "Оформлено через Интернет", E::Check, ""},
    {ListField::IncludeSentToSupplier, ftBoolean, "tsCommon", "Отправлено поставщику", E::Check, ""},
    {ListField::IsOnContract, ftBoolean, "tsCommon", "По договору", E::Check, ""},
    {ListField::RootOrgId, ftInteger, "tsCommon", "Главная организация:", E::Lookup, "cdsOrgLookup"},
    {ListField::Banner, ftString, "tsCommon", "Баннер: ", E::Text, ""},
    // Покупатель.
    {ListField::CustomerType, ftInteger, "tsCustomer", "Тип покупателя:", E::Number, ""},
    {ListField::TouragencyCountryId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::TouragencyRegionId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::TouragencyAreaId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::TouragencyTownId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::TouragencyGroupIdList, ftBlob, "tsCustomer", "", E::Text, ""},
    {ListField::TouragencyId, ftInteger, "tsCustomer", "Агентство:", E::Lookup, "cdsPartnerLookup"},
    {ListField::CorporativeClientCountryId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::CorporativeClientRegionId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::CorporativeClientAreaId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::CorporativeClientTownId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::CorporativeClientGroupIdList, ftBlob, "tsCustomer", "", E::Text, ""},
    {ListField::CorporativeClientId, ftInteger, "tsCustomer", "Корпоративный клиент:", E::Lookup, "cdsCorporativeClientLookup"},
    {ListField::PersonCountryId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::PersonRegionId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::PersonAreaId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::PersonTownId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::PersonName, ftString, "tsCustomer", "Частный клиент:", E::Text, ""},
    {ListField::SubagencyId, ftInteger, "tsCustomer", "Субагентство:", E::Lookup, "cdsPartnerLookup"},
    {ListField::IsOnlySubagency, ftBoolean, "tsCustomer", "Только субагентства", E::Check, ""},
    {ListField::ResponsibleCustomerContractId, ftInteger, "tsCustomer", "Ответственный за договор с покупателем:", E::Lookup,
     "cdsEmployeeLookup"},
    {ListField::TouragencyNetworkId, ftInteger, "tsCustomer", "", E::Number, ""},
    {ListField::OnlySelectNetwork, ftBoolean, "tsCustomer", "", E::Check, ""},
    {ListField::PersonalCards, ftBlob, "tsCustomer", "", E::Text, ""},
    {ListField::IncludeChildOrg, ftBoolean, "tsCustomer", "", E::Check, ""},
    // Объект размещения.
    {ListField::HotelCountryId, ftInteger, "tsHotel", "", E::Number, ""},
    {ListField::HotelRegionId, ftInteger, "tsHotel", "", E::Number, ""},
    {ListField::HotelAreaId, ftInteger, "tsHotel", "", E::Number, ""},
    {ListField::HotelTownId, ftInteger, "tsHotel", "", E::Number, ""},
    {ListField::HotelGroupIdList, ftBlob, "tsHotel", "", E::Text, ""},
    {ListField::HotelId, ftInteger, "tsHotel", "Объект размещения:", E::Lookup, "cdsHotelLookup"},
    {ListField::IsAbodeOrder, ftBoolean, "tsHotel", "Есть заказы проживания", E::Check, ""},
    {ListField::IsExtraAbodeServiceOrder, ftBoolean, "tsHotel", "Есть доп. услуги проживания", E::Check, ""},
    {ListField::HasAbodeNonContract, ftBoolean, "tsHotel", "Не по договору", E::Check, ""},
    {ListField::HasNonStRoomPlacing, ftBoolean, "tsHotel", "Нестандартное размещение", E::Check, ""},
    {ListField::HasNonStService, ftBoolean, "tsHotel", "Нестандартные услуги", E::Check, ""},
    {ListField::HotelGroupIds, ftBlob, "tsHotel", "", E::Text, ""},
    {ListField::IsHotelQuotaRemoting, ftBoolean, "tsHotel", "Квоты удаленной системы", E::Check, ""},
    {ListField::AbodeRemotingGuid, ftString, "tsHotel", "", E::Text, ""},
    {ListField::CustomerOrderNumber, ftString, "tsHotel", "№ заказа покупателя:", E::Text, ""},
    {ListField::IsHotelSaleRemoting, ftBoolean, "tsHotel", "Продажа удаленной системы", E::Check, ""},
    {ListField::WithoutSupplierInvoiceNumber, ftBoolean, "tsHotel", "Без номера счета поставщика", E::Check, ""},
    // Рейс.
    {ListField::TripCountryFromId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripRegionFromId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripAreaFromId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripTownFromId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripCountryToId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripRegionToId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripAreaToId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripTownToId, ftInteger, "tsTrip", "", E::Number, ""},
    {ListField::TripGroupIdList, ftBlob, "tsTrip", "", E::Text, ""},
    {ListField::CarrierId, ftInteger, "tsTrip", "Перевозчик:", E::Lookup, "cdsPartnerLookup"},
    {ListField::TripId, ftInteger, "tsTrip", "Рейс:", E::Lookup, "cdsTripLookup"},
    {ListField::IsTripOrder, ftBoolean, "tsTrip", "Есть заказы перевозки", E::Check, ""},
    {ListField::HasTranspNonContract, ftBoolean, "tsTrip", "Не по договору", E::Check, ""},
    {ListField::TripGroupIds, ftBlob, "tsTrip", "", E::Text, ""},
    {ListField::IsIssueTicketError, ftBoolean, "tsTrip", "Ошибка выписки билетов", E::Check, ""},
    // Трансфер.
    {ListField::TransferCountryId, ftInteger, "tsTransfer", "", E::Number, ""},
    {ListField::TransferRegionId, ftInteger, "tsTransfer", "", E::Number, ""},
    {ListField::TransferAreaId, ftInteger, "tsTransfer", "", E::Number, ""},
    {ListField::TransferTownId, ftInteger, "tsTransfer", "", E::Number, ""},
    {ListField::TransferIndividual, ftBoolean, "tsTransfer", "Индивидуальный", E::Check, ""},
    {ListField::TransferId, ftInteger, "tsTransfer", "Трансфер:", E::Lookup, "cdsTransferLookup"},
    {ListField::IsTransferOrder, ftBoolean, "tsTransfer", "Есть заказы трансфера", E::Check, ""},
    {ListField::HasTransferNonContract, ftBoolean, "tsTransfer", "Не по договору", E::Check, ""},
    // Доп. услуга.
    {ListField::ServiceSetId, ftInteger, "tsService", "Набор услуг:", E::Lookup, "cdsServiceSetLookup"},
    {ListField::ServiceTypeId, ftInteger, "tsService", "Тип услуги:", E::Lookup, "cdsServiceTypeLookup"},
    {ListField::ServiceId, ftInteger, "tsService", "Услуга:", E::Lookup, "cdsServiceLookup"},
    {ListField::IsServiceOrder, ftBoolean, "tsService", "Есть заказы услуг", E::Check, ""},
    {ListField::HasServiceNonContract, ftBoolean, "tsService", "Не по договору", E::Check, ""},
    // Произвольные заказы.
    {ListField::CustomServiceTypeId, ftInteger, "tsCustom", "Тип услуги:", E::Lookup, "cdsServiceTypeLookup"},
    {ListField::CustomRemotingGUID, ftString, "tsCustom", "", E::Text, ""},
    {ListField::IsCustomOrder, ftBoolean, "tsCustom", "Есть произвольные заказы", E::Check, ""},
    // Заказы: общее.
    {ListField::IsSentToSupplier, ftBoolean, "tsOrdersCommon", "Отправлено поставщику", E::Check, ""},
    {ListField::IsExistsNotConfAvoidOrder, ftBoolean, "tsOrdersCommon", "Неподтвержденные аннулированные", E::Check, ""},
    {ListField::IsExistsAvoided, ftBoolean, "tsOrdersCommon", "Аннулированные", E::Check, ""},
    {ListField::IsExistsNotConfirmed, ftBoolean, "tsOrdersCommon", "Неподтвержденные", E::Check, ""},
    {ListField::IsExistsConfirmed, ftBoolean, "tsOrdersCommon", "Подтвержденные", E::Check, ""},
    // Дополнительно.
    {ListField::AvoidDateTimeFrom, ftDateTime, "tsAddition", "Дата аннуляции: с", E::Date, ""},
    {ListField::AvoidDateTimeTill, ftDateTime, "tsAddition", "по", E::Date, ""},
    // Set by the list itself.
    {ListField::AllowFullOrgAccess, ftBoolean, "", "", E::Check, ""},
    {ListField::AllExtStatusIncluded, ftBoolean, "", "", E::Check, ""},
    {ListField::EmployeeId, ftInteger, "", "", E::Number, ""},
    {ListField::UserGUID, ftString, "", "", E::Text, ""},
};

// The tabs of the parameters, in the order of their refresh; the orders group's inner tabs first.
struct TTab {
  const char* Name;
  const char* Caption;
  // True for a page inside the inner orders control; its star is then repeated on the outer
  // "Заказы" tab.
  bool InOrders;
};
// Within the orders group tsOrdersCommon has to stay last. MarkParamTabs writes the outer "Заказы"
// caption when it reaches that entry, so an orders page listed after it would not count towards
// the outer star. The captions are kept in FTabCaptions as written here, trailing blanks included,
// and become the text of an unmarked tab.
const TTab Tabs[] = {
    {"tsCommon", "Общее", false},          {"tsCustomer", "Покупатель", false},
    {"tsHotel", "Объект размещения  ", true}, {"tsTrip", "Рейс", true},
    {"tsTransfer", "Трансфер", true},      {"tsService", "Доп. услуга", true},
    {"tsCustom", "Произвольные заказы", true}, {"tsOrdersCommon", "Общее", true},
    {"tsAddition", "Дополнительно", false},
};

// The list's columns: field, caption (hidden ones have none).
const std::pair<const char*, const char*> Columns[] = {
    {ListField::Status, "Статус"},
    {ListField::DocNumber, "№ заявки"},
    {"IsConfirmedCalc", "Подтверждено"},
    {ListField::IsAvoided, "Аннулировано"},
    {ListField::IsSentToSupplier, "Отправлено"},
    {ListField::BeginDate, "Дата с"},
    {ListField::EndDate, "Дата по"},
    {ListField::TourId, "Тур"},
    {"Hotels", "Объект размещения"},
    {ListField::LastName, "Покупатель"},
    {ListField::TouristCount, "Туристов"},
    {ListField::HasAbodeService, "Услуги проживания"},
    {ListField::HasTranspOrder, "Перевозка"},
    {ListField::HasTransferOrder, "Трансфер"},
    {ListField::HasServiceOrder, "Услуги"},
    {ListField::HasCustomOrder, "Произвольный заказ"},
    {ListField::CreatorName, "Создатель"},
    {ListField::ResponsibleId, "Ответственный за заявку"},
    {ListField::CreationTime, "Дата заявки"},
    {ListField::AvoidDate, "Дата автом. аннуляции"},
    {ListField::ExtStatusValue, "Дополнительный статус"},
    {"NoContractCalc", "Не по договору"},
    {"NonStandartOrder", "Нестандартно"},
    {ListField::AvoidDateTime, "Дата аннуляции заявки"},
};

// The text that stands for no restriction. IsOrderBookParamAtDefault takes it for an unchanged
// value, and DataFrameParamsValidate clears it from the private customer's name so that it is not
// searched for as a name.
const char* const AllText = "(Все)";

// Null when the tourism data is not there or the parameter names no lookup. BuildParamPage then
// edits the id as a number, and the calculated hotel names are left out.
TgarClientDataSource* FindTourismLookup(const char* Name) {
  TvkcCommonData* Data = vkcCommonData();
  return Data && *Name ? Data->FindLookup(Name) : nullptr;
}

// The first of the three fields the dataset has, in this order, or an empty text when it has none.
// The parameter drop-downs and the tour column of the grid both choose their field here, which is
// why a tour reads the same in both places.
std::string ListTextField(TDataSet* D) {
  for (const char* F : {"ShortName", "Name", ListField::DocNumber})
    if (D->FindField(F)) return F;
  return {};
}

// ---- the session's items ----------------------------------------------------------------------------

TgarApplicationDocument*& CurrentDocument() {
  // Holds the document of the module created last, without owning it. It is null before a module
  // exists and again after that module is destroyed, so callers of OrderBookDocument test the
  // result.
  static TgarApplicationDocument* Document = nullptr;
  return Document;
}

// Creates one application item and hangs it below Parent. A null Parent leaves the item without
// one, as the module at the root needs: it is attached to the framework's tree separately, once
// its branch is complete.
template <class T>
T* Item(TComponent* Owner, const char* Name, const char* Caption, const char* ObjectID, TgarApplicationItem* Parent) {
  auto* I = new T(Owner);
  I->SetName(Name);
  I->SetCaption(Caption);
  I->SetObjectID(ObjectID);
  if (Parent) I->SetParentItem(Parent);
  return I;
}

// The order books' items of a session: the list on the navigation bar and the book document.
class TvkoOrderBookModule : public TComponent {
public:
  // Builds the branch from the top down, since each item takes its parent as an argument: module,
  // folder, list, document, and then what hangs below the document or the list. The list item
  // names its frame by the class name that RegisterOrderBookView registers, so the two texts have
  // to stay equal.
  TvkoOrderBookModule() {
    SetName("vkoOrderBookModule");
    auto* Module = Item<TgarWinApplicationModule>(this, "amOrderBooks", "Заявки", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E60}",
                                                  nullptr);
    Module->SetIsSecurityObject(false);
    auto* Folder = Item<TgarApplicationFolder>(this, "afOrderBooks", "Бронирование", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E61}",
                                               Module);
    auto* View = Item<TgarApplicationExecutive>(this, "aeOrderBooks", "Заказы", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E62}", Folder);
    View->SetExecutiveFrame("TvkoOrderBookView");
    View->SetDescription("Заявки покупателей: поиск, просмотр и изменение");
    View->SetTag(-1);
    Document = Item<TgarApplicationDocument>(this, "adOrderBook", "Заявка", protSecurity::adOrderBook.GUID, View);
    // The agency edition edits its books in the agency's editor.
    Document->SetEditFrame(GetApplicationEnvironmentKind() == 1 ? "TzepOrderBookEditFrame" : "TvkoOrderBookEditFrame");
    Document->SetDisplayMode(dmShow);
    // The book's private customer: the right to persons' data (passports, phones) on the server.
    Item<TgarApplicationSubDocument>(this, protSecurity::asdOrderBookPerson.Name, protSecurity::asdOrderBookPerson.Caption,
                                     protSecurity::asdOrderBookPerson.GUID, Document)
        ->SetEditFrame("TvkcPersonEditFrame");
    // The non-standard services the order boxes define (their frames come by class name).
    for (const TvkoNonstandardServiceDocument* S : {&vkoAbodeNonstandardServiceDocument, &vkoServiceNonstandardServiceDocument})
      Item<TgarApplicationSubDocument>(this, S->Name, S->Caption, S->GUID, Document)->SetEditFrame(S->FrameClass);
    // The guarded actions of the editor and the order model: each is asked by its name (a user
    // without the privilege on its object may not do it).
    for (const TprotSecurityObject& S : protSecurity::OrderBookObjects())
      Item<TgarApplicationSecurityObject>(this, S.Name, S.Caption, S.GUID, View);
    // The book's print forms: the vouchers of each order kind, its invoices, the agent report and
    // the book itself.
    for (const TvkoOrderBookPrintCategory& C : OrderBookPrintCategories())
      Item<TgarApplicationPrintCategory>(this, C.Name, C.Caption, C.GUID, Document);
    // What the tour operator's reference books declare below the book: its orders, tourists,
    // invoices and e-vouchers, the comment and clipboard documents and the other guarded actions.
    PlaceReferenceBookItems(*View, "aeOrderBook");
    // From here on OrderBookDocument answers this document, and the list opens and creates books
    // through it instead of by class name.
    CurrentDocument() = Document;
    // Without an application framework the branch stays unattached, yet the document published
    // above can still be used.
    if (TgarCustomApplicationFramework* F = GetApplicationFramework()) Module->AttachToTree(F, nullptr);
  }
  ~TvkoOrderBookModule() override {
    // Only the module whose document is current withdraws it. If a newer module has replaced the
    // pointer in the meantime, destroying the older one must not take the newer document away.
    if (CurrentDocument() == Document) CurrentDocument() = nullptr;
  }
  TgarApplicationDocument* Document = nullptr;
};

// The session's registration calls this to obtain the module; ownership passes to the caller
// through Component.
void OrderBookAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component = std::make_unique<TvkoOrderBookModule>();
}

}  // namespace

const std::vector<TvkoOrderBookParam>& OrderBookParams() { return Params; }

// Gives the value a parameter is compared with to decide whether its tab is starred. A default
// saved with the view wins, even if that default is Null, because only an unassigned variant
// counts as no default. Without one, a flag defaults to False and an integer to 0, and texts,
// dates and packed lists default to Null.
Variant OrderBookParamDefault(TFieldType Type, const Variant& ViewDefault) {
  if (!ViewDefault.IsEmpty()) return ViewDefault;
  switch (Type) {
  case ftBoolean: return Variant(false);
  case ftInteger:
  case ftSmallint:
  case ftWord: return Variant(0);
  default: return Variant::Null();
  }
}

// Compares by kind. Texts and blobs are compared as strings, with Null equal to the empty text,
// and "(Все)" counts as unchanged whatever the default is. For the rest a missing value is settled
// before VarSameValues is reached, so that call sees two present values. Example: a Null integer
// against the default 0 is unchanged, while 7 against 0 stars the tab.
bool IsOrderBookParamAtDefault(const Variant& Value, const Variant& Default, TFieldType Type) {
  const bool Text = Type == ftString || Type == ftWideString || Type == ftMemo || Type == ftBlob;
  if (Text || VarIsStr(Value)) {
    const std::string Current = VarIsEmptyValue(Value) ? std::string() : VarToStr(Value);
    if (Current == AllText) return true;
    return Current == (VarIsEmptyValue(Default) ? std::string() : VarToStr(Default));
  }
  const bool NoValue = Value.IsNull() || Value.IsEmpty();
  const bool NoDefault = Default.IsNull() || Default.IsEmpty();
  if (NoValue || NoDefault) {
    // A Null integer or flag is its type's default of 0 or False.
    if (NoValue && !NoDefault && (Type == ftBoolean || Type == ftInteger || Type == ftSmallint || Type == ftWord))
      return Type == ftBoolean ? !Default.AsBoolean() : Default.AsInt64() == 0;
    // Two missing values are equal; a present value against a missing default counts as changed.
    return NoValue && NoDefault;
  }
  return VarSameValues(Value, Default);
}

// The caption is trimmed only when the star is added, so that the star follows the last letter:
// "Объект размещения  " becomes "Объект размещения*". Unmarked, the caption returns with its
// blanks.
std::string MarkedTabCaption(const std::string& Caption, bool Marked) {
  return Marked ? Trim(Caption) + "*" : Caption;
}

// A mask without bit 0x20 comes back as it is, so 3 stays 3. With that bit, 222 (binary 11011110)
// keeps only the bits 2, 4, 8, 16, 64 and 128: 36 becomes 4, and 35 becomes 2. ParamsChanged
// compares the result with the old mask to avoid a needless write.
int32_t StatusMaskAfterUncheck(int32_t Mask) { return (Mask & 0x20) ? (Mask & 222) : Mask; }

// ---- TvkoOrderBookView -----------------------------------------------------------------------------------

TvkoOrderBookView::TvkoOrderBookView(QWidget* Owner) : TgarClientParamViewFrame(Owner) {
  setObjectName("vkoOrderBookView");
  resize(1000, 640);
  TgarFrameClientDataset* D = DataSet();
  D->SetProviderName(protOrderBookList::vko_OrderBook_View.Name);
  D->SetAutoAssignKeyValue(false);
  // The parameters have to exist before the first open, because BeforeOpen, validation and the
  // page's editors address them by name. String parameters get an explicit size of 255.
  for (const TvkoOrderBookParam& P : Params) {
    TParam& Param = D->Params().CreateParam(P.Type, P.Name, ptInput);
    if (P.Type == ftString) Param.SetSize(255);
  }
  DataFrame->SetCaption("Заказы");
  DataFrame->SetAutoProcessing(dapDocumentList);
  if (TgarApplicationDocument* Doc = OrderBookDocument()) DataFrame->SetApplicationDocument(Doc);
  D->BeforeOpen = [this](TDataSet*) {
    // The user's identity goes with every read of the list.
    TParams& Ps = DataSet()->Params();
    TvkcEnvironment* Env = VkcEnvironment();
    Ps.ParamByName(ListField::EmployeeId).SetValue(Env ? Env->GetEmployeeId() : Variant::Null());
    Ps.ParamByName(ListField::UserGUID).SetValue(Env ? Variant(GUIDToString(Env->GetUserGUID())) : Variant::Null());
  };
  // The cached order texts are keyed by order id and may be out of date after a new read, so they
  // are dropped each time the list opens. SetupGrid runs here too, because it arranges the fields
  // of the opened dataset.
  D->AfterOpen = [this](TDataSet*) {
    FOrderTexts.clear();
    SetupGrid();
  };
  // The calculated fields come before the handler that fills them and before the grid columns that
  // show them; values for a field that was never added would be dropped without notice.
  AddOrderBookListCalcFields(*D);
  D->OnCalcFields = [](TDataSet* Row) {
    // Rows are computed only in the calculation state. The hotel lookup is fetched anew for each
    // row, so names appear as soon as the lookup is available; without it the "Hotels" value is
    // simply not set.
    if (Row->State() == dsCalcFields) CalcOrderBookListFields(*Row, FindTourismLookup("cdsHotelLookup"));
  };
  // The list's columns, in their order; the provider's other fields stay out of sight.
  for (const auto& [Name, Caption] : Columns) {
    TgarGridColumn* C = GridView->AddColumn(Name);
    C->Caption = Caption;
    // Eight pixels a character plus 16, but at least 100. The caption is converted from UTF-8
    // first, so that a Cyrillic letter counts once and not as two bytes: "Дополнительный статус"
    // has 21 characters and gets 184, while "Тур" would get 40 and is raised to 100.
    C->Width = std::max(100, int(QString::fromUtf8(Caption).size()) * 8 + 16);
  }
  if (TgarGridColumn* C = GridView->DataController()->ColumnByFieldName(ListField::LastName)) C->Width = 220;
  // Runs after the loop above because it looks the columns up by field name and passes over the
  // ones it does not find.
  SetupColumnTexts();
  AddDetailLevels();
  BuildParamPage();
  DataFrameParams()->OnValidate = [this](TgarInternalParamsDataSource*, TDataSet*, bool& Valid) {
    DataFrameParamsValidate(Valid);
  };
  DataFrameParams()->BeforePost = [this](TDataSet*) { DataFrameParamsBeforePost(); };
  // Connected only after BuildParamPage, since ParamsChanged walks the editors, filters and tabs
  // created there.
  DataFrameParamsDataSource->OnDataChange = [this](TDataSource*, TField* F) { ParamsChanged(F); };

  aEditOrderBook = new TpulAction(alView);
  aEditOrderBook->setObjectName("aEditOrderBook");
  aEditOrderBook->setText("Открыть заявку");
  aEditOrderBook->OnUpdate = [this](QObject*) {
    // The three tests guard the execute handler, which reads the id of the current row and would
    // have none to read from a closed or empty list.
    aEditOrderBook->setEnabled(ViewPageActive() && DataSet()->Active() && !DataSet()->IsEmpty());
  };
  aEditOrderBook->OnExecute = [this](QObject*) { EditOrderBook(DataSet()->FieldByName(ListField::Id)->Value(), nullptr); };
  // The commands on the focused book.
  struct TCommand {
    // The view's member that receives the created action, so that one loop can fill them all.
    TpulAction** Action;
    const char* Name;
    const char* Caption;
    TvkoOrderBookListCommand Command;
    int32_t PrintKind;  // 0: no print form
  };
  const TCommand Commands[] = {
      {&aCheckUp, "aCheckUp", "Проверить заявку", TvkoOrderBookListCommand::CheckUp, 0},
      {&aAvoid, "aAvoid", "Аннулировать", TvkoOrderBookListCommand::Avoid, 0},
      {&aPrintOrderBook, "aPrintOrderBook", "Печать заявки", TvkoOrderBookListCommand::PrintOrderBook, 1},
      {&aPrintVoucher, "aPrintVoucher", "Выдача документов", TvkoOrderBookListCommand::PrintVoucher, 2},
      {&aPrintBaseDoc, "aPrintBaseDoc", "Печать счета", TvkoOrderBookListCommand::PrintBaseDoc, 3},
      {&aPrintSubagency, "aPrintSubagency", "Отчет субагента", TvkoOrderBookListCommand::PrintSubagency, 4},
      {&aOrderBookEditComment, "aOrderBookEditComment", "Примечания", TvkoOrderBookListCommand::EditComment, 0},
  };
  // A new book heads the list's "Действия" and stays under "Вид".
  aNewOrderBook = new TpulAction(alView);
  aNewOrderBook->setObjectName("aNewOrderBook");
  aNewOrderBook->setText("Новая заявка");
  aNewOrderBook->OnExecute = [this](QObject*) { NewOrderBook(nullptr); };
  // The action is created in alView and added to alDocument as well, so the same object serves
  // both lists and its state cannot differ between them.
  alDocument->AddAction(aNewOrderBook);
  // The commands on the focused book follow it there (under "Вид" alone the tool bar's "Действия"
  // stayed disabled, offering nothing).
  for (const TCommand& C : Commands) {
    TpulAction* A = *C.Action = new TpulAction(alDocument);
    A->setObjectName(C.Name);
    A->setText(QString::fromUtf8(C.Caption));
    // The command and print kind are copied into locals for the handlers below. The table is local
    // to the constructor and is gone by the time a handler runs, so capturing a reference to its
    // row would leave that reference dangling.
    const TvkoOrderBookListCommand Command = C.Command;
    const int32_t Kind = C.PrintKind;
    A->OnUpdate = [this, A, Command, Kind](QObject*) {
      // Print forms come from the print module, the comments from their own editor.
      bool Offered = Kind == 0 || static_cast<bool>(PrintHook());
      // The comments command has print kind 0 and would count as offered; this replaces that
      // answer by whether its editor class is registered at the moment.
      if (Command == TvkoOrderBookListCommand::EditComment) Offered = IsClassRegistered("TvkoOrderBookCommentEditFrame");
      A->setVisible(Offered);
      // The caption depends on the environment's subagency card: "Отчет субагента" with one,
      // "Отчет агента" without a card or an environment. It is set at every update, so the caption
      // given in the table lasts only until the first one.
      if (Command == TvkoOrderBookListCommand::PrintSubagency) {
        std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
        const bool Card = Env && !VarIsEmptyValue(Env->GetSubagencyCardId());
        A->setText(QString::fromUtf8(Card ? "Отчет субагента" : "Отчет агента"));
      }
      // A command that is not offered is disabled as well as hidden, and one that is offered still
      // needs a fitting state of the list and the focused book.
      A->setEnabled(Offered && OrderBookListCommandEnabled(Command, CommandState()));
    };
    A->OnExecute = [this, Command, Kind](QObject*) {
      const Variant Id = DataSet()->FieldByName(ListField::Id)->Value();
      switch (Command) {
      case TvkoOrderBookListCommand::CheckUp:
      case TvkoOrderBookListCommand::Avoid: {
        const TvkoOrderBookPostponedWork Work = Command == TvkoOrderBookListCommand::CheckUp ? opwCheck : opwAvoid;
        // Checking and annulling are done by the editor, not by the list. The book is opened and
        // the wish is handed over while the frame is being set up; an editor that does not
        // implement IvkoOrderBookPostponedWork just opens.
        EditOrderBook(Id, [Work](TgarEditFrame* F) {
          if (auto* P = dynamic_cast<IvkoOrderBookPostponedWork*>(F)) P->RequestOnEnter(Work);
        });
        break;
      }
      case TvkoOrderBookListCommand::EditComment:
        // The comment editor takes the book's id together with its number, which it needs for its
        // caption, so both go in one array in that order.
        OpenEditFrameByName("TvkoOrderBookCommentEditFrame", VarArrayOf({Id, DataSet()->FieldByName(ListField::DocNumber)->Value()}),
                            true, false, false, false,
                            UnownedParentContext(this), nullptr);
        break;
      default:
        try {
          // The hook is tested again because the action may be executed after the hook was taken
          // away since the last update.
          if (PrintHook()) PrintHook()(*this, Kind, Id);
        } catch (const EAbort&) {
          // EAbort passes on to the caller without a message; any other exception of the print
          // module ends here as a warning, so that a failed print does not leave the list in an
          // error.
          throw;
        } catch (const std::exception& E) {
          ShowWarning(E.what());
        }
        break;
      }
    };
  }

  // Enter and a double click open the book in the editor; a new document is a new book; a
  // delete of a book that is not annulled asks and annuls it instead.
  GridLevel->OnShowDocument = [this](QObject*, TgarApplicationDocument*, TgarCustomDataFrame*, bool, bool& Handled) {
    // Handled keeps the grid from opening the document itself, so that books are opened in one
    // place and LastEditor knows the frame.
    Handled = true;
    EditOrderBook(DataSet()->FieldByName(ListField::Id)->Value(), nullptr);
  };
  GridLevel->OnShowNewDocument = [this](QObject*, TgarApplicationDocument*, TgarCustomDataFrame*, bool& Handled) {
    Handled = true;
    NewOrderBook(nullptr);
  };
  GridLevel->OnDeleteDocument = [this](QObject*, TgarApplicationDocument*, TgarCustomDataFrame*, bool& Handled) {
    // Status 5 leaves Handled as it was, so the grid goes on with its own deletion for such a
    // book.
    if (VarToIntOrZero(DataSet()->FieldByName(ListField::Status)->Value()) == 5) return;
    // Set before the question is asked, so that a refusal also stops the deletion and does not
    // fall back to the grid's own handling.
    Handled = true;
    const std::string Number = VarToStr(DataSet()->FieldByName(ListField::DocNumber)->Value());
    if (!ConfirmWarning(Format("Заявку №%s можно только аннулировать. Продолжить?", {Number}))) return;
    EditOrderBook(DataSet()->FieldByName(ListField::Id)->Value(), nullptr);
  };
  // The hooks run last and find the columns, levels, parameter editors and actions complete. A
  // hook added later reaches only the views created after it.
  for (const auto& Extend : ExtensionHooks())
    if (Extend) Extend(*this);
}

TvkoOrderBookView::~TvkoOrderBookView() {
  // The view's members, such as the lookup filters and the tree repository, are destroyed before
  // the base class deletes the child widgets. The editors therefore let go here of the sources and
  // trees they would otherwise still point to. The casts pick the editors each step applies to.
  for (auto& [Name, Editor] : FEditors)
    if (auto* DB = dynamic_cast<IgarDBEditor*>(Editor)) DB->GetDataBinding()->SetDataSource(nullptr);
  for (auto& [Name, Editor] : FEditors)
    if (auto* L = dynamic_cast<TgarDBLookupComboBox*>(Editor)) L->GetProperties()->SetDropDownListSource(nullptr);
  // The trees go with this frame, before its editors.
  for (TgarTreeLookupEdit* E : {eHotelLocation, eTripLocationFrom, eTripLocationTo, eTransferLocation})
    if (E) {
      // The handler goes first, so that a value change caused by removing the tree cannot call
      // PlaceChanged in a view that is being destroyed.
      E->OnEditValueChanged = nullptr;
      E->GetProperties()->SetTreeRepositoryItem(nullptr);
    }
  for (TvkcDBCheckTreeLookupEdit* E : {eHotelGroupIds, eTripGroupIds})
    if (E) E->GetProperties()->SetTreeRepositoryItem(nullptr);
}

// Searches without inserting, unlike the FTabs[...] used while building: an unknown name gives
// null and leaves no empty entry behind.
QWidget* TvkoOrderBookView::Tab(const std::string& Name) const {
  auto It = FTabs.find(Name);
  return It == FTabs.end() ? nullptr : It->second;
}

// Null for a parameter that has no editor of its own in this map: one without a caption, or a
// customer parameter, whose editor belongs to the customer box. The two group lists have no
// caption in the table but are entered by BuildPlaceParams.
TgarCustomEdit* TvkoOrderBookView::ParamEditor(const std::string& Name) const {
  auto It = FEditors.find(Name);
  return It == FEditors.end() ? nullptr : It->second;
}

// Tries the richer editor that the shared repository offers for three parameters: the book
// numbers, the extended statuses and the status mask. Null tells BuildParamPage to use the plain
// editor named in the table, and that is also the answer for every other parameter. A missing
// shared item thus costs comfort but not the parameter: the first two become text fields and the
// mask a number.
TgarCustomEdit* TvkoOrderBookView::SharedItemEditor(const TvkoOrderBookParam& P, QWidget* Parent) {
  if (std::string_view(P.Name) == ListField::DocNumbers) {
    // Books and orders by number ("134544, 150232/4"), kept as the packed (book, order) pairs.
    TgarEditRepositoryItem* Numbers = FindSharedRepositoryItem("erOrderNumbers");
    if (!Numbers) return nullptr;
    auto* C = new TgarDBButtonEdit(Parent);
    C->SetRepositoryItem(Numbers);
    C->setToolTip(QString::fromUtf8(OrderNumbersHint));
    C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
    C->DataBinding()->SetDataField(P.Name);
    return C;
  }
  if (std::string_view(P.Name) == ListField::ExtStatusValue) {
    // The extended statuses ticked in their tree, packed; "Все отмеченные" asks for the books that
    // carry every ticked one (AllExtStatusIncluded), else any of them will do.
    TgarEditRepositoryItem* Tree = FindSharedRepositoryItem("erOrderBookExtStatusCheckTreeLookup");
    if (!Tree) return nullptr;
    // Kept in a member because its option "Все отмеченные" is no parameter field of its own;
    // DataFrameParamsBeforePost and OpenData read it from this editor.
    ctExtStatus = new TvkcDBCheckTreeLookupEdit(Parent);
    ctExtStatus->SetRepositoryItem(Tree);
    ctExtStatus->DataBinding()->SetDataSource(DataFrameParamsDataSource);
    ctExtStatus->DataBinding()->SetDataField(P.Name);
    return ctExtStatus;
  }
  TgarEditRepositoryItem* Item =
      std::string_view(P.Name) == ListField::Status ? FindSharedRepositoryItem("erOrderBookStatusCheckComboBox") : nullptr;
  if (!Item) return nullptr;  // without the tour operator's items: the mask as a number
  auto* C = new TgarDBCheckComboBox(Parent);
  // The shared item's properties are assigned to this box, where the editors above take the item
  // itself, because the drop-down filter set next is meant for this box alone. The item's own
  // filter is captured before it is replaced and still decides whenever the flag below is not set.
  C->GetProperties()->Assign(*Item->Properties());
  // The books annulled without a penalty are offered while they are asked for.
  C->GetProperties()->OnDropDownFilter = [this, Filter = C->GetProperties()->OnDropDownFilter](
                                             TgarCheckComboBox* Box, const TgarCheckComboBoxItem& It, bool& Accept) {
    TField* Annulled = DataFrameParams()->Active() ? DataFrameParams()->FindField(ListField::IsNotPenaltyAvoided) : nullptr;
    // With the flag ticked the handler returns without touching Accept, so every status the box
    // proposes stays on offer. Otherwise, or while the parameters are closed, the captured filter
    // decides.
    if (Annulled && VarToBoolOrFalse(Annulled->Value())) return;
    if (Filter) Filter(Box, It, Accept);
  };
  C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
  C->DataBinding()->SetDataField(P.Name);
  return C;
}

// Builds the page in a fixed order: the tabs, one editor for each captioned parameter, the creator
// box, the geography and group trees, the lookup filters and last the customer box. The filters
// need the editors and the transfer zones to exist, and the row stretches need the final row
// counts, so these steps cannot be moved forward.
void TvkoOrderBookView::BuildParamPage() {
  FCommonParams = new QWidget;
  FCommonParams->setObjectName("pParams");
  auto* Top = new QGridLayout(FCommonParams);
  sbParams->setWidget(FCommonParams);
  pcParams = new QTabWidget(FCommonParams);
  pcParams->setObjectName("pcParams");
  pcOrders = new QTabWidget;
  pcOrders->setObjectName("pcOrders");
  auto MakeTab = [this](const TTab& T) {
    auto* W = new QWidget;
    W->setObjectName(T.Name);
    // Every page gets a grid layout here, which the static_cast to QGridLayout in the later steps
    // relies on.
    new QGridLayout(W);
    FTabs[T.Name] = W;
    FTabCaptions[T.Name] = T.Caption;
    return W;
  };
  for (const TTab& T : Tabs) {
    QWidget* W = MakeTab(T);
    if (T.InOrders) pcOrders->addTab(W, QString::fromStdString(T.Caption));
  }
  pcParams->addTab(FTabs["tsCommon"], "Общее");
  pcParams->addTab(FTabs["tsCustomer"], "Покупатель");
  // The orders control is entered like a page so that Tab("tsOrders") finds it, although no
  // parameter of the table belongs to it directly.
  FTabs["tsOrders"] = pcOrders;
  FTabCaptions["tsOrders"] = "Заказы";
  pcOrders->setParent(nullptr);
  pcParams->addTab(pcOrders, "Заказы");
  pcParams->addTab(FTabs["tsAddition"], "Дополнительно");
  pcParams->setCurrentWidget(FTabs["tsCommon"]);
  pcOrders->setCurrentWidget(FTabs["tsOrdersCommon"]);

  int PageRow = 0;
  // The next free grid row of each tab page. BuildCreatorBox and BuildPlaceParams go on counting
  // in the same map, so their rows follow the table's editors without gaps or overlaps.
  std::map<QWidget*, int> Rows;
  for (const TvkoOrderBookParam& P : Params) {
    if (!*P.Caption) continue;  // written by other editors or by the list itself
    if (std::string_view(P.Tab) == "tsCustomer") continue;  // the customer filter box's
    QWidget* Parent = *P.Tab ? FTabs[P.Tab] : FCommonParams;
    auto* Grid = static_cast<QGridLayout*>(Parent->layout());
    TgarCustomEdit* Editor = SharedItemEditor(P, Parent);
    // The switch is entered only when no shared editor was made; each case then creates a plain
    // one bound to the parameter field.
    if (!Editor) switch (P.Editor) {
    case E::Check: {
      auto* C = new TgarDBCheckBox(Parent);
      C->GetProperties()->SetCaption(P.Caption);
      C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
      C->DataBinding()->SetDataField(P.Name);
      Editor = C;
      break;
    }
    case E::Date: {
      auto* C = new TgarDBDateEdit(Parent);
      C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
      C->DataBinding()->SetDataField(P.Name);
      Editor = C;
      break;
    }
    case E::Lookup:
      // A drop-down needs three things: the lookup, its open dataset and a field to show as text.
      // If one is missing the case falls through to the number editor, so the id can still be
      // typed.
      if (TgarClientDataSource* L = FindTourismLookup(P.Lookup)) {
        try {
          // A lookup that cannot be opened must not keep the whole page from being built; the
          // exception is swallowed and the Active test below leads to the number editor.
          if (!L->Active()) L->Open();
        } catch (...) {
        }
        const std::string Text = L->Active() ? ListTextField(L) : std::string();
        if (!Text.empty()) {
          auto* C = new TgarDBLookupComboBox(Parent);
          auto* Source = new TDataSource;
          Source->SetDataSet(L);
          // The data source has no owner, so it is tied to the drop-down and deleted when that is
          // destroyed.
          QObject::connect(C, &QObject::destroyed, [Source] { delete Source; });
          C->GetProperties()->SetListSource(Source);
          // Some lookups name their key "Id" and others "ID"; the name the dataset knows is taken.
          C->GetProperties()->SetKeyFieldNames(L->FindField(ListField::Id) ? ListField::Id : "ID");
          C->GetProperties()->SetListFieldNames(Text);
          C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
          C->DataBinding()->SetDataField(P.Name);
          Editor = C;
          break;
        }
      }
      [[fallthrough]];
    case E::Number: {
      auto* C = new TgarDBSpinEdit(Parent);
      C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
      C->DataBinding()->SetDataField(P.Name);
      Editor = C;
      break;
    }
    case E::Text: {
      auto* C = new TgarDBTextEdit(Parent);
      C->DataBinding()->SetDataSource(DataFrameParamsDataSource);
      C->DataBinding()->SetDataField(P.Name);
      Editor = C;
      break;
    }
    }
    Editor->setObjectName(QString("e") + P.Name);
    // The map is keyed by parameter name. ParamsChanged uses it to lock the editors, FilterLookup
    // to find its drop-down and the destructor to undo the bindings.
    FEditors[P.Name] = Editor;
    // A reference, so that the increment at the end of the loop advances the counter of the right
    // page. On a tab it counts grid rows; on the common page it counts cells, two to a row.
    int& Row = *P.Tab ? Rows[Parent] : PageRow;
    if (Parent == FCommonParams) {
      // The page's own editors in two columns of label and editor; a period's "с" starts a row, so that its "по"
      // stands beside it.
      if (P.Editor == E::Date && std::string_view(P.Caption).ends_with(": с") && Row % 2) ++Row;
      // On the common page an even cell takes the columns 0 and 1 and an odd one the columns 2 and
      // 3. Cell 5, for example, lies in grid row 2 with its label in column 2 and its editor in
      // column 3. A check box carries its own caption, so its label column stays empty.
      const int Column = (Row % 2) * 2;
      if (P.Editor != E::Check) Grid->addWidget(new QLabel(P.Caption, Parent), Row / 2, Column);
      Grid->addWidget(Editor, Row / 2, Column + 1);
    } else {
      if (P.Editor != E::Check)
        Grid->addWidget(new QLabel(dynamic_cast<TgarCheckComboBox*>(Editor) ? "Статусы:" : P.Caption, Parent), Row, 0);
      // The tabs use one column of labels and one of editors. The label above says "Статусы:" when
      // the status became a check list, because the table's caption speaks of a mask and fits only
      // the number editor.
      Grid->addWidget(Editor, Row, 1);
    }
    ++Row;
    // The user who created the book goes with its creator employee, where the tab opens.
    if (std::string_view(P.Name) == ListField::CreatorEmployeeId) BuildCreatorBox(Rows);
  }
  // Created before SetupLookupFilters, because the transfer filter may ask TransferServesPlace,
  // which uses this dataset without a null test. It is not opened here; the first question about a
  // chosen place does that.
  FTransferZones = std::make_unique<TgarClientDataSource>();
  cdsTransfer_ZoneLoad = FTransferZones.get();
  cdsTransfer_ZoneLoad->SetProviderName(protOrderBookList::vkc_TransferZone_LocationLoad.Name);
  for (const char* Name : {ListField::CountryId, ListField::RegionId, ListField::AreaId, ListField::TownId}) cdsTransfer_ZoneLoad->Params().CreateParam(ftInteger, Name, ptInput);
  BuildPlaceParams(Rows);
  SetupLookupFilters();
  // Each count is now the first unused row, and stretching that row pushes the editors to the top
  // of their page. The customer page is not in the map; BuildCustomerParams arranges its own.
  for (auto& [Tab, Count] : Rows) static_cast<QGridLayout*>(Tab->layout())->setRowStretch(Count, 1);
  BuildCustomerParams();
  // The tabs go into the first row below the common editors, across all four columns. With 5 cells
  // used, rows 0 to 2 are taken and (5 + 1) / 2 gives row 3.
  Top->addWidget(pcParams, (PageRow + 1) / 2, 0, 1, 4);
  Top->setRowStretch((PageRow + 1) / 2 + 1, 1);
  Top->setColumnStretch(1, 1);
  Top->setColumnStretch(3, 1);
}

// Adds what one table row cannot describe: the four geography trees, each of which writes four
// parameters at once, and the two group trees. Rows comes from BuildParamPage, so the new lines go
// below the editors already on those tabs.
void TvkoOrderBookView::BuildPlaceParams(std::map<QWidget*, int>& Rows) {
  FTrees = std::make_unique<TgarTreeRepository>();
  auto AddRow = [&](const char* TabName, const char* Caption, TgarCustomEdit* Editor) {
    QWidget* TabPage = FTabs[TabName];
    auto* Grid = static_cast<QGridLayout*>(TabPage->layout());
    int& Row = Rows[TabPage];
    Grid->addWidget(new QLabel(Caption, TabPage), Row, 0);
    Grid->addWidget(Editor, Row, 1);
    ++Row;
  };
  // These arrays list country, region, area and town in that order, which PlaceChanged depends on
  // when it writes the chosen path. They are static because the change handlers keep the pointers
  // long after this function has returned.
  static const char* const HotelPlace[] = {ListField::HotelCountryId, ListField::HotelRegionId, ListField::HotelAreaId, ListField::HotelTownId};
  static const char* const TripFrom[] = {ListField::TripCountryFromId, ListField::TripRegionFromId, ListField::TripAreaFromId,
                                         ListField::TripTownFromId};
  static const char* const TripTo[] = {ListField::TripCountryToId, ListField::TripRegionToId, ListField::TripAreaToId, ListField::TripTownToId};
  static const char* const TransferPlace[] = {ListField::TransferCountryId, ListField::TransferRegionId, ListField::TransferAreaId,
                                              ListField::TransferTownId};
  const struct {
    TgarTreeLookupEdit** Editor;
    const char* Name;
    const char* Tab;
    const char* Caption;
    const char* const* Fields;
    // The parameter that a change of place clears. Both ends of a trip name the same one, so
    // changing either the departure or the arrival drops the chosen trip.
    const char* Dependent;
  } Places[] = {
      {&eHotelLocation, "eHotelLocation", "tsHotel", "География:", HotelPlace, ListField::HotelId},
      {&eTripLocationFrom, "eTripLocationFrom", "tsTrip", "Откуда:", TripFrom, ListField::TripId},
      {&eTripLocationTo, "eTripLocationTo", "tsTrip", "Куда:", TripTo, ListField::TripId},
      {&eTransferLocation, "eTransferLocation", "tsTransfer", "География:", TransferPlace, ListField::TransferId},
  };
  for (const auto& P : Places) {
    auto* E = new TgarTreeLookupEdit(FTabs[P.Tab]);
    E->setObjectName(P.Name);
    SetGeographyTree(E, *FTrees);
    // The field list and the dependent name are copied out of the local table's row, which does
    // not outlive this function.
    E->OnEditValueChanged = [this, Fields = P.Fields, Dependent = P.Dependent](TgarCustomEdit* Ed) {
      PlaceChanged(Ed->EditValue(), Fields, Dependent);
    };
    AddRow(P.Tab, P.Caption, E);
    *P.Editor = E;
  }
  const struct {
    TvkcDBCheckTreeLookupEdit** Editor;
    const char* Name;
    const char* Tab;
    const char* Caption;
    const char* Field;
    const char* Lookup;
  } Groups[] = {
      {&eHotelGroupIds, "eHotelGroupIds", "tsHotel", "Группы объектов размещения:", ListField::HotelGroupIdList, "cdsGroupHotelLookup"},
      {&eTripGroupIds, "eTripGroupIds", "tsTrip", "Группы перевозчиков:", ListField::TripGroupIdList, "cdsGroupPartnerLookup"},
  };
  for (const auto& G : Groups) {
    auto* E = new TvkcDBCheckTreeLookupEdit(FTabs[G.Tab]);
    E->setObjectName(G.Name);
    SetGroupCheckTree(E, *FTrees, G.Lookup);
    E->DataBinding()->SetDataSource(DataFrameParamsDataSource);
    E->DataBinding()->SetDataField(G.Field);
    // Only the group trees enter the editor map, as each is bound to a single parameter field. The
    // geography trees are not, so ParamsChanged, ClearParams and the destructor name them
    // separately.
    FEditors[G.Field] = E;
    AddRow(G.Tab, G.Caption, E);
    *G.Editor = E;
  }
}

// A private copy of a lookup's list under the view's filter: the drop-down's rows.
struct TvkoOrderBookView::TLookupFilter {
  // The filter sits on this clone, so narrowing one drop-down hides no rows from other users of
  // the lookup.
  TpulClientDataSet Rows;
  TDataSource Source;
  // Kept beside the rows so that RefilterLookups can install it again as often as the parameters
  // change.
  std::function<bool(TDataSet&)> Accept;
};

// Prepares a drop-down to show only the rows Accept lets through. It does nothing when the
// parameter is edited as a number or its lookup is not open. The filter is not active yet on
// return: RefilterLookups has to follow, which SetupLookupFilters does once at its end.
void TvkoOrderBookView::FilterLookup(const char* Param, std::function<bool(TDataSet& Row)> Accept) {
  auto* Editor = dynamic_cast<TgarDBLookupComboBox*>(ParamEditor(Param));
  if (!Editor) return;
  TDataSource* List = Editor->GetProperties()->ListSource();
  auto* Lookup = List ? dynamic_cast<TpulCustomClientDataSet*>(List->DataSet()) : nullptr;
  if (!Lookup || !Lookup->Active()) return;
  auto F = std::make_unique<TLookupFilter>();
  F->Rows.CloneCursor(Lookup, true);
  F->Rows.SetFiltered(true);
  F->Accept = std::move(Accept);
  F->Source.SetDataSet(&F->Rows);
  // Only the drop-down list is replaced. The list source set in BuildParamPage remains the whole
  // lookup.
  Editor->GetProperties()->SetDropDownListSource(&F->Source);
  FLookupFilters.push_back(std::move(F));
}

void TvkoOrderBookView::RefilterLookups() {
  // Setting the handler anew makes the dataset judge its rows again. Accept itself never changes;
  // what changes are the parameter values it reads, so this call has to come after the new values
  // are in the record.
  for (auto& F : FLookupFilters)
    F->Rows.SetOnFilterRecord([Accept = F->Accept](TDataSet* Row, bool& Ok) { Ok = Accept(*Row); });
}

void TvkoOrderBookView::SetupLookupFilters() {
  // Reads the parameter when a row is tested, not when the filter is set up, so a filter follows
  // later edits without being rebuilt. While the parameters are closed every one counts as Null,
  // and conditions that depend only on them do not restrict.
  auto Param = [this](const char* Name) {
    TField* F = DataFrameParams()->Active() ? DataFrameParams()->FindField(Name) : nullptr;
    return F ? F->Value() : Variant::Null();
  };
  auto Field = [](TDataSet& Row, const char* Name) {
    TField* F = Row.FindField(Name);
    return F ? F->Value() : Variant::Null();
  };
  // A town inside the four parameters' place; any town when all four are empty.
  auto InPlace = [Param](const Variant& Town, const char* const Place[4]) {
    Variant Ids[4];
    bool Any = false;
    for (int I = 0; I < 4; ++I) {
      Ids[I] = Param(Place[I]);
      Any = Any || !VarIsEmptyValue(Ids[I]);
    }
    // An empty place lets every town through, even one the geography does not know. Once one level
    // is chosen, the row's town has to match the chosen path.
    return !Any || IsGeographyPathMatch(Ids[0], Ids[1], Ids[2], Ids[3], Town, 4);
  };
  static const char* const HotelPlace[] = {ListField::HotelCountryId, ListField::HotelRegionId, ListField::HotelAreaId, ListField::HotelTownId};
  static const char* const TripFrom[] = {ListField::TripCountryFromId, ListField::TripRegionFromId, ListField::TripAreaFromId,
                                         ListField::TripTownFromId};
  static const char* const TripTo[] = {ListField::TripCountryToId, ListField::TripRegionToId, ListField::TripAreaToId, ListField::TripTownToId};
  // A hotel has to lie in the chosen place and, if groups are ticked, belong to one of them. A
  // hotel without a group is tested as group 0.
  FilterLookup(ListField::HotelId, [=](TDataSet& Row) {
    if (!InPlace(Field(Row, "TownId"), HotelPlace)) return false;
    const TIntegerArray Groups = UnpackIds(Param(ListField::HotelGroupIdList));
    return Groups.empty() || ContainsInteger(VarToIntDef(Field(Row, "GroupId"), 0), Groups);
  });
  FilterLookup(ListField::TripId, [=](TDataSet& Row) {
    const Variant Carrier = Param(ListField::CarrierId);
    // All three conditions have to hold: the departure town, the arrival town and the carrier. An
    // empty parameter leaves its own condition open, so a carrier alone already narrows the trips.
    return InPlace(Field(Row, "DepartureTownId"), TripFrom) && InPlace(Field(Row, "ArrivalTownId"), TripTo) &&
           (VarIsEmptyValue(Carrier) || VarSameValues(Field(Row, "CarrierId"), Carrier));
  });
  // Offers only partners whose TypeId is 101, and further restricts them to the ticked partner
  // groups. Without ticked groups, or without the tourism data that knows the groups, the type
  // alone decides.
  FilterLookup(ListField::CarrierId, [=, this](TDataSet& Row) {
    if (VarToIntDef(Field(Row, "TypeId"), 0) != 101) return false;
    if (!eTripGroupIds || VarIsEmptyValue(Param(ListField::TripGroupIdList))) return true;
    TvkcCommonData* Vkc = vkcCommonData();
    if (!Vkc) return true;
    TvkcPartnerContractLoadData& Contracts = Vkc->PartnerContracts();
    // The contract data is loaded when a carrier is first tested against ticked groups, so a
    // search that never uses groups does not pay for it.
    Contracts.EnsureLoaded();
    return Contracts.GetPartnerGroups(VarToIntDef(Field(Row, "Id"), 0), eTripGroupIds->GetCheckedValues());
  });
  // A transfer serving the chosen place, of the kind ticked (individual or not).
  FilterLookup(ListField::TransferId, [=, this](TDataSet& Row) {
    const Variant Individual = Param(ListField::TransferIndividual);
    // Null means either kind. A value of False is a real choice and leaves only the transfers that
    // are not individual.
    if (!VarIsEmptyValue(Individual) && VarToBoolOrFalse(Field(Row, "Individual")) != VarToBoolOrFalse(Individual)) return false;
    return TransferServesPlace(Field(Row, "Id"));
  });
  FilterLookup(ListField::ServiceId, [=](TDataSet& Row) {
    const Variant Set = Param(ListField::ServiceSetId), Type = Param(ListField::ServiceTypeId);
    // Set and type restrict independently; if both are chosen, a service has to match both.
    return (VarIsEmptyValue(Set) || VarSameValues(Field(Row, "ServiceSetId"), Set)) &&
           (VarIsEmptyValue(Type) || VarSameValues(Field(Row, "ServiceTypeId"), Type));
  });
  // FilterLookup only registered the conditions; this call puts them into effect for the first
  // time.
  RefilterLookups();
}

// Takes a place chosen in a geography tree into the parameter record. The chosen node is resolved
// to its path of country, region, area and town, the path is written to the four fields, the
// choice that depended on the old place is cleared, and the lists and stars are brought up to
// date.
void TvkoOrderBookView::PlaceChanged(const Variant& Chosen, const char* const Fields[4], const char* Dependent) {
  TDataSet* P = DataFrameParams();
  // Nothing is written while the parameters are closed, nor while ParamsChanged is at work, whose
  // own field writes must not start another round.
  if (!P || !P->Active() || FMarking) return;
  if (P->State() == dsBrowse) P->Edit();
  // Starts as four Nulls, one for each level that GetGeographyEditPath may fill. An emptied tree
  // is passed on as Null, whatever kind of empty value the editor returned.
  Variant Path = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  GetGeographyEditPath(VarIsEmptyValue(Chosen) ? Variant::Null() : Chosen, Path);
  // The transfers' zones follow the place before the drop-down is filtered by it again.
  if (AnsiSameText(Dependent, ListField::TransferId) && cdsTransfer_ZoneLoad) {
    // The zones are only closed and given their new parameters; TransferServesPlace opens them
    // when the filter next asks. This has to happen before the fields below are written, because
    // that write can already cause the transfers to be filtered, and zones left open would still
    // answer for the old place.
    cdsTransfer_ZoneLoad->Close();
    static const char* const Zone[] = {ListField::CountryId, ListField::RegionId, ListField::AreaId, ListField::TownId};
    for (int I = 0; I < 4; ++I) cdsTransfer_ZoneLoad->Params().ParamByName(Zone[I]).SetValue(Path.GetElement(I));
  }
  // The four field names are joined with semicolons so that the whole path is assigned in one
  // call, its elements in the order of Fields.
  P->SetFieldValues(std::string(Fields[0]) + ";" + Fields[1] + ";" + Fields[2] + ";" + Fields[3], Path);
  // The hotel, trip or transfer chosen before may lie elsewhere.
  if (TField* D = P->FindField(Dependent); D && !D->IsNull()) D->Clear();
  RefilterLookups();
  MarkParamTabs();
}

// Tells whether a transfer belongs to the chosen place by looking for it among the zones loaded
// for that place. It is called for each row of the transfer drop-down, so the zones are read once
// and stay open until PlaceChanged closes them.
bool TvkoOrderBookView::TransferServesPlace(const Variant& TransferId) {
  TDataSet* P = DataFrameParams();
  bool Chosen = false;
  for (const char* F : {ListField::TransferCountryId, ListField::TransferRegionId, ListField::TransferAreaId, ListField::TransferTownId})
    Chosen = Chosen || (P && P->Active() && !VarIsEmptyValue(P->FieldByName(F)->Value()));
  // With no place chosen every transfer fits, and the server is not asked at all.
  if (!Chosen) return true;
  if (!cdsTransfer_ZoneLoad->Active()) {
    // The dataset was made by hand and has no connection yet; it takes the desktop's broker before
    // its first open, unless it already has a server to talk to.
    if (DesktopConnectionBrokerHook() && !cdsTransfer_ZoneLoad->AppServer())
      if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) cdsTransfer_ZoneLoad->SetConnectionBroker(B);
    cdsTransfer_ZoneLoad->Open();
  }
  return cdsTransfer_ZoneLoad->RecordExists(ListField::TransferId, TransferId, 0);
}

// Adds the choice of the user who created the books, on the row after the creating employee. The
// box offers users, while the search needs three parameters; the creator dataset prepared here
// joins the two, first to filter the users on offer and later, in CreatorChanged, to translate the
// chosen one.
void TvkoOrderBookView::BuildCreatorBox(std::map<QWidget*, int>& Rows) {
  FCreators = std::make_unique<TgarClientDataSource>();
  cdsCreator_Load = FCreators.get();
  cdsCreator_Load->SetProviderName(protDocuments::vko_OrderBook_CreatorLoad.Name);
  for (const char* Name : {DocField::TouragencyContractId, DocField::EmployeeId, DocField::DocType}) cdsCreator_Load->Params().CreateParam(ftInteger, Name, ptInput);
  cdsCreator_Load->Params().CreateParam(ftString, "Language", ptInput);
  QWidget* Tab = FTabs["tsCommon"];
  vkcUserEditBox = new TgarUserEditBox(Tab);
  vkcUserEditBox->setObjectName("vkcUserEditBox");
  vkcUserEditBox->lUser->setText("Пользователь, создавший заявку:");
  // Only users who created books are offered.
  TgarUserColumnOptions Options = MakeUserColumnOptions(0, false, false, nullptr, nullptr, nullptr, false);
  Options.OnFindFilter = [this](TDataSet* User, bool& Accept) {
    TField* Guid = User->FindField("guid");
    // Earlier filters keep their say, since an already refused user is not looked up. OpenCreators
    // stands in the condition so that the list of creators is read only when users are really
    // being searched; if it cannot be opened, no user is accepted.
    Accept = Accept && Guid && OpenCreators() && cdsCreator_Load->RecordExists("Guid", Guid->Value(), 0);
  };
  vkcUserEditBox->SetupUserControl(Options, nullptr, DefaultUserEditBoxOptions());
  vkcUserEditBox->SetUserChangedHandler([this](TgarUserEditBox&) { CreatorChanged(); });
  // Its caption stands in the page's column of captions, so that its editor lines up with the
  // editors of the other rows.
  int& Row = Rows[Tab];
  auto* Grid = static_cast<QGridLayout*>(Tab->layout());
  // The label has to leave the box's own layout before it can be placed in the page's column of
  // captions. The buddy set below keeps it tied to the user editor.
  vkcUserEditBox->layout()->removeWidget(vkcUserEditBox->lUser);
  Grid->addWidget(vkcUserEditBox->lUser, Row, 0);
  vkcUserEditBox->lUser->setBuddy(vkcUserEditBox->UserEdit());
  Grid->addWidget(vkcUserEditBox, Row++, 1);
}

// Opens the list of creators on first use and then keeps it open, so repeated questions from the
// user search cost no further reads. The parameters have to be filled before the open, as the
// provider selects by them.
bool TvkoOrderBookView::OpenCreators() {
  if (cdsCreator_Load->Active()) return true;
  SetCreatorLoadParams(cdsCreator_Load->Params(), 301);
  if (DesktopConnectionBrokerHook() && !cdsCreator_Load->AppServer())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) cdsCreator_Load->SetConnectionBroker(B);
  cdsCreator_Load->Open();
  return cdsCreator_Load->Active();
}

// Translates the chosen user into the creator parameters. Clearing the user writes three Nulls; a
// known creator writes the employee, partner contact and guid found for him; a user not in the
// list leaves the parameters untouched.
void TvkoOrderBookView::CreatorChanged() {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return;
  // These names have to stay in the same order as the columns asked for in LookupValues below,
  // because the values are assigned by position.
  const char* const Fields = "CreatorEmployeeId;CreatorPartnerContactId;CreatorGuid";
  const Variant Guid = vkcUserEditBox->GetUserValue();
  Variant Values;
  if (VarIsEmptyValue(Guid))
    Values = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null()});
  else if (!OpenCreators() || !cdsCreator_Load->LookupValues("Guid", Guid, "EmployeeId;PartnerContactId;Guid", 0, Values))
    return;  // not a creator of books: the parameters stay
  if (P->State() == dsBrowse) P->Edit();
  P->SetFieldValues(Fields, Values);
  MarkParamTabs();
}

// The user box and the geography trees are not bound to a parameter field, so clearing the record
// alone would leave their old choice on the screen. Each is emptied only if it holds something, to
// avoid needless change events.
void TvkoOrderBookView::ClearParams() {
  TgarClientParamViewFrame::ClearParams();
  if (vkcUserEditBox && !VarIsEmptyValue(vkcUserEditBox->GetUserValue())) vkcUserEditBox->ClearUser();
  for (TgarTreeLookupEdit* E : {eHotelLocation, eTripLocationFrom, eTripLocationTo, eTransferLocation})
    if (E && !VarIsEmptyValue(E->EditValue())) E->SetEditValueAsTyped(Variant::Null(), true);
}

// The customer parameters are edited by one composite box in place of the table's editors. Their
// rows in Params are still needed: they create the provider's parameters and tell which fields
// star this tab.
void TvkoOrderBookView::BuildCustomerParams() {
  QWidget* Tab = FTabs["tsCustomer"];
  vkoCustomerParamBox = new TvkoOrderBookCustomerParamExtEditBox(Tab);
  TvkoOrderBookCustomerParamExtEditBox* Box = vkoCustomerParamBox;
  Box->Bind(DataFrameParamsDataSource);
  // The list's own names of the group and geography parameters.
  Box->vkoTouragencyGeoGroupBox->eGroupIds->DataBinding()->SetDataField(ListField::TouragencyGroupIdList);
  Box->vkcCorporativeClientGeoGroupBox->eGroupIds->DataBinding()->SetDataField(ListField::CorporativeClientGroupIdList);
  // The names come in three groups of five, for the agency, the corporate client and the private
  // person: country, region, area, town and an empty fifth place. They are matched by position, so
  // a name must not be left out.
  Box->SetFieldNames({ListField::TouragencyCountryId, ListField::TouragencyRegionId, ListField::TouragencyAreaId, ListField::TouragencyTownId, "",
                      ListField::CorporativeClientCountryId, ListField::CorporativeClientRegionId, ListField::CorporativeClientAreaId,
                      ListField::CorporativeClientTownId, "", ListField::PersonCountryId, ListField::PersonRegionId, ListField::PersonAreaId, ListField::PersonTownId, ""});
  Box->resize(420, 10);
  Box->setMinimumSize(380, Box->ArrangeControls());
  auto* Grid = static_cast<QGridLayout*>(Tab->layout());
  Grid->addWidget(Box, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  Grid->setRowStretch(1, 1);
  Grid->setColumnStretch(1, 1);
}

// Refuses a search without a limit. It passes with at least one number (book, supplier order,
// invoice, ticket or reservation) or at least one date condition. A tourist's name alone, for
// example, leads to the warning, while an invoice number alone is enough. The first problem found
// is reported and ends the check.
void TvkoOrderBookView::DataFrameParamsValidate(bool& Valid) {
  TDataSet* P = DataFrameParams();
  auto Text = [&](const char* Name) {
    TField* F = P->FindField(Name);
    // Packed numbers are bytes, blanks and zeros among them.
    if (F && F->DataType() == ftBlob) return F->IsNull() ? std::string() : F->AsString();
    return F && !F->IsNull() ? Trim(F->AsString()) : std::string();
  };
  // The customer box may leave its "all" text in the field; it is removed here, before the
  // parameters are used.
  if (TField* F = P->FindField(ListField::PersonName); F && !F->IsNull() && AnsiSameText(F->AsString(), AllText)) F->Clear();
  const bool Dates = P->FindField(ListField::IsWholePeriod) && P->FieldByName(ListField::IsWholePeriod)->AsBoolean();
  // The whole-period flag is meaningless without a start, so this is refused even if numbers are
  // given. The end may stay open.
  if (Dates && P->FieldByName(ListField::DateBegininperiod)->IsNull()) {
    ShowWarning("Укажите начальную дату периода");
    Valid = false;
    return;
  }
  bool Numbers = false;
  for (const char* N : {ListField::DocNumbers, ListField::SupplierOrderNumber, ListField::SupplierInvoiceNumber, ListField::InvoiceNumbers, ListField::TicketNumber,
                        ListField::ReservationNumber})
    Numbers = Numbers || !Text(N).empty();
  // The trip period counts only through its flag: a start date entered without ticking it does not
  // satisfy the check. The creation, change and annulment dates count by themselves, with either
  // end enough.
  bool AnyDate = Dates;
  for (const char* N : {ListField::CreationTimeFrom, ListField::CreationTimeTill, ListField::LastChangeDateBegininperiod, ListField::LastChangeDateEndinperiod,
                        ListField::AvoidDateTimeFrom, ListField::AvoidDateTimeTill})
    AnyDate = AnyDate || !P->FieldByName(N)->IsNull();
  if (!Numbers && !AnyDate) {
    ShowWarning("Выберите даты: «Дата оформления», «Даты заявки», «Дата изменений» или «Дата аннуляции»");
    Valid = false;
    return;
  }
  Valid = true;
}

void TvkoOrderBookView::DataFrameParamsBeforePost() {
  TDataSet* P = DataFrameParams();
  // Without the tourism layer's module (tests over a bare provider) every organisation is asked for.
  bool Full = true;
  try {
    Full = GetVkcReferenceBookData().IsGranted("asoAllowFullOrgList", spView);
  } catch (const std::exception&) {
  }
  P->FieldByName(ListField::AllowFullOrgAccess)->SetAsBoolean(Full);
  // No editor is bound to this flag, so it is copied from the status tree at each post. Without
  // the tree any ticked status is enough, which is False.
  P->FieldByName(ListField::AllExtStatusIncluded)->SetAsBoolean(ctExtStatus && ctExtStatus->GetProperties()->ReqursiveCheckValue());
}

// The central reaction to a change in the parameter record. Field names the changed one, and null
// stands for the record as a whole, as after opening. The steps run in an order that matters:
// dependent values are cleared first, so that the filters, the locks and the stars that follow see
// the final values.
void TvkoOrderBookView::ParamsChanged(TField* Field) {
  // A parameter record that is closing (the view is left or closed) has no fields to mark.
  if (FMarking || !DataFrameParams()->Active() || !DataFrameParams()->FindField(ListField::DocNumbers)) return;
  // The writes below report changes to this same handler. While FMarking is set, such a nested
  // call returns at once, and PlaceChanged does too.
  const TpulRestoreValue Marking(FMarking, true);
  // Unchecking one of the "exists" boxes drops the annulled-without-penalty status bit.
  if (Field && Field->DataType() == ftBoolean && !Field->IsNull() && !Field->AsBoolean()) {
    static const char* const Exists[] = {ListField::IsExistsNotConfAvoidOrder, ListField::IsExistsAvoided, ListField::IsExistsNotConfirmed,
                                         ListField::IsExistsConfirmed, ListField::IsSentToSupplier, ListField::IsNotPenaltyAvoided};
    for (const char* N : Exists)
      if (AnsiSameText(Field->FieldName(), N)) {
        TField* Status = DataFrameParams()->FieldByName(ListField::Status);
        // A Null mask has no bit to drop. The write below is skipped too when the mask would stay
        // the same, so the record does not count as changed for nothing.
        if (!Status->IsNull()) {
          const int32_t Mask = Status->AsInteger();
          if (StatusMaskAfterUncheck(Mask) != Mask) Status->SetAsInteger(StatusMaskAfterUncheck(Mask));
        }
      }
  }
  // A changed choice clears the choices that depend on it.
  if (Field && DataFrameParams()->State() != dsBrowse) {
    // Pairs of a changed parameter and the one it makes doubtful: a newly ticked hotel group may
    // not contain the chosen hotel, and another carrier does not run the chosen trip. A service
    // depends on two parameters and therefore stands here twice.
    static const std::pair<const char*, const char*> Clears[] = {
        {ListField::HotelGroupIdList, ListField::HotelId}, {ListField::TripGroupIdList, ListField::CarrierId},
        {ListField::CarrierId, ListField::TripId},         {ListField::TransferIndividual, ListField::TransferId},
        {ListField::ServiceTypeId, ListField::ServiceId},  {ListField::ServiceSetId, ListField::ServiceId}};
    for (const auto& [Changed, Dependent] : Clears)
      if (AnsiSameText(Field->FieldName(), Changed))
        if (TField* D = DataFrameParams()->FindField(Dependent); D && !D->IsNull()) D->Clear();
  }
  RefilterLookups();
  // Numbers make every other parameter read-only while they are there.
  if (!Field || AnsiSameText(Field->FieldName(), ListField::DocNumbers)) {
    TField* DocNumbers = DataFrameParams()->FieldByName(ListField::DocNumbers);
    // A blob can be present and still hold no bytes; only a non-empty one locks the other editors.
    // Clearing the numbers unlocks them through the same loop.
    const bool Numbers = !DocNumbers->IsNull() && !DocNumbers->AsString().empty();
    // The trip period stays editable: its two names begin with "Date", which rfind at position 0
    // tests, and its flag is named separately. The change and annulment dates have "Date" further
    // inside their names and are locked like the rest.
    for (auto& [Name, Editor] : FEditors)
      if (Name != ListField::DocNumbers && Name.rfind("Date", 0) != 0 && Name != ListField::IsWholePeriod) Editor->Properties()->SetReadOnly(Numbers);
    // The geography trees are not in the editor map and have to be locked on their own.
    for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eHotelLocation, eTripLocationFrom, eTripLocationTo, eTransferLocation})
      if (E) E->Properties()->SetReadOnly(Numbers);
  }
  MarkParamTabs();
}

// Stars a tab as soon as one of its parameters differs from its default; the remaining ones are
// then not looked at. With closed parameters the tab counts as unmarked.
void TvkoOrderBookView::MarkParamTab(QWidget* TabPage, const std::vector<std::string>& Names) {
  TDataSet* P = DataFrameParams();
  bool Marked = false;
  if (P && P->Active())
    for (const std::string& N : Names) {
      TField* F = P->FindField(N);
      if (!F) continue;
      // Stays unassigned unless the saved parameters hold this name, and OrderBookParamDefault
      // then falls back to the default of the field's type.
      Variant ViewDefault;
      if (FSavedParams)
        if (TParam* S = FSavedParams->FindParam(N)) ViewDefault = S->Value();
      if (!IsOrderBookParamAtDefault(F->Value(), OrderBookParamDefault(F->DataType(), ViewDefault), F->DataType())) {
        Marked = true;
        break;
      }
    }
  // A page lies either in the outer or in the inner control; indexOf is negative in the one that
  // does not hold it. A page found in neither is left alone.
  QTabWidget* Owner = nullptr;
  for (QTabWidget* T : {pcParams, pcOrders})
    if (T->indexOf(TabPage) >= 0) Owner = T;
  if (!Owner) return;
  // The caption is taken from the stored original and not from the tab, whose text may already end
  // in a star; a second marking would otherwise add another one.
  const std::string Caption = FTabCaptions[TabPage->objectName().toStdString()];
  Owner->setTabText(Owner->indexOf(TabPage), QString::fromStdString(MarkedTabCaption(Caption, Marked)));
}

// Brings the stars of all tabs up to date. The outer orders tab has no parameters of its own and
// is marked when one of its inner tabs is.
void TvkoOrderBookView::MarkParamTabs() {
  auto NamesOf = [](const char* Tab) {
    std::vector<std::string> Out;
    for (const TvkoOrderBookParam& P : Params)
      if (std::string(P.Tab) == Tab) Out.push_back(P.Name);
    return Out;
  };
  bool OrdersMarked = false;
  for (const TTab& T : Tabs) {
    MarkParamTab(FTabs[T.Name], NamesOf(T.Name));
    // MarkParamTab returns nothing, so its result is read back from the tab's text. This works
    // because no stored caption ends in a star by itself.
    if (T.InOrders) OrdersMarked = OrdersMarked || pcOrders->tabText(pcOrders->indexOf(FTabs[T.Name])).endsWith('*');
    if (std::string(T.Name) == "tsOrdersCommon")
      pcParams->setTabText(pcParams->indexOf(pcOrders), QString::fromStdString(MarkedTabCaption("Заказы", OrdersMarked)));
  }
}

// Completes what the list needs before the base class reads it: a connection, if the dataset has
// none yet, and the current state of the status tree's option.
bool TvkoOrderBookView::OpenData() {
  if (DesktopConnectionBrokerHook() && !DataSet()->AppServer())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) DataSet()->SetConnectionBroker(B);
  // Ticking "Все отмеченные" alone changes no parameter: the flag is brought up to date here.
  if (TDataSet* P = DataFrameParams(); ctExtStatus && P->Active())
    if (TField* F = P->FindField(ListField::AllExtStatusIncluded)) {
      const bool All = ctExtStatus->GetProperties()->ReqursiveCheckValue();
      if (F->IsNull() || F->AsBoolean() != All) {
        // The record has to be in an edit state before the field is set, but an edit that the user
        // has already begun must not be started again.
        if (P->State() == dsBrowse) P->Edit();
        F->SetAsBoolean(All);
        P->Post();
        // The list in memory was read under the old flag; closing it makes the call below read it
        // again instead of keeping it.
        CloseData();  // the books are asked for again
      }
    }
  return TgarClientParamViewFrame::OpenData();
}

// Arranges the dataset's fields like the Columns table. All are hidden first, so that a field the
// provider sends in addition does not show, and then the known ones are shown one by one.
void TvkoOrderBookView::SetupGrid() {
  TDataSet* D = DataSet();
  for (const auto& F : D->Fields()) F->SetVisible(false);
  int Index = 0;
  for (const auto& [Name, Caption] : Columns)
    if (TField* F = D->FindField(Name)) {
      F->SetDisplayLabel(Caption);
      F->SetVisible(true);
      // The index advances only for fields that exist, so a missing one leaves no gap in the
      // order.
      F->SetIndex(Index++);
      if (F->DisplayWidth() > 24) F->SetDisplayWidth(24);
    }
  if (TField* F = D->FindField(ListField::LastName)) F->SetDisplayWidth(30);
}

namespace {

// Reads a cell by its record index through the grid's controller and leaves the dataset's current
// row alone, which matters because the painting and hint handlers call it for many rows. A missing
// dataset or field gives Null.
Variant RowValue(const TgarGridDBDataController* C, int Record, const char* Name) {
  TDataSet* D = C->DataSet();
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? C->GetFieldValue(Record, F) : Variant::Null();
}

// The status a row shows: the one without the customer invoice state, else the book's own.
Variant ShownStatus(const TgarGridDBDataController* C, int Record) {
  const Variant S = RowValue(C, Record, ListField::StatusWithCISAbsent);
  return VarIsEmptyValue(S) ? RowValue(C, Record, ListField::Status) : S;
}

}  // namespace

namespace {

// The book's status cell shows the status's picture where the grid would show its mark.
class TStatusCellDelegate : public TgarGridCellDelegate {
public:
  TStatusCellDelegate(TgarGridDBTableView* View, TvkoOrderBookView* List) : TgarGridCellDelegate(View), FList(List) {}

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    TgarGridCellDelegate::initStyleOption(Option, Index);
    const auto* Ctl = dynamic_cast<const TgarGridDBDataController*>(Index.model());
    // The column count is checked before the column is fetched, as the index may come from outside
    // the controller's range; without a column the cell keeps its usual look.
    const TgarGridColumn* Column = Ctl && Index.column() < Ctl->ColumnCount() ? Ctl->Column(Index.column()) : nullptr;
    // Only data rows of the status column are changed. Group rows share the same column index but
    // have no book whose picture could be shown.
    if (!Column || Column->FieldName != ListField::Status ||
        Index.data(TgarGridDBDataController::RowKindRole).toInt() != int(rkData))
      return;
    const QPixmap Picture = FList->StatusPicture(Index.data(TgarGridDBDataController::RecordIndexRole).toInt());
    // The empty icon is set on purpose: it removes the mark that the base class may have put
    // there, so a status without a picture shows neither.
    Option->icon = Picture.isNull() ? QIcon() : QIcon(Picture);
    Option->decorationSize = QSize(16, 16);
    // A status without a picture keeps the picture's place: its row is as high as the others and
    // its name starts where theirs do.
    Option->features |= QStyleOptionViewItem::HasDecoration;
  }

private:
  TvkoOrderBookView* FList;
};

}  // namespace

// The picture follows the same status as the cell's text, both by way of ShownStatus. A negative
// image index means that the status has no picture, and the null pixmap tells the delegate so.
QPixmap TvkoOrderBookView::StatusPicture(int Record) const {
  const int Image = OrderBookStatusImageIndex(ShownStatus(GridView->DataController(), Record));
  return Image < 0 ? QPixmap() : OrderBookStatusImages()->GetPixmap(Image);
}

// Gives the list's columns their texts, hints and colours. The handlers receive the controller and
// a record index and take their values from that row, so they keep no state of their own. Lookups
// are fetched inside the handlers, since they may be opened, closed or missing at any later time.
void TvkoOrderBookView::SetupColumnTexts() {
  TgarGridDBDataController* Data = GridView->DataController();
  GridView->setItemDelegate(new TStatusCellDelegate(GridView, this));
  if (TgarGridColumn* C = Data->ColumnByFieldName(ListField::Status)) {
    C->Width = 300;
    // The status's name reads as a text, after its mark.
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    C->OnGetMarkColor = [](const TgarGridDBDataController* Ctl, int R) { return OrderBookStatusMarkColor(ShownStatus(Ctl, R)); };
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      const Variant S = ShownStatus(Ctl, R);
      return VarIsEmptyValue(S) ? std::string() : GetOrderBookStatusText(S);
    };
    C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
      const Variant Own = RowValue(Ctl, R, ListField::Status);
      const int32_t Value = VarToIntOrZero(Own);
      // For the statuses 5 and 6 the hint uses the book's own status, even if the cell shows the
      // one without the customer invoice state. The two annulment dates are passed along for the
      // rest of the text.
      return FormatOrderStatusWithAutoAnnulment(Value == 5 || Value == 6 ? Own : ShownStatus(Ctl, R),
                                                RowValue(Ctl, R, ListField::NoticeAvoidDate), RowValue(Ctl, R, ListField::AvoidDate));
    };
  }
  // A book's extended statuses, the bits Id - 1 of its mask, by their codes.
  if (TgarGridColumn* C = Data->ColumnByFieldName(ListField::ExtStatusValue))
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      const Variant V = RowValue(Ctl, R, ListField::ExtStatusValue);
      const int64_t Mask = VarIsEmptyValue(V) ? 0 : V.AsInt64();
      TvkoCommonData* Vko = vkoCommonData();
      TDataSet* Statuses = Vko && Vko->cdsOrderExtStatusLookup.Active() ? &Vko->cdsOrderExtStatusLookup : nullptr;
      std::string Text;
      // Bit 0 stands for id 1, bit 2 for id 3: a mask of 5 gives the codes of 1 and 3, separated
      // by a comma. An id without a code, or all of them while the lookup is closed, appears as
      // its number. An empty mask gives an empty text.
      for (int32_t Id = 1; Id <= 31; ++Id)
        if ((Mask >> (Id - 1)) & 1) {
          const Variant Code = Statuses ? Statuses->Lookup("Id", Variant(Id), "ShortName") : Variant::Null();
          Text += (Text.empty() ? "" : ", ") + (VarIsEmptyValue(Code) ? IntToStr(Id) : VarToStr(Code));
        }
      return Text;
    };
  // The tour by the name its drop-down among the parameters shows (its number told a reader nothing).
  if (TgarGridColumn* C = Data->ColumnByFieldName(ListField::TourId)) {
    // Opened once here, because the display handler below only uses the list if it is already open
    // and does not open it while painting.
    if (TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup"); Tours && !Tours->Active()) try {
        Tours->Open();
      } catch (const std::exception&) {
        // Without the tours' list the numbers stay.
      }
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      const Variant Id = RowValue(Ctl, R, ListField::TourId);
      if (VarIsEmptyValue(Id)) return std::string();
      TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup");
      const std::string Field = Tours && Tours->Active() ? ListTextField(Tours) : std::string();
      const Variant Name = Field.empty() ? Variant::Null() : Tours->Lookup("Id", Id, Field);
      // A tour the lookup does not contain is shown by its number, so a filled cell is never blank
      // for lack of a name.
      return VarIsEmptyValue(Name) ? VarToStr(Id) : VarToStr(Name);
    };
  }
  if (TgarGridColumn* C = Data->ColumnByFieldName("IsConfirmedCalc"))
    C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
      // The hint tests the stored field and not the calculated one, so a row that
      // CalcOrderBookListFields turned from 2 into Null does not get it.
      return VarIsEmptyValue(RowValue(Ctl, R, ListField::IsConfirmed)) ? std::string("Не требует подтверждения") : std::string();
    };
  if (TgarGridColumn* C = Data->ColumnByFieldName(ListField::LastName))
    C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
      // Agencies and corporate clients have no hint here; only a book with a private person spells
      // out the full name.
      if (VarIsEmptyValue(RowValue(Ctl, R, ListField::PersonId))) return std::string();
      return Format("Частный клиент: %s %s %s", {Variant(VarToStr(RowValue(Ctl, R, ListField::LastName))),
                                                 Variant(VarToStr(RowValue(Ctl, R, ListField::FirstName))),
                                                 Variant(VarToStr(RowValue(Ctl, R, ListField::MiddleName)))});
    };
  // The kinds of orders a book holds as the tour operator's items name them (without them the
  // plain marks stay).
  static const std::pair<const char*, const char*> OrderMarks[] = {
      {ListField::HasAbodeService, "erAbodeServiceImageCombobox"}, {ListField::HasTranspOrder, "erTranspOrderImageCombobox"},
      {ListField::HasTransferOrder, "erTransferOrderImageCombobox"}, {ListField::HasServiceOrder, "erServiceOrderImageCombobox"},
      {ListField::HasCustomOrder, "erCustomOrderImageCombobox"}};
  for (const auto& [Field, Item] : OrderMarks)
    if (TgarGridColumn* C = Data->ColumnByFieldName(Field)) UseSharedImageComboItem(C, Item, this);
  for (const char* Name : {ListField::HasNonStService, "NonStandartOrder"})
    if (TgarGridColumn* C = Data->ColumnByFieldName(Name))
      C->OnGetHint = [](const TgarGridDBDataController*, int) {
        return std::string("Наличие нестандартного заказа, услуги или стоимости");
      };
  // A row whose automatic annulment is near or due shows it in its colour.
  static const TgarContentStyle Styles[] = {{}, {0, AutoAvoidStyleColor(aasEnough)}, {0, AutoAvoidStyleColor(aasAutoAvoid)},
                                            {0, AutoAvoidStyleColor(aasAutoAvoidToday)}};
  // Every column gets the handler, so that the colour runs across the whole row and not just
  // through the date cell.
  for (int I = 0; I < Data->ColumnCount(); ++I)
    Data->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) -> const TgarContentStyle* {
      TvkoAutoAvoidStyle Style = aasNone;
      GetAutoAvoidDayStyle(RowValue(Ctl, R, ListField::NoticeAvoidDate), RowValue(Ctl, R, ListField::AvoidDate), Style, NowUTC());
      // The style's value is the index into Styles, so the array has to follow the order of the
      // enumeration; its first entry only fills the place of aasNone. The array is static because
      // the grid receives a pointer into it.
      return Style == aasNone ? nullptr : &Styles[Style];
    };
}

// Adds the levels that open below a book. Each entry of Details becomes a frame on a nested
// dataset of the list, a grid level and its columns; the order levels, the invoices and the
// comments then get their texts and colours. Several levels read the same nested orders and differ
// only in their filter.
void TvkoOrderBookView::AddDetailLevels() {
  namespace LF = protOrderBookList::Field;
  struct TColumn {
    const char* Field;
    const char* Caption;
    int Width;
  };
  struct TDetail {
    const char* Frame;
    const char* Field;
    const char* Caption;
    std::vector<TColumn> Columns;
    // The orders of one kind (the level's own name, its OrderTypeid); none for the others.
    const char* KindLevel = nullptr;
    // 0 means no filter by kind, which the loop below tests.
    int Kind = 0;
  };
  // Column definitions shared by several levels, so that an order's number, text and flags look
  // the same in each of them.
  const TColumn Number{LF::OrderNumber, "№ заказа", 90}, Text{LF::OrderId, "Заказ", 520},
      Confirmed{LF::IsConfirmed, "Подтверждено", 110}, Avoided{LF::IsAvoided, "Аннулировано", 110},
      Sent{LF::IsSentToSupplier, "Отправлено", 100}, From{LF::BeginDate, "Дата с", 100}, Till{LF::EndDate, "Дата по", 100},
      Departure{LF::DepartureDateTime, "Отправление", 130}, Seats{LF::SeatQuantity, "Мест", 60};
  const TDetail Details[] = {
      {"dfVko_tourist", LF::vko_Tourist, "Туристы", {{LF::FullName_multilanguage, "Имя туриста", 260}, {LF::BirthDate, "Дата рождения", 120}}},
      {"dfVko_allorders",
       LF::vko_AllOrders,
       "Заказы",
       {{LF::OrderTypeid, "Тип заказа", 150}, Number, Text, Confirmed, Avoided, Sent, {LF::HasNonStService, "Нестандартно", 110}}},
      {"dfVko_orderbookinvoice",
       LF::vko_OrderBookInvoice,
       "Счета",
       {{LF::DocumentStatus, "Статус счета", 300},
        {LF::DocNumber, "№ счета", 90},
        {LF::DocDate, "Дата счета", 110},
        {LF::CurrencyId, "Валюта", 90},
        {LF::Total, "Сумма счета", 130},
        {LF::PrepayValue, "Сумма предоплаты", 150}}},
      {"dfVko_abodeorder", LF::vko_AllOrders, "Проживание", {Number, Text, From, Till, Confirmed, Avoided, Sent}, "glVko_abodeorder", 1},
      {"dfVko_transpquota", LF::vko_AllOrders, "Перевозка", {Number, Text, Departure, Seats, Confirmed, Avoided, Sent}, "glVko_transpquota", 2},
      {"dfVko_transferorder", LF::vko_AllOrders, "Трансферы", {Number, Text, Departure, Seats, Confirmed, Avoided, Sent},
       "glVko_transferorder", 3},
      {"dfVko_serviceorder", LF::vko_AllOrders, "Услуги", {Number, Text, From, Till, Confirmed, Avoided, Sent}, "glVko_serviceorder", 100},
      {"dfVko_orderbookcomment",
       LF::vko_OrderBookComment,
       "Примечания",
       {{LF::CommentSeverity, "Важность", 100},
        {LF::Comment, "Примечание", 420},
        {LF::CreatorName, "Автор", 140},
        {LF::CreationTime, "Дата", 140},
        {LF::IsInternal, "Внутреннее", 100}}},
  };
  std::vector<TgarDataGridLevel*> OrderLevels;
  for (const TDetail& D : Details) {
    auto Child = std::make_unique<TgarChildClientDataFrame>();
    Child->SetName(D.Frame);
    Child->SetCaption(D.Caption);
    Child->SetDataSetFieldName(D.Field);
    // Ownership of the frame passes to DataFrame; the pointer returned is the same object, which
    // makes the static_cast valid.
    auto* Frame = static_cast<TgarChildClientDataFrame*>(DataFrame->AddDetailFrame(std::move(Child)));
    TgarNestedFrameClientDataset* Rows = Frame->FrameDataSet();
    Rows->SetName(D.Field);
    // The rows come nested in the list's own records, through the field named here, and not from a
    // read of their own.
    Rows->SetDataSetDataSet(DataSet());
    Rows->SetDataSetFieldName(D.Field);
    // Only the customer's invoices are listed; a kind's level lists the orders of its kind.
    if (std::string_view(D.Field) == LF::vko_OrderBookInvoice) {
      Rows->SetFilter("DocumentType = 1");
      Rows->SetFiltered(true);
    }
    if (D.Kind) {
      // For kind 100, for example, this reads "OrderTypeid = 100"; the "Заказы" level has no kind
      // and lists them all.
      Rows->SetFilter("OrderTypeid = " + std::to_string(D.Kind));
      Rows->SetFiltered(true);
    }
    TgarDataGridLevel* Level = GridLevel->AddChildLevel();
    Level->SetCaption(D.Caption);
    Level->SetDataFrame(Frame);
    FDetailLevels[D.KindLevel ? D.KindLevel : D.Field] = Level;
    // Collects the combined level and the levels by kind, as all of them get the same texts,
    // filter and row colours further down.
    if (D.Kind || std::string_view(D.Field) == LF::vko_AllOrders) OrderLevels.push_back(Level);
    TgarGridDBTableView* View = Level->View();
    if (!View) continue;
    for (const TColumn& C : D.Columns) {
      TgarGridColumn* Column = View->AddColumn(C.Field);
      Column->Caption = C.Caption;
      Column->Width = C.Width;
    }
  }
  auto Column = [this](const char* Detail, const char* Field) {
    // Null when the level, its view or the column is missing, so each use below tests the result
    // first.
    TgarDataGridLevel* L = DetailLevel(Detail);
    return L && L->View() ? L->View()->DataController()->ColumnByFieldName(Field) : nullptr;
  };
  // Orders: their kind by name, their full number, their text; an annulled order greyed, a
  // necessary one marked; the return legs of flights stay with their outward order.
  if (TgarGridColumn* C = Column(LF::vko_AllOrders, LF::OrderTypeid)) {
    // The combined list is sorted by kind, which keeps, for example, all transfers of a book
    // together.
    C->SortOrder = soAscending;
    C->SortIndex = 0;
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      return GetServiceTypeName(VarToIntOrZero(RowValue(Ctl, R, LF::OrderTypeid)));
    };
  }
  if (TgarGridColumn* C = Column(LF::vko_AllOrders, LF::HasNonStService))
    C->OnGetHint = [](const TgarGridDBDataController*, int) { return std::string("Наличие нестандартного заказа, услуги или стоимости"); };
  for (TgarDataGridLevel* L : OrderLevels) {
    if (!L->View()) continue;
    TgarGridDBDataController* Orders = L->View()->DataController();
    if (TgarGridColumn* C = Orders->ColumnByFieldName(LF::OrderNumber))
      C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
        // An order's row holds only its own number; the book's number is taken from the master
        // grid at the record this detail grid belongs to. Without a master the number is formed
        // from Null and the order's part.
        const TgarGridDBDataController* Book = Ctl->MasterController();
        const Variant Number = Book ? RowValue(Book, Ctl->MasterRecordIndex(), LF::DocNumber) : Variant::Null();
        return FormatOrderNumber(Number, RowValue(Ctl, R, LF::OrderNumber), Variant::Null());
      };
    if (TgarGridColumn* C = Orders->ColumnByFieldName(LF::OrderId))
      C->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) { return OrderRowText(Ctl, R); };
    if (TgarGridColumn* C = Orders->ColumnByFieldName(LF::IsConfirmed))
      C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
        return VarIsEmptyValue(RowValue(Ctl, R, LF::IsTotalConfirmed)) ? std::string("Не требует подтверждения") : std::string();
      };
    // Hides rows and removes nothing: the return legs are still in the dataset.
    Orders->RecordFilter = [](TgarGridDBDataController* Ctl, int R) { return !VarToBoolOrFalse(RowValue(Ctl, R, LF::IsBackTranspOrder)); };
    for (int I = 0; I < Orders->ColumnCount(); ++I)
      Orders->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* Ctl, int R,
                                                const TgarGridColumn*) -> const TgarContentStyle* {
        static const TgarContentStyle Inactive{0xFF808080, 0}, Necessary{0, 0xFFFFF3C4};
        // Annulment is tested first, so an order that is both annulled and necessary appears
        // greyed. The styles are static because the grid keeps working with the returned pointer
        // after this handler has ended.
        if (VarToBoolOrFalse(RowValue(Ctl, R, LF::IsAvoided))) return &Inactive;
        if (VarToBoolOrFalse(RowValue(Ctl, R, LF::IsNecessaryOrder))) return &Necessary;
        return nullptr;
      };
  }
  // Invoices: the status as the session's item draws it (its picture and name; by name alone
  // without it), the sums in the invoice's currency.
  if (TgarGridColumn* C = Column(LF::vko_OrderBookInvoice, LF::DocumentStatus)) {
    // The texts are set only if the shared item could not be used, because that item already draws
    // both picture and name.
    if (!UseSharedImageComboItem(C, "erBaseDocumentStatusImageComboBox", this))
      C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
        const Variant S = RowValue(Ctl, R, LF::DocumentStatus);
        return VarIsEmptyValue(S) ? std::string() : GetBaseDocumentStatusText(S);
      };
    // Each invoice's own grid is made when its book opens: the column takes the longest status
    // with its picture beforehand ("К исполнению (достаточно средств в кошельке)" reads whole).
    const QFontMetrics Metrics(font());
    // Measures the names of the statuses 1 to 9 and keeps the widest, with 44 pixels added to each
    // for the picture. The width from the table remains the lower limit.
    for (int32_t S = 1; S <= 9; ++S)
      C->Width = std::max(C->Width, Metrics.horizontalAdvance(QString::fromStdString(GetBaseDocumentStatusText(Variant(S)))) + 44);
  }
  if (TgarGridColumn* C = Column(LF::vko_OrderBookInvoice, LF::CurrencyId))
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      const Variant Id = RowValue(Ctl, R, LF::CurrencyId);
      TpulCustomClientDataSet* Currencies = FindVkcLookup("cdsCurrencyLookup");
      const Variant Code = Currencies && Currencies->Active() && !VarIsEmptyValue(Id) ? Currencies->Lookup("Id", Id, "ShortName")
                                                                                      : Variant::Null();
      // Without the lookup, or for a currency it does not contain, the id itself is shown; an
      // empty id gives an empty text.
      return VarIsEmptyValue(Code) ? VarToStr(Id) : VarToStr(Code);
    };
  for (const char* Sum : {LF::Total, LF::PrepayValue})
    if (TgarGridColumn* C = Column(LF::vko_OrderBookInvoice, Sum)) {
      const std::string Name = Sum;
      C->Alignment = int(Qt::AlignRight | Qt::AlignVCenter);
      C->OnGetDisplayText = [Name](const TgarGridDBDataController* Ctl, int R) {
        const Variant V = RowValue(Ctl, R, Name.c_str());
        // A missing sum stays blank, so that it is not mistaken for an amount of zero.
        if (VarIsEmptyValue(V)) return std::string();
        // Without the currencies (no tourism data) the plain amount.
        return FindVkcLookup("cdsCurrencyLookup") ? FormatMoneyText(V, RowValue(Ctl, R, LF::CurrencyId), true, false) : VarToStr(V);
      };
    }
  // Comments: the newest first, their importance by name, an empty text as one blank.
  if (TgarGridColumn* C = Column(LF::vko_OrderBookComment, LF::CreationTime)) {
    C->SortOrder = soDescending;
    C->SortIndex = 0;
  }
  if (TgarGridColumn* C = Column(LF::vko_OrderBookComment, LF::CommentSeverity);
      C && !UseSharedImageComboItem(C, "erOrderBookCommentSeverityImageComboBox", this))
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      return CommentSeverityText(VarToIntOrZero(RowValue(Ctl, R, LF::CommentSeverity)));
    };
  if (TgarGridColumn* C = Column(LF::vko_OrderBookComment, LF::Comment))
    C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
      const std::string Text = VarToStr(RowValue(Ctl, R, LF::Comment));
      return Text.empty() ? std::string(" ") : Text;
    };
}

// Takes the name under which the level was filed: the nested field's name or, for the orders of
// one kind, a name such as "glVko_abodeorder". Unknown names give null.
TgarDataGridLevel* TvkoOrderBookView::DetailLevel(const std::string& Field) const {
  auto L = FDetailLevels.find(Field);
  return L == FDetailLevels.end() ? nullptr : L->second;
}

// Describes an order in words for its row. The routine that writes the text reads a dataset's
// current record, while the grid knows only a record index, so the row is first copied into a
// small dataset of its own. The result is cached by order id, because painting asks for the same
// text again and again.
std::string TvkoOrderBookView::OrderRowText(const TgarGridDBDataController* Orders, int Record) {
  namespace LF = protOrderBookList::Field;
  TDataSet* Rows = Orders->DataSet();
  if (!Rows || !Rows->Active()) return {};
  const Variant Id = RowValue(Orders, Record, LF::Id);
  if (VarIsEmptyValue(Id)) return {};
  // The cache is shared by all order levels: an order described in the combined list is not
  // described again in the list of its kind. It is emptied when the list is opened again.
  if (auto Made = FOrderTexts.find(Id.AsInt64()); Made != FOrderTexts.end()) return Made->second;
  // The row's values go into a one-row dataset of the same fields (and the hotel of its room
  // category), which the kind's text reads as it reads an order of the book.
  if (!FOrderRow) {
    // Built on the first request from the fields of the nested orders and then reused for every
    // later row. Nested dataset fields are left out, as a cell value cannot fill them.
    FOrderRow = std::make_unique<TpulClientDataSet>();
    for (const auto& F : Rows->Fields())
      if (F->DataType() != ftDataSet) FOrderRow->FieldDefs().Add(F->FieldName(), F->DataType(), F->Size());
    FOrderRow->FieldDefs().Add("HotelId", ftInteger);
    FOrderRow->CreateDataSet();
  }
  // Only one row is kept, so the text routine always finds the wanted order as the current record.
  FOrderRow->EmptyDataSet();
  FOrderRow->Append();
  for (const auto& F : Rows->Fields())
    if (TField* To = FOrderRow->FindField(F->FieldName()); To && F->DataType() != ftDataSet)
      To->SetValue(Orders->GetFieldValue(Record, F.get()));
  // The order carries the room category but the text needs the hotel too, so it is looked up by
  // the category. Without a category or the lookup the hotel stays Null.
  const Variant Category = FOrderRow->FieldByName(LF::RoomCategoryId)->Value();
  if (!VarIsEmptyValue(Category))
    if (TpulCustomClientDataSet* Categories = FindVkcLookup("cdsHotelRoomCategoryLookup"))
      FOrderRow->FieldByName(ListField::HotelId)->SetValue(Categories->Lookup("Id", Category, "HotelId"));
  // Posted before the text is made, so that the routine reads a finished record like any other.
  FOrderRow->Post();
  std::string Text;
  try {
    Text = GetOrderDetailTextByType(*FOrderRow, VkcCurrentLanguage());
  } catch (const Exception&) {
    // A lookup the text needs is missing (a list without the tourism data): no text.
  }
  // An empty text after a failure is stored as well, so the attempt is not repeated at each
  // repaint but only after the next opening of the list.
  return FOrderTexts[Id.AsInt64()] = Text;
}

// The frame that EditOrderBook or NewOrderBook set up last from this view. It is null if the frame
// opened was no TgarEditFrame.
TgarEditFrame* TvkoOrderBookView::LastEditor() const { return FLastEditor.data(); }

// One slot shared by all views, empty until a print module fills it. The receiver gets the view,
// the print kind from the command table (1 to 4) and the book's id. It is returned by reference,
// so the caller can set it as well as clear it.
std::function<void(TvkoOrderBookView&, int32_t, const Variant&)>& TvkoOrderBookView::PrintHook() {
  static std::function<void(TvkoOrderBookView&, int32_t, const Variant&)> Hook;
  return Hook;
}

// Kept in a function-local static, so that another unit can add its hook during start-up without
// depending on the order in which globals are created.
std::vector<std::function<void(TvkoOrderBookView&)>>& TvkoOrderBookView::ExtensionHooks() {
  static std::vector<std::function<void(TvkoOrderBookView&)>> Hooks;
  return Hooks;
}

// Takes a snapshot of the list for OrderBookListCommandEnabled, which keeps the rules free of grid
// and dataset. It is made anew at each update of an action. The book's values are read only with a
// focused row; otherwise the defaults of the structure remain, with Null ids and no invoices.
TvkoOrderBookListState TvkoOrderBookView::CommandState() {
  TvkoOrderBookListState S;
  TDataSet* D = DataSet();
  S.ViewPage = ViewPageActive();
  S.ListActive = D->Active();
  S.ListEmpty = !D->Active() || D->IsEmpty();
  // A closed or empty list has no focus here, whatever index the grid still reports.
  S.Focused = S.ListActive && !S.ListEmpty && GridView->FocusedRecordIndex() >= 0;
  S.Selected = S.ListActive ? GridView->SelectedRowCount() : 0;
  if (S.Focused) {
    auto Value = [D](const char* Name) {
      TField* F = D->FindField(Name);
      return F ? F->Value() : Variant::Null();
    };
    S.Status = Value(ListField::Status);
    S.PersonId = Value(ListField::PersonId);
    S.CorporativeClientId = Value(ListField::CorporativeClientId);
    S.HasInvoices = VarToBoolDef(Value(ListField::HasInvoices), false);
  }
  return S;
}

// The one way by which the list opens a book. Init runs while the frame is being set up, after
// LastEditor has been updated, which lets a command hand its postponed work to the editor. Both
// are skipped over safely when the frame is of another type, since the cast then gives null.
void TvkoOrderBookView::EditOrderBook(const Variant& Id, std::function<void(TgarEditFrame*)> Init) {
  TgarApplicationDocument* Doc = OrderBookDocument();
  auto OnInit = [this, Init](TgarCustomEditFrame* F) {
    FLastEditor = dynamic_cast<TgarEditFrame*>(F);
    if (Init && FLastEditor) Init(FLastEditor);
  };
  // With the session's module the document decides which editor class is used, such as the
  // agency's. Without it the operator's editor is opened by its name.
  if (Doc)
    EditDocument(Doc, Id, true, false, false, UnownedParentContext(this), OnInit);
  else
    OpenEditFrameByName("TvkoOrderBookEditFrame", Id, true, false, false, false, UnownedParentContext(this), OnInit);
}

// Follows EditOrderBook, with the same two ways to an editor, but without an id. Init and
// LastEditor work as they do there.
void TvkoOrderBookView::NewOrderBook(std::function<void(TgarEditFrame*)> Init) {
  auto OnInit = [this, Init](TgarCustomEditFrame* F) {
    FLastEditor = dynamic_cast<TgarEditFrame*>(F);
    if (Init && FLastEditor) Init(FLastEditor);
  };
  if (TgarApplicationDocument* Doc = OrderBookDocument())
    CreateNewDocument(Doc, UnownedParentContext(this), OnInit);
  else
    CreateNewEditFrameInContext("TvkoOrderBookEditFrame", false, OnInit, {}, {}, {});
}

// ---- registration ------------------------------------------------------------------------------------------

void RegisterOrderBookView() {
  // The module's list item refers to the view by exactly this name.
  RegisterClass<TvkoOrderBookView, QWidget, QWidget>("TvkoOrderBookView");
  NoteViewClassKind("TvkoOrderBookView", true, true);
}

// Null while no module exists, for example before a session has started; the view's code tests for
// that and falls back to class names.
TgarApplicationDocument* OrderBookDocument() { return CurrentDocument(); }

// Creates the module outside the session's registration. The caller owns it, and destroying it
// withdraws the document that its constructor published.
std::unique_ptr<TComponent> CreateOrderBookModule() { return std::make_unique<TvkoOrderBookModule>(); }

// The view and editor classes are registered before the module procedure, so that the names the
// module's items refer to are known by the time a module is built.
void InitializeOrderBookDocuments() {
  RegisterOrderBookView();
  RegisterAgencyOrderBookView();
  RegisterOrderBookCommentEditFrame();
  RegisterAddonPermanentComponentProc(OrderBookAddonProc);
}

void FinalizeOrderBookDocuments() {
  // The module procedure goes first, the reverse of the start, so that no new module is built
  // while the classes it names are being withdrawn.
  UnregisterAddonPermanentComponentProc(OrderBookAddonProc);
  UnregisterAgencyOrderBookView();
  UnregisterOrderBookCommentEditFrame();
}

/*
 * Holds the catalogue of guarded rights and finds one of them by name. Two constant tables define
 * the reference-book and order-book rights, and objects of other modules, such as the hotel tariff
 * and the transport contract, join them in one list of pointers. SecurityObjects builds that list
 * on its first call and returns the same one afterwards; FindSecurityObject walks it from the
 * front. The list holds addresses, so the tables must outlive it, which their static storage
 * ensures.
 */
#include "protocol/protSecurity.h"

#include "protocol/protHotelContract.h"
#include "protocol/protTariff.h"
#include "protocol/protTranspContract.h"

#include <vector>

namespace protSecurity {

namespace {

// Each row is a name, a GUID text and a Russian title. Lookup goes by the name and forgives only a
// difference of case, so odd spellings such as "Chage" must stay as they are. A title does not
// identify a right: the touragency's and the person's voucher rule rows share one. Because of
// constinit the table is ready before any run-time initialiser could ask for it, and a row that
// needed run-time work would not compile.
constinit const TprotSecurityObject Tourism[] = {
    {"asoExternalOwnedModify", "{94DC9E75-04CA-416C-998F-0EF2D62579A3}",
     "Изменение документов владельцем которых является внешний клиент"},
    {"asoAllowFullOrgList", "{FA3287BC-02B0-4A19-A6D3-4B7D2F35151E}", "Работа с документами других главных организаций"},
    {"asoResponsibleAnotherUser", "{AC838D89-8F54-44A3-9C83-B00D0562A65C}", "Назначение ответственным другого сотрудника"},
    {"asoBindETickets", "{15F1E9BA-EE40-4F17-ADAB-5335A4FBD095}", "Привязка электронных билетов"},
    {"asoChangingHotelCode", "{8D9D0120-BC68-4921-9643-B6094C6C5C78}", "Изменение кода объекта размещения"},
    {"asoTour", "{2A0CA437-BBCB-49AB-A8C5-4D19041DDF9B}", "Изменение статуса тура"},
    {"asoSPO", "{499F620E-E4CA-48B2-89F5-20FAE251244A}", "Работа со спецпредложением"},
    {"asoSPOBackDate", "{A2FCA168-68F3-4715-8325-DEAFEFCCA358}", "Создание СПО задним числом"},
    {"asoAction", "{503A269F-6809-4CCF-8820-1A0C865C53AE}", "Изменение статуса акции"},
    {"asoPriceView", "{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}", "Просмотр стоимости"},
    {"asoTouragencyWorkRuleChageVoucherWorkRuleId", "{D3E8938A-002B-4AA4-8DED-E755B18B7863}",
     "Изменение правила работы с ГИС ЭП"},
    {"asoPersonWorkRuleChageVoucherWorkRuleId", "{9E7E4E2D-000B-42C4-9970-474700BBACBA}", "Изменение правила работы с ГИС ЭП"},
    {"asoPersonalCardBonusSchemeLevelChange", "{3562FA42-1268-4164-9CEF-C0FBB62E9442}", "Изменение уровня бонусной программы"},
    {"asoPersonalCardBonusSchemeBonusChange", "{0D33ADB6-8E8B-43CC-8ED4-C60DED4EC60A}", "Изменение начисленного бонуса"},
    {"asoPersonalCardParamsChange", "{2E66B3FB-21AD-4723-BDB8-B9DB507BB5C0}", "Изменение параметров персональной карты клиента"},
    {"asoPersonalCardStatusChange", "{7EDA4A95-9D98-4C53-A1F8-BDEADA053238}", "Изменение статуса персональной карты клиента"},
    {"asoPersonalCardCreate", "{86E9C229-BDA4-4E72-90D0-23F016A2D4DA}", "Создание персональной карты клиента"},
    {"asoCorporativeClientContract", "{AD3374F4-30FB-4469-BE62-2761F947105F}",
     "Изменение статуса договора с корпоративными клиентами"},
    {"asoTransactionSchemeParamsChange_CC", "{034991C4-0BE9-4EA1-816B-830755065B2A}",
     "Изменение параметров взаиморасчетов договора с корпоративными клиентами"},
    {"asoOnceOnlySupplierCard", "{0D334A38-79EF-4785-8C54-179782D9A4C7}", "Изменение статуса карточки разового поставщика"},
    {"asoTransactionSchemeParamsChange_OOSC", "{865DEF0E-F806-487A-A1D9-03806A1808D2}",
     "Изменение параметров взаиморасчетов карточки разового поставщика"},
    {"asoEditingCodeLegalEntityBerin", "{F35BFDB1-B308-49C9-8C6E-4B933D0DA56E}", "Редактирование кода юрлица Берина"},
    // The hotel contracts' right (the contract frame's users).
    protHotelContract::asoHotelContract,
};

// The order book's guarded actions (the names the editor and the model ask by).
constinit const TprotSecurityObject OrderBook[] = {
    {"asoOrderBookComment", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F01}", "Изменение и удаление примечаний заявки других авторов"},
    {"asoSetOrderBookCommentRead", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F1A}", "Отметка о прочтении примечаний заявки"},
    {"asoOrderBookCommissionTariff", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F02}", "Изменение комиссионного тарифа заявки"},
    {"asoOrderDiscountTariff", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F03}", "Изменение тарифа скидки заявки"},
    {"asoOrderBookStopSalseOrder", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F04}", "Бронирование после остановки продаж"},
    {"asoOrderBookExpiredOrder", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F05}", "Бронирование задним числом"},
    {"asoOrderBookDeleteNecessaryService", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F06}", "Отказ от заказа обязательной услуги"},
    {"asoOrderNominalCost", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F07}", "Просмотр номинальной стоимости"},
    {"asoOrderBookCustomerPenalty", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F08}", "Изменение штрафа покупателя при аннуляции"},
    {"asoOrderBookSupplierPenalty", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F09}", "Изменение штрафа поставщику при аннуляции"},
    {"asoOrderBookErrorsIgnore", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0A}", "Игнорировать критические предупреждения заявки"},
    {"asoOrderBookDeleteNecessaryPacket", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0B}", "Отказ от заказа обязательного пакета"},
    {"asoOrderBookManualSettlingTourist", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0C}",
     "Поселение любого туриста  на места с ограничением по возрасту"},
    {"asoOrderBookAvoidance", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0D}", "Аннулирование услуг"},
    {"asoOrderBookAllowConfirmedStatusChange", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0E}", "Подтверждение заказов"},
    {"asoOrderBookCancelConfirmedStatusChange", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F0F}", "Отмена подтверждений заказов"},
    {"asoOrderBookChangeCost", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F10}", "Изменение стоимости"},
    {"asoOrderBookCreateDateSelected", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F11}", "Изменение даты заказа"},
    {"asoOrderBookEditAfterPrepaidPaidFixed", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F12}",
     "Изменение заявки после фиксации предоплаты или оплаты"},
    {"asoOrderBookSyncronize", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F13}", "Синхронизация заказов по удаленному взаимодействию"},
    {"asoOrderBookBackdating", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F14}", "Редактирование заказа задним числом"},
    {"asoOrderBookCustomOrderSpecConditions", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F15}",
     "Изменение особых условий произвольного заказа"},
    {"asoOrderBookCustomOrderChange", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F16}", "Изменение произвольного заказа"},
    {"asoOrderBookServiceFileEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F17}",
     "Изменение документов для туристов пункта тура Дополнительная услуга"},
    {"asoOrderBookCustomFileEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F18}",
     "Изменение документов для туристов пункта тура Произвольный заказ"},
    {"asoOrderBookAbodeFileEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F19}",
     "Изменение документов для туристов пункта тура Проживание"},
    // The order's header: the supplier's mark and numbers, and orders under a closed supplier contract.
    {"asoOrderBookChangeTheSignIsSentSupplier", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F21}",
     "Изменение признака \"Отправлено поставщику\""},
    {"asoSupplierOrderNumber", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F22}", "Изменение номеров заказа и счета поставщика"},
    {"asoOrderBookOrderChangeForClosedContract", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F23}",
     "Изменение заказа по закрытому договору с поставщиком"},
    // Invoices and their payments.
    {"asoClientPayment", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F31}", "Оплата счетов клиентом"},
    {"asoBaseDocumentManuallyChangePayment", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F32}", "Ручное изменение платежей счета"},
    {"asoPaymentLock", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F33}", "Блокировка платежей"},
    {"asoPaymentFixed", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F34}", "Фиксация платежей"},
    {"asoCustomerInvoiceEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F35}", "Изменение счета покупателю"},
    {"asoSubCustomerInvoiceEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F36}", "Изменение счета субагентству"},
    {"asoCreateInvoiceOnDate", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F37}", "Выставление счета по курсу указанной даты"},
    {"asoBackWalletRemains", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F38}", "Возврат остатка кошельковых средств"},
    {"asoTransactionSchemeView", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F39}", "Просмотр схемы проводки"},
    {"asoSupplierInvoiceEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F3A}", "Изменение счета поставщика"},
    // The book's banner (a short mark of the book for the operator's lists).
    {"asoOrderBookBannerEdit", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F3B}", "Работа с баннером"},
    // The electronic voucher's number and date, which the register gives.
    {"asoEVoucherRegistrationDataChange", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5F3C}",
     "Изменение регистрационных данных электронной путевки"},
};

// Compares two names without regard to the case of Latin letters and without consulting the
// locale. Other bytes, such as those of Cyrillic text in UTF-8, must match exactly, which is
// enough for the Latin names in these tables.
bool SameText(std::string_view A, std::string_view B) {
  // Must come before the loop, which indexes B by the length of A. It also keeps a name from
  // matching a longer one that begins with it, such as asoSPO and asoSPOBackDate.
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    // In ASCII a capital and its small letter lie 32 apart: 'A' is 65 and becomes 97, 'a'. The
    // range test keeps digits and underscores as they are.
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X + 32);
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y + 32);
    if (X != Y) return false;
  }
  // Reached with every pair equal; two empty texts also arrive here, as the loop does not run for
  // them.
  return true;
}

}  // namespace

// Gives the table alone, without the objects that SecurityObjects adds in front of it. The span
// views static storage, so a caller may keep it.
std::span<const TprotSecurityObject> TourismReferenceBookObjects() { return Tourism; }
// The GUIDs of this table differ only in their last two digits, and the rows are not in numeric
// order: 1A follows 01. Taken so far are 01 to 1A, 21 to 23 and 31 to 3C, so a row made by copying
// needs a free ending, or two rights would share a GUID.
std::span<const TprotSecurityObject> OrderBookObjects() { return OrderBook; }

// The full catalogue. A row added to either table appears here by itself, while a right defined
// elsewhere has to be added to the list by hand.
std::span<const TprotSecurityObject* const> SecurityObjects() {
  // A local static is initialised once, on the first call, even when several threads arrive
  // together. The vector is const afterwards, so its storage does not move and spans handed out
  // earlier remain valid.
  static const std::vector<const TprotSecurityObject*> All = [] {
    // This sequence is also the search order. If two objects had the same name, the one listed
    // here would hide a row of Tourism, and a row of Tourism would hide one of OrderBook. Only
    // addresses are taken at this point; the objects themselves are not read.
    std::vector<const TprotSecurityObject*> Out = {&aeUser,      &aeRole,      &aeTimezone,   &aeJob,
                                                   &aeLanguage,  &aeRemoting,  &aeRESTTarget, &asLogObject,
                                                   &asLogView,   &asChangeReportTemplate,     &asChangePassword,
                                                   &aeHotels,    &aeRoles,     &adOrderBook,  &asdOrderBookPerson,
                                                   &adPerson,    &adPartner,   &adJuridicalPerson, &adBank,
                                                   &adTuneUser,  &protTariff::adHotelTariff,
                                                   &protTranspContract::adTranspContract};
    // The loop variable has to be a reference: with a copy, the stored address would point at a
    // local that is gone after each round. The last row of Tourism is itself a copy of
    // protHotelContract::asoHotelContract, so a lookup returns an object at another address than
    // the original; compare such objects by name, not by pointer.
    for (const TprotSecurityObject& O : Tourism) Out.push_back(&O);
    for (const TprotSecurityObject& O : OrderBook) Out.push_back(&O);
    return Out;
  }();
  // Returns a view of the static vector, so no call after the first allocates or copies.
  return All;
}

// Takes the name in any letter case and returns a pointer into the catalogue, which the caller
// must not free. The search is linear over the whole list, so code that asks for the same right
// repeatedly can keep the pointer.
const TprotSecurityObject* FindSecurityObject(std::string_view Name) {
  for (const TprotSecurityObject* O : SecurityObjects())
    if (SameText(O->Name, Name)) return O;
  // An unknown name is an ordinary outcome and not an error here, so callers have to test for null
  // before using the result.
  return nullptr;
}

}  // namespace protSecurity

// The application trees of the two reference-book data modules, one item a line (TREES.md gives
// the words). The listing keeps the order of the modules' forms; ids written here are fixed by
// privileges and print forms already, the others are derived from the item's name.
#include "tourism/common/vkcReferenceBookTree.h"

// Returns a view of a string literal, which lives as long as the program, so callers may keep the
// view without copying and there is nothing to free. No parsing happens here: the module's
// constructor parses the text to build its tree, while PlaceElsewhereItems and
// PlaceReferenceBookItems parse it again for their own walks. An edit to the listing therefore
// reaches all three. The text is the same for every user; differences by rights are applied later,
// to the built tree.
std::string_view VkcReferenceBookTreeText() {
  // Nesting is shown by two blanks per level, so shifting a line moves it to another parent.
  // Everything up to the closing delimiter is data: quotes need no escaping, and a C++ comment in
  // here would become listing text. Code finds some items by name: amOptions, adPersonalCard,
  // asoAllowFullOrgList and asoPersonalCardCreate. If the last were renamed only here, IsGranted
  // would return false and personal cards would lose New and Copy for everyone. The second listing
  // links to aeCorporativeClientContractNew, aeCorporativeClientContract, aeOnceOnlySupplierCard
  // and aeHotelCurationMessages, so those names must match there too.
  return R"TREE(
module amOptions
  sec asoExternalOwnedModify "Изменение документов владельцем которых является внешний клиент" priv=0
  sec asoAllowFullOrgList "Работа с документами других главных организаций" priv=0
  sec asoResponsibleAnotherUser "Назначение ответственным другого сотрудника" priv=0
  sec asoBindETickets "Привязка электронных билетов" priv=0
  folder afReferenceBooks "Общие справочники" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E01}
    folder afCommon "Общие" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E02}
      view aeSeason "Сезоны" frame=TvkcSeasonViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E20}
        doc adSeason
          sub asdSeasonPeriod
      view aeCalendar "Календари" frame=TvkcCalendarViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E21}
        doc adCalendar
          sub asdRestDay
      view aeEventSet "Наборы событий"
        doc adEventSet
          sub asdEvent
      view aeIcon "Значки"
        doc adIcon
      view aeTouristType "Типы туристов" frame=TvkcTouristTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E22}
        doc adTouristType
      view eaPosition "Должности" frame=TvkcPositionViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E23}
        doc adPosition
      view eaOriginalDocumentStatus "Статусы документов"
        doc adOriginalDocumentStatus
      view eaOriginalDocumentType "Типы документов"
        doc adOriginalDocumentType
      view eaETicketTemplate "Шаблоны электронных билетов"
        doc adETicketTemplate
      view aeContractKind "Вид договоров"
        doc adContractKind
    folder afCurrency "Валюты" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E03}
      view aeCurrency "Валюты" frame=TvkcCurrencyViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E24}
        doc adCurrency elsewhere=bifDesktopModule
          sub asdCurrInWords
      view aeCurrRate "Курсы валют"
        doc adCurrRate
      view aeCurrRateType "Типы курсов валют" frame=TvkcCurrRateTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E25}
        doc adCurrRateType
    folder afGeography "География" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E04}
      view aeGeography "География" frame=TvkcGeographyViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E26}
        doc adGeoCountry
        doc adGeoRegion
        doc adGeoArea
        doc adGeoTown
      view aePort "Порты" frame=TvkcPortViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E27}
        doc adPort
          sub adTerminal
    folder afOrgStructure "Структура организации" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E05}
      view aeOrg "Организации" frame=TvkcOrgViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E28}
        doc adOrg
          sub asdEmployee
          sub asdOrgJurPerson
      view aeEmployee "Сотрудники" frame=TvkcEmployeeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E29}
        doc adEmployee
          sub asdContact
          sub asdEmployeeAccess
      view aeAccessRule "Правила доступа"
        doc adAccessRule
          sub asdAccessEmployeeRole
      view aeSaleRule "Правила продажи"
        doc adSaleRule
          sub asdSaleRuleOrgAvailList
    folder afPartners "Партнеры" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E06}
      view aePartner "Партнеры" frame=TvkcPartnerViewFrame id={2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F11} nosec
        doc adPartner frame=TvkcPartnerEditFrame mode=show
          sub asdCompanyContact
          sub asdPartnerGroup
          sub asdPartnerContact frame=TvkcContactEditFrame
          sub asdPartnerJurPerson
      view aeGroupPartner "Группы партнеров" frame=TvkcGroupPartnerViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E2B}
        doc adGroupPartner
      view aePartnerType "Типы партнеров" frame=TvkcPartnerTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E2C}
        doc adPartnerType
    folder afServices "Услуги" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E07}
      view aeService "Услуги" frame=TvkcServiceViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E2D}
        doc adService
          sub asdTSHotel
          sub asdTSTrip
          sub asdTSTransfer
      view aeServiceType "Типы услуг" frame=TvkcServiceTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E2E}
        doc adServiceType
      view aeServiceSet "Наборы дополнительных услуг" frame=TvkcServiceSetViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E2F}
        doc adServiceSet
          sub asdSSServiceList
          sub asdSSSchedule
    folder afHotels "Объекты размещения" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E08}
      view aeHotel "Объекты размещения" frame=TvkcHotelViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E30} tag=-1
        doc adHotel frame=TvkcHotelEditFrame elsewhere=bifDesktopModule
          sub asdContactHotel
          sub asdHotelRoomCategory frame=TvkcHotelRoomCategoryEditFrame
          sub asdHotelContact frame=TvkcContactEditFrame
          sub asdHotelGroup
          sub asdHotelSet frame=TvkcHotelSetEditFrame
          sub asdHotelJurPerson
          sub asdHotelPacket frame=TvkcHotelPacketEditFrame
          sub asdHPServiceList
          sub asdHotelService
          sub asdHotelRegister
        sec asoChangingHotelCode "Изменение кода объекта размещения" priv=0
      view aeHotelSet "Наборы услуг объектов размещения"
        doc adHSHotel
        doc adHotelSet frame=TvkcHotelSetEditFrame
          sub asdHotelSetOption
          sub asdDateGrid
          sub asdHSServiceSequence
          sub asdHSServiceList frame=TvkcHotelServiceSetScheduleEditFrame
          sub asdHSServiceAvail
          sub asdServiceListGridDate
          sub asdHSRoomPlacingList frame=TvkcRoomPlacingSetScheduleEditFrame
          sub asdHSRoomPlacingAvail
          sub asdRoomPlacingListGridDate
          sub asdHSAbodePacketList frame=TvkcAbodeSetScheduleEditFrame
          sub asdHSAbodePacketAvail
          sub asdAbodeListGridDate
          sub asdHSAbodePacketServiceList
          sub asdHSRoomAvail frame=TvkcHSRoomAvailFrame
          sub asdHSRoomAvailList
          sub asdHSTouristType
          sub asdHSTouristTypeAvail
      view aeRoomPlacing "Варианты размещения в номере" frame=TvkcRoomPlacingViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E31} tag=-1
        doc adRoomPlacing
          sub asdRoomTouristPlacing
      view aeGroupHotel "Группы объектов размещения" frame=TvkcGroupHotelViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E32} tag=-1
        doc adGroupHotel
      view aeHotelCategory "Категории объектов размещения" frame=TvkcHotelCategoryViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E33} tag=-1
        doc adHotelCategory
      view aeHotelType "Типы объектов размещения" frame=TvkcHotelTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E34} tag=-1
        doc adHotelType
      view aeRoomType "Типы номеров" frame=TvkcRoomTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E35} tag=-1
        doc adRoomType
      view aeAbodePacket "Пакеты проживания" frame=TvkcAbodePacketViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E36} tag=-1
        doc adAbodePacket frame=TvkcAbodePacketEditFrame
          sub asdAPServiceList
      view aeHotelStatus "Статусы объектов размещения" frame=TvkcHotelStatusViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E37} tag=-1
        doc adHotelStatus
    folder afTransport "Транспорт" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E09}
      view aeTrip "Рейсы" frame=TvkcTripViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E38}
        doc adTrip
          sub asdTripTimetable
          sub asdTripTimetableDateGrid
          sub asdTripPath
      view aeTripSet "Наборы услуг перевозки"
        doc adTripSet
          sub asdTPSClassList
          sub asdTPSServiceList
      view aeTransportClass "Классы мест" frame=TvkcTransportClassViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E39}
        doc adTransportClass
      view aeTransport "Транспортные средства" frame=TvkcTransportViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3A}
        doc adTransport
          sub asdTransportScheme
      view aeTransportType "Типы транспорта" frame=TvkcTransportTypeViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3B}
        doc adTransportType
          sub asdTransportLevel
    folder afTransfers "Трансферы" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E0A}
      view aeTransfer "Трансферы" frame=TvkcTransferViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3C}
        doc adTransfer
          sub asdTransferTransport
          sub asdTransferZone
      view aeTransferZone "Зоны трансферов" frame=TvkcTransferZoneViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3D}
        doc adTransferZone
          sub asdTransferZonePort
          sub asdTransferZoneHotel
      view aeTransferClass "Классы трансферов" frame=TvkcTransferClassViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3E}
        doc adTransferClass
    folder afTours "Туры" id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E0B}
      view aeTour "Туры" frame=TvkcTourViewFrame id={3C6A1F20-8B4D-4E2A-9F17-5D0C4B8A7E3F}
        doc adTour
          sub asdTourPoint
          sub asdTourService
          sub asdTourServiceHotel
          sub asdTourServiceTrip
          sub asdTourServiceTransfer
          sub asdTourServiceService
          sub asdTourServiceCustom
          sub asdTourVisitsPeriod
          sub asdTourVisitsPointStay
          sub asdTourPointTrip
          sub asdTourPointHotel
          sub asdTourPointTransfer
          sub asdTourPointService
          sub asdTourPointCustom
          sub asdExcludedDeparture
        sec asoTour "Изменение статуса тура" priv=0
      view aeDirection "Направления"
        doc adDirection
      view aeSearchDefaultTour "Поиск по умолчанию"
        doc adSearchDefaultTour
    folder - "Тарифы"
      view aeTariffGroup "Группы тарифов для спецпредложений"
        doc adTariffGroup
          sub asdTariffGroupList
          sub adTariffGroupSPO
      view aeHotelTariff "Тарифы объектов размещения" frame=TvkcHotelTariffViewFrame id={7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E30} nosec
        doc adHotelTariff id={7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E31} frame=TvkcHotelTariffEditFrame mode=show
          sub asdHotelTariffDerived frame=TvkcHotelTariffEditFrame
          sub asdHotelTariffRate
          sub asdHotelTariffRateDateGrid
          sub asdHotelTariffLine "Строка тарифа" id={7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E32} nosec mode=inplace
          sub asdHotelTariffLineRate "Цена тарифа" id={7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E33} nosec mode=inplace
          sub asdHotelTariffLineRateDateGrid
          sub asdAddHotelSPOLines
          sub asdSelectHotelSPOLines
          sub asdHotelSPO
        doc adHotelSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D21} frame=TvkcSPOViewFrame mode=show nosec
      view aeTripTariff "Тарифы перевозки"
        doc adTripTariff
          sub asdTripTariffDerived
          sub asdTripTariffRate
          sub asdTripTariffRateOurGridDate
          sub asdTripTariffLine
          sub asdTripTariffLineRate
          sub asdTripTariffLineRateGridDate
          sub asdAddTripSPOLines
          sub asdSelectTripSPOLines
          sub asdTripSPO
        doc adTripSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D22} frame=TvkcSPOViewFrame mode=show nosec
      view aeTransferTariff "Тарифы трансферов"
        doc adTransferTariff
          sub asdTransferTariffDerived
          sub asdTransferTariffRate
          sub asdTransferTariffRateDateGrid
          sub asdTransferTariffLine
          sub asdTransferTariffLineRate
          sub asdTransferTariffLineRateDateGrid
          sub asdAddTransferSPOLines
          sub asdSelectTransferSPOLines
          sub asdTransferSPO
        doc adTransferSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D23} frame=TvkcSPOViewFrame mode=show nosec
      view aeServicesTariff "Тарифы дополнительных услуг"
        doc adServiceTariff
          sub asdServiceTariffDerived
          sub asdServiceTariffRate
          sub asdServiceTariffRateDateGrid
          sub asdServiceTariffLine
          sub asdServiceTariffLineRate
          sub asdServiceTariffLineRateDateGrid
          sub asdAddServiceSPOLines
          sub asdSelectServiceSPOLines
          sub asdServiceSPO
        doc adServiceSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D24} frame=TvkcSPOViewFrame mode=show nosec
      view aeCommissionTariff "Тарифы комиссий" frame=TvkcCommissionTariffViewFrame
        doc adCommissionTariff frame=TvkcCommissionTariffEditFrame
          sub asdCommission
          sub asdCommissionRateDateGrid
          sub asdCommissionTariffLine
          sub asdCommissionTariffLineRate
          sub asdCommissionTariffLineRateDateGrid
          sub asdAddCommissionSPOLines
          sub asdSelectCommissionSPOLines
          sub asdCommissionSPO frame=TvkcCommissionTariffSPOEditFrame
          sub adCommissionTariffGroup
        doc adCommissionSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D26} frame=TvkcSPOViewFrame mode=show nosec
      view aeDiscountTariff "Тарифы скидок"
        doc adDiscountTariff
          sub asdDiscount
          sub asdDiscountRateDateGrid
          sub asdDiscountTariffLine
          sub asdDiscountTariffLineRate
          sub asdDiscountTariffLineRateDateGrid
          sub asdAddDiscountSPOLines
          sub asdSelectDiscountSPOLines
          sub asdDiscountSPO
          sub adDiscountTariffGroup
        doc adDiscountSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D27} frame=TvkcSPOViewFrame mode=show nosec
      view aeCustomTariff "Тарифы произвольных заказов"
        doc adCustomTariff
          sub asdCustomTariffRate
          sub asdCustomRateDateGrid
          sub asdCustomTariffLine
          sub asdCustomTariffLineRate
          sub asdCustomTariffLineRateDateGrid
          sub asdAddCustomSPOLines
          sub asdSelectCustomSPOLines
          sub asdCustomSPO
        doc adCustomSPO "Спецпредложение" id={3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D25} frame=TvkcSPOViewFrame mode=show nosec
      sec asoSPO "Работа со спецпредложением" priv=0
      sec asoSPOBackDate "Создание СПО задним числом" priv=0
    folder - "Акции"
      view eaActionType "Типы акций"
        doc adActionType
      view eaAction "Акции"
        doc adAction
          sub asdActionPeriod
          sub asdActionPeriodHotel
          sub asdActionPenaltyScheme
          sub asdActionPrepayAvoidRule
        sec asoAction "Изменение статуса акции"
    folder - "Промоакции"
      view aePromoAction "Промоакции"
        doc adPromoAction
          sub asdPromoActionClientTypeList
          sub asdPromoActionClientType
          sub asdPromoActionTourList
          sub asdPromoActionTour
          sub asdPromoActionServiceTypeList
          sub asdPromoActionServiceType
          sub asdPromoActionHotel
    folder afPriceLists "Прайс-листы"
      view aePriceList "Прайс-листы"
        doc adPriceList
      view aeHotelDailyPriceList "Посуточные прайс-листы объекта размещения"
        doc adHotelDailyPriceList
          sub asdHotelDailyPriceListLine
          sub asdHotelDailyPrice
          sub asdHotelServiceDailyPrice
        sec asoPriceView "Просмотр стоимости" priv=0
    folder - "Каналы продаж"
      view aeSalesChannel "Каналы продаж"
        doc adSalesChannel
  folder - "Правила работы"
    view aeBonusScheme "Бонусные программы"
      doc adBonusScheme
        sub asdBonusSchemePeriod
        sub asdBonusSchemeLevel
        sub asdBonusLevelChange
        sub asdBonusSchemeExecutionStage
    view aeInternetWorkRule "Правила работы через Интернет"
      doc adInternetWorkRule
    view aeTouragencyWorkRule "Правила работы с турагентствами"
      sec asoTouragencyWorkRuleChageVoucherWorkRuleId "Изменение правила работы с ГИС ЭП" priv=0
      doc adTouragencyWorkRule
    view aeCorporativeClientWorkRule "Правила работы с корпоративными клиентами"
      doc adCorporativeClientWorkRule
    view aePersonWorkRule "Правила работы с частными клиентами"
      sec asoPersonWorkRuleChageVoucherWorkRuleId "Изменение правила работы с ГИС ЭП" priv=0
      doc adPersonWorkRule
    view aePrepayAvoidRule "Правила предоплаты и аннуляции"
      doc adPrepayAvoidRule
        sub asdPrepayAvoidPeriod
    view aePrepayTimelimitRule "Правила предоплаты по сроку бронирования"
      doc adPrepayTimelimitRule
    view aePenaltyScheme "Схемы штрафования "
      doc adPenaltyScheme
        sub asdPenaltyPeriod
    view aeSupplierPayRule "Правила оплаты поставщикам"
      doc adSupplierPayRule
        sub asdSupplierPayPeriod
    view aeEVoucherWorkRule "Правила работы с ГИС ЭП"
      doc adEVoucherWorkRule
        sub asdEVoucherWorkRuleRemotingInteract
  folder - "Справочники клиентов"
    view aePersonalCard "Персональные карты клиентов"
      doc adPersonalCard
        sub asdPersonalCardCustomer frame=TvkcPersonEditFrame
        sub asdPersonalCardOriginalDocument
      sec asoPersonalCardBonusSchemeLevelChange "Изменение уровня бонусной программы" priv=0
      sec asoPersonalCardBonusSchemeBonusChange "Изменение начисленного бонуса" priv=0
      sec asoPersonalCardParamsChange "Изменение параметров персональной карты клиента" priv=0
      sec asoPersonalCardStatusChange "Изменение статуса персональной карты клиента" priv=0
      sec asoPersonalCardCreate "Создание персональной карты клиента" priv=0
  folder - "Договоры" hidden
    folder - "Ввод договоров" hidden
      view aeCorporativeClientContractNew "Ввод договоров с корпоративными клиентами " hidden
        doc adCorporativeClientContractNew
          sub asdCorporativeClientContractNewOriginalDocument
    folder - "Работа с договорами" hidden
      view aeCorporativeClientContract "Договоры с корпоративными клиентами " hidden
        doc adCorporativeClientContract
          sub asdCorporativeClientContractOriginalDocument
        sec asoCorporativeClientContract "Изменение статуса договора с корпоративными клиентами" priv=0
        sec asoTransactionSchemeParamsChange_CC "Изменение параметров взаиморасчетов договора с корпоративными клиентами" priv=0
      view aeHotelContract "Договоры по объектам размещения"
        doc adHotelContractChange
          sub asdHotelVisitsPeriod frame=TvkcHotelVisitPeriodEditFrame
      view aeHotelCurationMessages "Курирование объектов размещения"
        doc adHotelCurationMessage
  folder - "Работа с разовыми поставщиками" hidden
    view aeOnceOnlySupplierCard "Работа с разовыми поставщиками"
      doc adOnceOnlySupplierCard
        sub asdOnceOnlySupplierCardDocument
      sec asoOnceOnlySupplierCard "Изменение статуса карточки разового поставщика" priv=0
      sec asoTransactionSchemeParamsChange_OOSC "Изменение параметров взаиморасчетов карточки разового поставщика" priv=0
  folder - "Финансовые справочники"
    view aeLegalForm "Правовые формы"
      doc adLegalForm
    view aeBank "Банки" frame=TvkcBankViewFrame id={2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F13} nosec
      doc adBank frame=TvkcBankEditFrame mode=show
        sub asdBankRate
        sub asdBankBranch
        sub asdBankBranchCompanyContact
        sub asdBankBranchContact frame=TvkcContactEditFrame
    view aeJuridicalPerson "Юридические лица" frame=TvkcJuridicalPersonViewFrame id={2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F12} nosec
      doc adJuridicalPerson frame=TvkcJuridicalPersonEditFrame mode=show
        sub asdJuridicalPersonAccount
      sec asoEditingCodeLegalEntityBerin "Редактирование кода юрлица Берина" priv=0
    view aeTax "Налоги"
      doc adTax
    view aeTaxScheme "Схемы налогообложения"
      doc adTaxScheme
        sub asdTaxRate
    view aeExchangeRate "Правила конвертации"
      doc adExchangeRule
        sub asdExchangeRate
    view aePaymentSystem "Платёжные системы"
      doc adPaymentSystem
        sub asdPaymentCommission
    view aePerson "Физические лица" frame=TvkcPersonViewFrame id={6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E66} nosec
      doc adPerson frame=TvkcPersonEditFrame mode=show
    view aeCommissionFeeScheme "Схемы комиссионного вознаграждения"
      doc adCommissionFeeScheme
  folder - "Отладочный просмотр данных"
    view aeAbodeCacheTable "Просмотр кэша проживания"
      doc adAbodeCacheTable
    view aeACTHole "Просмотр пустот в проживании"
      doc adACTHole
    view aePricelistCalcTask "Просмотр заданий на расчёт прайс-листа ОР"
      doc adPricelistCalcTask
    view aeRemotingReservationTable "Просмотр удалённых броней для отмены"
      doc adRemotingReservationTable
    link aplAuxCache to=garClientAddonData.aeAuxCache
    link aplAuxQueryLog to=garClientAddonData.aeAuxQueryLog
)TREE";
}

// Like the tourism listing, a view of a literal that stays valid for the whole run and is parsed
// by its callers. PlaceReferenceBookItems reads it together with the tourism text under the owner
// "vkoReferenceBookData", so an item listed here can be placed below a host without the tour
// operator's module being asked. It declares three modules, amReferenceBook, amOptions and
// amPriceLists, where the tourism listing has one. Since amOptions stands in both listings, that
// name alone does not tell the two modules apart; the owner does.
std::string_view VkoReferenceBookTreeText() {
  // Targets that begin with "vkcReferenceBookData." are resolved in the tourism module, those with
  // "garClientAddonData." by bare name through the framework:
  // "garClientAddonData.aeNoticeInternal" is searched as "aeNoticeInternal". Renaming a target in
  // the tourism listing leaves the link here unset, without an error. An elsewhere value names
  // either a module alone, as in vkoDocumentsModule, or a module and an item, as in
  // vkoOrderBookModule.aeOrderBooks. Some names also occur in the tourism listing, such as
  // aeHotelContract and asoTransactionSchemeParamsChange_CC, the latter marked ownid here, so a
  // search by bare name over both trees returns whichever comes first.
  return R"TREE(
module amReferenceBook
  link aplNoticeInternal to=garClientAddonData.aeNoticeInternal
  link aplMessageInternal to=garClientAddonData.aeMessageInternal
  folder - "Ввод договоров"
    view aeHotelContractNew "Ввод договоров по объектам размещения"
      doc adHotelContractNew frame=TvkoHotelContractEditFrame
        sub asdHotelContractNewOriginalDocument
    view aeTranspContractNew "Ввод договоров по перевозке"
      doc adTranspContractNew
        sub asdTranspContractNewOriginalDocument
    view aeTransferContractNew "Ввод договоров по трансферам"
      doc adTransferContractNew
        sub asdTransferContractNewOriginalDocument
    view aeServiceContractNew "Ввод договоров по услугам"
      doc adServiceContractNew
        sub asdServiceContractNewOriginalDocument
    view aeTouragencyContractNew "Ввод договоров с турагенствами"
      doc adTouragencyContractNew
        sub asdTouragencyContractNew
    link - to=vkcReferenceBookData.aeCorporativeClientContractNew
  folder - "Работа с договорами"
    view aeHotelContract "Договоры по объектам размещения"
      doc adHotelContract frame=TvkoHotelContractEditFrame
        sub asdHotelQuota
        sub asdHotelVisitTimetable
        sub asdHotelVisitsPeriod
        sub asdHotelRoomQuota
        sub asdHotelRoomQuotas
        sub asdHotelReservationPenaltyDate
        sub asdHotelReservationPenalty
        sub asdHotelPrepayAvoidPenalty
        sub asdHotelStopSalePeriod
        sub asdHotelContractChange
        sub asdHotelPrepaySchedule
        sub asdHotelQuotaRemotingReservationTariff
        sub asdHotelContractUser
        print apHotelContract "Печатная форма договора ОР" id={6FFEB1E1-C9E6-4480-BF3A-F209F6F2B581}
      sec asoHotelContract
      sec asoAddHotelContractChange
      sec asoAvoidHotelContractChange
      sec asoTransactionSchemeParamsChange_HC
      sec asoRemoting
      sec asoStopSalePeriods
      sec asoChangingHotelGroups
      sec asoWorkingContracExtension
    link aplHotelCurationMessages to=vkcReferenceBookData.aeHotelCurationMessages
    view aeTranspContract "Договоры по перевозке" frame=TvkoTranspContractViewFrame id={5ECF4FD4-8500-42DB-9D09-F0E6B7D01F20} nosec
      doc adTranspContract frame=TvkoTranspContractEditFrame mode=show
        sub asdTranspQuota "Блок мест" id={5ECF4FD4-8500-42DB-9D09-F0E6B7D01F22} nosec mode=inplace
        sub asdSeatQuota "Места по расписанию" id={5ECF4FD4-8500-42DB-9D09-F0E6B7D01F23} nosec mode=inplace
        sub asdTranspContractChange
        sub asdTranspContractSeatQuotaChange
        sub asdTranspQuotaTripTimetable
        sub asdTranspContractOriginalDocument
        sub asdTranspTouristRestriction
        print apTranspContract "Печатная форма договора по перевозке" id={5ECF4FD4-8500-42DB-9D09-F0E6B7D01F12}
        sub asdTranspPrepaySchedule
        sub asdRemotingTripSchedule
        sub asdTranspWaypoint
        sub asdTripTimetable
        sub asdTripTimetableDateGrid
        sub asdSelectRoutePoints
      sec asoAddTranspContractChange
      sec asoAvoidTranspContractChange
      doc adTranspContractAutoLoad
      sec asoTranspContract
      sec asoTransactionSchemeParamsChange_TP
      sec asoTranspContractManualLoadingSchedule
    view aeTransferContract "Договоры по трансферам"
      doc adTransferContract
        sub asdTransferContractItem
        sub asdTransferContractZone
        sub asdTransferContractDestZone
        sub asdTransferContractOriginalDocument
        print apTransferContract "Печатная форма договора по трансферу" id={09FA14E2-1581-47DA-8B7F-DCA3798A1B46}
      sec asoTransferContract
      sec asoTransactionSchemeParamsChange_TF
    view aeServiceContract "Договоры по услугам"
      doc adServiceContract
        sub asdServiceContractSet
        sub asdServiceContractItem
        sub asdServiceContractOriginalDocument
        print apServiceContract "Печатная форма договора по услугам" id={44049153-80ED-41B1-9A91-2135232A8856}
      sec asoServiceContractSetRemoting
      sec asoServiceContract
      sec asoTransactionSchemeParamsChange_SC
    view aeTouragencyContract "Договоры с турагентствами"
      doc adTouragencyContract
        sub asdTouragencyContractOriginalDocument
        sub asdTouragencyUser
        sub asdTouragencyBonusTariff
        sub asdTouragencyAbodeBlockGroup
        sub asdTouragencyAbodeBlock
        sub asdTouragencyRoomBlock
        sub asdTouragencyAbodeBlockChange
        sub asdTouragencyRoomBlockChange
        sub asdTouragencyTranspBlockGroup
        sub asdTouragencyTranspBlock
        sub asdTouragencySeatBlock
        sub asdTouragencyTranspBlockChange
        sub asdTouragencySeatBlockChange
        sub asdSubagencyCard
        sub asdSubagencyUser
      sec asoAddTouragencyContractChange
      sec asoAvoidTouragencyContractChange
      sec asoTouragencyContractBonusSchemeLevelChange
      sec asoTouragencyContractBonusSchemeBonusChange
      sec asoTouragencyContractChangeStopSale
      sec asoTouragencyCreditLimitChange
      sec asoTouragencyContract
      sec asoTransactionSchemeParamsChange_TA
      sec asoTouragencyNetworkChange
    link - to=vkcReferenceBookData.aeCorporativeClientContract
    link - to=vkcReferenceBookData.aeOnceOnlySupplierCard
    view aeCustomContract "Произвольные договоры с поставщиком"
      doc adCustomContract
        sub asdCustomContractOriginalDocument
        sub asdCCPrepayAvoidPenalty
        sub asdCCStopSalePeriod
        sub asdCCPrepaySchedule
      sec asoCustomContractSetRemoting
      sec asoCustomContract
      sec asoTransactionSchemeParamsChange_CC ownid "Изменение параметров взаиморасчетов договора с корпоративными клиентами" priv=0
      sec asoStopSalePeriods_CC
  folder - "Ввод разрешений на продажу"
    view aeHotelSaleNew "Ввод разрешений на продажу объектов размещения"
      doc adNewHotelSale
    view aeTranspSaleNew "Ввод разрешений на продажу перевозки"
      doc adTranspSaleNew
    view aeTransferSaleNew "Ввод разрешений на продажу трансферов"
      doc adTransferSaleNew
    view aeServiceSaleNew "Ввод разрешений на продажу услуг"
      doc adServiceSaleNew
  folder - "Работа с разрешениями на продажу"
    view aeHotelSale "Разрешения на продажу объектов размещения"
      doc adHotelSale
        sub asdHotelSaleContract
        sub asdHotelSaleQuota
        sub asdHotelStopSale
        sub asdHotelStopSaleQuotaPeriod
        sub asdHotelSaleGrid
        sub asdHotelSaleListGrid
      sec asoHotelSaleStopSalePeriod
      link -
      sec asoHotelSale
      sec asoChangeHotelSateRule
      doc adHotelSaleByIntegration
        sub asdHotelSaleRemoting
        sub asdHotelSaleOTARemoting
      link -
      link -
      sec asoRemotingHotelSale
    view aeTranspSale "Разрешения на продажу перевозки"
      doc adTranspSale
        sub asdTranspSaleContract
        sub asdTranspSaleQuota
        sub asdTranspStopSale
        sub asdTranspFixedRoundTrip
        sub asdTranspSaleGrid
        sub asdTranspSaleListGrid
      sec asoTranspSaleStopSalePeriod
      sec asoTranspSale
      sec asoChangeTranspSateRule
    view aeTransferSale "Разрешения на продажу трансферов"
      doc adTransferSale
        sub asdTransferSaleContract
        sub asdTransferContractItemSale
        sub asdTransferSaleGrid
        sub asdTransferSaleListGrid
      sec asoTransferSaleStopSalePeriod
      sec asoTransferSale
      sec asoChangeTransferSateRule
    view aeServiceSale "Разрешения на продажу услуг"
      doc adServiceSale
        sub asdServiceSaleContract
        sub asdServiceSaleSetList
        sub asdServiceSaleItemList
        sub asdServiceSaleGrid
        sub asdServiceSaleListGrid
      sec asoServiceSaleStopSalePeriod
      sec asoServiceSale
      sec asoChangeServiceSateRule
    view aeCustomSale "Разрешения на продажу произвольного заказа"
      doc adCustomSale
        sub asdCustomSaleGrid
        sub asdCustomSaleListGrid
        sub asdCustomSaleContract
        sub asdCustomContractItemSale
      sec asoCustomSaleStopSalePeriod
      sec asoCustomSale
      sec asoChangeCustomSateRule
  folder - "Наличие мест"
    view aeAbodePlacesAvailability "Наличие номеров проживания" frame=TvkoAbodePlacesAvailabilityExViewFrame elsewhere=bifDesktopModule
      doc adReservationVariant
    view aeTranspPlacesAvailability "Наличие мест перевозки" frame=TvkoTranspPlacesAvailabilityViewFrame elsewhere=bifDesktopModule.aeTranspAvailability
  folder - "Заявки"
    view aeOrderBook "Заявки" frame=TvkoOrderBookView elsewhere=vkoOrderBookModule.aeOrderBooks
      doc adOrderBook frame=TvkoOrderBookEditFrame
        sub asdAbodeNonstandardService frame=TvkoAbodeNonstandardServiceFrame
        sub asdServiceNonstandardService frame=TvkoServiceNonstandardServiceFrame
        sub asdTourist
        sub asdOrderBookOrders
        sub asdAbodeOrder frame=TvkoOrderBookAbodeOrderEditBox
        sub asdAbodeOrderRoom
        sub asdAbodeOrderPlace
        sub asdAbodeOrderTouristService
        sub asdAbodeOrderPacket
        sub asdAbodeOrderTouristNonstandardService
        sub asdAbodeOrderRoomService
        sub asdAbodeOrderRoomNonstandardService
        sub asdAbodeOrderPlaceNonStandardMain
        sub asdAbodeOrderPlaceNonStandardInAddition
        sub asdAbodeOrderreservation
        sub asdAbodeOrderAttachmentFile
        sub asdTranspOrder frame=TvkoOrderBookTripOrderEditBox
        sub asdTranspOrderSeat
        sub asdTranspOrderService
        sub asdTranspOrderreservation
        sub asdTranspOrderAttachmentFile
        sub asdTransferOrder frame=TvkoOrderBookTransferOrderEditBox
        sub asdTransferOrderSeat
        sub asdTransferOrderAttachmentFile
        sub asdServiceOrder frame=TvkoOrderBookServiceOrderEditBox
        sub asdServiceOrderService
        sub asdServiceOrderTourists
        sub asdServiceOrderVoidedService
        sub asdServiceOrderNonstandardService
        sub asdServiceOrderAttachmentFile
        sub asdCustomOrder frame=TvkoOrderBookCustomOrderEditBox
        sub asdCustomOrderTourists
        sub asdCustomOrderTariff
        sub asdCustomOrderAttachmentFile
        sub asdOrderBookComment
        sub asdOrderBookHistory
        sub asdOrderBookHistoryParam
        sub asdTouristView
        sub asdBaseDocumentOB frame=TvkoBaseDocumentEditBox
        sub asdBaseDocumentItemOB
        sub asdBaseDocumentItemExtOB
        sub asdOBBaseDocumentPaymentWallet
        sub asdBaseDocumentPaymetOB
        sub asdPaymentScheduleOB
        sub asdOrderBookCustomerPenaltyCondition
        sub asdSupplierInvoiceOB frame=TvkoSupplierInvoiceEditBox
        sub asdSupplierInvoiceItemOB
        sub asdInvoiceView
        sub asdOrderBookPerson frame=TvkcPersonEditFrame
        sub asdOrderBookPersonContact
        sub asdOrderBookBaseDocumentContact
        sub asdEVoucher frame=TvkoEVoucherEditFrame
        sub asdEVoucherIndividualPerson
        sub asdEVoucherJuridicalPerson
        sub asdEVoucherPerson
        sub asdEVoucherTourist
        print apOrderBookInvoice "Счет за заявку" id={A437AEB3-BCBA-463E-859B-3906FB81791C}
        print apOrderBookAbodeOrder "Ваучер заказа проживания" id={01117AFF-1033-405D-99D8-0B147DD3E365}
        print apOrderBookTranspOrder "Ваучер заказа перевозки" id={7B68F4F5-E21E-40E2-9DFD-2827F65CA7B2}
        print apOrderBookTransferOrder "Ваучер заказа трансфера" id={6C9444D4-ECF5-43D5-AC84-8EC8E1317A62}
        print apOrderBookService "Ваучер заказа дополнительной услуги" id={1B24FE2D-9790-4B09-82E9-968D67D6E91C}
        print apOrderBookCustomOrder "Ваучер произвольного заказа" id={5D9F3FEA-F05D-4C62-A024-44430BFB597D}
        print apSubAgentReport "Отчет агента" id={884C711C-7EC3-4E2D-B63C-F0939C99FFAA}
        print apOrderBookPrint "Печать заявки" id={BA1D8912-0B4C-4F37-9458-E94879F97D9C}
        print apReferenceAboutTripCost "Справка о стоимости перелета" id={EA5C0666-660D-4FD3-AF28-7D464462B310}
        print apAgreementImplementingTouristProduct "Договор реализации туристского продукта " id={AAE44E23-5A67-4395-93EE-AFA7B38C22D7}
      doc adTourist
      doc adOrderBookComment frame=TvkoOrderBookCommentEditFrame
      sec asoOrderBookComment
      sec asoSetOrderBookCommentRead
      sec asoOrderBookCommissionTariff
      sec asoOrderDiscountTariff
      sec asoOrderBookStopSalseOrder
      sec asoOrderBookExpiredOrder
      sec asoOrderBookDeleteNecessaryService
      sec asoOrderNominalCost
      sec asoOrderRewardCost
      sec asoOrderBookCustomerPenalty
      sec asoOrderBookSupplierPenalty
      sec asoOrderBookErrorsIgnore
      sec asoOrderBookDeleteNecessaryPacket
      sec asoOrderBookManualSettlingTourist
      sec asoTakeIntoAccountInBonusProgram
      sec asoOrderBookAvoidance
      sec asoOrderBookChangeTheSignIsSentSupplier
      sec asoOrderBookAllowConfirmedStatusChange
      sec asoOrderBookCancelConfirmedStatusChange
      sec asoNonStandardAbodeOrderCreate
      sec asoNonStandardTransferOrderCreate
      sec asoNonStandardServiceOrderCreate
      sec asoAbodeOrderNonStandardService
      sec asoOrderBookChangeCost
      sec asoOrderBookCreateDateSelected
      sec asoOrderBookAbodeOrderSpecConditions
      sec asoOrderBookEditAfterPrepaidPaidFixed
      sec asoCreateOnceOnlySupplier
      sec asoTransactionSchemeView
      sec asoCustomerInvoiceEdit
      sec asoSubCustomerInvoiceEdit
      sec asoSupplierInvoiceEdit
      sec asoOrderBookSyncronize
      sec asoOrderBookTranspOrderSpecConditions
      sec asoOrderBookOrderChangeForClosedContract
      sec asoSupplierOrderNumber
      sec asoOrderBookBackdating
      sec asoCustomerOrderNumber
      sec asoOrderBookAutoAvoidDate
      sec asoOrderBookIssueNotPaidTickets
      sec asoTranspOrderTimelimit
      sec asoOrderWishesByRemoting
      sec asoTouroperatorNegativeProfit
      sec asoAvailabilityRequest
      sec asoOrderBookBannerEdit
      sec asoOrderBookCustomOrderSpecConditions
      sec asoOrderBookCustomOrderChange
      sec asoCreateInvoiceOnDate
      doc adNewOrderBookFromClipBoard
      sec asoPrintAvoidedVouchers
      sec asoOrderBookEditHotelContractFromAbodeOrder
      sec asoEVoucherRegistrationDataChange
      sec asoOrderBookAbodeFileEdit
      sec asoOrderBookTranspFileEdit
      sec asoOrderBookTransferFileEdit
      sec asoOrderBookServiceFileEdit
      sec asoOrderBookCustomFileEdit
      sec asoTranferOrderAutoAvoidDate
      sec asoServiceOrderAutoAvoidDate
    view aePersonOrders "Заявки частных клиентов"
    view aeAvailabilityRequest "Запросы наличия" frame=TvkoAvailabilityRequestViewFrame elsewhere=bifDesktopModule.aeAvailabilityRequests
      doc adAvailabilityRequest "Запрос наличия" frame=TvkoAvailabilityRequestEditFrame mode=show
        sub asdAvailabilityRequestOrder "Заказ запроса наличия" mode=inplace
  folder - "Электронная путевка"
    view aeEVoucherGeographyMapping "Сопоставление географии с ГИС ЭП"
      doc adEVoucherGeographyMapping
    view aeVoucherRevise "Сверка заявок с ГИС ЭП"
    view aeEVoucherRemotingErrorLogView "Ошибки по удаленному взаимодействию с ГИС ЭП"
  folder - "Списки"
    view aeAbodeTouristList "Список заезжающих и проживающих "
      print apAbodeTouristList "Печать списков заезжающих и проживающих" id={375C1E4E-AD48-4908-8D31-91D655BC0586}
    view aeReportDelivery "Доставка списков заезжающих и проживающих"
    view aeTranspTouristList "Список перевозки"
      print - "Печать списков перевозки" id={16D099C0-9FE6-4BAE-89EE-5EB5DFBB4502}
    view aeTransferTouristList "Список трансфера"
      print apTransferTouristList "Печать списков трансферов" id={DFC41267-D539-41BB-A423-64B6A266D954}
    view aeServiceTouristList "Список на дополнительную услугу"
      print apServiceTouristList "Печать списков на дополнитенльную услугу" id={7ED3E5E4-A3C8-4865-9FBD-462AF94B7EA3}
  folder - "Счета и платежи"
    view aeBaseDocument "Счета" frame=TvkoBaseDocumentViewFrame elsewhere=vkoDocumentsModule
      doc adBaseDocument
        sub asdBaseDocumentItem
        sub asdBaseDocumentItemEx
        sub asdBaseDocumentPaymentWallet
        sub asdPayment
        sub asdNonstandardService
      sec asoBaseDocumentManuallyChangePayment
      print apReportExecutionAgent "Отчет агента (сводная) форма" id={7E28F15D-1CC3-430F-9F9F-674BC3193A85}
    view aeCustomerPayment "Платежи" frame=TvkoCustomerPaymentViewFrame elsewhere=vkoDocumentsModule
      doc adCustomerPayment
      doc adCustomerBaseDocumentPayment frame=TvkoBaseDocumentPaymentDialog
        sub asdCustomerBaseDocument
        sub asdCustomerBaseDocumentPayment
      sec asoClientPayment
      sec asoPaymentFixed
      sec asoPaymentLock
      sec asoBackWalletRemains
  folder - "Контроль бронирования"
    view aeAbodeRemotingInteractionControl "Контроль удаленного взаимодействия по проживанию"
      doc adAbodeRemotingInteractionControl
        sub asdAbodeRemotingReservation
        sub asdAbodeRemotingReservationTranslationTable
    view aeTranspRemotingInteractionControl "Контроль удаленного взаимодействия по перевозке"
      doc adTranspRemotingInteractionControl
        sub asdTranspRemotingReservation
    view aeCustomOrderRemotingInteractionControl "Контроль удаленного взаимодействия по произвольным заказам"
      doc adCustomOrderRemotingInteractionControl
        sub asdCustomOrderRemotingReservation
    view aeAbodeReservationControl "Контроль бронирования проживания"
    view aeTranspReservationControl "Контроль бронирования перевозки"
    view aeAbodeReservationRemains "Контроль остатков номеров"
    view aeAbodeRawReservationView "Брони проживания на оформлении"
      doc adAbodeRawReservation
    view aeTranspRawReservationView "Брони перевозки на оформлении"
      doc adTranspRawReservationView
    view aeHotelReservationPostMarket "Загрузка объектов размещения"
    sec asoRawReservationRollbackAccess "Принудительный откат броней на оформлении"
    view aeHotelRemotingErrorLogView "Ошибки по удаленному взаимодействию по проживанию"
    view aeTranspRemotingErrorLogView "Ошибки по удаленному взаимодействию по перевозке"
      doc adTranspRemotingErrorLogView
    view aeCustomOrderlRemotingErrorLogView "Ошибки по удалённому взаимодействию по произвольному заказу"
    view aeCMRemotingErrorLogView "Ошибки по удаленному взаимодействию с менеджерами каналов по проживанию"
  folder afVerified "Сверка"
    view aeSupplierReviseListView "Сверка с поставщиком"
      doc adSupplierReviseListView
module amOptions
  view aeOrderExtStatus "Дополнительный статус заявки"
    doc adOrderExtStatus
  view aeTouragencyNetwork "Сеть турагентств"
    doc adTouragencyNetwork
      sub asdTouragencyNetwork
    sec asoTouragencyNetworkCreditLimitChange
  view aeTranspCacheTable "Просмотр кэша перевозки"
    doc adTranspCacheTable
      sub asdTranspCacheTablePrice
  view aeTranspPricelistCalcTask "Просмотр заданий на расчёт прайс-листов перевозки"
    doc adTranspPricelistCalcTask
  view aeRemotingCallLogs "Просмотр логов запросов в удаленную систему" hidden
module amPriceLists
  view aeTranspDailyPriceList "Посуточные прайс-листы перевозки"
    doc adTranspDailyPriceList
      sub asdTranspDailyPriceListLine
      sub asdTranspDailyPrice
      sub asdTranspServiceDailyPrice
    sec asoTranspPriceView
)TREE";
}

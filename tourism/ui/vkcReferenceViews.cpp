/*
 * Turns one table of list descriptions into working grid views. Registration walks the table and
 * gives the class registry a factory per row; the factory makes a common frame and hands it that
 * row's provider, columns, filters and card document. When the frame opens, it dresses the grid's
 * columns, links some cells to cards and builds a filter bar, whose editors then decide which
 * records the grid keeps. The editors and display texts come from a shared repository that a
 * session module creates and withdraws again. The start-up and shutdown functions at the end
 * install and remove the registrations and the hooks through which other layers reach that
 * repository.
 */
#include "tourism/ui/vkcReferenceViews.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include <algorithm>

#include "clientdata/DB.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/garAppFramework.h"
#include "session/garClientApplication.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "controls/select/garLookupTree.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garWinAppFramework.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulGraphics.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "protocol/protSecurity.h"
#include "protocol/protTariff.h"
#include "protocol/protTranspContract.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcIdLists.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcWebLinkEdit.h"
#include "tourism/ui/zepTuneUsersViewFrm.h"

namespace {

// The reference lists this layer opens: the frame class the application tree's view names, the
// provider of its rows and its columns and filters.
struct TViewDef {
  // The key of the class factory, so it must be unique in the table and match the name the
  // application tree uses.
  const char* FrameClass;
  const char* Provider;
  // The entries read field, caption, repository item, least width in pixels. An empty item leaves
  // the column with its plain value.
  std::vector<TvkcViewColumn> Columns;
  // The entries read field, caption, repository item. The field must be one the provider delivers,
  // or the filter's choice has no effect on the records.
  std::vector<TvkcViewFilter> Filters = {};
  // The document whose cards open the records (its object id); none: the records open no card.
  const char* Document = "";
};

// The usual first two columns of a list. Lists whose name is a plain field or that have no code
// pass their own head or a full list of columns instead.
const std::vector<TvkcViewColumn> CodeName = {{"ShortName", "Код", "", 115}, {"Name_multilanguage", "Название", "", 220}};

// Puts More behind Head and works on a copy, so the shared CodeName stays as it is.
// With({InactiveColumn}) gives ShortName, Name_multilanguage, Inactive; the partners pass a
// narrower ShortName of 90 as Head, and their Name follows it directly.
std::vector<TvkcViewColumn> With(std::vector<TvkcViewColumn> More, const std::vector<TvkcViewColumn>& Head = CodeName) {
  std::vector<TvkcViewColumn> All = Head;
  All.insert(All.end(), More.begin(), More.end());
  return All;
}

const TvkcViewColumn InactiveColumn{"Inactive", "Не используется", "", 110};

// Built on the first call and kept for the program's life, so references to its rows stay valid. A
// row with a document but no filters still needs the empty braces between them, since the members
// are filled by position. A new list needs a row here and nothing else in this unit: registration,
// the list of class names and unregistration all walk this table.
const std::vector<TViewDef>& Views() {
  static const std::vector<TViewDef> List = {
      {"TvkcSeasonViewFrame", "vkc_Season_LookupEx",
       With({{"BeginDate", "Начало", "", 90}, {"EndDate", "Окончание", "", 90}, InactiveColumn})},
      {"TvkcCalendarViewFrame", "vkc_Calendar_Lookup", With({InactiveColumn})},
      {"TvkcTouristTypeViewFrame", "vkc_TouristType_LookupEx",
       With({{"AgeFrom", "Возраст от", "erAgeTourist", 90}, {"AgeTo", "Возраст до", "erAgeTourist", 90}, InactiveColumn})},
      {"TvkcPositionViewFrame", "vkc_Position_LookupEx", With({InactiveColumn})},
      {"TvkcCurrencyViewFrame", "vkc_Currency_Lookup",
       With({{"ISOCode", "Код ISO", "", 70}, {"DigitsAfterDecimal", "Знаков после запятой", "", 140}, InactiveColumn})},
      {"TvkcCurrRateTypeViewFrame", "vkc_CurrRateType_Lookup",
       With({InactiveColumn})},
      {"TvkcGeographyViewFrame", "vkc_Geography_LookupEx",
       With({{"level", "Уровень", "", 70}, {"ISOCode", "Код ISO", "", 70}, InactiveColumn})},
      {"TvkcPortViewFrame", "vkc_Port_LookupEx",
       With({{"TransportTypeId", "Тип транспорта", "erTransportTypeLookup", 150},
             {"TownId", "Город", "erTownLookup", 150},
             InactiveColumn})},
      {"TvkcOrgViewFrame", "vkc_Org_LookupEx",
       With({{"OrgType", "Тип", "erOrgTypeImageComboBox", 150},
             {"ParentId", "Входит в", "erOrgTreeLookup", 180},
             {"TownId", "Город", "erTownLookup", 140},
             {"DefaultCurrencyId", "Валюта", "erCurrencyLookup", 140},
             InactiveColumn})},
      {"TvkcEmployeeViewFrame", "vkc_Employee_LookupEx",
       With({{"OrgId", "Организация", "erOrgTreeLookup", 180},
             {"PositionId", "Должность", "erPositionLookup", 150},
             {"Phone", "Телефон", "", 120},
             {"EMail", "Электронная почта", "", 170},
             InactiveColumn})},
      {"TvkcPartnerViewFrame", "vkc_Partner_LookupEx",
       With({{"Name", "Название", "", 220},
             {"TypeId", "Тип партнера", "erPartnerTypeLookup", 150},
             {"TownId", "Город", "erTownLookup", 140},
             {"Phone", "Телефон", "", 120},
             {"ExternalOwned", "Внешний", "", 80},
             InactiveColumn},
            {{"ShortName", "Код", "", 90}}),
       {},
       protSecurity::adPartner.GUID},
      {"TvkcGroupPartnerViewFrame", "vkc_GroupPartner_LookupEx",
       With({{"ParentId", "Входит в", "erGroupPartnerTreeLookup", 180}, {"IconId", "Значок", "erIconComboBox", 110}, InactiveColumn})},
      {"TvkcPartnerTypeViewFrame", "vkc_PartnerType_LookupEx",
       With({InactiveColumn})},
      {"TvkcServiceViewFrame", "vkc_Service_LookupEx",
       With({{"ServiceTypeId", "Тип услуги", "erServiceTypeLookup", 160},
             {"ServiceMethod", "Способ представления", "erServiceMethodImageComboBox", 190},
             {"IsIndividual", "На человека", "", 90},
             {"HotelId", "Объект размещения", "erHotelLookup", 180},
             InactiveColumn}),
       {{"ServiceTypeId", "Типы услуг:", "erServiceTypeCheckComboBox"}, {"HotelId", "Объект размещения:", "erHotelWebLinkLookup"}}},
      {"TvkcServiceTypeViewFrame", "vkc_ServiceType_LookupEx", With({InactiveColumn})},
      {"TvkcServiceSetViewFrame", "vkc_ServiceSet_LookupEx",
       With({{"ServiceTypeId", "Тип услуги", "erServiceTypeLookup", 160},
             {"SupplierId", "Поставщик", "erPartnerLookup", 180},
             InactiveColumn}),
       {{"ServiceTypeId", "Типы заказов:", "erTypeOrderCheckComboBox"}}},
      {"TvkcHotelViewFrame", "vkc_Hotel_LookupEx",
       With({{"TownId", "Город", "erTownLookup", 150},
             {"TypeId", "Тип", "erHotelTypeLookup", 130},
             {"CategoryId", "Категория", "erHotelCategoryLookup", 130},
             {"SupplierId", "Поставщик", "erPartnerLookup", 180},
             {"ExternalOwned", "Внешний", "", 80},
             InactiveColumn}),
       {{"CategoryId", "Категории:", "erHotelCategoryCheckComboBox"},
        {"TypeId", "Типы:", "erHotelTypeCheckComboBox"},
        {"GroupId", "Группы:", "erGroupHotelCheckTreeLookup"},
        {"HotelStatusId", "Статусы:", "erHotelStatusCheckTreeLookup"}}},
      {"TvkcRoomPlacingViewFrame", "vkc_RoomPlacing_LookupEx",
       With({{"BaseSeatQuantity", "Основных мест", "", 110}, {"ExtSeatQuantity", "Дополнительных мест", "", 140}, InactiveColumn})},
      {"TvkcGroupHotelViewFrame", "vkc_GroupHotel_LookupEx",
       With({{"ParentId", "Входит в", "erGroupHotelTreeLookup", 180}, {"IconId", "Значок", "erIconComboBox", 110}, InactiveColumn})},
      {"TvkcHotelCategoryViewFrame", "vkc_HotelCategory_LookupEx",
       With({InactiveColumn})},
      {"TvkcHotelTypeViewFrame", "vkc_HotelType_LookupEx", With({InactiveColumn})},
      {"TvkcRoomTypeViewFrame", "vkc_RoomType_LookupEx", With({InactiveColumn})},
      {"TvkcAbodePacketViewFrame", "vkc_AbodePacket_LookupEx",
       With({{"HotelId", "Объект размещения", "erHotelLookup", 180}, InactiveColumn}),
       {{"HotelId", "Объект размещения:", "erHotelLookup"}}},
      {"TvkcHotelStatusViewFrame", "vkc_HotelStatus_Lookup",
       With({InactiveColumn})},
      {"TvkcTripViewFrame", "vkc_Trip_LookupEx",
       {{"Number", "Номер", "", 80},
        {"CarrierId", "Перевозчик", "erPartnerLookup", 170},
        {"TransportTypeId", "Тип транспорта", "erTransportTypeLookup", 140},
        {"DeparturePortId", "Порт отправления", "erPortLookup", 160},
        {"ArrivalPortId", "Порт прибытия", "erPortLookup", 160},
        InactiveColumn},
       {{"CarrierId", "Перевозчик:", "erCarrierLookup"}}},
      {"TvkcTransportClassViewFrame", "vkc_TransportClass_LookupEx",
       With({{"TransportTypeId", "Тип транспорта", "erTransportTypeLookup", 140}, InactiveColumn})},
      {"TvkcTransportViewFrame", "vkc_Transport_LookupEx",
       With({{"TransportTypeId", "Тип транспорта", "erTransportTypeLookup", 140}, InactiveColumn})},
      {"TvkcTransportTypeViewFrame", "vkc_TransportType_LookupEx",
       With({InactiveColumn})},
      {"TvkcTransferViewFrame", "vkc_Transfer_LookupEx",
       With({{"SupplierId", "Поставщик", "erPartnerLookup", 170},
             {"TransferClassId", "Класс", "erTransferClassLookup", 130},
             {"Individual", "Вид", "erTransferTypeImageComboBox", 120},
             {"DepartureTownId", "Откуда", "erTownLookup", 130},
             {"ArrivalTownId", "Куда", "erTownLookup", 130},
             InactiveColumn}),
       {{"SupplierId", "Поставщик:", "erSupplierLookup"}}},
      {"TvkcTransferZoneViewFrame", "vkc_TransferZone_LookupEx",
       With({{"TownId", "Город", "erTownLookup", 150}, InactiveColumn})},
      {"TvkcTransferClassViewFrame", "vkc_TransferClass_LookupEx",
       With({InactiveColumn})},
      {"TvkcTourViewFrame", "vkc_Tour_LookupEx",
       With({{"DocumentStatus", "Статус", "erDocumentStatusLookup", 100},
             {"DirectionId", "Направление", "erDirectionLookup", 180},
             {"BeginDate", "Начало", "", 90},
             {"EndDate", "Окончание", "", 90},
             {"SeasonId", "Сезон", "erSeasonLookup", 130},
             InactiveColumn}),
       {{"Id", "Туры:", "erTourCheckCombobox"}}},
      {"TvkcJuridicalPersonViewFrame", "vkc_JuridicalPerson_LookupEx",
       With({{"Name", "Название", "", 240},
             {"TownId", "Место регистрации", "erTownLookup", 150},
             {"TIN", "ИНН", "", 110},
             {"KPP", "КПП", "", 100},
             {"ExternalOwned", "Внешний", "", 80},
             InactiveColumn},
            {{"ShortName", "Код", "", 90}}),
       {},
       protSecurity::adJuridicalPerson.GUID},
      {"TvkcBankViewFrame", "vkc_Bank_LookupEx",
       With({{"Name", "Название", "", 240},
             {"BIC", "БИК", "", 100},
             {"CorrAccount", "Корр.счет", "", 180},
             {"ExternalOwned", "Внешний", "", 80},
             InactiveColumn},
            {{"ShortName", "Код", "", 90}}),
       {},
       protSecurity::adBank.GUID},
      {"TvkcPersonViewFrame", "vkc_PersonSearch_View",
       {{"LastName", "Фамилия", "", 140},
        {"FirstName", "Имя", "", 120},
        {"MiddleName", "Отчество", "", 140},
        {"BirthDate", "Дата рождения", "", 110},
        {"PassportNumber", "Номер паспорта", "", 130},
        {"PersonalCardNumber", "Персональная карта", "", 140}},
       {},
       protSecurity::adPerson.GUID},
      {"TvkcHotelTariffViewFrame", "vkc_HotelTariff_View",
       With({{"TariffType", "Тип тарифа", "erTariffTypeImageComboBox", 150},
             {"HotelId", "Объект размещения", "erHotelLookup", 180},
             {"SupplierId", "Поставщик", "erPartnerLookup", 170},
             InactiveColumn}),
       {{"HotelId", "Объект размещения:", "erHotelLookup"}},
       protTariff::adHotelTariff.GUID},
      {"TvkoTranspContractViewFrame", "vko_TranspContract_View",
       {{"DocNumber", "№ договора", "", 110},
        {"DocDate", "Дата договора", "", 100},
        {"Name_multilanguage", "Название", "", 220},
        {"BeginDate", "Дата с", "", 90},
        {"EndDate", "Дата по", "", 90},
        {"SupplierId", "Поставщик", "erPartnerLookup", 170},
        InactiveColumn},
       {},
       protTranspContract::adTranspContract.GUID},
  };
  return List;
}

}  // namespace

// ---- the view frame ---------------------------------------------------------------------------------

TvkcReferenceViewFrame::TvkcReferenceViewFrame(QWidget* Owner) : TgarProviderViewFrame(Owner) {}

// Runs in three stages whose order matters: the card document and the captions are set before the
// inherited opening, the columns are dressed after it, and the filters are applied last. It may
// run again for the same frame: column settings are then assigned anew, while the hyperlink
// manager and the filter editors are kept from the earlier run. A document already set on the data
// frame is not replaced, and an id that finds no document leaves the records without cards.
void TvkcReferenceViewFrame::DoOpen() {
  // The records open in the cards of their document.
  if (!DocumentID.empty() && !DataFrame->ApplicationDocument())
    if (TgarCustomApplicationFramework* Framework = GetApplicationFramework())
      if (auto* D = dynamic_cast<TgarApplicationDocument*>(Framework->FindByObjectID(StringToGUID(DocumentID))))
        DataFrame->SetApplicationDocument(D);
  // Emptied first, because a second opening would otherwise append the same captions again.
  FieldCaptions.clear();
  for (const TvkcViewColumn& C : Columns) FieldCaptions.emplace_back(C.Field, C.Caption);
  TgarProviderViewFrame::DoOpen();
  // Without a level that has a view there is nothing to dress, and everything below dereferences
  // the view.
  if (Grid->Levels().empty() || !Grid->Levels()[0]->View()) return;
  TgarGridDBTableView* View = Grid->Levels()[0]->View();
  TgarGridDBDataController* Controller = View->DataController();
  // Stays null when no repository can be had. The steps that need items, links and the filter bar
  // test it; multi-language texts, widths and row styles are applied all the same.
  TvkcCommonRepository* Repository = nullptr;
  try {
    Repository = &VkcRepository();
  } catch (const std::exception&) {
    // Without the tourism module the columns show their values as they are.
  }
  for (const TvkcViewColumn& C : Columns) {
    // Looked up by field name, so a declared column that the grid does not have is passed over
    // instead of stopping the opening.
    TgarGridColumn* Column = Controller->ColumnByFieldName(C.Field);
    if (!Column) continue;
    // Multi-language names in the data language.
    if (AnsiLowerCase(C.Field).find("multilanguage") != std::string::npos && Column->Field)
      Column->OnGetDisplayText = [Field = Column->Field](const TgarGridDBDataController* Ctl, int Record) {
        const Variant V = Ctl->GetFieldValue(Record, Field);
        // An empty value gives an empty text without reaching GetMLText. The language is asked for
        // at each call rather than captured, so the text follows the language current at that
        // moment.
        return VarIsEmptyValue(V) ? std::string() : WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
      };
    // The column points at the repository item's own properties, not at a copy. The hyperlink test
    // below compares these pointers, so giving a column a clone here would silently end its links.
    // An item name the repository does not know leaves the properties as they were.
    if (Repository && !C.Item.empty())
      if (TgarEditRepositoryItem* I = Repository->FindItem(C.Item)) Column->Properties = I->Properties();
    // The item's full text of the record as the cell's hint.
    if (!C.Item.empty()) SetColumnVerboseHint(Column, C.Item);
    // An icon shows as its picture alone.
    if (C.Item == "erIconComboBox") Column->OnGetDisplayText = [](const TgarGridDBDataController*, int) { return std::string(); };
  }
  // The declared widths are the least a column gets: a longer code, name or account widens it (up to
  // the grid's cap), measured by the texts the columns show now that their items are set.
  View->FitColumnsToTexts();
  // This pass can only widen, so it has to come after the fitting. With a declared 115, a column
  // fitted to 90 becomes 115, and one fitted to 160 keeps 160.
  for (const TvkcViewColumn& C : Columns)
    if (TgarGridColumn* Column = Controller->ColumnByFieldName(C.Field); Column && C.Width > Column->Width)
      Column->Width = C.Width;
  View->SyncHeader();
  ApplyReferenceRowStyles(View);
  // The manager is made once per frame. Both of its callbacks receive the view, record and column
  // at the time of use, so they hold no state of a particular opening.
  if (Repository && !HyperLinks) {
    std::vector<const TgarEditProperties*> Cards;
    for (const char* Name : {"erPartnerLookup", "erHotelLookup", "erOrgLookup"})
      if (TgarEditRepositoryItem* I = Repository->FindItem(Name)) Cards.push_back(I->Properties());
    // The first callback tells whether a cell is a link, the second opens what a clicked cell
    // refers to. Cards is captured by value because the local vector is gone by the time either of
    // them is called.
    HyperLinks = new TvkcGridHyperLinkManager(
        View,
        [Cards](TgarGridDBTableView* V, int Record, const TgarGridColumn* Column) {
          // A cell is a link when its column uses one of the three collected items and it holds a
          // key. The SupplierId column of the transfers qualifies through erPartnerLookup; in a
          // record without a supplier the same cell is plain.
          return Column->Properties && Column->Field &&
                 std::find(Cards.begin(), Cards.end(), Column->Properties) != Cards.end() &&
                 !VarIsEmptyValue(V->DataController()->GetFieldValue(Record, Column->Field));
        },
        [this](TgarGridDBTableView* V, int Record, const TgarGridColumn* Column) {
          auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(Column->Properties);
          // The record is shown from the lookup's own list, so a column whose properties are not a
          // lookup, or whose lookup has no list, ignores the click.
          TDataSet* List = P ? P->ListDataSet() : nullptr;
          if (!List) return;
          const Variant Key = V->DataController()->GetFieldValue(Record, Column->Field);
          // A partner opens in its own card, for viewing, where the program has one.
          if (P->RepositoryItem() && P->RepositoryItem()->objectName() == QLatin1String("erPartnerLookup"))
            if (TgarApplicationDocument* Card = VkcCardDocument(protSecurity::adPartner.GUID)) {
              EditDocument(Card, Key, false, true, true, nullptr, {});
              return;
            }
          // Reached by the items other than the partners', and by partners when no card document
          // is found. The title joins the column's caption and the record's text, as in
          // "Поставщик: " followed by the supplier's name.
          ShowRecordCard(this, Column->EffectiveCaption() + ": " + P->GetDisplayText(Key), *List, P->KeyFieldNames(), Key);
        });
  }
  View->SyncHeader();
  // The bar is built at the first opening that finds a repository, and the editors with their
  // choices survive later openings. Because the list of editors is tested, a frame first opened
  // without the repository can still get its bar later.
  if (Repository && FFilterEdits.empty() && !Filters.empty()) {
    // Has to precede the loop: the editors' widths are measured from the descriptions of the check
    // items, which must be filled by then.
    Repository->FillCheckCombos();
    // The filter bar above the grid.
    auto* Bar = new QWidget(this);
    Bar->setObjectName("FilterBar");
    auto* L = new QHBoxLayout(Bar);
    L->setContentsMargins(4, 4, 4, 4);
    for (const TvkcViewFilter& F : Filters) {
      TgarEditRepositoryItem* I = Repository->FindItem(F.Item);
      // An unknown item drops this filter, label included, and the others are still built.
      if (!I) continue;
      auto* Label = new QLabel(QString::fromStdString(F.Caption), Bar);
      TgarCustomEdit* Edit = I->Properties()->CreateEditor(Bar);
      // The field makes the name distinct within the bar, as in FilterHotelId.
      Edit->setObjectName(QString::fromStdString("Filter" + F.Field));
      Edit->SetRepositoryItem(I);
      // Wide enough for its longest choice (a tour's code and name).
      int Width = 220;
      if (auto* Check = dynamic_cast<TgarCheckComboBoxProperties*>(I->Properties()))
        for (const TgarCheckComboBoxItem& Item : Check->Items())
          Width = std::max(Width, Edit->fontMetrics().horizontalAdvance(QString::fromStdString(Item.Description)) + 48);
      // Keeps the least width between 220 and 420. A longest description of 300 pixels gives 348;
      // one of 400 would give 448 and is cut to 420; an editor without check items stays at 220.
      Edit->setMinimumWidth(std::min(Width, 420));
      // A check tree with nothing ticked filters nothing, as the check combos say.
      if (auto* Tree = dynamic_cast<TgarCustomTreeLookupEdit*>(Edit)) Tree->InnerEdit()->setPlaceholderText("(Все)");
      Label->setBuddy(Edit);
      L->addWidget(Label);
      L->addWidget(Edit);
      // Set on each editor, but ApplyFilters reads all the editors again, so one change
      // re-evaluates the whole combination and not just the sender's part.
      Edit->OnEditValueChanged = [this, I](TgarCustomEdit* Sender) {
        // A check combo's hint names what is checked, one a line.
        if (auto* Check = dynamic_cast<TgarCheckComboBoxProperties*>(I->Properties()))
          Sender->setToolTip(QString::fromStdString(
                                 CheckComboItemVerboseHint(I->objectName().toStdString(), *Check, Sender->EditValue()))
                                 .replace(QLatin1String("\r\n"), QLatin1String("\n")));
        ApplyFilters();
      };
      // A hotel chosen there links to its site.
      if (F.Item == "erHotelWebLinkLookup") AttachWebLinkEdit(dynamic_cast<TgarCustomDropDownEdit*>(Edit));
      // ApplyFilters and FilterEdit know the editors through this list alone. The field name is
      // kept beside the editor because the field itself is looked up anew at each filtering.
      FFilterEdits.emplace_back(F.Field, Edit);
    }
    // Takes up the spare width, so the editors stay together at the left.
    L->addStretch(1);
    // Index 0 places the bar before whatever the frame's vertical layout already holds, the grid
    // among it.
    if (auto* Box = qobject_cast<QVBoxLayout*>(layout())) Box->insertWidget(0, Bar);
  }
  // Needed at each opening, not just after building the bar: choices left in the editors must act
  // on the records just opened, and the filter must be made with the fields of the present data
  // set.
  ApplyFilters();
  View->viewport()->update();
}

// The field name is compared without regard to case. Answers nullptr for a field without a filter,
// and for all fields until the bar has been built.
TgarCustomEdit* TvkcReferenceViewFrame::FilterEdit(const std::string& Field) const {
  for (const auto& [Name, Edit] : FFilterEdits)
    if (AnsiSameText(Name, Field)) return Edit;
  return nullptr;
}

// Takes a snapshot of the editors that hold a choice and gives the controller a predicate over it;
// a record must pass all of them. Hotels with categories 3 and 5 and type 7 chosen keep a hotel of
// category 5 and type 7, and drop one of category 5 and type 2. With no choice at all the
// predicate is removed, so no record is tested.
void TvkcReferenceViewFrame::ApplyFilters() {
  if (Grid->Levels().empty() || !Grid->Levels()[0]->View()) return;
  TgarGridDBDataController* C = Grid->Levels()[0]->View()->DataController();
  // One choice in force. Field belongs to the controller's data set, so an entry is good only as
  // long as that set keeps its fields; this is why the entries are rebuilt on each call and not
  // stored in the frame.
  struct TActive {
    TField* Field;
    Variant Ids;
    bool Single;  // a lookup's one record, not a list of ids
  };
  std::vector<TActive> Active;
  if (TDataSet* D = C->DataSet())
    for (const auto& [Field, Edit] : FFilterEdits) {
      TField* F = D->FindField(Field);
      // An empty editor, or one whose field the data set does not have, puts no condition on the
      // records.
      if (!F || VarIsEmptyValue(Edit->EditValue())) continue;
      // The tours' "(Любой)" (id 0) is a choice of its own: with it every tour passes.
      if (Edit->RepositoryItem() && Edit->RepositoryItem()->objectName() == QLatin1String("erTourCheckCombobox") &&
          IsIdInPackedList(0, Edit->EditValue()))
        continue;
      // The editor's class decides how its value is read: a lookup combo box holds a single id,
      // while the check combos and check trees hold a packed list. Reading one as the other would
      // compare the wrong thing.
      Active.push_back({F, Edit->EditValue(), dynamic_cast<TgarCustomLookupComboBox*>(Edit) != nullptr});
    }
  if (Active.empty())
    C->RecordFilter = nullptr;
  else
    C->RecordFilter = [Active](TgarGridDBDataController* Sender, int Record) {
      for (const TActive& A : Active) {
        // A field that is empty or not a number counts as id 0. Such a record fails a lookup set
        // to 12, and passes a packed list only if that list contains 0.
        const int32_t Id = VarToIntDef(Sender->GetFieldValue(Record, A.Field), 0);
        // The first condition that fails settles the record; the remaining ones are not looked at.
        if (A.Single ? Id != VarToIntDef(A.Ids, 0) : !IsIdInPackedList(Id, A.Ids)) return false;
      }
      return true;
    };
  // Follows both branches, since removing the predicate must bring the hidden records back just as
  // setting one must hide them.
  C->Rebuild();
}

// ---- the module -------------------------------------------------------------------------------------

TvkcReferenceViewsModule::TvkcReferenceViewsModule() {
  SetName("vkcReferenceViewsModule");
  // Without the common data no repository is made, and the destructor then leaves the shared
  // pointer alone.
  if (TvkcCommonData* Data = vkcCommonData()) {
    FRepository = std::make_unique<TvkcCommonRepository>(*Data);
    // Must be read before the next line replaces the shared pointer; afterwards it would return
    // this module's own repository.
    FPreviousRepository = FindVkcRepository();
    SetVkcRepository(FRepository.get());
  }
}

// The body runs before the member FRepository is released, so the shared pointer leaves this
// repository while it still exists. If another module has since set its own repository, that one
// stays in place.
TvkcReferenceViewsModule::~TvkcReferenceViewsModule() {
  // A module made while another one lives (a second desktop tree) gives the other's back.
  if (FRepository && FindVkcRepository() == FRepository.get()) SetVkcRepository(FPreviousRepository);
}

// Gives the names in table order, which are exactly the names that registration uses.
std::vector<std::string> VkcReferenceViewClasses() {
  std::vector<std::string> Names;
  for (const TViewDef& V : Views()) Names.emplace_back(V.FrameClass);
  return Names;
}

// Every class name leads to the same frame class; only the captured settings differ. They are
// copied per row, so each factory carries all it needs to make a frame.
void RegisterVkcReferenceViews() {
  for (const TViewDef& V : Views()) {
    const std::string Provider = V.Provider;
    const std::vector<TvkcViewColumn> Columns = V.Columns;
    const std::vector<TvkcViewFilter> Filters = V.Filters;
    const std::string Document = V.Document;
    // The registry passes plain void pointers, so both ends must agree on the type: Owner has to
    // be a QWidget pointer, or null, and the result is one as well.
    RegisterClassFactory(V.FrameClass, typeid(QWidget), [Provider, Columns, Filters, Document](void* Owner) -> void* {
      auto* F = new TvkcReferenceViewFrame(static_cast<QWidget*>(Owner));
      // These settings are in place before the frame is returned, because DoOpen reads them and
      // the caller may open the frame right away.
      F->DocumentID = Document;
      F->SetProviderNameOfView(Provider);
      F->Columns = Columns;
      F->Filters = Filters;
      // Converted to QWidget before it becomes a void pointer. The receiver casts it back to
      // QWidget, which is valid only if the pointer was of exactly that type.
      return static_cast<QWidget*>(F);
    });
    NoteViewClassKind(V.FrameClass, true, true);
  }
}

// Walks the same table as the registration, so a row added there is also taken out here.
void UnregisterVkcReferenceViews() {
  for (const TViewDef& V : Views()) UnregisterClassFactory(V.FrameClass);
}

// Called for a session to supply a component that lives with it. Whatever Component held is
// released first, and it stays empty when there is no common data, so no module exists without
// data to build its repository on.
void VkcReferenceViewsAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  if (!vkcCommonData()) return;
  Component = std::make_unique<TvkcReferenceViewsModule>();
}

// Installs what the other layers reach by name or by hook. No repository exists through this call
// alone: the add-on procedure registered at the end creates it with the module, and both hooks
// look for it when they are called.
void InitializeVkcUI() {
  RegisterVkcReferenceViews();
  RegisterTuneUsersView();
  // The main organisation boxes choose with the repository's item while a session has one.
  RootOrgEditorHook() = [](QWidget* Parent) -> TgarCustomLookupComboBox* {
    // Looked up at each call and not captured, since the repository comes and goes with the
    // modules. Without it, or without the item, the answer is nullptr and no editor is created.
    TvkcCommonRepository* R = FindVkcRepository();
    TgarEditRepositoryItem* Item = R ? R->FindItem("erRootOrgLookup") : nullptr;
    if (!Item) return nullptr;
    auto* Edit = new TvkcDBExtLookupComboBox(Parent);
    Edit->SetRepositoryItem(Item);
    return Edit;
  };
  // The cards and boxes below this layer show some values with the repository's items.
  SharedRepositoryItemHook() = [](const std::string& Name) -> TgarEditRepositoryItem* {
    TvkcCommonRepository* R = FindVkcRepository();
    // Answers nullptr both without a repository and for an unknown name, so the caller cannot tell
    // the two apart. The item stays the repository's property.
    return R ? R->FindItem(Name) : nullptr;
  };
  RegisterAddonPermanentComponentProc(&VkcReferenceViewsAddonProc);
}

// The counterpart of InitializeVkcUI. The hooks are emptied first, so no new editor or item is
// handed out while the add-on procedure and the view classes are being withdrawn.
void FinalizeVkcUI() {
  RootOrgEditorHook() = nullptr;
  SharedRepositoryItemHook() = nullptr;
  UnregisterAddonPermanentComponentProc(&VkcReferenceViewsAddonProc);
  UnregisterVkcReferenceViews();
  UnregisterTuneUsersView();
  FreeVkcCommonImages();
}

/*
 * Shows a hotel contract as a card: a read-only header with the contract's users under it, and a
 * page of quotas with their stored changes. The constructor builds the data sets, editors and
 * handlers once; each opening of the record then runs Opened, which works out the rights over the
 * users, copies the record's nested contacts and fills the quota tabs. Contact names come from
 * FContacts, a local mirror that the contact column uses for its list and its texts. Refresh
 * notices and the partner card both reach that mirror through SyncContacts, so its rules hold for
 * either source.
 */
#include "contracts/vkoHotelContractEditFrm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "framework/garAppFramework.h"
#include "framework/garAutoRefresh.h"
#include "framework/garDBClient.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "connection/rotProtocolCall.h"
#include "protocol/protCheck.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "runtime/pulMainThread.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDataFrame.h"
#include "framework/select/garUserBx.h"
#include "protocol/protHotelContract.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcAuthorBx.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/boxes/vkcAccessChecks.h"
#include "tourism/ui/vkcContractChangeView.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/ui/vkcEditorOperations.h"

namespace Field = protHotelContract::Field;

namespace {
constexpr char UserTable[] = "vkc_HotelContractUser";
constexpr char ContactTable[] = "vkc_Contact";
constexpr const char* ContactField = Field::ContactId;
constexpr const char* PositionField = Field::PositionId;
constexpr const char* NameField = Field::Name_multilanguage;
constexpr const char* ResponsibleField = Field::ResponsibleId;
constexpr int32_t HotelContractDocumentType = 101;

// Call 318: the contact person the user's account stands for (Empty when none).
Variant AskUserContact(const std::string& UserGuid) {
  std::vector<Variant> Args = {Variant(), Variant(UserGuid)};
  rotCheckCallArguments(protHotelContract::UserContact, Args);
  return CallModuleServer(GetVkcCommonServer(), protHotelContract::UserContact.DispID, Args, protByRefFlags(protHotelContract::UserContact));
}

// A period group on its own row of the page: the two dates of the record's BeginDate and EndDate.
TvkcDateFromTillBox* AddPeriodBox(QWidget* Page, TvkcCardEditors& Rows, const char* Caption, const char* Name, TDataSource* Source) {
  auto* Group = new QGroupBox(QString::fromUtf8(Caption), Page);
  auto* L = new QHBoxLayout(Group);
  auto* Box = new TvkcDateFromTillBox(Group);
  Box->setObjectName(Name);
  // Both period boxes of the card bind the same two field names; the source passed in decides
  // whether they show the contract's dates or those of the current quota.
  Box->Bind(Source, Field::BeginDate, Field::EndDate);
  L->addWidget(Box);
  Rows.Whole(Group);
  return Box;
}

// Copies a contact's name and position from a partner contact row.
void CopyContact(TDataSet& From, TDataSet& To) {
  // To must already be in an insert or edit state, as the callers see to with Append or Edit. The
  // name is copied as the multilanguage value it is and only becomes text of one language in
  // ContactText.
  To.FieldByName(NameField)->SetValue(From.FieldByName(NameField)->Value());
  To.FieldByName(PositionField)->SetValue(From.FieldByName(PositionField)->Value());
}
}  // namespace

TvkoHotelContractEditFrame::TvkoHotelContractEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkoHotelContractEditFrame");
  SetUpCardDataSet(this, protHotelContract::vkc_HotelContract_Edit.Name, "Договор с объектом размещения");
  // The users are changed with the right to change contracts; the rest is only shown.
  FMayChangeContracts =
      HasPrivileges(GetApplicationFramework(), StringToGUID(protHotelContract::asoHotelContract.GUID), spEdit, spNone);
  // FMayChangeContracts stays fixed for the life of the frame and decides how the grid columns are
  // built. FUsersEditable starts equal to it and is worked out again for each opened contract in
  // ApplyUsersEditable.
  FUsersEditable = FMayChangeContracts;
  DataFrame()->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) |
                                 (FUsersEditable ? ActionBit(TpulDataFrameAction::daEdit) : TpulDataFrameActions(0)));
  // The employee's access rules over the contracts of the responsible employee (call 303).
  DataFrame()->OnCheckAction = [this, Previous = DataFrame()->OnCheckAction](TpulCustomDataFrame* Sender,
                                                                            TpulDataFrameAction Action, TDataSet* D,
                                                                            bool& Allow) {
    // The handler set before is kept and asked first, so a refusal of its own stands and the
    // access rules are not consulted at all.
    if (Previous) Previous(Sender, Action, D, Allow);
    // A record without the responsible employee's field has nothing to check the rules against.
    // Allow is not handed to the check, so its refusal does not come back through that flag.
    if (Allow && DataSet()->FindField(ResponsibleField))
      CheckDataSetDocumentAccess(HotelContractDocumentType, static_cast<uint8_t>(Action), *DataSet());
  };
  // The server call and the partner card are reached through members that can be replaced or left
  // unset; OnApply and EditContactOfParty test them before use.
  GetUserContact = AskUserContact;
  // The leading :: is needed: inside the class the plain name means this very member, and the
  // lambda would call itself.
  EditPartnerContact = [](Variant& ContactId, const Variant& Supplier) { return ::EditPartnerContact(ContactId, Supplier, false); };
  FContacts = std::make_unique<TpulClientDataSet>();
  FContacts->SetName(ContactTable);
  // These three fields are what CopyContact and ContactText rely on; a field added to the copy
  // must be defined here too, before CreateDataSet builds the set from the definitions.
  FContacts->FieldDefs().Add(Field::Id, ftInteger);
  FContacts->FieldDefs().Add(NameField, ftBlob);
  FContacts->FieldDefs().Add(PositionField, ftInteger);
  FContacts->CreateDataSet();
  // A mirror of the partners' contacts: its rows are no changes of the contract.
  FContacts->SetLogChanges(false);
  FContactSource = std::make_unique<TDataSource>();
  FContactSource->SetDataSet(FContacts.get());
  FPartnerContact = std::make_unique<TgarClientDataSet>();
  FPartnerContact->SetName("cdsPartnerContact");
  FPartnerContact->SetProviderName(protHotelContract::vkc_HotelContractContact_View.Name);
  if (TvkcCommonData* Common = vkcCommonData()) FPartnerContact->SetChildConnection(&Common->ccCommon);
  // SyncContacts fills all three by name before each opening. Id carries the hotel here, not the
  // contact, which has a parameter of its own.
  for (const char* Name : {Field::Id, ContactField, Field::SupplierId}) FPartnerContact->Params().CreateParam(ftInteger, Name, ptInput);
  // Has no fields or rows of its own: Opened points it at the quota field nested in the contract,
  // and the quota editors follow its current row through FQuotaSource.
  FQuotas = std::make_unique<TpulClientDataSet>();
  FQuotaSource = std::make_unique<TDataSource>();
  FQuotaSource->SetDataSet(FQuotas.get());

  auto* L = new QVBoxLayout(this);
  pcContract = new QTabWidget(this);
  pcContract->setObjectName("pcContract");
  L->addWidget(pcContract);
  QGridLayout* Common = AddCardPage(pcContract, "tsCommon", "Общее");
  // Taken by position, so the common page must be the first one added to pcContract.
  tsCommon = pcContract->widget(0);
  TvkcCardEditors E(tsCommon, Common, DataSource());
  eDocNumber = E.Text(Field::DocNumber, "Номер:", 30, "eDocNumber");
  eDocDate = E.Date(Field::DocDate, "Дата:", "eDocDate");
  eHotelID = E.Lookup(Field::HotelId, "Объект размещения:", "cdsHotelLookup", "ShortName", "eHotelID");
  eHotelSetID = E.Text(Field::HotelSetName, "Набор услуг:", 40, "eHotelSetID");
  vkcDateFromTillBox1 = AddPeriodBox(tsCommon, E, "Период действия договора:", "vkcDateFromTillBox1", DataSource());
  eSupplierId = E.Lookup(Field::SupplierId, "Поставщик:", "cdsPartnerLookup", "ShortName", "eSupplierId");
  eName = E.Text(Field::Name, "Название:", 100, "eName");
  // A period box is made of two date editors, so each of them has to be named here to make the
  // whole box read-only.
  for (TgarCustomEdit* Header : std::initializer_list<TgarCustomEdit*>{eDocNumber, eDocDate, eHotelID, eHotelSetID,
                                                                       vkcDateFromTillBox1->deDateFrom,
                                                                       vkcDateFromTillBox1->deDateTill, eSupplierId, eName})
    SetEditorReadOnly(Header, true);

  // The contract's users under the header: shown here, given in the contract's own editor.
  auto Users = std::make_unique<TgarChildClientDataFrame>();
  Users->SetName("dfVkc_hotelcontractuser");
  Users->SetDataSetFieldName(UserTable);
  Users->SetCaption("Пользователи");
  // The data frame takes ownership with the move, and Users is empty afterwards; the pointer kept
  // here is only a view of what AddDetailFrame returned.
  dfVkc_hotelcontractuser = static_cast<TgarChildClientDataFrame*>(DataFrame()->AddDetailFrame(std::move(Users)));
  dfVkc_hotelcontractuser->FrameDataSet()->SetName(UserTable);
  dfVkc_hotelcontractuser->FrameDataSet()->SetDataSetDataSet(DataSet());
  dfVkc_hotelcontractuser->FrameDataSet()->SetDataSetFieldName(UserTable);
  dfVkc_hotelcontractuser->SetAllowedActions(FUsersEditable ? DefaultAllowedActions : TpulDataFrameActions(0));
  dfVkc_hotelcontractuser->OnNew = [this](TpulCustomDataFrame*, TDataSet* D) {
    // A new user starts with all three rights, to be taken away as needed. The flag is cleared
    // with each new or edited row, so that a contact chosen by hand counts for that one row only.
    for (const char* Right : {Field::CanModifyContract, Field::CanTuneNotice, Field::CanTuneUser}) D->FieldByName(Right)->SetAsBoolean(true);
    ContactEditedByUser = false;
  };
  dfVkc_hotelcontractuser->OnEdit = [this](TpulCustomDataFrame*, TDataSet*) { ContactEditedByUser = false; };
  dfVkc_hotelcontractuser->OnValidate = [](TpulCustomDataFrame*, TDataSet* D, bool& Valid) {
    // The user is the one value a row must have. Valid is set only once the check has returned, so
    // the check has to stay in front of it.
    CheckFieldByNameNotEmpty(D, Field::UserGuid);
    Valid = true;
  };
  // A user whose contact was not chosen by hand gets the contact person his account stands for.
  dfVkc_hotelcontractuser->OnApply = [this](TpulCustomDataFrame*, TDataSet* D, bool& Allow) {
    Allow = true;
    const std::string Guid = VarToStr(D->FieldByName(Field::UserGuid)->Value());
    // Three cases leave the row's contact alone: no user, a contact picked during this edit, or no
    // way to ask. The server is called only after them, thus at most once for each applied row.
    if (Guid.empty() || ContactEditedByUser || !GetUserContact) return;
    const Variant Contact = GetUserContact(Guid);
    // An empty answer keeps what the row has. Any other answer is written over it, also when the
    // edit touched only one of the rights.
    if (!VarIsEmptyValue(Contact)) D->FieldByName(ContactField)->SetValue(Contact);
  };
  pcUsers = new QTabWidget(tsCommon);
  pcUsers->setObjectName("pcUsers");
  tsContractUsers = new QWidget(pcUsers);
  tsContractUsers->setObjectName("tsContractUsers");
  pcUsers->addTab(tsContractUsers, "Пользователи");
  auto* UL = new QVBoxLayout(tsContractUsers);
  dgReservation = new TgarDataGrid(tsContractUsers);
  dgReservation->setObjectName("dgReservation");
  UL->addWidget(dgReservation);
  TgarDataGridLevel* UserLevel = dgReservation->AddLevel();
  gvHotelContractUser = new TgarGridDBTableView;
  gvHotelContractUser->setObjectName("gvHotelContractUser");
  gvHotelContractUser->OptionsData.Inserting = gvHotelContractUser->OptionsData.Deleting = FUsersEditable;
  // Rows are deleted from the grid without a question.
  gvHotelContractUser->OptionsData.DeletingConfirmation = false;
  UserLevel->SetView(gvHotelContractUser);
  // The user's cell always takes a click (its button shows the user); the others only when the
  // users may be changed.
  TgarGridColumn* User = AddLookupColumn(UserLevel, Field::UserGuid, "gcUserGuid", "Пользователь", 180, nullptr, "Name", true);
  User->SortOrder = soAscending;
  User->SortIndex = 0;
  gcContactId = AddLookupColumn(UserLevel, ContactField, "gcContactId", "Контактная информация", 200, nullptr, "Name", FUsersEditable);
  {
    // The column gets properties of its own, copied from the shared item, because the list source
    // and handlers set below belong to this contract and must not reach other users of that item.
    auto* P = new TgarLookupComboBoxProperties(gvHotelContractUser);
    if (TgarEditRepositoryItem* Item = FindSharedRepositoryItem("erContactLookup")) P->Assign(*Item->Properties());
    // OnButtonClick answers to index 1, so a second button has to exist. If the shared item
    // brought just one, with index 0, the button added here becomes index 1.
    if (P->Buttons().size() < 2) {
      TgarEditButton Open;
      Open.Hint = "Открыть";
      P->AddButton(Open);
    }
    // This and the settings after it must follow Assign, which would otherwise put the shared
    // item's list and handlers back over them.
    P->SetListSource(FContactSource.get());
    P->SetKeyFieldNames(Field::Id);
    P->SetListFieldNames(NameField);
    // The list is the contract's own: neither read again nor refreshed when a key is missing.
    P->SetListAutoRefresh(false);
    P->OnRefresh = nullptr;
    P->SetImmediatePost(true);
    // The text comes from ContactText and not from the list's name field, since it also carries
    // the contact's position.
    P->OnGetDisplayText = [this](const Variant& Value, std::string& Text) { Text = ContactText(Value); };
    // Tells OnApply to leave the contact as chosen instead of putting in the one the user's
    // account stands for.
    P->OnEditValueChanged = [this](QObject*) { ContactEditedByUser = true; };
    P->OnButtonClick = [this](QObject*, int Index) {
      // The other button belongs to the drop-down list. Without an open contract there is no hotel
      // or supplier to pass on.
      if (Index != 1 || !DataSet()->Active()) return;
      RunGuarded([this] { EditContactOfParty(DataSet()->FieldByName(Field::HotelId)->Value(), DataSet()->FieldByName(Field::SupplierId)->Value()); });
    };
    gcContactId->Properties = P;
  }
  // In the loop's body Field is the bound field name and hides the namespace alias of the same
  // name, which the list itself still uses.
  for (const auto& [Field, Name, Caption, Width] :
       {std::tuple{Field::CanModifyContract, "gcCanModifyContract", "Разрешены изменения договора", 215},
        std::tuple{Field::CanTuneNotice, "gcCanTuneNotice", "Настройка получателей уведомлений", 245},
        std::tuple{Field::CanTuneUser, "gcCanTuneUser", "Настрока пользователей", 170}}) {
    TgarGridColumn* Right = AddLookupColumn(UserLevel, Field, Name, Caption, Width, nullptr, "Name", FUsersEditable);
    // Without the right to change contracts these columns stay as AddLookupColumn made them,
    // read-only and with no check box properties.
    if (!FUsersEditable) continue;
    // "Да" / "Нет", as the common check item shows them.
    if (TgarEditRepositoryItem* Item = FindSharedRepositoryItem("erCheck")) {
      auto* Check = new TgarCheckBoxProperties(gvHotelContractUser);
      Check->Assign(*Item->Properties());
      Right->Properties = Check;
    } else {
      Right->Properties = new TgarCheckBoxProperties(gvHotelContractUser);
    }
  }
  UserLevel->SetDataFrame(dfVkc_hotelcontractuser);
  vkcAuthorEditBox = new TvkcAuthorBox(this);
  vkcAuthorEditBox->setObjectName("vkcAuthorEditBox");
  // The two lambdas read the contract when they are called, not now: SetupUsersView hands its
  // hotel and supplier to the list of users, and FilterContractUser decides whether a user in it
  // may be picked.
  vkcAuthorEditBox->AddDataFrameUserColumn(
      dfVkc_hotelcontractuser, gvHotelContractUser->DataController(), User,
      MakeUserColumnOptions(0, !FUsersEditable, false, nullptr, [this](TgarCustomClientDataFrame* View) { SetupUsersView(View); },
                            [this](TDataSet* D, bool& Accept) { FilterContractUser(D, Accept); }, true),
      Field::UserGuid, "ugName_multilanguage", "ugDescription_multilanguage");
  gvHotelContractUser->SyncHeader();
  // The users take the next row after the header's editors across all columns. That row alone is
  // given stretch, so extra height goes to the grid and the header keeps its size.
  Common->addWidget(pcUsers, E.Row(), 0, 1, Common->columnCount());
  Common->setRowStretch(E.Row(), 1);

  // The quotas: a tab each on the left, the current quota's editors beside them.
  tsQuots = new QWidget(pcContract);
  tsQuots->setObjectName("tsQuots");
  pcContract->addTab(tsQuots, "Квоты");
  auto* Q = new QHBoxLayout(tsQuots);
  // A bare tab bar and not a tab widget: there is one set of editors for all quotas, and changing
  // the tab only moves FQuotas to another row.
  tcQuots = new QTabBar(tsQuots);
  tcQuots->setObjectName("tcQuots");
  tcQuots->setShape(QTabBar::RoundedWest);
  tcQuots->setExpanding(false);
  Q->addWidget(tcQuots, 0, Qt::AlignTop);
  auto* Right = new QVBoxLayout();
  Q->addLayout(Right, 1);
  lEmptyQuots = new QLabel("Квоты договора не определены.", tsQuots);
  lEmptyQuots->setObjectName("lEmptyQuots");
  Right->addWidget(lEmptyQuots);
  pQuota = new QWidget(tsQuots);
  pQuota->setObjectName("pQuota");
  auto* QuotaGrid = new QGridLayout(pQuota);
  QuotaGrid->setColumnStretch(1, 1);
  // These editors are bound to the quota source, so moving the cursor of FQuotas is enough to
  // change what they show.
  TvkcCardEditors QE(pQuota, QuotaGrid, FQuotaSource.get());
  eQuotaShortName = QE.Text(Field::ShortName, "Код:", 40, "eQuotaShortName");
  vkcDateFromTillBoxQuota = AddPeriodBox(pQuota, QE, "Период действия квоты:", "vkcDateFromTillBoxQuota", FQuotaSource.get());
  // The quota's own set, else the contract's.
  eQuotaHotelSetId = QE.Text(Field::HotelSetName, "Набор услуг:", 40, "eQuotaHotelSetId");
  eQuotaStopSale = QE.Text(Field::StopSalePeriod, "Остановка продажи:", 0, "eQuotaStopSale");
  eQuotaByRequestAfterStopSale =
      QE.Check(Field::ByRequestAfterStopSale, "Разрешено бронирование после остановки продажи", "eQuotaByRequestAfterStopSale");
  // The quotas are only shown here.
  for (TgarCustomEdit* Quota : std::initializer_list<TgarCustomEdit*>{eQuotaShortName, vkcDateFromTillBoxQuota->deDateFrom,
                                                                      vkcDateFromTillBoxQuota->deDateTill, eQuotaHotelSetId,
                                                                      eQuotaStopSale, eQuotaByRequestAfterStopSale})
    SetEditorReadOnly(Quota, true);
  // The quota's stored changes under its editors.
  auto* Changes = new QGroupBox(QString::fromUtf8("Изменения договора"), pQuota);
  Changes->setObjectName("gbContractChanges");
  auto* CL = new QVBoxLayout(Changes);
  dgContractChanges = new TgarDataGrid(Changes);
  dgContractChanges->setObjectName("dgContractChanges");
  CL->addWidget(dgContractChanges);
  gvVkc_hotelcontractchanges = new TgarGridDBTableView;
  gvVkc_hotelcontractchanges->setObjectName("gvVkc_hotelcontractchanges");
  dgContractChanges->AddLevel()->SetView(gvVkc_hotelcontractchanges);
  FChanges = std::make_unique<TgarClientDataSet>();
  FChanges->SetName("cdsContractChangeLoad");
  FChanges->SetProviderName(protHotelContract::vkc_HotelContractChange_Load.Name);
  // LoadQuotaChanges sets this parameter to the current quota's id before each opening.
  FChanges->Params().CreateParam(ftInteger, Field::HotelQuotaId, ptInput);
  // The first call returns the hook, the second runs it to get the broker. With no hook set, the
  // data set is given no broker here.
  if (DesktopConnectionBrokerHook()) FChanges->SetConnectionBroker(DesktopConnectionBrokerHook()());
  FChangeSource = std::make_unique<TDataSource>();
  FChangeSource->SetDataSet(FChanges.get());
  SetupHotelContractChangeView(gvVkc_hotelcontractchanges, *FChanges, VkcCurrentLanguage());
  gvVkc_hotelcontractchanges->DataController()->SetDataSource(FChangeSource.get());
  // As on the common page, the last row takes the spare height, here for the list of changes.
  QuotaGrid->addWidget(Changes, QE.Row(), 0, 1, QuotaGrid->columnCount());
  QuotaGrid->setRowStretch(QE.Row(), 1);
  Right->addWidget(pQuota, 1);
  connect(tcQuots, &QTabBar::currentChanged, this, [this](int Index) { QuotaTabChanged(Index); });

  // The earlier handler runs first and is kept, so that Opened reads the record after that handler
  // has done its part.
  DataFrame()->OnOpen = [this, Previous = DataFrame()->OnOpen](TpulCustomDataFrame* Sender, TpulDataFrameState State,
                                                                 TDataSet* D) {
    if (Previous) Previous(Sender, State, D);
    Opened();
  };
  // The handler is stored under this frame's address and captures it, so the destructor has to
  // remove it under the same key.
  RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind) {
    ContactChanged(Tag, Keys, Kind);
  });
  resize(900, 500);
}

TvkoHotelContractEditFrame::~TvkoHotelContractEditFrame() {
  // Goes first, so that no refresh notice can call into a frame that is being taken apart.
  UnregisterAutoRefreshHandler(this);
  ReleaseCardControls(this);
  // The data sets and sources are members and are destroyed right after this body, while the child
  // widgets live on until the base class's destructor. The links are therefore cut here, grid
  // before source and source before data set, or a widget could reach an object already gone.
  gvVkc_hotelcontractchanges->DataController()->SetDataSource(nullptr);
  FChangeSource->SetDataSet(nullptr);
  FQuotaSource->SetDataSet(nullptr);
  FContactSource->SetDataSet(nullptr);
}

void TvkoHotelContractEditFrame::ApplyUsersEditable() {
  TField* Responsible = DataSet()->Active() ? DataSet()->FindField(ResponsibleField) : nullptr;
  // Both the general right and the rule for the responsible employee must agree. With no open
  // contract, or one without that field, the general right decides alone. For example, a user with
  // the right who may not modify this employee's documents gets false.
  FUsersEditable = FMayChangeContracts && (!Responsible || CanModifyDocumentOf(HotelContractDocumentType, Responsible->Value()));
  // The contract itself keeps the edit the right gives: its access check says why it is refused.
  dfVkc_hotelcontractuser->SetAllowedActions(FUsersEditable ? DefaultAllowedActions : TpulDataFrameActions(0));
  if (!FMayChangeContracts) return;  // the columns were made read-only
  // Set in both directions, since the same frame may show a contract that refuses changes and then
  // one that allows them.
  gvHotelContractUser->OptionsData.Inserting = gvHotelContractUser->OptionsData.Deleting = FUsersEditable;
  gvHotelContractUser->OptionsData.Editing = FUsersEditable;
}

void TvkoHotelContractEditFrame::Opened() {
  // The rights depend on the responsible employee of the record just opened, so they are worked
  // out anew before its rows are shown.
  ApplyUsersEditable();
  LoadContacts();
  // Closed and detached before anything else, so that no quota of the contract shown before is
  // left when this one has none.
  FQuotas->Close();
  FQuotas->SetDataSetField(nullptr);
  // Null when the contract is not open or has no such field; the page then shows the label instead
  // of the editors.
  auto* Nested = dynamic_cast<TDataSetField*>(DataSet()->Active() ? DataSet()->FindField(Field::vkc_HotelQuota) : nullptr);
  // Removing and adding tabs makes the bar announce a new current tab. Unblocked, that would run
  // QuotaTabChanged in the middle of the loop below and move the cursor the loop walks with.
  const QSignalBlocker Quiet(tcQuots);
  while (tcQuots->count() > 0) tcQuots->removeTab(0);
  if (Nested) {
    FQuotas->SetDataSetField(Nested);
    FQuotas->Open();
    for (FQuotas->First(); !FQuotas->Eof(); FQuotas->Next()) {
      const int Tab = tcQuots->addTab(QString::fromStdString(VarToStr(FQuotas->FieldByName(Field::ShortName)->Value())));
      // The quota's id is kept with its tab. QuotaTabChanged and ShowQuota find the quota by it,
      // so neither depends on tabs and rows being in the same order.
      tcQuots->setTabData(Tab, VarToIntOrZero(FQuotas->FieldByName(Field::Id)->Value()));
    }
    // The loop leaves the cursor at the end; the editors need it on the first quota, which belongs
    // to tab 0.
    FQuotas->First();
  }
  const bool Any = tcQuots->count() > 0;
  lEmptyQuots->setVisible(!Any);
  pQuota->setVisible(Any);
  tcQuots->setVisible(Any);
  // A bar shown before its tabs came keeps the empty bar's width in the page's layout.
  tcQuots->updateGeometry();
  if (Any) tcQuots->setCurrentIndex(0);
}

void TvkoHotelContractEditFrame::QuotaTabChanged(int Index) {
  // The bar reports index -1 when no tab is left, and there is no quota to go to then.
  if (Index < 0 || !FQuotas->Active()) return;
  // Moving the cursor is what changes the editors beside the tabs; the changes grid has a data set
  // of its own and is loaded separately after it.
  FQuotas->Locate(Field::Id, Variant(tcQuots->tabData(Index).toInt()), 0);
  LoadQuotaChanges();
}

void TvkoHotelContractEditFrame::LoadQuotaChanges() {
  // Closed first, so that the new parameter is used by the next opening and the grid stays empty
  // if there is no quota.
  FChanges->Close();
  // A closed or empty quota set gives Null here, which ends the method at the next line without a
  // call to the server.
  const Variant Quota = FQuotas->Active() && !FQuotas->IsEmpty() ? FQuotas->FieldByName(Field::Id)->Value() : Variant::Null();
  if (VarIsEmptyValue(Quota)) return;
  FChanges->Params().ParamByName(Field::HotelQuotaId).SetValue(Quota);
  FChanges->Open();
  gvVkc_hotelcontractchanges->FitColumnsToTexts(200, 560);
  // The change's icon keeps its narrow column.
  if (TgarGridColumn* Icon = gvVkc_hotelcontractchanges->DataController()->ColumnByFieldName(Field::ChangeKind)) Icon->Width = 32;
  // Comes last, after both the fitting and the icon's fixed width, so that the header takes the
  // final column widths.
  gvVkc_hotelcontractchanges->SyncHeader();
}

bool TvkoHotelContractEditFrame::ShowQuota(int QuotaId) {
  // The quotas page comes to the front even if the id is not found; only the result tells the
  // caller that no tab matched.
  pcContract->setCurrentWidget(tsQuots);
  for (int I = 0; I < tcQuots->count(); ++I)
    if (tcQuots->tabData(I).toInt() == QuotaId) {
      tcQuots->setCurrentIndex(I);
      // Called directly because the bar signals nothing when the tab is already the current one.
      // If the tab did change, this repeats the same load with the same result.
      QuotaTabChanged(I);
      return true;
    }
  return false;
}

void TvkoHotelContractEditFrame::SetupUsersView(TgarCustomClientDataFrame* View) {
  // Users with internet access, closed accounts asked about.
  auto* Frame = dynamic_cast<TgarClientDataFrame*>(View);
  OpenUsersView(Frame, true, false, true);
  TgarInternalParamsDataSource* Params = Frame ? Frame->ParamsDataSet() : nullptr;
  // Without parameters, or without an open contract, the list of users opens with no hotel or
  // supplier set beforehand.
  if (!Params || !DataSet()->Active()) return;
  // The parameters carry the same names as the contract's fields. A list that lacks one of them
  // just goes without it.
  for (const char* Name : {Field::HotelId, Field::SupplierId})
    if (TField* F = Params->FindField(Name)) F->SetValue(DataSet()->FieldByName(Name)->Value());
}

void TvkoHotelContractEditFrame::FilterContractUser(TDataSet* User, bool& Accept) {
  // Users are offered for a hotel, so as long as the contract has none every user is refused.
  if (!DataSet()->Active() || DataSet()->FieldByName(Field::HotelId)->IsNull()) {
    Accept = false;
    return;
  }
  auto* Users = dynamic_cast<TpulCustomClientDataSet*>(dfVkc_hotelcontractuser->GetDataSet());
  TField* Guid = User ? User->FindField("guid") : nullptr;
  // Nothing to compare with: Accept keeps the value the caller gave it.
  if (!Users || !Users->Active() || !Guid) return;
  // Refuses a user whom another row already has, but not the current row's own. With rows A and B
  // and the cursor on A, B is refused because a row other than A holds it, while A and a new user
  // C are accepted.
  Accept = !Users->ExpressionExists("(UserGuid <> ?) and (UserGuid = ?)",
                                    {Users->FieldByName(Field::UserGuid)->Value(), Guid->Value()}, 0);
}

// ---- contacts ---------------------------------------------------------------------------------------

void TvkoHotelContractEditFrame::LoadContacts() {
  // Emptied before the nested field is looked for, so a contract without contacts does not keep
  // those of the contract before it.
  FContacts->EmptyDataSet();
  auto* Nested = dynamic_cast<TDataSetField*>(DataSet()->Active() ? DataSet()->FindField(ContactTable) : nullptr);
  if (!Nested) return;
  // A short-lived data set over the nested field does the reading. It is closed and detached again
  // below, before it goes out of scope.
  TpulClientDataSet Rows;
  Rows.SetDataSetField(Nested);
  Rows.Open();
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    FContacts->Append();
    FContacts->FieldByName(Field::Id)->SetValue(Rows.FieldByName(Field::Id)->Value());
    CopyContact(Rows, *FContacts);
    FContacts->Post();
  }
  Rows.Close();
  Rows.SetDataSetField(nullptr);
  FContacts->First();
}

std::string TvkoHotelContractEditFrame::ContactText(const Variant& ContactId) const {
  if (VarIsEmptyValue(ContactId) || !FContacts->Active()) return {};
  TpulClientDataSet Find;
  // The search runs on a cursor of its own: this is called for the texts of cells, and moving
  // FContacts would disturb the drop-down list and the row SyncContacts is working on.
  Find.CloneCursor(FContacts.get(), true);
  // A contact the mirror does not know shows as an empty cell.
  if (!Find.Locate(Field::Id, ContactId, 0)) return {};
  const TpulLanguageId Language = VkcCurrentLanguage();
  const Variant Name = Find.FieldByName(NameField)->Value();
  std::string Text = VarIsEmptyValue(Name) ? std::string() : Trim(WideToUtf8(GetMLText(Name, Language)));
  const Variant Position = Find.FieldByName(PositionField)->Value();
  // The position follows the name in brackets: name N with position P gives "N (P)". With no
  // position, or one without a display name, the text is just N.
  if (!VarIsEmptyValue(Position)) {
    const std::string PositionName = GetReferenceRecordDisplayName(VkcOpenLookup("cdsPositionLookup"), Position, Language, true,
                                                                   "Name_MultiLanguage", "ShortName", "ExternalOwned");
    if (!PositionName.empty()) Text += " (" + PositionName + ")";
  }
  return Text;
}

// An empty ContactId rebuilds the whole mirror. Otherwise Kind decides: 0 updates a contact
// already there, 1 updates or adds it, 2 removes it. If contact 7 is not in the mirror and the
// server returns it, kind 0 changes nothing and kind 1 appends it.
void TvkoHotelContractEditFrame::SyncContacts(const Variant& Hotel, const Variant& Supplier, int Kind, const Variant& ContactId) {
  TgarClientDataSet& Partner = *FPartnerContact;
  // Removing a contact needs nothing from the server. In the other cases the hotel is required,
  // while supplier and contact are passed as Null when not given.
  if (!VarIsEmptyValue(Hotel) && Kind != 2) {
    Partner.Close();
    Partner.Params().ParamByName(Field::Id).SetValue(Hotel);
    Partner.Params().ParamByName(ContactField).SetValue(VarIsEmptyValue(ContactId) ? Variant::Null() : ContactId);
    Partner.Params().ParamByName(Field::SupplierId).SetValue(VarIsEmptyValue(Supplier) ? Variant::Null() : Supplier);
    Partner.Open();
  }
  // The whole list is rebuilt only while the contract is being edited; news of a single contact is
  // taken over at any time.
  if (!DataFrame()->IsEditing() && VarIsEmptyValue(ContactId)) return;
  if (VarIsEmptyValue(ContactId)) {
    // Without a hotel the list stays empty, as there was nothing to ask the server for.
    FContacts->EmptyDataSet();
    if (!VarIsEmptyValue(Hotel))
      for (Partner.First(); !Partner.Eof(); Partner.Next()) {
        FContacts->Append();
        FContacts->FieldByName(Field::Id)->SetValue(Partner.FieldByName(Field::Id)->Value());
        CopyContact(Partner, *FContacts);
        FContacts->Post();
      }
  } else if (Kind == 0 || Kind == 1) {
    // No row returned for this hotel and supplier means there is nothing to copy, and the mirror
    // stays as it was.
    if (Partner.Active() && !Partner.IsEmpty()) {
      Partner.First();
      // Locate also puts the cursor on the contact, and Edit below relies on that.
      const bool Present = FContacts->Locate(Field::Id, ContactId, 0);
      if (Present || Kind == 1) {
        if (Present) {
          FContacts->Edit();
        } else {
          FContacts->Append();
          FContacts->FieldByName(Field::Id)->SetValue(ContactId);
        }
        CopyContact(Partner, *FContacts);
        FContacts->Post();
      }
    }
  } else if (Kind == 2) {
    if (FContacts->Locate(Field::Id, ContactId, 0)) FContacts->Delete();
    // Users who point to the removed contact lose the reference, but only during an edit, since
    // clearing it changes the contract.
    if (DataFrame()->IsEditing()) ClearFieldValueInFrame(dfVkc_hotelcontractuser, ContactField, ContactId);
  }
  // The cells show the contacts as they are now.
  if (gvHotelContractUser->CellEditor()) gvHotelContractUser->PostOnExit();
  // The users' rows hold only the contact's id, which does not change when a name does, so the
  // cells have to be painted again to ask ContactText for the new text.
  gvHotelContractUser->viewport()->update();
}

void TvkoHotelContractEditFrame::ClearFieldValueInFrame(TpulCustomDataFrame* Frame, const char* FieldName, const Variant& Value) {
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active()) return;
  // The loop moves the cursor from match to match. The current user is remembered by guid, not by
  // position, to return to that row at the end.
  const Variant Key = D->IsEmpty() ? Variant::Null() : D->FieldByName(Field::UserGuid)->Value();
  while (D->Locate(FieldName, Value, 0)) {
    // A refused Edit or Apply leaves the value in the row, and Locate would find that same row
    // again without end, hence the break.
    if (!Frame->Edit()) break;
    D->FieldByName(FieldName)->SetValue(Variant::Null());
    if (!Frame->Apply()) break;
  }
  if (!VarIsEmptyValue(Key)) D->Locate(Field::UserGuid, Key, 0);
}

void TvkoHotelContractEditFrame::ContactChanged(const std::string& Tag, const Variant& Keys, uint8_t Kind) {
  // Notices arrive for other tables too, and these are passed over. The tag is compared without
  // regard to case.
  if (!AnsiSameText(Tag, "vkc_Contact") || !DataSet()->Active()) return;
  const Variant Hotel = DataSet()->FieldByName(Field::HotelId)->Value();
  if (VarIsEmptyValue(Hotel)) return;
  // Keys is the changed contact, and empty Keys lead to a rebuild of the whole list. Kind goes on
  // with the numbers SyncContacts tells apart.
  SyncContacts(Hotel, DataSet()->FieldByName(Field::SupplierId)->Value(), Kind, Keys);
}

void TvkoHotelContractEditFrame::EditContactOfParty(const Variant& Hotel, const Variant& Supplier) {
  // The hotels' own cards are not in this program: only a supplier's contacts are edited here.
  if (VarIsEmptyValue(Supplier) || !EditPartnerContact) return;
  TDataSet* Users = dfVkc_hotelcontractuser->GetDataSet();
  // The contact belongs to the current user's row, so there must be one.
  if (!Users->Active() || Users->IsEmpty()) return;
  const Variant Before = Users->FieldByName(ContactField)->Value();
  // Passed by reference: the card starts from the row's present contact and may hand back another
  // id. If it returns false, neither the mirror nor the row is touched.
  Variant Contact = Before;
  if (!EditPartnerContact(Contact, Supplier)) return;
  // The card's save announced the contact; the contract's list follows it here as well.
  SyncContacts(Hotel, Supplier, VarIsEmptyValue(Before) ? 1 : 0, Contact);
  // A row that had a contact keeps its id, as only the contact's details were edited. The row
  // itself is changed only when it had none and the card returned a new one.
  if (!VarIsEmptyValue(Before) || VarIsEmptyValue(Contact)) return;
  // An edit already under way is carried on; otherwise one is started, and if that is refused the
  // row stays without the contact.
  if (!dfVkc_hotelcontractuser->IsEditing() && !dfVkc_hotelcontractuser->Edit()) return;
  Users->FieldByName(ContactField)->SetValue(Contact);
  // Has to come after Edit, whose OnEdit handler clears the flag. Set here, it keeps OnApply from
  // replacing the new contact with that of the user's account.
  ContactEditedByUser = true;
}

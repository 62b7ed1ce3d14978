/*
 * Builds the agent's navigation module from a static table and fits it to the logged-in agent. The
 * constructor creates the tree items without looking at the agent; DataModuleCreate later reads
 * the agent environment and decides which entries show. CreateZepReferenceBookData makes the
 * object for a session and queues a load, and only if that load finds an agent customer is the
 * tree attached, the other modules' folders hidden and the menus rebuilt. The same object holds
 * the data frame of the current person and his cards, which the environment reaches through a hook
 * set by InitializeAgentClient.
 */
#include "agent/zepReferenceBookDm.h"
#include "agent/zepWelcomeView.h"

#include <QStyle>

#include <iterator>
#include <utility>

#include "controls/pulGraphics.h"
#include "controls/pulImageList.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/garClientAddonData.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "protocol/protSecurity.h"
#include "protocol/protVkcReference.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "framework/ui/garWinAppFramework.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "tourism/common/zepEnvironment.h"

namespace {

// Picks the item class the constructor creates for a row. The switch there has no default, so a
// kind added here without a case would leave the item null when its name is set.
enum TKind : uint8_t { kFolder, kView, kDocument, kSubDocument };

// One row of the tree table. Name becomes the component name by which Entry finds the item again,
// so each row needs a name of its own, and renaming one means changing the look-ups in the
// constructor too.
struct TEntry {
  const char* Name;
  TKind Kind;
  const char* Parent;  // nullptr: the module
  const char* Caption;
  // DataModuleCreate sets the class of six views again, among them aeMain and aeNewOrder; for
  // those the value given here holds only until then.
  const char* FrameClass;
  // Position in both image lists, which follow the order of Images; a negative number sets no
  // picture. aeMain has 8 and so gets the ninth picture, SP_DesktopIcon. New pictures belong at
  // the end, since one put in the middle would shift the numbers after it.
  int Image;
  const char* ObjectID;
  // Rows that leave it out open modally, as adTouragencyContract does. Views never read it.
  TgarApplicationDocumentDisplayMode Mode = dmShowModal;
};

// The tree as the agent's desktop declares it, parents before their children. A class that the
// program does not register leaves its entry off the navigation bar.
const TEntry Entries[] = {
    {"afInformation", kFolder, nullptr, "Информация", "", -1, "{671D8C39-9234-41AB-93BF-8326DB908DAF}"},
    {"aeMain", kView, "afInformation", "Главная", "", 8, "{D4BB5760-5841-4CEE-886F-37297F0FA55F}"},
    {"aeSite", kView, "afInformation", "Сайт", "TzepSiteViewFrame", 11, "{FFDC6E5C-4D47-40A5-805A-603782BA0A05}"},
    {"aeInstruction", kView, "afInformation", "Инструкция", "TzepInstructionViewFrame", 4, "{CF70947E-AEEE-4BBA-BCD2-014D037B567A}"},
    {"aeNews", kView, "afInformation", "Новости", "TzepNewsViewFrame", 0, "{604D9F6F-FE92-47A6-BD3C-B49BEF86F388}"},
    {"aeNoticeInternal", kView, "afInformation", "Внутренние сообщения", "TzepNoticeInternalViewFrame", 12,
     "{8F9ECBA6-AA6C-4281-9062-ACF40F173E1A}"},
    {"adNoticeInternal", kDocument, "aeNoticeInternal", "Внутреннее сообщение", "", -1, "{C982FCDF-4D86-4CA1-8D44-17D30FC98954}",
     dmInplace},
    {"afChooseTour", kFolder, nullptr, "Выбор тура", "", -1, "{44897DC4-DECE-4B85-9915-3132F9069B1E}"},
    {"aeRooms", kView, "afChooseTour", "Наличие номеров проживания", "TzepAbodePlacesAvailabilityViewFrame", 6,
     "{361D5FBD-1DEA-436F-B5F4-61C2C2170E45}"},
    {"aeSeats", kView, "afChooseTour", "Наличие мест перевозки", "TzepTranspPlacesAvailabilityViewFrame", 5,
     "{D0D24DE3-1EA9-46C2-AB29-14CE2ABFB95F}"},
    {"aeAbodeBlocks", kView, "afChooseTour", "Блоки проживания", "TzepAbodeBlocksViewFrame", 6, "{F8ACC391-E3CB-4143-B444-396A3EC28A2F}"},
    {"afOrders", kFolder, nullptr, "Заявки и счета", "", -1, "{70D64990-9938-49A8-93F0-C32286935E9C}"},
    {"aeNewOrder", kView, "afOrders", "Новая заявка", "", 3, "{2758426F-DF53-47D4-8FDB-BD6DDB58DF27}"},
    {"aeOrders", kView, "afOrders", "Работа с заявками", "TzepOrderBookViewFrame", 1, "{64DE62EB-5AF7-4CCD-9952-074657EA4A97}"},
    {"aeAvailabilityRequest", kView, "afOrders", "Запросы наличия", "TzepAvailabilityRequestViewFrame", 1,
     "{01BA7351-5D70-4985-97B7-675C96CB41E7}"},
    {"aeBaseDocuments", kView, "afOrders", "Счета", "TzepBaseDocumentViewFrame", 15, "{93DAAC26-33C7-425F-8CA6-8C815F2EA047}"},
    {"aeCustomerPayments", kView, "afOrders", "Кошелек", "TzepCustomerPaymentViewFrame", 16, "{6895C3FC-3560-4EF2-861C-7F01588BC1E9}"},
    {"afReports", kFolder, nullptr, "Отчеты", "", -1, "{18CF894A-469E-44C3-B5FC-D71EF2F747B0}"},
    {"aeBaseDocumentIndebtednessList", kView, "afReports", "Отчет по счетам", "TzepBaseDocumentIndebtednessListViewFrame", 9,
     "{AA98E7C7-5DA2-49BA-B98E-5009410F91DC}"},
    {"aeCustomerRatingList", kView, "afReports", "Рейтинг продаж", "TzepCustomerRatingListViewFrame", 9,
     "{16E2F2E0-0686-4D16-A1E5-68239BC85658}"},
    {"aeWalletPayment", kView, "afReports", "Отчет о движении денежных средств", "TzepWalletPaymentViewFrame", 9,
     "{2742942C-D7AC-428A-A81E-A9DBB4DF2730}"},
    {"afSubagency", kFolder, nullptr, "Субагентства", "", -1, "{99759D90-D70C-46A1-B6B1-5075E2DAB1DA}"},
    {"aeNewSubagencyCard", kView, "afSubagency", "Новая карточка ", "", 3, "{3A86D477-AA17-4FF5-9398-3DDAE4050E9A}"},
    {"aeSubagencyCard", kView, "afSubagency", "Работа с карточками", "TzepSubagencyCardViewFrame", 1,
     "{C33A536A-D134-45AD-9032-36DD21ED30A8}"},
    {"aeCommissionTariff", kView, "afSubagency", "Комиссионные тарифы ", "TzepCommissionTariffViewFrame", 1,
     "{02B743AA-2E6B-43E1-9F98-2A70643E6A10}"},
    {"aeSubagencyInvoice", kView, "afSubagency", "Счета субагентства", "TzepSubagencyInvoiceViewFrame", 1,
     "{565FE41C-C49C-4BD3-8040-875B634EB539}"},
    {"adSubCustomerInvoice", kDocument, "aeSubagencyInvoice", "Счет субагентства", "TzepSubagencyInvoiceViewFrame", -1,
     "{1EF4C164-3D3C-4742-A877-88D2CC1F1D88}", dmInplace},
    {"aeSubagency", kView, "afSubagency", "Карточка субагентства", "TzepSubagencyCardCustomViewFrame", -1,
     "{E6AA4893-C25F-4C89-AF25-641DF40F458D}"},
    {"adSubagencyCard", kDocument, "aeSubagency", "Карточка субагентства", "TzepSubagencyCardCustomEditFrame", -1,
     "{1E5DD644-84BB-4ADA-8337-4D0A29E7127D}", dmShow},
    {"asdSubagencyPartner", kSubDocument, "adSubagencyCard", "Субагентство", "", -1, "{131A7D99-B744-490B-9660-D47CF6F0671E}", dmInplace},
    {"asdSubagencyPartnerContact", kSubDocument, "asdSubagencyPartner", "Контаты субагентства", "", -1,
     "{434B24E3-5AE5-4EC1-93FB-79CC65BC2F8C}", dmInplace},
    {"asdSubagencyCardContact", kSubDocument, "adSubagencyCard", "Контактная информация", "", -1,
     "{0D4B27DE-1C27-40B3-B192-31E33C2FEBA0}", dmInplace},
    {"asdSubagencyCardJuridicalPerson", kSubDocument, "adSubagencyCard", "Юридическое лицо субагентства", "", -1,
     "{9D8CCFA5-F195-49A3-BC82-EC547DDA5006}", dmInplace},
    {"asdSubagencyCardBank", kSubDocument, "asdSubagencyCardJuridicalPerson", "Банк счета субагентства", "", -1,
     "{3CDE47EE-5A0F-4B78-B79A-D1896978B549}", dmInplace},
    {"asdSubagencyCardJuredicalPersonInvoice", kSubDocument, "asdSubagencyCardBank", "Счет юридического лица субагентства", "", -1,
     "{6A902634-9565-4ACF-A1E5-FFC246726C72}", dmInplace},
    {"asdSubagencyCardUser", kSubDocument, "adSubagencyCard", "Пользователь", "", -1, "{B840F797-D8AF-4B14-8515-E404CEFBAA32}", dmInplace},
    {"asdSubagencyCardUserRole", kSubDocument, "asdSubagencyCardUser", "Пользовательская роль", "", -1,
     "{B730D4E8-AA4D-45A2-A2D4-1CDDBAE8C314}", dmInplace},
    {"asdSubagencyCardUserContact", kSubDocument, "adSubagencyCard", "Пользователь субагентства", "", -1,
     "{8D693003-3AB9-4AD6-965F-520FB3AC1E8C}", dmInplace},
    {"afPersonalCabinet", kFolder, nullptr, "Личный кабинет", "", -1, "{5EA9E6F4-6E4B-4808-8996-AEF4ECE2DB85}"},
    {"aeCustomerContractView", kView, "afPersonalCabinet", "Договор", "TzepCustomerContractViewFrame", 17,
     "{A3B92118-4380-49E5-83D2-E3527ABFB1BF}"},
    {"adTouragencyContract", kDocument, "aeCustomerContractView", "Договор с турагентством", "TzepTouragencyContractCustomEditFrame", -1,
     "{35AE6576-9E6B-4A9F-9B0F-944353085D8C}"},
    {"asdTouragencyPartner", kSubDocument, "adTouragencyContract", "Турагентство", "", -1, "{60FA6064-A192-47C5-9A11-E9910FBD244C}",
     dmInplace},
    {"asdTouragencyPartnerContact", kSubDocument, "asdTouragencyPartner", "Контакты турагентства", "", -1,
     "{C1A27891-1B29-4F39-BBBD-273DEE8EAED6}", dmInplace},
    {"asdTouragencyContact", kSubDocument, "adTouragencyContract", "Контактная информация", "", -1,
     "{79D83BF7-F47C-42AC-8B4C-97869C011784}", dmInplace},
    {"asdTouragencyJuridicalPerson", kSubDocument, "adTouragencyContract", "Юридическое лицо турагентства", "", -1,
     "{25A1CC30-5F3F-44D5-8E20-E14877F23E23}", dmInplace},
    {"asdTouragencyBank", kSubDocument, "asdTouragencyJuridicalPerson", "Банк счета турагентства", "", -1,
     "{63F00575-8B18-4785-92A6-134C02B9F386}", dmInplace},
    {"asdTouragencyBankAcount", kSubDocument, "asdTouragencyBank", "Счет юридического лица  турагенства", "", -1,
     "{383B1519-4FB6-4FCF-B934-586576DDB6B0}", dmInplace},
    {"asdTouragencyJPPrintRequisites", kSubDocument, "asdTouragencyJuridicalPerson", "Реквезиты печатных форм", "", -1,
     "{3BCDF9CC-61DC-447F-B8CF-4633E52C9A32}", dmInplace},
    {"aePersonalCardCustomers", kView, "afPersonalCabinet", "Покупатели", "", 10, "{3989C7C0-1CA1-4B55-B85A-11094916569F}"},
    {"aeNoticeReceiver", kView, "afPersonalCabinet", "Настройка получателей", "TzepNoticeReceiverViewFrame", 13,
     "{15906002-72D5-4213-9295-235C25EDE9AD}"},
    {"adNoticeReceiver", kDocument, "aeNoticeReceiver", "Получатель уведомлений", "", -1, "{B0CB9477-D4CA-4FB8-BC3A-083E5684E483}",
     dmInplace},
    {"aeTuneUser", kView, "afPersonalCabinet", "Настройка пользователей", "TzepTuneUsersViewFrame", 14,
     "{8AC828FD-AD0D-4FBC-9761-F6C7B21EBFDD}"},
    {"adTuneUser", kDocument, "aeTuneUser", "Пользователь", "", -1, "{8F44484C-3B4B-46D3-8E76-DA1D6F09FDBD}", dmInplace},
};

// The pictures of the two image lists, by the entries' image numbers.
const QStyle::StandardPixmap Images[] = {
    QStyle::SP_FileDialogInfoView,      QStyle::SP_FileDialogListView,  QStyle::SP_FileIcon,
    QStyle::SP_FileDialogNewFolder,     QStyle::SP_DialogHelpButton,    QStyle::SP_ArrowRight,
    QStyle::SP_DirHomeIcon,             QStyle::SP_FileIcon,            QStyle::SP_DesktopIcon,
    QStyle::SP_FileDialogDetailedView,  QStyle::SP_DirIcon,             QStyle::SP_DriveNetIcon,
    QStyle::SP_MessageBoxInformation,   QStyle::SP_MessageBoxQuestion,  QStyle::SP_ComputerIcon,
    QStyle::SP_FileDialogContentsView,  QStyle::SP_DialogSaveButton,    QStyle::SP_DialogApplyButton};

// A right the environment does not carry counts as refused: with no CanWalletPayment attribute the
// wallet entries are hidden just as with a false one.
bool Flag(const Variant& Value) { return VarToBoolOrFalse(Value); }

void SetHidden(TgarApplicationExecutive* Item, bool Hidden) { Item->SetHidden(Hidden); }

// The module that declares Item (its top declared parent).
const TgarApplicationItem* DeclaringModule(const TgarApplicationItem* Item) {
  while (Item->ParentItem()) Item = Item->ParentItem();
  // An item without a declared parent is its own result. Otherwise the chain is followed up:
  // aeRooms leads to afChooseTour and that to amReferenceBook. Item must not be null, as its
  // parent is read at once.
  return Item;
}

// Walks down the tree from Node and hides the folders that neither Module nor the administration's
// module declares. It only ever sets the flag, so folders hidden by it are not shown again by a
// later call with another module.
void HideFolders(TgarApplicationItem* Node, const TgarCustomApplicationModule* Module) {
  for (int I = 0; I < Node->GetTreeChildCount(); ++I) {
    TgarApplicationItem* C = Node->GetTreeChild(I);
    if (auto* F = dynamic_cast<TgarApplicationFolder*>(C)) {
      const TgarApplicationItem* Owner = DeclaringModule(F);
      // The administration's module is recognised by its owner. Its folders keep the flag they
      // have; whether they show is not decided here.
      const bool Administration = dynamic_cast<const TgarClientAddonData*>(Owner->Owner()) != nullptr;
      if (Owner != Module && !Administration) F->SetHidden(true);
      // Nothing below a folder is visited, so a folder nested in a hidden one keeps its own flag.
      continue;
    }
    // Items that are neither folders nor view entries are descended into, which is how the search
    // gets from the framework to the folders its modules hang in the tree.
    if (!dynamic_cast<TgarApplicationViewTreeItem*>(C)) HideFolders(C, Module);
  }
}

// The agency's boxes of the order kinds, by the sub-documents of the operator's order book.
const std::pair<const char*, const char*> AgentOrderBoxes[] = {{"asdAbodeOrder", "TzepOrderBookAbodeOrderEditBox"},
                                                              {"asdTranspOrder", "TzepOrderBookTripOrderEditBox"},
                                                              {"asdTransferOrder", "TzepOrderBookTransferOrderEditBox"},
                                                              {"asdServiceOrder", "TzepOrderBookServiceOrderEditBox"},
                                                              {"asdCustomOrder", "TzepOrderBookCustomOrderEditBox"}};

// Asks for the desktop forms when it runs, not when it is queued, so it works on the forms that
// exist once the loads are over.
void RebuildDesktopMenus() {
  for (TbifDesktopForm* Form : GetDesktopForms()) Form->BuildNavBar();
}

}  // namespace

// Creates the whole tree and the closed person frame without reading the environment, so it may
// run before the session's loads. The items are owned by this component, which is what lets Entry
// find them by name; they join the framework's tree only in DataModuleCreate.
TzepReferenceBookData::TzepReferenceBookData(TComponent* Owner) : TComponent(Owner) {
  SetName("zepReferenceBookData");
  auto* Module = new TgarWinApplicationModule(this);
  Module->SetName("amReferenceBook");
  Module->SetCaption("Справочники агента");
  Module->SetIsSecurityObject(false);
  // The agent's folders come first on its desktop.
  Module->SetOrder(-1);
  amReferenceBook = Module;
  FSmallImages = std::make_unique<TpulImageList>(nullptr, 16, 16);
  FLargeImages = std::make_unique<TpulImageList>(nullptr, 24, 24);
  // Both lists are filled in one pass, so an image number means the same picture in either size.
  for (QStyle::StandardPixmap P : Images) {
    const QIcon Icon = StandardStyleIcon(P);
    FSmallImages->Add(Icon.pixmap(16, 16));
    FLargeImages->Add(Icon.pixmap(24, 24));
  }
  // Slot 0 gets the 16-pixel pictures and slot 1 the 24-pixel ones. The adapter is handed plain
  // pointers; the lists remain owned by the members.
  Module->ImageAdapter()->SetImages(0, FSmallImages.get());
  Module->ImageAdapter()->SetImages(1, FLargeImages.get());
  for (const TEntry& E : Entries) {
    TgarApplicationItem* Item = nullptr;
    switch (E.Kind) {
    case kFolder: Item = new TgarApplicationFolder(this); break;
    case kView: Item = new TgarApplicationExecutive(this); break;
    case kDocument: Item = new TgarApplicationDocument(this); break;
    case kSubDocument: Item = new TgarApplicationSubDocument(this); break;
    }
    Item->SetName(E.Name);
    Item->SetCaption(E.Caption);
    Item->SetObjectID(E.ObjectID);
    // Entry finds only items already created, so a row moved above its parent's row would pass
    // null here and lose its place in the tree.
    Item->SetParentItem(E.Parent ? Entry(E.Parent) : Module);
    if (auto* X = dynamic_cast<TgarApplicationExecutive*>(Item)) {
      X->SetExecutiveFrame(E.FrameClass);
      if (E.Image >= 0) X->ImageAdapter()->SetImageIndex(E.Image);
    } else if (auto* D = dynamic_cast<TgarApplicationDocument*>(Item)) {
      D->SetEditFrame(E.FrameClass);
      D->SetDisplayMode(E.Mode);
    }
  }
  // The casts are unchecked: they hold only while the table gives the name the matching kind.
  // Turning aeRooms into a document, say, would leave the member pointing to an object of another
  // class, and a misspelt name yields null.
  auto View = [this](const char* Name) { return static_cast<TgarApplicationExecutive*>(Entry(Name)); };
  auto Folder = [this](const char* Name) { return static_cast<TgarApplicationFolder*>(Entry(Name)); };
  afInformation = Folder("afInformation");
  afChooseTour = Folder("afChooseTour");
  afOrders = Folder("afOrders");
  afReports = Folder("afReports");
  afSubagency = Folder("afSubagency");
  afPersonalCabinet = Folder("afPersonalCabinet");
  aeMain = View("aeMain");
  aeRooms = View("aeRooms");
  aeSeats = View("aeSeats");
  aeAbodeBlocks = View("aeAbodeBlocks");
  aeNewOrder = View("aeNewOrder");
  aeOrders = View("aeOrders");
  aeAvailabilityRequest = View("aeAvailabilityRequest");
  aeBaseDocuments = View("aeBaseDocuments");
  aeCustomerPayments = View("aeCustomerPayments");
  aeBaseDocumentIndebtednessList = View("aeBaseDocumentIndebtednessList");
  aeCustomerRatingList = View("aeCustomerRatingList");
  aeWalletPayment = View("aeWalletPayment");
  aeNewSubagencyCard = View("aeNewSubagencyCard");
  aeSubagencyCard = View("aeSubagencyCard");
  aeCommissionTariff = View("aeCommissionTariff");
  aeSubagencyInvoice = View("aeSubagencyInvoice");
  aeCustomerContractView = View("aeCustomerContractView");
  aePersonalCardCustomers = View("aePersonalCardCustomers");
  aeNoticeReceiver = View("aeNoticeReceiver");
  aeTuneUser = View("aeTuneUser");
  // The site, the instruction and the news open as pages of their own.
  for (const char* Name : {"aeSite", "aeInstruction", "aeNews"}) View(Name)->SetTag(-1);
  aeCustomerContractView->SetDescription("Просмотр сведений о договоре");
  // The agency's contract is looked at and changed, never made or deleted here.
  static_cast<TgarApplicationDocument*>(Entry("adTouragencyContract"))->SetAllowedActions(AdaBit(adaView) | AdaBit(adaEdit));
  static_cast<TgarApplicationDocument*>(Entry("adNoticeInternal"))->SetDefaultPrivileges(11);
  dfPerson = std::make_unique<TgarClientDataFrame>();
  dfPerson->SetName("dfPerson");
  dfPerson->SetAutoProcessing(dapDocumentContainer);
  TgarFrameClientDataset* Person = dfPerson->FrameDataSet();
  Person->SetProviderName(protVkcReference::vkc_Person_Edit.Name);
  Person->SetAutoAssignKeyValue(false);
  // OpenPersonDataFrame puts the key into the parameter of this name, so the two names must stay
  // the same.
  Person->Params().CreateParam(ftInteger, "Id", ptInput);
  // The cards are a nested data set of the person: the same field name is given to the detail
  // frame and to its data set, so opening the person makes the cards available without a request
  // of their own from here.
  auto Cards = std::make_unique<TgarChildClientDataFrame>();
  Cards->SetName("dfVkc_personalcard");
  Cards->SetDataSetFieldName(protVkcReference::Field::vkc_PersonalCard);
  // With no action bit set the frame permits nothing on the cards, though their records can still
  // be read through its data set.
  Cards->SetAllowedActions(0);
  // The detail frame passes into dfPerson's ownership. Cards is empty after the move, so the rest
  // of the set-up goes through the member, which is valid only as long as dfPerson is.
  dfVkc_personalcard = static_cast<TgarChildClientDataFrame*>(dfPerson->AddDetailFrame(std::move(Cards)));
  dfVkc_personalcard->FrameDataSet()->SetDataSetDataSet(Person);
  dfVkc_personalcard->FrameDataSet()->SetDataSetFieldName(protVkcReference::Field::vkc_PersonalCard);
}

// The order kinds' edit classes are shared by the whole program, not kept per session. FCreated
// limits the clearing to an object whose DataModuleCreate set them; one made for a session that
// turned out not to be an agent's leaves them alone.
TzepReferenceBookData::~TzepReferenceBookData() {
  // The boxes were the session's.
  if (FCreated) ClearOrderItemEditClasses();
}

// Gives null both for an unknown name and for a component that is not a tree item. Callers that
// use the result directly rely on the name being in the table.
TgarApplicationItem* TzepReferenceBookData::Entry(const std::string& Name) const {
  return dynamic_cast<TgarApplicationItem*>(FindComponent(Name));
}

// Applies the agent's kind and rights to the tree. The environment has to be loaded before the
// call, since its values are read once here and a later change does not reach the entries.
// Framework may be null, as in the tests: the flags and captions are then set, but nothing is
// attached.
void TzepReferenceBookData::DataModuleCreate(TgarCustomApplicationFramework* Framework) {
  std::shared_ptr<TzepEnvironment> Env = ZepEnvironment();
  // True unless the contract status is 2, the one the tests call "in work". A missing status reads
  // as 0 and therefore also counts as not in work.
  const bool NW = VarToIntOrZero(Env->GetContractDocumentStatus()) != 2;
  // An environment with both a TouragencyId and a SubagencyId is a subagency and not a touragency.
  // The tests load TouragencyId 3 with SubagencyId 8 and status 2 and expect aeBaseDocuments
  // hidden, which its condition below gives only if T is false.
  const bool T = Env->IsTouragency(), S = Env->IsSubagency(), P = Env->IsPersonalCardCustomer();
  aeMain->SetExecutiveFrame("TzepWelcomeExctvFrame");
  aeNewOrder->SetExecutiveFrame("TzepOrderBookExecutiveEditFrame");
  aeNewSubagencyCard->SetExecutiveFrame("TzepSubagencyCardExecutiveEditFrame");
  // Every order book the desktop opens from here on edits its orders in the agency's boxes.
  for (const auto& [SubDocument, Class] : AgentOrderBoxes) SetOrderItemEditClass(SubDocument, Class);
  aePersonalCardCustomers->SetExecutiveFrame("TzepPersonalCardCustomersEditFrame");
  // Any one of four reasons hides the blocks. Take a subagency with status 2 and HasAbodeBlock 1:
  // without SubagencyAllowReserveInOwnerBlocks the third reason holds and the entry is hidden;
  // with that flag at 1 all four are false and it shows.
  SetHidden(aeAbodeBlocks, NW || P || (S && !Flag(Env->GetSubagencyAllowReserveInOwnerBlocks())) || !Flag(Env->GetHasAbodeBlock()));
  // A card customer with a contract in work leaves this entry unhidden, yet it stays off his bar
  // because its folder afReports is hidden for him below.
  SetHidden(aeBaseDocumentIndebtednessList, NW || S);
  SetHidden(aeCustomerRatingList, NW || !T);
  // Shown to a subagency and to a touragency that owns subagencies. A touragency without the owner
  // flag gives !(true && false) && !false, which is true, so the folder is hidden. For a subagency
  // the folder shows, but the card, tariff and invoice entries in it are hidden one by one further
  // down.
  afSubagency->SetHidden(!(T && Flag(Env->GetIsSubagencyOwner())) && !S);
  SetHidden(aePersonalCardCustomers, !P);
  afReports->SetHidden(P);
  // The receivers are set up over the notice engines of the agent's organisation, which this
  // server does not serve: the entry stays off the bar.
  SetHidden(aeNoticeReceiver, true);
  // A card customer gets this entry without holding the right; a touragency or subagency needs
  // CanTuneUser.
  SetHidden(aeTuneUser, !(((T || S) && Flag(Env->GetCanTuneUser())) || P));
  // The contract status is left out on purpose of this condition's terms: a customer whose
  // contract is not in work can still look at the contract.
  SetHidden(aeCustomerContractView, !(P || T || S));
  aeBaseDocuments->SetExecutiveFrame("TzepBaseDocumentViewFrame");
  SetHidden(aeBaseDocuments, NW || !T);
  aeCustomerPayments->SetExecutiveFrame("TzepCustomerPaymentViewFrame");
  SetHidden(aeCustomerPayments, NW || !T || !Flag(Env->GetCanWalletPayment()));
  for (TgarApplicationExecutive* E : {aeRooms, aeSeats, aeNewOrder, aeOrders}) SetHidden(E, NW);
  SetHidden(aeSubagencyInvoice, NW || S);
  // Flags are kept per entry and do not follow the folder. For a touragency without subagencies
  // these three stay unhidden, and only the hidden afSubagency keeps them off the bar.
  for (TgarApplicationExecutive* E : {aeSubagencyCard, aeCommissionTariff, aeNewSubagencyCard}) SetHidden(E, S);
  // The captions and the wallet report's flag are set after the attachment and still reach the
  // bar, because the load that calls this has the menus rebuilt only when the loads are over.
  if (Framework) amReferenceBook->AttachToTree(Framework, nullptr);
  if (P) {
    // The captions are never set back. The ordinary ones come from the table when the object is
    // constructed, so the next session's object starts with them again.
    aeRooms->SetCaption("Бронирование проживания");
    aeSeats->SetCaption("Бронирование перевозки");
  }
  // Depends on the right alone, whereas aeCustomerPayments needs the same right and also a
  // touragency with its contract in work.
  SetHidden(aeWalletPayment, !Flag(Env->GetCanWalletPayment()));
  FCreated = true;
}

// Gives the person frame opened on PersonId, or null for an empty id, for a person not found and
// for a standard exception raised while opening. The frame stays owned by this object and is the
// same one for any person, so a pointer kept from an earlier call shows the new person after the
// next.
TgarClientDataFrame* TzepReferenceBookData::GetPersonDataFrame(const Variant& PersonId) {
  if (VarIsEmptyValue(PersonId)) return nullptr;
  TgarFrameClientDataset* D = dfPerson->FrameDataSet();
  // The same person asked for again gets the open record without a new read. A data set left empty
  // by an unknown id does not pass this test, so that id is read again next time.
  if (D->Active() && !D->IsEmpty() && VarSameValues(D->FieldByName("Id")->Value(), PersonId)) return dfPerson.get();
  // The person is read through the tourism reference books' connection, as its document is theirs.
  if (TgarCustomClientApplication* App = GetClientApplication(); App && App->GetSession()) {
    TvkcReferenceBookData& Books = GetVkcReferenceBookData();
    D->SetChildConnection(&Books.ccReferenceBook);
    // If the reference books have no such component, the frame keeps the document it had.
    // Likewise, without a session this block is skipped and the opening is still tried.
    if (auto* Document = dynamic_cast<TgarApplicationDocument*>(Books.FindComponent(protSecurity::adPerson.Name)))
      dfPerson->SetApplicationDocument(Document);
  }
  try {
    // Both flags are true because the record is for viewing only. Opening can succeed without
    // finding anybody, as with the id 987654 in the tests, hence the check for an empty data set
    // after it.
    return OpenPersonDataFrame(dfPerson.get(), PersonId, true, true) && !D->IsEmpty() ? dfPerson.get() : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Reopens Frame on Key with fewer actions allowed. True means that the data set is active, not
// that a record was found; the caller has to check for that. The frame's data set must already
// have an "Id" parameter.
bool OpenPersonDataFrame(TgarClientDataFrame* Frame, const Variant& Key, bool NoEdit, bool NoNew) {
  Frame->Close();
  // Bits are only taken from the frame's present set, so an action removed by one call is not
  // given back by a later call with both flags false. Either flag removes deletion; with both set,
  // a frame allowing view, edit, new, copy and delete is left with view.
  TpulDataFrameActions Actions = Frame->AllowedActions();
  if (NoEdit) Actions &= ~(ActionBit(TpulDataFrameAction::daEdit) | ActionBit(TpulDataFrameAction::daDelete));
  if (NoNew)
    Actions &= ~(ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daCopy) |
                 ActionBit(TpulDataFrameAction::daDelete));
  Frame->SetAllowedActions(Actions);
  Frame->FrameDataSet()->Params().ParamByName("Id").SetValue(Key);
  return Frame->Open() && Frame->FrameDataSet()->Active();
}

// Module is the one whose folders are to stay. Without a framework there is no tree to walk and
// nothing happens.
void HideOtherDesktopFolders(TgarCustomApplicationFramework* Framework, const TgarCustomApplicationModule* Module) {
  if (Framework) HideFolders(Framework, Module);
}

// Throws when there is no application or no session, so callers that may run outside a session
// have to catch, as the person hook does. The object belongs to the session; the reference must
// not be kept beyond it.
TzepReferenceBookData& GetZepReferenceBookData() {
  TgarCustomClientApplication* App = GetClientApplication();
  TgarCustomClientSession* Session = App ? App->GetSession() : nullptr;
  if (!Session)
    throw EgarClientApplicationError(std::string("PermanentComponent класса '") + TzepReferenceBookData::StaticClassName +
                                     "' не найден");
  return static_cast<TzepReferenceBookData&>(Session->FindPermanentComponent(PermanentComponentClassOf<TzepReferenceBookData>()));
}

// Hands the session its module through Component, which then owns it. The kind of customer is not
// examined yet, because that is known only when the queued load runs.
void CreateZepReferenceBookData(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component) {
  // Cleared first, so that the early return below leaves the caller with no component.
  Component.reset();
  if (!zepCommonData()) return;
  auto Data = std::make_unique<TzepReferenceBookData>();
  // Ownership moves to Component at the end, which does not change the object's address, so the
  // load can use this plain pointer. The load also holds the session by reference; both must still
  // exist when it runs.
  TzepReferenceBookData* Module = Data.get();
  // The agent environment is read by an earlier load; the tree follows it.
  Session.AddLoad([Module, &Session] {
    // Fetched inside the load and not when it is queued, when the environment need not be filled
    // yet.
    std::shared_ptr<TzepEnvironment> Env = ZepEnvironment();
    // Without an agent customer the load stops here: the module stays out of the tree, the
    // operator's folders remain visible and the order boxes are not replaced.
    if (!Env->IsLoaded() || Env->GetCustomerKind() == zakNone) return;
    TgarCustomApplicationFramework* Framework = Session.GetCommonSessionData().ApplicationFramework();
    Module->DataModuleCreate(Framework);
    HideOtherDesktopFolders(Framework, Module->amReferenceBook);
    // The menus were built before the loads; a view being opened from them is let finish first.
    Session.AfterLoads(RebuildDesktopMenus);
  });
  Component = std::move(Data);
}

// Makes the agent's part known to the program. The module itself is not created here but by the
// registered procedure, for a session.
void InitializeAgentClient() {
  RegisterAddonPermanentComponentProc(CreateZepReferenceBookData);
  RegisterZepWelcomeView();
  // The agent environment's current person is read through the session's module.
  ZepPersonDataFrameHook() = [](const Variant& PersonId) -> TgarClientDataFrame* {
    // The look-up throws when no session is open; for the environment that simply means there is
    // no current person.
    try {
      return GetZepReferenceBookData().GetPersonDataFrame(PersonId);
    } catch (const std::exception&) {
      return nullptr;
    }
  };
}

// Takes back what InitializeAgentClient set up. The hook is emptied while the component procedure
// is still registered, so no read of the current person comes through it once that procedure is
// gone.
void FinalizeAgentClient() {
  UnregisterZepWelcomeView();
  ZepPersonDataFrameHook() = nullptr;
  UnregisterAddonPermanentComponentProc(CreateZepReferenceBookData);
}

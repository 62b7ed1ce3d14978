#include "framework/desktop/bifDesktopTree.h"

#include <QApplication>
#include <QStyle>

#include "framework/garAppFramework.h"
#include "controls/pulGraphics.h"
#include "controls/pulImageList.h"

#include <map>
#include <string>
#include <utility>
#include <vector>
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/ui/garWinAppFramework.h"
#include "protocol/protSecurity.h"

namespace {

template <class T>
T* Item(TComponent* Owner, const char* Name, const char* Caption, const char* ObjectID, TgarApplicationItem* Parent) {
  auto* I = new T(Owner);
  I->SetName(Name);
  I->SetCaption(Caption);
  I->SetObjectID(ObjectID);
  if (Parent) I->SetParentItem(Parent);
  return I;
}

// The module's images: folders, the start page, lists.
const QStyle::StandardPixmap Images[] = {QStyle::SP_DirOpenIcon, QStyle::SP_DirHomeIcon,
                                         QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView,
                                         QStyle::SP_FileDialogInfoView, QStyle::SP_DialogYesButton};

struct TView {
  const char* Name;
  const char* Caption;
  const char* ObjectID;
  const char* FrameClass;
  const char* Provider;
  const char* Description;
  int Image;
  const char* Document;
  const char* DocumentCaption;
  std::vector<std::pair<std::string, std::string>> Captions;
  // A document the server grants rights on carries its own object; one edited in the view's own
  // rows opens no card.
  const char* DocumentObjectID = "";
  TgarApplicationDocumentDisplayMode DocumentMode = dmShow;
};

const TView ReferenceViews[] = {
    {"aeHotels", "Отели", protSecurity::aeHotels.GUID, "TbifHotelViewFrame", "vkc_Hotel_View",
     "Отели туроператора: город, категория, цена", 2, "adHotel", "Отель",
     {{"id", "Код"}, {"name", "Название"}, {"city", "Город"}, {"stars", "Звёзды"}, {"price", "Цена, руб."}}},
    {"aeCurrencies", "Валюты", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E302}", "TbifCurrencyViewFrame", "vkc_Currency_Lookup",
     "Валюты расчётов", 3, "adCurrency", "Валюта",
     {{"id", "Код"}, {"shortname", "Обозначение"}, {"name_multilanguage", "Название"}, {"displaydigitsafterdecimal", "Знаков после запятой"}}},
    {"aeJobs", "Должности", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E303}", "TbifJobViewFrame", "AS_Job_LookupEx",
     "Должности сотрудников", 4, "adJob", "Должность",
     {{"id", "Код"}, {"shortname", "Обозначение"}, {"name_multilanguage", "Название"}, {"inactive", "Не используется"}}},
    {"aeRoles", "Роли доступа", protSecurity::aeRoles.GUID, "TbifRoleViewFrame", "AS_Role_View",
     "Роли доступа пользователей", 5, "adRole", "Роль доступа",
     {{"id", "Код"}, {"guid", "Идентификатор"}, {"shortname", "Обозначение"}, {"name_multilanguage", "Название"}, {"externalowned", "Внешняя"}}},
    // A view of its own (registered by the boards): the contracts and the command opening a board.
    {"aeHotelContracts", "Договоры отелей", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E305}", "TvkcHotelContractViewFrame", "",
     "Договоры с отелями: квоты по дням на шахматке", 2, "", "", {}},
    // The hotel availability view (registered by the availability screens).
    {"aeHotelAvailability", "Наличие мест в отелях", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E306}", "TvkoHotelAvailabilityViewFrame",
     "", "Свободные номера отелей на шахматке, поиск предложений с ценами и бронирование", 2, "", "", {}},
    // The hotel places of a tour (registered by the availability screens).
    {"aeAbodePlacesAvailability", "Наличие номеров проживания", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E309}",
     "TvkoAbodePlacesAvailabilityExViewFrame", "",
     "Номера отелей на шахматке: тур или место, типы и группы отелей, типы номеров, цены; бронирование в новую заявку", 2, "",
     "", {}},
    // The availability requests and their editor (registered by the availability screens).
    {"aeAvailabilityRequests", "Запросы наличия", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E307}", "TvkoAvailabilityRequestViewFrame",
     "", "Запросы наличия мест в отелях: подтверждение, аннулирование и бронирование заказов", 2, "", "", {}},
    // The transport offers of a route (registered by the availability screens).
    // An agency's own user accounts (registered by the cards, which hide it from anyone but an agency
    // user who may tune users and a private person with his card).
    {"aeTuneUser", "Настройка пользователей", "{8AC828FD-AD0D-4FBC-9761-F6C7B21EBFDD}", "TzepTuneUsersViewFrame", "",
     "Учетные записи пользователей агентства: логин, пароль, контактное лицо, права на настройку и платежи", 4,
     protSecurity::adTuneUser.Name, protSecurity::adTuneUser.Caption, {}, protSecurity::adTuneUser.GUID, dmInplace},
    {"aeTranspAvailability", "Наличие мест перевозки", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E308}", "TvkoTranspPlacesAvailabilityViewFrame",
     "", "Места перевозки по маршруту: по дням периода туда и обратно или предложения на дату, динамика цен недели", 2,
     "", "", {}},
};

std::map<std::string, std::function<bool()>>& HiddenRules() {
  static std::map<std::string, std::function<bool()>> Rules;
  return Rules;
}

// What each rule answered when the menus were last built.
std::map<std::string, bool>& RuleAnswers() {
  static std::map<std::string, bool> Answers;
  return Answers;
}

// "TbifHotelViewFrame" -> "TbifHotelEditFrame".
std::string EditFrameClassOf(const char* ViewFrameClass) {
  std::string Name = ViewFrameClass;
  if (auto P = Name.rfind("ViewFrame"); P != std::string::npos) Name.replace(P, 9, "EditFrame");
  return Name;
}

}  // namespace

TbifDesktopModule::TbifDesktopModule() {
  SetName("bifDesktopModule");
  FModule = Item<TgarWinApplicationModule>(this, "amDesktop", "Рабочий стол", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E300}",
                                           nullptr);
  FModule->SetIsSecurityObject(false);
  FSmallImages = std::make_unique<TpulImageList>(nullptr, 16, 16);
  FLargeImages = std::make_unique<TpulImageList>(nullptr, 32, 32);
  for (QStyle::StandardPixmap P : Images) {
    const QIcon Icon = StandardStyleIcon(P);
    FSmallImages->Add(Icon.pixmap(16, 16));
    FLargeImages->Add(Icon.pixmap(32, 32));
  }
  FModule->ImageAdapter()->SetImages(0, FSmallImages.get());
  FModule->ImageAdapter()->SetImages(1, FLargeImages.get());
  afInformation = Item<TgarApplicationFolder>(this, "afInformation", "Информация",
                                              "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E310}", FModule);
  auto* Start = Item<TgarApplicationExecutive>(this, "aeStartPage", "Начальная страница",
                                               "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E311}", afInformation);
  Start->SetExecutiveFrame("TbifWelcomeExctvFrame");
  Start->ImageAdapter()->SetImageIndex(1);
  afInformation->ImageAdapter()->SetImageIndex(0);
  Start->SetTag(-1);
  afReference = Item<TgarApplicationFolder>(this, "afReference", "Справочники",
                                            "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E320}", FModule);
  for (const TView& V : ReferenceViews) {
    auto* E = Item<TgarApplicationExecutive>(this, V.Name, V.Caption, V.ObjectID, afReference);
    E->SetExecutiveFrame(V.FrameClass);
    E->SetDescription(V.Description);
    E->SetTag(-1);
    E->ImageAdapter()->SetImageIndex(V.Image);
    // The roles' list is the administrators': the server serves it to no one else, so the view
    // shows only with all privileges (no default privilege of its own).
    if (std::string(V.Name) == protSecurity::aeRoles.Name) E->SetDefaultPrivileges(0);
    // Its records open as cards in a window of their own (a view without a document opens its own).
    if (!*V.Document) continue;
    auto* D = Item<TgarApplicationDocument>(this, V.Document, V.DocumentCaption, V.DocumentObjectID, E);
    if (V.DocumentMode != dmInplace) D->SetEditFrame(EditFrameClassOf(V.FrameClass));
    D->SetDisplayMode(V.DocumentMode);
  }
  afReference->ImageAdapter()->SetImageIndex(0);
}

TbifDesktopModule::~TbifDesktopModule() = default;

void SetDesktopViewHiddenRule(const std::string& ViewName, std::function<bool()> Rule) {
  if (Rule)
    HiddenRules()[ViewName] = std::move(Rule);
  else
    HiddenRules().erase(ViewName);
}

bool IsDesktopViewHiddenByRule(const std::string& ViewName) {
  auto It = HiddenRules().find(ViewName);
  if (It == HiddenRules().end()) return false;
  const bool Hidden = It->second();
  RuleAnswers()[ViewName] = Hidden;
  return Hidden;
}

bool DesktopViewHiddenRulesChanged() {
  for (const auto& [Name, Rule] : HiddenRules()) {
    auto It = RuleAnswers().find(Name);
    if (It != RuleAnswers().end() && It->second != Rule()) return true;
  }
  return false;
}

void TbifDesktopModule::Attach(TgarCustomApplicationFramework* Framework) {
  for (const TView& V : ReferenceViews)
    if (*V.Provider) RegisterProviderView(V.FrameClass, V.Provider, V.Captions, EditFrameClassOf(V.FrameClass));
  FModule->AttachToTree(Framework, nullptr);
}

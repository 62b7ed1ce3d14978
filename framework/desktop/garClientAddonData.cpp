/*
 * Builds one administration module per session from constant tables and connects its actions to
 * the application. Table rows become named components in a tree: the module, its folders, the
 * views, their documents and security objects, with parents made before children because documents
 * look up their view by name. Start-up code registers the class, the list frames and the rules
 * that hide views; the constructor later makes actions and tree and publishes itself through
 * Instance. The action rules read their rights through that pointer, and the destructor withdraws
 * the action lists before the actions are freed.
 */
#include "framework/desktop/garClientAddonData.h"

#include <QApplication>

#include <iterator>

#include "framework/garAppFramework.h"
#include "session/garClientApplication.h"
#include "connection/ui/garClientDm.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/desktop/bifDesktopTree.h"
#include "framework/desktop/garDesktopForm.h"
#include "session/garDsnapSessionData.h"
#include "framework/ui/garForms.h"
#include "framework/ui/garWinAppFramework.h"
#include "protocol/protAdmin.h"
#include "protocol/protSecurity.h"
#include "controls/pulActions.h"
#include "controls/pulCommImgs.h"
#include "controls/pulDialogs.h"

namespace {

// The static sits inside a function, so it is ready whatever the order in which globals are set
// up. It is returned by reference because the constructor writes it and the destructor clears it;
// null means that no data module exists.
TgarClientAddonData*& Instance() {
  static TgarClientAddonData* P = nullptr;
  return P;
}

// These numbers tie an action to its rule: NewAction stores one in the action and
// ChangeLogActionGranted switches on it. None may be 0, which NewAction takes as "no event".
enum : int { evAddonSaveDataToFile = 1022, evLogEnable = 1023, evLogDisable = 1024, evLogView = 1025, evLogDeleted = 1026,
             evLog = 1027 };

// The action becomes a Qt child of List and is freed with it, so callers keep only plain pointers.
// The object name matters: CreateActions later finds the change-log actions by it.
TpulAction* NewAction(TpulActionList* List, const char* Name, const char* Caption, const char* Hint, int Image,
                      int Event = 0, const char* Category = "") {
  auto* A = new TpulAction(List);
  A->setObjectName(Name);
  if (Event) A->SetEvent(Event);  // first: a template of the event would overwrite the texts
  A->SetCaption(Caption);
  A->SetHint(Hint);
  A->SetImageIndex(Image);
  A->SetCategory(Category);
  return A;
}

// The owner frees the list, and through it the actions made in it. The images are set here so that
// the image indexes given to NewAction refer to the common 16x16 set.
TpulActionList* NewList(QObject* Owner, const char* Name) {
  auto* L = new TpulActionList(Owner);
  L->setObjectName(Name);
  L->SetImages(CommonImages()->Images16x16);
  return L;
}

// Ownership and place in the tree are separate here: Owner frees the item and finds it by name,
// while Parent only decides where it hangs. A null Parent leaves the item without one, as for the
// module at the root.
template <class T>
T* Item(TComponent* Owner, const char* Name, const char* Caption, const char* ObjectID, TgarApplicationItem* Parent) {
  auto* I = new T(Owner);
  I->SetName(Name);
  I->SetCaption(Caption);
  I->SetObjectID(ObjectID);
  if (Parent) I->SetParentItem(Parent);
  return I;
}

// One row of rights placed directly under the module. The row carries no pointer to its member;
// CreateModule pairs the two by position.
struct TSecurity {
  const char* Name;
  const char* Caption;
  const char* ObjectID;
  int Default;  // -1: the class default (read)
};

// The order is bound to the Targets array in CreateModule: row 0 fills asChangePassword, row 6
// fills asMergeRows. The loop there runs over the size of this table, so a row added or moved here
// needs the same change in Targets.
const TSecurity ModuleSecurity[] = {
    {"asChangePassword", "Пользователь может изменять пароль", protSecurity::asChangePassword.GUID, -1},
    {"asAutoLogin", "Сохранение введенного пароля и автоматический вход в систему",
     "{30EA860A-A619-4BD5-BFAA-886CE95F8DB4}", -1},
    {"aViewInaccessable", "Показывать недоступные объекты", "{2DDE3A52-ADB6-43B9-A504-918EA42488C1}", -1},
    {"asRestrictAccess", "Ограниченный доступ в систему", "{80B976FF-7BD8-4A09-BE3F-65BF6DE46314}", 0},
    {"asPrintPreviewCanEdit", "Изменение печатных документов при предварительном просмотре",
     "{534EF940-0C0B-4C38-95DA-4562C99D8F2D}", 0},
    {"asChangeReportTemplate", "Изменение шаблонов отчетов", protSecurity::asChangeReportTemplate.GUID, 0},
    {"asMergeRows", "Слияние записей справочников", "{EB3CFE77-5826-42B0-AF9E-753E167847F7}", 0},
    {"asUnlimintedRowCount", "Отсутствие ограничения на количество отбираемых документов",
     "{66ED1CA7-BC1C-4ED8-93E6-C3083C7426DF}", 0},
};

// A view of the module: in the change-log folder (F) or hidden from the menus (H).
struct TExecutive {
  const char* Name;
  const char* Caption;
  // The class name under which the frame is registered. ProviderViews registers its list frames
  // under these same names, so both spellings must agree.
  const char* Frame;
  const char* ObjectID;
  // A blank puts the view into afAdministration, as would a letter not listed. The value also
  // decides about the rule set at start-up: views other than 'H' get one that asks the server,
  // while 'H' views are hidden outright.
  char Place;  // ' ', 'F', 'H'
  const char* Description;
};

// The rows must live as long as the program: the rules set in InitializeClientAddonData keep
// references to them. Views are made in this order, before the documents that name them.
const TExecutive Executives[] = {
    {"aeUser", "Пользователи", "TgarUserViewFrame", protSecurity::aeUser.GUID, ' ',
     "Управление учетными записями пользователей"},
    {"aeRole", "Роли", "TgarRoleViewFrame", protSecurity::aeRole.GUID, ' ', "Роли доступа пользователей"},
    {"aeLanguage", "Языки", "TgarLanguageViewFrame", protSecurity::aeLanguage.GUID, ' ',
     "Языки данных и интерфейса"},
    {"aeTimezone", "Часовые пояса", "TgarTimezoneViewFrame", protSecurity::aeTimezone.GUID, ' ',
     "Часовые пояса и переход на летнее время"},
    {"aeJob", "Задания", "TgarJobViewFrame", protSecurity::aeJob.GUID, ' ',
     "Задания, выполняемые сервером по расписанию"},
    {"aeRemoting", "Удаленное взаимодействие", "TgarRemotingViewFrame", protSecurity::aeRemoting.GUID, ' ',
     "Обмен данными с удаленными системами"},
    {"aeRESTTarget", "Целевые подсистемы REST", "TgarRESTTargetViewFrame", protSecurity::aeRESTTarget.GUID,
     ' ', "Подсистемы, доступные через REST"},
    {"aeNoticeEvent", "События", "TgarNoticeEventViewFrame", "{A6B7AB8D-BD0C-4F86-BCED-F25F39C79A02}", 'F',
     "События уведомлений"},
    {"aeNoticeMacro", "Макросы", "TgarNoticeMacroViewFrame", "{2BA8AB22-01DA-4618-80E3-0A21EA55A347}", 'F',
     "Макросы текстов уведомлений"},
    {"aeServersMonitoring", "Сервера приложений", "TgarServersMonitoringViewFrame",
     "{2EEB2622-21B8-4570-8DF1-0C28F92C6703}", 'F', "Работающие сервера приложений"},
    {"aeSessionsMonitoring", "Сессии", "TgarSessionsMonitoringViewFrame", "{FD9D072D-FC76-43DC-84E7-B2695B68D37B}", 'F',
     "Открытые сессии пользователей"},
    {"aeLocksMonitoring", "Блокировки", "TgarLocksMonitoringViewFrame", "{80E76673-9F9E-4C27-BCFF-6288115BD69D}", 'F',
     "Блокировки документов"},
    {"aeJobsMonitoring", "Выполнение заданий", "TgarJobsMonitoringViewFrame", "{12160F16-133C-4066-A1BE-9A931B39D1C9}",
     'F', "Ход выполнения заданий"},
    {"aeNoticeLog", "Доставка уведомлений", "TgarNoticeLogViewFrame", "{670718A1-854C-4E99-A997-43D88457AFA2}", 'F',
     "Журнал доставки уведомлений"},
    {"aeExchangeOutQueue", "Очередь исходящих сообщений", "TgarExchangeOutQueueViewFrame",
     "{12B05BB0-0F1D-40F2-835B-B29E176B8A63}", 'F', "Сообщения, ожидающие отправки"},
    {"aeRestrictAccess", "Ограничение доступа", "TgarRestrictAccessViewFrame", "{A5315306-5837-4019-A339-AC456C12AA95}",
     'F', "Ограничение доступа в систему"},
    {"aeLogObject", "Объекты журнала изменений", "TgarLogObjectViewFrame", "{8468A8AB-F985-40D6-8CF2-E7A2F6D5A5BD}", 'F',
     "Объекты, изменения которых записываются в журнал"},
    {"aeTransactionLog", "Просмотр журнала изменений", "TgarTransactionLogViewFrame",
     "{BB673834-BF9C-4B4E-B329-5C3D12D1DD90}", 'F', "Изменения документов, записанные в журнал"},
    {"aeNoticeInternal", "Уведомления", "TgarNoticeInternalViewFrame", "{2644A4AA-34DC-4898-87BF-46CE1AC4406D}", 'H',
     "Уведомления пользователя"},
    {"aeMessageInternal", "Сообщения", "TgarMessageInternalViewFrame", "{C9349DCC-829B-4415-8440-AC2EC3586754}", 'H',
     "Сообщения пользователя"},
    {"aeAuxCache", "Просмотр данных кэша", "TauxCacheViewFrame", "{516E6F5A-3EEA-49A0-B140-7BA8DD986BCD}", 'H',
     "Данные кэша клиента"},
    {"aeAuxQueryLog", "Просмотр журнала поисковых параметров", "TauxQueryLogViewFrame",
     "{95994C85-83A5-49C2-8D47-25DC98D4AD79}", 'H', "Журнал поисковых параметров"},
};

// The document of a view and its sub-document. Only the names, captions, frames and privileges
// the module gives are set; the rest keeps the class defaults.
struct TDocument {
  // Component name of the owning view, resolved by Executive(). It must match a Name in
  // Executives, or the document is made without a parent.
  const char* Executive;
  const char* Name;
  const char* Caption;
  const char* Frame;
  // Zero is a real value, meaning no default privileges, which is why "leave it alone" needs the
  // negative number.
  int Default;  // -1: the class default
  // Chooses dmInplace. It also matters to TgarProviderViewFrame, which demands a registered edit
  // frame only from documents that are not in place.
  bool InPlace;
  // Null means the document has no sub-document, and the three fields after it are then not read.
  const char* SubName;
  const char* SubCaption;
  const char* SubFrame;
  bool SubInPlace;
};

// A view can have more than one row: aeNoticeEvent has two. Documents are made in row order, and
// TgarProviderViewFrame takes the first document it meets among the children of its item, so the
// main document of a view belongs first.
const TDocument Documents[] = {
    {"aeUser", "adUser", "Учетная запись пользователя", "TgarUserEditFrame", -1, false, "asdUserRole",
     "Роль доступа пользователя", "", true},
    {"aeRole", "adRole", "Роль доступа", "TgarRoleEditFrame", -1, false, "asdRoleUser", "Пользователь роли доступа", "",
     true},
    {"aeLanguage", "adLanguage", "Язык", "TgarLanguageEditFrame", -1, false, "asdNumInWords", "Правописание чисел",
     "TgarNumInWordsFrame", true},
    {"aeTimezone", "adTimezone", "Часовой пояс", "TgarTimezoneEditFrame", -1, false, "asdTimezoneDST",
     "Переход на летнее/зимнее время", "TgarTimezoneDSTEditFrame", false},
    {"aeJob", "adJob", "Задание", "TgarJobEditFrame", -1, false, "asdJobSchedule", "Расписание задания",
     "TgarJobScheduleEditSubFrame", false},
    {"aeRemoting", "adRemoting", "Удаленное взаимодействие", "TgarRemotingEditFrame", 13, false, nullptr, nullptr,
     nullptr, false},
    {"aeRESTTarget", "adRESTTarget", "Целевая подсистема REST", "", -1, true, nullptr, nullptr, nullptr, false},
    {"aeNoticeEvent", "adNoticeCategory", "Категории", "", 3, true, "asdNoticeEvent", "Список событий", "", false},
    {"aeNoticeEvent", "adNoticeReceiver", "Получатели уведомлений", "", -1, true, "asdNoticeReceiver",
     "Получатели уведомлений", "", false},
    {"aeNoticeMacro", "adNoticeMacro", "Макрос", "", -1, true, nullptr, nullptr, nullptr, false},
    {"aeServersMonitoring", "adServerMonitoring", "Сервер приложений", "", 0, true, nullptr, nullptr, nullptr, false},
    {"aeSessionsMonitoring", "adSessionMonitoring", "Сессия", "", 0, true, nullptr, nullptr, nullptr, false},
    {"aeLocksMonitoring", "adLockMonitoring", "Блокировка", "", 0, true, nullptr, nullptr, nullptr, false},
    {"aeJobsMonitoring", "adJobMonitoring", "Выполнение задания", "", -1, false, nullptr, nullptr, nullptr, false},
    {"aeNoticeLog", "adNoticeLog", "Доставка уведомления", "", -1, false, nullptr, nullptr, nullptr, false},
    {"aeExchangeOutQueue", "adExchangeOutQueue", "Исходящее сообщение", "", -1, true, nullptr, nullptr, nullptr, false},
    {"aeRestrictAccess", "adRestrictAccess", "Ограничение доступа", "TgarRestrictAccessEditFrame", -1, false, nullptr,
     nullptr, nullptr, false},
    {"aeLogObject", "adLogObject", "Объект журнала изменений", "", -1, false, nullptr, nullptr, nullptr, false},
    {"aeTransactionLog", "adLog", "Запись журнала изменений", "", -1, true, nullptr, nullptr, nullptr, false},
    {"aeNoticeInternal", "adNoticeInternal", "Уведомление", "", 1, true, nullptr, nullptr, nullptr, false},
    {"aeMessageInternal", "adMessageInternal", "Сообщение", "", 1, true, nullptr, nullptr, nullptr, false},
    {"aeAuxCache", "adAuxCache", "Данные кэша", "", 3, true, nullptr, nullptr, nullptr, false},
    {"aeAuxQueryLog", "adAuxLog", "Поисковые параметры", "", 3, true, nullptr, nullptr, nullptr, false},
};

// Views of this module the stand-in serves, as lists over its providers.
struct TProviderView {
  // Key of the registration: start-up registers the factory under this name and Finalize removes
  // it by the same name.
  const char* Frame;
  const char* Provider;
  // Pairs of field name and column caption. Their order is the column order, except that GUID
  // fields move behind the others, and provider fields not named here are hidden.
  std::vector<std::pair<std::string, std::string>> Captions;
};

// A list needs no frame class of its own when it has a row here: the factory makes a
// TgarProviderViewFrame and hands it the provider and captions. For TgarUserViewFrame that gives
// five captioned fields over the AS_User_View provider.
const TProviderView ProviderViews[] = {
    {"TgarUserViewFrame", protAdmin::AS_User_View.Name,
     {{protAdmin::User::id, "Код"}, {protAdmin::User::guid, "Идентификатор"}, {protAdmin::User::alias, "Имя входа"},
      {protAdmin::User::name, "Имя"}, {protAdmin::User::active, "Активна"}}},
    {"TgarRoleViewFrame", protAdmin::AS_Role_View.Name,
     {{protAdmin::Role::id, "Код"}, {protAdmin::Role::guid, "Идентификатор"}, {protAdmin::Role::shortname, "Обозначение"},
      {protAdmin::Role::name_multilanguage, "Название"}, {protAdmin::Role::externalowned, "Внешняя"}}},
    {"TgarTimezoneViewFrame", protAdmin::AS_Timezone_View.Name,
     {{protAdmin::Timezone::id, "Код"}, {protAdmin::Timezone::guid, "Идентификатор"},
      {protAdmin::Timezone::name_multilanguage, "Название"}, {protAdmin::Timezone::utcoffset, "Смещение, мин"},
      {protAdmin::Timezone::hasdst, "Летнее время"}}},
    {"TgarJobViewFrame", protAdmin::AS_Job_View.Name,
     {{protAdmin::SchedJob::id, "Код"}, {protAdmin::SchedJob::name, "Название"}, {protAdmin::SchedJob::schedule, "Расписание"},
      {protAdmin::SchedJob::active, "Активно"}}},
    {"TgarLanguageViewFrame", protAdmin::AS_Language_View.Name,
     {{protAdmin::Language::id, "Код"}, {protAdmin::Language::guid, "Идентификатор"}, {protAdmin::Language::code, "Обозначение"},
      {protAdmin::Language::name_multilanguage, "Название"}, {protAdmin::Language::active, "Активен"}}},
    {"TgarRemotingViewFrame", protAdmin::AS_Remoting_View.Name,
     {{protAdmin::Remoting::id, "Код"}, {protAdmin::Remoting::guid, "Идентификатор"},
      {protAdmin::Remoting::shortname, "Обозначение"}, {protAdmin::Remoting::name, "Название"},
      {protAdmin::Remoting::active, "Активно"}, {protAdmin::Remoting::allowincoming, "Входящие"},
      {protAdmin::Remoting::allowoutgoing, "Исходящие"}}},
    {"TgarRESTTargetViewFrame", protAdmin::AS_RESTTarget_View.Name,
     {{protAdmin::RESTTarget::id, "Код"}, {protAdmin::RESTTarget::guid, "Идентификатор"},
      {protAdmin::RESTTarget::name, "Название"}, {protAdmin::RESTTarget::url, "Адрес"},
      {protAdmin::RESTTarget::active, "Активна"}}},
    {"TgarLogObjectViewFrame", protAdmin::AS_LogObject_View.Name,
     {{protAdmin::LogObject::objectname, "Объект"}, {protAdmin::LogObject::enabled, "Запись включена"}}},
    {"TgarTransactionLogViewFrame", protAdmin::AS_TransactionLog_View.Name,
     {{protAdmin::TransactionLog::changetime, "Время (UTC)"}, {protAdmin::TransactionLog::username, "Пользователь"},
      {protAdmin::TransactionLog::operationname, "Операция"}, {protAdmin::TransactionLog::objectname, "Объект"},
      {protAdmin::TransactionLog::recordkey, "Запись"}, {protAdmin::TransactionLog::changes, "Изменения"}}},
};

// The change log's actions are for users with its rights; without the data module (no session)
// they are left to the frame.
bool ChangeLogActionGranted(int Event) {
  // Read at each call rather than kept, since the lists that ask can belong to frames that exist
  // before or after a data module.
  TgarClientAddonData* D = Instance();
  if (!D) return true;
  // Switching the log on or off needs asLogObject, reading it needs asLogView, and both are tested
  // with spView. The sub-menu itself (evLog) and saving to a file fall to the default and stay
  // allowed.
  switch (Event) {
    case evLogEnable:
    case evLogDisable:
      return D->asLogObject->IsGranted(spView);
    case evLogView:
    case evLogDeleted:
      return D->asLogView->IsGranted(spView);
    default:
      return true;
  }
}

// Can be null when there is no session data, so each caller tests the result before using it.
TgarDsnapSessionData* Session() { return GetDsnapSessionData(); }

// The object whose read privilege offers a view: the change log's views by the rights of the log
// itself (their own objects grant reading by default), the others by their own.
const char* OfferingObject(const TExecutive& E) {
  // The name is wrapped in a string_view so that the text is compared; == on two const char
  // pointers would compare addresses.
  if (std::string_view(E.Name) == "aeLogObject") return protSecurity::asLogObject.GUID;
  if (std::string_view(E.Name) == "aeTransactionLog") return protSecurity::asLogView.GUID;
  return E.ObjectID;
}

// The administration is offered to the users the server lets read it: the server answers every
// other user's call there with a refusal, and its lists are not theirs to look at (an agency saw
// every account of the operator). Without a session nothing is decided here.
bool AdministrationViewHidden(const TExecutive& E) {
  // The order of the tests matters: the server's rights are asked only of a session that exists
  // and is connected. Otherwise the result is false and the view is not hidden. With a connection,
  // aeUser is judged by its own object and aeTransactionLog by asLogView.
  TgarDsnapSessionData* S = Session();
  return S && S->IsConnected() && !S->ServerGrants(StringToGUID(OfferingObject(E)), spView);
}

}  // namespace

// ---- the change log's actions ---------------------------------------------------------------------

void AddChangeLogActions(TpulActionList* List, bool WithSaveToFile) {
  // The four log actions below give "aLog" as their category, which is this action's name.
  // Renaming it means changing those categories and the lookup in CreateActions as well.
  NewAction(List, "aLog", "Журнал изменений", "Журнал изменений документа|Работа с журналом изменений документа", -1,
            evLog);
  // Present only on request: the data module's common list asks for it, the provider views do not.
  if (WithSaveToFile) NewAction(List, "aSaveDataToFile", "Сохранить данные в файле...", "", 15, evAddonSaveDataToFile);
  NewAction(List, "aLogEnable", "Включить запись изменений", "", 16, evLogEnable, "aLog");
  NewAction(List, "aLogView", "История изменений документа...", "", 17, evLogView, "aLog");
  NewAction(List, "aLogDeleted", "Удаленные документы...", "", 19, evLogDeleted, "aLog");
  NewAction(List, "aLogDisable", "Отключить запись изменений", "", 18, evLogDisable, "aLog");
  // The rule can only take away. An action that is granted, or is not a TpulCustomAction, is left
  // as it was with Handled untouched, so others may still decide about it; a refused one is
  // disabled and reported as handled. The lambda captures nothing, so the list may outlive the
  // data module.
  List->OnUpdate = [](QAction* A, bool& Handled) {
    auto* Action = dynamic_cast<TpulCustomAction*>(A);
    if (!Action || ChangeLogActionGranted(Action->Event())) return;
    Action->setEnabled(false);
    Handled = true;
  };
}

// activeWindow() is null when no window of the program has the focus. The cast passes that null
// on, and also gives null for a window of another kind, so callers have one case to test.
TgarCustomExecutiveFrame* ActiveClassicDesktopFrame() {
  auto* D = dynamic_cast<TgarDesktopForm*>(QApplication::activeWindow());
  return D ? D->CurrentFrame() : nullptr;
}

// ---- TgarClientAddonData --------------------------------------------------------------------------

TgarClientAddonData* ClientAddonData() { return Instance(); }

// The order of the steps is needed: the action lists must exist before they are offered, and the
// security objects before the visibility of actions is taken from them.
TgarClientAddonData::TgarClientAddonData(TComponent* Owner) : TComponent(Owner), FActions(std::make_unique<QObject>()) {
  SetName("garClientAddonData");
  FActions->setObjectName("garClientAddonData");
  CreateActions();
  CreateModule();
  // Published only after both Create steps. The members are plain pointers without initial values,
  // so a rule that found the module earlier would read asLogObject or asLogView before they were
  // set.
  Instance() = this;
  // Without an application framework the tree is still built and its security objects can be
  // asked, but it stays unattached.
  if (TgarCustomApplicationFramework* F = GetApplicationFramework()) amClient->AttachToTree(F, nullptr);
  OfferActionLists(true);
  // Visibility is decided once, here; rights that change later show only in the next data module.
  // Whether aMergeRows is enabled is a separate question, answered at each update by
  // aMergeRowsUpdate.
  aChangePassword->setVisible(asChangePassword->IsGranted(spView));
  aMergeRows->setVisible(asMergeRows->IsGranted(spView));
  // The number is the largest signed 32-bit value, which in practice lifts the limit. Without the
  // right, the limit of the client data is left as it is.
  if (asUnlimintedRowCount->IsGranted(spView))
    if (TgarClientData* C = GetClientData()) C->SetRowCountMax(2147483647);
}

// Takes things down in the reverse of their use: first the application forgets the lists, then the
// rules lose sight of the module, and last the actions are freed. Freed sooner, the lists would
// still be reachable through the providers.
TgarClientAddonData::~TgarClientAddonData() {
  OfferActionLists(false);
  // The comparison keeps a module that has meanwhile taken this place from being cleared by the
  // end of an older one.
  if (Instance() == this) Instance() = nullptr;
  // The items go with the component; the actions with their owner.
  FActions.reset();
}

// Makes the lists under one QObject, so resetting FActions frees them with their actions. Handlers
// are bound here; the change-log actions get none, as the focused frame executes them by event.
void TgarClientAddonData::CreateActions() {
  QObject* O = FActions.get();
  alClientDesktopService = NewList(O, "alClientDesktopService");
  aConnectConfig = NewAction(alClientDesktopService, "aConnectConfig", "Параметры соединения...",
                             "Параметры соединения|Настройка параметров соединения с сервером приложений", 2);
  aChangePassword = NewAction(alClientDesktopService, "aChangePassword", "Изменить пароль...",
                              "Изменить пароль|Измение пароля для текущего пользователя", 9);
  aMergeRows = NewAction(alClientDesktopService, "aMergeRows", "Слияние записей справочника...",
                         "Слияние записей справочника|Слияние выделенных записей справочника в текущую запись", 11);
  // The handlers capture this without owning it. That holds because the destructor frees the
  // actions while the object still exists.
  aConnectConfig->OnExecute = [this](QObject*) { aConnectConfigExecute(); };
  aChangePassword->OnExecute = [this](QObject*) { aChangePasswordExecute(); };
  aMergeRows->OnUpdate = [this](QObject*) { aMergeRowsUpdate(aMergeRows); };
  aMergeRows->OnExecute = [this](QObject*) { aMergeRowsExecute(); };

  alClientCommonService = NewList(O, "alClientCommonService");
  AddChangeLogActions(alClientCommonService, true);
  // AddChangeLogActions returns nothing, so the members are filled by object name. A name that
  // does not match yields null without a message.
  auto Find = [this](const char* Name) { return alClientCommonService->findChild<TpulAction*>(Name); };
  aLog = Find("aLog");
  aSaveDataToFile = Find("aSaveDataToFile");
  aLogEnable = Find("aLogEnable");
  aLogView = Find("aLogView");
  aLogDeleted = Find("aLogDeleted");
  aLogDisable = Find("aLogDisable");

  alClientDocumentService = NewList(O, "alClientDocumentService");
}

// Builds from the top down: module, rights, folders, views, documents, and last the rights of the
// change log, which hang under two of the views. Each step uses items made by an earlier one.
void TgarClientAddonData::CreateModule() {
  amClient = Item<TgarWinApplicationModule>(this, "amClient", "Администрирование", "",
                                            nullptr);
  // The module is only a container in the tree; the rights to be granted are separate items below
  // it.
  amClient->SetIsSecurityObject(false);
  // Addresses of the members, in the order of ModuleSecurity, so the loop can store each new
  // object in its own member.
  TgarApplicationSecurityObject** Targets[] = {&asChangePassword, &asAutoLogin, &aViewInaccessable, &asRestrictAccess,
                                               &asPrintPreviewCanEdit, &asChangeReportTemplate, &asMergeRows,
                                               &asUnlimintedRowCount};
  for (size_t i = 0; i < std::size(ModuleSecurity); ++i) {
    const TSecurity& S = ModuleSecurity[i];
    auto* O = Item<TgarApplicationSecurityObject>(this, S.Name, S.Caption, S.ObjectID, amClient);
    // A row with -1 skips the call and keeps the class default, as for asAutoLogin; a row with 0
    // takes all default privileges away, as for asRestrictAccess.
    if (S.Default >= 0) O->SetDefaultPrivileges(static_cast<TgarSecurityPrivileges>(S.Default));
    *Targets[i] = O;
  }
  // Both folders must exist before the loop over the views, which takes them as parents.
  afTransactionLog = Item<TgarApplicationFolder>(this, "afTransactionLog", "Журнал изменений",
                                                 "{2903AB17-ADEF-41D1-9F6B-F7BA907C9520}", amClient);
  // The administration views sit in a folder of their own: the navigation bar lists a folder's
  // views, so they are on both desktops.
  afAdministration = Item<TgarApplicationFolder>(this, "afAdministration", "Администрирование",
                                                 "{6E3F1A52-9C4B-4D27-B8E1-0A7F3C5D2B90}", amClient);
  for (const TExecutive& E : Executives) {
    // The casts bring the three branches to one type; the conditional operator finds no common
    // type for pointers to different derived classes by itself.
    TgarApplicationItem* Parent = E.Place == 'F'   ? static_cast<TgarApplicationItem*>(afTransactionLog)
                                  : E.Place == 'H' ? static_cast<TgarApplicationItem*>(amClient)
                                                   : static_cast<TgarApplicationItem*>(afAdministration);
    auto* X = Item<TgarApplicationExecutive>(this, E.Name, E.Caption, E.ObjectID, Parent);
    X->SetExecutiveFrame(E.Frame);
    X->SetDescription(E.Description);
    X->SetHidden(E.Place == 'H');
  }
  // Runs after all views are made, because Executive() searches the components made so far. For a
  // name it does not find, Item gets a null parent and the document stays outside the tree.
  for (const TDocument& D : Documents) {
    auto* Doc = Item<TgarApplicationDocument>(this, D.Name, D.Caption, "", Executive(D.Executive));
    Doc->SetEditFrame(D.Frame);
    if (D.Default >= 0) Doc->SetDefaultPrivileges(static_cast<TgarSecurityPrivileges>(D.Default));
    if (D.InPlace) Doc->SetDisplayMode(dmInplace);
    // The sub-document hangs under its document, not under the view: asdUserRole belongs to
    // adUser, which belongs to aeUser.
    if (D.SubName) {
      auto* Sub = Item<TgarApplicationSubDocument>(this, D.SubName, D.SubCaption, "", Doc);
      Sub->SetEditFrame(D.SubFrame);
      if (D.SubInPlace) Sub->SetDisplayMode(dmInplace);
    }
  }
  // Looked up by name because the loop above keeps no pointers to the views it makes.
  auto* LogObject = Executive("aeLogObject");
  auto* TransactionLog = Executive("aeTransactionLog");
  asLogObject = Item<TgarApplicationSecurityObject>(this, "asLogObject", "Изменение списка журналируемых объектов",
                                                    protSecurity::asLogObject.GUID, LogObject);
  asLogView = Item<TgarApplicationSecurityObject>(this, "asLogView", "Просмотр журнала изменений",
                                                  protSecurity::asLogView.GUID, TransactionLog);
  asLogClear = Item<TgarApplicationSecurityObject>(this, "asLogClear", "Очистка журнала изменений",
                                                   "{0B82D617-3A04-4A32-B17E-109B71FC763E}", TransactionLog);
  // The three log rights start with no default privileges. The views they hang under keep their
  // class defaults, which is why OfferingObject tests these rights and not the views.
  for (TgarApplicationSecurityObject* O : {asLogObject, asLogView, asLogClear}) O->SetDefaultPrivileges(0);
}

// Gives null both for an unknown name and for a component of another kind: "adUser" exists but is
// a document, so it is no match.
TgarApplicationExecutive* TgarClientAddonData::Executive(const std::string& Name) const {
  return dynamic_cast<TgarApplicationExecutive*>(FindComponent(Name));
}

// Called with true at the end of construction and with false at the start of destruction, over the
// same table, so what was offered is also withdrawn. Without an application object there is
// nothing to do.
void TgarClientAddonData::OfferActionLists(bool Add) {
  TgarCustomClientApplication* App = GetClientApplication();
  if (!App) return;
  // The common list appears under both kinds, so the change-log actions are offered beside the
  // desktop list (0) as well as beside the document list (1).
  const std::pair<int, TpulActionList*> Offers[] = {{0, alClientDesktopService},
                                                    {0, alClientCommonService},
                                                    {1, alClientDocumentService},
                                                    {1, alClientCommonService}};
  for (const auto& [Kind, List] : Offers) {
    // The pointer is copied into the lambda by an init-capture, since it must outlast the loop and
    // a structured binding cannot be captured by name in C++17. It travels as void*, so the
    // receiver has to cast back to TpulActionList* exactly.
    auto Provider = [List = List]() -> void* { return List; };
    if (Add)
      App->AddActionListProvider(Kind, Provider);
    else
      App->RemoveActionListProvider(Kind, Provider);
  }
}

void TgarClientAddonData::aConnectConfigExecute() {
  TgarDsnapSessionData* S = Session();
  // The message appears only when the settings dialog reports a change; cancelling it stays
  // silent. The running connection is not touched here.
  if (S && S->EditConnectionSettings()) ShowInformation("Изменения вступят в силу при следующем старте программы");
}

void TgarClientAddonData::aChangePasswordExecute() {
  // Without a session the command does nothing.
  if (TgarDsnapSessionData* S = Session()) S->ChangePassword();
}

// Enabled only while a classic desktop is the active window and its current view says it can
// merge.
void TgarClientAddonData::aMergeRowsUpdate(TpulCustomAction* Action) {
  TgarCustomExecutiveFrame* F = ActiveClassicDesktopFrame();
  Action->setEnabled(F && F->CanMergeRows());
}

void TgarClientAddonData::aMergeRowsExecute() {
  TgarCustomExecutiveFrame* F = ActiveClassicDesktopFrame();
  // Asked again at execution, since the window or the selection may have changed after the last
  // update of the action.
  if (F && F->CanMergeRows()) F->MergeRows();
}

// ---- start-up -------------------------------------------------------------------------------------

void InitializeClientAddonData() {
  // Registers the class only; the object is made later, when a session opens.
  RegisterPermanentComponentClass(PermanentComponentClassOf<TgarClientAddonData>());
  // Makes each list frame creatable by the class name that its row in Executives gives.
  for (const TProviderView& V : ProviderViews) RegisterProviderView(V.Frame, V.Provider, V.Captions);
  // The rule is stored and evaluated later, so it sees the session of that moment and not the
  // state at start-up. Capturing E by reference is sound only because the rows have static
  // lifetime.
  for (const TExecutive& E : Executives)
    if (E.Place != 'H') SetDesktopViewHiddenRule(E.Name, [&E] { return AdministrationViewHidden(E); });
}

void FinalizeClientAddonData() {
  // Undoes start-up in reverse order: rules, then list frames, then the class. The condition must
  // match the one used for setting the rules, or some would stay behind.
  for (const TExecutive& E : Executives)
    if (E.Place != 'H') SetDesktopViewHiddenRule(E.Name, nullptr);
  for (const TProviderView& V : ProviderViews) UnregisterClassFactory(V.Frame);
  UnregisterPermanentComponentClass(PermanentComponentClassOf<TgarClientAddonData>());
}

#include "connection/rotInterchangeErrors.h"
#include "runtime/pulStrUtils.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace {

struct TEntry {
  std::string Message;
  const void* Module;
};

struct TRegistry {
  std::shared_mutex Lock;
  std::map<std::string, TEntry> Items; // key: identifier in lower case
};

TRegistry& Registry() {
  static TRegistry r;
  return r;
}

bool IsEndPunct(char c) { return c == '!' || c == '-' || c == '.' || c == ':' || c == ';' || c == '?'; }

// Right-trims blanks and control characters, ends the text with "." unless it is empty or already
// ends with a punctuation mark.
std::string EndSentence(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  if (!s.empty() && !IsEndPunct(s.back())) s.push_back('.');
  return s;
}

bool Lookup(const std::string& Id, std::string& Message) {
  auto& r = Registry();
  std::shared_lock guard(r.Lock);
  auto it = r.Items.find(AsciiLowerCase(Id));
  if (it == r.Items.end()) return false;
  Message = it->second.Message;
  return true;
}

} // namespace

void RegisterInterchangeErrors(const TrotInterchangeError* Table, int HighIndex, const void* Module) {
  auto& r = Registry();
  std::unique_lock guard(r.Lock);
  for (int i = 0; i <= HighIndex; ++i) {
    auto [it, added] = r.Items.emplace(AsciiLowerCase(Table[i].Id), TEntry{Table[i].Message, Module});
    if (!added) throw Exception(Format1("Дублируется идентификатор %s кросс-серверной ошибки", Table[i].Id));
  }
}

void UnregisterInterchangeErrors(const void* Module) {
  auto& r = Registry();
  std::unique_lock guard(r.Lock);
  for (auto it = r.Items.begin(); it != r.Items.end();)
    it = it->second.Module == Module ? r.Items.erase(it) : std::next(it);
}

std::string GetInterchangeErrorText(const std::string& Id) {
  std::string m;
  if (!Lookup(Id, m)) throw Exception(Format1("Идентификатор %s кросс-серверной ошибки не зарегистрирован", Id));
  return m;
}

bool IsInterchangeErrorRegistered(const std::string& Id) {
  std::string m;
  return Lookup(Id, m);
}

void RaiseInterchangeError(const std::string& Id) {
  if (!IsInterchangeErrorRegistered(Id))
    throw Exception(Format1("Идентификатор %s кросс-серверной ошибки не зарегистрирован", Id));
  throw Exception(Id);
}

bool ReplaceInterchangeErrorIds(std::string& Text) {
  bool replaced = false;
  size_t pos = 0;
  while (pos < Text.size()) {
    // Skip line breaks: empty lines do not count.
    while (pos < Text.size() && (Text[pos] == '\r' || Text[pos] == '\n')) ++pos;
    if (pos >= Text.size()) break;
    size_t end = pos;
    while (end < Text.size() && Text[end] != '\0' && Text[end] != '\r' && Text[end] != '\n') ++end;
    std::string candidate = Text.substr(pos, end - pos);
    while (!candidate.empty() &&
           (static_cast<unsigned char>(candidate.back()) <= ' ' || IsEndPunct(candidate.back())))
      candidate.pop_back();
    std::string message;
    if (!candidate.empty() && Lookup(candidate, message)) {
      std::string line = EndSentence(message);
      Text.replace(pos, end - pos, line);
      end = pos + line.size();
      replaced = true;
    }
    // A NUL ends the line's candidate but not the text: go on after the next line break.
    while (end < Text.size() && Text[end] != '\r' && Text[end] != '\n') ++end;
    pos = end;
  }
  return replaced;
}

bool ReplaceExceptionInterchangeErrorIds(std::exception& E) {
  auto* e = dynamic_cast<Exception*>(&E);
  if (!e) return false;
  std::string text = e->Message();
  bool replaced = ReplaceInterchangeErrorIds(text);
  e->SetMessage(text);
  return replaced;
}

const TrotInterchangeError rotServerInterchangeErrors[] = {
    {"as_ServerNotLoaded", "Сервер приложений не загружен"},
    {"as_ServerNotStarted", "Сервер приложений не запущен"},
    {"as_ServerStartFailed", "Не удалось запустить сервер приложений"},
    {"as_ServerStopping", "Сервер приложений в текущий момент останавливает свою работу"},
    {"as_ServerUnregistered", "Сервер приложений не зарегистрирован"},
    {"as_DenyDeleteSystemUser", "Удаление системного пользователя запрещено"},
    {"as_DenyDeleteSystemRole", "Удаление системной роли запрещено"},
    {"as_DenyDeleteCommonProfile", "Удаление общего профиля запрещено"},
    {"as_DenyInsertDeleteActivity", "Добавление и удаление видов деятельности запрещено"},
    {"as_JobTerminated", "Выполнение задания было прервано"},
    {"as_SingleDefaultProfile", "Профиль по умолчанию может быть только один"},
    {"as_NotEnoughResource", "Недостаточно ресурсов сервера приложений для выполнения операции"},
    {"as_PromotingLocksNotFound", "Повышаемые блокировки не найдены"},
    {"as_DenyModifyDBID", "Изменение идентификатора базы данных запрещено"},
    {"as_MistimingLocalObjects", "Локальные объекты клиента не соответствуют объектам сервера приложений"},
    {"as_DBIDNotDefined", "Идентификатор базы данных не определен"},
    {"as_DBIDDuplicate", "Идентификатор базы данных дублируется"},
    {"as_SessionNotFound", "Не был выполнен вход на сервер приложений или сеанс клиента был завершен аварийно"},
    {"as_InvalidSessionID", "Неверный идентификатор сеанса клиента"},
    {"as_ClientContextNotFound", "Контекст клиента не найден"},
    {"as_DatabaseListEmpty", "Список баз данных сервера приложений пуст"},
    {"as_DatabaseNotFound", "Требуемая база данных больше не обслуживается сервером приложений"},
    {"as_DefaultDatabaseNotFound", "База данных по умолчанию не найдена"},
    {"as_RegisteredDatabasesFail", "Ошибка при чтении списка зарегистрированных баз данных"},
    {"as_DatabaseActivateFailed", "Не удалось активировать базу данных"},
    {"as_LanguagesIsEmpty", "Список языков пуст"},
    {"as_LanguageNotFound", "Язык не найден"},
    {"as_CantChangeDataType", "Изменение типа данных невозможно"},
    {"as_DuplicateUserAlias", "Пользователь с таким именем входа уже существует"},
    {"as_DuplicateFieldSysname", "Поле с таким системным именем уже существует"},
    {"as_UserRoleFKError", "Роль назначена пользователям и не может быть удалена"},
    {"as_DuplicateRestrictAccess", "Ограничение доступа на этот период уже существует"},
    {"as_UpgradeMandatory", "Сервер приложений настроен на работу только с клиентами поддерживающими функцию автоматического обновления"},
    {"as_RemoteAddressAccessDenied", "Доступ к серверу с данного удаленного адреса запрещен"},
    {"as_ServerDatabaseTimeDiff", "Часы компьютера, на котором запущен сервер приложений, рассинхронизированы с часами сервера базы данных"},
    {"as_ServerIsLongtimeRunning", "Сервер приложений работает без перезапуска слишком долго"},
    {"as_SessionAddLocked", "С сервером приложений временно запрещено устанавливать новые соединения"},
    {"as_WebServiceServerTimeDiff", "Часы веб-сервиса рассинхронизированы с часами сервера приложений"},
    {"as_ServerRestrictedAccess", "Доступ к серверу приложений ограничен администратором системы"},
    {"as_RemotingIsNotActive", "Удаленное взаимодействие не активно"},
    {"as_RemotingIncomingAccessDenied", "Входящее удаленное взаимодействие запрещено"},
    {"as_RemotingOutgoingAccessDenied", "Исходящее удаленное взаимодействие запрещено"},
    {"as_AccessDenied", "Доступ запрещен"},
    {"as_InsufficientOfPrivileges", "Недостаточно привилегий"},
    {"as_TransactionDeadlocked", "Последняя операция изменения данных была отмененна из-за взаимной блокировки на сервере базы данных. Повторите операцию"},
    {"as_RemotingFKError", "Запись используется в удаленном взаимодействии и не может быть удалена"},
    {"as_UnknownNoticeEngineKind", "Неизвестный вид механизма уведомлений"},
    {"as_InvalidReceiverAddress", "Неверный адрес получателя"},
    {"as_ApplyingAborted", "Сохранение изменений прервано"},
    {"as_AsyncQueryHandleNotFound", "Асинхронный запрос не найден"},
    {"as_AsyncQueryPartNumberOutOfRange", "Номер части асинхронного запроса вне допустимого диапазона"},
    {"as_AsyncQueryAlreadyInUse", "Асинхронный запрос уже используется"},
    {"as_RESTProcedureNotFound", "Процедура REST не найдена"},
    {"as_InvalidRESTProcedure", "Неверная процедура REST"},
    {"as_UnknownLoginResult", "Неизвестный результат входа на сервер приложений"},
    {"as_CIDChangeAttempt", "Попытка изменить идентификатор клиента"},
    {"as_InvalidConnection", "Неверное соединение с сервером приложений"},
    {"as_NumberWordsNotFound", "Правила записи чисел прописью не найдены"},
    {"as_ExchangeOutQueueOverload", "Очередь исходящих сообщений обмена переполнена"},
    {"as_ResourceIsBlocked", "Ресурс блокирован"},
    {"as_InExternalTransaction", "Операция не может выполняться во внешней транзакции"},
    {"as_InvalidParams", "Неверные параметры"},
    {"as_Forbidden", "Операция запрещена"},
    {"as_TooManyUserSessions", "Превышено максимальное число сеансов для пользователя"},
    {"as_Deprecated", "Операция больше не поддерживается"},
    {"as_AuthorizationRequired", "Для доступа к сервису требуется авторизация"},
    {"as_AuxLogNotEnabled", "Вспомогательный журнал не включен"},
    {"as_AuxCacheNotEnabled", "Вспомогательный кэш не включен"},
    {"as_AuxLogConnectionNotConfigured", "Соединение вспомогательного журнала не настроено"},
    {"as_AuxCacheConnectionNotConfigured", "Соединение вспомогательного кэша не настроено"},
};
const int rotServerInterchangeErrorsHigh = static_cast<int>(std::size(rotServerInterchangeErrors)) - 1;

void RegisterServerInterchangeErrors() {
  RegisterInterchangeErrors(rotServerInterchangeErrors, rotServerInterchangeErrorsHigh, rotServerInterchangeErrors);
}

void UnregisterServerInterchangeErrors() { UnregisterInterchangeErrors(rotServerInterchangeErrors); }

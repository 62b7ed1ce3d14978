// The security objects of the contract: the objects the client declares in its application tree
// (the framework's administration module, the desktop's reference lists, the tourism and tour-
// operator modules) under the GUIDs by which the server stores and answers privileges. One list
// for both sides: the client declares its items with these GUIDs, the server's roles grant and its
// rights declarations name these objects.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct TprotSecurityObject {
  const char* Name;     // the client's component name ("aeRole", "asoPriceView")
  const char* GUID;     // braced, upper-case
  const char* Caption;  // the client's caption
};

// Privileges (the framework's bits).
enum : uint32_t {
  protRightView = 1,
  protRightEdit = 2,
  protRightAdd = 4,
  protRightDelete = 8,
  protRightPrint = 16,
  // Granted by no role: administrators (all privileges) only.
  protRightAdministrator = 0x80000000u,
};

namespace protSecurity {

// The framework's administration module.
inline constexpr TprotSecurityObject aeUser{"aeUser", "{AB3BD7B1-52CC-461C-8A91-5243AC5AED5A}", "Пользователи"};
inline constexpr TprotSecurityObject aeRole{"aeRole", "{4D8508D5-7A51-46B3-8601-07C717BB9C3D}", "Роли"};
inline constexpr TprotSecurityObject aeTimezone{"aeTimezone", "{4E54B19C-C3DA-4184-B98B-7041B7527E3C}", "Часовые пояса"};
inline constexpr TprotSecurityObject aeJob{"aeJob", "{40DBEB42-E45D-48D2-8819-24D853E3C181}", "Задания"};
inline constexpr TprotSecurityObject aeLanguage{"aeLanguage", "{C506E99E-AFE7-42D0-9406-FADA10817867}", "Языки"};
inline constexpr TprotSecurityObject aeRemoting{"aeRemoting", "{5DE09FD9-FCFC-4671-B960-DF8B8FFE2861}",
                                                "Удаленное взаимодействие"};
inline constexpr TprotSecurityObject aeRESTTarget{"aeRESTTarget", "{74998817-5355-4DCD-A7E6-285742FB7C1A}",
                                                  "Целевые подсистемы REST"};
inline constexpr TprotSecurityObject asLogObject{"asLogObject", "{843DF32B-58EC-4149-AA77-FBF21A67284D}",
                                                 "Изменение списка журналируемых объектов"};
inline constexpr TprotSecurityObject asLogView{"asLogView", "{3116E562-350F-48E9-B3A1-5F4D390327C0}", "Просмотр журнала изменений"};
inline constexpr TprotSecurityObject asChangeReportTemplate{"asChangeReportTemplate", "{0FC161B4-8281-4EE1-BC18-197E2AEBEC39}",
                                                            "Изменение шаблонов отчетов"};
inline constexpr TprotSecurityObject asChangePassword{"asChangePassword", "{D8436888-2734-4584-B783-AD1B8FB6F1BB}",
                                                      "Пользователь может изменять пароль"};

// The desktop's first reference lists.
inline constexpr TprotSecurityObject aeHotels{"aeHotels", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E301}", "Отели"};
inline constexpr TprotSecurityObject aeRoles{"aeRoles", "{5B1E0C2A-7D3F-4E81-9A6C-21F0D4B7E304}", "Роли доступа"};

// The tour operator's order books: the book and its private customer.
inline constexpr TprotSecurityObject adOrderBook{"adOrderBook", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E63}", "Заявка"};
inline constexpr TprotSecurityObject asdOrderBookPerson{"asdOrderBookPerson", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E64}",
                                                        "Частный клиент"};

// The tourism reference book's persons (the document of the persons' list).
inline constexpr TprotSecurityObject adPerson{"adPerson", "{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E65}", "Физическое лицо"};

// The tourism reference book's cards: partners, juridical persons, banks.
inline constexpr TprotSecurityObject adPartner{"adPartner", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F01}", "Партнер"};
inline constexpr TprotSecurityObject adJuridicalPerson{"adJuridicalPerson", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F02}",
                                                       "Юридическое лицо"};
inline constexpr TprotSecurityObject adBank{"adBank", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F03}", "Банк"};

// An agency's own user accounts (the agency edition's "Настройка пользователей").
inline constexpr TprotSecurityObject adTuneUser{"adTuneUser", "{8F44484C-3B4B-46D3-8E76-DA1D6F09FDBD}", "Пользователь"};

// The tourism reference-book module's security objects, in the module's order.
std::span<const TprotSecurityObject> TourismReferenceBookObjects();
// The order book's own security objects (guarded actions of the editor and the order model), in
// the module's order; the client declares them below the order book document.
std::span<const TprotSecurityObject> OrderBookObjects();

// Every object the server grants privileges on.
std::span<const TprotSecurityObject* const> SecurityObjects();
// The object of that name (compared without regard to case), nullptr when there is none.
const TprotSecurityObject* FindSecurityObject(std::string_view Name);

}  // namespace protSecurity

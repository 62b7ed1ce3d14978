// Who reaches which order book on the stand-in, beside the roles' privileges: an agency user only
// its own agency's books, a private person with a personal card only its card's; an employee the books he is responsible for and those of the employees
// his access rules open (document type 301: reading by any rule, changing by a rule that allows
// modification, a rule for the type before the employee's rule for all types). Administrators
// reach every book; a book without a responsible employee is no employee's own and no rule opens
// it, so it stays closed to every other employee.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TAppServerDatabase;
struct TAppServerSession;
struct TAppServerParam;

inline constexpr int32_t OrderBookDocumentType = 301;
inline constexpr int32_t HotelContractDocumentType = 101;

// Whether the session's employee may read (Read) or change the documents of DocumentType whose
// responsible employee is ResponsibleId; never for a session that is no employee's.
bool CanAccessEmployeeDocument(TAppServerDatabase& Db, const TAppServerSession& Session, const Variant& ResponsibleId,
                               int32_t DocumentType, bool Read);

// Raises as_AccessDenied unless the session may read (Read) or change the stored book BookId:
// its agency's for an agency user, its responsible's rules for an employee. An unknown book passes
// (the provider answers no row).
void CheckOrderBookAccess(TAppServerDatabase& Db, const TAppServerSession& Session, const Variant& BookId, bool Read);

// The condition (over the book alias "b") that keeps an agency user's list to its own agency's
// books (a card holder's to its card's), its values appended to Params; empty for every other session.
std::string OrderBookListCondition(const TAppServerSession& Session, std::vector<TAppServerParam>& Params);

// The condition (over a column that holds a person's Id) that keeps a session to the persons it
// reaches, its values appended to Params; empty for administrators and the operator's employees
// (their privileges say the rest). An agency reads the persons its own books name (the book's
// customer, an invoice's payer) and those it added itself; a card holder the person of his card,
// the card's customers, the persons his card's books name and those he added; any other session none.
std::string PersonScopeCondition(const TAppServerSession& Session, const std::string& PersonColumn, std::vector<TAppServerParam>& Params);

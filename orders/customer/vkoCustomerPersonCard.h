// The private customer's person as its card saved it, taken over by the order book: the book's
// person record with its contact row, and the tourist row that stands for the customer.
#pragma once

#include <functional>
#include <string>

class TDataSet;
class TpulCustomDataFrame;

// The card's person into the only row of the book's person frame (a new row when it has none):
// the fields both have, nested datasets and the row's link to the book apart; Extra runs on the
// row before it is applied. The card's contact row likewise into Contacts when given. Raises
// "Невозможно изменить заявку" when a frame refuses.
void StoreCardPersonInBook(TDataSet& Card, TpulCustomDataFrame& Persons, TpulCustomDataFrame* Contacts,
                           const std::function<void(TDataSet& Person)>& Extra = {});

// The customer's tourist row (IsCustomer; a new one only with Create) takes the card's name,
// passport, birth date, phone and e-mail through the tourist frame. False when there is no such
// row or the frame refused.
bool SetCustomerTouristFromCard(TpulCustomDataFrame& Tourists, TDataSet& Card, const std::string& FullName, bool Create);

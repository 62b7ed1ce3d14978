// The electronic tour voucher of an order book: the field and nested dataset names of the book's
// `vko_EVoucher` rows (the contract with the end customer, the register's number and codes) and
// of its end customer, one of four kinds; the tourists' own voucher fields and the book's mark.
#pragma once

namespace protEVoucher::Field {

inline constexpr char vko_EVoucherPerson[] = "vko_EVoucherPerson";
inline constexpr char vko_EVoucherJuridicalPerson[] = "vko_EVoucherJuridicalPerson";
inline constexpr char vko_EVoucherIndividualPerson[] = "vko_EVoucherIndividualPerson";
inline constexpr char vko_EVoucherTouristCustomer[] = "vko_EVoucherTouristCustomer";

// The book's row: marked by hand as a book that issues a voucher.
inline constexpr char IsEVoucher[] = "IsEVoucher";

inline constexpr char EVoucherId[] = "EVoucherId";
inline constexpr char DocNumber[] = "DocNumber";
inline constexpr char DocDate[] = "DocDate";
inline constexpr char Price[] = "Price";
inline constexpr char CurrencyId[] = "CurrencyId";
inline constexpr char PriceValue[] = "PriceValue";
inline constexpr char EVoucherNumber[] = "EVoucherNumber";
inline constexpr char EVoucherDate[] = "EVoucherDate";
inline constexpr char EVoucherQR[] = "EVoucherQR";
inline constexpr char EVoucherCode[] = "EVoucherCode";
inline constexpr char Type[] = "Type";
inline constexpr char Status[] = "Status";
inline constexpr char IsPublished[] = "IsPublished";
inline constexpr char PublishedDateTime[] = "PublishedDateTime";
inline constexpr char UpdateDateTime[] = "UpdateDateTime";
inline constexpr char EVoucherRemotingId[] = "EVoucherRemotingId";

inline constexpr char LastName[] = "LastName";
inline constexpr char FirstName[] = "FirstName";
inline constexpr char MiddleName[] = "MiddleName";
inline constexpr char Name[] = "Name";
inline constexpr char Phone[] = "Phone";
inline constexpr char EMail[] = "EMail";
inline constexpr char CitizenshipId[] = "CitizenshipId";
inline constexpr char RegistrationAddress[] = "RegistrationAddress";
inline constexpr char DocumentType[] = "DocumentType";
inline constexpr char DocumentNumber[] = "DocumentNumber";
inline constexpr char TIN[] = "TIN";
inline constexpr char TouristId[] = "TouristId";

inline constexpr char LastName_multilanguage[] = "LastName_multilanguage";
inline constexpr char FirstName_multilanguage[] = "FirstName_multilanguage";

}  // namespace protEVoucher::Field

// The captions of the customer and contract panels of the order item boxes and reservation
// dialogs: texts on several lines built from multi-language values and the tourism lookups.
// A language code of "" is the current language; line breaks are CR LF unless said otherwise.
#pragma once

#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;

// The two texts on two lines; either alone when the other is empty.
std::string JoinMultiLanguageTexts(const Variant& First, const Variant& Second, const std::string& Language);
// A group block's name above its description (GBName_multilanguage, GBDescription_multilanguage of
// the current row).
std::string FormatGroupBlockCaption(TDataSet& Blocks, const std::string& Language);
// The two names, then the contract line: "Договор №<number>", with " от <date>" when the date is
// given; lines that are empty are left out.
std::string FormatContractCaption(const Variant& FirstName, const Variant& SecondName, const Variant& DocNumber,
                                  const Variant& DocDate, const std::string& Language);
// The first value as text, the name, then the contract line.
std::string FormatContractCaptionEx(const Variant& First, const Variant& Name, const Variant& DocNumber,
                                    const Variant& DocDate, const std::string& Language);
// "Турагентство: " / "Корпоративный клиент: " and the partner's hint (name, town, type).
std::string FormatTouragencyCaption(const Variant& PartnerId, const std::string& Language);
std::string FormatCorporativeClientCaption(const Variant& PartnerId, const std::string& Language);
// "Субагентство: <subagency>(<tour agency>)", the subagency's town, "Тип: <partner type>"; empty
// without a subagency.
std::string FormatSubagencyCaption(const Variant& SubagencyId, const Variant& TouragencyId, const std::string& Language);
// The tourist's name and, after LF CR (in that order), his birth date; empty without a tourist or
// with the tourists' dataset closed.
std::string FormatTouristCaption(const Variant& TouristId, TDataSet* Tourists, const std::string& Language);
// A transport quota with its trip: "Квота <name>", a line break and the trip's short hint (the
// trip, departure and arrival); a blank name stands alone before the trip. Quotas is keyed by
// TranspQuotaId (else Id); empty without a quota, rows or key.
std::string FormatTranspQuotaCaption(TpulCustomClientDataSet& Quotas, const Variant& QuotaId, const std::string& Language);

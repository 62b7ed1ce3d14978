// The tour operator's lookups named by several fields of their record, from the list their editor
// is given: a wallet by its number, partner and town ("№ 15 (Южный ветер, Сочи)", the text and
// hint of erWalletLookup), a transport contract by its number and validity ("Договор № 12
// (01.01.2026 - 31.12.2026)", the hint of erTransportContractPatternLookup and its copy
// erTransportContractLookup, which show the number).
//
//   auto* P = dynamic_cast<TvkoRecordTextLookupProperties*>(VkcRepository().Item("erWalletLookup")->Properties());
//   P->SetListSource(Wallets);   // rows with Id, DocNumber, PartnerId, TownId
#pragma once

#include <string>

#include "tourism/ui/vkcLookupItems.h"

class TvkoRecordTextLookupProperties : public TvkcLookupComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkoRecordTextLookupProperties, TvkoRecordTextLookupComboBox,
                      "TourOperatorRecordTextLookup|Represents a lookup named by several fields of its record")
public:
  enum class TKind { Wallet, TransportContract };
  using TvkcLookupComboBoxProperties::TvkcLookupComboBoxProperties;
  void Assign(const TgarEditProperties& Source) override;
  // A wallet's record text is its text; a transport contract shows its number.
  bool FindKeyText(const Variant& Key, std::string& Text) const override;
  // The record's text in the data language; empty for no value or a list without it.
  std::string RecordText(const Variant& Key) const;
  TKind Kind() const { return FKind; }
  void SetKind(TKind V) { FKind = V; }

private:
  TKind FKind = TKind::Wallet;
};

GAR_REPOSITORY_ITEM(TvkoEditRepositoryRecordTextLookupItem, TvkoRecordTextLookupProperties)

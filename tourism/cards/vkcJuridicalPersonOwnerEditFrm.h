// The base of the cards that list juridical persons of their own (a partner): a juridical person
// deleted elsewhere leaves the card's list as soon as the list browses; the juridical person
// cards opened from the card stay bound to it until either closes.
#pragma once

#include <vector>

#include "framework/edit/garClientEdFrame.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"

class TgarChildClientDataFrame;

class TvkcJuridicalPersonOwnerEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  explicit TvkcJuridicalPersonOwnerEditFrame(QWidget* Owner = nullptr);
  ~TvkcJuridicalPersonOwnerEditFrame() override;

  // The detail frame of the rows that link the owner to its juridical persons ("JuridicalPersonId").
  virtual TgarChildClientDataFrame* GetJuridicalPersonLinkDataFrame() = 0;
  void NoteDeletedJuridicalPerson(const Variant& Key);
  void PurgeDeletedJuridicalPersons();
  const std::vector<int32_t>& PendingDeletions() const { return FDeleted; }

  // The juridical person cards opened from this card, bound to it with OwnerType and OnOwner.
  void AddJuridicalPersonFrame(TvkcJuridicalPersonEditFrame* Frame, int OwnerType, TvkcJuridicalPersonOwnerEvent OnOwner);
  const std::vector<TvkcJuridicalPersonEditFrame*>& JuridicalPersonFrames() const { return FFrames; }

private:
  std::vector<int32_t> FDeleted;
  std::vector<TvkcJuridicalPersonEditFrame*> FFrames;
};

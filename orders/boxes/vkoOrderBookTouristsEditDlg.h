// The tourists edit dialog of an order book: the book's tourists in the tourists list box, edited
// in the owner's own datasets (no copy); Cancel or closing returns the tourist and person datasets
// to where they stood when the dialog opened, OK keeps the changes for the book's save.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tourism/reference/vkcTouristProfile.h"

class TDataSet;
class TField;

class QGroupBox;
class QObject;
class Variant;
class TgarApplicationDocument;
class TgarCustomEdit;
class TgarCustomEditFrame;
class TvkcPersonEditFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class TpulCustomDataFrame;
class IvkoOrderBookTouristListEdit;
class TvkoOrderBookTouristsListBox;
class TvkoTouristProfilePages;

class TvkoOrderBookTouristsEditDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookTouristsEditDialog(QWidget* Parent = nullptr);
  ~TvkoOrderBookTouristsEditDialog() override;
  // The profile classes per tourist the dialog edits in place of those the book's orders need
  // (empty: the book's); with Clear a tourist shown without profile data starts anew (his name,
  // passport, birth date and contacts emptied); with Record a tourist added in the dialog takes the
  // classes of the list's first entry (he is one more traveller of the orders that need them).
  void SetProfileList(const TvkcTouristProfileListArray& Profiles, bool Clear, bool Record = false);
  // Binds the dialog to the owner's tourist and person data frames and keeps their save points.
  void Prepare(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, bool HideCustomerColumn);
  // OK: keeps the changes; Cancel: rolls both datasets back. Either closes the dialog.
  void Finish(bool Ok);
  void RefreshTouristCount();
  // The profile area: a page per tourist profile class the book's orders need. The focused
  // tourist's pages show with his profile text; what the user types there goes into his
  // ProfileData; "Проверить" and OK check every tourist's text against each of his classes and
  // show the first problem on its page.
  TvkoTouristProfilePages* ProfilePages() const { return FPages; }
  void ShowFocusedTourist();
  bool StoreActiveProfile();
  bool CheckAllTouristProfiles();
  // The private customer's person card, opened from the customer's row (typing into its name or
  // the name's popup leads here): read-only when the owner refuses the tourists' edit. What the
  // card saves lands in the book's person record and the customer's row; a deleted person takes
  // the row with it.
  void OpenCustomerPersonCard();
  // Whether the focused tourist is the customer.
  bool IsCustomerRowFocused() const;
  // The refusal for the focused tourist, who may not change (booked, ticketed or sent).
  void ShowTouristLockMessage();
  // Escape leaves as "Отмена" does: what was changed in the dialog goes back.
  void reject() override;

  TvkoOrderBookTouristsListBox* vkoOrderBookTouristsListBox = nullptr;
  QGroupBox* gbEditFrame = nullptr;
  QTabWidget* pcTouristProfileFrames = nullptr;
  QLabel* lBlankEditFrame = nullptr;
  QPushButton *btnCheck = nullptr, *bOK = nullptr, *bCancel = nullptr;
  // Hidden: the person card's key (the customer's person).
  TgarCustomEdit* ePersonId = nullptr;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void RollBack();
  void PersonFrameCreated(TgarCustomEditFrame* Frame);
  // The card saved its person (or closed with OK on it): the book's person and the customer's
  // row take it.
  void PersonSaved();
  void PersonDeleted(QObject* Sender, TgarApplicationDocument* Document, const Variant& Key);
  QPointer<TvkcPersonEditFrame> FCard;
  void ClearTouristData();
  TvkcTouristProfileListArray FProfiles;
  bool FClear = false, FRecord = false;
  // A tourist row being added: his classes are recorded once it has its key.
  bool FNewTourist = false;
  void RecordNewTourist(TDataSet* Tourists);
  std::function<void(TDataSet*)> FAfterInsert, FAfterPost, FAfterCancel;
  std::shared_ptr<IvkoOrderBookTouristListEdit> FOwner;
  TpulCustomDataFrame* FTourists = nullptr;
  TpulCustomDataFrame* FPerson = nullptr;
  int32_t FTouristSavePoint = 0, FPersonSavePoint = 0;
  bool FFinished = false;
  void BuildProfilePages();
  bool LocateTourist(int32_t Id);
  TvkoTouristProfilePages* FPages = nullptr;
  int32_t FShownTourist = 0;
  bool FProfileChanged = false;
  bool FSwitching = false;
  // The tourist fields' own change and delete handlers, kept while the dialog feeds the frames.
  void HookTouristFields();
  void UnhookTouristFields();
  std::vector<std::pair<TField*, std::function<void(TField*)>>> FFieldHooks;
  std::function<void(TDataSet*)> FBeforeDelete;
  TDataSet* FHookedTourists = nullptr;
};

// The tourist list owner of an order book open in the editor: its tourist and person data frames,
// and whether a tourist may be deleted (none held by an order).
class IInterface;
std::shared_ptr<IvkoOrderBookTouristListEdit> BookTouristListEdit(const std::shared_ptr<IInterface>& Book);

class TvkoSelectedTouristList;
// Runs the dialog on the owner with a profile list of its own (empty: the book's), positioned on the
// first selected tourist when a selection is given (Record: see SetProfileList); true when the user
// closed it with OK.
bool RunTouristsEditDialog(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, const TvkcTouristProfileListArray& Profiles,
                           bool HideCustomerColumn, bool Record, const TvkoSelectedTouristList* Selected, bool Clear,
                           QWidget* Parent = nullptr);
// Whether each tourist judged (the selected ones, or all without a selection) has profile data that
// passes every class of his entry in Profiles; the first who fails is FailedId.
bool CheckSelectedTouristProfiles(TDataSet& Tourists, const TvkcTouristProfileListArray& Profiles,
                                  const TvkoSelectedTouristList* Selected, int32_t& FailedId);
bool ProfileDataValid(const std::string& Text, const TProfileCLSIDArray& Classes);
// True at once when every tourist concerned has valid profile data; else the dialog opens on the
// first who has not, with these profiles, and its answer is the result.
bool EditSelectedTourists(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, const TvkcTouristProfileListArray& Profiles,
                          const TvkoSelectedTouristList* Selected, bool Clear, QWidget* Parent = nullptr);
// Tests run the dialog themselves (shown, not modal): the answer is the hook's.
std::function<bool(TvkoOrderBookTouristsEditDialog& Dialog)>& TouristsEditDialogHook();

// Runs the dialog modally on the owner; true when the user closed it with OK.
bool ShowOrderBookTouristsDialog(std::shared_ptr<IvkoOrderBookTouristListEdit> Owner, bool HideCustomerColumn,
                                 QWidget* Parent = nullptr);

// The light order book editor: the header of an order book that a booking is about to create (tour,
// tour point, travel period) and its tourists, held in memory only. The reservation registry
// dialogs put it on their "Оформление заказа" page; the booking hands its data to the server,
// which creates the order book. The tourists are a dataset behind a data frame (dfSelectedTourist)
// shown by the order book's tourists list box, so the book's tourists dialog edits them as it edits
// a book's.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/ui/vkoKeyNameList.h"
#include "availability/vkoReservationDocument.h"
#include "orders/model/vkoOrderKinds.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "runtime/Variant.h"

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class TDataSet;
class TField;
class TFieldDefs;
class TDataSource;
class TgarDBLookupComboBox;
class TpulClientDataSet;
class TpulLocalAppServer;
class TvkoMulClientDataSet;
class TpulCustomDataFrame;
class TgarClientDataFrame;
class TgarChildClientDataFrame;
class TvkoOrderBookCustomerBox;
class TvkoOrderBookTouristsListBox;
class IvkoOrderBookTouristListEdit;
class TvkoOrderBookCommonLightEditBox;

// What a light editor hands a board's booking through the board's load params (not owned there):
// its header record (TourId, TourPointId, BeginDate, EndDate, a host's HotelId, the customer's TouragencyId,
// SubagencyId, CorporativeClientId, PersonId, PersonalCardId), its tourists and itself.
class TvkoOrderBookCommonInfo {
public:
  TDataSet* Header = nullptr;
  TDataSet* Tourists = nullptr;
  TpulCustomDataFrame* PersonFrame = nullptr;
  TvkoOrderBookCommonLightEditBox* Editor = nullptr;
};

inline constexpr char NoTouristsText[] = "Не заданы туристы";
inline constexpr char RequiredValueText[] = "Поле не может быть пустым";
// A tour the chosen customer may not buy (the warning adds its full stop).
inline constexpr char TourClosedForCustomerText[] = "Тур недоступен для выбранного покупателя ";

// A host that limits how many tourists its booking takes (Null: no limit of its own).
class IvkoTouristLimitProvider {
public:
  virtual ~IvkoTouristLimitProvider() = default;
  virtual void GetMaxTouristCount(Variant& Max) = 0;
};
// The tourist count without a host's limit.
inline constexpr int32_t DefaultTouristLimit = 1000;

// A tour the editor may offer, with its tour points.
struct TvkoLightTour {
  int32_t Id = 0;
  std::string Name;
  Variant BeginDate, EndDate;  // Null: open on that side
  std::vector<std::pair<int32_t, std::string>> TourPoints;
  int32_t ProductType = 0;
  // Who may buy it (Null: open): the tour's status, whether it is the operator's internal one, its
  // sale rule.
  Variant DocumentStatus = Variant::Null(), Internal = Variant::Null(), SaleRuleId = Variant::Null();
};

class TvkoOrderBookCommonLightEditBox : public QWidget {
  Q_OBJECT
public:
  // AddHeaderFields: the host's own header fields, added before the header is made (the hotel
  // registry's "HotelId").
  explicit TvkoOrderBookCommonLightEditBox(QWidget* Parent = nullptr,
                                           const std::function<void(TFieldDefs&)>& AddHeaderFields = {});
  ~TvkoOrderBookCommonLightEditBox() override;

  // The tour and its tour point, bound to the header's TourId and TourPointId; they offer the
  // admitted tours and the chosen tour's points (the tour point shown as the repository's tour
  // point item shows it).
  TgarDBLookupComboBox* epTourId;
  TgarDBLookupComboBox* epTourpointid;
  TvkoKeyNameList Tours, TourPoints;
  // The rows of the tour and of the travel period: a host puts its own groups at their right.
  QHBoxLayout* TourRow;
  QHBoxLayout* PeriodRow;
  QDateEdit* deDateFrom;
  QDateEdit* deDateTill;
  // The tourists: the list box over dfSelectedTourist; its count label and editor.
  TvkoOrderBookTouristsListBox* vkoOrderBookTouristsListBox;
  QLabel* lTouristcount;
  QSpinBox* seTouristcount;
  // The buyer: the customer box over the header record (touragency, subagency, corporate client,
  // private person and card, their contracts). Made by InitCustomerBox; hidden in the agency edition,
  // whose buyer is the agency itself.
  QWidget* pBuyer = nullptr;  // the box draws its own "Покупатель" group
  TvkoOrderBookCustomerBox* vkoOrderBookCustomerBox = nullptr;
  void InitCustomerBox(bool AgencyEdition);
  // Makes Customer the buyer (a search's customer); the box stays open for another choice.
  void SetBuyer(const TvkoCustomerInfo& Customer);
  TDataSet* Header() const;
  // The header and tourists for a board's booking, the header holding what the editors show now.
  TvkoOrderBookCommonInfo* GetCommonInfo();
  // Writes the period shown into the header (the tour editors write theirs themselves).
  void WriteHeader();

  // The tours to choose from; a tour is offered when its period covers the TourFilter's (an
  // empty tour date covers anything) and the host's extra filter admits it.
  void SetTourSource(std::vector<TvkoLightTour> Tours);
  // The host lets go of the tours and its filters (its destructor calls this).
  void ForgetTourSource();
  // Posts the header while it is being edited or inserted.
  void PostHeader();
  Variant TourFilterBegin, TourFilterEnd;
  std::function<bool(const TvkoLightTour&)> ExtraTourFilter;
  std::function<void()> OnTourChanged;
  // Lists the admitted tours again (after a change of the filters).
  void RefreshTours();
  // The organisation of the buyer: the chosen customer's, the session's own where the box is hidden
  // or absent (Null when none can be told).
  Variant CustomerOrgId();
  // After the buyer changed: a chosen tour the buyer may not buy is refused with a warning ("Тур
  // недоступен для выбранного покупателя") and cleared; the tours are listed again for the buyer.
  void CheckTourForCustomer();
  // The buyer's customer type (0 without a buyer) and whether it is a private person's (types 0
  // and 3).
  int32_t GetCustomerType() const;
  bool IsPrivateCustomer() const;
  // A tour's sale is open to the organisation (the agency edition leaves internal tours out).
  bool IsTourSaleOpen(const TvkoLightTour& Tour, const Variant& OrgId) const;
  // Selects a tour (Null: none); its only tour point is taken.
  void SelectTour(const Variant& TourId);
  void SelectTourPoint(const Variant& TourPointId);
  Variant TourId() const;
  Variant TourPointId() const;
  void SetPeriod(double BeginDate, double EndDate, bool ReadOnly);
  double BeginDate() const;
  double EndDate() const;
  // The tourist count editor and the rows follow each other.
  void SetTouristCount(int32_t Count);
  // The most tourists the count editor takes: the limit of the first parent that is an
  // IvkoTouristLimitProvider, DefaultTouristLimit without one or when it answers Null.
  int32_t TouristLimit() const;
  void ApplyTouristLimit();
  // Moves "Количество туристов:" to (Left, Top) of the editor, the count editor with it; they leave
  // the editor's rows.
  void PlaceTouristCountEdit(int Left, int Top);
  // Asked before the user changes the tourists (their count, a birth date, a tourist added or
  // deleted): false keeps them as they were (the count goes back to the number of tourist rows).
  std::function<bool()> BeforeTouristsChange;
  // The tourists as an order book holds them: the root frame's one record (over the provider
  // dspRoot) and its nested "dsTouristList", the tourist rows, in dfSelectedTourist.
  TgarClientDataFrame* dfRootTourist = nullptr;
  TgarChildClientDataFrame* dfSelectedTourist = nullptr;
  // The tourist rows ("Id", "IsCustomer", "FullName_multilanguage", "BirthDate", "PassportData",
  // "Phone", "EMail", "ProfileData", "IsNew"…) and the frame that edits them.
  TpulCustomDataFrame* TouristFrame() const;
  TDataSet* TouristDataSet() const;
  int32_t TouristCount() const;
  // A tourist's name and passport by row (0-based); empty outside the rows.
  std::string TouristName(int32_t Row) const;
  std::string TouristPassport(int32_t Row) const;
  // Writes a tourist's data into the row through the frame (nothing asked).
  void SetTouristData(int32_t Row, const std::string& Name, const Variant& BirthDate, const std::string& Passport);
  // The tourists of a pasted document, one row each in their order, with all they carry (the
  // document's own reference in "TouristIDREF"); they count as new.
  void SetDocumentTourists(const std::vector<TvkoDocumentTourist>& Tourists);
  // A row's "TouristIDREF" (empty outside the rows).
  std::string TouristRef(int32_t Row) const;
  // A new tourist at the end ("Турист" and the number after the greatest one that ends a name) and
  // the deletion of the current one (the last tourist and the buyer who travels stay, told why);
  // both ask BeforeTouristsChange first. Insert and Ctrl+Del in the grid run them.
  bool InsertTourist();
  bool DeleteTourist();
  // The tourists as the reservation document takes them, in their order, numbered from 1.
  std::vector<TvkoReservationTourist> ReservationTourists() const;
  // The tourists' owner as the book's tourists dialog sees it (the editor's frames and count).
  std::shared_ptr<IvkoOrderBookTouristListEdit> GetTouristListEdit();
  // The profiles the tourists need (filled through the provider while empty), and its reset, after
  // which "Профиль туриста" shows only while some tourist needs one.
  TvkcTouristProfileListArray& TouristProfiles();
  void ResetTouristProfiles();
  // The host that tells which profiles the tourists need: the column shows.
  void SetProfileListProvider(std::function<void(TvkcTouristProfileListArray& List)> Provider);
  void SetProfileColumnVisible(bool Visible);
  // The tourists were made by the server (a pasted document's): the dialog starts their data anew.
  bool GeneratedTourists = false;
  // The book's tourists dialog over these tourists and the profiles they need; true on OK. While
  // profiles are needed, typing into a tourist's cell or a click on one opens it instead of an edit,
  // and typing into the buyer's own row opens his person card.
  bool ShowTouristsDialog();
  // Refuses a booking without tourists ("Не заданы туристы", the count editor focused) and, with
  // RequireHeader, without tour, tour point or dates (the editor focused). With ResetProfiles the
  // profiles are asked again first and a tourist whose data does not pass them is shown in the
  // tourists dialog; its Cancel ends the booking silently.
  void CheckTourists(bool RequireHeader, bool ResetProfiles = false);

  // The private person's button: the person's card (a new person when none is chosen), whose search
  // page finds the persons kept already. The person confirmed there becomes the buyer.
  void EditPerson();
  // A person confirmed on the card: the buyer, and the first tourist while "Является туристом" is
  // ticked. A person made on the card and not yet used is remembered; the one remembered before is
  // released when another takes his place.
  void PersonConfirmed(const Variant& PersonId, const std::string& Name, const Variant& BirthDate, const std::string& Passport,
                       bool Created);
  Variant NewPerson() const { return FNewPerson; }
  // Fixes the buyer to the customer's private person (a request's, or an agent's own person): the box
  // shows him, named, with his personal card's number and without his search button, the other kinds
  // locked; "Является туристом" is ticked and left to the user: ticked, the first tourist is the
  // person. A PersonalCardId given is written into the header. PrivatePersonOnly: the box serves
  // private persons only (an agent buying for its own person). Without a person only the customer
  // is shown, or, serving private persons only, their kind is chosen.
  void SetFixedPerson(const TvkoCustomerInfo& Customer, const std::string& PersonalCardDocNumber,
                      const Variant& PersonalCardId = Variant::Null(), bool PrivatePersonOnly = false);

  // The private person as the booking takes him: the detail frame over "vko_Person_EditDetail"
  // (read from the tour operator's reference books, never saved from here), its person frame
  // dfVkc_person ("IsNew", "PersonalCardId", "PersonalCardDocNumber" kept with it) and his
  // contact dfVkc_contact, whose name parts the header takes. Opened for a person chosen or fixed,
  // closed when none is; without a session nothing is read.
  TgarChildClientDataFrame* dfVkc_person = nullptr;
  TgarChildClientDataFrame* dfVkc_contact = nullptr;
  // The person frame while it holds a person, else nullptr.
  TpulCustomDataFrame* PersonFrame() const;
  void OpenPersonFrame(const Variant& PersonId);
  void ClosePersonFrame();

  // A private person created in the person editor and not used yet: released on the server when
  // the host closes without booking, forgotten when a booking used it.
  void RememberNewPerson(const Variant& PersonId) { FNewPerson = PersonId; }
  void ReleaseNewPerson();
  void ForgetNewPerson() { FNewPerson = Variant::Null(); }
  // How a released person reaches the server (the tourism server's person ids call by default).
  std::function<void(const Variant& Ids)> SubmitPersonIds;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void TourChanged();
  // A customer field written: the other kinds' fields go (a private person's records with them);
  // a private person cleared leaves his tourist an anonymous one.
  void CustomerFieldChanged(TField* F);
  // The customer's tourist is no longer his: the mark goes, and the person with it.
  void ResetCustomerTourist();
  // The private person's records, read for the booking, go.
  void DeletePersonRecord();
  bool FCustomerSync = false;
  void CreateHeader(const std::function<void(TFieldDefs&)>& AddHeaderFields);
  void MatchTouristRows();
  void CreateTouristFrame();
  void TouristCountChanged();
  // The tourists' root record and the provider that serves it to dfRootTourist (declared before
  // the frames, which go first).
  std::unique_ptr<TvkoMulClientDataSet> FTouristRoot;
  std::shared_ptr<TpulLocalAppServer> FTouristServer;
  std::unique_ptr<TgarClientDataFrame> FRootTourist;
  TvkoOrderBookCommonInfo FCommonInfo;
  std::shared_ptr<IvkoOrderBookTouristListEdit> FTouristListEdit;
  TvkcTouristProfileListArray FProfiles;
  std::function<void(TvkcTouristProfileListArray& List)> FProfileListProvider;
  int32_t FNextTouristId = 0;
  bool TouristRowIsCustomers() const;
  // The first tourist is the fixed person (his name), or again an anonymous tourist.
  void SetCustomerTourist(bool IsTourist);
  std::string FPersonName, FPersonPassport;
  Variant FPersonBirthDate = Variant::Null();
  bool FTouristMarkBound = false;
  void TouristCountEdited(int Count);
  std::vector<TvkoLightTour> FTours;
  std::unique_ptr<TvkoMulClientDataSet> FHeader;
  std::unique_ptr<TgarClientDataFrame> FPersonDetail;
  void CreatePersonFrames();
  // The person's names and card into the header and the buyer's tourist data.
  void TakePersonFromFrame();
  std::unique_ptr<TDataSource> FHeaderSource;
  bool FCustomerLoading = false;
  Variant FNewPerson = Variant::Null();
  bool FSetting = false;
  bool FNameSync = false;
};

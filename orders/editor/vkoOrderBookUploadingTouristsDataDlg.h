// The tourist upload dialog of the order book editor: the book's tourists and the file's tourists
// side by side, paired by position (the customer keeps no file tourist), each file row checked;
// the user changes the pairing, corrects birth dates, ticks the rows to take. OK overwrites the
// paired book tourists with the file's data and adds the unpaired file tourists to the book.
#pragma once

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "orders/editor/vkoTouristUpload.h"

class QLabel;
class TDataSource;
class TgarGridColumn;
class TgarGridDBBandedTableView;
class TpulCustomDataFrame;

class TvkoOrderBookUploadingTouristsDataDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  // The two halves of a pair row.
  enum THalf { phBook, phFile };

  explicit TvkoOrderBookUploadingTouristsDataDialog(QWidget* Owner = nullptr);
  ~TvkoOrderBookUploadingTouristsDataDialog() override;

  // The caption of the book's number and the file's name (without its folder).
  void SetCaption(const Variant& DocNumber, const std::string& FileName);
  // The book's tourists (FullName in the data language), one row each from 1.
  void LoadOrderBookTourists(TDataSet& Tourists, TpulLanguageId Language);
  // The file's tourists and the pair rows built over both lists.
  void LoadFileTourists(const TvkoTouristFile& File);
  // Clears and sets the two error texts of a pair row.
  void ValidatePairRow(int32_t Id);
  // Marks a pair row: with Clear unmarked, else marked exactly when it has a file half and no error.
  void UpdateDoLoad(int32_t Id, bool Clear);
  void UpdateOKButton();
  // "Отметить все строки" / "Снять все отметки".
  void MarkAll(bool Clear);
  // The user picked Picked (a row number of that half, or empty) in the row's book or file column:
  // the row exchanges that half with the row holding it (with a new empty row for empty); both
  // rows are checked again and must be ticked again; a row left with no half goes.
  void ChangePairing(THalf Half, int32_t Id, const Variant& Picked);
  // The pair rows' Ids in order (only the marked ones with MarkedOnly).
  std::vector<int32_t> PairIds(bool MarkedOnly);
  // Whether a marked row's file data were changed in the grid.
  bool FileDataChanged();
  // Writes the marked rows into the book's tourist frame, in the order of the pair rows.
  void ApplyTouristsToOrderBook(TpulCustomDataFrame& TouristFrame, const Variant& BookId, TpulLanguageId Language);

  TpulClientDataSet dsOrderBookTouristsDataLoad, dsTouristsFromFile, dsTouristsOrderBookAndFromFile;
  QLabel* lNoteCaption;
  QLabel* lNote;
  TgarGridDBBandedTableView* gvTourists;
  TgarGridColumn *dgvDoLoad, *dgvOrderBookRowId, *dgvFromFileRowId, *dgvBirthDateFromFile;
  // Whether a pair row may be ticked: it has a file half, no error and is not the customer's.
  bool CanLoadRecord(int RecordIndex) const;
  TpulButton* bSelect;
  TpulButton* bDeselect;

private:
  using TSnapshot = std::vector<Variant>;
  TSnapshot PairSnapshot(int32_t Id);
  void WriteHalf(THalf Half, const TSnapshot& From);
  bool LocatePair(int32_t Id);
  int32_t AddEmptyPairRow();
  void PostPairs();
  // The grid's pick of a row number, taken after the cell's value is written.
  void PairingPicked(THalf Half, TField* Sender);

  TDataSource* FSource;
  bool FChanging = false;
};

// The whole upload of a file into the book's tourists (the book's data frame editing): false when
// the file holds no tourist ("В файле не содержится данных.") or the user did not confirm.
bool UploadTouristsData(TpulCustomDataFrame& BookFrame, TpulCustomDataFrame& TouristFrame, const std::string& FileName);

// The documents attached to an order ("Документы" of the service and custom order boxes): a grid of
// the order's documents (the tourist it is for, its name, the file's format), files attached from
// disk (3 MB at most, the format taken from the extension) and opened from the book through the
// ticket viewer, which writes them to a private folder of the user's.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "runtime/Variant.h"

class QPushButton;
class TDataSource;
class TField;
class TgarGridDBTableView;
class TpulCustomDataFrame;

// The largest file a document may hold (exactly this size is allowed).
inline constexpr int64_t MaxAttachmentFileSize = 3145728;

// What becomes of a chosen file: refused with the message, or accepted with its format (the
// extension without the point, upper case, trimmed; empty when the name has none).
struct TvkoAttachmentFileCheck {
  bool Accepted = false;
  std::string Error, Format;
};
// FileSize < 0: the file could not be opened for reading.
TvkoAttachmentFileCheck CheckAttachmentFile(const std::string& FileName, int64_t FileSize);
// The size of a file opened for reading; False when it cannot be opened.
bool GetFileSize(const std::string& FileName, int64_t& Size);

// A tourist a document may name: one of the order's tourists who is not annulled.
struct TvkoAttachmentTourist {
  int32_t Id = 0;
  std::string Name;
};

class TvkoOrderAttachmentsPage : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderAttachmentsPage(QWidget* Parent = nullptr);
  ~TvkoOrderAttachmentsPage() override;

  // The order's documents (a detail frame of the order's frame; null: none shown).
  void Bind(TpulCustomDataFrame* Frame);
  TpulCustomDataFrame* Frame() const { return FFrame; }
  // The tourists a document may name (the list of the "Турист" column).
  void SetTourists(const std::vector<TvkoAttachmentTourist>& Tourists);
  // MayChange: documents added and deleted, their tourist and name edited (else only viewed and
  // the file of an existing one replaced); MayAttach: files may be attached.
  void SetRights(bool MayChange, bool MayAttach);
  // Attaches the file to the current document (a new one when there is none): False, with the
  // message shown, when the file is refused; the document is as it was.
  bool AttachFile(const std::string& FileName);
  // "Прикрепить файл...": the file chosen (OnChooseFile, else the open dialog) is attached.
  bool ChooseAndAttachFile();
  // Opens the current document's file (nothing without a file).
  bool OpenAttachmentFile();

  // The file open dialog; tests answer it. Empty: cancelled.
  std::function<std::string()> OnChooseFile;
  // How a document's file is opened: its format and data field (the book's ticket viewer).
  std::function<void(const std::string& Format, TField* Data)> OnOpenFile;

  TgarGridDBTableView* gvAttachments = nullptr;
  QPushButton *bAddDocument = nullptr, *bDeleteDocument = nullptr, *bAttachFile = nullptr, *bOpenFile = nullptr;
  TpulClientDataSet dsTourists;

private:
  void UpdateButtons();
  TpulCustomDataFrame* FFrame = nullptr;
  std::unique_ptr<TDataSource> FSource;
  bool FMayChange = true, FMayAttach = true;
};

/*
 * Lets the user list an order's documents, each with a tourist, a name and a file stored in the
 * row itself. Bind connects the page to a frame and installs that frame's validation and action
 * rules; SetRights and SetTourists supply the rights and the names to show. Files come in through
 * ChooseAndAttachFile and AttachFile, which check and read the file and write it into the current
 * or a new row. OpenAttachmentFile goes the other way and hands the stored data to a callback.
 * UpdateButtons derives the buttons' state from the frame and the rights, so it follows each
 * change to either made here.
 */
#include "orders/boxes/vkoOrderAttachments.h"
#include "controls/pulSystemDialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "clientdata/DB.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "runtime/pulStrUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// A negative size stands for a file that could not be read. The limit itself is still accepted,
// only a larger size is refused. The format is the last extension in upper case without its dot:
// "scan.pdf" gives "PDF", "a.tar.gz" gives "GZ", and "README" is accepted with an empty format.
TvkoAttachmentFileCheck CheckAttachmentFile(const std::string& FileName, int64_t FileSize) {
  if (FileSize < 0)
    return {false,
            "Невозможно прикрепить документ. Документ был открыт пользователем или удален. Закройте документ или проверьте, что "
            "он существует.",
            {}};
  if (FileSize > MaxAttachmentFileSize) return {false, "Размер файла превышает предельно допустимый (3 Мб)", {}};
  std::string Extension = std::filesystem::path(FileName).extension().string();
  if (!Extension.empty() && Extension[0] == '.') Extension.erase(0, 1);
  return {true, {}, AnsiUpperCase(Trim(Extension))};
}

// The file is opened at its end, so the read position is its size. On failure Size is left
// untouched.
bool GetFileSize(const std::string& FileName, int64_t& Size) {
  std::ifstream In(FileName, std::ios::binary | std::ios::ate);
  if (!In) return false;
  const auto End = In.tellg();
  if (End < 0) return false;
  Size = int64_t(End);
  return true;
}

TvkoOrderAttachmentsPage::TvkoOrderAttachmentsPage(QWidget* Parent) : QWidget(Parent) {
  setObjectName("pAttachments");
  FSource = std::make_unique<TDataSource>();
  dsTourists.FieldDefs().Add("Id", ftInteger);
  dsTourists.FieldDefs().Add("Name", ftString, 200);
  dsTourists.CreateDataSet();
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  gvAttachments = new TgarGridDBTableView(this);
  gvAttachments->setObjectName("gvAttachments");
  gvAttachments->OptionsData.DeletingConfirmation = false;
  TgarGridColumn* Tourist = gvAttachments->AddColumn("TouristId", "gvAttachmentsTouristId");
  Tourist->Caption = "Турист";
  Tourist->Width = 260;
  // The column looks names up in the page's own list, so a tourist absent from SetTourists has no
  // name to show here.
  Tourist->LookupDataSet = &dsTourists;
  Tourist->LookupKeyFieldNames = "Id";
  Tourist->LookupListFieldName = "Name";
  Tourist->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);  // a name, though the field holds an id
  TgarGridColumn* Name = gvAttachments->AddColumn("Name", "gvAttachmentsName");
  Name->Caption = "Наименование документа";
  Name->Width = 320;
  TgarGridColumn* Format = gvAttachments->AddColumn("FileFormat", "gvAttachmentsFileFormat");
  Format->Caption = "Файл документа";
  Format->Width = 140;
  // The file is only attached or opened, never typed.
  Format->Editing = false;
  Format->OnGetContentStyle = [](const TgarGridDBDataController*, int, const TgarGridColumn*) -> const TgarContentStyle* {
    // Static because the grid receives a pointer that must stay valid after the handler returns.
    static const TgarContentStyle Link{0xFF0000FF, 0, false, false, true, false};
    return &Link;
  };
  L->addWidget(gvAttachments, 1);
  auto* Buttons = new QHBoxLayout();
  auto Button = [this, Buttons](const char* Name, const char* Text) {
    auto* B = new QPushButton(Text, this);
    B->setObjectName(Name);
    Buttons->addWidget(B);
    return B;
  };
  bAddDocument = Button("bAddDocument", "Добавить документ");
  bDeleteDocument = Button("bDeleteDocument", "Удалить документ");
  bAttachFile = Button("bAttachFile", "Прикрепить файл...");
  bOpenFile = Button("bOpenFile", "Открыть файл");
  Buttons->addStretch(1);
  L->addLayout(Buttons);
  // The buttons are refreshed after the action because the first row added, or the last one
  // deleted, changes which of them apply.
  connect(bAddDocument, &QPushButton::clicked, this, [this] {
    if (FFrame) FFrame->New();
    UpdateButtons();
  });
  connect(bDeleteDocument, &QPushButton::clicked, this, [this] {
    if (FFrame && FFrame->GetDataSet() && !FFrame->GetDataSet()->IsEmpty()) FFrame->Delete();
    UpdateButtons();
  });
  connect(bAttachFile, &QPushButton::clicked, this, [this] { ChooseAndAttachFile(); });
  connect(bOpenFile, &QPushButton::clicked, this, [this] {
    try {
      OpenAttachmentFile();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(gvAttachments, &QAbstractItemView::doubleClicked, this, [this] {
    // Only a double click with the file column focused opens the file; in the other columns it is
    // left to editing.
    if (gvAttachments->FocusedColumn() && gvAttachments->FocusedColumn()->FieldName == BookField::FileFormat) OpenAttachmentFile();
  });
}

// The base class destroys the grid after the members, FSource among them, so the grid is detached
// first. Bind(nullptr) then clears the handlers, one of which holds this page. A bound frame must
// therefore still exist here, or be unbound before it is freed.
TvkoOrderAttachmentsPage::~TvkoOrderAttachmentsPage() {
  gvAttachments->DataController()->SetDataSource(nullptr);
  Bind(nullptr);
}

// While bound, the page takes over the frame's OnValidate and OnGetAllowedActions, replacing what
// was set before. The old frame is released first, so binding the same frame again also works.
void TvkoOrderAttachmentsPage::Bind(TpulCustomDataFrame* Frame) {
  if (FFrame) {
    FFrame->OnValidate = nullptr;
    FFrame->OnGetAllowedActions = nullptr;
  }
  FFrame = Frame;
  FSource->SetDataSet(Frame ? Frame->GetDataSet() : nullptr);
  gvAttachments->DataController()->SetDataSource(Frame ? FSource.get() : nullptr);
  if (Frame) {
    // A document names its tourist and has a name and a file.
    Frame->OnValidate = [](TpulCustomDataFrame*, TDataSet* D, bool&) {
      for (const char* F : {BookField::TouristId, BookField::Name, BookField::FileFormat}) CheckFieldByNameNotEmpty(D, F);
    };
    // The right is read at each call, so a later SetRights takes effect without binding again. The
    // mask only takes actions away. Editing stays allowed because a user who may attach but not
    // change still has to edit a row to put a file in it.
    Frame->OnGetAllowedActions = [this](TpulCustomDataFrame*, TDataSet*, TpulDataFrameActions& Actions) {
      if (!FMayChange)
        Actions &= TpulDataFrameActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit));
    };
  }
  UpdateButtons();
}

void TvkoOrderAttachmentsPage::SetTourists(const std::vector<TvkoAttachmentTourist>& Tourists) {
  dsTourists.EmptyDataSet();
  for (const TvkoAttachmentTourist& T : Tourists) {
    dsTourists.Append();
    dsTourists.FieldByName(BookField::Id)->SetValue(Variant(T.Id));
    dsTourists.FieldByName(BookField::Name)->SetAsString(T.Name);
    dsTourists.Post();
  }
  // The attachment rows did not change, only the names looked up for them, so the grid is told to
  // repaint.
  gvAttachments->viewport()->update();
}

// Only the tourist and name columns follow MayChange; the file column stays closed to typing
// whatever the rights are.
void TvkoOrderAttachmentsPage::SetRights(bool MayChange, bool MayAttach) {
  FMayChange = MayChange;
  FMayAttach = MayAttach;
  gvAttachments->OptionsData.Inserting = MayChange;
  gvAttachments->OptionsData.Deleting = MayChange;
  for (int I = 0; I < gvAttachments->DataController()->ColumnCount(); ++I) {
    TgarGridColumn* C = gvAttachments->DataController()->Column(I);
    if (C->FieldName == BookField::TouristId || C->FieldName == BookField::Name) C->Editing = MayChange;
  }
  UpdateButtons();
}

void TvkoOrderAttachmentsPage::UpdateButtons() {
  TDataSet* D = FFrame ? FFrame->GetDataSet() : nullptr;
  const bool Active = D && D->Active();
  const bool HasRow = Active && !D->IsEmpty();
  bAddDocument->setEnabled(Active && FMayChange);
  bDeleteDocument->setEnabled(HasRow && FMayChange);
  // Attaching to an empty list starts a new row, which needs the right to change. With MayAttach
  // alone the button is off for an empty list and on once there is a row.
  bAttachFile->setEnabled(Active && FMayAttach && (HasRow || FMayChange));
  bOpenFile->setEnabled(HasRow);
}

bool TvkoOrderAttachmentsPage::AttachFile(const std::string& FileName) {
  if (!FFrame || !FFrame->GetDataSet() || !FFrame->GetDataSet()->Active() || !FMayAttach) return false;
  int64_t Size = -1;
  // A failed read is turned into -1 so that the check below reports it with its own message.
  if (!GetFileSize(FileName, Size)) Size = -1;
  const TvkoAttachmentFileCheck Check = CheckAttachmentFile(FileName, Size);
  if (!Check.Accepted) {
    ShowError(Check.Error);
    return false;
  }
  // The contents are read only after the size check, so an oversized file is never loaded. A file
  // that can no longer be opened by now gets the same message as a missing one.
  std::ifstream In(FileName, std::ios::binary);
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (!In.good() && !In.eof()) {
    ShowError(CheckAttachmentFile(FileName, -1).Error);
    return false;
  }
  TDataSet* D = FFrame->GetDataSet();
  // A row already in editing takes the file; otherwise the current row is edited, or a new one
  // started when the list is empty. Nothing here applies the row, so the file stays part of the
  // pending edit.
  if (!FFrame->IsEditing()) {
    const bool Started = D->IsEmpty() ? FFrame->New() : FFrame->Edit();
    if (!Started) return false;
  }
  if (!Check.Format.empty()) {
    auto* Data = dynamic_cast<TBlobField*>(D->FieldByName(BookField::FileData));
    if (Data) Data->SetBlobBytes(Bytes);
    // For "scan.pdf" the format becomes "PDF" and a still unnamed document is called "scan"; a
    // name already given is kept.
    D->FieldByName(BookField::FileFormat)->SetAsString(Check.Format);
    // A new document is named after its file until the user names it.
    if (D->FieldByName(BookField::Name)->IsNull()) D->FieldByName(BookField::Name)->SetAsString(std::filesystem::path(FileName).stem().string());
  }
  gvAttachments->viewport()->update();
  UpdateButtons();
  return !Check.Format.empty();
}

// The right is checked before asking, so no file dialog opens in vain. OnChooseFile, when set,
// replaces the system dialog, and an empty name from either means the user chose nothing.
bool TvkoOrderAttachmentsPage::ChooseAndAttachFile() {
  if (!FMayAttach) return false;
  const std::string FileName =
      OnChooseFile ? OnChooseFile() : QFileDialog::getOpenFileName(this, "Прикрепить файл", DocumentsFolder()).toStdString();
  return !FileName.empty() && AttachFile(FileName);
}

// No right is needed, only a row with a format and a callback to open it; otherwise it returns
// False without a message. The callback receives the field, not a copy of the bytes, so it should
// read the data while this row is still current.
bool TvkoOrderAttachmentsPage::OpenAttachmentFile() {
  TDataSet* D = FFrame ? FFrame->GetDataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty() || !OnOpenFile) return false;
  const std::string Format = D->FieldByName(BookField::FileFormat)->AsString();
  if (Format.empty()) return false;
  OnOpenFile(Format, D->FieldByName(BookField::FileData));
  return true;
}

/*
 * Stores documents as a 12-byte header plus the bytes, and lets them be edited in the desktop's
 * own program. Showing a document unpacks it into a file in a temporary folder and watches both;
 * each change found there runs FileChanged, then DataChanged, then Saved. The record variant
 * overrides the last two to locate the original record again, put it into editing and write the
 * blob, holding back a save that arrives while another is being prepared. The form control keeps
 * its own copy of the document, opens it through the same helper and takes changed bytes back.
 * Objects opened from records are tracked in one static list until they are closed.
 */
#include "framework/select/garOleCtrls.h"
#include "controls/pulSystemDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "framework/ui/garAppForm.h"
#include "framework/garDataFrame.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "controls/pulShellUtils.h"
#include "runtime/pulStreams.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

const char* const BDocFileFilter = "OLE документы (*.bdoc);;Все файлы (*.*)";
const char* const BDocDefaultExt = "bdoc";

namespace {

// Writes the low byte first whatever the machine's byte order, so 0x434F4442 is stored as 42 44 4F
// 43, the letters "BDOC".
void PutUInt32(std::string& S, uint32_t V) {
  for (int I = 0; I < 4; ++I) S.push_back(char((V >> (8 * I)) & 0xFF));
}

// The caller must make sure that At + 4 bytes exist. The cast through uint8_t matters: where char
// is signed, a byte such as 0x90 would otherwise extend its sign over the higher bytes.
uint32_t GetUInt32(std::string_view S, size_t At) {
  uint32_t V = 0;
  for (int I = 0; I < 4; ++I) V |= uint32_t(uint8_t(S[At + size_t(I)])) << (8 * I);
  return V;
}

// Holds the replacement opener. While it is empty, ShowFromStream falls back to ShellExecuteOpen.
TgarOleDocumentOpener& Opener() {
  static TgarOleDocumentOpener O;
  return O;
}

// Kinds that would run code when the desktop "opens" them: never started from a record.
bool IsProgramKind(const QMimeType& Type) {
  static const char* const Kinds[] = {
      "application/x-executable",   "application/x-sharedlib",      "application/x-shellscript",
      "application/x-desktop",      "application/x-ms-dos-executable", "application/x-msdownload",
      "application/x-msi",          "application/java-archive",     "application/x-java-jnlp-file",
      "application/vnd.microsoft.portable-executable", "text/x-python", "application/x-perl",
      "application/x-ruby",         "application/javascript",      "application/x-php",
      "application/x-elf",          "application/x-object",        "application/x-appimage",
      "application/x-flatpak",      "application/vnd.debian.binary-package", "application/x-rpm",
      "text/x-script"};
  // inherits() also follows parent types, so a kind derived from a listed one matches without an
  // entry of its own.
  for (const char* K : Kinds)
    if (Type.inherits(QString::fromLatin1(K))) return true;
  return false;
}

// The file name a program shows: the document's name without characters a path would take.
QString SafeFileName(const std::string& Name, const QString& Suffix) {
  // "Act 12/5" with suffix "pdf" becomes "Act 12_5.pdf". Leading dots are dropped after the trim,
  // so the result is neither a hidden file nor "..", and a name with nothing left gets a fixed
  // word.
  QString N = QString::fromStdString(Name);
  for (QChar& C : N)
    if (C == '/' || C == '\\' || C.unicode() < 32 || C == ':' || C == '*' || C == '?' || C == '"' || C == '<' ||
        C == '>' || C == '|')
      C = '_';
  N = N.trimmed();
  while (N.startsWith('.')) N.remove(0, 1);
  if (N.isEmpty()) N = QStringLiteral("Документ");
  // Cut before the suffix is added, so that a long name keeps the extension by which the desktop
  // picks the program.
  N.truncate(100);
  return Suffix.isEmpty() ? N : N + '.' + Suffix;
}

// Ok tells an unreadable file from an empty one, since both give an empty string.
std::string ReadWholeFile(const QString& Path, bool& Ok) {
  QFile F(Path);
  Ok = F.open(QIODevice::ReadOnly);
  if (!Ok) return {};
  const QByteArray B = F.readAll();
  return std::string(B.constData(), size_t(B.size()));
}

// The list doesn't own its objects. The QPointers turn null when an object is deleted elsewhere,
// so readers must skip null entries.
std::vector<QPointer<TgarShowDBClientOleObject>>& ShownObjects() {
  static std::vector<QPointer<TgarShowDBClientOleObject>> L;
  return L;
}

}  // namespace

// ---- the container ---------------------------------------------------------------------------------

std::string MakeBDocStream(std::string_view Document) {
  // Layout: signature at offset 0, version at 4, document size at 8, bytes from 12. A document of
  // 5 bytes gives a stream of 17.
  std::string S;
  S.reserve(BDocHeaderSize + Document.size());
  PutUInt32(S, BDocSignature);
  PutUInt32(S, BDocVersion);
  PutUInt32(S, uint32_t(Document.size()));
  S.append(Document);
  return S;
}

std::string ReadBDocDocument(std::string_view Stream) {
  if (Stream.size() < BDocHeaderSize || GetUInt32(Stream, 0) != BDocSignature)
    throw EgarBDocError("Неверный формат потока");
  // The version is not checked: a newer writer's header still opens.
  const uint32_t Size = GetUInt32(Stream, 8);
  // The length test above keeps this subtraction from wrapping below zero. Bytes beyond the stated
  // size are ignored: a 20-byte stream with size 5 gives 5 bytes and drops the last 3.
  if (Size > Stream.size() - BDocHeaderSize) throw EgarBDocError("Неверный формат потока: документ неполон");
  return std::string(Stream.substr(BDocHeaderSize, Size));
}

void SetOleDocumentOpener(TgarOleDocumentOpener O) { Opener() = std::move(O); }

// ---- a document opened in its program -----------------------------------------------------------------

TgarShowOleObject::TgarShowOleObject() = default;

TgarShowOleObject::~TgarShowOleObject() { Close(); }

// Throws EgarBDocError on a bad container, on a second call while a document is open, on a program
// kind and on file errors. Members are set only after the file is written, so those failures leave
// the object as it was. The kind is judged from the bytes, not from Name.
void TgarShowOleObject::ShowFromStream(const std::string& Name, std::string_view Stream) {
  const std::string Document = ReadBDocDocument(Stream);
  if (FDir) throw EgarBDocError("Документ уже открыт");
  const QByteArray Bytes(Document.data(), qsizetype(Document.size()));
  const QMimeType Type = QMimeDatabase().mimeTypeForData(Bytes);
  if (IsProgramKind(Type))
    throw EgarBDocError("Документ является программой (" + Type.name().toStdString() + ") и не будет открыт");
  // A private folder (0700) of its own: nobody else reads the document or swaps the file.
  auto Dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/voyadesk-doc-XXXXXX"));
  if (!Dir->isValid()) throw EgarBDocError("Не удается создать временную папку документа");
  const QString Path = Dir->filePath(SafeFileName(Name, Type.preferredSuffix()));
  {
    // The inner block closes the file, and so flushes it, before another program is asked to open
    // it. If writing fails, the local Dir still owns the folder and removes it.
    QFile F(Path);
    if (!F.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        F.write(Bytes) != Bytes.size())
      throw EgarBDocError("Не удается записать временный файл документа");
    F.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // From here on a set FDir means "a document is open"; SaveToStream and FileChanged test it.
  FDir = std::move(Dir);
  FFileName = Path.toStdString();
  // The baseline must be in place before watching starts, or the first notification would count
  // the original bytes as a change.
  FLastSeen = Document;
  // If no program can be started, Close removes the folder again and the caller gets the
  // exception.
  try {
    Watch();
    if (Opener())
      Opener()(FFileName);
    else
      ShellExecuteOpen(FFileName, {}, {}, 1, false);
  } catch (...) {
    Close();
    throw;
  }
}

void TgarShowOleObject::Watch() {
  FWatcher = new QFileSystemWatcher(this);
  FWatcher->addPath(QString::fromStdString(FFileName));
  // Programs that save through a new file renamed over the old one end the file's watch: the
  // folder's watch notices the new file.
  FWatcher->addPath(FDir->path());
  auto Changed = [this] {
    if (!FWatcher) return;
    const QString Path = QString::fromStdString(FFileName);
    // After a replace by rename the path exists but is no longer in files(), so it is added again;
    // otherwise later in-place writes would go unnoticed.
    if (QFileInfo::exists(Path) && !FWatcher->files().contains(Path)) FWatcher->addPath(Path);
    // One save may raise both signals. The repeat is harmless because FileChanged compares the
    // contents.
    FileChanged();
  };
  connect(FWatcher, &QFileSystemWatcher::fileChanged, this, Changed);
  connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, Changed);
}

// May be called repeatedly. The watcher goes first, so that deleting the folder, which
// QTemporaryDir does on reset, isn't reported as a change.
void TgarShowOleObject::Close() {
  if (FWatcher) {
    delete FWatcher;
    FWatcher = nullptr;
  }
  FDir.reset();
  FFileName.clear();
  FLastSeen.clear();
}

std::string TgarShowOleObject::SaveToStream() const {
  if (!FDir) return {};
  bool Ok = false;
  const std::string Now = ReadWholeFile(QString::fromStdString(FFileName), Ok);
  // While the file is missing or unreadable, for example in the middle of a rename, the last bytes
  // seen stand in for it. The empty string above therefore means "closed", whereas an empty
  // document still gives a 12-byte header.
  return MakeBDocStream(Ok ? Now : FLastSeen);
}

void TgarShowOleObject::FileChanged() {
  if (!FDir) return;
  bool Ok = false;
  const std::string Now = ReadWholeFile(QString::fromStdString(FFileName), Ok);
  // A program halfway through writing, or a touch without a change: nothing to save yet.
  if (!Ok || Now == FLastSeen) return;
  // Updated before the virtual calls, so that a nested notification with the same bytes returns
  // early. DataChanged must come before Saved, because the record variant's Saved does nothing
  // unless FModified is set.
  FLastSeen = Now;
  DataChanged();
  Saved();
}

void TgarShowOleObject::DataChanged() { FModified = true; }

void TgarShowOleObject::Saved() { FModified = false; }

// ---- a record's document --------------------------------------------------------------------------------

// Hears of the frame's data source going away with the frame.
class TgarShowDBClientOleObject::TFrameLink : public TDataLink {
public:
  TgarClientDataFrame* Frame = nullptr;

protected:
  void ActiveChanged() override {
    // Frame is a plain pointer, so it is dropped once the link has lost its data source.
    if (!DataSource()) Frame = nullptr;
  }
};

TgarShowDBClientOleObject::TgarShowDBClientOleObject(TgarClientDataFrame* DataFrame, const std::string& FieldName,
                                                     bool AutoApply)
    : FLink(std::make_unique<TFrameLink>()), FFieldName(FieldName), FAutoApply(AutoApply) {
  FLink->Frame = DataFrame;
  if (DataFrame) FLink->SetDataSource(DataFrame->GetDataSource());
}

TgarShowDBClientOleObject::~TgarShowDBClientOleObject() {
  // Drops a queued DeferredSave, which would otherwise be left for an object that is gone.
  CancelPostponedCall(this);
  if (FLink && !FLink->DataSource()) FLink->Frame = nullptr;
}

TgarClientDataFrame* TgarShowDBClientOleObject::Frame() const {
  // The pointer is handed out only while the data source is still attached; callers must expect
  // nullptr.
  return FLink->DataSource() ? FLink->Frame : nullptr;
}

bool TgarShowDBClientOleObject::Show() {
  TgarClientDataFrame* F = Frame();
  if (!F) return false;
  F->Open();
  TDataSet* D = F->GetDataSet();
  if (!D || !D->Active() || D->IsEmpty()) throw EgarBDocError("Документ был удален пользователем с другой рабочей станции");
  // The record's key is remembered before the document opens. By the time of a save the user may
  // have moved to another record, and PrepareSave uses this key to find the right one.
  TpulCustomDataFrame::GetFrameIdentityValue(F, FKey);
  auto* Field = dynamic_cast<TBlobField*>(D->FindField(FFieldName));
  if (FFieldName.empty() || !Field) return false;
  const std::string Stream = Field->BlobBytes();
  if (Stream.empty()) return false;
  std::string Identity;
  F->GetIdentityText(Identity);
  ShowFromStream(Identity.empty() ? F->Caption() : F->Caption() + " - " + Identity, Stream);
  return true;
}

// Brings the frame to the remembered record and into editing. A frame that is already editing is
// not moved: it must be on that record, or the save is refused, so another record's unsaved edit
// is left alone. Any refusal shows a warning and returns False with FModified still set.
bool TgarShowDBClientOleObject::PrepareSave() {
  // While set, a nested Saved only records that a save is pending. It is cleared on the exception
  // path too, or every later save would be held back.
  FSaving = true;
  bool Ok = false;
  try {
    TgarClientDataFrame* F = Frame();
    TDataSet* D = F ? F->GetDataSet() : nullptr;
    if (F && D && D->Active() && !D->IsEmpty()) {
      if (OnPrepareSave) OnPrepareSave(this);
      if (IsDataFrameEditing(F))
        Ok = TpulCustomDataFrame::IsCurrentIdentity(F, FKey);
      else
        Ok = TpulCustomDataFrame::LocateFrameIdentity(F, FKey);
      // The record must be the one the document came from, and editable now.
      if (Ok) Ok = F->Edit() && TpulCustomDataFrame::IsCurrentIdentity(F, FKey);
    }
  } catch (...) {
    FSaving = false;
    throw;
  }
  FSaving = false;
  if (!Ok) ShowWarning("Изменение OLE документа невозможно в текущем контексте");
  return Ok;
}

void TgarShowDBClientOleObject::DataChanged() {
  TgarShowOleObject::DataChanged();
  QPointer<TgarShowDBClientOleObject> Self(this);
  // Queued on each change, but DeferredSave acts only if Saved was held back in the meantime. The
  // QPointer covers deletion before the call runs.
  PostponeCall(this, [Self] {
    if (Self) Self->DeferredSave();
  });
}

// Retries a save that arrived during PrepareSave. If the record is refused again, the pending flag
// stays set for a later attempt; otherwise it is cleared first and Saved does the writing, with
// its own PrepareSave.
void TgarShowDBClientOleObject::DeferredSave() {
  if (FSaving || !FModified || !FSavePending) return;
  if (!PrepareSave()) return;
  FSavePending = false;
  Saved();
}

// Doesn't call the inherited method, which would clear FModified at once; here the flag falls only
// after the field has taken the bytes.
void TgarShowDBClientOleObject::Saved() {
  if (FSaving) {
    FSavePending = true;
    return;
  }
  // PrepareSave stands last because it has effects: it may move the cursor, start editing and show
  // a warning.
  if (!FModified || !HasObject() || !PrepareSave()) return;
  TgarClientDataFrame* F = Frame();
  TDataSet* D = F->GetDataSet();
  auto* Field = dynamic_cast<TBlobField*>(D->FindField(FFieldName));
  if (!Field) return;
  // Reads the file again, so the field gets the bytes present now, not those that raised the
  // notification.
  Field->SetBlobBytes(SaveToStream());
  FModified = false;
  if (FAutoApply && IsDataFrameEditing(F)) F->Apply();
}

bool ShowDBClientOleObject(TgarClientDataFrame* DataFrame, const std::string& FieldName, bool AutoApply) {
  auto* O = new TgarShowDBClientOleObject(DataFrame, FieldName, AutoApply);
  // The application owns the object, so it is destroyed with it at the latest. Until the list
  // below takes it, each failure path has to delete it.
  O->setParent(qApp);
  bool Shown = false;
  try {
    Shown = O->Show();
  } catch (...) {
    delete O;
    throw;
  }
  if (!Shown) {
    delete O;
    return false;
  }
  auto& L = ShownObjects();
  // Entries of objects deleted elsewhere are cleared out on each addition, which keeps the list
  // from growing.
  L.erase(std::remove(L.begin(), L.end(), nullptr), L.end());
  L.push_back(O);
  return true;
}

TgarShowDBClientOleObject* LastShownOleObject() {
  auto& L = ShownObjects();
  for (auto It = L.rbegin(); It != L.rend(); ++It)
    if (*It) return It->data();
  return nullptr;
}

void CloseOleObjects() {
  // Walks a copy, so the loop doesn't depend on the shared list while destructors run. Deleting a
  // null entry does nothing.
  for (auto& P : std::vector<QPointer<TgarShowDBClientOleObject>>(ShownObjects())) delete P.data();
  ShownObjects().clear();
}

// ---- the container control ------------------------------------------------------------------------------

std::function<bool(bool, std::string&)>& TgarOleContainer::FileDialogHook() {
  static std::function<bool(bool, std::string&)> H;
  return H;
}

TgarOleContainer::TgarOleContainer(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::Box);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(48, 48);
}

// The helper is a child and would be deleted by the base class anyway. Deleting it here lets its
// destroyed handler, which calls update(), run while this object is still whole.
TgarOleContainer::~TgarOleContainer() { delete FShown.data(); }

void TgarOleContainer::SetDocument(const std::string& Document) {
  // Ends any editing outside first, so that a late save of the old document can't overwrite the
  // new one.
  if (FShown) delete FShown.data();
  FDocument = Document;
  Changed();
}

void TgarOleContainer::Changed() {
  FModified = true;
  update();
  if (OnChange) OnChange(this);
}

void TgarOleContainer::LoadFromFile(const std::string& FileName) {
  bool Ok = false;
  const std::string Bytes = ReadWholeFile(QString::fromStdString(FileName), Ok);
  if (!Ok) throw EFOpenError("Не удается открыть файл " + FileName);
  // A container file gives its document; any other file is taken as the document itself.
  const bool Container = Bytes.size() >= BDocHeaderSize && GetUInt32(Bytes, 0) == BDocSignature;
  // The argument is evaluated first: a file with the signature but too few bytes throws and the
  // current document stays. A file shorter than 12 bytes is taken as a plain document.
  SetDocument(Container ? ReadBDocDocument(Bytes) : Bytes);
}

// Writes the container with its header whatever the extension, so a 5-byte document makes a
// 17-byte file. A failed open also leaves the stream in error, so the one test at the end covers
// both cases.
void TgarOleContainer::SaveToFile(const std::string& FileName) const {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  const std::string S = SaveToStream();
  Out.write(S.data(), std::streamsize(S.size()));
  if (!Out) throw EFCreateError("Не удается записать файл " + FileName);
}

void TgarOleContainer::DoVerb() {
  if (!HasDocument()) return;
  // A second request while the document is open does nothing, so there is at most one temporary
  // copy.
  if (IsOpen()) return;
  auto* O = new TgarShowOleObject;
  O->setParent(this);
  FShown = O;
  connect(O, &QObject::destroyed, this, [this] { update(); });
  try {
    O->ShowFromStream(objectName().isEmpty() ? std::string("Документ") : objectName().toStdString(),
                      MakeBDocStream(FDocument));
  } catch (...) {
    delete O;
    throw;
  }
  // The program's saves come back into the control.
  auto* W = O->findChild<QFileSystemWatcher*>();
  // Connected after the helper's own handler on the same watcher, so it runs second. It assigns
  // FDocument directly, because SetDocument would delete the helper whose signal is being handled.
  auto Take = [this, O] {
    // Ignores a helper that has since been replaced or released.
    if (FShown != O) return;
    const std::string Stream = O->SaveToStream();
    if (Stream.empty()) return;
    const std::string Now = ReadBDocDocument(Stream);
    if (Now == FDocument) return;
    FDocument = Now;
    if (CanChangeObject()) Changed();
  };
  if (W) {
    connect(W, &QFileSystemWatcher::fileChanged, this, Take);
    connect(W, &QFileSystemWatcher::directoryChanged, this, Take);
  }
  update();
}

void TgarOleContainer::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  QPainter P(this);
  const QRect R = contentsRect();
  P.fillRect(R, isEnabled() ? palette().color(QPalette::Base) : palette().color(QPalette::Disabled, QPalette::Window));
  if (HasDocument()) {
    const QByteArray Bytes(FDocument.data(), qsizetype(FDocument.size()));
    const QMimeType Type = QMimeDatabase().mimeTypeForData(Bytes);
    // Falls back from the kind's own theme icon to the generic one, and then to the style's file
    // icon, so something is drawn under a theme without either.
    QIcon Icon = QIcon::fromTheme(Type.iconName(), QIcon::fromTheme(Type.genericIconName()));
    if (Icon.isNull()) Icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Clip and centre use a fixed 32 pixels. The other modes take half the shorter side, but at
    // least 16: a 100 x 60 area gives 30, a 40 x 24 one gives 16. The icon is raised by 8 pixels
    // to make room for the caption.
    const int Side = SizeMode == smClip || SizeMode == smCenter ? 32 : std::max(16, std::min(R.width(), R.height()) / 2);
    const QRect IconRect(R.center().x() - Side / 2, R.center().y() - Side / 2 - 8, Side, Side);
    Icon.paint(&P, IconRect);
    P.setPen(palette().color(QPalette::Text));
    P.drawText(QRect(R.left(), IconRect.bottom() + 2, R.width(), fontMetrics().height() + 2), Qt::AlignCenter,
               Type.comment());
    // While the document is open in its program the picture is hatched.
    if (IsOpen()) P.fillRect(R, QBrush(palette().color(QPalette::Mid), Qt::BDiagPattern));
  }
  if (hasFocus()) {
    QStyleOptionFocusRect O;
    O.initFrom(this);
    O.rect = R.adjusted(2, 2, -2, -2);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &O, &P, this);
  }
}

void TgarOleContainer::mouseDoubleClickEvent(QMouseEvent* Event) {
  QFrame::mouseDoubleClickEvent(Event);
  // Errors are reported here because an exception must not travel through Qt's event dispatch.
  try {
    DoVerb();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TgarOleContainer::keyPressEvent(QKeyEvent* Event) {
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && Event->modifiers() == Qt::ControlModifier) {
    try {
      DoVerb();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
    return;
  }
  QFrame::keyPressEvent(Event);
}

void TgarOleContainer::contextMenuEvent(QContextMenuEvent* Event) {
  // The menu's actions reach this control only while it has focus, as UpdateAction and
  // ExecuteAction both test it.
  setFocus();
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* F = dynamic_cast<IgarEditorPopupMenuProvider*>(W)) {
      if (TpulBarPopupMenu* M = F->GetPopupMenu(pmkOleContainer)) {
        M->Popup(Event->globalPos());
        return;
      }
      // The nearest provider decides: if it has no menu for containers, outer ones aren't asked
      // and the default handling follows.
      break;
    }
  QFrame::contextMenuEvent(Event);
}

void TgarOleContainer::focusInEvent(QFocusEvent* Event) {
  QFrame::focusInEvent(Event);
  // The focus rectangle is drawn from hasFocus(), so both gaining and losing focus need a repaint.
  update();
}

void TgarOleContainer::focusOutEvent(QFocusEvent* Event) {
  QFrame::focusOutEvent(Event);
  update();
}

namespace {
// Copy and paste must use the same name. The data under it is the whole container, header
// included.
const char* const BDocMime = "application/x-voyadesk-bdoc";
}

// True means the event belongs to this control, even if the action ends up disabled; False leaves
// it to other targets. Enabling asks CanChangeObjectNow, while ExecuteAction asks CanChangeObject,
// so a subclass that restricts changes has to consider both.
bool TgarOleContainer::UpdateAction(QAction* Action) {
  auto* A = qobject_cast<TpulCustomAction*>(Action);
  if (!A || !hasFocus()) return false;
  const bool Has = HasDocument();
  switch (A->Event()) {
    case 1: A->setEnabled(FModified && CanUndo()); return true;
    case 2: case 5: A->setEnabled(Has && CanChangeObjectNow()); return true;
    case 3: case 25: case 28: case 30: A->setEnabled(Has); return true;
    case 4: {
      const QMimeData* M = QApplication::clipboard()->mimeData();
      A->setEnabled(CanChangeObjectNow() && M && (M->hasFormat(BDocMime) || M->hasUrls()));
      return true;
    }
    case 27: case 29: A->setEnabled(CanChangeObjectNow()); return true;
    default: return false;
  }
}

bool TgarOleContainer::ExecuteAction(QAction* Action) {
  auto* A = qobject_cast<TpulCustomAction*>(Action);
  if (!A || !hasFocus()) return false;
  const int E = A->Event();
  // This list, the switch below and the cases in UpdateAction must name the same events; a new one
  // has to be added to all three.
  if (E != 1 && E != 2 && E != 3 && E != 4 && E != 5 && E != 25 && E != 27 && E != 28 && E != 29 && E != 30)
    return false;
  // EAbort ends the command silently and other exceptions are shown. Either way the result is
  // True, because the event was this control's.
  try {
    auto Copy = [this] {
      auto* M = new QMimeData;
      const std::string S = SaveToStream();
      M->setData(BDocMime, QByteArray(S.data(), qsizetype(S.size())));
      // The clipboard takes ownership of M, so it isn't deleted here.
      QApplication::clipboard()->setMimeData(M);
    };
    auto Ask = [](bool Save, std::string& Name) {
      if (FileDialogHook()) return FileDialogHook()(Save, Name);
      const QString F = Save ? QFileDialog::getSaveFileName(SystemDialogOwner(), {}, DocumentsFolder(),
                                                            QString::fromUtf8(BDocFileFilter))
                             : QFileDialog::getOpenFileName(SystemDialogOwner(), {}, DocumentsFolder(),
                                                            QString::fromUtf8(BDocFileFilter));
      if (F.isEmpty()) return false;
      Name = F.toStdString();
      // "report" becomes "report.bdoc", while "report.dat" is kept. A name given by the hook
      // returns earlier and is used unchanged.
      if (Save && QFileInfo(F).suffix().isEmpty()) Name += std::string(".") + BDocDefaultExt;
      return true;
    };
    std::string Name;
    switch (E) {
      case 1: Undo(); break;
      case 2:
        if (!CanChangeObject()) break;
        // The copy must come first, as DestroyObject empties the document.
        Copy();
        DestroyObject();
        break;
      case 3: Copy(); break;
      case 4: {
        if (!CanChangeObject()) break;
        const QMimeData* M = QApplication::clipboard()->mimeData();
        // The container format is preferred to file URLs. Its bytes go through ReadBDocDocument,
        // so malformed clipboard data throws before the current document is touched.
        if (M && M->hasFormat(BDocMime)) {
          const QByteArray B = M->data(BDocMime);
          LoadFromStream(std::string_view(B.constData(), size_t(B.size())));
        } else if (M && M->hasUrls() && M->urls().first().isLocalFile()) {
          LoadFromFile(M->urls().first().toLocalFile().toStdString());
        }
        break;
      }
      case 5:
        if (CanChangeObject()) DestroyObject();
        break;
      case 25: DoVerb(); break;
      case 27:
        if (CanChangeObject() && Ask(false, Name)) LoadFromFile(Name);
        break;
      case 28:
        if (Ask(true, Name)) SaveToFile(Name);
        break;
      case 29:
        // A new document is any file the user picks; it becomes the field's document.
        if (CanChangeObject() && Ask(false, Name)) {
          LoadFromFile(Name);
          DoVerb();
        }
        break;
      case 30: {
        const QByteArray Bytes(FDocument.data(), qsizetype(FDocument.size()));
        const QMimeType Type = QMimeDatabase().mimeTypeForData(Bytes);
        ShowInformation(Type.comment().toStdString() + " (" + Type.name().toStdString() + "), " +
                        std::to_string(FDocument.size()) + " байт");
        break;
      }
    }
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  return true;
}

// ---- client routines --------------------------------------------------------------------------------------

void ShowClientHint(const std::string& Text, int X, int Y) {
  // Four times the platform's hint pause (500 ms).
  ShowHintMessage(4 * 500, Text, X, Y, false);
}

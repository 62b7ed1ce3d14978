// Documents kept in a record's blob field (a contract's text-processor file, an attachment):
// the "bdoc" container they are stored in (a 12-byte header and the document), opening one in
// the desktop's program for its kind through a private temporary file whose changes are written
// back into the record, and the container control that shows such a document on a form. Also
// three small client routines: a styled hint, a lookup's display text and a UTC time hint.
#pragma once

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "clientdata/DB.h"
#include "controls/pulActions.h"
#include "runtime/pulExceptions.h"

class QFileSystemWatcher;
class QTemporaryDir;
class TgarClientDataFrame;

// ---- the container ---------------------------------------------------------------------------------

constexpr uint32_t BDocSignature = 0x434F4442;  // "BDOC"
constexpr uint32_t BDocVersion = 1;
constexpr size_t BDocHeaderSize = 12;

class EgarBDocError : public Exception {
public:
  using Exception::Exception;
};

// Header and document; the version is 1.
std::string MakeBDocStream(std::string_view Document);
// The document of a container. Only the signature is checked ("Неверный формат потока"); a size
// beyond the bytes present is refused as well.
std::string ReadBDocDocument(std::string_view Stream);
// The file dialogs' filter of such files and all files, and their extension.
extern const char* const BDocFileFilter;
extern const char* const BDocDefaultExt;

// ---- a document opened in its program -----------------------------------------------------------------

// Starts the desktop's program for a file; tests replace it (nullptr: the default).
using TgarOleDocumentOpener = std::function<void(const std::string& FileName)>;
void SetOleDocumentOpener(TgarOleDocumentOpener Opener);

// One document opened outside the program: its bytes live in a private temporary file shown by
// the desktop's program for its kind, and every save there is noticed. The object stays until
// Close (or until the process ends); ShowFromStream may be called once.
class TgarShowOleObject : public QObject {
  Q_OBJECT
public:
  TgarShowOleObject();
  ~TgarShowOleObject() override;
  // Opens the container's document under Name (the file name shown by the program).
  void ShowFromStream(const std::string& Name, std::string_view Stream);
  // Stops watching and removes the file; a later change of it does nothing.
  void Close();
  bool HasObject() const { return FWatcher != nullptr; }
  // The document as it is now, in a container.
  std::string SaveToStream() const;
  const std::string& FileName() const { return FFileName; }
  bool Modified() const { return FModified; }

  // The program changed the data of the document / saved it.
  virtual void DataChanged();
  virtual void Saved();

protected:
  // The file has bytes other than those last seen: the program saved.
  void FileChanged();
  bool FModified = false;

private:
  void Watch();
  std::unique_ptr<QTemporaryDir> FDir;
  std::string FFileName;
  QFileSystemWatcher* FWatcher = nullptr;
  std::string FLastSeen;
};

// A document of a record's field: saves go into the field of the record it was opened from
// (and, with AutoApply, to the server), as long as that record can be edited.
class TgarShowDBClientOleObject : public TgarShowOleObject {
  Q_OBJECT
public:
  TgarShowDBClientOleObject(TgarClientDataFrame* DataFrame, const std::string& FieldName, bool AutoApply);
  ~TgarShowDBClientOleObject() override;
  // Opens the frame and shows the current record's document; False when the field is empty.
  bool Show();
  void DataChanged() override;
  void Saved() override;
  bool SavePending() const { return FSavePending; }
  // Called while the record is being put into editing (tests re-enter here).
  std::function<void(TgarShowDBClientOleObject* Sender)> OnPrepareSave;

private:
  bool PrepareSave();
  void DeferredSave();
  TgarClientDataFrame* Frame() const;
  class TFrameLink;
  std::unique_ptr<TFrameLink> FLink;
  std::string FFieldName;
  Variant FKey;
  bool FAutoApply;
  bool FSaving = false;
  bool FSavePending = false;
};

// Shows the current record's document of the field in its program; True when one was shown.
// The object lives until the program ends or CloseOleObjects runs.
bool ShowDBClientOleObject(TgarClientDataFrame* DataFrame, const std::string& FieldName, bool AutoApply);
TgarShowDBClientOleObject* LastShownOleObject();
void CloseOleObjects();

// ---- the container control ------------------------------------------------------------------------------

enum TgarOleSizeMode : uint8_t { smClip, smCenter, smScale, smStretch, smAutoSize };

// A document on a form: shows the kind of document it holds and opens it in its program; the
// framework's editing actions copy, paste, delete, load and save it.
class TgarOleContainer : public QFrame, public IpulActionTarget {
  Q_OBJECT
public:
  explicit TgarOleContainer(QWidget* Parent = nullptr);
  ~TgarOleContainer() override;

  bool HasDocument() const { return !FDocument.empty(); }
  // The document itself (without the container header).
  const std::string& Document() const { return FDocument; }
  void SetDocument(const std::string& Document);
  void LoadFromStream(std::string_view Stream) { SetDocument(ReadBDocDocument(Stream)); }
  std::string SaveToStream() const { return MakeBDocStream(FDocument); }
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;
  void DestroyObject() { SetDocument({}); }
  // Opens the document in its program; its saves come back into the control.
  void DoVerb();
  bool IsOpen() const { return FShown && FShown->HasObject(); }
  TgarOleSizeMode SizeMode = smScale;
  bool Modified() const { return FModified; }

  virtual bool CanChangeObject() { return true; }
  virtual bool CanChangeObjectNow() { return true; }
  virtual bool CanUndo() { return false; }
  virtual void Undo() {}
  std::function<void(TgarOleContainer* Sender)> OnChange;
  // The file chosen for loading and saving (tests answer it; nullptr: the file dialogs).
  static std::function<bool(bool Save, std::string& FileName)>& FileDialogHook();

  // IpulActionTarget: standard events 1 Undo, 2 Cut, 3 Copy, 4 Paste, 5 Delete, 25 Open,
  // 27 Load from file, 28 Save to file, 29 New object, 30 Properties, while focused.
  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void Changed();
  std::string FDocument;
  bool FModified = false;
  QPointer<TgarShowOleObject> FShown;
};

// ---- client routines --------------------------------------------------------------------------------------

// Text in a hint window at a screen point, for four times the application's hint pause.
void ShowClientHint(const std::string& Text, int X, int Y);

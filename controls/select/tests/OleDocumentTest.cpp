// Documents kept in a record's field: the container format, opening one in its program through a
// private temporary file, and a save there coming back into the record (and to the server).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/tests/TestHelpers.h"
#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "framework/select/garOleCtrls.h"
#include "controls/pulActions.h"
#include "controls/pulVclUtils.h"

namespace {

// A file that can't be opened reads as an empty string, the same as an empty file. The length is
// passed on, so zero bytes inside a container survive.
std::string ReadFile(const std::string& Name) {
  QFile F(QString::fromStdString(Name));
  if (!F.open(QIODevice::ReadOnly)) return {};
  const QByteArray B = F.readAll();
  return std::string(B.constData(), size_t(B.size()));
}

// Writes the way a program saves: a new file renamed over the old one.
void SaveAsProgram(const std::string& Name, const std::string& Bytes) {
  const QString Tmp = QString::fromStdString(Name) + ".new";
  QFile F(Tmp);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes.data(), qint64(Bytes.size()));
  // Closing flushes the bytes, so the file is complete before it takes the watched name.
  F.close();
  // QFile::rename refuses to replace an existing file, so the old one goes first. For a moment
  // there is no file under the name, and whoever watches it has to live with that.
  QFile::remove(QString::fromStdString(Name));
  ASSERT_TRUE(QFile::rename(Tmp, QString::fromStdString(Name)));
}

// Server plays the database table, Provider hands it out under a name, and Frame edits its own
// copy of the records through that provider. A test can therefore tell a change that reached only
// the frame's record from one that was applied to the server.
struct OleDocuments : ::testing::Test {
  TpulClientDataSet Server;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  std::unique_ptr<TgarClientDataFrame> Frame;
  // Names of the files handed to the opener, in order. No program is started; the tests play its
  // part by writing to these files.
  std::vector<std::string> Opened;

  void SetUp() override {
    Server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Server.FieldDefs().Add("Title", ftString, 40);
    Server.FieldDefs().Add("Document", ftBlob);
    Server.CreateDataSet();
    // The tests find the records by the fixed keys 7 and 8, so no key may be generated.
    Server.SetAutoAssignKeyValue(false);
    Server.Append();
    Server.FieldByName("Id")->SetAsInteger(7);
    Server.FieldByName("Title")->SetAsString("Договор 7");
    static_cast<TBlobField*>(Server.FieldByName("Document"))->SetBlobBytes(MakeBDocStream("Договор, редакция 1\n"));
    Server.Post();
    // Record 8 gets no document at all; it serves as the empty field.
    Server.Append();
    Server.FieldByName("Id")->SetAsInteger(8);
    Server.FieldByName("Title")->SetAsString("Договор 8");
    Server.Post();
    // The appended records become the table's original state instead of pending inserts, as if
    // they had been stored long ago.
    Server.MergeChangeLog();
    Provider->AddProvider("AS_Contract_Edit", &Server);
    Frame = std::make_unique<TgarClientDataFrame>();
    Frame->SetName("dfContract");
    Frame->SetCaption("Договор");
    // The identity field and the caption make up the file name: "Договор" and "Договор 7" give
    // "Договор - Договор 7.txt".
    Frame->SetIdentityFieldName("Title");
    TgarFrameClientDataset* D = Frame->FrameDataSet();
    D->SetAppServer(Provider);
    D->SetProviderName("AS_Contract_Edit");
    D->SetAutoAssignKeyValue(false);
    SetOleDocumentOpener([this](const std::string& Name) { Opened.push_back(Name); });
  }
  // The open documents are closed while their frame still exists. The opener captures this
  // fixture, so it is taken away before the fixture is gone. Resetting a frame that a test has
  // already freed does nothing.
  void TearDown() override {
    CloseOleObjects();
    SetOleDocumentOpener(nullptr);
    Frame.reset();
  }
  // Reads the server's own table, not the frame's copy, and moves that table's cursor to the
  // record. The check is not fatal because ASSERT can't be used in a function that returns a
  // value.
  std::string ServerDocument(int Id) {
    EXPECT_TRUE(Server.Locate("Id", Variant(Id), 0));
    return static_cast<TBlobField*>(Server.FieldByName("Document"))->BlobBytes();
  }
};

}  // namespace

TEST(BDocStream, HeaderThenTheDocument) {
  const std::string S = MakeBDocStream("abc");
  // The length 15 is given because the literal holds zero bytes: 4 of signature, 4 of version, 4
  // of document length (3, low byte first) and 3 of text. The literal is split before "abc", as a,
  // b and c are hex digits and would otherwise be read as part of the \x00 escape.
  EXPECT_EQ(S, std::string("BDOC\x01\x00\x00\x00\x03\x00\x00\x00" "abc", 15));
  EXPECT_EQ(ReadBDocDocument(S), "abc");
  // Only the signature is checked: a newer version still opens.
  std::string V7 = S;
  // Byte 4 is the first one after the signature, the low byte of the version.
  V7[4] = 7;
  EXPECT_EQ(ReadBDocDocument(V7), "abc");
  EXPECT_EQ(ReadBDocDocument(MakeBDocStream("")), "");
  // In turn: a whole header with a wrong signature, a stream shorter than the signature, and a
  // header that promises 3 bytes of document with only 1 following (12 + 1 = 13).
  const std::string Bad[] = {std::string("XDOC\x01\0\0\0\0\0\0\0", 12), "BDO", S.substr(0, 13)};
  for (const std::string& B : Bad) EXPECT_THROW(ReadBDocDocument(B), EgarBDocError);
  // The loop has already shown that this stream throws; here only the text of the message matters.
  try {
    ReadBDocDocument(Bad[0]);
  } catch (const EgarBDocError& E) {
    EXPECT_EQ(E.Message(), "Неверный формат потока");
  }
}

TEST_F(OleDocuments, ASaveInTheProgramComesBackIntoTheRecordAndTheServer) {
  ASSERT_TRUE(Frame->Open());
  ASSERT_TRUE(Frame->GetDataSet()->Locate("Id", Variant(7), 0));
  ASSERT_TRUE(ShowDBClientOleObject(Frame.get(), "Document", true));
  ASSERT_EQ(Opened.size(), 1u);
  const std::string File = Opened[0];
  EXPECT_EQ(ReadFile(File), "Договор, редакция 1\n");
  // The program gets a plain text file named after the record, in a folder of its own.
  EXPECT_EQ(QFileInfo(QString::fromStdString(File)).fileName().toStdString(), "Договор - Договор 7.txt");
  // Both bits must be absent: neither the group nor others may read the folder the document lies
  // in.
  EXPECT_EQ(QFileInfo(QFileInfo(QString::fromStdString(File)).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
  SaveAsProgram(File, "Договор, редакция 2\n");
  // The change is noticed through the event loop, so the test waits for it. By then the bytes have
  // been wrapped in a container again, put into the field and applied to the server.
  ASSERT_TRUE(SpinUntil([&] { return ServerDocument(7) == MakeBDocStream("Договор, редакция 2\n"); }));
  EXPECT_FALSE(IsDataFrameEditing(Frame.get()));
  // A second save is noticed too (the program saved through a new file).
  SaveAsProgram(File, "Договор, редакция 3\n");
  ASSERT_TRUE(SpinUntil([&] { return ServerDocument(7) == MakeBDocStream("Договор, редакция 3\n"); }));
  // Closed: the file goes, later changes are nobody's.
  CloseOleObjects();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(File)));
}

TEST_F(OleDocuments, WithoutAutoApplyTheRecordIsLeftEditing) {
  ASSERT_TRUE(Frame->Open());
  ASSERT_TRUE(Frame->GetDataSet()->Locate("Id", Variant(7), 0));
  ASSERT_TRUE(ShowDBClientOleObject(Frame.get(), "Document", false));
  TgarShowDBClientOleObject* O = LastShownOleObject();
  ASSERT_NE(O, nullptr);
  SaveAsProgram(O->FileName(), "правка");
  auto* Field = static_cast<TBlobField*>(Frame->GetDataSet()->FieldByName("Document"));
  // The new bytes reach the frame's field, while the server below still has the first edition:
  // with false as the last argument nobody applies the record.
  ASSERT_TRUE(SpinUntil([&] { return Field->BlobBytes() == MakeBDocStream("правка"); }));
  EXPECT_TRUE(IsDataFrameEditing(Frame.get()));
  EXPECT_EQ(ServerDocument(7), MakeBDocStream("Договор, редакция 1\n"));
  // The object counts as saved once the record has taken the bytes, even though the record itself
  // is still being edited.
  EXPECT_FALSE(O->Modified());
}

TEST_F(OleDocuments, ASaveDuringAnotherSaveEndsWithTheLatestBytes) {
  ASSERT_TRUE(Frame->Open());
  ASSERT_TRUE(Frame->GetDataSet()->Locate("Id", Variant(7), 0));
  ASSERT_TRUE(ShowDBClientOleObject(Frame.get(), "Document", true));
  TgarShowDBClientOleObject* O = LastShownOleObject();
  int Prepares = 0;
  // While the record is being put into editing the program saves once more.
  O->OnPrepareSave = [&](TgarShowDBClientOleObject* Sender) {
    // The save made below can lead back into this handler. Only the first call writes, otherwise
    // each save would cause another one.
    if (++Prepares > 1) return;
    QFile F(QString::fromStdString(Sender->FileName()));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write("вторая");
    F.close();
    // The change is reported by hand, so the second save is certain to arrive while the first is
    // still being prepared. It has to be kept as pending and not run inside the first.
    Sender->DataChanged();
    Sender->Saved();
    EXPECT_TRUE(Sender->SavePending());
  };
  O->DataChanged();
  O->Saved();
  // Lets the postponed work finish before the result is compared; the later bytes must win and the
  // record must be out of editing.
  RunPostponedCalls();
  EXPECT_EQ(ServerDocument(7), MakeBDocStream("вторая"));
  EXPECT_FALSE(IsDataFrameEditing(Frame.get()));
}

TEST_F(OleDocuments, NothingToShowOrNothingSafeToRun) {
  ASSERT_TRUE(Frame->Open());
  ASSERT_TRUE(Frame->GetDataSet()->Locate("Id", Variant(8), 0));
  EXPECT_FALSE(ShowDBClientOleObject(Frame.get(), "Document", true));  // an empty field
  ASSERT_TRUE(Frame->Edit());
  // The container itself is valid. It is the document inside, a shell script, that must be refused
  // before it gets to the opener.
  static_cast<TBlobField*>(Frame->GetDataSet()->FieldByName("Document"))
      ->SetBlobBytes(MakeBDocStream("#!/bin/sh\nrm -rf ~\n"));
  ASSERT_TRUE(Frame->Apply());
  EXPECT_THROW(ShowDBClientOleObject(Frame.get(), "Document", true), EgarBDocError);
  ASSERT_TRUE(Frame->Edit());
  // These bytes lack the signature, so reading the container fails, with the same exception class
  // as for the script.
  static_cast<TBlobField*>(Frame->GetDataSet()->FieldByName("Document"))->SetBlobBytes("not a container");
  ASSERT_TRUE(Frame->Apply());
  EXPECT_THROW(ShowDBClientOleObject(Frame.get(), "Document", true), EgarBDocError);
  EXPECT_TRUE(Opened.empty());
  // A frame without records: the document's record is gone.
  TgarClientDataFrame Empty;
  Empty.FrameDataSet()->SetAppServer(Provider);
  Empty.FrameDataSet()->SetProviderName("AS_Contract_Edit");
  Server.SetFiltered(false);
  Server.EmptyDataSet();
  // A missing record is an error, unlike an empty field, which merely answers false.
  EXPECT_THROW(ShowDBClientOleObject(&Empty, "Document", true), EgarBDocError);
}

TEST_F(OleDocuments, AFreedFrameTakesNoMoreSaves) {
  ASSERT_TRUE(Frame->Open());
  ASSERT_TRUE(Frame->GetDataSet()->Locate("Id", Variant(7), 0));
  ASSERT_TRUE(ShowDBClientOleObject(Frame.get(), "Document", true));
  TgarShowDBClientOleObject* O = LastShownOleObject();
  // The shown object outlives its frame and has to notice that the frame is gone when the next
  // save comes.
  Frame.reset();
  // Nothing to write to: the user is told, the document stays unsaved in the program.
  std::string Warning;
  TModalAnswer Answer([&](TpulForm& Form) {
    for (auto* L : Form.findChildren<QLabel*>())
      if (!L->text().isEmpty()) Warning = L->text().toStdString();
  });
  O->DataChanged();
  O->Saved();
  EXPECT_EQ(Answer.Calls(), 1);
  // rfind with position 0 tests the beginning only, so the message may go on after these words.
  EXPECT_EQ(Warning.rfind("Изменение OLE документа невозможно в текущем контексте", 0), 0u);
  EXPECT_TRUE(O->Modified());
}

TEST(OleContainer, KeepsLoadsSavesAndCopiesItsDocument) {
  QTemporaryDir Dir;
  auto* C = new TgarOleContainer;
  std::unique_ptr<TgarOleContainer> Owner(C);
  C->setObjectName("olDocument");
  C->resize(160, 120);
  C->show();
  // The edit actions further down are checked with the container focused, and the events are
  // processed so that the focus really arrives.
  C->setFocus();
  QApplication::processEvents();
  int Changes = 0;
  C->OnChange = [&](TgarOleContainer*) { ++Changes; };
  const std::string Plain = (Dir.path() + "/plain.txt").toStdString();
  {
    // The inner block closes the file, so its bytes are on disk before the container loads it.
    QFile F(QString::fromStdString(Plain));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("текст");
  }
  // Any file becomes the document; a container file gives its document.
  C->LoadFromFile(Plain);
  EXPECT_EQ(C->Document(), "текст");
  const std::string Saved = (Dir.path() + "/doc.bdoc").toStdString();
  C->SaveToFile(Saved);
  EXPECT_EQ(ReadFile(Saved), MakeBDocStream("текст"));
  C->DestroyObject();
  // Were the container file taken as it is, the document would begin with the BDOC header instead
  // of the text.
  C->LoadFromFile(Saved);
  EXPECT_EQ(C->Document(), "текст");
  // The load, the deletion and the second load count as changes; saving to a file does not.
  EXPECT_EQ(Changes, 3);

  // The framework's edit actions: copy, delete, paste.
  TpulActionList List;
  auto Action = [&](int Event) {
    auto* A = new TpulAction(&List);
    A->SetEvent(Event);
    return A;
  };
  QAction* Copy = Action(3);
  QAction* Delete = Action(5);
  QAction* Paste = Action(4);
  ASSERT_TRUE(C->hasFocus());
  ASSERT_TRUE(C->UpdateAction(Copy));
  EXPECT_TRUE(Copy->isEnabled());
  C->ExecuteAction(Copy);
  C->ExecuteAction(Delete);
  EXPECT_FALSE(C->HasDocument());
  C->UpdateAction(Paste);
  // Paste is available because the copy lies on the clipboard and doesn't depend on the document
  // that was just deleted.
  EXPECT_TRUE(Paste->isEnabled());
  C->ExecuteAction(Paste);
  EXPECT_EQ(C->Document(), "текст");
  // Opening it: a save in the program comes back into the control.
  std::string OpenedFile;
  SetOleDocumentOpener([&](const std::string& Name) { OpenedFile = Name; });
  C->DoVerb();
  ASSERT_FALSE(OpenedFile.empty());
  EXPECT_TRUE(C->IsOpen());
  SaveAsProgram(OpenedFile, "изменённый текст");
  EXPECT_TRUE(SpinUntil([&] { return C->Document() == "изменённый текст"; }));
  // The opener writes to a local string, so it must not stay installed after the test.
  SetOleDocumentOpener(nullptr);
}

/*
 * Builds a block of contact editors that can be placed on a page, bound to the fields of the data
 * source it is given. The constructor makes and binds the editors first, then lays them out with
 * their labels, since a label takes its name from its editor.
 */
#include "tourism/cards/vkcContactInfoBoxes.h"

#include <QGridLayout>
#include <QLabel>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"

namespace {

void BindEditor(TgarCustomEdit* Editor, TDataSource* Source, const char* Field, const char* Name) {
  Editor->setObjectName(Name);
  // An editor without a data binding only gets its object name.
  if (auto* Bound = dynamic_cast<IgarDBEditor*>(Editor)) {
    Bound->GetDataBinding()->SetDataSource(Source);
    Bound->GetDataBinding()->SetDataField(Field);
  }
}

QLabel* LabelFor(QWidget* Parent, TgarCustomEdit* Editor, const char* Text) {
  auto* L = new QLabel(QString::fromUtf8(Text), Parent);
  // The first letter is replaced, so "ePhone" gives "lPhone". BindEditor must have named the
  // editor before this.
  L->setObjectName(QString("l") + Editor->objectName().mid(1));
  L->setBuddy(Editor);
  return L;
}

}  // namespace

TvkcContactInfoInplaceEditBox::TvkcContactInfoInplaceEditBox(QWidget* Parent, TDataSource* Source)
    : QWidget(Parent), FSource(Source) {}

void TvkcContactInfoInplaceEditBox::SetReadOnly(bool ReadOnly) {
  // The search goes through nested children as well and so reaches the editors a derived box
  // creates; one added after this call keeps its own setting.
  for (TgarCustomEdit* E : findChildren<TgarCustomEdit*>()) E->Properties()->SetReadOnly(ReadOnly);
}

TvkcOrgContactInfoInplaceEditBox::TvkcOrgContactInfoInplaceEditBox(QWidget* Parent, TDataSource* Source,
                                                                   const TvkcOrgContactFields& Fields)
    : TvkcContactInfoInplaceEditBox(Parent, Source) {
  setObjectName("vkcOrgContactInfoInplaceEditBox");
  auto* G = new QGridLayout(this);
  G->setContentsMargins(0, 0, 0, 0);
  // The same choice is made for the comment below. Both members are handled as TgarCustomEdit, so
  // the binding and layout code does not depend on it.
  if (Fields.MultiLanguage)
    ePostaddress_multilanguage = new TgarDBMultiLanguageEdit(this);
  else
    ePostaddress_multilanguage = new TgarDBTextEdit(this);
  BindEditor(ePostaddress_multilanguage, Source, Fields.PostAddress, "ePostaddress_multilanguage");
  auto Text = [&](const char* Field, const char* Name, int MaxLength) {
    auto* E = new TgarDBTextEdit(this);
    if (auto* P = dynamic_cast<TgarTextEditProperties*>(E->Properties())) P->SetMaxLength(MaxLength);
    BindEditor(E, Source, Field, Name);
    return E;
  };
  ePhone = Text("Phone", "ePhone", 30);
  eFax = Text("Fax", "eFax", 30);
  eEmail = Text("EMail", "eEmail", 60);
  eWebsite = Text("WebSite", "eWebsite", 100);
  if (Fields.MultiLanguage)
    eComment_multilanguage = new TgarDBMultiLanguageMemo(this);
  else
    eComment_multilanguage = new TgarDBMemo(this);
  BindEditor(eComment_multilanguage, Source, Fields.Comment, "eComment_multilanguage");
  const std::pair<TgarCustomEdit*, const char*> Rows[] = {{ePostaddress_multilanguage, "Почтовый адрес:"},
                                                          {ePhone, "Телефоны:"},
                                                          {eFax, "Факс:"},
                                                          {eEmail, "Электронная почта:"},
                                                          {eWebsite, "Веб-страница:"}};
  int Row = 0;
  for (const auto& [Editor, Caption] : Rows) {
    G->addWidget(LabelFor(this, Editor, Caption), Row, 0);
    G->addWidget(Editor, Row++, 1);
  }
  // The comment beside the five, down to the web page's bottom.
  G->addWidget(LabelFor(this, eComment_multilanguage, "Примечание:"), 0, 2, Qt::AlignTop);
  // Row is 5 after the loop, so the comment spans rows 0 to 4; another entry in Rows stretches it
  // by itself.
  G->addWidget(eComment_multilanguage, 0, 3, Row, 1);
  G->setColumnStretch(1, 3);
  G->setColumnStretch(3, 2);
  if (!Fields.ShowComment) {
    // The hidden editor still exists and stays bound, so code using the member needs no null
    // check. Its label is not kept in a member and is fetched from its grid cell, row 0, column 2.
    eComment_multilanguage->hide();
    G->itemAtPosition(0, 2)->widget()->hide();
  }
}

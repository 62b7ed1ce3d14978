// In-place editors of contact information, bound to the contact record of a card's data frame.
// TvkcOrgContactInfoInplaceEditBox edits an organisation's contact data: its postal address, phones,
// fax, e-mail, web page and a comment beside them, the comment as tall as the five fields. A card
// whose contact record keeps plain texts (a partner's company contact) names its fields.
//
//   auto* Box = new TvkcOrgContactInfoInplaceEditBox(Page, dfVkc_companycontact->GetDataSource(),
//                                                    TvkcOrgContactFields::Plain());
#pragma once

#include <QWidget>

class QGridLayout;
class TDataSource;
class TgarCustomEdit;
class TgarDBTextEdit;

// The contact record the box's editors are bound to (the linked data frame's data source).
class TvkcContactInfoInplaceEditBox : public QWidget {
  Q_OBJECT
public:
  TvkcContactInfoInplaceEditBox(QWidget* Parent, TDataSource* Source);
  TDataSource* ClientDataFrameSource() const { return FSource; }
  // Every editor read-only (a card that only shows the contact), or editable again.
  void SetReadOnly(bool ReadOnly);

protected:
  TDataSource* FSource;
};

struct TvkcOrgContactFields {
  const char* PostAddress = "PostAddress_multilanguage";
  const char* Comment = "Comment_multilanguage";
  bool MultiLanguage = true;  // the address and the comment are multi-language values
  bool ShowComment = true;
  // A contact record of plain texts: PostAddress, Comment.
  static TvkcOrgContactFields Plain() { return {"PostAddress", "Comment", false, true}; }
};

class TvkcOrgContactInfoInplaceEditBox : public TvkcContactInfoInplaceEditBox {
  Q_OBJECT
public:
  TvkcOrgContactInfoInplaceEditBox(QWidget* Parent, TDataSource* Source, const TvkcOrgContactFields& Fields = {});
  TgarCustomEdit* ePostaddress_multilanguage;
  TgarDBTextEdit *ePhone, *eFax, *eEmail, *eWebsite;
  TgarCustomEdit* eComment_multilanguage;
  // The data frame's caption.
  static constexpr const char* Caption = "Контактная информация";
};

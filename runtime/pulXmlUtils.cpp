/*
 * Builds, parses, validates and serialises XML with libxml2 behind light node and document
 * handles. Handles share one TpulXMLDocumentData, which owns the library's tree and also the nodes
 * outside it, so a removed node stays usable. The loading functions lead to ParseInto, which
 * parses, refuses DTDs, records the declaration and validates against a schema collection.
 * Collections are shared through a process-wide registry of namespace patterns and filled from
 * resources, files or documents. Errors of the library are gathered per call and raised as
 * EpulXMLParseError. The registry and the resource table each have their own mutex; document trees
 * have none.
 */
#include "runtime/pulXmlUtils.h"

#include "runtime/pulCodePage.h"
#include "runtime/pulUnicode.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unordered_set>

const char* const XMLSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const RESTAccessNamespace = "urn:schemas-velmarsoft-ru:rot-RESTAccess";

namespace {

const char* const SInvalidParameter = "Неверное значение параметра";
const char* const SRootNamespace = "Пространство имен корневого элемента XML документа не определено или некорректно";

using XmlNode = xmlNodePtr;

// Borrows the string's buffer: the result is valid only while S lives and is unchanged. A
// temporary argument therefore works inside a single call, but the pointer must not be stored from
// one.
const xmlChar* X(const std::string& S) { return reinterpret_cast<const xmlChar*>(S.c_str()); }
// Null becomes an empty string, so callers cannot tell a missing value from an empty one.
std::string S(const xmlChar* P) { return P ? std::string(reinterpret_cast<const char*>(P)) : std::string(); }

// For strings the library allocated for the caller: copies the text and frees the original with
// xmlFree. Passing a pointer that still belongs to a node would free it twice.
std::string Owned(xmlChar* P) {
  std::string s = S(P);
  if (P) xmlFree(P);
  return s;
}

// Lengths are compared in bytes first, so two spellings whose upper and lower case take different
// numbers of UTF-8 bytes count as different.
bool SameTextIgnoreCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && pulCompareTextIgnoreCase(A, B) == 0;
}

// The local static makes xmlInitParser run once, and C++ lets concurrent first callers wait until
// it has finished.
void InitLibrary() {
  static const bool once = [] {
    xmlInitParser();
    return true;
  }();
  (void)once;
}

// Errors of the library go to the capture of the running call; never to the console.
struct TErrorCapture {
  // Set by the first real error and then blocks later ones, which are often mere consequences of
  // the first.
  bool HasError = false;
  TpulXMLParseError Error;
};
// One pointer for each thread, so parses running at the same time do not mix their errors.
thread_local TErrorCapture* GCapture = nullptr;

// Messages of the library end with a line break, which would otherwise split the text built in
// RaiseParseError.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Reached in two ways: the schema functions pass their capture as Ctx, while the handler set by
// TCaptureScope passes null and falls back to the capture of the thread. Without either, the error
// is dropped.
void StructuredError(void* Ctx, xmlErrorPtr Err) {
  auto* capture = Ctx ? static_cast<TErrorCapture*>(Ctx) : GCapture;
  if (!capture || !Err || capture->HasError) return;
  if (Err->level == XML_ERR_WARNING) return;
  capture->HasError = true;
  // Zero would read as "no code" to the callers, which test ErrorCode for that, so it is replaced
  // by -1.
  capture->Error.ErrorCode = Err->code ? Err->code : -1;
  capture->Error.Reason = TrimRight(S(reinterpret_cast<const xmlChar*>(Err->message)));
  capture->Error.Line = Err->line;
  // The library puts the column of a parser error in int2.
  capture->Error.LinePos = Err->int2;
}

// Installs the capture for this thread for the lifetime of the guard.
struct TCaptureScope {
  TErrorCapture* Previous;
  // Remembers the capture that was active, so scopes can nest: a schema loaded while another call
  // is capturing gets its own capture, and the outer one returns afterwards.
  explicit TCaptureScope(TErrorCapture& C) : Previous(GCapture) {
    GCapture = &C;
    xmlSetStructuredErrorFunc(nullptr, StructuredError);
  }
  // Only the capture is put back. The handler stays installed and ignores errors while GCapture is
  // null.
  ~TCaptureScope() { GCapture = Previous; }
};

// The N-th line (from 1) of a text.
std::string LineOf(std::string_view Text, int32_t Line) {
  if (Line <= 0) return std::string();
  size_t p = 0;
  for (int32_t l = 1; l < Line; ++l) {
    p = Text.find('\n', p);
    if (p == std::string_view::npos) return std::string();
    ++p;
  }
  size_t e = Text.find('\n', p);
  std::string line(Text.substr(p, e == std::string_view::npos ? std::string_view::npos : e - p));
  // Lines are cut at "\n", so the "\r" of a Windows line end is still there.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The first N characters of UTF-8 text.
std::string FirstChars(const std::string& Text, size_t N) {
  size_t i = 0, count = 0;
  while (i < Text.size() && count < N) {
    auto c = static_cast<unsigned char>(Text[i]);
    // The lead byte tells how many bytes a character takes; a stray continuation byte counts as a
    // character of its own. For two characters of "Да!" the index goes 0, 2, 4, and four bytes are
    // returned.
    i += c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    ++count;
  }
  // A sequence cut off at the end of the text can carry the index past it, so the length is
  // limited.
  return Text.substr(0, std::min(i, Text.size()));
}

// Takes the error by value: the message is built first, and then the whole error moves into the
// exception. The message shows at most 40 characters of the source line, while SrcText in the
// exception keeps all of it.
[[noreturn]] void RaiseParseError(TpulXMLParseError Err) {
  std::string msg = Err.Reason + "\r\n" + "Строка" + ": " + std::to_string(Err.Line) + "\r\n" + FirstChars(Err.SrcText, 40);
  throw EpulXMLParseError(msg, std::move(Err));
}

// The XML declaration at the start of the bytes: present, and its encoding.
bool FindDeclaration(std::string_view Bytes, std::string& Encoding) {
  Encoding.clear();
  if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);
  std::string head;
  // UTF-16 with a byte order mark is narrowed to ASCII by hand, since a declaration consists of
  // ASCII characters. Other characters become '?', which keeps the positions aligned.
  if (Bytes.size() >= 2 && ((Bytes[0] == '\xFF' && Bytes[1] == '\xFE') || (Bytes[0] == '\xFE' && Bytes[1] == '\xFF'))) {
    bool le = Bytes[0] == '\xFF';
    // A declaration stands at the very start, so 200 characters are looked at rather than the
    // whole text. The test on i + 1 leaves out an odd last byte.
    for (size_t i = 2; i + 1 < Bytes.size() && head.size() < 200; i += 2) {
      char16_t c = le ? static_cast<char16_t>(static_cast<uint8_t>(Bytes[i]) | (static_cast<uint8_t>(Bytes[i + 1]) << 8))
                      : static_cast<char16_t>((static_cast<uint8_t>(Bytes[i]) << 8) | static_cast<uint8_t>(Bytes[i + 1]));
      head.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
  } else {
    head = std::string(Bytes.substr(0, 200));
  }
  // The blank after "<?xml" is needed to tell a declaration from an instruction such as
  // "<?xml-stylesheet".
  if (head.compare(0, 5, "<?xml") != 0 || head.size() < 6 || !std::isspace(static_cast<unsigned char>(head[5])))
    return false;
  size_t end = head.find("?>");
  std::string decl = head.substr(0, end);
  size_t p = decl.find("encoding");
  if (p != std::string::npos) {
    // Takes whichever quote comes first after the word and looks for the same one again, so
    // encoding="UTF-8" and encoding='UTF-8' both give UTF-8. Without an encoding the result is
    // still true and Encoding stays empty.
    p = decl.find_first_of("\"'", p);
    if (p != std::string::npos) {
      size_t q = decl.find(decl[p], p + 1);
      if (q != std::string::npos) Encoding = decl.substr(p + 1, q - p - 1);
    }
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Document data: the library document, the nodes taken out of its tree, the declaration.

struct TpulXMLDocumentData {
  xmlDocPtr Doc = nullptr;
  // Nodes that were created or unlinked and hang in no tree. Each must be freed exactly once,
  // through this set or through the document, so a node has to leave the set when it is linked and
  // enter it when it is unlinked.
  std::unordered_set<XmlNode> Orphans;
  bool HasDeclaration = false;
  // The encoding as the declaration names it. Kept apart from the library's own Doc->encoding,
  // because XML and SaveToFile write the declaration from it.
  std::string DeclEncoding;
  bool ValidateOnParse = true;
  // Shared with the registry and with other documents of the same pattern; null when no namespaces
  // were given.
  std::shared_ptr<TpulXMLSchemaCollection> Schemas;

  TpulXMLDocumentData() {
    // Creating a document may be the first use of the library in the process.
    InitLibrary();
    Doc = xmlNewDoc(BAD_CAST "1.0");
    if (!Doc) throw std::bad_alloc();
  }
  explicit TpulXMLDocumentData(xmlDocPtr D) : Doc(D) {}
  ~TpulXMLDocumentData() {
    // Orphans go before the document: while freeing a node the library consults the document's
    // dictionary to learn which strings are shared. Attributes have a structure of their own and
    // need xmlFreeProp.
    for (XmlNode n : Orphans) {
      if (n->type == XML_ATTRIBUTE_NODE)
        xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
      else
        xmlFreeNode(n);
    }
    xmlFreeDoc(Doc);
  }
  TpulXMLDocumentData(const TpulXMLDocumentData&) = delete;
  TpulXMLDocumentData& operator=(const TpulXMLDocumentData&) = delete;

  // Takes a node out of the tree; it stays alive (and reachable by handles) with the document.
  void Detach(XmlNode N) {
    if (!N) return;
    xmlUnlinkNode(N);
    Orphans.insert(N);
  }
  // Only drops the node from the set. The caller has to link it right away, or nothing owns it any
  // more.
  void Attach(XmlNode N) { Orphans.erase(N); }
};

namespace {

XmlNode N(const TpulXMLNode& Node) { return static_cast<XmlNode>(Node.Handle()); }

// A null node becomes an empty handle, which is how navigation reports that there is nothing
// further.
TpulXMLNode Wrap(const std::shared_ptr<TpulXMLDocumentData>& Doc, XmlNode Node) {
  return Node ? TpulXMLNode(Doc, Node) : TpulXMLNode();
}

std::string NsHref(XmlNode Node) {
  // The type is tested before ns is read, since a document cast to XmlNode has a different field
  // at that place.
  if (!Node || (Node->type != XML_ELEMENT_NODE && Node->type != XML_ATTRIBUTE_NODE) || !Node->ns) return std::string();
  return S(Node->ns->href);
}

bool IsTextLike(XmlNode Node) {
  return Node && (Node->type == XML_TEXT_NODE || Node->type == XML_CDATA_SECTION_NODE);
}

// Links Child into Parent before Ref (at the end without Ref), never merging text nodes.
void LinkChild(XmlNode Parent, XmlNode Child, XmlNode Ref) {
  // Done by hand because xmlAddChild joins a text node with its neighbour and frees it, which
  // would leave handles pointing at freed memory. Child must already be unlinked and belong to the
  // same document, and Ref, if given, must be a child of Parent.
  Child->parent = Parent;
  if (Ref) {
    Child->next = Ref;
    Child->prev = Ref->prev;
    if (Ref->prev)
      Ref->prev->next = Child;
    else
      Parent->children = Child;
    // Comes last, because the lines above still need the old Ref->prev.
    Ref->prev = Child;
  } else {
    Child->next = nullptr;
    Child->prev = Parent->last;
    if (Parent->last)
      Parent->last->next = Child;
    else
      Parent->children = Child;
    Parent->last = Child;
  }
}

// After an element entered a new place: reuse the declarations in scope, declare what is
// missing, and keep an element without namespace out of an inherited default namespace.
void TidyNamespaces(xmlDocPtr Doc, XmlNode Child) {
  if (Child->type != XML_ELEMENT_NODE) return;
  // Child has to be linked already, as the search for declarations in scope starts from its
  // parent.
  XmlNode parent = Child->parent;
  // CreateElement declares the namespace on the element itself. Put under <r xmlns="u">, an
  // element <a xmlns="u"> would repeat the declaration, so it is removed and the element uses the
  // parent's instead.
  if (Child->ns && Child->nsDef && parent && parent->type == XML_ELEMENT_NODE) {
    xmlNsPtr own = Child->ns;
    xmlNsPtr inScope = xmlSearchNs(Doc, parent, own->prefix);
    if (inScope && xmlStrEqual(inScope->href, own->href)) {
      // Drop the element's own redundant declaration when nothing else uses it.
      xmlNsPtr* link = &Child->nsDef;
      while (*link && *link != own) link = &(*link)->next;
      bool usedByAttr = false;
      for (xmlAttrPtr a = Child->properties; a; a = a->next)
        if (a->ns == own) usedByAttr = true;
      // Descendants or attributes may point at the same declaration, and freeing it would leave
      // them with a dangling pointer. It is therefore dropped only from an element without
      // children and without an attribute that uses it.
      if (*link && !usedByAttr && !Child->children) {
        *link = own->next;
        own->next = nullptr;
        xmlFreeNs(own);
        Child->ns = inScope;
      }
    }
  }
  // Inside <r xmlns="u"> a plain <a> would be read back as belonging to "u". Declaring xmlns="" on
  // it keeps it without a namespace. A name that contains a colon is not subject to the default
  // namespace and is left alone.
  if (!Child->ns && parent && parent->type == XML_ELEMENT_NODE && !std::strchr(reinterpret_cast<const char*>(Child->name), ':')) {
    xmlNsPtr def = xmlSearchNs(Doc, parent, nullptr);
    if (def && def->href && *def->href) {
      xmlNsPtr none = xmlNewNs(Child, BAD_CAST "", nullptr);
      if (none) xmlSetNs(Child, none);
    }
  }
  // Makes the namespace pointers of the whole subtree refer to declarations in scope at the new
  // place, adding those that are missing.
  xmlReconciliateNs(Doc, Child);
}

// A namespace declaration usable for Prefix/Href at Node: in scope, or declared on Node.
xmlNsPtr NamespaceFor(xmlDocPtr Doc, XmlNode Node, const std::string& Prefix, const std::string& Href, bool ForAttribute) {
  // No namespace needs no declaration, and null is what the library expects in that case.
  if (Href.empty()) return nullptr;
  const xmlChar* prefix = Prefix.empty() ? nullptr : X(Prefix);
  // An unprefixed attribute skips this part: in XML a default declaration applies to elements but
  // not to attributes.
  if (prefix || !ForAttribute) {
    xmlNsPtr ns = xmlSearchNs(Doc, Node, prefix);
    if (ns && xmlStrEqual(ns->href, X(Href))) return ns;
    // The prefix is taken here for another namespace: declare it on the node itself.
    xmlNsPtr own = nullptr;
    for (xmlNsPtr d = Node->nsDef; d; d = d->next)
      if (xmlStrEqual(d->prefix, prefix)) own = d;
    // The prefix is bound only further up, so a declaration here may hide that one. If the node
    // itself binds the prefix to another namespace, this is not possible and the search below
    // picks a different prefix.
    if (!own) return xmlNewNs(Node, X(Href), prefix);
    if (xmlStrEqual(own->href, X(Href))) return own;
    // A node cannot carry two default declarations, and this one already names another namespace,
    // so there is nothing to offer.
    if (!prefix) return nullptr;
  }
  // An attribute needs a prefixed declaration.
  for (XmlNode n = Node; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    for (xmlNsPtr d = n->nsDef; d; d = d->next)
      if (d->prefix && xmlStrEqual(d->href, X(Href))) return d;
  // Tries ns1, ns2 and so on until a prefix is not in scope at the node, so the new declaration
  // hides no other.
  for (int k = 1;; ++k) {
    std::string p = "ns" + std::to_string(k);
    if (!xmlSearchNs(Doc, Node, X(p))) return xmlNewNs(Node, X(Href), X(p));
  }
}

// Gives the names of the DOM: fixed "#" names for kinds that have none, and prefix:name for
// elements and attributes. The attribute methods compare against this, so they match the prefix as
// written rather than the namespace.
std::string NodeNameOf(XmlNode Node) {
  if (!Node) return std::string();
  switch (Node->type) {
    case XML_TEXT_NODE: return "#text";
    case XML_CDATA_SECTION_NODE: return "#cdata-section";
    case XML_COMMENT_NODE: return "#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return "#document";
    case XML_DOCUMENT_FRAG_NODE: return "#document-fragment";
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      if (Node->ns && Node->ns->prefix) return S(Node->ns->prefix) + ":" + S(Node->name);
      return S(Node->name);
    default: return S(Node->name);
  }
}

void SetAttrValue(TpulXMLDocumentData& Data, XmlNode Attr, const std::string& Value) {
  XmlNode text = Attr->children;
  // The usual attribute holds a single text node. Changing it in place keeps handles to that node
  // meaningful.
  if (text && !text->next && text->type == XML_TEXT_NODE) {
    // Set on the text node and not on the attribute, because for an attribute the library would
    // read "&" in the value as the start of an entity reference.
    xmlNodeSetContent(text, X(Value));
    return;
  }
  while (Attr->children) Data.Detach(Attr->children);
  // Several children, or none, are replaced by a single text node. The old ones become orphans and
  // stay alive for their handles.
  XmlNode t = xmlNewDocText(Data.Doc, X(Value));
  LinkChild(Attr, t, nullptr);
}

// Serialises a node (not a document) to UTF-8 text. Characters beyond ASCII are written as
// themselves: the library writes those of attribute values as character references while its
// document names no encoding (every document made here rather than read), which the text's
// readers then had to undo.
std::string DumpNode(xmlDocPtr Doc, XmlNode Node) {
  xmlBufferPtr buf = xmlBufferCreate();
  if (!buf) throw std::bad_alloc();
  // An encoding the document already has is left untouched; only a missing one is lent for the
  // duration of the call.
  const bool NoEncoding = Doc && !Doc->encoding;
  if (NoEncoding) Doc->encoding = xmlStrdup(BAD_CAST "UTF-8");
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buf, "UTF-8", XML_SAVE_NO_DECL);
  if (save) {
    xmlSaveTree(save, Node);
    // Closing flushes the output into the buffer, so the buffer must not be read before it.
    xmlSaveClose(save);
  }
  if (NoEncoding) {
    // The lent encoding is taken back, so serialising leaves the document as it was.
    xmlFree(const_cast<xmlChar*>(Doc->encoding));
    Doc->encoding = nullptr;
  }
  std::string s(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<size_t>(xmlBufferLength(buf)));
  xmlBufferFree(buf);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TpulXMLNode

TpulXMLNodeType TpulXMLNode::NodeType() const {
  // Translates the library's numbers into the DOM's; an empty handle and kinds without a
  // counterpart give NODE_INVALID.
  XmlNode n = N(*this);
  if (!n) return NODE_INVALID;
  switch (n->type) {
    case XML_ELEMENT_NODE: return NODE_ELEMENT;
    case XML_ATTRIBUTE_NODE: return NODE_ATTRIBUTE;
    case XML_TEXT_NODE: return NODE_TEXT;
    case XML_CDATA_SECTION_NODE: return NODE_CDATA_SECTION;
    case XML_ENTITY_REF_NODE: return NODE_ENTITY_REFERENCE;
    case XML_ENTITY_NODE: return NODE_ENTITY;
    case XML_PI_NODE: return NODE_PROCESSING_INSTRUCTION;
    case XML_COMMENT_NODE: return NODE_COMMENT;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return NODE_DOCUMENT;
    case XML_DOCUMENT_TYPE_NODE:
    case XML_DTD_NODE: return NODE_DOCUMENT_TYPE;
    case XML_DOCUMENT_FRAG_NODE: return NODE_DOCUMENT_FRAGMENT;
    case XML_NOTATION_NODE: return NODE_NOTATION;
    default: return NODE_INVALID;
  }
}

std::string TpulXMLNode::NodeName() const { return NodeNameOf(N(*this)); }

// Kinds without a real name, such as text and comments, give an empty string here, while NodeName
// gives "#text" or "#comment".
std::string TpulXMLNode::LocalName() const {
  XmlNode n = N(*this);
  if (!n) return std::string();
  if (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE || n->type == XML_PI_NODE ||
      n->type == XML_ENTITY_REF_NODE)
    return S(n->name);
  return std::string();
}

std::string TpulXMLNode::Prefix() const {
  XmlNode n = N(*this);
  if (!n || (n->type != XML_ELEMENT_NODE && n->type != XML_ATTRIBUTE_NODE) || !n->ns) return std::string();
  return S(n->ns->prefix);
}

std::string TpulXMLNode::NamespaceURI() const { return NsHref(N(*this)); }

// An element has no value of its own in the DOM and gives an empty string; Text collects its
// content.
std::string TpulXMLNode::NodeValue() const {
  XmlNode n = N(*this);
  if (!n) return std::string();
  switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return Owned(xmlNodeGetContent(n));
    default: return std::string();
  }
}

// Elements, documents and other kinds without a value are left unchanged and no error is raised.
void TpulXMLNode::SetNodeValue(const std::string& Value) {
  XmlNode n = N(*this);
  if (!n) return;
  if (n->type == XML_ATTRIBUTE_NODE)
    SetAttrValue(*FDoc, n, Value);
  else if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE || n->type == XML_COMMENT_NODE ||
           n->type == XML_PI_NODE)
    xmlNodeSetContent(n, X(Value));
}

// For an element this joins the text of all descendants: <a>x<b>y</b></a> gives "xy", whereas
// GetXMLNodeValue gives "x".
std::string TpulXMLNode::Text() const {
  XmlNode n = N(*this);
  return n ? Owned(xmlNodeGetContent(n)) : std::string();
}

// On an element or fragment the new text replaces all children, child elements included;
// SetXMLNodeValue is the one that leaves them in place. The removed nodes become orphans, so
// handles to them still work. An empty value leaves no child at all.
void TpulXMLNode::SetText(const std::string& Value) {
  XmlNode n = N(*this);
  if (!n) return;
  if (n->type == XML_ATTRIBUTE_NODE) {
    SetAttrValue(*FDoc, n, Value);
    return;
  }
  if (n->type != XML_ELEMENT_NODE && n->type != XML_DOCUMENT_FRAG_NODE) {
    SetNodeValue(Value);
    return;
  }
  while (n->children) FDoc->Detach(n->children);
  if (!Value.empty()) LinkChild(n, xmlNewDocText(FDoc->Doc, X(Value)), nullptr);
}

// As in the DOM, an attribute has no parent; its element comes from OwnerElement.
TpulXMLNode TpulXMLNode::ParentNode() const {
  XmlNode n = N(*this);
  if (!n || n->type == XML_ATTRIBUTE_NODE) return TpulXMLNode();
  return Wrap(FDoc, n->parent);
}

TpulXMLNode TpulXMLNode::OwnerElement() const {
  XmlNode n = N(*this);
  if (!n || n->type != XML_ATTRIBUTE_NODE) return TpulXMLNode();
  return Wrap(FDoc, n->parent);
}

TpulXMLNode TpulXMLNode::FirstChild() const {
  XmlNode n = N(*this);
  return n ? Wrap(FDoc, n->children) : TpulXMLNode();
}

TpulXMLNode TpulXMLNode::LastChild() const {
  XmlNode n = N(*this);
  return n ? Wrap(FDoc, n->last) : TpulXMLNode();
}

// On an attribute handle this goes to the next attribute of the element, since the library links
// attributes through the same field.
TpulXMLNode TpulXMLNode::NextSibling() const {
  XmlNode n = N(*this);
  return n ? Wrap(FDoc, n->next) : TpulXMLNode();
}

TpulXMLNode TpulXMLNode::PreviousSibling() const {
  XmlNode n = N(*this);
  return n ? Wrap(FDoc, n->prev) : TpulXMLNode();
}

// The vector is a snapshot, so a caller may remove or move nodes while going through it. An
// attribute's text is not reported as a child.
std::vector<TpulXMLNode> TpulXMLNode::ChildNodes() const {
  std::vector<TpulXMLNode> v;
  XmlNode n = N(*this);
  if (n && n->type != XML_ATTRIBUTE_NODE)
    for (XmlNode c = n->children; c; c = c->next)
      if (c->type != XML_DTD_NODE) v.push_back(TpulXMLNode(FDoc, c));
  return v;
}

std::vector<TpulXMLNode> TpulXMLNode::ChildElements() const {
  std::vector<TpulXMLNode> v;
  XmlNode n = N(*this);
  if (n && n->type != XML_ATTRIBUTE_NODE)
    for (XmlNode c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) v.push_back(TpulXMLNode(FDoc, c));
  return v;
}

std::vector<TpulXMLNode> TpulXMLNode::Attributes() const {
  std::vector<TpulXMLNode> v;
  XmlNode n = N(*this);
  if (n && n->type == XML_ELEMENT_NODE)
    for (xmlAttrPtr a = n->properties; a; a = a->next) v.push_back(TpulXMLNode(FDoc, reinterpret_cast<XmlNode>(a)));
  return v;
}

TpulXMLDocument TpulXMLNode::OwnerDocument() const { return TpulXMLDocument(FDoc); }

// The empty reference makes InsertBefore link at the end.
TpulXMLNode TpulXMLNode::AppendChild(const TpulXMLNode& Child) { return InsertBefore(Child, TpulXMLNode()); }

// Returns the handle to go on with: for a node of another document that is the copy, not Child.
// All checks come before the first change, so a refused call leaves both trees as they were.
TpulXMLNode TpulXMLNode::InsertBefore(const TpulXMLNode& Child, const TpulXMLNode& RefChild) {
  XmlNode parent = N(*this);
  XmlNode child = N(Child);
  XmlNode ref = N(RefChild);
  if (!parent || !child) throw Exception(SInvalidParameter);
  // Attributes are added with AddAttribute or SetAttribute, and the reference must be a direct
  // child of this node.
  if (child->type == XML_ATTRIBUTE_NODE || parent->type == XML_ATTRIBUTE_NODE ||
      (ref && ref->parent != parent))
    throw Exception(SInvalidParameter);
  for (XmlNode p = parent; p; p = p->parent)
    if (p == child) throw Exception(SInvalidParameter);  // a node cannot enter its own subtree
  // A node of another document is copied deeply into this one. The original stays where it is,
  // because its memory belongs to the other document.
  if (Child.DocData() != FDoc) {
    child = xmlDocCopyNode(child, FDoc->Doc, 1);
    if (!child) throw std::bad_alloc();
  } else {
    // Inserting a node before itself changes nothing. Unlinking it first would leave the reference
    // outside the parent.
    if (child == ref) return Child;
    xmlUnlinkNode(child);
    // Has no effect when the node came from a place in the tree and was no orphan.
    FDoc->Attach(child);
  }
  if (child->type == XML_DOCUMENT_FRAG_NODE) {
    // A fragment gives its children.
    XmlNode first = child->children;
    // The head is read anew each time, because unlinking a child moves it. Linking each one before
    // the same reference keeps their order: children 1, 2 before r give 1, 2, r.
    while (XmlNode c = child->children) {
      xmlUnlinkNode(c);
      LinkChild(parent, c, ref);
      TidyNamespaces(FDoc->Doc, c);
    }
    if (Child.DocData() != FDoc) xmlFreeNode(child);
    // The handle is to the first of the inserted nodes, or empty when the fragment had no
    // children.
    return Wrap(FDoc, first);
  }
  LinkChild(parent, child, ref);
  TidyNamespaces(FDoc->Doc, child);
  return TpulXMLNode(FDoc, child);
}

TpulXMLNode TpulXMLNode::RemoveChild(const TpulXMLNode& Child) {
  XmlNode parent = N(*this);
  XmlNode child = N(Child);
  if (!parent || !child || child->parent != parent || child->type == XML_ATTRIBUTE_NODE)
    throw Exception(SInvalidParameter);
  FDoc->Detach(child);
  // The subtree may use namespaces declared on its former ancestors, and now receives declarations
  // of its own. This must follow the unlinking, since before it the ancestors' declarations would
  // still be found.
  xmlReconciliateNs(FDoc->Doc, child);
  return Child;
}

// The copy belongs to no parent and is held among the orphans until it is inserted. In the
// library's terms 1 copies the whole subtree, while 2 copies the node with its attributes and
// namespaces but without children.
TpulXMLNode TpulXMLNode::CloneNode(bool Deep) const {
  XmlNode n = N(*this);
  if (!n) return TpulXMLNode();
  XmlNode copy;
  if (n->type == XML_ATTRIBUTE_NODE)
    copy = reinterpret_cast<XmlNode>(xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(n)));
  else
    copy = xmlDocCopyNode(n, FDoc->Doc, Deep ? 1 : 2);
  if (!copy) throw std::bad_alloc();
  FDoc->Orphans.insert(copy);
  return TpulXMLNode(FDoc, copy);
}

// Looks at the element's attribute list. Namespace declarations read by the parser are kept in a
// separate list and are not found here.
bool TpulXMLNode::HasAttribute(const std::string& Name) const {
  XmlNode n = N(*this);
  if (!n || n->type != XML_ELEMENT_NODE) return false;
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (NodeNameOf(reinterpret_cast<XmlNode>(a)) == Name) return true;
  return false;
}

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
std::string TpulXMLNode::GetAttribute(const std::string& Name) const {
  XmlNode n = N(*this);
  if (!n || n->type != XML_ELEMENT_NODE) return std::string();
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (NodeNameOf(reinterpret_cast<XmlNode>(a)) == Name) return Owned(xmlNodeGetContent(reinterpret_cast<XmlNode>(a)));
  return std::string();
}

// An attribute that exists keeps its node and only changes its value, so handles to it show the
// new one. AddAttribute puts a new node in its place instead.
void TpulXMLNode::SetAttribute(const std::string& Name, const std::string& Value) {
  XmlNode n = N(*this);
  if (!n || n->type != XML_ELEMENT_NODE) throw Exception(SInvalidParameter);
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (NodeNameOf(reinterpret_cast<XmlNode>(a)) == Name) {
      SetAttrValue(*FDoc, reinterpret_cast<XmlNode>(a), Value);
      return;
    }
  std::string prefix = XMLPrefixOf(Name);
  // With a prefix in scope the attribute joins that namespace. With an unknown prefix the whole
  // name, colon included, is stored without a namespace; NodeNameOf yields the same text either
  // way, so a later lookup by name still finds it.
  xmlNsPtr ns = prefix.empty() ? nullptr : xmlSearchNs(FDoc->Doc, n, X(prefix));
  if (ns)
    xmlNewNsProp(n, ns, X(XMLLocalNameOf(Name)), X(Value));
  else
    xmlNewProp(n, X(Name), X(Value));
}

void TpulXMLNode::RemoveAttribute(const std::string& Name) {
  XmlNode n = N(*this);
  if (!n || n->type != XML_ELEMENT_NODE) return;
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (NodeNameOf(reinterpret_cast<XmlNode>(a)) == Name) {
      // The loop has to end here: unlinking clears the attribute's next pointer.
      FDoc->Detach(reinterpret_cast<XmlNode>(a));
      return;
    }
}

// Finds an existing attribute by namespace and local name, whatever its prefix. That node is moved
// to the orphans and a new one is added, so old handles keep showing the old value.
TpulXMLNode TpulXMLNode::AddAttribute(const std::string& Name, const std::string& Namespace, const std::string& Value) {
  XmlNode n = N(*this);
  if (!n || n->type != XML_ELEMENT_NODE) throw Exception(SInvalidParameter);
  std::string local = Namespace.empty() ? Name : XMLLocalNameOf(Name);
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (S(a->name) == local && NsHref(reinterpret_cast<XmlNode>(a)) == Namespace) {
      FDoc->Detach(reinterpret_cast<XmlNode>(a));
      break;
    }
  // The name's prefix is a wish, not a guarantee. Adding "nil" for a namespace that no prefix in
  // scope stands for declares ns1 on the element and gives ns1:nil.
  xmlNsPtr ns = Namespace.empty() ? nullptr : NamespaceFor(FDoc->Doc, n, XMLPrefixOf(Name), Namespace, true);
  xmlAttrPtr attr = xmlNewNsProp(n, ns, X(local), X(Value));
  if (!attr) throw std::bad_alloc();
  return TpulXMLNode(FDoc, reinterpret_cast<XmlNode>(attr));
}

void TpulXMLNode::RemoveAttributeNode(const TpulXMLNode& Attribute) {
  XmlNode n = N(*this);
  XmlNode a = N(Attribute);
  if (!n || !a || a->type != XML_ATTRIBUTE_NODE || a->parent != n) throw Exception(SInvalidParameter);
  FDoc->Detach(a);
}

std::string TpulXMLNode::XML() const {
  XmlNode n = N(*this);
  if (!n) return std::string();
  // The document's own method adds the declaration, which DumpNode leaves out.
  if (n->type == XML_DOCUMENT_NODE) return TpulXMLDocument(FDoc).XML();
  return DumpNode(FDoc->Doc, n);
}

// ---------------------------------------------------------------------------------------------
// TpulXMLDocument

TpulXMLDocument TpulXMLDocument::Create() { return TpulXMLDocument(std::make_shared<TpulXMLDocumentData>()); }

TpulXMLNode TpulXMLDocument::DocumentElement() const {
  if (!FData) return TpulXMLNode();
  return Wrap(FData, xmlDocGetRootElement(FData->Doc));
}

// The library's document structure starts with the same fields as a node (type, children, parent,
// siblings), which makes the cast usable. Fields beyond these differ, so code has to test the type
// before reading them.
TpulXMLNode TpulXMLDocument::AsNode() const {
  if (!FData) return TpulXMLNode();
  return TpulXMLNode(FData, reinterpret_cast<XmlNode>(FData->Doc));
}

// "a:b" with namespace "u" makes element b with xmlns:a="u" declared on itself. Without a
// namespace the name is taken whole, colon included.
TpulXMLNode TpulXMLDocument::CreateElement(const std::string& Name, const std::string& Namespace) {
  if (!FData) throw Exception(SInvalidParameter);
  std::string prefix = Namespace.empty() ? std::string() : XMLPrefixOf(Name);
  std::string local = Namespace.empty() ? Name : XMLLocalNameOf(Name);
  XmlNode e = xmlNewDocNode(FData->Doc, nullptr, X(local), nullptr);
  if (!e) throw std::bad_alloc();
  // The new element hangs nowhere yet, so the orphan set owns it until it is inserted, or until
  // the document is freed.
  FData->Orphans.insert(e);
  if (!Namespace.empty()) {
    xmlNsPtr ns = xmlNewNs(e, X(Namespace), prefix.empty() ? nullptr : X(prefix));
    xmlSetNs(e, ns);
  }
  return TpulXMLNode(FData, e);
}

TpulXMLNode TpulXMLDocument::CreateTextNode(const std::string& Text) {
  XmlNode t = xmlNewDocText(FData->Doc, X(Text));
  FData->Orphans.insert(t);
  return TpulXMLNode(FData, t);
}

TpulXMLNode TpulXMLDocument::CreateComment(const std::string& Text) {
  XmlNode c = xmlNewDocComment(FData->Doc, X(Text));
  FData->Orphans.insert(c);
  return TpulXMLNode(FData, c);
}

TpulXMLNode TpulXMLDocument::CreateDocumentFragment() {
  XmlNode f = xmlNewDocFragment(FData->Doc);
  FData->Orphans.insert(f);
  return TpulXMLNode(FData, f);
}

// Replaces the root. The former one becomes an orphan and its handles stay valid. An element of
// another document is copied, so the handle passed in still refers to the original there.
void TpulXMLDocument::SetDocumentElement(const TpulXMLNode& Element) {
  XmlNode e = N(Element);
  if (!FData || !e || e->type != XML_ELEMENT_NODE) throw Exception(SInvalidParameter);
  if (Element.DocData() != FData) {
    e = xmlDocCopyNode(e, FData->Doc, 1);
    if (!e) throw std::bad_alloc();
    FData->Orphans.insert(e);
  }
  // Setting the current root again must not make it an orphan, as it is linked back below and
  // would then be owned twice.
  if (XmlNode old = xmlDocGetRootElement(FData->Doc); old && old != e) FData->Detach(old);
  // The element may still hang somewhere in this document, so it is unlinked from there before it
  // is linked under the document node.
  xmlUnlinkNode(e);
  FData->Attach(e);
  LinkChild(reinterpret_cast<XmlNode>(FData->Doc), e, nullptr);
  xmlReconciliateNs(FData->Doc, e);
}

bool TpulXMLDocument::HasXMLDeclaration() const { return FData && FData->HasDeclaration; }

std::string TpulXMLDocument::Encoding() const { return FData ? FData->DeclEncoding : std::string(); }

void TpulXMLDocument::SetXMLDeclaration(const std::string& Encoding) {
  FData->HasDeclaration = true;
  FData->DeclEncoding = Encoding;
}

// The text is UTF-8 whatever encoding the declaration names: with windows-1251 declared, only the
// words say so. LoadXMLDocumentFromText tells the parser UTF-8 explicitly, so such text can be
// read back. SaveToFile, in contrast, converts the bytes.
std::string TpulXMLDocument::XML() const {
  if (!FData) return std::string();
  std::string text;
  if (FData->HasDeclaration) {
    text = "<?xml version=\"1.0\"";
    if (!FData->DeclEncoding.empty()) text += " encoding=\"" + FData->DeclEncoding + "\"";
    text += "?>\n";
  }
  for (XmlNode c = FData->Doc->children; c; c = c->next) {
    if (c->type == XML_DTD_NODE) continue;
    text += DumpNode(FData->Doc, c);
    text += "\n";
  }
  return text;
}

void TpulXMLDocument::SaveToFile(const std::string& FileName) const {
  if (!FData) throw Exception(SInvalidParameter);
  // Without a declared encoding the file is written as UTF-8, which is also what a reader assumes
  // when no declaration says otherwise.
  std::string enc = FData->DeclEncoding.empty() ? "UTF-8" : FData->DeclEncoding;
  int options = FData->HasDeclaration ? 0 : XML_SAVE_NO_DECL;
  xmlSaveCtxtPtr save = xmlSaveToFilename(FileName.c_str(), enc.c_str(), options);
  if (!save) throw EFCreateError("Не могу создать файл \"" + FileName + "\"");
  long written = xmlSaveDoc(save, FData->Doc);
  // Closing flushes the last bytes and frees the context, so it stands first in the condition: it
  // has to run even if the writing before it failed. A full disk may show up only here.
  if (xmlSaveClose(save) < 0 || written < 0) throw EWriteError("Ошибка записи в файл \"" + FileName + "\"");
}

bool TpulXMLDocument::ValidateOnParse() const { return FData && FData->ValidateOnParse; }
void TpulXMLDocument::SetValidateOnParse(bool Value) { FData->ValidateOnParse = Value; }
std::shared_ptr<TpulXMLSchemaCollection> TpulXMLDocument::Schemas() const { return FData ? FData->Schemas : nullptr; }
void TpulXMLDocument::SetSchemas(std::shared_ptr<TpulXMLSchemaCollection> Schemas) { FData->Schemas = std::move(Schemas); }

// ---------------------------------------------------------------------------------------------
// Schema collections

struct TpulXMLSchemaCollection::TEntry {
  std::string Namespace;
  TpulXMLDocument Document;  // kept alive for the compiled schema
  xmlSchemaPtr Schema = nullptr;
  // The body runs before the members are destroyed, so the compiled schema is freed while its
  // document still exists.
  ~TEntry() {
    if (Schema) xmlSchemaFree(Schema);
  }
};

// Constructor and destructor are defined here because the entries can be destroyed only where
// TEntry is a complete type.
TpulXMLSchemaCollection::TpulXMLSchemaCollection() = default;
TpulXMLSchemaCollection::~TpulXMLSchemaCollection() = default;

int32_t TpulXMLSchemaCollection::Count() const {
  std::lock_guard<std::mutex> lock(FLock);
  return static_cast<int32_t>(FEntries.size());
}

// An index out of range gives an empty string instead of an error, since the count may have
// changed after the caller asked for it.
std::string TpulXMLSchemaCollection::NamespaceURI(int32_t Index) const {
  std::lock_guard<std::mutex> lock(FLock);
  if (Index < 0 || Index >= static_cast<int32_t>(FEntries.size())) return std::string();
  return FEntries[static_cast<size_t>(Index)]->Namespace;
}

bool TpulXMLSchemaCollection::Contains(const std::string& Namespace) const { return FindSchema(Namespace) != nullptr; }

// The pointer is used after the lock is released. That works because entries are only ever added
// here, so a schema lives as long as its collection, which the caller must hold. Namespaces are
// compared without regard to case, and the first match wins.
void* TpulXMLSchemaCollection::FindSchema(const std::string& Namespace) const {
  std::lock_guard<std::mutex> lock(FLock);
  for (const auto& e : FEntries)
    if (SameTextIgnoreCase(e->Namespace, Namespace)) return e->Schema;
  return nullptr;
}

// Compiles the schema outside the lock, so a slow compilation does not block lookups. It does not
// look for an entry with the same namespace; GetXMLSchemaCollection asks Contains beforehand.
void TpulXMLSchemaCollection::Add(const std::string& Namespace, const TpulXMLDocument& Schema) {
  if (!Schema) throw Exception(SInvalidParameter);
  TErrorCapture capture;
  xmlSchemaPtr compiled = nullptr;
  {
    TCaptureScope scope(capture);
    xmlSchemaParserCtxtPtr ctxt = xmlSchemaNewDocParserCtxt(Schema.Data()->Doc);
    if (!ctxt) throw std::bad_alloc();
    // Errors of the schema parser come through its own handler, those of the underlying library
    // through the thread's; both end in the same capture.
    xmlSchemaSetParserStructuredErrors(ctxt, StructuredError, &capture);
    compiled = xmlSchemaParse(ctxt);
    xmlSchemaFreeParserCtxt(ctxt);
  }
  if (!compiled) {
    // The library may fail without reporting a reason, and the caller should still get a text and
    // a code other than 0.
    if (!capture.HasError) capture.Error.Reason = "Схема XML документа не может быть загружена";
    if (!capture.Error.ErrorCode) capture.Error.ErrorCode = -1;
    RaiseParseError(capture.Error);
  }
  auto entry = std::make_unique<TEntry>();
  entry->Namespace = Namespace;
  // The handle shares ownership, so the document outlives the caller's own handle.
  entry->Document = Schema;
  entry->Schema = compiled;
  std::lock_guard<std::mutex> lock(FLock);
  FEntries.push_back(std::move(entry));
}

// ---------------------------------------------------------------------------------------------
// Resources

namespace {

// Declared ahead of its definition at the end of the file. The pointer is a constant initialised
// at compile time, so it is ready even if the resource table is first used during static
// initialisation.
extern const char* const RESTAccessSchemaText;

// Makes names match regardless of the case of ASCII letters: "a" (97) becomes "A" (65). Other
// letters have to match exactly.
std::string ResourceKey(const std::string& Name) {
  std::string k = Name;
  for (auto& c : k)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return k;
}

struct TResourceTable {
  std::mutex Lock;
  std::map<std::string, std::string> Items;
  // The built-in schema is present from the start, under the same kind of key as later
  // registrations.
  TResourceTable() { Items[ResourceKey("rotRESTAccessXSD")] = RESTAccessSchemaText; }
};

// Created on first use, so other sources can register resources from their static initialisers
// whatever the order in which those run.
TResourceTable& Resources() {
  static TResourceTable table;
  return table;
}

// Reads the file at the time of GetSchema, which GetXMLSchemaCollection calls only when the
// namespace has no schema yet. A missing or broken file therefore shows up then, not when the
// source is created.
class TFileSchemaSource : public IpulXMLSchemaSource {
public:
  explicit TFileSchemaSource(std::string FileName) : FFileName(std::move(FileName)) {}
  TpulXMLDocument GetSchema() override { return LoadXMLDocumentFromFile(FFileName, true); }

private:
  std::string FFileName;
};

class TDocumentSchemaSource : public IpulXMLSchemaSource {
public:
  explicit TDocumentSchemaSource(TpulXMLDocument Doc) : FDoc(std::move(Doc)) {}
  TpulXMLDocument GetSchema() override { return FDoc; }

private:
  TpulXMLDocument FDoc;
};

}  // namespace

// Copies the data, so the caller's buffer may go away. A second registration under the same name
// replaces the first.
void RegisterXMLResource(const std::string& Name, std::string_view Data) {
  auto& r = Resources();
  std::lock_guard<std::mutex> lock(r.Lock);
  r.Items[ResourceKey(Name)] = std::string(Data);
}

// The view points into the table's own string and has to be used before the same name is
// registered again. Data is not touched when the name is missing.
bool FindXMLResource(const std::string& Name, std::string_view& Data) {
  auto& r = Resources();
  std::lock_guard<std::mutex> lock(r.Lock);
  auto it = r.Items.find(ResourceKey(Name));
  if (it == r.Items.end()) return false;
  Data = it->second;  // entries are never removed, only replaced by a new registration
  return true;
}

TpulXMLDocument TpulXMLSchemaResourceLoader::GetSchema() {
  // A resource known by number is looked up as "#" and the number, so number 101 has to be
  // registered as "#101".
  std::string name = FResourceName.empty() ? "#" + std::to_string(FResourceNumber) : FResourceName;
  std::string_view data;
  if (!FindXMLResource(name, data)) throw EResNotFound("Ресурс " + name + " не найден");
  // Read as bytes and not as text, so the encoding named in the schema's own declaration applies.
  return LoadXMLDocumentFromAnsiText(std::string(data), true);
}

TpulXMLSchemaSourceRef CreateXMLSchemaResourceLoader(const void* Instance, const std::string& ResourceName) {
  return std::make_shared<TpulXMLSchemaResourceLoader>(Instance, ResourceName);
}

TpulXMLSchemaSourceRef CreateXMLSchemaFileSource(const std::string& FileName) {
  return std::make_shared<TFileSchemaSource>(FileName);
}

TpulXMLSchemaSourceRef CreateXMLSchemaDocumentSource(const TpulXMLDocument& Schema) {
  return std::make_shared<TDocumentSchemaSource>(Schema);
}

// ---------------------------------------------------------------------------------------------
// Schema registry: namespace patterns, each with the collection its documents share.

namespace {

struct TSchemaRegistry {
  std::mutex Lock;
  TWideStringList Patterns;  // objects: std::shared_ptr<TpulXMLSchemaCollection>*
  TSchemaRegistry() {
    // Sorted order is what Find relies on, and it also puts the empty fallback pattern of
    // GetXMLSchemaCollection at index 0.
    Patterns.SetSorted(true);
    Patterns.SetDuplicates(dupError);
  }
  // Deletes the registry's references only; documents that still share a collection keep it alive.
  ~TSchemaRegistry() {
    for (int32_t i = 0; i < Patterns.Count(); ++i) delete Slot(i);
  }
  std::shared_ptr<TpulXMLSchemaCollection>* Slot(int32_t I) const {
    return static_cast<std::shared_ptr<TpulXMLSchemaCollection>*>(Patterns.GetObject(I));
  }
  // The list stores plain object pointers, so each pattern gets a shared_ptr on the heap, made at
  // its first use. A pattern that was only registered has none. Called with the registry locked.
  std::shared_ptr<TpulXMLSchemaCollection>& Collection(int32_t I) {
    auto* slot = Slot(I);
    if (!slot) {
      slot = new std::shared_ptr<TpulXMLSchemaCollection>();
      Patterns.PutObject(I, slot);
    }
    if (!*slot) *slot = std::make_shared<TpulXMLSchemaCollection>();
    return *slot;
  }
};

TSchemaRegistry& Registry() {
  static TSchemaRegistry registry;
  return registry;
}

}  // namespace

void RegisterXMLSchemaNamespace(const std::string& Pattern) {
  auto& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  std::u16string p = Utf8ToWide(Pattern);
  int32_t i;
  // The list raises an error on duplicates, so the search comes first. Registering a pattern again
  // changes nothing and keeps its collection.
  if (!r.Patterns.Find(p, i)) r.Patterns.Add(p);
}

// The collection disappears from the registry but lives on in documents that hold it. Deleting a
// slot that was never filled is harmless, as deleting null does nothing.
void UnregisterXMLSchemaNamespace(const std::string& Pattern) {
  auto& r = Registry();
  std::lock_guard<std::mutex> lock(r.Lock);
  int32_t i;
  if (r.Patterns.Find(Utf8ToWide(Pattern), i)) {
    delete r.Slot(i);
    r.Patterns.Delete(i);
  }
}

// The first namespace alone selects the pattern, and the schemas of all the namespaces given go
// into that pattern's collection. Documents of the same pattern thus share compiled schemas
// instead of compiling them for each load.
std::shared_ptr<TpulXMLSchemaCollection> GetXMLSchemaCollection(const std::vector<std::string>& Namespaces,
                                                                const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  if (Namespaces.size() != Schemas.size()) throw Exception(SInvalidParameter);
  if (Namespaces.empty()) return nullptr;
  auto& r = Registry();
  // Held until the end, while schemas are loaded too, so two threads cannot add the same one
  // twice. The mutex is not recursive: a source's GetSchema must not come back into the registry.
  // The sources defined here load without namespaces and so stay out of it.
  std::lock_guard<std::mutex> lock(r.Lock);
  std::u16string first = Utf8ToWide(Namespaces[0]);
  int32_t index = -1;
  // Goes from the end of the sorted list, so among several matching patterns the one sorted last
  // wins. The empty pattern is skipped, being the fallback.
  for (int32_t i = r.Patterns.Count() - 1; i >= 0; --i) {
    std::u16string p = r.Patterns.Get(i);
    if (!p.empty() && WideMatchMask(first, p, u'*', u'?', 0)) {
      index = i;
      break;
    }
  }
  if (index < 0) {
    // Nothing matched: the collection of the empty pattern is used, which is added once and sorts
    // before all others, hence index 0.
    if (r.Patterns.Count() == 0 || !r.Patterns.Get(0).empty()) r.Patterns.Add(std::u16string());
    index = 0;
  }
  std::shared_ptr<TpulXMLSchemaCollection> collection = r.Collection(index);
  for (size_t i = 0; i < Namespaces.size(); ++i) {
    // The first schema loaded for a namespace stays; later sources for it are not even read. An
    // empty source is passed over, so a namespace may be listed without a schema.
    if (!Schemas[i] || collection->Contains(Namespaces[i])) continue;
    collection->Add(Namespaces[i], Schemas[i]->GetSchema());
  }
  return collection;
}

// ---------------------------------------------------------------------------------------------
// Creating and loading documents

namespace {

std::shared_ptr<TpulXMLDocumentData> DocumentForLoading(bool Validate, const std::vector<std::string>& Namespaces,
                                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  if (Namespaces.size() != Schemas.size()) throw Exception(SInvalidParameter);
  auto data = std::make_shared<TpulXMLDocumentData>();
  data->ValidateOnParse = Validate;
  // Schemas are resolved before the document is parsed, so a broken schema raises its own error
  // even when the document is fine.
  if (!Namespaces.empty()) data->Schemas = GetXMLSchemaCollection(Namespaces, Schemas);
  return data;
}

// Validates against the collection's schema for the root's namespace; no schema, no check.
bool ValidateAgainst(TpulXMLDocumentData& Data, TpulXMLParseError& Error, std::string_view Source, bool RequireSchema) {
  Error = TpulXMLParseError();
  xmlNodePtr root = xmlDocGetRootElement(Data.Doc);
  // The root's namespace chooses the schema. A document without a collection, without a root or
  // with an unknown namespace ends with none.
  auto schema = Data.Schemas && root ? static_cast<xmlSchemaPtr>(Data.Schemas->FindSchema(NsHref(root))) : nullptr;
  if (!schema) {
    // Parsing passes false and lets such a document through; ValidateXMLDocument passes true and
    // reports it as an error.
    if (!RequireSchema) return true;
    Error.ErrorCode = -1;
    Error.Reason = "Для корневого элемента XML документа не найдена схема";
    return false;
  }
  TErrorCapture capture;
  int rc;
  {
    TCaptureScope scope(capture);
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(schema);
    if (!v) throw std::bad_alloc();
    xmlSchemaSetValidStructuredErrors(v, StructuredError, &capture);
    rc = xmlSchemaValidateDoc(v, Data.Doc);
    xmlSchemaFreeValidCtxt(v);
  }
  // The library returns 0 for a valid document, a positive code for an invalid one and -1 for a
  // failure of its own.
  if (rc == 0) return true;
  Error = capture.Error;
  if (!Error.ErrorCode) Error.ErrorCode = rc;
  // Source is empty when a document already in memory is checked, and the line then stays empty as
  // well.
  Error.SrcText = LineOf(Source, Error.Line);
  return false;
}

TpulXMLDocument ParseInto(std::shared_ptr<TpulXMLDocumentData> Data, std::string_view Bytes, const char* Encoding,
                          const std::vector<std::string>& Namespaces) {
  InitLibrary();
  // The library takes the size as an int, so a larger text would be cut or turn negative.
  if (Bytes.size() > static_cast<size_t>(INT32_MAX)) throw Exception(SInvalidParameter);
  TErrorCapture capture;
  xmlDocPtr doc = nullptr;
  bool wellFormed = false;
  {
    TCaptureScope scope(capture);
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) throw std::bad_alloc();
    // No network, no external entities or DTDs loaded; blank-only text between elements
    // is not kept, CDATA is text.
    int options = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS;
    doc = xmlCtxtReadMemory(ctxt, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, Encoding, options);
    // An undeclared prefix does not clear wellFormed, only nsWellFormed, so both are tested.
    wellFormed = doc && ctxt->wellFormed && ctxt->nsWellFormed;
    xmlFreeParserCtxt(ctxt);
  }
  // Document type declarations are refused (entity tricks, external references).
  if (wellFormed && (doc->intSubset || doc->extSubset)) {
    xmlFreeDoc(doc);
    TpulXMLParseError err;
    err.ErrorCode = -1;
    err.Reason = "Объявление DTD в XML документе запрещено";
    err.Line = 1;
    err.SrcText = LineOf(Bytes, 1);
    RaiseParseError(err);
  }
  if (!wellFormed) {
    // After a namespace error the library still returns a tree, which has to be freed here.
    if (doc) xmlFreeDoc(doc);
    TpulXMLParseError err = capture.Error;
    if (!capture.HasError) err.Reason = "Неверный XML документ";
    if (!err.ErrorCode) err.ErrorCode = -1;
    // The line is taken from the bytes as they came, not from converted text.
    err.SrcText = LineOf(Bytes, err.Line);
    RaiseParseError(err);
  }
  // The placeholder document made with Data is replaced. Data must be fresh here: nodes already
  // handed out would belong to the freed document.
  xmlFreeDoc(Data->Doc);
  Data->Doc = doc;
  std::string enc;
  // Read from the raw bytes, so that XML and SaveToFile can write the declaration again as it was,
  // or leave it out when there was none.
  Data->HasDeclaration = FindDeclaration(Bytes, enc);
  Data->DeclEncoding = enc;
  if (Data->ValidateOnParse) {
    TpulXMLParseError err;
    if (!ValidateAgainst(*Data, err, Bytes, false)) RaiseParseError(err);
  }
  // Applies even when validation is off: the root has to be in one of the namespaces asked for. A
  // root without a namespace is refused, even if an empty string is in the list.
  if (!Namespaces.empty()) {
    std::string rootNs = NsHref(xmlDocGetRootElement(doc));
    bool ok = !rootNs.empty() &&
              std::any_of(Namespaces.begin(), Namespaces.end(), [&](const std::string& n) { return SameTextIgnoreCase(n, rootNs); });
    if (!ok) throw Exception(SRootNamespace);
  }
  return TpulXMLDocument(std::move(Data));
}

}  // namespace

TpulXMLDocument CreateXMLDocument(const std::string& RootName, const std::string& Encoding) {
  return CreateXMLDocumentEx(RootName, Encoding, {}, {}, {});
}

TpulXMLDocument CreateXMLDocumentEx(const std::string& RootName, const std::string& Encoding,
                                    const std::vector<std::string>& Prefixes,
                                    const std::vector<TpulXMLSchemaSourceRef>& Schemas,
                                    const std::vector<std::string>& Namespaces) {
  // The three lists run in parallel: entry i gives a prefix, its namespace and the source of that
  // namespace's schema.
  if (Prefixes.size() != Schemas.size() || Prefixes.size() != Namespaces.size()) throw Exception(SInvalidParameter);
  auto data = std::make_shared<TpulXMLDocumentData>();
  std::string rootPrefix = XMLPrefixOf(RootName);
  std::string rootNs;
  // Counts down from the last entry, so the last one given for the root's prefix decides. The
  // decrement inside the condition lets the unsigned index stop after 0.
  for (size_t i = Prefixes.size(); i-- > 0;)
    if (Prefixes[i] == rootPrefix) {
      rootNs = Namespaces[i];
      break;
    }
  if (!Namespaces.empty()) data->Schemas = GetXMLSchemaCollection(Namespaces, Schemas);
  // If no entry has the root's prefix, the name stays whole and the root has no namespace.
  XmlNode root = xmlNewDocNode(data->Doc, nullptr, X(rootNs.empty() ? RootName : XMLLocalNameOf(RootName)), nullptr);
  if (!root) throw std::bad_alloc();
  xmlDocSetRootElement(data->Doc, root);
  for (size_t i = 0; i < Namespaces.size(); ++i) {
    // An entry without a prefix would become the default namespace of the whole document, so it is
    // declared only when it is the root's own.
    if (Namespaces[i].empty() || (Prefixes[i].empty() && Namespaces[i] != rootNs)) continue;
    const xmlChar* prefix = Prefixes[i].empty() ? nullptr : X(Prefixes[i]);
    bool declared = false;
    for (xmlNsPtr d = root->nsDef; d; d = d->next)
      if (xmlStrEqual(d->prefix, prefix)) declared = true;
    if (!declared) xmlNewNs(root, X(Namespaces[i]), prefix);
  }
  if (!rootNs.empty()) {
    // The declaration just made is normally found again and reused; false allows the default one,
    // since the root is an element.
    xmlNsPtr ns = NamespaceFor(data->Doc, root, rootPrefix, rootNs, false);
    xmlSetNs(root, ns);
  }
  if (!Encoding.empty()) {
    data->HasDeclaration = true;
    data->DeclEncoding = Encoding;
  }
  return TpulXMLDocument(std::move(data));
}

// Text is UTF-8 by contract, so the parser is told so and a different encoding in the declaration
// is ignored. The declared name is still recorded in the document.
TpulXMLDocument LoadXMLDocumentFromText(const std::string& Text, bool Validate, const std::vector<std::string>& Namespaces,
                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  auto data = DocumentForLoading(Validate, Namespaces, Schemas);
  std::string_view text(Text);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return ParseInto(std::move(data), text, "UTF-8", Namespaces);
}

// Text that declares UTF-16 loads as well, because after the conversion the encoding is given to
// the parser explicitly.
TpulXMLDocument LoadXMLDocumentFromText(const std::u16string& Text, bool Validate,
                                        const std::vector<std::string>& Namespaces,
                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  return LoadXMLDocumentFromText(WideToUtf8(Text), Validate, Namespaces, Schemas);
}

TpulXMLDocument LoadXMLDocumentFromAnsiText(const std::string& Bytes, bool Validate,
                                            const std::vector<std::string>& Namespaces,
                                            const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  auto data = DocumentForLoading(Validate, Namespaces, Schemas);
  // Null lets the library find the encoding itself, from a byte order mark or the declaration;
  // without both it takes UTF-8.
  return ParseInto(std::move(data), Bytes, nullptr, Namespaces);
}

TpulXMLDocument LoadXMLDocumentFromFile(const std::string& FileName, bool Validate,
                                        const std::vector<std::string>& Namespaces,
                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  std::ifstream f(FileName, std::ios::binary);
  // A file that cannot be opened is reported with the same exception as a broken document, so
  // callers need one handler for both.
  if (!f) {
    TpulXMLParseError err;
    err.ErrorCode = -1;
    err.Reason = "Не удается открыть файл \"" + FileName + "\"";
    RaiseParseError(err);
  }
  // The inner parentheses are needed: without them the line would declare a function.
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return LoadXMLDocumentFromAnsiText(bytes, Validate, Namespaces, Schemas);
}

TpulXMLDocument LoadXMLDocumentFromStream(std::istream& Stream, bool Validate,
                                          const std::vector<std::string>& Namespaces,
                                          const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  // Reads from the current position of the stream; ReadOleStreamAsString is the one that goes back
  // to the start.
  std::string bytes((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  return LoadXMLDocumentFromAnsiText(bytes, Validate, Namespaces, Schemas);
}

// The kind of value decides how it is read: wide strings as text, narrow strings and
// one-dimensional byte arrays as bytes with their own encoding. Other kinds, Null and numbers
// among them, raise an exception.
TpulXMLDocument LoadXMLDocumentFromVariant(const Variant& Source, bool Validate,
                                           const std::vector<std::string>& Namespaces,
                                           const std::vector<TpulXMLSchemaSourceRef>& Schemas) {
  const Variant& v = Source.Deref();
  if (v.VarType() == varOleStr) return LoadXMLDocumentFromText(v.RawWide(), Validate, Namespaces, Schemas);
  if (v.VarType() == varString) return LoadXMLDocumentFromAnsiText(v.RawAnsi(), Validate, Namespaces, Schemas);
  if (v.VarType() == (varArray | varByte) && VarArrayDimCount(v) == 1) {
    auto n = VarArrayElementCount(v);
    const auto* p = static_cast<const char*>(VarArrayData(v));
    return LoadXMLDocumentFromAnsiText(std::string(p, p + n), Validate, Namespaces, Schemas);
  }
  throw Exception(SInvalidParameter);
}

// Also false for text with a DTD, since ParseInto refuses it with the same exception. Other
// exceptions pass through to the caller.
bool IsWellFormedXML(const std::string& Text) {
  try {
    LoadXMLDocumentFromText(Text, false);
    return true;
  } catch (const EpulXMLParseError&) {
    return false;
  }
}

// Unlike the check during parsing, this one fails when the collection has no schema for the root.
// ParseError is reset on success.
bool ValidateXMLDocument(const TpulXMLDocument& Doc, TpulXMLParseError& ParseError) {
  if (!Doc) throw Exception(SInvalidParameter);
  return ValidateAgainst(*Doc.Data(), ParseError, std::string_view(), true);
}

bool IsValidXMLDocument(const TpulXMLDocument& Doc) {
  TpulXMLParseError err;
  return ValidateXMLDocument(Doc, err);
}

std::string GetXMLDocumentText(const TpulXMLDocument& Doc) { return Doc.XML(); }

std::string ReadOleStreamAsString(std::istream& Stream) {
  // A stream read to its end before has its failure flags set, and seekg does nothing while the
  // stream is in a failed state.
  Stream.clear();
  Stream.seekg(0, std::ios::beg);
  return std::string((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------------------------------------
// Schema resource entities

TpulXSDResourceEntity::TpulXSDResourceEntity(const void* Instance, std::string Name, std::string ResourceName,
                                             std::string RootName, std::string Namespace)
    : FInstance(Instance), FName(std::move(Name)), FResourceName(std::move(ResourceName)),
      FRootName(std::move(RootName)), FNamespace(std::move(Namespace)) {}

TpulXMLSchemaSourceRef TpulXSDResourceEntity::Loader() const {
  // Made on first need and then reused by CreateDocument, IsValidText and LoadDocument.
  if (!FLoader) FLoader = CreateXMLSchemaResourceLoader(FInstance, FResourceName);
  return FLoader;
}

// The single entry has an empty prefix, so an unprefixed root such as "Session" becomes <Session
// xmlns="..."> with the entity's namespace as the default one.
TpulXMLDocument TpulXSDResourceEntity::CreateDocument(const std::string& RootName) const {
  return CreateXMLDocumentEx(RootName.empty() ? FRootName : RootName, "UTF-8", {std::string()}, {Loader()}, {FNamespace});
}

bool TpulXSDResourceEntity::IsValidText(const std::string& Text) const {
  if (Text.empty()) return false;
  try {
    TpulXMLDocument doc = LoadXMLDocumentFromText(Text, true, {FNamespace}, {Loader()});
    // Loading compares namespaces without regard to case; here the match has to be exact. The
    // document is validated once more because parsing accepts one for which no schema is found,
    // while this check does not.
    return doc.DocumentElement().NamespaceURI() == FNamespace && IsValidXMLDocument(doc);
  } catch (const Exception&) {
    return false;
  }
}

// The root has to be in the entity's namespace even when Validate is false, since the namespace is
// passed on either way.
TpulXMLDocument TpulXSDResourceEntity::LoadDocument(const Variant& Source, bool Validate) const {
  return LoadXMLDocumentFromVariant(Source, Validate, {FNamespace}, {Loader()});
}

TpulXSDResourceEntityList::TpulXSDResourceEntityList(const void* Instance, std::string ListNamespace)
    : FInstance(Instance), FListNamespace(std::move(ListNamespace)) {
  // The list's namespace is a pattern, so entities whose namespaces match it share one collection
  // for as long as the list exists.
  if (!FListNamespace.empty()) RegisterXMLSchemaNamespace(FListNamespace);
}

TpulXSDResourceEntityList::~TpulXSDResourceEntityList() {
  FEntities.clear();
  if (!FListNamespace.empty()) UnregisterXMLSchemaNamespace(FListNamespace);
}

TpulXSDResourceEntity& TpulXSDResourceEntityList::Add(const std::string& Name, const std::string& RootName,
                                                       const std::string& Namespace, const std::string& ResourceName) {
  // Finds the place that keeps the list sorted by name without regard to case. An equal name, if
  // there is one, stands exactly there, so a single comparison is enough to detect a duplicate.
  auto it = std::lower_bound(FEntities.begin(), FEntities.end(), Name, [](const auto& e, const std::string& n) {
    return pulCompareTextIgnoreCase(e->Name(), n) < 0;
  });
  if (it != FEntities.end() && pulCompareTextIgnoreCase((*it)->Name(), Name) == 0) throw EListError(SDuplicateString);
  it = FEntities.insert(it, std::make_unique<TpulXSDResourceEntity>(FInstance, Name, ResourceName, RootName, Namespace));
  // The entity sits on the heap, so the reference stays valid when later additions move the
  // vector's elements.
  return **it;
}

// Raises an exception rather than returning nothing, so the reference is usable without a test.
TpulXSDResourceEntity& TpulXSDResourceEntityList::Find(const std::string& Name) const {
  for (const auto& e : FEntities)
    if (pulCompareTextIgnoreCase(e->Name(), Name) == 0) return *e;
  throw EResNotFound("Ресурс " + Name + " не найден");
}

// ---------------------------------------------------------------------------------------------
// Nodes

std::string XMLPrefixOf(const std::string& QName) {
  // Cuts at the first colon, as XMLLocalNameOf does: "a:b" gives "a" here and "b" there, and a
  // plain "b" has an empty prefix.
  auto p = QName.find(':');
  return p == std::string::npos ? std::string() : QName.substr(0, p);
}

std::string XMLLocalNameOf(const std::string& QName) {
  auto p = QName.find(':');
  return p == std::string::npos ? QName : QName.substr(p + 1);
}

// An "item" in "urn:x" becomes "{urn:x}item"; without a namespace the name stays as it is.
std::string FormatXMLQualifiedName(const std::string& Name, const std::string& Namespace) {
  return Namespace.empty() ? Name : "{" + Namespace + "}" + Name;
}

// Collects names from the node up to the root and joins them in reverse, giving for example
// "/a/b". There are no positions, so siblings of the same name share a path. An attribute gives
// only "@name", without its element. For a removed node the path starts at the top of its detached
// subtree.
std::string GetXMLNodePath(const TpulXMLNode& Node) {
  XmlNode n = N(Node);
  if (!n) return std::string();
  if (n->type == XML_ATTRIBUTE_NODE) return "@" + NodeNameOf(n);
  if (n->type == XML_DOCUMENT_NODE) return "/";
  std::vector<std::string> names;
  for (XmlNode p = n; p && p->type != XML_DOCUMENT_NODE; p = p->parent) names.push_back(NodeNameOf(p));
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + *it;
  return path;
}

// The local name has to match exactly, the namespace apart from case. Processing instructions are
// looked at too; they have no namespace, so they are found only when Namespace is empty.
TpulXMLNode FindXMLChild(const TpulXMLNode& Node, const std::string& LocalName, const std::string& Namespace) {
  XmlNode n = N(Node);
  if (!n || n->type == XML_ATTRIBUTE_NODE) return TpulXMLNode();
  for (XmlNode c = n->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE && c->type != XML_PI_NODE) continue;
    if (S(c->name) == LocalName && SameTextIgnoreCase(NsHref(c), Namespace)) return TpulXMLNode(Node.DocData(), c);
  }
  return TpulXMLNode();
}

TpulXMLNode FindXMLAttribute(const TpulXMLNode& Node, const std::string& LocalName, const std::string& Namespace) {
  XmlNode n = N(Node);
  if (!n || n->type != XML_ELEMENT_NODE) return TpulXMLNode();
  auto find = [&](const std::string& ns) -> XmlNode {
    for (xmlAttrPtr a = n->properties; a; a = a->next)
      if (S(a->name) == LocalName && NsHref(reinterpret_cast<XmlNode>(a)) == ns) return reinterpret_cast<XmlNode>(a);
    return nullptr;
  };
  XmlNode a = find(Namespace);
  // An unprefixed attribute has no namespace even if its element has one. Asked for "Digest" in
  // the element's own namespace, the first search fails on <e xmlns="u" Digest="1">, and this
  // second one finds it.
  if (!a && !Namespace.empty() && SameTextIgnoreCase(Namespace, NsHref(n))) a = find(std::string());
  return a ? TpulXMLNode(Node.DocData(), a) : TpulXMLNode();
}

// Returns the first run of text only: for <a>x<b/>y</a> that is "x". Even with Create false the
// tree may change, because adjacent text nodes are merged into the first.
TpulXMLNode GetXMLTextChild(const TpulXMLNode& Node, bool Create) {
  XmlNode n = N(Node);
  if (!n) return TpulXMLNode();
  for (XmlNode c = n->children; c; c = c->next)
    if (IsTextLike(c)) {
      // Adjacent text nodes count as one (the first holds them all).
      while (IsTextLike(c->next)) {
        // The neighbour becomes an orphan, so its handles stay valid and keep their old text.
        // Unlinking also brings the next sibling up for the loop's test.
        XmlNode next = c->next;
        std::string merged = Owned(xmlNodeGetContent(c)) + Owned(xmlNodeGetContent(next));
        xmlNodeSetContent(c, X(merged));
        Node.DocData()->Detach(next);
      }
      return TpulXMLNode(Node.DocData(), c);
    }
  if (!Create) return TpulXMLNode();
  // The empty node is added after any child elements and is there for the caller to fill.
  XmlNode t = xmlNewDocText(Node.DocData()->Doc, BAD_CAST "");
  LinkChild(n, t, nullptr);
  return TpulXMLNode(Node.DocData(), t);
}

// For an element this is its own first text and leaves out the text of child elements, unlike
// Text.
std::string GetXMLNodeValue(const TpulXMLNode& Node) {
  XmlNode n = N(Node);
  if (!n) return std::string();
  switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: return Node.NodeValue();
    default: {
      TpulXMLNode t = GetXMLTextChild(Node, false);
      return t ? t.NodeValue() : std::string();
    }
  }
}

// Child elements stay: setting "z" turns <a>x<b/></a> into <a>z<b/></a>, and <a><b/></a> into
// <a><b/>z</a>. The handle is const, but the node behind it changes, hence the const_cast.
void SetXMLNodeValue(const TpulXMLNode& Node, const std::string& Value) {
  XmlNode n = N(Node);
  if (!n) throw Exception(SInvalidParameter);
  switch (n->type) {
    case XML_ATTRIBUTE_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: const_cast<TpulXMLNode&>(Node).SetNodeValue(Value); return;
    default: GetXMLTextChild(Node, true).SetNodeValue(Value);
  }
}

// The attribute is recognised by its namespace, so the prefix does not matter. Its value is
// compared with "true" without regard to case, and an element without the attribute is not nil.
bool IsXMLNil(const TpulXMLNode& Node) {
  XmlNode n = N(Node);
  if (!n || n->type != XML_ELEMENT_NODE || !n->properties) return false;
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (S(a->name) == "nil" && NsHref(reinterpret_cast<XmlNode>(a)) == XMLSchemaInstanceNamespace)
      return SameTextIgnoreCase(Owned(xmlNodeGetContent(reinterpret_cast<XmlNode>(a))), "true");
  return false;
}

void RemoveXMLNil(const TpulXMLNode& Node) {
  XmlNode n = N(Node);
  if (!n || n->type != XML_ELEMENT_NODE) return;
  for (xmlAttrPtr a = n->properties; a; a = a->next)
    if (S(a->name) == "nil" && NsHref(reinterpret_cast<XmlNode>(a)) == XMLSchemaInstanceNamespace) {
      // The attribute is moved to the orphans rather than freed, as a handle to it may still
      // exist.
      Node.DocData()->Detach(reinterpret_cast<XmlNode>(a));
      return;
    }
}

// Children are detached one by one from the end, and each call moves n->last back until it is
// null. They become orphans and live as long as the document.
void ClearXMLChildNodes(const TpulXMLNode& Element) {
  XmlNode n = N(Element);
  if (!n) return;
  while (n->last) Element.DocData()->Detach(n->last);
}

void RemoveXMLAttributes(const TpulXMLNode& Element) {
  // Namespace declarations are not attributes here; the element keeps its names' namespaces.
  XmlNode n = N(Element);
  if (!n || n->type != XML_ELEMENT_NODE) return;
  // Detaching updates the list, so the loop ends when the element has no attributes left.
  while (n->properties) {
    xmlAttrPtr last = n->properties;
    while (last->next) last = last->next;
    Element.DocData()->Detach(reinterpret_cast<XmlNode>(last));
  }
}

// ---------------------------------------------------------------------------------------------
// The REST access schema the program carries.

namespace {

// Served as the resource "rotRESTAccessXSD". The text starts right after the opening parenthesis,
// because an XML declaration must be the first thing in a document. Its targetNamespace has to
// stay equal to RESTAccessNamespace, since schemas are chosen by the root's namespace. The
// delimiter xsd lets the text contain quotes and parentheses, as long as the closing sequence
// itself does not occur in it.
const char* const RESTAccessSchemaText = R"xsd(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:ra="urn:schemas-velmarsoft-ru:rot-RESTAccess"
           targetNamespace="urn:schemas-velmarsoft-ru:rot-RESTAccess"
           elementFormDefault="qualified" attributeFormDefault="unqualified">

  <!-- Log-in security: the user alias and at most one form of the password. -->
  <xs:element name="Security">
    <xs:complexType>
      <xs:choice minOccurs="0" maxOccurs="1">
        <xs:element name="PlainPassword" type="xs:string"/>
        <xs:element name="HashPassword" type="ra:HexText"/>
        <xs:element name="DigestPassword">
          <xs:complexType>
            <xs:attribute name="Nonce" type="xs:base64Binary" use="required"/>
            <xs:attribute name="Created" type="xs:string" use="required"/>
            <xs:attribute name="Digest" type="ra:HexText" use="required"/>
          </xs:complexType>
        </xs:element>
      </xs:choice>
      <xs:attribute name="UserAlias" type="xs:string" use="required"/>
      <xs:anyAttribute processContents="lax"/>
    </xs:complexType>
  </xs:element>

  <xs:simpleType name="HexText">
    <xs:restriction base="xs:string">
      <xs:pattern value="[0-9a-fA-F]*"/>
    </xs:restriction>
  </xs:simpleType>

  <!-- Log-in parameters and the session that a log-in opens. -->
  <xs:element name="LoginParams" type="ra:Open"/>
  <xs:element name="Session" type="ra:Open"/>

  <!-- Requests, responses and notifications of the REST access: their content belongs to the
       procedure called, so any well-formed content is taken. -->
  <xs:element name="RESTRequest" type="ra:Open"/>
  <xs:element name="RESTResponse" type="ra:Open"/>
  <xs:element name="RESTNotification" type="ra:Open"/>

  <!-- Resources that other users hold locked. -->
  <xs:element name="BlockedInfo">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="BlockedResource" minOccurs="0" maxOccurs="unbounded">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="Resource" type="xs:string"/>
              <xs:element name="Blockers" minOccurs="0">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="Blocker" minOccurs="0" maxOccurs="unbounded">
                      <xs:complexType>
                        <xs:sequence>
                          <xs:element name="Exclusive" type="xs:boolean"/>
                          <xs:element name="ComputerName" type="xs:string"/>
                          <xs:element name="ComputerLoginName" type="xs:string"/>
                          <xs:element name="ApplicationName" type="xs:string"/>
                          <xs:element name="ServerName" type="xs:string"/>
                          <xs:element name="UserName" type="xs:string"/>
                          <xs:element name="LockTime" type="xs:double"/>
                        </xs:sequence>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                </xs:complexType>
              </xs:element>
            </xs:sequence>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>

  <xs:complexType name="Open" mixed="true">
    <xs:sequence>
      <xs:any minOccurs="0" maxOccurs="unbounded" processContents="lax"/>
    </xs:sequence>
    <xs:anyAttribute processContents="lax"/>
  </xs:complexType>
</xs:schema>
)xsd";

}  // namespace

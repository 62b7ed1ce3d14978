// XML documents of the system: a small DOM over the XML library (documents, elements,
// attributes, text, namespaces), the same creation and loading rules for every document,
// validation against XSD schemas carried as program resources, node lookup by local name and
// namespace, and typed reading and writing of element and attribute values.
//
//   TpulXMLDocument Doc = CreateXMLDocument("Root", "UTF-8");
//   TpulXMLNode Root = Doc.DocumentElement();
//   WriteXMLInteger(Root, "Count", "", 5);
//   int32_t N = ReadXMLInteger(Root, "Count", "", false, 0);
//   std::string Text = GetXMLDocumentText(Doc);
//
// Texts are UTF-8. Nodes are handles that keep their document alive; a removed node stays
// valid (detached) for as long as its document lives.
#pragma once

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum TpulXMLNodeType : int32_t {
  NODE_INVALID = 0,
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_ENTITY_REFERENCE = 5,
  NODE_ENTITY = 6,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
  NODE_DOCUMENT_TYPE = 10,
  NODE_DOCUMENT_FRAGMENT = 11,
  NODE_NOTATION = 12
};

// What a failed parse or validation reports.
struct TpulXMLParseError {
  int32_t ErrorCode = 0;  // 0: no error
  std::string Reason;
  int32_t Line = 0;
  int32_t LinePos = 0;
  std::string SrcText;  // the failing line of the source, when known
};

class EpulXMLParseError : public EpulError {
public:
  EpulXMLParseError(std::string Message, TpulXMLParseError Error)
      : EpulError(std::move(Message)), FParseError(std::move(Error)) {}
  const TpulXMLParseError& ParseError() const { return FParseError; }

private:
  TpulXMLParseError FParseError;
};

// A named resource that is not there.
class EResNotFound : public Exception {
public:
  using Exception::Exception;
};

class TpulXMLDocument;
class TpulXMLSchemaCollection;
struct TpulXMLDocumentData;

class TpulXMLNode {
public:
  TpulXMLNode() = default;
  explicit operator bool() const { return FNode != nullptr; }
  bool IsNull() const { return FNode == nullptr; }
  friend bool operator==(const TpulXMLNode& A, const TpulXMLNode& B) { return A.FNode == B.FNode; }

  TpulXMLNodeType NodeType() const;
  bool IsElement() const { return NodeType() == NODE_ELEMENT; }
  bool IsAttribute() const { return NodeType() == NODE_ATTRIBUTE; }
  // The qualified name ("p:Name"); "#text", "#comment", "#document" ... for unnamed nodes.
  std::string NodeName() const;
  std::string LocalName() const;
  std::string Prefix() const;
  std::string NamespaceURI() const;
  // Attribute value, or text of a text, comment or processing instruction; empty for others.
  std::string NodeValue() const;
  void SetNodeValue(const std::string& Value);
  // All text inside the node.
  std::string Text() const;
  // Replaces the children by one text node (attributes: sets the value).
  void SetText(const std::string& Value);

  TpulXMLNode ParentNode() const;    // none for attributes and for the document
  TpulXMLNode OwnerElement() const;  // the element of an attribute
  TpulXMLNode FirstChild() const;
  TpulXMLNode LastChild() const;
  TpulXMLNode NextSibling() const;
  TpulXMLNode PreviousSibling() const;
  bool HasChildNodes() const { return !FirstChild().IsNull(); }
  std::vector<TpulXMLNode> ChildNodes() const;
  std::vector<TpulXMLNode> ChildElements() const;
  std::vector<TpulXMLNode> Attributes() const;
  TpulXMLDocument OwnerDocument() const;

  // Tree changes. A node of another document is copied in; a node of this one is moved.
  TpulXMLNode AppendChild(const TpulXMLNode& Child);
  TpulXMLNode InsertBefore(const TpulXMLNode& Child, const TpulXMLNode& RefChild);
  TpulXMLNode RemoveChild(const TpulXMLNode& Child);
  TpulXMLNode CloneNode(bool Deep) const;

  // Element attributes by qualified name (no namespace lookup; see FindXMLAttribute).
  bool HasAttribute(const std::string& Name) const;
  std::string GetAttribute(const std::string& Name) const;
  void SetAttribute(const std::string& Name, const std::string& Value);
  void RemoveAttribute(const std::string& Name);
  // A new attribute "p:Name" in Namespace (none when empty) with the value; an attribute of the
  // same local name and namespace is taken off first.
  TpulXMLNode AddAttribute(const std::string& Name, const std::string& Namespace, const std::string& Value);
  void RemoveAttributeNode(const TpulXMLNode& Attribute);

  // The node as XML text.
  std::string XML() const;

  // Raw library node, for the XML unit's own code.
  void* Handle() const { return FNode; }
  TpulXMLNode(std::shared_ptr<TpulXMLDocumentData> Doc, void* Node) : FDoc(std::move(Doc)), FNode(Node) {}
  const std::shared_ptr<TpulXMLDocumentData>& DocData() const { return FDoc; }

private:
  std::shared_ptr<TpulXMLDocumentData> FDoc;
  void* FNode = nullptr;
};

class TpulXMLDocument {
public:
  TpulXMLDocument() = default;
  explicit TpulXMLDocument(std::shared_ptr<TpulXMLDocumentData> Data) : FData(std::move(Data)) {}
  explicit operator bool() const { return FData != nullptr; }
  bool IsNull() const { return FData == nullptr; }
  friend bool operator==(const TpulXMLDocument& A, const TpulXMLDocument& B) { return A.FData == B.FData; }

  // A new empty document (no root, no declaration).
  static TpulXMLDocument Create();

  TpulXMLNode DocumentElement() const;
  TpulXMLNode AsNode() const;  // the document node
  // Elements and attributes named "p:Name" in Namespace; the prefix is declared where needed.
  TpulXMLNode CreateElement(const std::string& Name, const std::string& Namespace = std::string());
  TpulXMLNode CreateTextNode(const std::string& Text);
  TpulXMLNode CreateComment(const std::string& Text);
  TpulXMLNode CreateDocumentFragment();
  // Makes Element the root (replacing any root).
  void SetDocumentElement(const TpulXMLNode& Element);

  // The XML declaration ("xml" processing instruction) before the root.
  bool HasXMLDeclaration() const;
  std::string Encoding() const;
  void SetXMLDeclaration(const std::string& Encoding);

  // The document as UTF-8 text (the declaration as written, when there is one).
  std::string XML() const;
  // Writes the document in the encoding of its declaration (UTF-8 without one).
  void SaveToFile(const std::string& FileName) const;

  bool ValidateOnParse() const;
  void SetValidateOnParse(bool Value);
  std::shared_ptr<TpulXMLSchemaCollection> Schemas() const;
  void SetSchemas(std::shared_ptr<TpulXMLSchemaCollection> Schemas);

  const std::shared_ptr<TpulXMLDocumentData>& Data() const { return FData; }

private:
  std::shared_ptr<TpulXMLDocumentData> FData;
};

// Names that read like the platform's DOM interfaces.
using IXMLDOMDocument = TpulXMLDocument;
using IXMLDOMNode = TpulXMLNode;
using IXMLDOMElement = TpulXMLNode;

// ---------------------------------------------------------------------------------------------
// Schemas

// Gives a loaded schema document; asked only when its namespace first enters a collection.
class IpulXMLSchemaSource {
public:
  virtual ~IpulXMLSchemaSource() = default;
  virtual TpulXMLDocument GetSchema() = 0;
};
using TpulXMLSchemaSourceRef = std::shared_ptr<IpulXMLSchemaSource>;

// Schemas by target namespace, shared by the documents of matching namespaces.
class TpulXMLSchemaCollection {
public:
  TpulXMLSchemaCollection();
  ~TpulXMLSchemaCollection();
  TpulXMLSchemaCollection(const TpulXMLSchemaCollection&) = delete;
  TpulXMLSchemaCollection& operator=(const TpulXMLSchemaCollection&) = delete;

  int32_t Count() const;
  std::string NamespaceURI(int32_t Index) const;
  // Namespace compared ignoring case.
  bool Contains(const std::string& Namespace) const;
  // Compiles the schema document; a schema that does not compile raises EpulXMLParseError.
  void Add(const std::string& Namespace, const TpulXMLDocument& Schema);
  // The compiled schema for a namespace (ignoring case), or nullptr.
  void* FindSchema(const std::string& Namespace) const;

private:
  struct TEntry;
  mutable std::mutex FLock;
  std::vector<std::unique_ptr<TEntry>> FEntries;
};

// Program resources (the RCDATA of the platform): named blocks of bytes, names ignoring case.
// The runtime's own resources (the REST access schema "rotRESTAccessXSD") are always present.
void RegisterXMLResource(const std::string& Name, std::string_view Data);
bool FindXMLResource(const std::string& Name, std::string_view& Data);

// Reads a schema from a program resource by name (or "#<number>" when the name is empty).
class TpulXMLSchemaResourceLoader : public IpulXMLSchemaSource {
public:
  TpulXMLSchemaResourceLoader(const void* Instance, std::string ResourceName, int32_t ResourceNumber = 0)
      : FInstance(Instance), FResourceName(std::move(ResourceName)), FResourceNumber(ResourceNumber) {}
  TpulXMLDocument GetSchema() override;
  const std::string& ResourceName() const { return FResourceName; }
  const void* Instance() const { return FInstance; }

private:
  const void* FInstance;  // the module holding the resource; the program's when nullptr
  std::string FResourceName;
  int32_t FResourceNumber;
};

TpulXMLSchemaSourceRef CreateXMLSchemaResourceLoader(const void* Instance, const std::string& ResourceName);
// Schema sources for a schema file and for a schema document at hand.
TpulXMLSchemaSourceRef CreateXMLSchemaFileSource(const std::string& FileName);
TpulXMLSchemaSourceRef CreateXMLSchemaDocumentSource(const TpulXMLDocument& Schema);

void RegisterXMLSchemaNamespace(const std::string& Pattern);
void UnregisterXMLSchemaNamespace(const std::string& Pattern);
// The collection shared by documents whose first namespace matches a registered pattern ("*"
// any run, "?" any character), else the common one; missing schemas are added to it.
std::shared_ptr<TpulXMLSchemaCollection> GetXMLSchemaCollection(const std::vector<std::string>& Namespaces,
                                                                const std::vector<TpulXMLSchemaSourceRef>& Schemas);

// ---------------------------------------------------------------------------------------------
// Documents

TpulXMLDocument CreateXMLDocument(const std::string& RootName, const std::string& Encoding);
// Prefixes, Schemas and Namespaces are parallel lists (a null schema adds none).
TpulXMLDocument CreateXMLDocumentEx(const std::string& RootName, const std::string& Encoding,
                                    const std::vector<std::string>& Prefixes,
                                    const std::vector<TpulXMLSchemaSourceRef>& Schemas,
                                    const std::vector<std::string>& Namespaces);

// Text already decoded (UTF-8): any encoding named in its declaration is ignored.
TpulXMLDocument LoadXMLDocumentFromText(const std::string& Text, bool Validate,
                                        const std::vector<std::string>& Namespaces = {},
                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas = {});
TpulXMLDocument LoadXMLDocumentFromText(const std::u16string& Text, bool Validate,
                                        const std::vector<std::string>& Namespaces = {},
                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas = {});
// Bytes: the encoding named in the text's own declaration applies (UTF-8 without one).
TpulXMLDocument LoadXMLDocumentFromAnsiText(const std::string& Bytes, bool Validate,
                                            const std::vector<std::string>& Namespaces = {},
                                            const std::vector<TpulXMLSchemaSourceRef>& Schemas = {});
TpulXMLDocument LoadXMLDocumentFromFile(const std::string& FileName, bool Validate,
                                        const std::vector<std::string>& Namespaces = {},
                                        const std::vector<TpulXMLSchemaSourceRef>& Schemas = {});
// Reads from the stream's position to its end.
TpulXMLDocument LoadXMLDocumentFromStream(std::istream& Stream, bool Validate,
                                          const std::vector<std::string>& Namespaces = {},
                                          const std::vector<TpulXMLSchemaSourceRef>& Schemas = {});
// A wide string is text, an ANSI string or a byte array is bytes.
TpulXMLDocument LoadXMLDocumentFromVariant(const Variant& Source, bool Validate,
                                           const std::vector<std::string>& Namespaces = {},
                                           const std::vector<TpulXMLSchemaSourceRef>& Schemas = {});

bool IsWellFormedXML(const std::string& Text);
bool ValidateXMLDocument(const TpulXMLDocument& Doc, TpulXMLParseError& ParseError);
bool IsValidXMLDocument(const TpulXMLDocument& Doc);
std::string GetXMLDocumentText(const TpulXMLDocument& Doc);
// The whole stream from position 0 as bytes.
std::string ReadOleStreamAsString(std::istream& Stream);

// ---------------------------------------------------------------------------------------------
// Schema resource entities

class TpulXSDResourceEntity {
public:
  TpulXSDResourceEntity(const void* Instance, std::string Name, std::string ResourceName, std::string RootName,
                        std::string Namespace);
  const std::string& Name() const { return FName; }
  const std::string& ResourceName() const { return FResourceName; }
  const std::string& RootName() const { return FRootName; }
  const std::string& NamespaceURI() const { return FNamespace; }

  // A new UTF-8 document whose root (the entity's root when RootName is empty) is in the
  // entity's namespace, declared as the default one.
  TpulXMLDocument CreateDocument(const std::string& RootName = std::string()) const;
  // True only for text that parses, has its root in the namespace and validates; never raises.
  bool IsValidText(const std::string& Text) const;
  TpulXMLDocument LoadDocument(const Variant& Source, bool Validate) const;

private:
  TpulXMLSchemaSourceRef Loader() const;
  const void* FInstance;
  std::string FName;
  std::string FResourceName;
  std::string FRootName;
  std::string FNamespace;
  mutable TpulXMLSchemaSourceRef FLoader;
};

class TpulXSDResourceEntityList {
public:
  // A non-empty ListNamespace is registered as a schema namespace pattern while the list lives.
  TpulXSDResourceEntityList(const void* Instance, std::string ListNamespace);
  ~TpulXSDResourceEntityList();
  TpulXSDResourceEntityList(const TpulXSDResourceEntityList&) = delete;
  TpulXSDResourceEntityList& operator=(const TpulXSDResourceEntityList&) = delete;

  TpulXSDResourceEntity& Add(const std::string& Name, const std::string& RootName, const std::string& Namespace,
                             const std::string& ResourceName);
  // Raises EResNotFound "Ресурс %s не найден" for a missing name (names ignore case).
  TpulXSDResourceEntity& Find(const std::string& Name) const;
  int32_t Count() const { return static_cast<int32_t>(FEntities.size()); }

private:
  const void* FInstance;
  std::string FListNamespace;
  std::vector<std::unique_ptr<TpulXSDResourceEntity>> FEntities;  // sorted by name, ignoring case
};

// The namespace of the REST access messages and the entity list that carries their schema.
extern const char* const RESTAccessNamespace;  // "urn:schemas-velmarsoft-ru:rot-RESTAccess"

// ---------------------------------------------------------------------------------------------
// Nodes

extern const char* const XMLSchemaInstanceNamespace;  // "http://www.w3.org/2001/XMLSchema-instance"

std::string XMLPrefixOf(const std::string& QName);
std::string XMLLocalNameOf(const std::string& QName);
std::string FormatXMLQualifiedName(const std::string& Name, const std::string& Namespace);
std::string GetXMLNodePath(const TpulXMLNode& Node);
TpulXMLNode FindXMLChild(const TpulXMLNode& Node, const std::string& LocalName, const std::string& Namespace);
TpulXMLNode FindXMLAttribute(const TpulXMLNode& Node, const std::string& LocalName, const std::string& Namespace);
std::string GetXMLNodeValue(const TpulXMLNode& Node);
void SetXMLNodeValue(const TpulXMLNode& Node, const std::string& Value);
TpulXMLNode GetXMLTextChild(const TpulXMLNode& Node, bool Create);
bool IsXMLNil(const TpulXMLNode& Node);
void RemoveXMLNil(const TpulXMLNode& Node);
void ClearXMLChildNodes(const TpulXMLNode& Element);
void RemoveXMLAttributes(const TpulXMLNode& Element);

// XML documents: a small read-only view over pugixml for the SDK configuration and string tables.
//
// Elements are light handles into their document; an absent element reads as empty (false, no
// name, no text), so a path through missing elements needs no checks on the way. A document that
// is not well-formed does not parse at all: callers treat it like a missing file.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class XmlElement {
 public:
  XmlElement() = default;

  explicit operator bool() const { return node_ != nullptr; }
  std::string name() const;

  // The first child element with this name; empty when there is none.
  XmlElement Child(std::string_view name) const;
  // Follows child names in turn: Path({"Infos", "BundleID"}).
  XmlElement Path(std::initializer_list<std::string_view> names) const;
  // Every child element with this name, in document order.
  std::vector<XmlElement> Children(std::string_view name) const;
  // The attribute's value; empty when absent.
  std::string Attribute(std::string_view name) const;
  // The text of every descendant text and CDATA node, concatenated in document order.
  std::string InnerText() const;

 private:
  friend class XmlDocument;
  explicit XmlElement(void* node) : node_(node) {}
  void* node_ = nullptr;  // the parser's node, kept opaque so no parser type leaks out
};

class XmlDocument {
 public:
  // Nothing when the text is not well-formed XML; `error` then holds the parser's reason and offset.
  static std::optional<XmlDocument> Parse(std::string_view text, std::string* error = nullptr);

  XmlDocument(XmlDocument&&) noexcept;
  XmlDocument& operator=(XmlDocument&&) noexcept;
  ~XmlDocument();

  // The top-level element.
  XmlElement Root() const;
  // The first element with this name anywhere in the document (depth first, document order).
  XmlElement FindFirst(std::string_view name) const;
  // Every element with this name anywhere in the document, in document order (nested ones too).
  std::vector<XmlElement> FindAll(std::string_view name) const;

 private:
  struct Impl;
  XmlDocument();
  std::unique_ptr<Impl> doc_;
};

}  // namespace engine

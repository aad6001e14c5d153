/*
 * Wraps a pugixml tree in handles that hold one opaque node pointer each. Parse loads the text and
 * checks that there is one top-level element; Root, FindFirst and FindAll then hand out elements,
 * which read names, attributes and text straight from the tree. The handles own nothing, so they
 * must not be used after their document is destroyed.
 */
#include "platform/xml/xml_document.h"

#include <pugixml.hpp>

namespace engine {
namespace {

// A null pointer gives pugixml's empty node, which has no name, children or attributes.
pugi::xml_node Node(void* n) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(n)); }

bool IsElementNamed(const pugi::xml_node& n, std::string_view name) {
  return n.type() == pugi::node_element && name == n.name();
}

// Walks the subtree in document order without recursion: outside data may nest deeper than the
// stack allows.
void AppendText(const pugi::xml_node& root, std::string& out) {
  pugi::xml_node n = root.first_child();
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      // Children come before siblings, which keeps the text in document order.
      continue;
    }
    while (n != root && !n.next_sibling()) n = n.parent();
    // Having climbed back to the root, the walk is done. Going on would leave the subtree and read
    // the root's own siblings.
    if (n == root) break;
    n = n.next_sibling();
  }
}

// Every element below `root` in document order, without recursion (see AppendText).
template <class F>
void ForEachElement(const pugi::xml_node& root, F&& visit) {
  pugi::xml_node n = root.first_child();
  while (n) {
    if (n.type() == pugi::node_element) {
      visit(n);
      if (n.first_child()) {
        n = n.first_child();
        continue;
      }
    }
    while (n != root && !n.next_sibling()) n = n.parent();
    if (n == root) break;
    n = n.next_sibling();
  }
}

}  // namespace

std::string XmlElement::name() const { return node_ ? Node(node_).name() : ""; }

XmlElement XmlElement::Child(std::string_view name) const {
  if (!node_) return {};
  for (pugi::xml_node c = Node(node_).first_child(); c; c = c.next_sibling()) {
    if (IsElementNamed(c, name)) return XmlElement(c.internal_object());
  }
  return {};
}

XmlElement XmlElement::Path(std::initializer_list<std::string_view> names) const {
  XmlElement e = *this;
  // Child of an empty element is empty again, so one missing name makes the rest of the path
  // empty.
  for (std::string_view n : names) e = e.Child(n);
  return e;
}

std::vector<XmlElement> XmlElement::Children(std::string_view name) const {
  std::vector<XmlElement> out;
  if (!node_) return out;
  for (pugi::xml_node c = Node(node_).first_child(); c; c = c.next_sibling()) {
    if (IsElementNamed(c, name)) out.push_back(XmlElement(c.internal_object()));
  }
  return out;
}

std::string XmlElement::Attribute(std::string_view name) const {
  if (!node_) return {};
  for (pugi::xml_attribute a = Node(node_).first_attribute(); a; a = a.next_attribute()) {
    // pugixml has already decoded entities in the value. A present but empty attribute reads the
    // same as an absent one.
    if (name == a.name()) return a.value();
  }
  return {};
}

std::string XmlElement::InnerText() const {
  std::string out;
  if (node_) AppendText(Node(node_), out);
  return out;
}

struct XmlDocument::Impl : pugi::xml_document {};

// The constructor, moves and destructor are defined here because unique_ptr needs the complete
// Impl to delete it, and the header only declares that type.
XmlDocument::XmlDocument() : doc_(std::make_unique<Impl>()) {}
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;
XmlDocument::~XmlDocument() = default;

std::optional<XmlDocument> XmlDocument::Parse(std::string_view text, std::string* error) {
  XmlDocument doc;
  // No DTD or entity expansion beyond the predefined ones: pugixml never reads outside the text.
  pugi::xml_parse_result result = doc.doc_->load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!result) {
    if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    return std::nullopt;
  }
  // pugixml accepts fragments; a document has exactly one top-level element.
  int roots = 0;
  // Adds 1 for an element and 0 for any other kind of node.
  for (pugi::xml_node c = doc.doc_->first_child(); c; c = c.next_sibling()) roots += c.type() == pugi::node_element;
  if (roots != 1) {
    if (error) *error = "a document needs exactly one top-level element, found " + std::to_string(roots);
    return std::nullopt;
  }
  // Moving the document hands over the Impl pointer and leaves the nodes in place.
  return doc;
}

XmlElement XmlDocument::Root() const { return XmlElement(doc_->document_element().internal_object()); }

XmlElement XmlDocument::FindFirst(std::string_view name) const {
  pugi::xml_node found =
      doc_->find_node([&](const pugi::xml_node& n) { return IsElementNamed(n, name); });
  return XmlElement(found.internal_object());
}

std::vector<XmlElement> XmlDocument::FindAll(std::string_view name) const {
  std::vector<XmlElement> out;
  ForEachElement(*doc_, [&](const pugi::xml_node& n) {
    // ForEachElement visits elements only, so comparing the name is enough.
    if (name == n.name()) out.push_back(XmlElement(n.internal_object()));
  });
  return out;
}

}  // namespace engine

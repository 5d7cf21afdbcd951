#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

class Element;
class View;

// Views are immutable values that describe a piece of the interface. An element's build makes
// its part of the tree anew; the elements they create hold what must survive rebuilds.
//
// The rules of the tree (checked in Element; a broken one is reported, see TreeRuleHandler):
//  - A rebuild matches the new children of an element to the old ones by position, unless they
//    are keyed: a keyed child follows its key among its siblings wherever it moves, an unkeyed one
//    takes the place of the unkeyed child at the same position among the unkeyed ones. A child
//    whose blocks before it may come and go must be keyed to keep its state (animations,
//    selections, hover). Keys are unique among siblings.
//  - A child keeps its element only for a view of the same type and key; otherwise the old
//    element and all the state below it go, and a new one is made.
using ViewPtr = std::shared_ptr<const View>;

class View {
 public:
  virtual ~View() = default;
  virtual std::unique_ptr<Element> createElement() const = 0;
  // Elements are matched to new views by position and this key; empty for no key.
  virtual const std::string& key() const;

 protected:
  View() = default;
  View(const View&) = default;
  View& operator=(const View&) = default;
};

template <class V, class... Args>
ViewPtr make(Args&&... args) {
  return std::make_shared<const V>(std::forward<Args>(args)...);
}

}  // namespace toolkit

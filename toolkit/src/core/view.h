#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

class Element;
class View;

// Views are immutable values that describe a piece of the interface. A whole tree of them is
// made anew at every rebuild; the elements they create hold what must survive rebuilds.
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

/*
 * Stores the overrides by provider and tears the created elements down at disposal.
 */
#include "toolkit/src/state/provider_container.h"

namespace toolkit {

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
  for (auto& o : overrides) _overrides[o.provider] = std::move(o.replacement);
}

ProviderContainer::~ProviderContainer() { dispose(); }

void ProviderContainer::dispose() {
  auto order = std::move(_creationOrder);
  _creationOrder.clear();
  for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->tearDown();
  // Elements are freed only now because tearDown() edits the lists of upstream elements.
  _elements.clear();
}

}  // namespace toolkit

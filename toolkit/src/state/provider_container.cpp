#include "toolkit/src/state/provider_container.h"

namespace toolkit {

ProviderContainer::ProviderContainer(std::vector<Override> overrides) {
  for (auto& o : overrides) overrides_[o.provider] = std::move(o.replacement);
}

ProviderContainer::~ProviderContainer() { dispose(); }

void ProviderContainer::dispose() {
  auto order = std::move(creationOrder_);
  creationOrder_.clear();
  for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->tearDown();
  elements_.clear();
}

}  // namespace toolkit

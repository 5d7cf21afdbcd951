#pragma once

#include "core/src/app/app_providers.h"
#include "toolkit/src/core/view_kinds.h"

namespace dapplet {

// The tool as the common frame knows it.
extern const korvel::AppSpec kDappletSpec;

// The tool's home: the maker's shell around the picker screen, in a layer of its own.
class DappletHome final : public toolkit::ComposedView {
 public:
  toolkit::ViewPtr build(toolkit::BuildContext& context) const override;
};

}  // namespace dapplet

#include "picker/src/logic/screen_probe.h"

namespace dapplet {

const toolkit::Provider<std::shared_ptr<ScreenProbe>> screenProbeProvider(
    "screenProbeProvider", [](toolkit::Ref& ref) -> std::shared_ptr<ScreenProbe> {
      std::shared_ptr<SystemScreenProbe> probe = openSystemScreenProbe();
      ref.onDispose([probe] { probe->dispose(); });
      return probe;
    });

}  // namespace dapplet

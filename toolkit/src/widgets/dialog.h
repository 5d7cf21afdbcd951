#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/src/core/view_kinds.h"
#include "toolkit/src/widgets/overlay.h"

namespace toolkit {

struct DialogOptions {
  // Builds the dialog's panel content; `close` removes the dialog.
  std::function<ViewPtr(BuildContext&, const std::function<void()>& close)> builder{};
  // A click on the dimmed background closes it (Escape always does).
  bool dismissible = true;
  std::function<void()> onClosed{};
};

// Shows a modal dialog: the page below is dimmed and takes no input; Tab stays inside.
std::shared_ptr<OverlayEntry> showDialog(BuildContext& context, DialogOptions options);

// The dialog's surface in the theme's style, 280 to 560 wide, with its actions at the end.
ViewPtr DialogPanel(const BuildContext& context, ViewPtr content, std::vector<ViewPtr> actions);

// Licences of what the application is built from, shown on the licence page.
struct LicenseEntry {
  std::string package;
  std::string text;
};
void registerLicense(LicenseEntry entry);
const std::vector<LicenseEntry>& registeredLicenses();

struct AboutDialogProps {
  std::string applicationName{};
  std::string applicationVersion{};
  std::string applicationLegalese{};  // the notice line
  std::vector<ViewPtr> children{};    // below the notice
};

// The standard About dialog: name, version, notice, the application's extra children, and the
// buttons to view the licences and to close.
std::shared_ptr<OverlayEntry> showAboutDialog(BuildContext& context, AboutDialogProps props);

// The licence page over everything: every registered licence, with a back button.
std::shared_ptr<OverlayEntry> showLicensePage(BuildContext& context,
                                              const std::string& applicationName,
                                              const std::string& applicationVersion);

}  // namespace toolkit

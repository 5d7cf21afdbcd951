/*
 * Asks the desktop portal for one colour and turns every way the request can end into a
 * DesktopPick. The bus is opened first, then the interface version is checked, then PickColor is
 * sent and its response waited for; each step that falls short returns early with its own outcome.
 * The response's options are searched for the colour, which comes as three doubles and is scaled
 * to 8-bit channels.
 */
#include "picker/src/logic/x11/wayland/desktop_picker.h"

#include <dbus/dbus.h>

#include <cmath>

#include "picker/src/logic/x11/wayland/portal_bus.h"

namespace dapplet::wayland {

namespace {

int channel(double fraction) {
  // NaN too ends at 0: !(x > 0) holds for it.
  if (!(fraction > 0.0)) return 0;
  if (fraction >= 1.0) return 255;
  // Rounds to the nearest, halves upwards: 0.5 gives 127.5 and so 128. The checks above keep the
  // result within 0..255.
  return static_cast<int>(std::lround(fraction * 255.0));
}

// The (ddd) of the results' "color".
std::optional<PickedColor> colorIn(DBusMessageIter* iter) {
  if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRUCT) return std::nullopt;
  DBusMessageIter fields;
  dbus_message_iter_recurse(iter, &fields);
  double rgb[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The type is checked before each read, since the read writes whatever the wire type is into a
    // double. A struct with fewer than three fields ends here too.
    if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_DOUBLE) return std::nullopt;
    dbus_message_iter_get_basic(&fields, &rgb[i]);
    dbus_message_iter_next(&fields);
  }
  return colorFromFractions(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

PickedColor colorFromFractions(double r, double g, double b) {
  return PickedColor(channel(r), channel(g), channel(b));
}

DesktopPick pickColorWithDesktop(int stopFd) {
  DesktopPick pick;
  auto end = [&pick](DesktopPick::Outcome outcome, std::string reason) {
    pick.outcome = outcome;
    pick.reason = std::move(reason);
    return pick;
  };
  auto unavailable = [&](std::string reason) {
    return end(DesktopPick::Outcome::kUnavailable, std::move(reason));
  };
  auto failed = [&](std::string reason) {
    return end(DesktopPick::Outcome::kFailed, std::move(reason));
  };
  portal::Connection connection(stopFd);
  if (auto problem = connection.open()) return unavailable(*problem);
  // A version that cannot be read counts as 0, so a portal without the interface and one with
  // version 1 both end here.
  if (connection.property(kScreenshot, "version").value_or(0) < kPickColorVersion) {
    return unavailable("the desktop portal has no colour picker");
  }
  portal::Message response;
  std::string reason;
  const auto outcome = connection.request(
      kScreenshot, "PickColor",
      [](DBusMessageIter* iter, const std::string& token) {
        portal::appendNoParentAndToken(iter, token);
      },
      &response, &reason);
  if (outcome == portal::Connection::Outcome::kStopped) {
    pick.outcome = DesktopPick::Outcome::kStopped;
    return pick;
  }
  if (outcome == portal::Connection::Outcome::kFailed) return failed(reason);
  DBusMessageIter results;
  const std::uint32_t code = portal::Connection::responseCode(response, &results);
  // The person pressed Escape: nothing picked, nothing wrong.
  if (code == 1) {
    pick.outcome = DesktopPick::Outcome::kCancelled;
    return pick;
  }
  if (code != 0) return failed("the desktop could not pick a colour");
  portal::forEachOption(&results, [&](const std::string& key, DBusMessageIter* value) {
    // A malformed colour leaves `color` empty, which the check after the loop reports as a
    // failure.
    if (key == "color") pick.color = colorIn(value);
  });
  if (!pick.color) return failed("the desktop picked no colour");
  pick.outcome = DesktopPick::Outcome::kPicked;
  return pick;
}

}  // namespace dapplet::wayland

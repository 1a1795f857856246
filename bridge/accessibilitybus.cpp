/*
 * Finds the accessibility bus and works its on/off switch through blocking calls on the session
 * bus, each bounded by the timeout below. FindAccessibilityBus opens the connection and asks over
 * it for the address, reporting a failure as text. AccessibilityEnabled drops the errors of its
 * own calls and keeps only a raw pointer, so the connection must outlive it.
 */
#include "accessibilitybus.h"

#include <sys/stat.h>

namespace {

constexpr char kBusName[] = "org.a11y.Bus";
constexpr char kBusPath[] = "/org/a11y/bus";
constexpr char kStatusInterface[] = "org.a11y.Status";
constexpr char kEnabledProperty[] = "IsEnabled";
// A bus that does not answer within this many milliseconds is taken for none.
constexpr int kCallTimeoutMs = 5000;

// The session bus's address: the session's variable, else the user's bus
// socket in the runtime directory. Never an autolaunched bus: that would be
// no session's, and its dialogs nobody's.
std::string SessionBusAddress() {
  // A variable that is set but empty counts as unset and falls through to the socket.
  if (const char* pszAddress = g_getenv("DBUS_SESSION_BUS_ADDRESS"); pszAddress && *pszAddress) return pszAddress;
  const char* pszRuntime = g_getenv("XDG_RUNTIME_DIR");
  if (!pszRuntime || !*pszRuntime) return {};
  const std::string socket = std::string(pszRuntime) + "/bus";
  struct stat st;
  // With /run/user/1000 as the runtime directory this gives unix:path=/run/user/1000/bus, but only
  // if a socket exists there.
  return stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) ? "unix:path=" + socket : std::string();
}

// The result of a method call, or nothing (error set).
GVariant* Call(GDBusConnection* session, const char* pszInterface, const char* pszMethod, GVariant* args,
               const GVariantType* replyType, GErrorSlot& error) {
  // Floating args are consumed by the call; a reply belongs to the caller, who must unref it. A
  // reply not of replyType fails like any other error.
  return g_dbus_connection_call_sync(session, kBusName, kBusPath, pszInterface, pszMethod, args, replyType,
                                     G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, error.out());
}

bool QueryEnabled(GDBusConnection* session) {
  GErrorSlot error;
  GVariant* reply = Call(session, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kStatusInterface, kEnabledProperty), G_VARIANT_TYPE("(v)"), error);
  // A failed query counts as off, so the constructor then tries to switch on and the destructor
  // off.
  if (!reply) return false;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  // The type is checked first because g_variant_get_boolean accepts nothing but a boolean.
  const bool fEnabled = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return fEnabled;
}

void SetEnabled(GDBusConnection* session, bool fEnabled) {
  GErrorSlot error;
  GVariant* reply =
      Call(session, "org.freedesktop.DBus.Properties", "Set",
           g_variant_new("(ssv)", kStatusInterface, kEnabledProperty, g_variant_new_boolean(fEnabled)), nullptr, error);
  if (reply) g_variant_unref(reply);
}

}  // namespace

std::string FindAccessibilityBus(AccessibilityBus& bus) {
  const std::string sessionAddress = SessionBusAddress();
  if (sessionAddress.empty()) return "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
  GErrorSlot error;
  // Without the message bus flag the connection would skip the Hello that a bus demands before it
  // routes calls.
  bus.session = GRef<GDBusConnection>(g_dbus_connection_new_for_address_sync(
      sessionAddress.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.out()));
  if (!bus.session) return std::string("no session bus: ") + error.message();
  GVariant* reply = Call(bus.session.get(), kBusName, "GetAddress", nullptr, G_VARIANT_TYPE("(s)"), error);
  if (!reply) return std::string("no accessibility bus (at-spi2-core): ") + error.message();
  const char* pszAddress = nullptr;
  // "&s" lends a pointer into reply, so the address is copied before the unref.
  g_variant_get(reply, "(&s)", &pszAddress);
  bus.address = pszAddress;
  g_variant_unref(reply);
  if (bus.address.empty()) return "no accessibility bus (at-spi2-core): it has no address";
  return {};
}

AccessibilityEnabled::AccessibilityEnabled(GDBusConnection* session)
    : session_(session), fWasEnabled_(QueryEnabled(session)) {
  if (!fWasEnabled_) SetEnabled(session_, true);
}

AccessibilityEnabled::~AccessibilityEnabled() {
  if (!fWasEnabled_) SetEnabled(session_, false);
}

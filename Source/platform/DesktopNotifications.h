#pragma once

#include <string>

namespace platform {

/// The desktop's notification banners (GNOME's "Do Not Disturb" is banners off), switched off
/// for a run and put back as they were.
///
/// The setting is the desktop user's GSettings key org.gnome.desktop.notifications
/// show-banners, kept by dconf. It is read where dconf's own clients read it, in the user's
/// database file (DconfDatabase), and written as they write it, through the dconf service on the
/// desktop's session bus (ca.desrt.dconf.Writer.Change), which the running desktop follows at
/// once. Under sudo that bus admits the desktop's user only, so the change is made as that user
/// (MessageBus), and the file is the one in that user's configuration folder.
///
/// Record keeps what the desktop had in the store "notifications": the key's value, or that the
/// user never set it (the put-back then resets the key, so that the desktop's default rules
/// again). The setting lives on disk and outlasts a restart; so does the record, until PutBack
/// has written the value back.
///
/// In a host folder the host's session bus serves (a test starts its own, with a dconf service
/// whose user folder is "<host>/home/.config"); a simulated machine without a session bus is
/// passed over without a word and nothing is recorded. Failures are logged with their cause.
class DesktopNotifications {
public:
    /// The key's full path in the dconf database.
    static constexpr const char* kKey = "/org/gnome/desktop/notifications/show-banners";

    /// Records the desktop's own value, unless a record exists (that one holds the desktop's
    /// value; the banners may be off by the run now). False when it cannot be read.
    static bool Record();

    /// Switches the banners off and reads them back off. False when that did not happen.
    static bool TurnOff();

    /// Writes the recorded value back (resets a key the user had not set), reads it back, and
    /// removes the record. True when nothing is recorded; false, with the record kept for a
    /// later try, when the value could not be written back.
    static bool PutBack();

    /// True while a record exists (from Record until PutBack).
    static bool Recorded();

    /// The desktop user's dconf database file: "<host>/home/.config/dconf/user" in a host
    /// folder; else in $XDG_CONFIG_HOME when absolute, or in the ".config" folder of the home of
    /// the account that started the program through sudo (of this account without sudo).
    static std::string UserDatabase();

    DesktopNotifications() = delete;
};

}  // namespace platform

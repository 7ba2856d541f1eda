#pragma once

#include "platform/MessageBus.h"

#include <string>

namespace platform {

/// Reads one key of a dconf database file, as dconf's own clients do: they never ask the dconf
/// service for a value, they look the key up in the file the service writes (a GVDB hash
/// table: the key's full path, e.g. "/org/gnome/desktop/notifications/show-banners", names an
/// item whose value is a serialised variant). A key the user never set has no item there; a
/// missing file holds no keys.
class DconfDatabase {
public:
    enum class Found { Value, Unset, Failed };

    struct Lookup {
        Found found = Found::Failed;
        VariantPtr value;   // the key's value when found is Value
        std::string error;  // why, when found is Failed
    };

    /// The key's value in the database file at path.
    static Lookup Read(const std::string& path, const std::string& key);

    DconfDatabase() = delete;
};

}  // namespace platform

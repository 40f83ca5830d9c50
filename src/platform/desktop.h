// The program-group shell: the installers send it the old DDE command strings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vorn::platform {

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool connect() = 0;
    // One command string exactly as sent ("[CreateGroup(My App)]"); false when it failed.
    virtual bool execute(std::string_view command) = 0;
    virtual void disconnect() = 0;
};

// VORN_DESKTOP: xdg (default) interprets the commands into menu entries under
// $XDG_DATA_HOME/applications/vorn/<group>/; record appends events to VORN_DESKTOP_LOG;
// none refuses to connect.
std::unique_ptr<Desktop> openDesktop();

}  // namespace vorn::platform

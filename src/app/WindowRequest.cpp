/*
 * Maps a request to its window by visiting the variant; the visitor has one overload per case, so
 * a variant case without one fails to compile.
 */
#include "app/WindowRequest.h"

namespace velmora {

WindowID WindowRequest::window() const {
    struct Window {
        WindowID operator()(const Settings&) const { return WindowID::settings; }
        WindowID operator()(const Workspaces&) const { return WindowID::workspaces; }
        WindowID operator()(const TimeMachine&) const { return WindowID::timeMachine; }
        WindowID operator()(const Welcome&) const { return WindowID::welcome; }
        WindowID operator()(const Uninstall&) const { return WindowID::uninstall; }
    };
    return std::visit(Window{}, value);
}

} // namespace velmora

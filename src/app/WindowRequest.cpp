#include "app/WindowRequest.h"

namespace velmora {

WindowManager::ID WindowRequest::window() const {
    struct Window {
        WindowManager::ID operator()(const Settings&) const { return WindowManager::ID::settings; }
        WindowManager::ID operator()(const Workspaces&) const {
            return WindowManager::ID::workspaces;
        }
        WindowManager::ID operator()(const TimeMachine&) const {
            return WindowManager::ID::timeMachine;
        }
        WindowManager::ID operator()(const Welcome&) const { return WindowManager::ID::welcome; }
        WindowManager::ID operator()(const Uninstall&) const {
            return WindowManager::ID::uninstall;
        }
    };
    return std::visit(Window{}, value);
}

} // namespace velmora

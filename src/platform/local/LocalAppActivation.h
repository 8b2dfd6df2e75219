#pragma once

#include "platform/AppActivation.h"

namespace velmora {

/// This desktop has no Dock: the policy is kept and reported, and only
/// `prohibited` changes what the app does (it then keeps its windows shut).
/// Activating raises the app's visible windows.
class LocalAppActivation : public AppActivation {
public:
    Policy policy() const override { return policy_; }
    void setPolicy(Policy policy) override { policy_ = policy; }
    void activate() override;

private:
    Policy policy_ = Policy::regular;
};

} // namespace velmora

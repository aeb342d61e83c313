/*
 * Keeps one shared table of replaceable placement functions, created on the first call, and
 * registers its three slots through a forwarder at global scope.
 */
#include "laymor/marker/ModelStandIns.h"

#include "platform/HookSlots.h"

namespace laymor {

ModelStandInHooks& ModelStandIns()
{
    static ModelStandInHooks hooks;
    return hooks;
}

}  // namespace laymor

using laymor::ModelStandInHooks;
namespace {
ModelStandInHooks& ModelStandIns() { return laymor::ModelStandIns(); }
}  // namespace
VELMORA_HOOK_TABLE(ModelStandInHooks, ModelStandIns, ComputeItemStripeMatch, SlideSelectionAlong,
                   ShootSelectedItemsRotating);

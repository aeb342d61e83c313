/*
 * Holds the one set of marker geometry hooks, built on the first call and shared from then on; a
 * global wrapper gives the hook table macro a function to name.
 */
#include "laymor/marker/GeometryStandIns.h"

#include "platform/HookSlots.h"

namespace laymor {

MarkerGeometryHooks& GeometryStandIns()
{
    static MarkerGeometryHooks hooks;
    return hooks;
}

}  // namespace laymor

using laymor::MarkerGeometryHooks;
namespace {
MarkerGeometryHooks& MarkerGeometry() { return laymor::GeometryStandIns(); }
}  // namespace
VELMORA_HOOK_TABLE(MarkerGeometryHooks, MarkerGeometry, ComputeItemStripeMatch, NudgeSelectedFree,
                   SlideSelectionAlong, RebuildCompositeOutline, DeriveCompositeAttributes,
                   CompositeToContourPiece);

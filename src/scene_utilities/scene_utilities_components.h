// Scene utilities: small components that stand in scenes and act on their own; no other
// component calls them.
//
//   display_settings.h    the rendering resolution, the target frame rate, the low-end flag
//   render_ordering.h     forced render queues, sorting layers and depth-sorted sprites
//   animator_helpers.h    triggers that live one frame, poses kept or restored, indices and
//                         destruction from animation states and clip events, effects that remove
//                         themselves when their particles are gone
//   interface_layout.h    narrow-screen fitting, facing the camera, colour and alpha links,
//                         rounded squares, random shines
//   emissive_glow.h       renderers glowing together under one controller
#pragma once

namespace UniUtilities {

// Also registers the animation-state behaviours of animator_helpers.h.
void RegisterSceneUtilitiesComponents();

}  // namespace UniUtilities

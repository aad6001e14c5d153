/*
 * Adds the localisation components to the shared registry, giving explicit order values to those
 * that others build on.
 */
#include "toolkit/localisation/localisation_components.h"

#include "platform/core/component_registry.h"
#include "toolkit/localisation/font_localisation.h"
#include "toolkit/localisation/language.h"
#include "toolkit/localisation/localised_text.h"
#include "toolkit/localisation/text_case.h"

namespace UniLocalisation {

void RegisterLocalisationComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Add<Language>(-800);
  // Schemes come before FontLocalisation, which refers to them, and after Language; the text
  // components below take the default order.
  registry.Add<FontLocalisationScheme>(-790);
  registry.Add<FontLocalisation>(-780);
  registry.Add<LocalisedRichText>();
  registry.Add<LocalisedUIText>();
  registry.Add<LocalisedTextLabel>();
  registry.Add<LocalisedTextLabelFont>();
  registry.Add<TextLabelCase>();
}

}  // namespace UniLocalisation

// Registers the localisation components with the component registry, so scene files can name them.
#pragma once

namespace UniLocalisation {

// Language wakes early (-800), so every localised text of a scene batch reads the run's language.
void RegisterLocalisationComponents();

}  // namespace UniLocalisation

// The selected skin of a layer, remembered across runs by its identifier: the skin's string item
// "NameID". The key is the restorer's object name followed by "_SelectedSkin".
//
// SkinRestorer_Caller_Start restores when it starts (the first skin of the catalogue with the
// stored identifier goes on the layer; an unknown or missing identifier keeps the scene's default)
// and saves after every change of its layer in the SkinManager.
#pragma once

#include <string>

#include "economy/skins/skins.h"
#include "platform/core/component.h"

namespace UniSkin {

class SkinRestorer final : public engine::Component {
  SNOWROLL_COMPONENT("SkinRestorer")

 public:
  engine::Ref<SkinList> skinList;
  std::string skinIDFieldName = "NameID";
  int skinIndex = 0;  // the layer

  std::string SaveKey() const;
  // The stored identifier; empty when absent.
  std::string SkinID() const;
  // The identifier of a skin (its "NameID" item at index 0, count 1); empty without one.
  std::string SkinIDOf(Skin* skin) const;
  void Save();
  void Restore();

  SNOWROLL_FIELDS(engine::Component, skinList, skinIDFieldName, skinIndex)
};

class SkinRestorer_Caller_Start final : public engine::Component {
  SNOWROLL_COMPONENT("SkinRestorer_Caller_Start")

 public:
  engine::Ref<SkinRestorer> skinRestorer;  // the restorer on this object when unset
  int skinIndex = 0;

  SNOWROLL_FIELDS(engine::Component, skinRestorer, skinIndex)
  void Awake() override;
  void OnEnable() override;
  void Start() override;
};

}  // namespace UniSkin

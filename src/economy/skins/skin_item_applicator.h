// The base of every skin applicator: a component that asks its skin user for one named item and
// writes the item's value into a target, at start and at every skin change.
//
// Life cycle: OnAwake at creation; at start it registers with its skin user (its own `skinUser`,
// else a skin user on the same object when `autofillSkinUser`, else the SkinManager), runs
// OnStart and applies once; at destruction OnStartEnd, then it unregisters and runs OnAwakeEnd.
// The typed bases fetch an item of their kind and evaluate it at (`index`, `count`); when no item
// answers, the target is left as it is.
#pragma once

#include <string>

#include "economy/skins/skins.h"
#include "platform/core/component.h"

namespace UniSkin {

class SkinItemApplicatorBase : public engine::Component {
 public:
  bool autofillSkinUser = true;
  engine::Ref<SkinUserBase> skinUser;  // the SkinManager when unset
  std::string skinItemName;
  bool awaken = false;
  bool started = false;
  bool registered = false;

  // Re-reads the item and writes it (the cascade calls it).
  virtual void OnSkinChange() {}
  virtual void OnAwake() {}
  virtual void OnAwakeEnd() {}
  virtual void OnStart() {}
  virtual void OnStartEnd() {}

  // The user this applicator reads from: `skinUser`, else the SkinManager.
  SkinUserBase* SkinUser() const;

  SNOWROLL_FIELDS(engine::Component, autofillSkinUser, skinUser, skinItemName)
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  template <class T>
  T* FindItem() {
    SkinUserBase* user = SkinUser();
    return user ? user->GetSkinItem<T>(skinItemName) : nullptr;
  }

 private:
  engine::Ref<SkinUserBase> registeredWith_;
};

class SkinItemApplicator_BoolBase : public SkinItemApplicatorBase {
 public:
  int index = 0;
  int count = 1;
  virtual void OnBoolChange(bool value) = 0;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, index, count)
};

class SkinItemApplicator_IntBase : public SkinItemApplicatorBase {
 public:
  int index = 0;
  int count = 1;
  virtual void OnIntChange(int value) = 0;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, index, count)
};

class SkinItemApplicator_FloatBase : public SkinItemApplicatorBase {
 public:
  int index = 0;
  int count = 1;
  virtual void OnFloatChange(float value) = 0;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, index, count)
};

enum class EAlphaMode { Replace = 0, DontReplace = 1 };
SNOWROLL_ENUM(EAlphaMode, Replace, DontReplace)

class SkinItemApplicator_ColorBase : public SkinItemApplicatorBase {
 public:
  int index = 0;
  int count = 1;
  EAlphaMode alphaMode = EAlphaMode::Replace;
  virtual void OnColorChange(const engine::Color& value) = 0;
  // The target's colour now (DontReplace keeps its alpha).
  virtual engine::Color CurrentColor() = 0;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, index, count, alphaMode)

 protected:
  // When no colour item answers; the target stays as it is unless a kind says otherwise.
  virtual void OnColorMissing() {}
};

class SkinItemApplicator_SpriteBase : public SkinItemApplicatorBase {
 public:
  int index = 0;
  int count = 1;
  virtual void OnSpriteChange(const SpritePtr& value) = 0;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, index, count)
};

class SkinItemApplicator_StringBase : public SkinItemApplicatorBase {
 public:
  int index = 0;
  int count = 1;
  virtual void OnStringChange(const std::string& value) = 0;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, index, count)
};

}  // namespace UniSkin

// What shows a balance and what pays outside the end-of-level reward: the balance texts, the
// counter's bump when money is added, and the consolation paid on a confirmed game over.
//
// The counters read the store directly and follow the class-wide money events, so they work
// with or without a live MoneyManager. Every subscription here is released when its component
// is disabled or destroyed (Component::Listen), so no handler outlives its object.
#pragma once

#include <string>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/graphic.h"

namespace UniMoney {

// Shows GetMoney(moneyName) as a plain decimal integer when enabled and on every change of that
// currency; other currencies are ignored.
class MoneyCounter_ValueText_Base : public engine::Component {
 public:
  std::string moneyName;

  virtual void SetText(const std::string& text) = 0;
  void Refresh();

  SNOWROLL_FIELDS(engine::Component, moneyName)
  void OnEnable() override;
};

class MoneyCounter_ValueText_RichText final : public MoneyCounter_ValueText_Base {
  SNOWROLL_COMPONENT("MoneyCounter_ValueText_RichText")

 public:
  engine::Ref<engine::ui::RichText> textComponent;  // the one on this object when empty
  void SetText(const std::string& text) override;
  SNOWROLL_FIELDS(MoneyCounter_ValueText_Base, textComponent)
  void Awake() override;
};

class MoneyCounter_ValueText_UIText final : public MoneyCounter_ValueText_Base {
  SNOWROLL_COMPONENT("MoneyCounter_ValueText_UIText")

 public:
  engine::Ref<engine::ui::Text> textComponent;  // the one on this object when empty
  void SetText(const std::string& text) override;
  SNOWROLL_FIELDS(MoneyCounter_ValueText_Base, textComponent)
  void Awake() override;
};

// Fires gainMoneyTriggerName on its animator (enabling it first) on every addition to moneyName.
class MoneyCounter_Animation_OnMoneyAdd final : public engine::Component {
  SNOWROLL_COMPONENT("MoneyCounter_Animation_OnMoneyAdd")

 public:
  std::string moneyName;
  engine::Ref<engine::Animator> animator;  // the one on this object when empty
  std::string gainMoneyTriggerName = "Bump";

  SNOWROLL_FIELDS(engine::Component, moneyName, animator, gainMoneyTriggerName)
  void Awake() override;
  void OnEnable() override;
};

// Pays moneyToGive of moneyName on every confirmed game over (the continue offer's verdict).
class AddMoneyOnGameOverConfirmed final : public engine::Component {
  SNOWROLL_COMPONENT("AddMoneyOnGameOverConfirmed")

 public:
  std::string moneyName;
  int moneyToGive = 1;

  SNOWROLL_FIELDS(engine::Component, moneyName, moneyToGive)
  void OnEnable() override;
};

}  // namespace UniMoney

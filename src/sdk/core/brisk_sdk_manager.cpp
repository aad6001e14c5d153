/*
 * Starts the SDK: the first manager to awake claims the class-wide instance, loads the app
 * configuration, builds the sub-managers as its children and prints the launch log. A later
 * manager destroys its own game object and does none of this. The launch log is a text resource,
 * which GatherLaunchLog packs into messages of limited length before they are logged.
 */
#include "sdk/core/brisk_sdk_manager.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/scene/resources.h"
#include "sdk/core/brisk_sdk.h"
#include "sdk/core/brisk_sdk_log.h"
#include "sdk/core/main_thread_executer.h"
#include "sdk/core/sdk_templates.h"

namespace Brisk {

BriskSDKManager* BriskSDKManager::Instance() { return instance_.get().get(); }

void BriskSDKManager::Awake() {
  const engine::Ref<BriskSDKManager>& current = instance_;
  // A reference whose object is gone does not block a new manager, which then takes over as the
  // instance.
  if (current.Alive() && current.get() != this) {
    engine::Object::Destroy(gameObject());
    return;
  }
  instance_ = engine::Ref<BriskSDKManager>(this);
  BriskSDK::Settings().LoadAppConfig();
  BuildTree();
  MainThreadExecuter::Initialize();
  PrintLaunchLog();
}

void BriskSDKManager::BuildTree() {
  transform()->SetParent(nullptr, true);
  world()->DontDestroyOnLoad(gameObject());
  // The A/B test manager comes first: analytics reads its cohort from the first event on.
  for (const std::string* path :
       {&abTestManager, &privacyManager, &analyticsManager, &adsManager, &ratingManager, &firebaseManager, &bannerInsert}) {
    // An empty path leaves that sub-manager out without a message, whereas a path that yields no
    // object is logged as an error and the remaining ones are still built.
    if (path->empty()) continue;
    engine::GameObject* child = InstantiateChild(*path, transform());
    if (!child) BriskSDKLog::LogError("BriskSDKManager : Awake : The sub-manager template " + *path + " is missing");
  }
}

std::vector<std::string> BriskSDKManager::GatherLaunchLog(std::string_view text, size_t limit) {
  std::vector<std::string> messages;
  // A limit of 0 would keep the splitting loop below from ever shortening a line.
  if (limit == 0) return messages;
  std::string message;
  auto flush = [&] {
    if (!message.empty()) messages.push_back(std::move(message));
    message.clear();
  };
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line joins the message when it fits with its separating line break.
    const size_t needed = message.empty() ? line.size() : message.size() + 1 + line.size();
    // With limit 10, "abc" and "defghi" share a message, as 3 + 1 + 6 = 10; a following "jk" would
    // need 13, so the message is closed and "jk" starts the next one.
    if (needed > limit) flush();
    // A line over the limit is cut into full pieces, 25 characters at limit 10 giving 10, 10 and
    // 5. The last piece stays open, so the next line may still join it.
    while (line.size() > limit) {
      messages.emplace_back(line.substr(0, limit));
      line.remove_prefix(limit);
    }
    if (!message.empty()) message += '\n';
    message += line;
  }
  flush();
  return messages;
}

void BriskSDKManager::PrintLaunchLog() {
  std::optional<std::string> text;
  if (engine::Resources::Exists(kLaunchLogResource)) text = engine::Resources::LoadText(kLaunchLogResource);
  if (!text) {
    BriskSDKLog::LogWarning("BriskSDKManager : Awake : No launch log found in resources");
    return;
  }
  for (const std::string& message : GatherLaunchLog(*text)) BriskSDKLog::Log(message);
}

}  // namespace Brisk

#pragma once
// The three starters of the platform's in-app review, one per caller; all
// run the same flow: ask the review service for a review flow, and when it
// answers without an error launch it and wait until it is over. Any error
// ends the flow quietly (a log line; nothing shown, nothing stored). Whether
// the platform shows its review sheet at all is the platform's affair.
//
//   AppReviwer  used by the rate-us panel
//   AppReview   the main menu's rate button (`Instance`: the first created
//               in an engine)
//   rateUs      the results screen of a won challenge (`Instance` likewise)
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "platform/review/review_service.h"

namespace frontend {
// The review flow; started on the behaviour it belongs to.
engine::Routine ReviewFlow(engine::Log& log, std::shared_ptr<review::ReviewManager> manager);
}  // namespace frontend

class AppReviwer : public engine::Behaviour {
 public:
  void EnableInGameReview();
  void ShowInAppReview();
};

class AppReview : public engine::Behaviour {
 public:
  static AppReview* Instance(engine::Engine& engine);
  std::shared_ptr<review::ReviewManager> reviewManager;
  void ShowInAppReview();

 protected:
  void Awake() override;
};

class rateUs : public engine::Behaviour {
 public:
  static rateUs* Instance(engine::Engine& engine);
  std::shared_ptr<review::ReviewManager> reviewManager;
  void Rate();

 protected:
  void Awake() override;
};

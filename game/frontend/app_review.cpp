/*
 * Runs the platform's in-app review as a coroutine on behalf of three behaviours. Each entry point
 * makes a fresh ReviewManager and starts ReviewFlow on its own object; the flow then alternates
 * between a call to the manager and a wait for its task. Two of the behaviours claim a service
 * slot in Awake, which is where their Instance lookups find them.
 */
#include "game/frontend/app_review.h"

#include "engine/core/engine.h"

namespace frontend {

// `manager` is taken by value so the suspended coroutine shares ownership of it; AppReviwer keeps
// no reference of its own.
engine::Routine ReviewFlow(engine::Log& log, std::shared_ptr<review::ReviewManager> manager) {
  std::shared_ptr<const review::ReviewRequestTask> request = manager->RequestReviewFlow();
  const review::ReviewRequestTask* requested = request.get();
  co_await engine::WaitUntil([requested] { return requested->done; });
  // `info` is checked as well because the launch dereferences it.
  if (!request->ok() || !request->info) {
    log.Warningf("In-app review: the review flow could not be requested: {}", request->error);
    co_return;
  }
  std::shared_ptr<const review::ReviewTask> launch = manager->LaunchReviewFlow(*request->info);
  const review::ReviewTask* launched = launch.get();
  co_await engine::WaitUntil([launched] { return launched->done; });
  if (!launch->ok()) log.Warningf("In-app review: the review flow could not be launched: {}", launch->error);
}

}  // namespace frontend

void AppReviwer::EnableInGameReview() { ShowInAppReview(); }

void AppReviwer::ShowInAppReview() {
  StartCoroutine(frontend::ReviewFlow(log(), std::make_shared<review::ReviewManager>(engine())));
}

void AppReview::Awake() {
  engine().services().Claim(this);
}

void AppReview::ShowInAppReview() {
  reviewManager = std::make_shared<review::ReviewManager>(engine());
  StartCoroutine(frontend::ReviewFlow(log(), reviewManager));
}

void rateUs::Awake() {
  engine().services().Claim(this);
}

void rateUs::Rate() {
  reviewManager = std::make_shared<review::ReviewManager>(engine());
  StartCoroutine(frontend::ReviewFlow(log(), reviewManager));
}

AppReview* AppReview::Instance(engine::Engine& engine) { return engine.services().Get<AppReview>(); }
rateUs* rateUs::Instance(engine::Engine& engine) { return engine.services().Get<rateUs>(); }

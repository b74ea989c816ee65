#pragma once
// Stand-in of the platform's in-app review service.
//
//   review::ReviewManager manager(engine);
//   auto request = manager.RequestReviewFlow();   // answers a few frames later
//   ... wait until request->done; on success request->info is set
//   auto launch = manager.LaunchReviewFlow(*request->info);
//   ... wait until launch->done
//
// As on a phone, the game never learns whether the player rated or how: a
// launch completes when the review sheet has closed, whatever happened on it,
// and the platform may decide not to show a sheet at all (`showSheet`). Every
// request and launch is recorded.
//
// Headless a launch completes on the next frame and shows nothing. In the
// window it shows a small sheet made of widgets on a canvas above everything
// else, in the persistent scene: the app's name, five stars, "Submit" (once a
// star is chosen) and "Not now". Only one sheet is up at a time; a launch
// while one is up completes without a second sheet.
//
// Everything runs on the main thread; the tasks are read there.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace review {

// What a successful request returns, to be passed to the launch. Each one
// serves one launch.
struct ReviewInfo {
  int id = 0;
};

// An asynchronous step. `error` is empty when it succeeded.
struct ReviewTask {
  bool done = false;
  std::string error;
  bool ok() const { return done && error.empty(); }
};
struct ReviewRequestTask : ReviewTask {
  std::optional<ReviewInfo> info;
};

struct ServiceSettings {
  int requestFrames = 2;      // frames from a request to its answer
  std::string requestError;   // non-empty: every request fails with it
  std::string launchError;    // non-empty: every launch fails with it
  bool showSheet = true;      // the platform's own choice to show its sheet
  std::string appName = "this app";
};

// One request, and what became of it.
struct ReviewRecord {
  int id = 0;
  double requestedAt = 0;  // real time
  bool launched = false;
  bool sheetShown = false;
  int stars = 0;           // chosen on the sheet; 0 none
  bool submitted = false;  // the player pressed Submit
};

class ReviewService final : public engine::Behaviour {
 public:
  static constexpr int kSheetSortingOrder = 32000;

  // The service of this engine, created on first use.
  static ReviewService& Of(engine::Engine& e);

  ServiceSettings& settings() { return settings_; }

  std::shared_ptr<const ReviewRequestTask> RequestReviewFlow();
  std::shared_ptr<const ReviewTask> LaunchReviewFlow(const ReviewInfo& info);

  const std::vector<ReviewRecord>& records() const { return records_; }
  int requestCount() const { return static_cast<int>(records_.size()); }
  int launchCount() const;
  // The window's sheet is up.
  bool sheetShown() const { return sheet_.get() != nullptr; }
  // The sheet's root object ("ReviewSheet"), or null.
  engine::SceneObject* sheet() const { return sheet_.get(); }

 protected:
  void Update() override;

 private:
  struct PendingRequest {
    int dueFrame;
    int id;
    std::shared_ptr<ReviewRequestTask> task;
  };
  struct PendingLaunch {
    int dueFrame;
    std::shared_ptr<ReviewTask> task;
  };
  ReviewRecord* Find(int id);
  void ShowSheet(int id, std::shared_ptr<ReviewTask> task);
  void ChooseStars(int stars);
  void CloseSheet(bool submitted);

  ServiceSettings settings_;
  std::vector<ReviewRecord> records_;
  std::vector<PendingRequest> requests_;
  std::vector<PendingLaunch> launches_;
  int nextId_ = 1;
  engine::Ref<engine::SceneObject> sheet_;
  int sheetRecord_ = 0;
  std::shared_ptr<ReviewTask> sheetTask_;
};

// The game's handle on the service, as the platform's own API has it.
class ReviewManager {
 public:
  explicit ReviewManager(engine::Engine& e) : service_(&ReviewService::Of(e)) {}
  std::shared_ptr<const ReviewRequestTask> RequestReviewFlow();
  std::shared_ptr<const ReviewTask> LaunchReviewFlow(const ReviewInfo& info);

 private:
  engine::Ref<ReviewService> service_;
};

}  // namespace review

/*
 * Issues numbered review requests and lets each be launched once, finishing a launch either on a
 * later frame or through a star-rating sheet built from UI objects. Update completes the queued
 * requests and launches; a launch with a sheet is completed by CloseSheet, or by Update when the
 * sheet has vanished. The entries in records_ link these steps by id and keep what the user chose.
 * A caller waits for the request's task, then passes its info to the launch. ReviewManager
 * forwards both calls, or returns a finished task with an error when it has no service.
 */
#include "platform/review/review_service.h"

#include <algorithm>
#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/common/library_host.h"

namespace review {

namespace {

constexpr int kStars = 5;
const engine::Color kStarOff(0.78f, 0.78f, 0.80f, 1.f);
const engine::Color kStarOn(0.98f, 0.74f, 0.02f, 1.f);
const engine::Color kAccent(0.10f, 0.45f, 0.85f, 1.f);

engine::SceneObject* Widget(engine::SceneObject* parent, std::string name, engine::Vector2 pos, engine::Vector2 size) {
  engine::SceneObject* o = parent->CreateChild(std::move(name));
  auto* r = o->AddComponent<engine::RectTransform>();
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

engine::Text* Label(engine::SceneObject* parent, std::string name, std::string text, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize, engine::Color color) {
  auto* t = Widget(parent, std::move(name), pos, size)->AddComponent<engine::Text>(std::move(text));
  t->fontSize = fontSize;
  t->color = color;
  // Keeps the text from catching taps meant for the button under it.
  t->raycastTarget = false;
  return t;
}

engine::Button* TextButton(engine::SceneObject* parent, std::string name, std::string text, engine::Vector2 pos,
                           engine::Vector2 size, engine::Color fill, engine::Color ink) {
  engine::SceneObject* o = Widget(parent, std::move(name), pos, size);
  auto* img = o->AddComponent<engine::Image>(fill);
  auto* b = o->AddComponent<engine::Button>();
  b->targetGraphic = img;
  Label(o, "Text", std::move(text), {0, 0}, size, 30, ink)->gameObject()->GetComponent<engine::RectTransform>()->Stretch();
  return b;
}

}  // namespace

ReviewService& ReviewService::Of(engine::Engine& e) {
  return platform::HostedLibrary<ReviewService>(e, "[ReviewService]");
}

int ReviewService::launchCount() const {
  // Counts accepted launches, with or without a sheet; refused ones do not set the flag.
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](auto& r) { return r.launched; }));
}

ReviewRecord* ReviewService::Find(int id) {
  for (auto& r : records_)
    if (r.id == id) return &r;
  // Records are added for each issued id and not removed, so null means this service never issued
  // the id.
  return nullptr;
}

std::shared_ptr<const ReviewRequestTask> ReviewService::RequestReviewFlow() {
  auto task = std::make_shared<ReviewRequestTask>();
  const int id = nextId_++;
  // The record exists from the moment of the request, even if the request later ends with an
  // error.
  records_.push_back({id, time().realtimeSinceStartup()});
  requests_.push_back({time().frameCount() + std::max(1, settings_.requestFrames), id, task});
  return task;
}

std::shared_ptr<const ReviewTask> ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
  auto task = std::make_shared<ReviewTask>();
  ReviewRecord* record = Find(info.id);
  std::string error;
  if (!record)
    error = "the review information was not issued by this service";
  else if (record->launched)
    error = "the review information was already used";
  else
    error = settings_.launchError;
  // The id is spent only by an accepted launch. A configured launchError leaves it unused, so the
  // same info can be launched again.
  if (record && error.empty()) record->launched = true;

  // The sheet is shown only in the window, only when the platform chooses to,
  // and never twice at once; otherwise the launch just completes.
  if (error.empty() && settings_.showSheet && !application().isHeadless() && !sheetShown()) {
    ShowSheet(info.id, task);
    return task;
  }
  // The error is readable at once, but done follows in a later frame, so callers should wait for
  // done before judging the result.
  task->error = error;
  launches_.push_back({time().frameCount() + 1, task});
  return task;
}

void ReviewService::Update() {
  const int frame = time().frameCount();
  // The list is moved out and rebuilt, which keeps the requests that are not yet due in their
  // order.
  auto requests = std::move(requests_);
  requests_.clear();
  for (auto& r : requests) {
    if (r.dueFrame > frame) {
      requests_.push_back(std::move(r));
      continue;
    }
    r.task->done = true;
    if (!settings_.requestError.empty())
      r.task->error = settings_.requestError;
    else
      r.task->info = ReviewInfo{r.id};
  }
  // The predicate also completes the task, so a due launch is finished and dropped in one pass.
  std::erase_if(launches_, [frame](PendingLaunch& l) {
    if (l.dueFrame > frame) return false;
    l.task->done = true;
    return true;
  });
  // A sheet whose objects were taken away closes its launch.
  if (sheetTask_ && !sheet_) {
    // The launch ends without an error, and the record's submitted flag is left as it was.
    sheetTask_->done = true;
    sheetTask_.reset();
  }
}

void ReviewService::ShowSheet(int id, std::shared_ptr<ReviewTask> task) {
  sheetRecord_ = id;
  sheetTask_ = std::move(task);
  if (ReviewRecord* r = Find(id)) r->sheetShown = true;

  // ChooseStars finds the stars and the submit button by their path under this root, so the object
  // names below must match the ones used there.
  engine::SceneObject* root = gameObject()->CreateChild("ReviewSheet");
  root->AddComponent<engine::Canvas>()->sortingOrder = kSheetSortingOrder;
  engine::SceneObject* dim = root->CreateChild("Dimmer");
  dim->AddComponent<engine::RectTransform>()->Stretch();
  dim->AddComponent<engine::Image>(engine::Color(0, 0, 0, 0.55f));

  engine::SceneObject* card = Widget(root, "Card", {0, 0}, {720, 420});
  card->AddComponent<engine::Image>(engine::Color::White());
  Label(card, "Title", "Rate " + settings_.appName, {0, 150}, {660, 60}, 36, engine::Color(0.1f, 0.1f, 0.1f, 1));
  Label(card, "Message", "Tap a star to rate it on the store.", {0, 95}, {660, 40}, 24,
        engine::Color(0.35f, 0.35f, 0.35f, 1));
  engine::SceneObject* row = Widget(card, "Stars", {0, 10}, {560, 90});
  for (int i = 1; i <= kStars; ++i) {
    // The centres lie 105 apart: star 1 at -210, star 3 at 0, star 5 at 210. The 3 is the middle
    // of kStars, so the two must change together.
    engine::SceneObject* star = Widget(row, "Star" + std::to_string(i), {(i - 3) * 105.f, 0}, {84, 84});
    auto* img = star->AddComponent<engine::Image>(kStarOff);
    img->sprite = "ui/rate_star_full";  // a star, grey or gold by its colour
    auto* b = star->AddComponent<engine::Button>();
    b->targetGraphic = img;
    b->onClick.AddListener([this, i] { ChooseStars(i); });
  }
  engine::Button* submit = TextButton(card, "SubmitBtn", "Submit", {150, -140}, {240, 80}, kAccent, engine::Color::White());
  // Stays off until ChooseStars has recorded a rating, so a submitted sheet has its stars.
  submit->SetInteractable(false);
  submit->onClick.AddListener([this] { CloseSheet(true); });
  engine::Button* notNow = TextButton(card, "NotNowBtn", "Not now", {-150, -140}, {240, 80},
                                      engine::Color(0.92f, 0.92f, 0.94f, 1), kAccent);
  notNow->onClick.AddListener([this] { CloseSheet(false); });
  sheet_ = root;
}

void ReviewService::ChooseStars(int stars) {
  engine::SceneObject* root = sheet_.get();
  if (!root) return;
  // Each tap overwrites the last, so the user can change the rating until the sheet closes.
  if (ReviewRecord* r = Find(sheetRecord_)) r->stars = stars;
  // A rating of 3 turns stars 1 to 3 gold and sets 4 and 5 back to grey.
  for (int i = 1; i <= kStars; ++i)
    if (engine::SceneObject* star = root->Find("Card/Stars/Star" + std::to_string(i)))
      if (auto* img = star->GetComponent<engine::Image>()) img->color = i <= stars ? kStarOn : kStarOff;
  if (engine::SceneObject* submit = root->Find("Card/SubmitBtn"))
    if (auto* b = submit->GetComponent<engine::Button>()) b->SetInteractable(true);
}

void ReviewService::CloseSheet(bool submitted) {
  // Stars chosen before "Not now" stay in the record with submitted false, so read both fields
  // together.
  if (ReviewRecord* r = Find(sheetRecord_)) r->submitted = submitted;
  if (engine::SceneObject* root = sheet_.get()) {
    // Switched off first, so the sheet is inactive whenever the removal takes effect.
    root->SetActive(false);
    engine().Destroy(root);
  }
  sheet_.reset();
  // Either button completes the task the same way; the choice is kept in the record alone.
  // Dropping the task then stops Update from completing it again.
  if (sheetTask_) sheetTask_->done = true;
  sheetTask_.reset();
}

std::shared_ptr<const ReviewRequestTask> ReviewManager::RequestReviewFlow() {
  if (ReviewService* s = service_.get()) return s->RequestReviewFlow();
  auto task = std::make_shared<ReviewRequestTask>();
  // Finished from the start, so a caller polling done does not wait on a service that is gone.
  task->done = true;
  task->error = "the review service is not running";
  return task;
}

std::shared_ptr<const ReviewTask> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  if (ReviewService* s = service_.get()) return s->LaunchReviewFlow(info);
  auto task = std::make_shared<ReviewTask>();
  task->done = true;
  task->error = "the review service is not running";
  return task;
}

}  // namespace review
